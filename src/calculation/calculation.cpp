/*
 * Takes one calculation from typed texts to an optimised charge and talks to the user only through
 * the hooks. The preparing half runs the checks in a fixed order, stops with a box at the first
 * fault, then builds the materials, carries the limits over and makes the target. The running half
 * goes on only if that ended ready, shows the progress and calls the optimiser. Both fill the same
 * outcome, whose list of boxes follows the order in which they were shown.
 */
#include "calculation/calculation.hpp"

#include <fmt/format.h>

#include <utility>

#include "calculation/charge_limits.hpp"
#include "calculation/entry_rules.hpp"
#include "calculation/target_preparation.hpp"
#include "calculation/why_report.hpp"
#include "chemistry/material_builder.hpp"
#include "common/number_text.hpp"

namespace smeltwise::calculation {
namespace {

using Status = CalculationOutcome::Status;

void show(CalculationOutcome& outcome, CalculationHooks& hooks, const Box& box) {
  outcome.boxes.push_back(box);
  hooks.show_box(box);
}

// The box that ends the command; the caller returns right after.
void end_with(CalculationOutcome& outcome, CalculationHooks& hooks, Box box, Status status) {
  // The box is shown before it is moved into final_box; the other way round the user would see an
  // emptied one.
  show(outcome, hooks, box);
  outcome.final_box = std::move(box);
  outcome.status = status;
}

}  // namespace

PreparedCalculation prepare_calculation(CalculationInput input, CalculationHooks& hooks,
                                        std::ostream& console, log::Log& log) {
  PreparedCalculation prepared_calculation;
  // A reference into the returned object, so what is written here reaches the caller. Its status
  // starts as stopped and turns to solved only at the end, so an early return is never taken for
  // ready.
  CalculationOutcome& outcome = prepared_calculation.outcome;
  log.info("Starting calculation process");
  log.info(fmt::format("Product selected: {}", chemistry::product_name(input.product)));

  // Only settings that were given are checked here; the product's defaults go through the window
  // check against the target further down.
  if (input.furnace) {
    if (auto fault = chemistry::settings_fault(*input.furnace, input.product)) {
      end_with(outcome, hooks,
               Box{Box::Kind::error, "Validation Error", "Furnace settings: " + fault->message()},
               Status::stopped);
      return prepared_calculation;
    }
  }
  if (auto box = check_entry_rules(input.product, input.targets, input.furnace)) {
    end_with(outcome, hooks, std::move(*box), Status::stopped);
    return prepared_calculation;
  }
  if (auto box = check_costs(input.ore_rows, input.rf_rows)) {
    end_with(outcome, hooks, std::move(*box), Status::stopped);
    return prepared_calculation;
  }
  if (auto box = check_limits(input.limits, input.ore_rows, input.rf_rows)) {
    end_with(outcome, hooks, std::move(*box), Status::stopped);
    return prepared_calculation;
  }

  chemistry::BuildOutcome built =
      chemistry::build_materials(input.ore_rows, input.rf_rows, console);
  // Must run before the rows are emptied and before the materials are moved out of built: it reads
  // the row names for its notes, and the materials' names and costs for today's charge.
  AppliedLimits applied = apply_limits(input.limits, built, input.ore_rows, input.rf_rows);
  // Assigning a new vector releases the storage, where clear() would keep the capacity.
  input.ore_rows = std::vector<entry::FieldTexts>();
  input.rf_rows = std::vector<entry::FieldTexts>();
  outcome.current_lines = std::move(applied.current_lines);
  outcome.production_mt_per_month = input.limits.production_mt_per_month;
  outcome.ores = std::move(built.ores);
  outcome.rfs = std::move(built.rfs);
  outcome.warnings = std::move(built.notes);
  outcome.warnings.insert(outcome.warnings.end(), applied.notes.begin(), applied.notes.end());
  // The builder's box does not end the command; the calculation goes on with the materials that
  // were built.
  if (built.box) show(outcome, hooks, *built.box);
  // Ores alone are required; an empty list of reductants and fluxes passes.
  if (outcome.ores.empty()) {
    // The rows left out are the likely reason; say so before stopping.
    if (!outcome.warnings.empty()) show(outcome, hooks, warnings_box(outcome.warnings));
    end_with(outcome, hooks, Box{Box::Kind::error, "Error", "No ores provided"}, Status::stopped);
    return prepared_calculation;
  }

  PreparedTarget prepared = prepare_target(input.product, input.targets, console);
  // The clamp belongs to the input check, which comes after Fe by difference has been written.
  hooks.write_target("Fe %", prepared.fe_text);
  if (prepared.c_text) hooks.write_target("C %", *prepared.c_text);
  outcome.target = prepared.target;
  outcome.T = prepared.T;
  // The one place where the settings meet the target: a window that reaches past the whole
  // metal is a typing fault, not a furnace.
  const chemistry::FurnaceSettings furnace =
      input.furnace.value_or(chemistry::default_furnace_settings(input.product));
  if (auto fault = chemistry::target_window_fault(furnace, input.product, outcome.target)) {
    end_with(outcome, hooks,
             Box{Box::Kind::error, "Validation Error",
                 "Furnace settings: " + fault->name + " (" + fault->place + "): " + fault->text},
             Status::stopped);
    return prepared_calculation;
  }
  // Target warnings come last, after the builder's and the limits' notes, and all of them share
  // one box.
  outcome.warnings.insert(outcome.warnings.end(), prepared.warnings.begin(),
                          prepared.warnings.end());
  if (!outcome.warnings.empty()) show(outcome, hooks, warnings_box(outcome.warnings));

  outcome.status = Status::solved;
  // Copied here before the next statement moves the same vector into the panel; swapping the two
  // would leave the outcome's limits empty.
  outcome.model_limits = applied.model_limits;
  // The furnace is passed on as given, so nullopt stays nullopt and is not replaced by the
  // defaults worked out above.
  prepared_calculation.panel = optimiser::PanelInputs{
      input.product, outcome.T, std::move(applied.model_limits), input.furnace};
  return prepared_calculation;
}

CalculationOutcome run_calculation(CalculationInput input, CalculationHooks& hooks,
                                   const optimiser::OptimizeServices& services) {
  auto& log = services.log;
  PreparedCalculation prepared_calculation =
      prepare_calculation(std::move(input), hooks, services.console, log);
  CalculationOutcome outcome = std::move(prepared_calculation.outcome);
  // The status is a plain enum, which a move leaves unchanged, so ready() still answers after the
  // outcome has been moved out.
  if (!prepared_calculation.ready()) return outcome;

  if (!hooks.run_progress()) {
    // Replaces the solved that preparation left as its sign for ready; no final box is set, as the
    // user closed the progress.
    outcome.status = Status::cancelled;
    return outcome;
  }

  log.info("Starting optimization process");
  const optimiser::PanelInputs& panel = prepared_calculation.panel;
  outcome.result = optimiser::optimize(outcome.ores, outcome.rfs, outcome.target, panel, services);
  if (!outcome.result.success) {
    log.error("Optimization failed - no solution found");
    const Box box{Box::Kind::error, "Error", "No solution found"};
    // The box keeps its text; why no charge exists goes behind its details button.
    std::string detail;
    if (outcome.result.why && outcome.result.why->explanation) {
      for (const std::string& line : explanation_lines(*outcome.result.why->explanation))
        detail += line + "\n";
    }
    if (detail.empty()) {
      end_with(outcome, hooks, box, Status::no_solution);
    } else {
      // The same steps as end_with, written out because this box goes through the hook that takes
      // a detail text.
      outcome.boxes.push_back(box);
      hooks.show_box_with_detail(box, detail);
      outcome.final_box = box;
      outcome.status = Status::no_solution;
    }
    return outcome;
  }
  log.info("Optimization successful - total cost: " + fixed(outcome.result.total_cost, 2));
  outcome.status = Status::solved;
  return outcome;
}

}  // namespace smeltwise::calculation
