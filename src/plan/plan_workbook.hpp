// A price walk and a scenario comparison as rows of a workbook, the tables the window shows:
// numbers as number cells at full value, shown with the window's decimals.
#pragma once

#include <vector>

#include "calculation/csv_report.hpp"
#include "plan/price_sweep.hpp"
#include "plan/scenarios.hpp"

namespace smeltwise::plan {

// A title naming the price and range, the pieces' header and one row per piece (range, swept
// weight and it per MT of metal, objective and materials cost at both ends, then each
// material's weight), then a note for each stretch without an LP charge.
[[nodiscard]] std::vector<calculation::ReportRow> sweep_rows(const PriceSweep& sweep);

// The side-by-side table: a header of the columns (each scenario followed by its difference to
// the base), a row per material, the materials cost, the energy and the cost per MT of metal;
// then a note for each column without an LP charge.
[[nodiscard]] std::vector<calculation::ReportRow> scenario_rows(const ScenarioComparison& c);

}  // namespace smeltwise::plan
