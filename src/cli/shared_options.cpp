/*
 * Sorts the words of a command line into options and sheets, and writes help and refusals as JSON
 * or text. A parser asks is_option first and then read_shared_option with the same `options_end`,
 * so a "--" turns the words after it into sheets.
 */
#include "cli/shared_options.hpp"

#include <system_error>

#include "cli/cli_report.hpp"
#include "cli/run_cli.hpp"

namespace smeltwise::cli {

bool is_option(const std::string& arg, bool options_end) {
  // The size is tested before front(), which is undefined on an empty string; an empty word thus
  // counts as a sheet.
  return !options_end && arg.size() > 1 && arg.front() == '-';
}

bool read_shared_option(const std::string& arg, bool& options_end, bool& help, bool& json) {
  if (arg == "--") {
    options_end = true;
  } else if (arg == "--help" || arg == "-h") {
    help = true;
  } else if (arg == "--json") {
    json = true;
  } else {
    return false;
  }
  return true;
}

bool mentions_json(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    if (arg == "--json") return true;
  }
  return false;
}

int print_help(const std::string& text, bool json, std::ostream& out) {
  if (json) {
    Json doc = Json::object();
    doc["status"] = "ok";
    doc["help"] = text;
    out << dump_document(doc);
  } else {
    out << text;
  }
  return EXIT_CHARGE_FOUND;
}

int refuse_usage(const std::string& message, std::string_view usage, bool json, std::ostream& out,
                 std::ostream& err) {
  err << "smeltwise-cli: " << message << '\n' << usage;
  if (json) out << dump_document(json_failure("error", "Usage Error", message, {}));
  return EXIT_USAGE;
}

int refuse(int code, std::string_view title, const std::string& message, bool json,
           std::ostream& out, std::ostream& err) {
  if (json) {
    out << dump_document(json_failure("error", title, message, {}));
  } else {
    err << title << ": " << message << '\n';
  }
  return code;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  // This sees through links but needs files that exist; on an error it returns false and the paths
  // themselves are compared.
  if (std::filesystem::equivalent(a, b, ec)) return true;
  const auto full = [](const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path.lexically_normal();
    // Resolves the part of the path that exists and normalises the rest, so "./a.csv" and "a.csv"
    // agree before the file is created.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
  };
  return full(a) == full(b);
}

}  // namespace smeltwise::cli
