// The price axis of the "Why This Charge" chart: round ticks from zero, and a cut where one price
// stands so far above the rest that drawn to scale it would flatten every other bar.
#pragma once

#include <optional>
#include <vector>

namespace smeltwise::ui {

struct PriceAxis {
  double max = 1.0;   // the axis runs from 0 to here, a whole number of steps
  double step = 0.2;  // 1, 2 or 5 times a power of ten
  bool cut = false;   // some prices lie beyond `max`; their bars end at the axis
};

// Prices above this many medians are cut off the axis.
inline constexpr double CUT_MEDIANS = 3.0;

// The axis for the prices drawn (the missing ones are left out). Without a price above zero it
// is 0 to 1. With three prices above zero or more, one above CUT_MEDIANS times their median
// ends the axis at the first tick at or above that multiple.
[[nodiscard]] PriceAxis price_axis(const std::vector<std::optional<double>>& prices);

// The round step for an axis from 0 to `top` (top > 0) with about five ticks.
[[nodiscard]] double round_step(double top);

}  // namespace smeltwise::ui
