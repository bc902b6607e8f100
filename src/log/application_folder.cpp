/*
 * Derives the folder of the program's files from the executable's path by path arithmetic; a
 * directory check happens for packaged runs alone.
 */
#include "log/application_folder.hpp"

#include <system_error>

#ifndef SMELTWISE_DATA_FROM_BIN
#define SMELTWISE_DATA_FROM_BIN "../share/smeltwise"
#endif

namespace smeltwise::log {
namespace fs = std::filesystem;

fs::path installed_data_folder(const fs::path& executable) {
  return (executable.parent_path() / SMELTWISE_DATA_FROM_BIN).lexically_normal();
}

fs::path application_folder(RunMode mode, const fs::path& executable) {
  fs::path beside_executable = executable.parent_path();
  if (mode == RunMode::development) return beside_executable;
  const fs::path data = installed_data_folder(executable);
  std::error_code ec;
  // The error_code overload answers false on failure, so an unreadable location falls back instead
  // of throwing.
  return fs::is_directory(data, ec) ? data : beside_executable;
}

}  // namespace smeltwise::log
