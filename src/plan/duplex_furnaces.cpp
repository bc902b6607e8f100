/*
 * Takes a sheet through the checks of a single calculation and keeps what the plan needs from it,
 * or returns a failure that names the sheet. Preparation has to come first; the model is then
 * composed on demand from the stored materials, target, limits and recoveries.
 */
#include "plan/duplex_furnaces.hpp"

#include <utility>

#include "calculation/headless_hooks.hpp"
#include "common/box.hpp"
#include "entry/keystroke_rules.hpp"
#include "plan/sheet_input.hpp"

namespace smeltwise::plan {
namespace {

std::string sheet_name(chemistry::Product product, const std::string& label) {
  return std::string(chemistry::product_name(product)) + " sheet " + label;
}

}  // namespace

// The lists are composed from this object's own ores and reductants/fluxes, so it must outlive the
// model returned.
FurnaceModel PreparedFurnace::model() const {
  FurnaceModel m;
  m.product = product;
  m.lists = optimiser::compose_material_lists(outcome.ores, outcome.rfs);
  m.rec = rec;
  m.target = outcome.target;
  m.T = outcome.T;
  // One bound per panel limit, in the same order, since bounds are matched to materials by
  // position.
  for (const optimiser::MaterialLimit& limit : panel.limits)
    m.bounds.push_back(optimiser::bound_of(limit));
  m.furnace = settings;
  return m;
}

FurnacePreparation prepare_furnace(const sheet::Sheet& sheet, std::string label,
                                   chemistry::Product wanted, std::ostream& console,
                                   log::Log& log) {
  FurnacePreparation result;
  // Checked before anything is calculated, so a sheet for the wrong product fails on that and not
  // on some target range.
  if (sheet.product != wanted) {
    result.failure = PlanFailure{
        "Sheet Error",
        sheet_name(wanted, label) + ": the sheet is for " +
            std::string(chemistry::product_name(sheet.product)) + ", the plan needs an " +
            std::string(chemistry::product_name(wanted)) + " sheet for this furnace",
        {},
        std::nullopt};
    return result;
  }
  calculation::HeadlessHooks hooks(sheet.targets);
  calculation::PreparedCalculation prepared =
      calculation::prepare_calculation(input_of(sheet), hooks, console, log);
  if (!prepared.ready()) {
    // A stop without a final box still gets a message, so a failure is never blank.
    const Box box = prepared.outcome.final_box.value_or(
        Box{Box::Kind::error, "Error", "The calculation stopped without a message"});
    result.failure = PlanFailure{box.title, sheet_name(wanted, label) + ": " + box.text,
                                 prepared.outcome.warnings, std::nullopt};
    return result;
  }
  PreparedFurnace furnace;
  // The label is moved only here, after the failure texts that needed it.
  furnace.label = std::move(label);
  furnace.product = sheet.product;
  furnace.settings = sheet.furnace.value_or(chemistry::default_furnace_settings(sheet.product));
  // Must precede the move of the outcome below, because the recoveries are worked out from its Mn
  // and Si targets.
  furnace.rec = chemistry::recovery_rates(furnace.settings, sheet.product,
                                          prepared.outcome.target.Mn, prepared.outcome.target.Si);
  furnace.outcome = std::move(prepared.outcome);
  furnace.panel = std::move(prepared.panel);
  // Taken after the preparation has run, so that the texts it wrote through the hooks are
  // included.
  furnace.targets = hooks.take_targets();
  result.furnace = std::move(furnace);
  return result;
}

}  // namespace smeltwise::plan
