// The rules every entry field applies to the whole text it would hold after a change.
#pragma once

#include <string_view>

namespace smeltwise::entry {

// Grid numeric and ratio fields: empty, or up to three digits, optionally a point and up to
// three digits ("12.", ".5" and "." included). No sign, space, comma or exponent.
[[nodiscard]] bool validate_grid_numeric(std::string_view prospective);

// Target fields: empty; or, once trimmed, the plain form above or the plain form followed by
// e/E, an optional sign and one or two digits.
[[nodiscard]] bool validate_target(std::string_view prospective);

}  // namespace smeltwise::entry
