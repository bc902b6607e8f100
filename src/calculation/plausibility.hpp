// Checks of a solved charge against what a furnace can plausibly do, shown with the charge and
// never blocking it: carbon far beyond the need, above the carbon ceiling or short of it, a metal
// whose elements do not add up, a soft target missed by more than its window. charge_judge.hpp
// puts them together for any charge.
#pragma once

#include <string>
#include <vector>

#include "calculation/assessment.hpp"
#include "calculation/energy_estimate.hpp"
#include "chemistry/furnace_settings.hpp"
#include "chemistry/product.hpp"
#include "chemistry/recovery.hpp"
#include "chemistry/target.hpp"

namespace smeltwise::calculation {

// Carbon charged beyond this multiple of the need is reported.
inline constexpr double CARBON_NEED_MULTIPLE = 1.5;
// A metal's elements add up to this many percent at most and at least.
inline constexpr double METAL_SUM_HIGH_PCT = 100;
inline constexpr double METAL_SUM_LOW_PCT = 97;
// How far above METAL_SUM_HIGH_PCT a sum may go before it is reported: targets that add up to
// 100 with Fe by difference give sums a few hundredths over it by rounding alone.
inline constexpr double METAL_SUM_ROUNDING_PCT = 0.5;

struct PlausibilityInput {
  chemistry::Product product = chemistry::Product::hc_femn;
  const ChargeAssessment& assessment;
  const chemistry::Target& target;  // percent; Fe by difference, C after the clamp
  double T = 1.0;
  const chemistry::RecoveryRates& rec;
  const chemistry::FurnaceSettings& furnace;
  // The charge's electric energy; its per-MT figure is checked against the product's range.
  const ChargeEnergy* energy = nullptr;
};

// kWh per MT of metal that furnaces of each product use; outside this an estimate is reported.
inline constexpr chemistry::Window FEMN_KWH_PER_MT{1500, 4000};
inline constexpr chemistry::Window SIMN_KWH_PER_MT{2500, 6000};

// One finding and what it is about: today's charge names its windows missed apart (window_misses),
// so a comparison shows the other kinds beside that line.
struct Finding {
  enum class Kind { carbon, metal_sum, window, slag, energy };
  Kind kind = Kind::carbon;
  std::string text;
  friend bool operator==(const Finding&, const Finding&) = default;
};

// Each finding, in the order carbon (far above the need, above the carbon ceiling, short of the
// need), metal sum, metal windows, basicity, MnO, MgO, electric energy.
[[nodiscard]] std::vector<Finding> plausibility_findings(const PlausibilityInput& in);

// The texts of plausibility_findings, in their order.
[[nodiscard]] std::vector<std::string> plausibility_warnings(const PlausibilityInput& in);

// The metal's elements added up, percent.
[[nodiscard]] double metal_sum(const AchievedMetal& m);

// Each window of the furnace the charge lies outside, as the charge model sets it: the Mn and Fe
// windows, HC SiMn's Si window, the basicity window, HC SiMn's slag window and the MnO floor.
// One text per window, "Mn 73.52 % below its window 74.25-75.75 %"; empty for a charge inside
// them all. Used for a charge the model did not make (today's charge).
[[nodiscard]] std::vector<std::string> window_misses(const PlausibilityInput& in);

}  // namespace smeltwise::calculation
