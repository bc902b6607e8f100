// What every command of smeltwise-cli does alike with the options they share and with a command
// line or a sheet it cannot use: whether JSON was asked for, the help, a refusal.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace smeltwise::cli {

// Whether `arg`, a word of a command line, is an option: "-" and at least one more character,
// before any "--" (`options_end`); every other word is a sheet.
[[nodiscard]] bool is_option(const std::string& arg, bool options_end);

// Reads `arg` when it is one of the options every command takes: "--" (sets `options_end`),
// "--help" or "-h" (sets `help`), "--json" (sets `json`). False for any other option, which the
// command reads itself.
bool read_shared_option(const std::string& arg, bool& options_end, bool& help, bool& json);

// Whether "--json" stands anywhere among `args`: a command line that is not understood, or a
// command that breaks down, still answers in JSON whoever asked for it.
[[nodiscard]] bool mentions_json(const std::vector<std::string>& args);

// The help: as {"status": "ok", "help": text} with `json`, as the text itself otherwise.
// Returns EXIT_CHARGE_FOUND.
int print_help(const std::string& text, bool json, std::ostream& out);

// A command line that is not understood: "smeltwise-cli: MESSAGE" and `usage` on `err`, and
// with `json` the failure document ("Usage Error") on `out` as well. Returns EXIT_USAGE.
int refuse_usage(const std::string& message, std::string_view usage, bool json, std::ostream& out,
                 std::ostream& err);

// A failure before any charge: with `json` the failure document on `out`, otherwise
// "TITLE: MESSAGE" on `err`. Returns `code`.
int refuse(int code, std::string_view title, const std::string& message, bool json,
           std::ostream& out, std::ostream& err);

// Whether two paths name one file, also when neither exists yet (a report about to be written
// over the sheet, the log or another report).
[[nodiscard]] bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace smeltwise::cli
