/*
 * Turns the words after a plan command into one sheet path, two flags and a map of option values,
 * or into a message saying why they cannot be read. A single pass sorts each word into shared
 * option, valued option or sheet, and the first fault ends it. Values stay text in the map;
 * option_number turns such text into a finite number.
 */
#include "cli/plan_options.hpp"

#include <cmath>
#include <utility>

#include "cli/shared_options.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::cli {

Result<PlanArguments> parse_plan_arguments(const std::vector<std::string>& args,
                                           const std::string& command,
                                           const std::set<std::string>& valued) {
  using R = Result<PlanArguments>;
  PlanArguments parsed;
  std::optional<std::string> sheet;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (is_option(arg, options_end)) {
      if (read_shared_option(arg, options_end, parsed.help, parsed.json)) continue;
      // Only the first '=' splits the word: "--price=Coke" gives "--price" and "Coke", and a later
      // '=' stays in the value. Without one, substr takes the whole word as the name.
      const std::size_t eq = arg.find('=');
      const std::string name = arg.substr(0, eq);
      if (valued.count(name) == 0) {
        std::string message = "unknown option \"" + name + "\" (";
        message += command;
        message += " takes --json";
        for (const std::string& option : valued) {
          message += ", ";
          message += option;
        }
        message += ')';
        return R::fail(message);
      }
      std::string value;
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
      } else {
        // The next word is taken whatever it looks like, so "--from -5" gives "-5"; the index
        // moves past it.
        if (i + 1 >= args.size()) return R::fail(name + " needs a value");
        value = args[++i];
      }
      if (value.empty()) return R::fail(name + " needs a value");
      if (!parsed.values.emplace(name, std::move(value)).second)
        return R::fail(name + " is given more than once");
      continue;
    }
    if (sheet) return R::fail("more than one sheet given (\"" + *sheet + "\" and \"" + arg + "\")");
    sheet = arg;
  }
  // Help waives only the missing sheet: a fault met in the loop has already been returned.
  if (parsed.help) return R::ok(std::move(parsed));
  if (!sheet) return R::fail("no sheet file given");
  parsed.sheet = std::move(*sheet);
  return R::ok(std::move(parsed));
}

std::optional<double> option_number(const std::string& text) {
  const std::optional<double> value = entry::parse_decimal(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace smeltwise::cli
