// Reading field texts as numbers.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace smeltwise::entry {

// Strict decimal parse of the whole text: optional sign, digits with at most one point (first or
// last allowed, at least one digit somewhere), optional exponent e/E with optional sign and
// digits. No white space, no inf/nan/hex, no locale. A value that overflows a double is refused.
// On refusal returns nullopt and, when `error` is given, stores the failure's message.
[[nodiscard]] std::optional<double> parse_decimal(std::string_view text,
                                                  std::string* error = nullptr);

// The lenient reading used wherever a field's value enters a computation: trimmed empty -> 0.0
// silently; otherwise "," and "$" are deleted and the rest parsed strictly; a text that does not
// parse prints "Warning: Could not convert '{s}' to float: {error}" on `console` and gives 0.0.
// The result is always finite.
[[nodiscard]] double read_float(std::string_view text, std::ostream& console);

}  // namespace smeltwise::entry
