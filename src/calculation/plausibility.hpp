// Checks of a solved charge against what a furnace can plausibly do, shown with the charge and
// never blocking it: carbon far beyond the need, a metal whose elements do not add up, a soft
// target missed by more than its window.
#pragma once

#include <string>
#include <vector>

#include "calculation/assessment.hpp"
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

struct PlausibilityInput {
  chemistry::Product product = chemistry::Product::hc_femn;
  const ChargeAssessment& assessment;
  const chemistry::Target& target;  // percent; Fe by difference, C after the clamp
  double T = 1.0;
  const chemistry::RecoveryRates& rec;
  const chemistry::FurnaceSettings& furnace;
};

// One text per finding, in the order carbon, metal sum, metal windows, basicity, MnO, MgO.
[[nodiscard]] std::vector<std::string> plausibility_warnings(const PlausibilityInput& in);

}  // namespace smeltwise::calculation
