// The furnace crew's batch sheet: the planned charge (tonnes per Total MT of metal) made into
// the kilograms of one batch as the scale weighs it. Each material's kg as charged (wet, as the
// weights are) is rounded to the scale's step, its dry kg follows from its moisture, and the
// rounded batch, scaled to one MT of metal, is judged like every other charge, so that the crew
// sees what the rounding does and a rounding that leaves a window is warned.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/assessment.hpp"
#include "calculation/charge_results.hpp"
#include "calculation/energy_estimate.hpp"
#include "chemistry/furnace_settings.hpp"
#include "chemistry/material.hpp"
#include "chemistry/product.hpp"
#include "chemistry/target.hpp"
#include "common/result.hpp"
#include "optimiser/charge.hpp"

namespace smeltwise::calculation {

// What the batch's base weighs: the ores alone, or the whole batch with the reductants and
// fluxes.
enum class BatchBase { ores, batch };

inline constexpr double DEFAULT_BATCH_KG = 1000;
inline constexpr double DEFAULT_BATCH_STEP_KG = 5;
// The most a batch or a step may weigh, kg: beyond any skip.
inline constexpr double MAX_BATCH_KG = 100000;

// "ores" or "batch".
[[nodiscard]] std::string_view batch_base_name(BatchBase base);
// The base named "ores" or "batch"; nullopt for any other text.
[[nodiscard]] std::optional<BatchBase> batch_base_of(std::string_view name);

struct BatchRequest {
  double base_kg = DEFAULT_BATCH_KG;
  BatchBase base = BatchBase::ores;
  double step_kg = DEFAULT_BATCH_STEP_KG;
};

// The charge the batch is made from, as the results of the Calculate command show it.
struct BatchCharge {
  chemistry::Product product = chemistry::Product::hc_femn;
  // The Target the Calculate command built: its C (after the clamp) is the metal's C, for HC SiMn
  // its Mn and Si step the recoveries, its S.Basicity is the basicity aimed at.
  const chemistry::Target& target;
  // The results shown for the charge: their composition's targets are the windows' aim.
  const ChargeResults& shown;
  const std::vector<chemistry::Material>& ores;
  const std::vector<chemistry::Material>& rfs;
  const std::vector<optimiser::ChargeLine>& lines;  // for T tonnes of metal, as charged
  double T = 1.0;
  // nullopt: the product's defaults.
  const std::optional<chemistry::FurnaceSettings>& furnace;
};

struct BatchLine {
  std::string name;
  double kg = 0;      // per batch as charged (wet), rounded to the step
  double kg_dry = 0;  // the same less its moisture
};

struct BatchRecipe {
  BatchRequest request;
  std::vector<BatchLine> lines;  // in the charge's line order
  double kg = 0;                 // the rounded batch as charged
  double kg_dry = 0;
  // Rounded batches that give the ores (or the whole charge, by the base) of one MT of metal,
  // and of the charge's Total MT.
  double batches_per_mt = 0;
  double batches = 0;
  // The rounded batch scaled to one MT of metal, as charge lines, its assessment and energy.
  std::vector<optimiser::ChargeLine> per_mt_lines;
  ChargeAssessment assessment;
  ChargeEnergy energy;
  // What the rounding leaves out (a material that rounds to nothing), then the windows the
  // rounded batch lies outside and the judge's other findings of it.
  std::vector<std::string> warnings;
};

// The batch for `request`; fails, saying why, for a base or a step that is not a number above 0
// (at most MAX_BATCH_KG, the step no larger than the base), a charge without a material of the
// base (no ore for a base of ores), a base whose materials all round to nothing at the step, or
// a rounded batch that cannot be assessed.
[[nodiscard]] Result<BatchRecipe> batch_recipe(const BatchCharge& charge,
                                               const BatchRequest& request);

}  // namespace smeltwise::calculation
