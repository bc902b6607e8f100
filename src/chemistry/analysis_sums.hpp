// Whether a material's analysis can be real: the shares that make up a tonne of it cannot add up
// to more than the whole. A typing slip (999.999 for 9.999) otherwise goes on to compute a
// metal that no furnace makes, with no word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chemistry/material.hpp"

namespace smeltwise::chemistry {

// Percentage points a sum may pass 100 % by before it counts as over: analyses are typed
// rounded, and a dozen rounded shares can add up to a little over the whole.
inline constexpr double SUM_ROUNDING_ALLOWANCE = 0.5;

// One warning per group of shares that adds up to more than 100 % plus the allowance, naming the
// material (`label` is "Ore" or "Reductant/Flux") and the sum. Every share but the moisture is
// one of the dry material (a tonne as charged brings 1 - moisture of each), so the moisture is
// checked on its own and the rest together: an ore's volatile matter and oxides; a
// reductant/flux's volatile matter, ash and fixed carbon, and apart from them the oxides, which
// are shares of its ash. Without ash its oxides are shares of the dry material itself and join
// the first group.
[[nodiscard]] std::vector<std::string> overfull_analysis_warnings(const Material& m,
                                                                  std::string_view label);

}  // namespace smeltwise::chemistry
