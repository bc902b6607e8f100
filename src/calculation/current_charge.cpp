/*
 * Sets today's charge beside the optimised one and puts the outcome into rows and sentences. The
 * comparison assesses today's lines, estimates their energy, works out the savings, refuses
 * figures that are not finite, and only then has the charge judged. The text and row functions
 * below read the finished comparison and calculate nothing anew, so they rely on those checks
 * having passed.
 */
#include "calculation/current_charge.hpp"

#include <cmath>
#include <utility>

#include "calculation/charge_judge.hpp"
#include "calculation/energy_estimate.hpp"
#include "common/number_text.hpp"

namespace smeltwise::calculation {

Result<CurrentChargeComparison> compare_current_charge(
    const AssessmentBasis& basis, const std::vector<chemistry::Material>& ores,
    const std::vector<chemistry::Material>& rfs,
    const std::vector<optimiser::ChargeLine>& current_lines, double optimised_cost,
    const ChargeEnergy& optimised_energy, std::optional<double> production_mt_per_month) {
  using Fail = Result<CurrentChargeComparison>;
  const double T = basis.T;
  // The negated test also catches a NaN, which compares false with everything; isfinite catches
  // infinity. T divides the saving further down.
  if (!(T > 0.0) || !std::isfinite(T)) return Fail::fail("The charge's tonnage is not above 0");
  Result<ChargeAssessment> assessed =
      assess_charge(ores, rfs, current_lines, T, basis.c_value, basis.rec);
  if (!assessed) return Fail::fail("Today's charge cannot be assessed: " + assessed.error());

  CurrentChargeComparison c;
  c.lines = current_lines;
  // Summed from the lines themselves, weight times price, as the material balance of the optimised
  // charge works out its rows.
  for (const optimiser::ChargeLine& line : current_lines) {
    c.total_cost += line.weight * line.cost_per_mt;
  }
  c.assessment = std::move(assessed).value();
  Result<ChargeEnergy> energy =
      charge_energy(ores, rfs, current_lines, T, basis.c_value, basis.rec, basis.furnace.energy);
  if (!energy) return Fail::fail("Today's charge cannot be assessed: " + energy.error());
  c.energy = std::move(energy).value();
  c.optimised_kwh_per_mt = optimised_energy.kwh_per_mt;
  // For example, materials of 12000 today against 11000 save 1000. If today's energy costs 3000
  // and the optimised charge's 3200, the energy adds -200 and the saving is 800. For 10 MT that is
  // 80 per MT, and at 1000 MT per month 80000 per month.
  c.saving = c.total_cost - optimised_cost;
  // With a price of energy the optimiser weighed the charge's energy beside its materials: a
  // charge that buys dearer materials to save power saves what both come to.
  if (c.energy.cost && optimised_energy.cost) {
    // Needs both costs: pricing one side alone would count a whole energy bill as a saving.
    c.energy_cost_saving = *c.energy.cost - *optimised_energy.cost;
    c.saving += *c.energy_cost_saving;
  }
  c.saving_per_mt = c.saving / T;
  // A figure beyond what a double holds is refused with its place, never shown as "inf".
  for (const optimiser::ChargeLine& line : current_lines) {
    // Runs before the check of the total, because one infinite line makes the total infinite too
    // and the message could then no longer name the material.
    if (!std::isfinite(line.weight * line.cost_per_mt)) {
      return Fail::fail("Today's charge cannot be compared: the cost of '" + line.name + "' (" +
                        chemistry::setting_text(line.weight) + " MT at " +
                        chemistry::setting_text(line.cost_per_mt) +
                        " per MT) is too large a number");
    }
  }
  // Lines that are each finite can still overflow in the sum. The saving per MT is derived from
  // the total, the optimised cost and the energy costs, so testing it covers them as well.
  if (!std::isfinite(c.total_cost) || !std::isfinite(c.saving_per_mt)) {
    return Fail::fail("Today's charge cannot be compared: its total cost is too large a number");
  }
  if (production_mt_per_month) {
    // A finite saving per MT can still overflow when multiplied by the rate, hence a check of its
    // own. Without a rate the field stays empty, and saving_text leaves the monthly part out.
    c.saving_per_month = c.saving_per_mt * *production_mt_per_month;
    if (!std::isfinite(*c.saving_per_month)) {
      return Fail::fail(
          "Today's charge cannot be compared: the saving per month at a production "
          "rate of " +
          chemistry::setting_text(*production_mt_per_month) +
          " MT per month is too large a number");
    }
  }
  // Judged with the basis the optimised charge was judged on, but with today's assessment and
  // energy.
  ChargeJudgement judged = judge_charge(
      {basis.product, c.assessment, basis.target, T, basis.rec, basis.furnace, &c.energy});
  // An unsound charge fails the whole comparison, although its savings are already worked out.
  // Misses and other warnings, by contrast, travel with a comparison that succeeds.
  if (judged.unsound) {
    return Fail::fail("Today's charge cannot be compared: " + *judged.unsound + " (for " +
                      fixed(T, 3) + " MT of metal)");
  }
  c.misses = std::move(judged.misses);
  c.warnings = std::move(judged.beyond_windows);
  return Result<CurrentChargeComparison>::ok(std::move(c));
}

std::vector<ComparisonRow> comparison_rows(const CurrentChargeComparison& current,
                                           const ChargeAssessment& optimised) {
  const ChargeAssessment& today = current.assessment;
  std::vector<ComparisonRow> rows{{"Total Cost", current.total_cost, optimised.grand_total, 2}};
  // Pairs each label with a pointer to a member of AchievedMetal, so one loop reads the same
  // element from both charges and the two columns cannot drift apart.
  const std::pair<const char*, double AchievedMetal::*> elements[] = {
      {"Mn %", &AchievedMetal::Mn}, {"Fe %", &AchievedMetal::Fe}, {"Si %", &AchievedMetal::Si},
      {"C %", &AchievedMetal::C},   {"P %", &AchievedMetal::P},   {"S %", &AchievedMetal::S}};
  for (const auto& [label, field] : elements) {
    rows.push_back({label, today.achieved.*field, optimised.achieved.*field, 3});
  }
  rows.push_back({"Total Slag (MT)", today.slag_mass, optimised.slag_mass, 3});
  rows.push_back({"Basicity", today.basicity, optimised.basicity, 3});
  rows.push_back({"Mn/Fe", today.mn_fe_ratio, optimised.mn_fe_ratio, 3});
  // The kWh are not part of an assessment: both come from the comparison, where the optimised
  // figure was stored for this row.
  rows.push_back({"kWh per MT", current.energy.kwh_per_mt, current.optimised_kwh_per_mt, 1});
  return rows;
}

std::string saving_text(const CurrentChargeComparison& current, double T) {
  std::string text = "Saving: " + fixed(current.saving, 2) + " for " + fixed(T, 3) + " MT, " +
                     fixed(current.saving_per_mt, 2) + " per MT of metal";
  if (current.saving_per_month) text += ", " + fixed(*current.saving_per_month, 2) + " per month";
  // The mention of energy appears only when the energy really is part of the saving, which takes a
  // cost on both sides.
  if (current.energy_cost_saving && current.energy.price_per_kwh) {
    text += " (materials and electric energy at " + fixed(*current.energy.price_per_kwh, 4) +
            " per kWh)";
  }
  return text;
}

std::string misses_text(const CurrentChargeComparison& current) {
  if (current.misses.empty()) return {};
  std::string text = "Today's charge misses: ";
  // The separator goes before each entry but the first, so the text does not end in "; ".
  for (std::size_t i = 0; i < current.misses.size(); ++i) {
    if (i > 0) text += "; ";
    text += current.misses[i];
  }
  return text;
}

// One line for each warning, with the prefix that tells it from a warning about the optimised
// charge.
std::vector<std::string> judged_lines(const CurrentChargeComparison& current) {
  std::vector<std::string> lines;
  lines.reserve(current.warnings.size());
  for (const std::string& warning : current.warnings) lines.push_back("Today's charge: " + warning);
  return lines;
}

}  // namespace smeltwise::calculation
