// Whether a point keeps a model's bounds and rows: an engine's own word that a point is usable
// is not always given (CLP can stop on a point it does not call optimal), so the wrapper checks
// the point itself before it hands the values on.
#pragma once

#include <string>
#include <vector>

#include "lp/linear_solver.hpp"

namespace smeltwise::lp {

// Largest break of a bound or row accepted, relative to the bound's size where that exceeds 1:
// a break counts when it is above tolerance x max(1, |bound|).
inline constexpr double FEASIBILITY_TOLERANCE = 1e-7;

// "" when `x` (one value per variable, in the model's order) keeps every variable bound and
// every row within `tolerance`, else the first bound or row it breaks and by how much. A point of
// the wrong size, or with a value that is not finite, is reported too.
[[nodiscard]] std::string point_fault(const ModelView& model, const std::vector<double>& x,
                                      double tolerance = FEASIBILITY_TOLERANCE);

}  // namespace smeltwise::lp
