// The calculation road run without a window and without a progress pause, for the price walk and
// the scenarios: the same checks, materials, Target and optimiser as the Calculate command, the
// boxes kept in the outcome instead of shown.
#pragma once

#include "calculation/calculation.hpp"
#include "entry/field_texts.hpp"
#include "optimiser/optimize.hpp"
#include "plan/price_sweep.hpp"

namespace smeltwise::plan {

struct QuietRun {
  calculation::CalculationOutcome outcome;
  // The target texts after the command's own writes (Fe by difference, C clamped), each through
  // the target field's keystroke rule as the window writes it.
  entry::FieldTexts targets;
  chemistry::Product product = chemistry::Product::hc_femn;
  std::optional<chemistry::FurnaceSettings> furnace;
};

[[nodiscard]] QuietRun run_quietly(calculation::CalculationInput input,
                                   const optimiser::OptimizeServices& services);

// The model the run solved, to be solved again at other prices. Fails with the box that stopped
// the road (a validation error, no ores) when it never reached the optimiser.
[[nodiscard]] Result<SweepSetup> sweep_setup(const QuietRun& run);

}  // namespace smeltwise::plan
