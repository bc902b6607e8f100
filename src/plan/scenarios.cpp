/*
 * Prices the base input and a changed copy of it for each scenario, then subtracts the base's
 * figures. apply_scenario edits the copy's texts and furnace settings, and scenario_column runs it
 * and keeps either figures or a message. Once every column exists, align_lines gives those with a
 * charge the same rows; the differences must wait for this because they pair lines by position. A
 * scenario that fails keeps its place with a message, and the others still run.
 */
#include "plan/scenarios.hpp"

#include <map>
#include <sstream>
#include <utility>

#include "calculation/charge_results.hpp"
#include "chemistry/grid_layout.hpp"
#include "common/number_text.hpp"
#include "common/trim.hpp"
#include "entry/read_float.hpp"
#include "plan/quiet_road.hpp"

namespace smeltwise::plan {
namespace {

using Status = ScenarioColumn::Status;

// Sets the price of every row named `name`. Fails when no row is, or when the price a change
// makes is one the cost rule leaves out: the column would show the row at 0 MT as if the charge
// had passed it over.
Result<bool> set_price(std::vector<entry::FieldTexts>& rows, const chemistry::GridLayout& grid,
                       const std::string& name, const PriceChange& change) {
  bool found = false;
  for (entry::FieldTexts& row : rows) {
    // The row's text is trimmed but `name` is not, so a name with outer blanks matches no row. The
    // loop goes on after a match because several rows may share a name.
    if (trim(entry::text_of(row, grid.name_column)) != name) continue;
    found = true;
    std::ostringstream quiet;  // a price text that does not read is 0, as the road reads it
    const double today = entry::read_float(entry::text_of(row, grid.cost_column), quiet);
    const double price = changed_price(change, today);
    // Written as a negated test so that NaN is refused too. A change of -100 % on 200 gives 0 and
    // fails, as does any percent of a row whose price reads as 0. Rows handled earlier in the loop
    // are already changed by then, so the caller must drop the rows on failure.
    if (!(price > 0)) {
      return Result<bool>::fail("The price of \"" + name + "\" would be " + shortest(price) +
                                ": a row is charged only at a price above 0");
    }
    row[std::string(grid.cost_column)] = shortest(price);
  }
  // Finding no row is not a failure here: the name may belong to the other grid, and
  // apply_scenario decides after trying both.
  return Result<bool>::ok(found);
}

// The material of each grid row, ores then reductants/fluxes, as (name, how many rows of that
// name stand before it): the key that finds a row in every column's model list.
using RowKey = std::pair<std::string, std::size_t>;

// Two rows named "A" and one "B" give (A, 0), (A, 1) and (B, 0), so equal names keep separate
// weights.
std::vector<RowKey> grid_keys(const calculation::CalculationInput& input) {
  std::vector<RowKey> keys;
  std::map<std::string, std::size_t> seen;
  // Both calls share `seen`, so the count runs on from the ores into the reductants/fluxes: a name
  // used once in each grid gets 0 and then 1.
  const auto add = [&](const std::vector<entry::FieldTexts>& rows,
                       const chemistry::GridLayout& grid) {
    for (const entry::FieldTexts& row : rows) {
      std::string name(trim(entry::text_of(row, grid.name_column)));
      const std::size_t before = seen[name]++;
      keys.emplace_back(std::move(name), before);
    }
  };
  add(input.ore_rows, chemistry::ORE_GRID);
  add(input.rf_rows, chemistry::RF_GRID);
  return keys;
}

// Counts names the same way as grid_keys, over a column's own lines; the two must stay in step or
// align_lines would not find the weights.
std::vector<RowKey> line_keys(const std::vector<SweepLine>& lines) {
  std::vector<RowKey> keys;
  keys.reserve(lines.size());
  std::map<std::string, std::size_t> seen;
  for (const SweepLine& line : lines) keys.emplace_back(line.name, seen[line.name]++);
  return keys;
}

// A price can bring a row into one column's model list that another leaves out (a row without a
// price in the sheet, priced by a scenario): every column with a charge is set over the same
// rows, in grid order, so that a row reads against its own name in every column.
void align_lines(const std::vector<RowKey>& grid, std::vector<ScenarioColumn*> columns) {
  std::vector<std::map<RowKey, double>> weights;
  std::map<RowKey, bool> held;
  for (ScenarioColumn* column : columns) {
    // An entry is added even for a column without a charge, so that weights[c] belongs to
    // columns[c] in the second loop.
    std::map<RowKey, double>& w = weights.emplace_back();
    if (column->status != Status::ok) continue;
    const std::vector<RowKey> keys = line_keys(column->lines);
    for (std::size_t j = 0; j < keys.size(); ++j) {
      w[keys[j]] = column->lines[j].weight;
      held[keys[j]] = true;
    }
  }
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c]->status != Status::ok) continue;
    std::vector<SweepLine> lines;
    for (const RowKey& key : grid) {
      // `held` is the union of all charged columns' rows. If the base lists A and C and a scenario
      // lists A, B and C, the base gains B at 0 MT, and a grid row that no column lists stays out.
      if (!held.contains(key)) continue;
      const auto found = weights[c].find(key);
      lines.push_back({key.first, found == weights[c].end() ? 0.0 : found->second});
    }
    columns[c]->lines = std::move(lines);
  }
}

}  // namespace

