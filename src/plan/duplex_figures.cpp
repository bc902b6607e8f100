/*
 * Turns a finished duplex plan into figures and worksheets; nothing is solved here. The slag
 * shares and the comparison rows come from small functions that the workbook builder calls as
 * well, so the workbook repeats the same arithmetic as a direct call. The builder lays out the two
 * furnace sheets first, then the slag sent, the comparison and the curve, and that order is the
 * order of the sheets returned.
 */
#include "plan/duplex_figures.hpp"

#include "calculation/csv_report.hpp"
#include "calculation/workbook_groups.hpp"
#include "chemistry/constants.hpp"
#include "common/number_text.hpp"
#include "entry/keystroke_rules.hpp"

namespace smeltwise::plan {
namespace {

using calculation::ReportCell;
using calculation::ReportRow;
using Kind = ReportRow::Kind;

ReportCell text(std::string value) {
  return ReportCell{ReportCell::Kind::text, std::move(value), 0, 0};
}
ReportCell number(double value, int decimals) {
  return ReportCell{ReportCell::Kind::number, {}, value, decimals};
}
// An absent value becomes an empty text cell, not a number cell with 0, so a share without a
// charge cannot be read as a charge that costs nothing.
ReportCell number_or_empty(const std::optional<double>& value, int decimals) {
  return value ? number(*value, decimals) : text("");
}

// Percent of the slag mass: 12 out of 48 gives 25.0. A slag mass of EPS or less gives 0, which
// avoids a division by zero when no slag is sent.
double pct_of(double mass, double slag) { return slag > chemistry::EPS ? mass / slag * 100 : 0.0; }

// One furnace's report as its worksheet: the report's rows and the groups below them.
calculation::WorkbookSheet furnace_sheet(const FurnacePlan& f, const PreparedFurnace& furnace,
                                         std::ostream& console) {
  // A copy, because Fe is overwritten next while the caller's texts must stay as they are.
  entry::FieldTexts targets = furnace.targets;
  // The achieved Fe is written only if it passes the entry rule for a target; otherwise the field
  // is emptied, so an Fe entered earlier does not stand beside this charge.
  targets["Fe %"] = entry::validate_target(f.results.fe_text) ? f.results.fe_text : std::string();
  // The titles are looked up in the copy, so this must come after the Fe write.
  const calculation::ReportTargets report_targets = calculation::read_report_targets(
      [&](std::string_view title) { return std::string(entry::text_of(targets, title)); }, console);
  const calculation::ReportInput input = calculation::make_report_input(
      report_targets, f.lines, furnace.outcome.T, f.results.assessment);
  std::vector<ReportRow> rows = calculation::report_rows(input);
  // The groups use the same results and T as the report, and are appended to its rows so that both
  // land on one worksheet.
  const std::vector<ReportRow> below = calculation::workbook_groups(f.results, furnace.outcome.T);
  rows.insert(rows.end(), below.begin(), below.end());
  return {std::string(chemistry::product_name(furnace.product)), std::move(rows)};
}

}  // namespace

std::vector<std::pair<std::string_view, double>> slag_oxide_shares(const SlagMasses& s) {
  // Taken once, so that all the oxides are divided by the same mass; P and S below use that mass
  // too.
  const double m = s.mass();
  return {{"MnO", pct_of(s.MnO, m)}, {"FeO", pct_of(s.FeO, m)}, {"SiO2", pct_of(s.SiO2, m)},
          {"CaO", pct_of(s.CaO, m)}, {"MgO", pct_of(s.MgO, m)}, {"Al2O3", pct_of(s.Al2O3, m)}};
}

double slag_p_pct(const SlagMasses& s) { return pct_of(s.P, s.mass()); }
double slag_s_pct(const SlagMasses& s) { return pct_of(s.S, s.mass()); }

std::vector<ComparisonFigure> comparison_figures(const DuplexPlan& plan) {
  const std::optional<SeparatePlan>& s = plan.separate;
  const std::optional<PlanGain>& g = plan.gain;
  std::vector<ComparisonFigure> rows;
  rows.push_back({"Objective", plan.objective, s ? std::optional(s->objective) : std::nullopt,
                  g ? std::optional(g->objective) : std::nullopt});
  rows.push_back({"Materials cost", plan.materials_cost,
                  s ? std::optional(s->materials_cost) : std::nullopt,
                  g ? std::optional(g->materials_cost) : std::nullopt});
  // Both energy rows hang on the joint plan's energy cost. Without it the table ends after two
  // rows.
  if (plan.energy_cost) {
    // A separate plan without an energy figure counts as 0, which keeps it distinct from having no
    // separate plan at all (nullopt).
    const std::optional<double> separate_energy =
        s ? std::optional(s->energy_cost.value_or(0)) : std::nullopt;
    // The gain is worked out on the spot as separate less joint: 120 apart and 110 jointly give
    // 10.
    rows.push_back(
        {"Energy cost", *plan.energy_cost, separate_energy,
         separate_energy ? std::optional(*separate_energy - *plan.energy_cost) : std::nullopt});
    // The gain is the plan's own money figure, not the difference of the two cells, so a
    // difference within solver rounding shows as 0.
    rows.push_back(
        {"Materials and energy", plan.materials_cost + *plan.energy_cost,
         s ? std::optional(s->materials_cost + s->energy_cost.value_or(0)) : std::nullopt,
         g ? g->money : std::nullopt});
  }
  return rows;
}

std::string share_percent(double share) { return fixed(share * 100, 1) + " %"; }

// The furnaces passed must be the ones the plan was made from: results and lines come from the
// plan, targets, product and T from them.
std::vector<calculation::WorkbookSheet> duplex_workbook(const DuplexPlan& plan,
                                                        const PreparedFurnace& femn,
                                                        const PreparedFurnace& simn,
                                                        std::ostream& console) {
  std::vector<calculation::WorkbookSheet> sheets;
  sheets.push_back(furnace_sheet(plan.femn, femn, console));
  sheets.push_back(furnace_sheet(plan.simn, simn, console));

  std::vector<ReportRow> slag;
  slag.push_back({Kind::title, {text("Slag from the HC FeMn furnace to the HC SiMn furnace")}});
  slag.push_back(
      {Kind::line, {text("Share of the FeMn slag sent (%)"), number(plan.share * 100, 1)}});
  slag.push_back({Kind::line, {text("Slag sent (MT)"), number(plan.slag_sent.mass(), 3)}});
  slag.push_back({Kind::header, {text("Oxide"), text("Share %")}});
  for (const auto& [oxide, pct] : slag_oxide_shares(plan.slag_sent))
    slag.push_back({Kind::line, {text(std::string(oxide)), number(pct, 2)}});
  slag.push_back({Kind::line, {text("P"), number(slag_p_pct(plan.slag_sent), 3)}});
  slag.push_back({Kind::line, {text("S"), number(slag_s_pct(plan.slag_sent), 3)}});
  slag.push_back({Kind::line, {text("Mn"), number(plan.slag_sent.mn_pct(), 2)}});
  sheets.push_back({"Slag Sent", std::move(slag)});

  std::vector<ReportRow> comparison;
  comparison.push_back(
      {Kind::title, {text("Joint plan against separate plan at " + share_percent(plan.share))}});
  comparison.push_back(
      {Kind::header, {text("Figure"), text("Joint"), text("Separate"), text("Gain")}});
  for (const ComparisonFigure& f : comparison_figures(plan)) {
    comparison.push_back({Kind::line,
                          {text(f.label), number(f.joint, 2), number_or_empty(f.separate, 2),
                           number_or_empty(f.gain, 2)}});
  }
  // This can differ from the share in the title, which is the one the plan was made at, for
  // instance when the caller fixed it.
  comparison.push_back({Kind::line, {text("Best share (%)"), number(plan.best_share * 100, 1)}});
  for (const std::string& note : plan.notes) comparison.push_back({Kind::note, {text(note)}});
  sheets.push_back({"Comparison", std::move(comparison)});

  std::vector<ReportRow> curve;
  curve.push_back({Kind::header, {text("Share %"), text("Objective"), text("Materials cost")}});
  // A share without a charge keeps its row with two empty cells, so the gap stays visible in the
  // table.
  for (const CurvePoint& p : plan.curve) {
    curve.push_back({Kind::line,
                     {number(p.share * 100, 1), number_or_empty(p.objective, 2),
                      number_or_empty(p.materials_cost, 2)}});
  }
  sheets.push_back({"Cost Against Share", std::move(curve)});
  return sheets;
}

}  // namespace smeltwise::plan
