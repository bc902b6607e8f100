#include "cli/run_cli.hpp"

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "cli/cli_report.hpp"
#include "cli/diagnostics.hpp"
#include "cli/duplex_command.hpp"
#include "cli/help_text.hpp"
#include "cli/reconcile_command.hpp"
#include "cli/scenarios_command.hpp"
#include "cli/shared_options.hpp"
#include "cli/solve_arguments.hpp"
#include "cli/solve_command.hpp"
#include "cli/sweep_command.hpp"
#include "common/terminal_text.hpp"

namespace smeltwise::cli {

namespace {

int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const CliServices& services) {
  const bool json = mentions_json(args);
  try {
    // The plan commands read their own options, --verbose aside: their console lines and log
    // records go to the log as solve's do, and with --verbose to stderr as well.
    if (!args.empty() &&
        (args.front() == "duplex" || args.front() == "sweep" || args.front() == "scenarios")) {
      std::vector<std::string> rest;
      bool verbose = false;
      for (auto arg = args.begin() + 1; arg != args.end(); ++arg) {
        if (*arg == "--verbose" || *arg == "-v") {
          verbose = true;
        } else {
          rest.push_back(*arg);
        }
      }
      Diagnostics diagnostics(services.log, console_log(services), err,
                              verbose && !services.log_on_stderr);
      CliServices quiet{diagnostics.log(),    services.solvers,       services.log_file,
                        services.console_log, services.log_on_stderr, &diagnostics.console()};
      if (args.front() == "duplex") return run_duplex(rest, out, err, quiet);
      return args.front() == "sweep" ? run_sweep(rest, out, err, quiet)
                                     : run_scenarios(rest, out, err, quiet);
    }
    auto parsed = parse_arguments(args, services.log_file);
    if (!parsed) {
      return refuse_usage(parsed.error(),
                          std::string(USAGE) +
                              "Run smeltwise-cli --help for the sheet format and the exit codes.\n",
                          json, out, err);
    }
    // Whoever asked for JSON reads JSON, also for the help.
    if (parsed->help) return print_help(help_text(), json, out);
    if (parsed->reconcile) {
      Diagnostics diagnostics(services.log, console_log(services), err,
                              parsed->verbose && !services.log_on_stderr);
      return run_reconcile(parsed->sheet, parsed->json, out, err, diagnostics.console());
    }
    return run_solve(std::move(parsed).value(), out, err, services);
  } catch (const std::exception& ex) {
    // Nothing in the road throws by design; should something still do, say it plainly.
    err << "Error: " << ex.what() << '\n';
    if (json) out << dump_document(json_failure("error", "Error", ex.what(), {}));
    return EXIT_INTERNAL;
  }
}

}  // namespace

// The order of the steps matters: both streams are wrapped, the command runs, standard output is
// finished and checked, and only then is standard error finished, so that it can still carry a
// message about the failed output.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const CliServices& services) {
  TerminalSafeStream safe_out(out);
  TerminalSafeStream safe_err(err);
  // Diagnostics held back in a block come out before any report text that follows them.
  safe_out.tie(&safe_err);
  // The code is kept aside because output may still be held in safe_out, and whether it arrives is
  // known only after the finish below.
  const int code = run_command(args, safe_out, safe_err, services);
  // A report that never reached its reader is no success, whatever the command found.
  errno = 0;
  // finish comes first to hand over what the wrapper still holds, then the underlying stream is
  // flushed. If finish fails the flush is skipped and the output already counts as not written.
  const bool written = safe_out.finish() && out.flush();
  // Read at once, since later library calls may change errno. A value of 0 means the system gave
  // no reason, and the message then leaves it out.
  const int reason = errno;
  if (!written) {
    safe_err << "smeltwise-cli: cannot write to standard output"
             << (reason != 0 ? std::string(": ") + std::strerror(reason) : std::string()) << '\n';
  }
  // Comes after the message above, which would otherwise stay behind in the wrapper.
  safe_err.finish();
  // Only a success is replaced. A run that ended with EXIT_NO_SOLUTION keeps that code even if its
  // output could not be written.
  if (!written && code == EXIT_CHARGE_FOUND) return EXIT_OUTPUT_FAILED;
  return code;
}

}  // namespace smeltwise::cli
