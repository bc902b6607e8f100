// The two keystroke rules against their grammars: a text is accepted exactly when it matches.
// A text the grid rule accepts is also a valid target text, and whatever it reads as is a plain
// number from 0 up to 999.999.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "entry/keystroke_rules.hpp"
#include "entry/read_float.hpp"
#include "fuzz_check.hpp"

using smeltwise::fuzz::check;
using smeltwise::fuzz::full_match;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool grid = smeltwise::entry::validate_grid_numeric(text);
  const bool target = smeltwise::entry::validate_target(text);

  if (size <= smeltwise::fuzz::REGEX_MAX_LENGTH) {
    check(grid == full_match(text, smeltwise::fuzz::grid_numeric_grammar()),
          "grid rule accepts exactly its grammar", text);
    check(target == (text.empty() || full_match(text, smeltwise::fuzz::target_grammar())),
          "target rule accepts exactly its grammar", text);
  }
  // The grid grammar is at most 7 characters long.
  check(!grid || size <= 7, "grid rule accepts no text longer than 7 characters", text);
  check(!grid || target, "a grid text is also a target text", text);

  std::ostringstream console;
  const double value = smeltwise::entry::read_float(text, console);
  check(std::isfinite(value), "read_float gives a finite number", text);
  if (grid) {
    check(value >= 0.0 && value < 1000.0, "a grid text reads as a number in [0, 1000)", text);
    // The lone point is the only accepted grid text that is not a number.
    check(console.str().empty() == (text != "."), "a grid text reads without a warning", text);
  }
  return 0;
}
