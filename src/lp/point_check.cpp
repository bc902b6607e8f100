/*
 * Checks a point in stages, its size, then its variables, then its rows, and returns a message for
 * the first fault met. The size check comes first because both loops index the point by variable.
 */
#include "lp/point_check.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace smeltwise::lp {
namespace {

// How far `value` lies outside [lb, ub], relative to the bound it passes; 0 inside.
double excess(double value, double lb, double ub) {
  if (value < lb) return (lb - value) / std::max(1.0, std::abs(lb));
  // With ub = 2000, a value of 2000.0001 gives 0.0001 / 2000 = 5e-8, within the default 1e-7; a
  // zero bound divides by 1.
  if (value > ub) return (value - ub) / std::max(1.0, std::abs(ub));
  return 0.0;
}

}  // namespace

std::string point_fault(const ModelView& model, const std::vector<double>& x, double tolerance) {
  if (x.size() != model.variables.size()) {
    return fmt::format("the point has {} values for {} variables", x.size(),
                       model.variables.size());
  }
  for (std::size_t j = 0; j < x.size(); ++j) {
    const MPVariable& v = *model.variables[j];
    // Must precede excess(): NaN fails both comparisons there and would count as inside.
    if (!std::isfinite(x[j])) return fmt::format("variable '{}' is not finite", v.name());
    if (excess(x[j], v.lb(), v.ub()) > tolerance) {
      return fmt::format("variable '{}' = {} is outside [{}, {}]", v.name(), x[j], v.lb(), v.ub());
    }
  }
  for (const auto& row : model.constraints) {
    // A row without terms keeps activity 0 and is still held to its bounds.
    double activity = 0.0;
    for (const auto& [col, a] : row->terms()) {
      if (col < 0 || static_cast<std::size_t>(col) >= x.size())
        return fmt::format("constraint {} names variable {} of another model", row->index(), col);
      activity += a * x[static_cast<std::size_t>(col)];
    }
    if (excess(activity, row->lb(), row->ub()) > tolerance) {
      return fmt::format("constraint {} has activity {} outside [{}, {}]", row->index(), activity,
                         row->lb(), row->ub());
    }
  }
  return {};
}

}  // namespace smeltwise::lp
