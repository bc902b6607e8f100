// Everything the results of a solved charge show, decided once for the window and the
// command-line program: the assessment, the "Metal Composition" rows against the target fields,
// the slag rows, the material balance and the "Fe %" text written back after the Fe row. The
// callers only draw or print it.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "calculation/assessment.hpp"
#include "calculation/current_charge.hpp"
#include "calculation/energy_estimate.hpp"
#include "chemistry/furnace_settings.hpp"
#include "chemistry/material.hpp"
#include "chemistry/product.hpp"
#include "chemistry/target.hpp"
#include "common/box.hpp"
#include "entry/field_texts.hpp"
#include "optimiser/charge.hpp"

namespace smeltwise::calculation {

// One row of "Metal Composition". The target is the field as it reads when the row is drawn.
struct CompositionRow {
  std::string element;  // "Mn", "Fe", "Si", "C", "P", "S"
  double target = 0;
  double achieved = 0;
};

// One oxide of the slag and its share in percent.
struct SlagRow {
  std::string oxide;
  double share_pct = 0;
};

// One charge line of "Calculated Material Balance".
struct BalanceRow {
  std::string material;
  double weight = 0;
  double cost_per_mt = 0;
  double total_cost = 0;  // weight times cost per MT
};

struct ChargeResults {
  ChargeAssessment assessment;
  std::vector<CompositionRow> composition;  // Mn, Fe, Si, C, P, S
  double slag_metal_ratio = 0;
  std::vector<SlagRow> slag;  // the assessment's oxides, in their order
  std::vector<BalanceRow> balance;
  // The achieved Fe with three decimals, for "Fe %" right after the Fe row; the field's
  // keystroke rule still decides what it keeps.
  std::string fe_text;
  // The product the charge was made for; the workbook's sheet is named after it.
  chemistry::Product product = chemistry::Product::hc_femn;
  // Today's charge and the savings against it, when the user gave today's charge and it could
  // be compared.
  std::optional<CurrentChargeComparison> current;
  // "Mn recovery 0.78 (default 0.82)" for each furnace setting that differs from its default.
  std::vector<std::string> furnace_differences;
  // The charge's electric energy, with the furnace settings' coefficients and recoveries.
  ChargeEnergy energy;
  // Sentences shown with the energy's figures (slag_heat_note).
  std::vector<std::string> energy_notes;
  // What looks implausible about the charge (the judge of every charge, charge_judge.hpp); never
  // blocks it.
  std::vector<std::string> plausibility;
  // For a rule-based charge, what it says of itself (rule_based_note); empty for the LP's.
  std::vector<std::string> rule_based_note;
};

struct ResultsOutcome {
  std::optional<ChargeResults> results;
  // Set instead of results: "Error" / "No valid solution found" for a charge without lines
  // (no results are shown at all), the same title and text with the reason after a colon for
  // lines that are no valid charge, "Popup Error" with the failure's text when the charge cannot
  // be assessed.
  std::optional<Box> box;
  // Set with the box for lines that are no charge at all: a weight or a figure that is not a
  // number, or a metal without Mn. No results are shown, as for a charge without lines.
  bool no_valid_charge = false;
  // Set with the results when today's charge was given but cannot be compared: why not. The
  // charge's results stand; the caller tells the user.
  std::optional<std::string> current_failure;
  [[nodiscard]] bool shows_results() const { return results.has_value(); }
};

// The rows shown for an assessed charge of T tonnes (T above 0), each target field of
// `targets` read with read_float (console lines to `console`).
[[nodiscard]] ChargeResults shown_results(const ChargeAssessment& assessment,
                                          const std::vector<optimiser::ChargeLine>& lines, double T,
                                          const entry::FieldTexts& targets, std::ostream& console);

// What the furnace's windows are judged against: the targets the results show (Fe by
// difference among them) and the basicity aimed at.
[[nodiscard]] chemistry::Target windows_aim(const ChargeResults& results, double basicity);

// Today's charge as the sheet's limits give it: lines of the ores then the reductants/fluxes, and
// the production rate the savings per month are worked out at.
struct TodaysCharge {
  std::vector<optimiser::ChargeLine> lines;
  std::optional<double> production_mt_per_month;
};

// The results of a solved charge for T tonnes, made for `target` (the Target the Calculate
// command built: its C, after the clamp, is the metal's C; for HC SiMn its Mn and Si step the
// recoveries; its S.Basicity is the basicity aimed at). `targets` holds the target panel's texts
// as they stand after the command's own writes; the six element fields are read for the
// composition rows, their console lines to `console`. The recoveries, the differing settings and
// the plausibility checks are those of `furnace` (nullopt: the product's defaults). With `today`
// the results also set today's charge against the optimised one (or say why they cannot). With
// `solved`, the optimiser's result the lines come from, a rule-based charge says so in them.
[[nodiscard]] ResultsOutcome charge_results(
    chemistry::Product product, const chemistry::Target& target, const entry::FieldTexts& targets,
    const std::vector<chemistry::Material>& ores, const std::vector<chemistry::Material>& rfs,
    const std::vector<optimiser::ChargeLine>& lines, double T, std::ostream& console,
    const std::optional<chemistry::FurnaceSettings>& furnace = std::nullopt,
    const std::optional<TodaysCharge>& today = std::nullopt,
    const optimiser::ChargeResult* solved = nullptr);

}  // namespace smeltwise::calculation