// Works on its own copy of the input, so a failure halfway leaves the caller's input as it was.
Result<calculation::CalculationInput> apply_scenario(calculation::CalculationInput input,
                                                     const Scenario& scenario) {
  using R = Result<calculation::CalculationInput>;
  // Changes apply in order, each to the price then in the row: +10 % given twice for one name
  // takes 100 to 110 and then to about 121.
  for (const auto& [name, change] : scenario.prices) {
    const Result<bool> ore = set_price(input.ore_rows, chemistry::ORE_GRID, name, change);
    if (!ore) return R::fail(ore.error());
    const Result<bool> rf = set_price(input.rf_rows, chemistry::RF_GRID, name, change);
    if (!rf) return R::fail(rf.error());
    if (!*ore && !*rf) return R::fail("No grid row is named \"" + name + "\"");
  }
  if (scenario.price_per_kwh) {
    // An input without furnace settings gets the product's defaults first, so that the energy
    // price can be set without altering the other settings.
    chemistry::FurnaceSettings furnace =
        input.furnace.value_or(chemistry::default_furnace_settings(input.product));
    furnace.energy.price_per_kwh = *scenario.price_per_kwh;
    input.furnace = furnace;
  }
  return R::ok(std::move(input));
}

ScenarioColumn scenario_column(const std::string& name, const calculation::CalculationInput& input,
                               const optimiser::OptimizeServices& services) {
  ScenarioColumn column;
  column.name = name;
  const QuietRun run = run_quietly(input, services);
  const calculation::CalculationOutcome& o = run.outcome;
  using Road = calculation::CalculationOutcome::Status;
  // The column's status is already error by default, so filling in the message is enough before
  // returning.
  if (o.status == Road::stopped || o.status == Road::cancelled) {
    const Box box = o.final_box.value_or(Box{Box::Kind::error, "Error", "The calculation stopped"});
    column.message = box.title + ": " + box.text;
    return column;
  }
  if (o.status == Road::no_solution || !o.result.success) {
    column.status = Status::no_lp_charge;
    column.message = "No LP charge: no charge meets the furnace windows and the limits";
    return column;
  }
  // A greedy result can report success, so it has to be told apart by its backend before any
  // figures are taken.
  if (o.result.backend == optimiser::GREEDY_BACKEND) {
    column.status = Status::no_lp_charge;
    column.message = "No LP charge: only the rule-based fallback found one, which is not compared";
    return column;
  }
  const calculation::ResultsOutcome shown =
      calculation::charge_results(run.product, o.target, run.targets, o.ores, o.rfs, o.result.lines,
                                  o.T, services.console, run.furnace);
  if (!shown.shows_results()) {
    column.message = shown.box ? shown.box->title + ": " + shown.box->text : "No results";
    return column;
  }
  column.status = Status::ok;
  // Builds the rows at 0 MT, ores first and then reductants/fluxes, because a charge line's
  // `source` is used as an index into this joined list: with 3 ores, source 3 is the first
  // reductant/flux.
  for (const auto* list : {&o.ores, &o.rfs})
    for (const chemistry::Material& m : *list) column.lines.push_back({m.name, 0.0});
  for (const optimiser::ChargeLine& line : o.result.lines) {
    // Adds instead of assigning, so several lines from one source sum up; an index past the list
    // is skipped.
    if (line.source < column.lines.size()) column.lines[line.source].weight += line.weight;
  }
  column.total_cost = o.result.total_cost;
  column.energy_kwh = shown.results->energy.kwh;
  column.energy_cost = shown.results->energy.cost;
  // Without an energy price the materials stand alone. With materials at 9000, energy at 1000 and
  // T at 10, the result is 1000 per MT.
  column.cost_per_mt = (column.total_cost + column.energy_cost.value_or(0.0)) / o.T;
  return column;
}

ScenarioComparison compare_scenarios(const calculation::CalculationInput& base,
                                     const std::vector<Scenario>& scenarios,
                                     const optimiser::OptimizeServices& services) {
  ScenarioComparison out;
  out.base = scenario_column(BASE_NAME, base, services);
  for (const Scenario& scenario : scenarios) {
    auto input = apply_scenario(base, scenario);
    // The reference is used just within this pass, as the next emplace_back may move the columns.
    ScenarioColumn& column = out.scenarios.emplace_back();
    if (input) {
      column = scenario_column(scenario.name, input.value(), services);
    } else {
      column.name = scenario.name;
      column.message = input.error();
    }
  }
  // Pointers are taken only after the last scenario has been added, since growth of the vector
  // would leave them dangling.
  std::vector<ScenarioColumn*> columns{&out.base};
  for (ScenarioColumn& column : out.scenarios) columns.push_back(&column);
  align_lines(grid_keys(base), columns);

  for (const ScenarioColumn& column : out.scenarios) {
    std::optional<ScenarioDifference> difference;
    // Equal line counts are required because the loop below indexes both lists together.
    if (column.status == Status::ok && out.base.status == Status::ok &&
        column.lines.size() == out.base.lines.size()) {
      ScenarioDifference d;
      for (std::size_t j = 0; j < column.lines.size(); ++j)
        d.lines.push_back(
            {column.lines[j].name, column.lines[j].weight - out.base.lines[j].weight});
      d.total_cost = column.total_cost - out.base.total_cost;
      d.energy_kwh = column.energy_kwh - out.base.energy_kwh;
      // A side without an energy price counts as 0, so if only the scenario has one, the
      // difference is its whole energy cost. With neither priced, the field stays empty.
      if (column.energy_cost || out.base.energy_cost)
        d.energy_cost = column.energy_cost.value_or(0.0) - out.base.energy_cost.value_or(0.0);
      d.cost_per_mt = column.cost_per_mt - out.base.cost_per_mt;
      difference = std::move(d);
    }
    // Pushed even when empty, so that differences and scenarios share their indexes.
    out.differences.push_back(std::move(difference));
  }
  return out;
}

}  // namespace smeltwise::plan
