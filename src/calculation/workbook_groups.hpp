// The groups the workbook adds below the report's rows, so that it holds everything the results
// window shows: the slag's oxide shares, the electric energy, today's charge against the optimised
// one, the furnace settings that differ from the defaults, the warnings and what a rule-based
// charge says of itself. The CSV report has none of them.
#pragma once

#include <optional>
#include <vector>

#include "calculation/charge_results.hpp"
#include "calculation/csv_report.hpp"
#include "optimiser/charge_why.hpp"

namespace smeltwise::calculation {

// The rows below the report for the shown results of a charge of T tonnes: for each group that
// has something to say, an empty row, its title and its rows; nothing when none has.
[[nodiscard]] std::vector<ReportRow> workbook_groups(const ChargeResults& results, double T);

// The same, then, when `why` holds what the optimiser weighed for the charge, the group of the
// objective's terms (in the report's four columns, each weight with its term's name) and the
// sentences the why window shows under them.
[[nodiscard]] std::vector<ReportRow> workbook_groups(
    const ChargeResults& results, double T, const std::optional<optimiser::ChargeWhy>& why);

}  // namespace smeltwise::calculation
