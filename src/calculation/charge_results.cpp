/*
 * Turns a solved charge into one bundle of results, or into a message box saying why there is
 * none. The entry function runs in a fixed order: recoveries, assessment, electric energy, a check
 * that the figures can be shown, the display rows, and then the judgement and the comparison with
 * today's charge. Each of the first steps can end the run early with a box, so the later ones work
 * on figures already found finite. One set of recoveries and furnace settings feeds every step,
 * which keeps the assessment, the energy, the judgement and the comparison on the same footing.
 */
#include "calculation/charge_results.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "calculation/charge_judge.hpp"
#include "calculation/why_report.hpp"
#include "chemistry/recovery.hpp"
#include "common/number_text.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::calculation {
namespace {

// Below this the metal's Mn shows as 0.000 %: a metal without Mn is no ferroalloy.
constexpr double LEAST_MN_PCT = 0.0005;

// Why the lines are no charge that can be shown, or nullopt. A weight or figure beyond what a
// double holds comes from a setting that leaves next to nothing for the metal; it is never shown
// as "inf" or "nan". A metal without Mn is refused only where Mn was asked for: a Mn target of 0
// (an empty "Mn %") asks for none.
std::optional<std::string> invalid_charge(const std::vector<optimiser::ChargeLine>& lines,
                                          const ChargeAssessment& a, double mn_target) {
  // Weights go first, so the message can name the material at fault; a weight that is not finite
  // would otherwise surface only as some derived figure.
  for (const optimiser::ChargeLine& line : lines) {
    if (!std::isfinite(line.weight)) {
      return "the weight of '" + line.name + "' is not a finite number";
    }
  }
  const AchievedMetal& m = a.achieved;
  // The order here decides which figure is named when several are not finite, because the loop
  // returns at the first.
  const std::array<std::pair<std::string_view, double>, 10> figures{{{"Mn", m.Mn},
                                                                     {"Fe", m.Fe},
                                                                     {"Si", m.Si},
                                                                     {"C", m.C},
                                                                     {"P", m.P},
                                                                     {"S", m.S},
                                                                     {"slag mass", a.slag_mass},
                                                                     {"basicity", a.basicity},
                                                                     {"Mn/Fe", a.mn_fe_ratio},
                                                                     {"cost", a.grand_total}}};
  for (const auto& [name, value] : figures) {
    if (!std::isfinite(value))
      return "the charge's " + std::string(name) + " is not a finite number";
  }
  // With a target above 0, an Mn of 0.0004 is refused, while 0.0005 passes. With a target of 0
  // even an Mn of exactly 0 goes through.
  if (mn_target > 0 && !(m.Mn >= LEAST_MN_PCT)) return std::string("the charge makes no Mn");
  return std::nullopt;
}

}  // namespace

