// The figures of a duplex plan as every front end shows them (the window, the command-line
// report, the workbook): the slag sent, the plan against the separate plan, and the workbook of
// the whole plan.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calculation/xlsx_report.hpp"
#include "plan/duplex_furnaces.hpp"
#include "plan/duplex_plan.hpp"

namespace smeltwise::plan {

// The slag's oxides in the order the plan lists them, each with its share of the slag mass in
// percent (0 for no slag).
[[nodiscard]] std::vector<std::pair<std::string_view, double>> slag_oxide_shares(
    const SlagMasses& slag);
// P and S as percent of the slag mass.
[[nodiscard]] double slag_p_pct(const SlagMasses& slag);
[[nodiscard]] double slag_s_pct(const SlagMasses& slag);

// One row of the comparison: the joint plan, the separate plan and the gain (separate less
// joint), the last two nullopt without a separate plan.
struct ComparisonFigure {
  std::string label;  // "Objective", "Materials cost", "Energy cost", "Materials and energy"
  double joint = 0;
  std::optional<double> separate;
  std::optional<double> gain;
};

// Objective and materials cost; with energy priced also the energy's cost and both together.
[[nodiscard]] std::vector<ComparisonFigure> comparison_figures(const DuplexPlan& plan);

// "Best share 47.3 %" and the like: a share in percent with one decimal.
[[nodiscard]] std::string share_percent(double share);

// The plan as a workbook: each furnace's charge as its own report (the worksheets "HC FeMn" and
// "HC SiMn", with the groups the results show), then "Slag Sent", "Comparison" (with the notes)
// and "Cost Against Share". The target column reads each sheet's target fields with the
// achieved Fe written back, as an export right after a calculation does (console lines to
// `console`).
[[nodiscard]] std::vector<calculation::WorkbookSheet> duplex_workbook(const DuplexPlan& plan,
                                                                      const PreparedFurnace& femn,
                                                                      const PreparedFurnace& simn,
                                                                      std::ostream& console);

}  // namespace smeltwise::plan
