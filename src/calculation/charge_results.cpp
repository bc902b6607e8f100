#include "calculation/charge_results.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "chemistry/recovery.hpp"
#include "common/number_text.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::calculation {

ChargeResults shown_results(const ChargeAssessment& assessment,
                            const std::vector<optimiser::ChargeLine>& lines, double T,
                            const entry::FieldTexts& targets, std::ostream& console) {
  ChargeResults results;
  results.assessment = assessment;
  const ChargeAssessment& a = results.assessment;

  // Every target field is read before "Fe %" is written back: the Fe row shows the Fe by
  // difference the field held, and the rows after it read only their own fields.
  const AchievedMetal& m = a.achieved;
  const std::array<std::pair<std::string_view, double>, 6> achieved{
      {{"Mn", m.Mn}, {"Fe", m.Fe}, {"Si", m.Si}, {"C", m.C}, {"P", m.P}, {"S", m.S}}};
  for (const auto& [element, value] : achieved) {
    const std::string title = std::string(element) + " %";
    results.composition.push_back(
        {std::string(element), entry::read_float(entry::text_of(targets, title), console), value});
  }
  results.fe_text = fixed(m.Fe, 3);

  results.slag_metal_ratio = a.slag_mass / T;
  for (const auto& [oxide, mass] : a.oxides) {
    results.slag.push_back({std::string(oxide), slag_share_pct(mass, a.slag_mass)});
  }
  for (const optimiser::ChargeLine& line : lines) {
    results.balance.push_back(
        {line.name, line.weight, line.cost_per_mt, line.weight * line.cost_per_mt});
  }
  return results;
}

ResultsOutcome charge_results(chemistry::Product product, const entry::FieldTexts& targets,
                              const std::vector<chemistry::Material>& ores,
                              const std::vector<chemistry::Material>& rfs,
                              const std::vector<optimiser::ChargeLine>& lines, double T,
                              std::ostream& console) {
  ResultsOutcome outcome;
  if (lines.empty()) {
    outcome.box = Box{Box::Kind::error, "Error", "No valid solution found"};
    return outcome;
  }

  const double c_value = entry::read_float(entry::text_of(targets, "C %"), console);
  const chemistry::RecoveryRates rec = chemistry::current_recovery(
      product, entry::text_of(targets, "Mn %"), entry::text_of(targets, "Si %"), console);
  Result<ChargeAssessment> assessed = assess_charge(ores, rfs, lines, T, c_value, rec);
  if (!assessed) {
    outcome.box = Box{Box::Kind::error, "Popup Error", assessed.error()};
    return outcome;
  }

  outcome.results = shown_results(std::move(assessed).value(), lines, T, targets, console);
  outcome.results->product = product;
  return outcome;
}

}  // namespace smeltwise::calculation
