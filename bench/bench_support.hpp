// What the benchmarks share: a log that keeps nothing, and the example sheets as loaded.
#pragma once

#include <string>
#include <string_view>

#include "log/log.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::bench {

// Takes no record: a benchmark times the work, not the writing of its log.
class QuietLog final : public log::Log {
 public:
  void info(std::string_view) override {}
  void warning(std::string_view) override {}
  void error(std::string_view) override {}
};

// The sheet examples/`file` of the source tree; throws std::runtime_error with the loader's
// fault, so that a benchmark never times a sheet it could not read.
[[nodiscard]] sheet::Sheet example_sheet(const std::string& file);

}  // namespace smeltwise::bench
