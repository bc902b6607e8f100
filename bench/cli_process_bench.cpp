// Whole smeltwise-cli processes, start to exit, as a user runs them: the HC FeMn example (13
// materials) and a sheet of 1000 materials that bench/large_sheet.py writes from it. Goal: the
// large sheet within 1.5x the example. Real time, output to /dev/null. Run:
//   build/bench/smeltwise_bench --benchmark_filter=CliProcess --benchmark_min_time=3
#include <benchmark/benchmark.h>

#if defined(__unix__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

extern char** environ;

namespace {

std::string large_sheet(int count) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("smeltwise_bench_cli_" + std::to_string(count) + ".json");
  const std::string command = "python3 " SMELTWISE_SOURCE_DIR "/bench/large_sheet.py " +
                              std::string(SMELTWISE_SOURCE_DIR) + "/examples/hc_femn.json " +
                              std::to_string(count) + " > " + path.string();
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot run " + command);
  return path.string();
}

// One run of the program on `sheet`; false when it did not end with success.
bool run_cli(const std::string& sheet) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = SMELTWISE_CLI;
  std::string command = "solve";
  std::string file = sheet;
  char* argv[] = {program.data(), command.data(), file.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A count of 0 is the example as shipped.
void BM_CliProcess(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string sheet =
      count == 0 ? std::string(SMELTWISE_SOURCE_DIR "/examples/hc_femn.json") : large_sheet(count);
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    if (!run_cli(sheet)) {
      state.SkipWithError("smeltwise-cli did not solve the sheet");
      break;
    }
  }
  if (count != 0) std::filesystem::remove(sheet);
}

}  // namespace

BENCHMARK(BM_CliProcess)->Arg(0)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

#endif  // __unix__
