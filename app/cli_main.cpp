// smeltwise-cli: sets up the log like the window program, then hands over to run_cli.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/run_cli.hpp"
#include "common/version.hpp"
#include "log/log.hpp"
#include "log/log_setup.hpp"

int main(int argc, char** argv) {
  namespace log = smeltwise::log;
  // Answered before the log starts: asking for the version is not a run worth a record.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "smeltwise-cli " << smeltwise::common::VERSION << '\n';
    return 0;
  }
  log::start_program_log(argc > 0 ? argv[0] : "smeltwise-cli");
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return smeltwise::cli::run_cli(args, std::cout, std::cerr, {log::process_log()});
}
