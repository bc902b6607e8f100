/*
 * Picks a round step and an end for a chart axis that starts at zero. An outlying price is cut off
 * only when it would lie beyond the last tick of the shortened axis.
 */
#include "ui/price_axis.hpp"

#include <algorithm>
#include <cmath>

namespace smeltwise::ui {

namespace {

constexpr int TICKS = 5;

// The smallest whole number of steps at or above `top`; a top already on a tick stays there
// despite the rounding of the division.
double ceil_to_step(double top, double step) {
  const double steps = std::ceil(top / step - 1e-09);
  return std::max(1.0, steps) * step;
}

}  // namespace

// For a top of 230, raw is 46, magnitude 10 and norm 4.6, so the step is 50. The small tolerances
// keep rounding errors from pushing an exact 1, 2 or 5 up a factor.
double round_step(double top) {
  const double raw = top / TICKS;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double norm = raw / magnitude;
  double factor = 10.0;
  if (norm <= 1.0 + 1e-09) {
    factor = 1.0;
  } else if (norm <= 2.0 + 1e-09) {
    factor = 2.0;
  } else if (norm <= 5.0 + 1e-09) {
    factor = 5.0;
  }
  return factor * magnitude;
}

PriceAxis price_axis(const std::vector<std::optional<double>>& prices) {
  std::vector<double> positive;
  for (const auto& price : prices) {
    if (price && std::isfinite(*price) && *price > 0.0) positive.push_back(*price);
  }
  if (positive.empty()) return {};
  std::sort(positive.begin(), positive.end());
  const double top = positive.back();
  if (positive.size() >= 3) {
    const std::size_t n = positive.size();
    const double median =
        n % 2 == 1 ? positive[n / 2] : (positive[n / 2 - 1] + positive[n / 2]) / 2.0;
    const double limit = CUT_MEDIANS * median;
    if (top > limit) {
      const double step = round_step(limit);
      const double max = ceil_to_step(limit, step);
      // For 100, 120 and 900 the limit is 360 and the axis ends at 400, cutting 900; a top of 380
      // would fit uncut.
      if (top > max) return {max, step, true};
    }
  }
  const double step = round_step(top);
  return {ceil_to_step(top, step), step, false};
}

}  // namespace smeltwise::ui
