#include "calculation/current_charge.hpp"

#include <cmath>
#include <utility>

#include "chemistry/recovery.hpp"
#include "common/number_text.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::calculation {

Result<CurrentChargeComparison> compare_current_charge(
    chemistry::Product product, const entry::FieldTexts& targets,
    const std::vector<chemistry::Material>& ores, const std::vector<chemistry::Material>& rfs,
    const std::vector<optimiser::ChargeLine>& current_lines, double T, double optimised_cost,
    std::optional<double> production_mt_per_month, std::ostream& console) {
  using Fail = Result<CurrentChargeComparison>;
  if (!(T > 0.0) || !std::isfinite(T)) return Fail::fail("The charge's tonnage is not above 0");
  const double c_value = entry::read_float(entry::text_of(targets, "C %"), console);
  const chemistry::RecoveryRates rec = chemistry::current_recovery(
      product, entry::text_of(targets, "Mn %"), entry::text_of(targets, "Si %"), console);
  Result<ChargeAssessment> assessed = assess_charge(ores, rfs, current_lines, T, c_value, rec);
  if (!assessed) return Fail::fail("Today's charge cannot be assessed: " + assessed.error());

  CurrentChargeComparison c;
  c.lines = current_lines;
  for (const optimiser::ChargeLine& line : current_lines) {
    c.total_cost += line.weight * line.cost_per_mt;
  }
  c.assessment = std::move(assessed).value();
  c.saving = c.total_cost - optimised_cost;
  c.saving_per_mt = c.saving / T;
  if (production_mt_per_month) c.saving_per_month = c.saving_per_mt * *production_mt_per_month;
  return Result<CurrentChargeComparison>::ok(std::move(c));
}

std::vector<ComparisonRow> comparison_rows(const CurrentChargeComparison& current,
                                           const ChargeAssessment& optimised) {
  const ChargeAssessment& today = current.assessment;
  std::vector<ComparisonRow> rows{{"Total Cost", current.total_cost, optimised.grand_total, 2}};
  const std::pair<const char*, double AchievedMetal::*> elements[] = {
      {"Mn %", &AchievedMetal::Mn}, {"Fe %", &AchievedMetal::Fe}, {"Si %", &AchievedMetal::Si},
      {"C %", &AchievedMetal::C},   {"P %", &AchievedMetal::P},   {"S %", &AchievedMetal::S}};
  for (const auto& [label, field] : elements) {
    rows.push_back({label, today.achieved.*field, optimised.achieved.*field, 3});
  }
  rows.push_back({"Total Slag (MT)", today.slag_mass, optimised.slag_mass, 3});
  rows.push_back({"Basicity", today.basicity, optimised.basicity, 3});
  rows.push_back({"Mn/Fe", today.mn_fe_ratio, optimised.mn_fe_ratio, 3});
  return rows;
}

std::string saving_text(const CurrentChargeComparison& current, double T) {
  std::string text = "Saving: " + fixed(current.saving, 2) + " for " + fixed(T, 3) + " MT, " +
                     fixed(current.saving_per_mt, 2) + " per MT of metal";
  if (current.saving_per_month) text += ", " + fixed(*current.saving_per_month, 2) + " per month";
  return text;
}

}  // namespace smeltwise::calculation
