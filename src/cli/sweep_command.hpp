// `smeltwise-cli sweep SHEET.json --price NAME --from A --to B [--json]`: one price (a
// material's by its name, or the energy price as "kWh") walked from A to B, the exact pieces of
// the range within which the charge stays the same.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_report.hpp"
#include "cli/run_cli.hpp"
#include "plan/price_sweep.hpp"

namespace smeltwise::cli {

// `args` after "sweep". The readable table, or with --json one document, on `out`; console lines
// and messages on `err`. A command line it cannot use exits EXIT_USAGE ("Usage Error"); a range
// or name the walk refuses EXIT_USAGE too ("Sweep Error"); a sheet that cannot be read or
// calculated EXIT_BAD_SHEET.
int run_sweep(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const CliServices& services);

// {"status": "ok", "price", "from", "to", "pieces": [{"from", "to", "lines": [{"name",
// "weight"}], "objective_from", "objective_to", "materials_cost_from", "materials_cost_to",
// "swept_weight"}], "gaps": [{"from", "to", "why"}]}
[[nodiscard]] Json sweep_json(const plan::PriceSweep& sweep);
[[nodiscard]] std::string sweep_text(const plan::PriceSweep& sweep);

}  // namespace smeltwise::cli
