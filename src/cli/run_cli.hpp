// smeltwise-cli: the Calculate command without windows, driven by a sheet file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "log/log.hpp"
#include "optimiser/optimize.hpp"

namespace smeltwise::cli {

inline constexpr int EXIT_CHARGE_FOUND = 0;
inline constexpr int EXIT_BAD_SHEET = 2;
inline constexpr int EXIT_NO_SOLUTION = 3;

struct CliServices {
  log::Log& log;
  optimiser::SolverFactory solvers = optimiser::default_solver_factory();
};

// args excludes the program name. Own output to `out`; diagnostics, console lines and messages
// to `err`.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const CliServices& services);

}  // namespace smeltwise::cli
