/*
 * Turns an example's file name into a loaded sheet, under a source directory fixed at compile
 * time.
 */
#include "bench_support.hpp"

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace smeltwise::bench {

sheet::Sheet example_sheet(const std::string& file) {
  auto sheet = sheet::load_sheet(std::filesystem::path(SMELTWISE_SOURCE_DIR) / "examples" / file);
  if (!sheet) throw std::runtime_error(sheet.error());
  // The check above leaves only a held sheet to move out.
  return std::move(sheet).value();
}

}  // namespace smeltwise::bench
