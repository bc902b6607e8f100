// The two furnaces of a duplex plan as their sheets set them: each sheet goes the road of a
// single calculation up to the optimiser (furnace settings, entry rules, cost rule, limits,
// materials, Fe by difference, warnings, the carbon clamp), and a sheet that fails says which
// sheet it is.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/calculation.hpp"
#include "chemistry/furnace_settings.hpp"
#include "chemistry/product.hpp"
#include "chemistry/recovery.hpp"
#include "entry/field_texts.hpp"
#include "log/log.hpp"
#include "optimiser/charge_why.hpp"
#include "plan/duplex_model.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::plan {

// Why a plan could not be made: the title and text of the message, the warnings gathered before
// it and, where the charge model can say it, why a furnace has no charge.
struct PlanFailure {
  std::string title;
  std::string message;
  std::vector<std::string> warnings;
  std::optional<optimiser::ChargeWhy> why;
};

// One furnace ready for the plan. Its materials stay where they are when this is moved (they
// live in vectors), so a model made from it stays valid as long as it lives.
struct PreparedFurnace {
  std::string label;  // how the messages name the sheet: its file name, "the current sheet"
  chemistry::Product product = chemistry::Product::hc_femn;
  calculation::CalculationOutcome outcome;  // materials, Target, T, warnings
  entry::FieldTexts targets;                // the target texts after the road's own writes
  optimiser::PanelInputs panel;             // Total MT, weight limits, furnace settings
  chemistry::FurnaceSettings settings;      // the sheet's, or the product's defaults
  chemistry::RecoveryRates rec;

  // The furnace as the plan's linear program takes it.
  [[nodiscard]] FurnaceModel model() const;
};

struct FurnacePreparation {
  std::optional<PreparedFurnace> furnace;
  std::optional<PlanFailure> failure;  // set instead of furnace
};

// `sheet` as the furnace making `wanted`. A sheet for the other product, or one that a check of
// the calculation stops, fails with the check's title and its text after the sheet's label:
// "HC FeMn sheet \"a.json\": Please Enter Mn between 64 to 76". Console lines to `console`, log
// lines to `log`.
[[nodiscard]] FurnacePreparation prepare_furnace(const sheet::Sheet& sheet, std::string label,
                                                 chemistry::Product wanted, std::ostream& console,
                                                 log::Log& log);

}  // namespace smeltwise::plan
