/*
 * Turns a finished price walk or scenario comparison into report rows, cell by cell, and solves
 * nothing itself. Both builders run in the same order: a title, a header, the figures, then notes
 * for the stretches or columns that have no charge. Small helpers make the cells and rows. A
 * header and the rows under it are built separately, so a column added to one must be added to the
 * other at the same place.
 */
#include "plan/plan_workbook.hpp"

#include <string>
#include <utility>

#include "common/number_text.hpp"

namespace smeltwise::plan {
namespace {

using calculation::ReportCell;
using calculation::ReportRow;

ReportCell text(std::string t) { return {ReportCell::Kind::text, std::move(t), 0, 0}; }
// The value goes in unrounded; decimals travels beside it as display information only.
ReportCell number(double v, int decimals) { return {ReportCell::Kind::number, "", v, decimals}; }
ReportCell empty() { return {}; }

ReportRow row(ReportRow::Kind kind, std::vector<ReportCell> cells) {
  return {kind, std::move(cells)};
}

}  // namespace

std::vector<ReportRow> sweep_rows(const PriceSweep& sweep) {
  const bool energy = sweep.energy();
  const int price_decimals = energy ? 4 : 2;
  std::vector<ReportRow> rows;
  rows.push_back(
      row(ReportRow::Kind::title,
          {text("Price Sweep: " +
                (energy ? std::string("energy price per kWh") : sweep.price + " per MT") +
                " from " + shortest(sweep.from) + " to " + shortest(sweep.to))}));
  // Only the materials some piece takes get a column.
  std::vector<std::string> names(sweep.materials.size());
  // A name is filled in once some piece takes more than 1e-9 MT of the material, so solver noise
  // around zero opens no column. A name left empty marks a column to skip.
  for (const SweepPiece& p : sweep.pieces)
    for (std::size_t j = 0; j < p.weights.size() && j < names.size(); ++j)
      if (p.weights[j] > 1e-9) names[j] = sweep.materials[j];
  // These eight headings pair by position with the eight leading numbers of each piece's row
  // below.
  std::vector<ReportCell> header{text("From"),
                                 text("To"),
                                 text(energy ? "Charge kWh" : "Swept MT"),
                                 text(energy ? "kWh per MT metal" : "MT per MT metal"),
                                 text("Objective from"),
                                 text("Objective to"),
                                 text("Materials cost from"),
                                 text("Materials cost to")};
  // Holds model-list positions, not names, so each row picks its weights in the order of the
  // header. With materials 0 and 2 used out of three, it holds 0 and 2.
  std::vector<std::size_t> shown;
  for (std::size_t j = 0; j < names.size(); ++j) {
    if (names[j].empty()) continue;  // never in any piece's charge
    header.push_back(text(names[j] + " (MT)"));
    shown.push_back(j);
  }
  rows.push_back(row(ReportRow::Kind::header, std::move(header)));
  for (const SweepPiece& p : sweep.pieces) {
    // Dividing by T relies on sweep_price, which refuses a tonnage that is not above 0. A swept
    // weight of 120 at a T of 50 reads 2.400 per MT.
    std::vector<ReportCell> cells{
        number(p.from, price_decimals),   number(p.to, price_decimals),
        number(p.swept_weight, 3),        number(p.swept_weight / sweep.T, 3),
        number(p.objective_from, 2),      number(p.objective_to, 2),
        number(p.materials_cost_from, 2), number(p.materials_cost_to, 2)};
    // Indexing is unchecked here, so every piece must carry weights for the whole model list.
    for (const std::size_t j : shown) cells.push_back(number(p.weights[j], 3));
    rows.push_back(row(ReportRow::Kind::line, std::move(cells)));
  }
  // Gaps follow all the pieces, even where their prices lie between two of them.
  for (const SweepGap& gap : sweep.gaps) {
    rows.push_back(row(ReportRow::Kind::note, {text("No LP charge from " + shortest(gap.from) +
                                                    " to " + shortest(gap.to) + ": " + gap.why)}));
  }
  return rows;
}

std::vector<ReportRow> scenario_rows(const ScenarioComparison& c) {
  // Column 0 is the base and column k is scenario k - 1, the offset used for the differences
  // below. The pointers refer into c, so nothing is copied.
  std::vector<const ScenarioColumn*> columns{&c.base};
  for (const ScenarioColumn& s : c.scenarios) columns.push_back(&s);
  std::vector<ReportRow> rows;
  rows.push_back(row(ReportRow::Kind::title, {text("Scenarios")}));
  std::vector<ReportCell> header{text("")};
  for (std::size_t k = 0; k < columns.size(); ++k) {
    header.push_back(text(columns[k]->name));
    // The base gets no difference column, so two scenarios give six cells: the label, the base and
    // two pairs.
    if (k > 0) header.push_back(text("vs " + std::string(BASE_NAME)));
  }
  rows.push_back(row(ReportRow::Kind::header, std::move(header)));
  // Material names come from the first column that has a charge. Later cells match by position, so
  // all columns must list their materials in the same order. With no such column there are no
  // material rows, but the four total rows still appear with empty cells.
  std::vector<std::string> names;
  for (const ScenarioColumn* col : columns) {
    if (col->status != ScenarioColumn::Status::ok) continue;
    for (const SweepLine& line : col->lines) names.push_back(line.name);
    break;
  }
  // Builds one row from two readers, one for a column and one for a difference. A missing figure
  // still pushes an empty cell, which keeps the later cells under their headings and differs from
  // a true 0.
  const auto add = [&](const std::string& title, int decimals, auto value, auto difference) {
    std::vector<ReportCell> cells{text(title)};
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const bool ok = columns[k]->status == ScenarioColumn::Status::ok;
      // Both readers must return an optional, since a plain double has no common type with nullopt
      // here; hence the Opt wrappers below.
      const std::optional<double> v = ok ? value(*columns[k]) : std::nullopt;
      cells.push_back(v ? number(*v, decimals) : empty());
      if (k == 0) continue;
      const auto& d = c.differences[k - 1];
      const std::optional<double> dv = d ? difference(*d) : std::nullopt;
      cells.push_back(dv ? number(*dv, decimals) : empty());
    }
    rows.push_back(row(ReportRow::Kind::line, std::move(cells)));
  };
  using Opt = std::optional<double>;
  for (std::size_t j = 0; j < names.size(); ++j) {
    add(
        names[j] + " (MT)", 3,
        [j](const ScenarioColumn& s) {
          return j < s.lines.size() ? Opt(s.lines[j].weight) : Opt();
        },
        [j](const ScenarioDifference& d) {
          return j < d.lines.size() ? Opt(d.lines[j].weight) : Opt();
        });
  }
  add(
      "Materials cost", 2, [](const ScenarioColumn& s) { return Opt(s.total_cost); },
      [](const ScenarioDifference& d) { return Opt(d.total_cost); });
  add(
      "Energy (kWh)", 1, [](const ScenarioColumn& s) { return Opt(s.energy_kwh); },
      [](const ScenarioDifference& d) { return Opt(d.energy_kwh); });
  // Passed on unwrapped because it is already optional: a column without an energy cost shows an
  // empty cell.
  add(
      "Energy cost", 2, [](const ScenarioColumn& s) { return s.energy_cost; },
      [](const ScenarioDifference& d) { return d.energy_cost; });
  add(
      "Cost per MT of metal", 2, [](const ScenarioColumn& s) { return Opt(s.cost_per_mt); },
      [](const ScenarioDifference& d) { return Opt(d.cost_per_mt); });
  // The base is among these columns, so its failure is noted too.
  for (const ScenarioColumn* col : columns) {
    if (col->status != ScenarioColumn::Status::ok)
      rows.push_back(row(ReportRow::Kind::note, {text(col->name + ": " + col->message)}));
  }
  return rows;
}

}  // namespace smeltwise::plan
