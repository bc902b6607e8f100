// Where the log file goes and how the process-wide log is set up at start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace smeltwise::log {

// Kept as it is: users, their scripts and support read the log under this name.
inline constexpr const char* LOG_FILE_NAME = "varkel_calculator.log";

enum class RunMode { packaged, development };

// A program whose executable lies inside the build tree it was built in is a development run.
[[nodiscard]] RunMode run_mode_of(const std::filesystem::path& executable);
// The same test against a given build tree; an empty `build_tree` means a packaged build.
[[nodiscard]] RunMode run_mode_of(const std::filesystem::path& executable,
                                  const std::filesystem::path& build_tree);

// The folder the log goes to: next to the executable for a development run; for a packaged
// build "Smeltwise" under LOCALAPPDATA, or, where that is not set, under the platform's per-user
// application-data folder (APPDATA on Windows; an absolute XDG_DATA_HOME or else
// $HOME/.local/share here). With none of these set, next to the executable. `env` reads a
// variable; an empty value counts as not set.
using EnvReader = std::optional<std::string> (*)(const char* name);
[[nodiscard]] std::filesystem::path log_folder(RunMode mode,
                                               const std::filesystem::path& executable,
                                               EnvReader env);

// Whether the process log also writes its records to standard error beside its file. The window
// program's log does; the command-line program's stays in the file unless asked to speak.
enum class LogEcho { stderr_too, file_only };

// Creates the folder, opens the file for appending and routes the process log to it and, with
// LogEcho::stderr_too, to standard error. When the folder or file cannot be made, logs to
// standard error alone (whatever `echo` says: the records must go somewhere) and says so there
// once. Returns the file's path, or nullopt when logging to standard error only.
std::optional<std::filesystem::path> setup_process_log(const std::filesystem::path& folder,
                                                       LogEcho echo = LogEcho::stderr_too);

// Routes the process log back to standard error alone and closes its file.
void reset_process_log();

// The running program's own executable path (argv[0] as fallback).
[[nodiscard]] std::filesystem::path executable_path(const char* argv0);

// This process's environment variable, nullopt when it is not set.
[[nodiscard]] std::optional<std::string> process_env(const char* name);

// What both programs do first: find the executable, its run mode and log folder, and set up the
// process log there. Returns the executable's path.
std::filesystem::path start_program_log(const char* argv0);

}  // namespace smeltwise::log
