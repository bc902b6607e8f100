#include "calculation/current_charge.hpp"

#include <cmath>
#include <sstream>
#include <utility>

#include "calculation/entry_rules.hpp"
#include "calculation/plausibility.hpp"
#include "chemistry/recovery.hpp"
#include "chemistry/target.hpp"
#include "common/number_text.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::calculation {
namespace {

// The target the windows are set around, as the target fields read after the Calculate command
// wrote Fe by difference; their console lines were written when the optimised charge was shown.
chemistry::Target target_of(const entry::FieldTexts& targets) {
  std::ostringstream quiet;
  const auto read = [&](std::string_view title) {
    return entry::read_float(entry::text_of(targets, title), quiet);
  };
  chemistry::Target t;
  t.Mn = read("Mn %");
  t.Fe = read("Fe %");
  t.Si = read("Si %");
  t.C = read("C %");
  t.P = read("P %");
  t.S = read("S %");
  t.S_Basicity = safe_float(entry::text_of(targets, "S.Basicity")).value_or(0.0);
  return t;
}

}  // namespace

Result<CurrentChargeComparison> compare_current_charge(
    chemistry::Product product, const entry::FieldTexts& targets,
    const std::vector<chemistry::Material>& ores, const std::vector<chemistry::Material>& rfs,
    const std::vector<optimiser::ChargeLine>& current_lines, double T, double optimised_cost,
    std::optional<double> production_mt_per_month, std::ostream& console,
    const std::optional<chemistry::FurnaceSettings>& furnace) {
  using Fail = Result<CurrentChargeComparison>;
  if (!(T > 0.0) || !std::isfinite(T)) return Fail::fail("The charge's tonnage is not above 0");
  const double c_value = entry::read_float(entry::text_of(targets, "C %"), console);
  const chemistry::FurnaceSettings settings =
      furnace.value_or(chemistry::default_furnace_settings(product));
  const chemistry::RecoveryRates rec = chemistry::recovery_rates(
      settings, product, entry::text_of(targets, "Mn %"), entry::text_of(targets, "Si %"), console);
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
  // A figure beyond what a double holds is refused with its place, never shown as "inf".
  for (const optimiser::ChargeLine& line : current_lines) {
    if (!std::isfinite(line.weight * line.cost_per_mt)) {
      return Fail::fail("Today's charge cannot be compared: the cost of '" + line.name + "' (" +
                        chemistry::setting_text(line.weight) + " MT at " +
                        chemistry::setting_text(line.cost_per_mt) +
                        " per MT) is too large a number");
    }
  }
  if (!std::isfinite(c.total_cost) || !std::isfinite(c.saving_per_mt)) {
    return Fail::fail("Today's charge cannot be compared: its total cost is too large a number");
  }
  if (production_mt_per_month) {
    c.saving_per_month = c.saving_per_mt * *production_mt_per_month;
    if (!std::isfinite(*c.saving_per_month)) {
      return Fail::fail(
          "Today's charge cannot be compared: the saving per month at a production "
          "rate of " +
          chemistry::setting_text(*production_mt_per_month) +
          " MT per month is too large a number");
    }
  }
  const chemistry::Target target = target_of(targets);
  c.misses = window_misses({product, c.assessment, target, T, rec, settings});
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

std::string misses_text(const CurrentChargeComparison& current) {
  if (current.misses.empty()) return {};
  std::string text = "Today's charge misses: ";
  for (std::size_t i = 0; i < current.misses.size(); ++i) {
    if (i > 0) text += "; ";
    text += current.misses[i];
  }
  return text;
}

}  // namespace smeltwise::calculation
