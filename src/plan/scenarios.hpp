// Scenarios compared side by side: the sheet as it stands (the base) and each scenario's prices,
// every one through the same calculation road, with each scenario's difference to the base.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calculation/calculation.hpp"
#include "common/result.hpp"
#include "optimiser/optimize.hpp"
#include "plan/price_sweep.hpp"
#include "plan/scenario.hpp"

namespace smeltwise::plan {

inline constexpr const char* BASE_NAME = "Base";

struct ScenarioColumn {
  enum class Status { ok, no_lp_charge, error };
  std::string name;
  Status status = Status::error;
  std::string message;  // why there are no figures: no LP charge, or the box that stopped it
  // Every material of the model list in its order, 0 MT when the charge leaves it out. In a
  // comparison, every column with a charge holds the same rows: each row any column's model
  // list holds, in grid order.
  std::vector<SweepLine> lines;
  double total_cost = 0.0;  // the materials, sum of weight x price per MT
  double energy_kwh = 0.0;
  std::optional<double> energy_cost;  // with a price per kWh
  // Per MT of metal: the materials and, when priced, the energy.
  double cost_per_mt = 0.0;
};

// A scenario less the base, figure by figure; lines by position.
struct ScenarioDifference {
  std::vector<SweepLine> lines;
  double total_cost = 0.0;
  double energy_kwh = 0.0;
  std::optional<double> energy_cost;
  double cost_per_mt = 0.0;
};

struct ScenarioComparison {
  ScenarioColumn base;
  std::vector<ScenarioColumn> scenarios;
  // At the scenario's place; nullopt when it or the base has no LP charge.
  std::vector<std::optional<ScenarioDifference>> differences;
};

// The input with the scenario's prices written into the "Cost/MT" text of every grid row of each
// name (a percent applies to the price the row holds) and its energy price into the furnace
// settings. Fails on a name no row has, and on a price of 0 (a change of -100 %, or a percent
// of a row without a price), which the cost rule would leave out of the charge.
[[nodiscard]] Result<calculation::CalculationInput> apply_scenario(
    calculation::CalculationInput input, const Scenario& scenario);

// One column from a run of the road.
[[nodiscard]] ScenarioColumn scenario_column(const std::string& name,
                                             const calculation::CalculationInput& input,
                                             const optimiser::OptimizeServices& services);

[[nodiscard]] ScenarioComparison compare_scenarios(const calculation::CalculationInput& base,
                                                   const std::vector<Scenario>& scenarios,
                                                   const optimiser::OptimizeServices& services);

}  // namespace smeltwise::plan
