// A sheet as the calculation road takes it: what every command that plans from a sheet file
// (solve's checks for a duplex furnace, the price walk, the scenarios) hands to the road.
#pragma once

#include "calculation/calculation.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::plan {

// The sheet's product, targets, grid rows, limits and furnace settings, copied.
[[nodiscard]] calculation::CalculationInput input_of(const sheet::Sheet& sheet);

}  // namespace smeltwise::plan
