#include "plan/quiet_road.hpp"

#include <utility>

#include "entry/keystroke_rules.hpp"

namespace smeltwise::plan {
namespace {

class QuietHooks final : public calculation::CalculationHooks {
 public:
  explicit QuietHooks(entry::FieldTexts& targets) : targets_(targets) {}
  void show_box(const Box& /*box*/) override {}  // the outcome keeps every box
  void write_target(const std::string& title, const std::string& text) override {
    targets_[title] = entry::validate_target(text) ? text : std::string();
  }
  bool run_progress() override { return true; }

 private:
  entry::FieldTexts& targets_;
};

}  // namespace

QuietRun run_quietly(calculation::CalculationInput input,
                     const optimiser::OptimizeServices& services) {
  QuietRun run;
  run.targets = input.targets;
  run.product = input.product;
  run.furnace = input.furnace;
  QuietHooks hooks(run.targets);
  run.outcome = calculation::run_calculation(std::move(input), hooks, services);
  return run;
}

Result<SweepSetup> sweep_setup(const QuietRun& run) {
  using Status = calculation::CalculationOutcome::Status;
  const calculation::CalculationOutcome& o = run.outcome;
  if (o.status == Status::stopped || o.status == Status::cancelled) {
    const Box box = o.final_box.value_or(Box{Box::Kind::error, "Error", "The calculation stopped"});
    return Result<SweepSetup>::fail(box.title + ": " + box.text);
  }
  return Result<SweepSetup>::ok(
      SweepSetup{run.product, o.ores, o.rfs, o.target, o.T, o.model_limits, run.furnace});
}

}  // namespace smeltwise::plan
