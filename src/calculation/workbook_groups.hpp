// The groups the workbook adds below the report's rows, so that it holds everything the results
// window shows: the slag's oxide shares, the electric energy, today's charge against the optimised
// one, the furnace settings that differ from the defaults, the warnings and what a rule-based
// charge says of itself. The CSV report has none of them.
#pragma once

#include <vector>

#include "calculation/charge_results.hpp"
#include "calculation/csv_report.hpp"

namespace smeltwise::calculation {

// The rows below the report for the shown results of a charge of T tonnes: for each group that
// has something to say, an empty row, its title and its rows; nothing when none has.
[[nodiscard]] std::vector<ReportRow> workbook_groups(const ChargeResults& results, double T);

}  // namespace smeltwise::calculation
