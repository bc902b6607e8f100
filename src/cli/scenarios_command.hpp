// `smeltwise-cli scenarios SHEET.json [--json]`: the sheet as it stands and each of its
// scenarios through the calculation road, side by side.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_report.hpp"
#include "cli/run_cli.hpp"
#include "plan/scenarios.hpp"

namespace smeltwise::cli {

// `args` after "scenarios". A sheet without scenarios, one that cannot be read, or one that
// stops the calculation as it stands (a failed entry rule or cost rule, as solve and sweep refuse
// it) exits EXIT_BAD_SHEET with the reason; a comparison, whatever its scenarios found, exits 0.
int run_scenarios(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const CliServices& services);

// {"status": "ok", "base": {"name", "status", "lines", "total_cost", "energy", "cost_per_mt"},
//  "scenarios": [{"name", "status", "lines", "total_cost", "energy", "cost_per_mt",
//  "difference"}]}; a column's status is "ok", "no_lp_charge" or "error", the last two with a
// "message" and null figures.
[[nodiscard]] Json scenarios_json(const plan::ScenarioComparison& comparison);
[[nodiscard]] std::string scenarios_text(const plan::ScenarioComparison& comparison);

}  // namespace smeltwise::cli
