// The rules every entry field applies to the whole text it would hold after a change.
#pragma once

#include <string>
#include <string_view>

namespace smeltwise::entry {

// Grid numeric and ratio fields: empty, or up to three digits, optionally a point and up to
// three digits ("12.", ".5" and "." included). No sign, space, comma or exponent.
[[nodiscard]] bool validate_grid_numeric(std::string_view prospective);

// Target fields: empty; or, once trimmed, the plain form above or the plain form followed by
// e/E, an optional sign and one or two digits.
[[nodiscard]] bool validate_target(std::string_view prospective);

// A target field's prospective text as the field keeps it, before validate_target judges it.
// White space that only a paste brings (a no-break space from a spreadsheet, any space that
// trim_pasted knows beyond ASCII) is trimmed away, with the rest of the surrounding white
// space, so that every reader of the field sees a number; ASCII white space alone stays. A
// decimal comma is read as the point where nothing else can be meant (read_decimal_comma).
[[nodiscard]] std::string tidy_target_text(std::string_view prospective);

}  // namespace smeltwise::entry
