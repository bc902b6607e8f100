/*
 * Chooses the log's folder and routes the process-wide log to a file there, falling back to
 * standard error when that fails. At start, control runs from the executable's path to the run
 * mode, from both to the folder, and from there to the sinks. The sinks belong to the one shared
 * process log, so each setup or reset affects every user of it. File system failures on the way
 * are turned into fallbacks, not passed on to the caller.
 */
#include "log/log_setup.hpp"

#include <spdlog/sinks/basic_file_sink.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/terminal_text.hpp"
#include "log/spdlog_log.hpp"

#ifndef SMELTWISE_BUILD_TREE
// Without a definition from the build the tree is empty, and run_mode_of then answers packaged.
#define SMELTWISE_BUILD_TREE ""
#endif

namespace smeltwise::log {
namespace fs = std::filesystem;
namespace {

constexpr const char* APP_FOLDER = "Smeltwise";

// The path with symbolic links and dot components resolved as far as it exists.
fs::path resolved(const fs::path& path) {
  // The error_code overloads report failure without throwing; the path is then only normalised as
  // text, with its links left unresolved.
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) return path.lexically_normal();
  fs::path canonical = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : canonical;
}

// Compares whole components, so "/work/build2" doesn't lie under "/work/build" as a string prefix
// test would have it. A path equal to the folder counts as under it.
bool lies_under(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    // A folder written "/work/build/" ends in an empty component, which must not be matched
    // against the path.
    if (f->empty() && std::next(f) == folder.end()) return true;  // trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

std::optional<fs::path> env_folder(EnvReader env, const char* name) {
  if (env == nullptr) return std::nullopt;
  const std::optional<std::string> value = env(name);
  if (!value || value->empty()) return std::nullopt;
  return fs::path(*value);
}

// A path for a one-line record on the terminal: it comes from the environment (XDG_DATA_HOME,
// HOME), so its control characters are escaped, its line feeds too, lest it forge a record.
std::string shown(const fs::path& path) {
  const std::string safe = terminal_safe(path.string());
  std::string out;
  out.reserve(safe.size());
  for (const char c : safe) {
    // A line feed becomes a backslash and an n, which keeps the record on one line.
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

void fall_back_to_stderr(const std::string& reason) {
  SpdlogLog& log = process_spdlog();
  // The sinks are switched first so that the warning itself reaches standard error.
  log.set_sinks({stderr_sink()});
  log.warning(reason + "; logging to standard error only");
}

}  // namespace

RunMode run_mode_of(const fs::path& executable, const fs::path& build_tree) {
  // lies_under accepts any path for a folder without components, so an empty tree has to be
  // settled before the comparison.
  if (build_tree.empty() || executable.empty()) return RunMode::packaged;
  // Both sides are resolved, so a link or a relative spelling of the same place still matches.
  return lies_under(resolved(executable), resolved(build_tree)) ? RunMode::development
                                                                : RunMode::packaged;
}

RunMode run_mode_of(const fs::path& executable) {
  return run_mode_of(executable, fs::path(SMELTWISE_BUILD_TREE));
}

fs::path log_folder(RunMode mode, const fs::path& executable, EnvReader env) {
  fs::path beside_executable = executable.parent_path();
  if (mode == RunMode::development) return beside_executable;
  // Asked on every platform, ahead of the platform's own variables below.
  if (auto local = env_folder(env, "LOCALAPPDATA")) return *local / APP_FOLDER;
#ifdef _WIN32
  if (auto roaming = env_folder(env, "APPDATA")) return *roaming / APP_FOLDER;
#else
  // A relative XDG_DATA_HOME is invalid and is to be ignored.
  if (auto data_home = env_folder(env, "XDG_DATA_HOME"); data_home && data_home->is_absolute()) {
    return *data_home / APP_FOLDER;
  }
  if (auto home = env_folder(env, "HOME")) return *home / ".local" / "share" / APP_FOLDER;
#endif
  return beside_executable;
}

std::optional<fs::path> setup_process_log(const fs::path& folder, LogEcho echo) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // A folder that already exists is no error, so repeated starts pass here.
  if (ec) {
    fall_back_to_stderr("Cannot create log folder " + shown(folder) + ": " + ec.message());
    return std::nullopt;
  }
  const fs::path file = folder / LOG_FILE_NAME;
  // Opened once here to learn the system's reason for a refusal; the sink opens it again.
  if (std::FILE* probe = std::fopen(file.string().c_str(), "ab")) {
    std::fclose(probe);
  } else {
    // Copied at once, because building the message below may call functions that overwrite errno.
    const int error = errno;
    fall_back_to_stderr("Cannot open log file " + shown(file) + ": " + std::strerror(error));
    return std::nullopt;
  }
  // The sink's constructor throws when it can't open the file, which can still happen after the
  // probe succeeded.
  try {
    auto file_sink =
        std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), /*truncate=*/false);
    std::vector<spdlog::sink_ptr> sinks{file_sink};
    if (echo == LogEcho::stderr_too) sinks.push_back(stderr_sink());
    process_spdlog().set_sinks(std::move(sinks));
  } catch (const std::exception& e) {
    fall_back_to_stderr("Cannot open log file " + shown(file) + ": " + e.what());
    return std::nullopt;
  }
  return file;
}

void reset_process_log() { process_spdlog().set_sinks({stderr_sink()}); }

fs::path executable_path(const char* argv0) {
#ifdef __linux__
  std::error_code ec;
  // The link names the running file even when the shell found the program through PATH and argv[0]
  // is a bare name.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self;
#endif
  if (argv0 == nullptr || *argv0 == '\0') return {};
  // A relative argv[0] is resolved against the current folder, so this must run before the program
  // changes it.
  return resolved(fs::path(argv0));
}

std::optional<std::string> process_env(const char* name) {
  const char* value = std::getenv(name);
  // Checked first, since a std::string must not be built from a null pointer.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

fs::path start_program_log(const char* argv0) {
  // The path comes first because both the run mode and the folder depend on it. The setup's result
  // can be dropped: on failure it has already switched to standard error and logged a warning.
  fs::path exe = executable_path(argv0);
  (void)setup_process_log(log_folder(run_mode_of(exe), exe, process_env));
  return exe;
}

}  // namespace smeltwise::log
