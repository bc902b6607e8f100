/*
 * Runs one calculation through headless hooks, then hands its model, or the text of the box that
 * ended it, to a price sweep.
 */
#include "plan/quiet_road.hpp"

#include <utility>

#include "calculation/headless_hooks.hpp"
#include "entry/keystroke_rules.hpp"

namespace smeltwise::plan {
QuietRun run_quietly(calculation::CalculationInput input,
                     const optimiser::OptimizeServices& services) {
  QuietRun run;
  // These copies must come before std::move(input) below, since the moved-from input can no longer
  // be relied on.
  run.targets = input.targets;
  run.product = input.product;
  run.furnace = input.furnace;
  calculation::HeadlessHooks hooks(run.targets);
  run.outcome = calculation::run_calculation(std::move(input), hooks, services);
  // Replaces the starting texts with those the hooks hold once the calculation has finished.
  run.targets = hooks.take_targets();
  return run;
}

Result<SweepSetup> sweep_setup(const QuietRun& run) {
  using Status = calculation::CalculationOutcome::Status;
  const calculation::CalculationOutcome& o = run.outcome;
  // A no_solution outcome does not fail here and still yields a setup.
  if (o.status == Status::stopped || o.status == Status::cancelled) {
    const Box box = o.final_box.value_or(Box{Box::Kind::error, "Error", "The calculation stopped"});
    return Result<SweepSetup>::fail(box.title + ": " + box.text);
  }
  return Result<SweepSetup>::ok(
      SweepSetup{run.product, o.ores, o.rfs, o.target, o.T, o.model_limits, run.furnace});
}

}  // namespace smeltwise::plan
