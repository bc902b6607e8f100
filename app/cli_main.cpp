// smeltwise-cli: sets up the log like the window program, then hands over to run_cli.
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <csignal>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/run_cli.hpp"
#include "common/version.hpp"
#include "log/log.hpp"
#include "log/log_setup.hpp"

namespace {

#ifndef _WIN32
// A standard stream the program was started without would be taken by the next file opened
// (the log), and what was meant for it would land in that file. Such a slot is held by
// /dev/null; true when standard output was among them.
bool hold_closed_standard_streams() {
  bool out_closed = false;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) out_closed = true;
    const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (held != fd && held >= 0) ::close(held);
  }
  return out_closed;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  namespace log = smeltwise::log;
  // Answered before the log starts: asking for the version is not a run worth a record.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "smeltwise-cli " << smeltwise::common::VERSION << '\n';
    return 0;
  }
  // The report's output then ends with a refused write (an error, reported) rather than the
  // signal that ends the process when a file size limit is reached.
#ifndef _WIN32
  std::signal(SIGXFSZ, SIG_IGN);
  // Likewise a reader that went away (`smeltwise-cli solve s.json | head -1`): the refused write
  // is reported with exit code 74, where the signal would end the process without a word.
  std::signal(SIGPIPE, SIG_IGN);
#endif
#if defined(__GLIBC__)
  // The process lives for milliseconds: what one stage frees (the sheet's text, its rows) is kept
  // for the next stage rather than handed back to the system and faulted in afresh, which on a
  // large sheet costs more than the work itself.
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
#ifndef _WIN32
  if (hold_closed_standard_streams()) std::cout.setstate(std::ios::badbit);
#endif

  // The log stays in its file; run_cli echoes it on standard error when asked to (--verbose).
  const std::filesystem::path exe = log::executable_path(argc > 0 ? argv[0] : "smeltwise-cli");
  const std::filesystem::path folder =
      log::log_folder(log::run_mode_of(exe), exe, log::process_env);
  const bool has_file = log::setup_process_log(folder, log::LogEcho::file_only).has_value();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  smeltwise::cli::CliServices services{log::process_log()};
  services.log_file = folder / log::LOG_FILE_NAME;
  services.log_on_stderr = !has_file;
  return smeltwise::cli::run_cli(args, std::cout, std::cerr, services);
}
