// smeltwise-cli solve: the Calculate command without windows, run on a sheet file, its report on
// the output and the exports, the why and the batch sheet asked for.
#pragma once

#include <ostream>

#include "cli/run_cli.hpp"
#include "cli/solve_arguments.hpp"

namespace smeltwise::cli {

// Runs the calculation the arguments ask for; the exit code as run_cli documents it.
[[nodiscard]] int run_solve(Arguments args, std::ostream& out, std::ostream& err,
                            const CliServices& services);

}  // namespace smeltwise::cli
