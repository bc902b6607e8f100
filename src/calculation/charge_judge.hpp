// The one judge of a charge the program shows: the optimised charge, the rule-based one, today's
// charge, a batch rounded to the scale, each furnace of a plan. Every screen and report shows
// what it says; none judges a charge on its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calculation/plausibility.hpp"

namespace smeltwise::calculation {

struct ChargeJudgement {
  // Every finding of the plausibility checks, in their order (plausibility_warnings).
  std::vector<std::string> warnings;
  // The findings a line of window misses does not already say: carbon, the metal's sum, MgO,
  // electric energy. Shown beside `misses` where both are shown.
  std::vector<std::string> beyond_windows;
  // Each furnace window the charge lies outside, as the charge model sets them (window_misses).
  std::vector<std::string> misses;
  // Why the charge's metal cannot be right at all, or nothing: its elements add up to more than
  // METAL_SUM_HIGH_PCT + METAL_SUM_ROUNDING_PCT, or it brings no fixed carbon while its Mn, Fe
  // or Si need carbon to be reduced. Such a charge is no basis for a saving or a comparison.
  std::optional<std::string> unsound;
};

[[nodiscard]] ChargeJudgement judge_charge(const PlausibilityInput& in);

}  // namespace smeltwise::calculation
