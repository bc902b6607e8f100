// Today's charge next to the optimised one: what it costs, what it achieves, and what the
// optimised charge saves per tonne of metal and per month.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calculation/assessment.hpp"
#include "calculation/energy_estimate.hpp"
#include "chemistry/furnace_settings.hpp"
#include "chemistry/material.hpp"
#include "chemistry/product.hpp"
#include "chemistry/recovery.hpp"
#include "chemistry/target.hpp"
#include "common/result.hpp"
#include "optimiser/charge.hpp"

namespace smeltwise::calculation {

struct CurrentChargeComparison {
  std::vector<optimiser::ChargeLine> lines;  // today's charge, in model-list order
  double total_cost = 0;                     // of today's charge for T tonnes
  ChargeAssessment assessment;               // of today's charge
  // Today's cost less the optimised one, for T tonnes: the materials', and with a price of energy
  // the energy's too (energy_cost_saving), as the optimiser weighed them.
  double saving = 0;
  double saving_per_mt = 0;                // per tonne of metal
  std::optional<double> saving_per_month;  // at the production rate, when one is given
  // The furnace's windows today's charge lies outside (window_misses): a saving against a charge
  // that misses the target is no saving like for like.
  std::vector<std::string> misses;
  // What else the judge of every charge finds in today's charge: carbon short of its need, far
  // above it or above the carbon ceiling, a metal whose elements do not add up, the MgO share,
  // an electric energy no furnace of the product uses.
  std::vector<std::string> warnings;
  // Today's electric energy, estimated as the optimised charge's is; the optimised charge's kWh
  // per MT of metal beside it.
  ChargeEnergy energy;
  double optimised_kwh_per_mt = 0;
  // With a price of energy: today's energy cost less the optimised charge's, for T tonnes; it is
  // part of `saving`.
  std::optional<double> energy_cost_saving;
};

// How the optimised charge was assessed and judged; today's charge is assessed and judged alike.
struct AssessmentBasis {
  chemistry::Product product = chemistry::Product::hc_femn;
  double T = 1.0;
  double c_value = 0;  // the C % of the metal: the target's C after the clamp
  // The aim of the furnace's windows: the target fields as the results show them, Fe by
  // difference in "Fe %".
  const chemistry::Target& target;
  const chemistry::RecoveryRates& rec;
  const chemistry::FurnaceSettings& furnace;
};

// Assesses `current_lines` on `basis`, sets the savings against `optimised_cost` (the optimised
// charge's materials) and, with a price of energy, `optimised_energy`'s cost, and judges
// today's charge as every charge is judged (judge_charge): the windows it misses and the other
// findings. A negative saving means today's charge is the cheaper one (which happens when it
// breaks a window the optimised charge keeps). Fails as assess_charge does, when T is not above
// 0, when a cost or saving is not a finite number (the failure names it), and when the judge
// finds that today's metal cannot be right (its elements add up to far more than 100 %, or it
// charges no carbon for its reduction): no saving against such a charge is shown.
[[nodiscard]] Result<CurrentChargeComparison> compare_current_charge(
    const AssessmentBasis& basis, const std::vector<chemistry::Material>& ores,
    const std::vector<chemistry::Material>& rfs,
    const std::vector<optimiser::ChargeLine>& current_lines, double optimised_cost,
    const ChargeEnergy& optimised_energy, std::optional<double> production_mt_per_month);

// One row of "Against Today's Charge": what is compared, its figure today and optimised, shown
// with `decimals` decimals.
struct ComparisonRow {
  std::string label;
  double today = 0;
  double optimised = 0;
  int decimals = 3;
};

// The rows the window and the command-line program show, in order: "Total Cost", the six
// elements of the metal ("Mn %", ...), "Total Slag (MT)", "Basicity", "Mn/Fe", "kWh per MT".
[[nodiscard]] std::vector<ComparisonRow> comparison_rows(const CurrentChargeComparison& current,
                                                         const ChargeAssessment& optimised);

// "Saving: 1239.74 for 10.000 MT, 123.97 per MT of metal, 1487683.57 per month" (the last part
// only with a production rate), with " (materials and electric energy at 0.0800 per kWh)" when
// the energy is priced.
[[nodiscard]] std::string saving_text(const CurrentChargeComparison& current, double T);

// "Today's charge misses: Mn 73.52 % below its window 74.25-75.75 %; ..." with every window
// missed, or an empty text when today's charge keeps them all.
[[nodiscard]] std::string misses_text(const CurrentChargeComparison& current);

// "Today's charge: Carbon charged 0.170 MT falls ..." for each of the judge's other findings, in
// their order; none when it finds nothing else.
[[nodiscard]] std::vector<std::string> judged_lines(const CurrentChargeComparison& current);

}  // namespace smeltwise::calculation