// Builds the part of the results that follows from the assessment, the lines and the target texts
// alone. The product, the energy, the notes, the judgement and the comparison keep their defaults
// here and are filled in by charge_results. T must be above 0, since the slag ratio divides by it
// without a check.
ChargeResults shown_results(const ChargeAssessment& assessment,
                            const std::vector<optimiser::ChargeLine>& lines, double T,
                            const entry::FieldTexts& targets, std::ostream& console) {
  ChargeResults results;
  results.assessment = assessment;
  const ChargeAssessment& a = results.assessment;

  // The target column shows each field as it reads when the rows are drawn, not the Target: the
  // Fe row shows the Fe by difference the field held, written with two decimals. Every field is
  // read before "Fe %" is written back, and the rows after Fe read only their own fields.
  const AchievedMetal& m = a.achieved;
  const std::array<std::pair<std::string_view, double>, 6> achieved{
      {{"Mn", m.Mn}, {"Fe", m.Fe}, {"Si", m.Si}, {"C", m.C}, {"P", m.P}, {"S", m.S}}};
  // The array's order is both the order of the rows and the order in which read_float gets the
  // fields, so moving an entry also moves its console lines. The title built here, such as "Mn %",
  // is the key the field's text is looked up by.
  for (const auto& [element, value] : achieved) {
    const std::string title = std::string(element) + " %";
    results.composition.push_back(
        {std::string(element), entry::read_float(entry::text_of(targets, title), console), value});
  }
  results.fe_text = fixed(m.Fe, 3);

  // Tonnes of slag per tonne of metal: 7 MT of slag on a charge for 10 MT of metal gives 0.7.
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

// Gathers the composition rows back into a Target, the reverse of how shown_results laid them out.
// A field without a row keeps the value a new Target has.
chemistry::Target windows_aim(const ChargeResults& results, double basicity) {
  chemistry::Target aim;
  for (const CompositionRow& row : results.composition) {
    const std::string& e = row.element;
    // The reference picks the member to write. S is the fallback of the chain and not a tested
    // case, so a row with any other element name would overwrite aim.S; a new element needs its
    // own branch.
    double& slot = e == "Mn"   ? aim.Mn
                   : e == "Fe" ? aim.Fe
                   : e == "Si" ? aim.Si
                   : e == "C"  ? aim.C
                   : e == "P"  ? aim.P
                               : aim.S;
    slot = row.target;
  }
  aim.S_Basicity = basicity;
  return aim;
}

// Every return before the end sets the box and leaves the results unset, so a caller sees one or
// the other. A failure of today's charge is the exception: it is reported beside the results and
// does not replace them.
ResultsOutcome charge_results(
    chemistry::Product product, const chemistry::Target& target, const entry::FieldTexts& targets,
    const std::vector<chemistry::Material>& ores, const std::vector<chemistry::Material>& rfs,
    const std::vector<optimiser::ChargeLine>& lines, double T, std::ostream& console,
    const std::optional<chemistry::FurnaceSettings>& furnace,
    const std::optional<TodaysCharge>& today, const optimiser::ChargeResult* solved) {
  ResultsOutcome outcome;
  // Checked before anything is assessed. The flag no_valid_charge stays false here; it marks only
  // lines that exist but make no charge.
  if (lines.empty()) {
    outcome.box = Box{Box::Kind::error, "Error", "No valid solution found"};
    return outcome;
  }

  const chemistry::FurnaceSettings settings =
      furnace.value_or(chemistry::default_furnace_settings(product));
  // These recoveries come from the product and the target's Mn and Si alone. They serve as the
  // baseline the differing settings are listed against, while the calculation itself uses `rec`,
  // which also takes in the furnace settings.
  const chemistry::RecoveryRates stepped =
      chemistry::current_recovery(product, target.Mn, target.Si);
  const chemistry::RecoveryRates rec =
      chemistry::recovery_rates(settings, product, target.Mn, target.Si);
  Result<ChargeAssessment> assessed = assess_charge(ores, rfs, lines, T, target.C, rec);
  if (!assessed) {
    outcome.box = Box{Box::Kind::error, "Popup Error", assessed.error()};
    return outcome;
  }

  // Uses the same T, C % and recoveries as the assessment above; changing one call without the
  // other would show an energy that belongs to a different metal.
  Result<ChargeEnergy> energy = charge_energy(ores, rfs, lines, T, target.C, rec, settings.energy);
  if (!energy) {
    outcome.box = Box{Box::Kind::error, "Popup Error", energy.error()};
    return outcome;
  }
  std::optional<std::string> invalid = invalid_charge(lines, assessed.value(), target.Mn);
  // The energy is looked at only when nothing else was found, so a bad weight is reported as such
  // and not as the energy it spoils.
  if (!invalid && !std::isfinite(energy->kwh)) {
    invalid = "the charge's electric energy is not a finite number";
  }
  if (invalid) {
    outcome.box = Box{Box::Kind::error, "Error", "No valid solution found: " + *invalid};
    outcome.no_valid_charge = true;
    return outcome;
  }

  ChargeResults results = shown_results(std::move(assessed).value(), lines, T, targets, console);
  results.product = product;
  results.energy = std::move(energy).value();
  // The last argument is true only while the slag penalty equals the product's default, so a user
  // who has already changed the surcharge is not told about it.
  if (auto note = slag_heat_note(
          results.energy.price_per_kwh, settings.penalties.slag,
          settings.penalties.slag == chemistry::default_furnace_settings(product).penalties.slag))
    results.energy_notes.push_back(std::move(*note));
  results.furnace_differences = chemistry::setting_differences(settings, product, stepped);
  // The elements come from the rows just built, not from `target`, so the judge measures against
  // the numbers the user sees. Only the basicity, which has no composition row, is taken from
  // `target`.
  const chemistry::Target shown_target = windows_aim(results, target.S_Basicity);
  // The judge gets a pointer to the energy inside `results`, so the energy has to be stored there
  // before this call.
  results.plausibility =
      judge_charge({product, results.assessment, shown_target, T, rec, settings, &results.energy})
          .warnings;
  if (solved != nullptr) {
    results.rule_based_note = rule_based_note(*solved, results.energy.price_per_kwh.has_value());
  }
  if (today) {
    // The basis holds references to shown_target, rec and settings, all locals of this function;
    // it must not outlive them.
    const AssessmentBasis basis{product, T, target.C, shown_target, rec, settings};
    // The optimised side is the grand total and the energy already stored in the results, so the
    // saving is measured from the same figures that are shown.
    auto current =
        compare_current_charge(basis, ores, rfs, today->lines, results.assessment.grand_total,
                               results.energy, today->production_mt_per_month);
    if (current) {
      results.current = std::move(current).value();
    } else {
      outcome.current_failure = current.error();
    }
  }
  outcome.results = std::move(results);
  return outcome;
}

}  // namespace smeltwise::calculation
