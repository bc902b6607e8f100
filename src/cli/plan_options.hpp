// The options the plan commands (sweep, scenarios) share: one sheet, --json, and options with a
// value given as "--name VALUE" or "--name=VALUE". Parsed here for both.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace smeltwise::cli {

struct PlanArguments {
  std::string sheet;
  bool json = false;
  bool help = false;
  std::map<std::string, std::string> values;  // "--price" -> "Coke"
};

// `args` after the command's word; `valued` the options that take a value. Refused: an unknown
// option, a value missing or given twice, no sheet or two.
[[nodiscard]] Result<PlanArguments> parse_plan_arguments(const std::vector<std::string>& args,
                                                         const std::string& command,
                                                         const std::set<std::string>& valued);

// A number of the command line read whole ("1e3", "0.5"); nullopt for anything else.
[[nodiscard]] std::optional<double> option_number(const std::string& text);

}  // namespace smeltwise::cli
