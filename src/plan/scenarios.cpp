#include "plan/scenarios.hpp"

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

// Sets the price of every row named `name`; false when none is.
bool set_price(std::vector<entry::FieldTexts>& rows, const chemistry::GridLayout& grid,
               const std::string& name, const PriceChange& change) {
  bool found = false;
  for (entry::FieldTexts& row : rows) {
    if (trim(entry::text_of(row, grid.name_column)) != name) continue;
    found = true;
    std::ostringstream quiet;  // a price text that does not read is 0, as the road reads it
    const double today = entry::read_float(entry::text_of(row, grid.cost_column), quiet);
    row[std::string(grid.cost_column)] = shortest(changed_price(change, today));
  }
  return found;
}

}  // namespace

Result<calculation::CalculationInput> apply_scenario(calculation::CalculationInput input,
                                                     const Scenario& scenario) {
  using R = Result<calculation::CalculationInput>;
  for (const auto& [name, change] : scenario.prices) {
    const bool ore = set_price(input.ore_rows, chemistry::ORE_GRID, name, change);
    const bool rf = set_price(input.rf_rows, chemistry::RF_GRID, name, change);
    if (!ore && !rf) return R::fail("No grid row is named \"" + name + "\"");
  }
  if (scenario.price_per_kwh) {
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
  if (o.result.backend == "greedy") {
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
  for (const auto* list : {&o.ores, &o.rfs})
    for (const chemistry::Material& m : *list) column.lines.push_back({m.name, 0.0});
  for (const optimiser::ChargeLine& line : o.result.lines) {
    if (line.source < column.lines.size()) column.lines[line.source].weight += line.weight;
  }
  column.total_cost = o.result.total_cost;
  column.energy_kwh = shown.results->energy.kwh;
  column.energy_cost = shown.results->energy.cost;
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
    ScenarioColumn column;
    if (input) {
      column = scenario_column(scenario.name, input.value(), services);
    } else {
      column.name = scenario.name;
      column.message = input.error();
    }
    std::optional<ScenarioDifference> difference;
    if (column.status == Status::ok && out.base.status == Status::ok &&
        column.lines.size() == out.base.lines.size()) {
      ScenarioDifference d;
      for (std::size_t j = 0; j < column.lines.size(); ++j)
        d.lines.push_back(
            {column.lines[j].name, column.lines[j].weight - out.base.lines[j].weight});
      d.total_cost = column.total_cost - out.base.total_cost;
      d.energy_kwh = column.energy_kwh - out.base.energy_kwh;
      if (column.energy_cost || out.base.energy_cost)
        d.energy_cost = column.energy_cost.value_or(0.0) - out.base.energy_cost.value_or(0.0);
      d.cost_per_mt = column.cost_per_mt - out.base.cost_per_mt;
      difference = std::move(d);
    }
    out.scenarios.push_back(std::move(column));
    out.differences.push_back(std::move(difference));
  }
  return out;
}

}  // namespace smeltwise::plan
