// The command line of smeltwise-cli solve and reconcile: the sheet, the reports asked for, the why,
// the batch sheet and --verbose, each checked (a file named twice, the sheet or the log named as
// a report) before anything is read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calculation/batch_recipe.hpp"
#include "common/result.hpp"

namespace smeltwise::cli {

struct Arguments {
  bool help = false;
  bool json = false;
  bool reconcile = false;  // the month of the sheet's "production" section, not a charge
  std::string sheet;
  std::optional<std::string> csv;
  std::optional<std::string> xlsx;
  std::optional<std::string> csv_semicolon;  // the report for decimal-comma spreadsheets
  bool why = false;
  std::optional<std::string> why_csv;
  bool verbose = false;  // the diagnostics also on standard error
  // The batch sheet: given with --batch; the step and the base only with it.
  std::optional<calculation::BatchRequest> batch;
};

// The command line (without the program's name), or the reason it is not understood.
[[nodiscard]] Result<Arguments> parse_arguments(const std::vector<std::string>& args,
                                                const std::filesystem::path& log_file);

}  // namespace smeltwise::cli
