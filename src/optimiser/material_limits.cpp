/*
 * Turns the optional limits on a material into the lower and upper bound of its weight variable,
 * each bound tagged with the limit that set it, so that a weight resting on it can later be traced
 * back to that limit. Separate checks word the reason a limit cannot be met. The bound conversion
 * does no checking of its own, so a minimum above a maximum would pass straight through it.
 */
#include "optimiser/material_limits.hpp"

#include <algorithm>
#include <cmath>

#include "common/number_text.hpp"

namespace smeltwise::optimiser {

bool ChargeLimits::empty() const {
  for (const auto* grid : {&ores, &reductants_fluxes}) {
    for (const MaterialLimit& limit : *grid) {
      if (!limit.empty()) return false;
    }
  }
  return !production_mt_per_month;
}

VariableBound bound_of(const MaterialLimit& limit) {
  VariableBound bound;
  // A minimum of 0 keeps the default lower bound and its kind none, since it asks for no more than
  // the variable already does.
  if (limit.min_mt && *limit.min_mt > 0.0) {
    bound.lower = *limit.min_mt;
    bound.lower_kind = BoundKind::min;
  }
  if (limit.max_mt) {
    bound.upper = *limit.max_mt;
    bound.upper_kind = BoundKind::max;
  }
  // With a minimum of 0.2, a maximum of 0.8 and a stock of 0.5, the bound becomes 0.2 to 0.5 with
  // the upper kind stock.
  if (limit.stock_mt && (!limit.max_mt || *limit.stock_mt < *limit.max_mt)) {
    bound.upper = *limit.stock_mt;
    bound.upper_kind = BoundKind::stock;
  }
  return bound;
}

BoundKind bound_at(const VariableBound& bound, double weight, double tolerance) {
  const auto near = [tolerance](double a, double b) {
    return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
  };
  // The kind is tested first because an unset upper bound is infinite, and near would then compare
  // infinity with infinity and match every finite weight.
  if (bound.upper_kind != BoundKind::none && near(weight, bound.upper)) return bound.upper_kind;
  if (bound.lower_kind != BoundKind::none && near(weight, bound.lower)) return bound.lower_kind;
  return BoundKind::none;
}

const char* bound_kind_name(BoundKind kind) {
  switch (kind) {
    case BoundKind::min:
      return "min";
    case BoundKind::max:
      return "max";
    case BoundKind::stock:
      return "stock";
    case BoundKind::none:
      break;
  }
  return "";
}

std::optional<std::string> limit_range_fault(double value, const char* unit) {
  const std::string u = std::string(" ") + unit;
  if (value > MAX_LIMIT_MT) {
    return shortest(value) + u + " is above the largest limit, " + fixed(MAX_LIMIT_MT, 0) + u;
  }
  // NaN fails both range comparisons and would come out as no fault, so callers test for
  // finiteness first.
  if (value > 0.0 && value < MIN_LIMIT_MT) {
    return shortest(value) + u + " is below the smallest limit above 0, " + shortest(MIN_LIMIT_MT) +
           u;
  }
  return std::nullopt;
}

std::optional<std::string> limit_fault(const MaterialLimit& limit) {
  const std::pair<const std::optional<double>*, const char*> fields[] = {
      {&limit.min_mt, "minimum"},
      {&limit.max_mt, "maximum"},
      {&limit.stock_mt, "stock"},
      {&limit.current_mt, "current weight"}};
  for (const auto& [value, what] : fields) {
    if (!*value) continue;
    if (!std::isfinite(**value)) return std::string("the ") + what + " is not a number";
    if (**value < 0.0) {
      return std::string("the ") + what + " " + shortest(**value) + " MT is below 0";
    }
    if (auto range = limit_range_fault(**value)) return std::string("the ") + what + " " + *range;
  }
  if (limit.min_mt && limit.max_mt && *limit.min_mt > *limit.max_mt) {
    return "the minimum " + shortest(*limit.min_mt) + " MT is above the maximum " +
           shortest(*limit.max_mt) + " MT";
  }
  if (limit.min_mt && limit.stock_mt && *limit.min_mt > *limit.stock_mt) {
    return "the minimum " + shortest(*limit.min_mt) + " MT is above the stock " +
           shortest(*limit.stock_mt) + " MT";
  }
  return std::nullopt;
}

}  // namespace smeltwise::optimiser
