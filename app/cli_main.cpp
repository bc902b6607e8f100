// smeltwise-cli: sets up the log like the window program, then hands over to run_cli.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/run_cli.hpp"
#include "log/log.hpp"
#include "log/log_setup.hpp"

namespace {

std::optional<std::string> read_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

int main(int argc, char** argv) {
  namespace log = smeltwise::log;
  const auto exe = log::executable_path(argc > 0 ? argv[0] : "smeltwise-cli");
  log::setup_process_log(log::log_folder(log::run_mode_of(exe), exe, read_env));
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return smeltwise::cli::run_cli(args, std::cout, std::cerr, {log::process_log()});
}
