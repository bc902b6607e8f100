// smeltwise-cli: the Calculate command without windows, driven by a sheet file.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/help_text.hpp"
#include "log/log.hpp"
#include "optimiser/optimize.hpp"

namespace smeltwise::cli {

inline constexpr int EXIT_CHARGE_FOUND = 0;
// A charge was found but its results could not be produced in full: the CSV report could not be
// written (the report on stdout is still printed), or the charge could not be assessed.
inline constexpr int EXIT_REPORT_FAILED = 1;
inline constexpr int EXIT_BAD_SHEET = 2;
inline constexpr int EXIT_NO_SOLUTION = 3;
// The command line itself was not understood (sysexits' EX_USAGE).
inline constexpr int EXIT_USAGE = 64;
// Standard output could not be written (sysexits' EX_IOERR); a command that failed already
// keeps its own code.
inline constexpr int EXIT_OUTPUT_FAILED = 74;
// The program broke down in a way no input should cause (sysexits' EX_SOFTWARE).
inline constexpr int EXIT_INTERNAL = 70;

struct CliServices {
  log::Log& log;
  optimiser::SolverFactory solvers = optimiser::default_solver_factory();
  // The file the process log is appended to; the CSV report may not replace it. Empty: none.
  std::filesystem::path log_file = {};
  // Where the road's console lines are recorded, each as an INFO record; null: `log`.
  log::Log* console_log = nullptr;
  // The log writes to standard error itself (its file could not be opened), so --verbose
  // echoes nothing a second time.
  bool log_on_stderr = false;
  // Where a plan command's console lines go (run_cli sets it to the log's); null: `err`.
  std::ostream* console = nullptr;
};

// The stream a command writes its console lines to: services.console, or else `err`.
[[nodiscard]] inline std::ostream& console_of(const CliServices& services, std::ostream& err) {
  return services.console != nullptr ? *services.console : err;
}

// The log a command records its console lines in: services.console_log, or else the log.
[[nodiscard]] inline log::Log& console_log(const CliServices& services) {
  return services.console_log != nullptr ? *services.console_log : services.log;
}

// args excludes the program name. Own output (the report) to `out`; messages (why the command
// failed, the warnings of a failed run, export failures) to `err`; console lines and log records
// to the log, and with --verbose also to `err`. Control characters in both streams are escaped
// (terminal_text.hpp). When `out` cannot be
// written, says so on `err` and returns EXIT_OUTPUT_FAILED in place of success. Never throws.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const CliServices& services);

}  // namespace smeltwise::cli
