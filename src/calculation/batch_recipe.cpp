/*
 * Turns a charge in tonnes into the kilograms of one weighed batch and judges the batch after
 * rounding. A first pass over the charge's lines sums the tonnes of the base and fixes the scale;
 * a second rounds each line and adds up the batch. The rounded lines are then scaled back to one
 * tonne of metal, and assessment, energy and judgement all work from those. A failed check returns
 * at once, while rounding losses and the judge's findings become warnings of a recipe that still
 * succeeds.
 */
#include "calculation/batch_recipe.hpp"

#include <cmath>
#include <utility>

#include "calculation/charge_judge.hpp"
#include "chemistry/recovery.hpp"
#include "common/number_text.hpp"

namespace smeltwise::calculation {
namespace {

using Fail = Result<BatchRecipe>;

// A null material counts towards a whole-batch base but never towards an ores base. Both passes of
// batch_recipe use this one test, so base_mt and base_kg cover the same lines and their ratio
// holds.
bool counts_in_base(const chemistry::Material* material, BatchBase base) {
  return base == BatchBase::batch ||
         (material != nullptr && material->group == chemistry::Group::ore);
}

// A weight for the messages: "2.5" as typed, never "2.500000".
std::string kg_text(double kg) { return chemistry::setting_text(kg) + " kg"; }

}  // namespace

std::string_view batch_base_name(BatchBase base) {
  return base == BatchBase::ores ? "ores" : "batch";
}

std::optional<BatchBase> batch_base_of(std::string_view name) {
  if (name == "ores") return BatchBase::ores;
  if (name == "batch") return BatchBase::batch;
  return std::nullopt;
}

Result<BatchRecipe> batch_recipe(const BatchCharge& charge, const BatchRequest& request) {
  const auto within = [](double kg) { return std::isfinite(kg) && kg > 0 && kg <= MAX_BATCH_KG; };
  if (!within(request.base_kg)) {
    return Fail::fail("The batch must weigh more than 0 and at most " + kg_text(MAX_BATCH_KG));
  }
  if (!within(request.step_kg)) {
    return Fail::fail("The scale's step must be more than 0 and at most " + kg_text(MAX_BATCH_KG));
  }
  if (request.step_kg > request.base_kg) {
    return Fail::fail("The scale's step of " + kg_text(request.step_kg) +
                      " is larger than the batch of " + kg_text(request.base_kg));
  }
  // Written as a negated comparison so that NaN fails too; T is a divisor further down.
  if (!(charge.T > 0) || !std::isfinite(charge.T)) {
    return Fail::fail("The charge's tonnage is not above 0");
  }

  // The charge's kg of the base's materials for T tonnes; one batch is that scaled to the base.
  double base_mt = 0;
  for (const optimiser::ChargeLine& line : charge.lines) {
    if (counts_in_base(line_material(line, charge.ores, charge.rfs), request.base)) {
      base_mt += line.weight;
    }
  }
  if (!(base_mt > 0)) {
    return Fail::fail(request.base == BatchBase::ores ? "The charge holds no ore to weigh"
                                                      : "The charge holds nothing to weigh");
  }
  // With 2 MT of base and a batch of 1000 kg the scale is 1000 / 2000 = 0.5, so a line of 0.3 MT
  // becomes 150 kg. T is not needed here, as it cancels out between the lines.
  const double scale = request.base_kg / (base_mt * 1000);

  BatchRecipe recipe;
  recipe.request = request;
  double base_kg = 0;  // of the rounded batch
  for (const optimiser::ChargeLine& line : charge.lines) {
    const chemistry::Material* material = line_material(line, charge.ores, charge.rfs);
    const double exact = line.weight * 1000 * scale;
    // Halves round away from zero: 252.5 kg at a step of 5 is 50.5 steps, so 51 steps or 255 kg.
    // Each line rounds alone, so the batch can end up off the requested base.
    const double kg = std::round(exact / request.step_kg) * request.step_kg;
    if (kg == 0 && exact > 0) {
      recipe.warnings.push_back(line.name + " (" + fixed(exact, 1) +
                                " kg) rounds to 0 kg at a step of " + kg_text(request.step_kg) +
                                ": the batch leaves it out");
    }
    const double moisture = material != nullptr ? material->Moi : 0.0;
    // A line of 0 kg is still pushed, because the loop over charge.lines below pairs the two lists
    // by index.
    recipe.lines.push_back({line.name, kg, kg * (1 - moisture)});
    recipe.kg += kg;
    recipe.kg_dry += recipe.lines.back().kg_dry;
    if (counts_in_base(material, request.base)) base_kg += kg;
  }
  if (!(base_kg > 0)) {
    return Fail::fail("Every material of the batch's base rounds to 0 kg at a step of " +
                      kg_text(request.step_kg) + ": take a larger batch or a finer step");
  }
  // As many rounded batches as give the base's tonnes that one MT of metal takes.
  recipe.batches_per_mt = base_mt * 1000 / charge.T / base_kg;
  // For 8 MT of base, T = 4 and a rounded base of 800 kg: 8000 / 4 / 800 = 2.5 batches per MT and
  // 10 for the charge.
  recipe.batches = recipe.batches_per_mt * charge.T;

  // The rounded batch as the charge of one MT of metal, judged as every charge is.
  for (std::size_t i = 0; i < charge.lines.size(); ++i) {
    optimiser::ChargeLine line = charge.lines[i];
    // Only the weight changes; the copied line keeps its other fields. The scaled lines stand for
    // one MT of metal, which is why 1.0 is passed as the tonnage below.
    line.weight = recipe.lines[i].kg * recipe.batches_per_mt / 1000;
    recipe.per_mt_lines.push_back(std::move(line));
  }
  const chemistry::FurnaceSettings settings =
      charge.furnace.value_or(chemistry::default_furnace_settings(charge.product));
  const chemistry::RecoveryRates rec =
      chemistry::recovery_rates(settings, charge.product, charge.target.Mn, charge.target.Si);
  Result<ChargeAssessment> assessed =
      assess_charge(charge.ores, charge.rfs, recipe.per_mt_lines, 1.0, charge.target.C, rec);
  if (!assessed) return Fail::fail("The rounded batch cannot be assessed: " + assessed.error());
  recipe.assessment = std::move(assessed).value();
  Result<ChargeEnergy> energy = charge_energy(charge.ores, charge.rfs, recipe.per_mt_lines, 1.0,
                                              charge.target.C, rec, settings.energy);
  if (!energy) return Fail::fail("The rounded batch cannot be assessed: " + energy.error());
  recipe.energy = std::move(energy).value();
  const chemistry::Target aim = windows_aim(charge.shown, charge.target.S_Basicity);
  ChargeJudgement judged =
      judge_charge({charge.product, recipe.assessment, aim, 1.0, rec, settings, &recipe.energy});
  if (judged.unsound)
    recipe.warnings.push_back("The rounded batch's metal cannot be right: " + *judged.unsound);
  // judged.warnings is not added, since it also holds the window findings that the misses already
  // tell.
  for (std::string& miss : judged.misses) recipe.warnings.push_back(std::move(miss));
  for (std::string& finding : judged.beyond_windows) recipe.warnings.push_back(std::move(finding));
  return Result<BatchRecipe>::ok(std::move(recipe));
}

}  // namespace smeltwise::calculation
