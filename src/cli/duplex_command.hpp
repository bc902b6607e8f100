// `smeltwise-cli duplex FEMN.json SIMN.json [--share U|best] [--json] [--xlsx FILE]`: both
// furnaces of a duplex plant planned together, the FeMn furnace's slag charged to the SiMn
// furnace.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/run_cli.hpp"

namespace smeltwise::cli {

// The help of the duplex command, as --help prints it after the usage.
[[nodiscard]] std::string duplex_help_text();

// `args` are the words after "duplex". Prints the readable report, or with --json one JSON
// document, on `out`; console lines and messages on `err`. Exit codes: 0 planned (and the
// workbook written), 1 the workbook could not be written or a charge not assessed, 2 a sheet
// cannot be used (it is named), 3 no LP charge at the share or at any share, 64 the command
// line is not understood.
int run_duplex(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const CliServices& services);

}  // namespace smeltwise::cli
