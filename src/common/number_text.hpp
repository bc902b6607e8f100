// Number-to-text forms shared by the grids, the console lines, the results and the report.
#pragma once

#include <string>

namespace smeltwise {

// Fixed-point text with exactly `decimals` digits after the point, rounded from the exact binary
// value (so 2.675 with two decimals is "2.67"); no thousands separator, point as separator.
[[nodiscard]] std::string fixed(double value, int decimals);

// A difference as fixed writes it, "+" before one above zero; one that rounds to zero is "0.000"
// (no sign), so a difference of -1e-9 never reads "-0.000".
[[nodiscard]] std::string signed_fixed(double value, int decimals);

// The shortest decimal text that reads back as the same double, with at least one digit after
// the point when it has no exponent: 95 -> "95.0", 0.1 -> "0.1", 1e-05 -> "1e-05".
[[nodiscard]] std::string shortest(double value);

}  // namespace smeltwise
