// The whole road of one calculation, shared by the window and the command-line program: entry
// rules, cost rule, materials, Target, warnings, progress, optimiser. The caller supplies what
// talks to the user through CalculationHooks.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "chemistry/furnace_settings.hpp"
#include "chemistry/material.hpp"
#include "chemistry/product.hpp"
#include "chemistry/target.hpp"
#include "common/box.hpp"
#include "entry/field_texts.hpp"
#include "log/log.hpp"
#include "optimiser/material_limits.hpp"
#include "optimiser/optimize.hpp"

namespace smeltwise::calculation {

struct CalculationInput {
  chemistry::Product product = chemistry::Product::hc_femn;
  entry::FieldTexts targets;                // the eight target texts by title
  std::vector<entry::FieldTexts> ore_rows;  // by ORE_GRID column title
  std::vector<entry::FieldTexts> rf_rows;   // by RF_GRID column title
  // Per grid row: minimum, maximum, stock and today's weight; the production rate.
  optimiser::ChargeLimits limits = {};
  // The furnace settings; nullopt for the product's defaults.
  std::optional<chemistry::FurnaceSettings> furnace = std::nullopt;
};

class CalculationHooks {
 public:
  virtual ~CalculationHooks() = default;
  // A modal box; returns when the user has closed it.
  virtual void show_box(const Box& box) = 0;
  // The same box with a longer explanation the user may open from it; without a place for one,
  // the plain box.
  virtual void show_box_with_detail(const Box& box, const std::string& detail) {
    (void)detail;
    show_box(box);
  }
  // The command writes a target field (cleared first): "Fe %" after Fe by difference, "C %"
  // when clamped. The window writes through its keystroke rule.
  virtual void write_target(const std::string& title, const std::string& text) = 0;
  // The progress window; false when the user closed it, which ends the command.
  virtual bool run_progress() = 0;
};

struct CalculationOutcome {
  enum class Status { stopped, cancelled, no_solution, solved };
  Status status = Status::stopped;
  std::optional<Box> final_box;  // the box that ended the command, if any
  std::vector<Box> boxes;        // every box shown, in order (builder's, warnings, final)
  std::vector<chemistry::Material> ores, rfs;
  chemistry::Target target;
  double T = 1.0;
  // The builder's notes (rows left out, analyses over 100 %), then the target warnings: the
  // texts of the "Validation Warnings" box.
  std::vector<std::string> warnings;
  optimiser::ChargeResult result;
  // The limits of each material of the model list as the optimiser was given them, so that the
  // same model can be solved again (a price walked over a range, a scenario).
  std::vector<optimiser::MaterialLimit> model_limits;
  // Today's charge as lines of `ores` then `rfs` (nullopt: none to compare, see apply_limits)
  // and the production rate the savings per month are worked out at.
  std::optional<std::vector<optimiser::ChargeLine>> current_lines;
  std::optional<double> production_mt_per_month;
};

// The road up to the optimiser: the checks, the materials, the Target, the warnings (shown),
// and what the optimiser is to be given. `outcome.status` is `stopped` (with its final box) when
// a check ended the command, else `solved` standing for "ready"; the progress window is not run.
struct PreparedCalculation {
  CalculationOutcome outcome;
  optimiser::PanelInputs panel;
  [[nodiscard]] bool ready() const { return outcome.status != CalculationOutcome::Status::stopped; }
};
[[nodiscard]] PreparedCalculation prepare_calculation(CalculationInput input,
                                                      CalculationHooks& hooks,
                                                      std::ostream& console, log::Log& log);

// Log lines go to services.log; console lines to services.console. The input is taken whole: its
// rows are let go once the materials are built, so that a large sheet's texts do not sit in
// memory beside the linear program (move it in when it is not needed afterwards).
[[nodiscard]] CalculationOutcome run_calculation(CalculationInput input, CalculationHooks& hooks,
                                                 const optimiser::OptimizeServices& services);

}  // namespace smeltwise::calculation
