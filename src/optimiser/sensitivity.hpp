// The sensitivity of an LP charge, read from the very solve that produced it: the entering price
// of each material left out, the price range that keeps the charge's make-up, and the cost of
// one step of each hard window.
#pragma once

#include <optional>
#include <string>

#include "lp/linear_solver.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/charge_why.hpp"

namespace smeltwise::optimiser {

// One step of a measure in its own unit, and how it is written.
struct MeasureStep {
  double size = 0.0;
  std::string text;  // "0.1 % Mn"
};
[[nodiscard]] MeasureStep measure_step(Measure m);
// "Mn", "Fe", "Si", "C", "P", "Basicity", "Slag", "Carbon/need"; and the unit: "%", "" (a
// ratio) or "MT".
[[nodiscard]] std::string measure_name(Measure m);
[[nodiscard]] std::string measure_unit(Measure m);

// nullopt when the last solve of `solver` left no duals (it was not an OPTIMAL continuous
// solve). `model` names the rows and variables that build_charge_model_handles made on `solver`.
[[nodiscard]] std::optional<ChargeSensitivity> charge_sensitivity(const ChargeModelInputs& inputs,
                                                                  const ChargeModelHandles& model,
                                                                  const lp::MPSolver& solver);

}  // namespace smeltwise::optimiser
