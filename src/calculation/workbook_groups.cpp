/*
 * Turns results that are already computed into a flat list of report rows. Each group is one
 * function that returns its rows, and an empty list means the group is left out. The two-argument
 * workbook_groups walks the kGroups table and puts a blank row and a title before each group that
 * has rows. The three-argument one starts from that list and appends the objective's table and
 * sentences when there is an objective. The functions share no changing state, so everything a
 * group shows comes from its arguments.
 */
#include "calculation/workbook_groups.hpp"

#include <array>
#include <string>
#include <utility>

#include "calculation/why_report.hpp"
#include "common/number_text.hpp"

namespace smeltwise::calculation {
namespace {

using Kind = ReportRow::Kind;

ReportCell text(std::string value) {
  return ReportCell{ReportCell::Kind::text, std::move(value), 0, 0};
}

// The value is stored unrounded and `decimals` only says how to show it: 12.3456 with 2 decimals
// reads 12.35, while the workbook cell still holds 12.3456.
ReportCell number(double value, int decimals) {
  return ReportCell{ReportCell::Kind::number, {}, value, decimals};
}

// T is unused but stays in the signature, because kGroups holds functions of this one type.
std::vector<ReportRow> slag_oxides(const ChargeResults& results, double /*T*/) {
  std::vector<ReportRow> rows;
  // Returns before the header is added: a header alone would count as content and bring up the
  // group's title over an empty table.
  if (results.slag.empty()) return rows;
  rows.push_back({Kind::header, {text("Oxide"), text("Share %")}});
  for (const SlagRow& row : results.slag) {
    rows.push_back({Kind::line, {text(row.oxide), number(row.share_pct, 2)}});
  }
  return rows;
}

// The energy's figures, then its terms in kWh and per MT of metal, as the window lists them.
std::vector<ReportRow> electric_energy(const ChargeResults& results, double T) {
  std::vector<ReportRow> rows;
  for (const EnergyFigure& f : energy_figures(results.energy, results.assessment.grand_total)) {
    rows.push_back({Kind::line, {text(f.label), number(f.value, f.decimals)}});
  }
  rows.push_back({Kind::header, {text("Term"), text("kWh"), text("kWh per MT")}});
  for (const EnergyTermRow& term : energy_term_rows(results.energy.terms)) {
    // T divides here, so it must not be zero for a usable figure: 4200 kWh at T = 1.5 gives 2800.0
    // per MT. An infinite or undefined quotient would reach the workbook as text, not as a number.
    rows.push_back({Kind::line,
                    {text(std::string(term.title)), number(term.kwh, 1), number(term.kwh / T, 1)}});
  }
  for (const std::string& note : results.energy_notes) rows.push_back({Kind::note, {text(note)}});
  return rows;
}

// Today's lines, the figures side by side, the saving, and what the judge of every charge says
// of today's charge, as the window and the command-line program show them.
std::vector<ReportRow> todays_charge(const ChargeResults& results, double T) {
  std::vector<ReportRow> rows;
  if (!results.current) return rows;
  const CurrentChargeComparison& current = *results.current;
  rows.push_back(
      {Kind::header, {text("Material"), text("Weight (MT)"), text("Cost/MT"), text("Total Cost")}});
  for (const optimiser::ChargeLine& line : current.lines) {
    // The cost is the product of the unrounded weight and price, so it can differ from what the
    // shown figures give: 2.0004 MT at 1000 shows as 2.000 and 2000.40.
    rows.push_back({Kind::line,
                    {text(line.name), number(line.weight, 3), number(line.cost_per_mt, 2),
                     number(line.weight * line.cost_per_mt, 2)}});
  }
  // A second header within the group starts a new table. The workbook aligns a header's titles by
  // the rows below it up to the next header, so the two tables do not affect each other.
  rows.push_back({Kind::header, {text("Figure"), text("Today"), text("Optimised")}});
  for (const ComparisonRow& row : comparison_rows(current, results.assessment)) {
    rows.push_back(
        {Kind::line,
         {text(row.label), number(row.today, row.decimals), number(row.optimised, row.decimals)}});
  }
  rows.push_back(
      {Kind::line, {text("Saving for " + fixed(T, 3) + " MT"), number(current.saving, 2)}});
  if (current.energy_cost_saving) {
    rows.push_back(
        {Kind::line, {text("Of it, electric energy"), number(*current.energy_cost_saving, 2)}});
  }
  rows.push_back({Kind::line, {text("Saving per MT of metal"), number(current.saving_per_mt, 2)}});
  if (current.saving_per_month) {
    rows.push_back({Kind::line, {text("Saving per month"), number(*current.saving_per_month, 2)}});
  }
  if (const std::string misses = misses_text(current); !misses.empty()) {
    rows.push_back({Kind::note, {text(misses)}});
  }
  for (std::string& line : judged_lines(current)) rows.push_back({Kind::note, {text(line)}});
  return rows;
}

// Note rows are wrapped across the sheet and left out of the column widths, so a long sentence
// does not widen the first column. No lines give no rows, which drops the group.
std::vector<ReportRow> sentences(const std::vector<std::string>& lines) {
  std::vector<ReportRow> rows;
  rows.reserve(lines.size());
  for (const std::string& line : lines) rows.push_back({Kind::note, {text(line)}});
  return rows;
}

std::vector<ReportRow> furnace_settings(const ChargeResults& results, double /*T*/) {
  return sentences(results.furnace_differences);
}

std::vector<ReportRow> warnings(const ChargeResults& results, double /*T*/) {
  return sentences(results.plausibility);
}

std::vector<ReportRow> rule_based(const ChargeResults& results, double /*T*/) {
  return sentences(results.rule_based_note);
}

// The groups in the order the window shows them. A new group is a function and one entry here.
struct Group {
  const char* title;
  // Must return no rows at all when the group has nothing to show, since that is the only test for
  // leaving it out.
  std::vector<ReportRow> (*rows)(const ChargeResults& results, double T);
};

// The size must match the number of entries: one too large would leave a last entry with a null
// function, which workbook_groups would then call.
constexpr std::array<Group, 6> kGroups{{
    {"SLAG OXIDES", slag_oxides},
    {"ELECTRIC ENERGY", electric_energy},
    {"AGAINST TODAY'S CHARGE", todays_charge},
    {"FURNACE SETTINGS (DIFFERING FROM THE DEFAULTS)", furnace_settings},
    {"WARNINGS", warnings},
    {"RULE-BASED CHARGE", rule_based},
}};

// The objective's terms in the report's four columns: the weight of each goes with its name, so
// that the page stays as wide as the report. Every amount is in MT, the energy's in kWh.
std::vector<ReportRow> objective_rows(const optimiser::ObjectiveTerms& o,
                                      const std::optional<optimiser::UnpricedCharge>& unpriced) {
  std::vector<ReportRow> rows;
  std::vector<ReportCell> header{text("Term"), text("Amount (MT, kWh)"), text("Cost")};
  if (unpriced) header.push_back(text("Found without the price"));
  rows.push_back({Kind::header, std::move(header)});
  const optimiser::ObjectiveTerms* u = unpriced ? &unpriced->terms : nullptr;
  // `other` is used only when there is an unpriced charge to compare with; otherwise the 0.0
  // passed by the callers is dropped and the row keeps three cells, matching the header.
  const auto row = [&](Kind kind, std::string name, ReportCell amount, double cost, double other) {
    std::vector<ReportCell> cells{text(std::move(name)), std::move(amount), number(cost, 2)};
    if (u != nullptr) cells.push_back(number(other, 2));
    rows.push_back({kind, std::move(cells)});
  };
  // Builds the suffix of a term's name: a weight of 0.085 and the unit kWh give " (0.085 per
  // kWh)".
  const auto at = [](const std::string& unit, double weight) {
    return " (" + trimmed(weight, 6) + " per " + unit + ")";
  };
  // The empty amount holds the second column's place, so that the cost stays under its own title.
  row(Kind::line, "Materials", text(""), o.materials, u ? u->materials : 0.0);
  if (o.energy && o.price_per_kwh) {
    row(Kind::line, "Electric energy" + at("kWh", *o.price_per_kwh), number(o.kwh, 1), *o.energy,
        u ? u->energy.value_or(0.0) : 0.0);
  }
  row(Kind::line, "Slag surcharge" + at("MT", o.slag_weight), number(o.slag_mt, 3),
      o.slag_surcharge, u ? u->slag_surcharge : 0.0);
  // The two charges' penalties are paired by position, not by name, so both lists must be in the
  // same order. A position the other list does not reach shows 0.00.
  for (std::size_t i = 0; i < o.penalties.size(); ++i) {
    const optimiser::ObjectivePenalty& p = o.penalties[i];
    row(Kind::line, p.name + at("MT", p.weight), number(p.amount, 4), p.cost,
        u && i < u->penalties.size() ? u->penalties[i].cost : 0.0);
  }
  row(Kind::total, "Total", text(""), o.total, u ? u->total : 0.0);
  return rows;
}

}  // namespace

std::vector<ReportRow> workbook_groups(const ChargeResults& results, double T,
                                       const std::optional<optimiser::ChargeWhy>& why) {
  std::vector<ReportRow> rows = workbook_groups(results, T);
  if (!why || !why->objective) return rows;
  rows.push_back({Kind::blank, {}});
  rows.push_back({Kind::title, {text("OBJECTIVE (WHAT THE OPTIMISER WEIGHED)")}});
  for (ReportRow& row : objective_rows(*why->objective, why->unpriced))
    rows.push_back(std::move(row));
  // The sentences the why window shows under its table.
  for (ReportRow& row : sentences(objective_report(*why).lines)) rows.push_back(std::move(row));
  return rows;
}

std::vector<ReportRow> workbook_groups(const ChargeResults& results, double T) {
  std::vector<ReportRow> rows;
  for (const Group& group : kGroups) {
    std::vector<ReportRow> content = group.rows(results, T);
    // Tested before the blank row and the title are added, so a group without rows leaves no
    // trace.
    if (content.empty()) continue;
    rows.push_back({Kind::blank, {}});
    rows.push_back({Kind::title, {text(group.title)}});
    for (ReportRow& row : content) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace smeltwise::calculation
