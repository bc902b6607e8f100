#include "calculation/charge_judge.hpp"

#include <utility>

#include "chemistry/constants.hpp"
#include "common/number_text.hpp"

namespace smeltwise::calculation {
namespace {

std::optional<std::string> unsound_metal(const PlausibilityInput& in) {
  const ChargeAssessment& a = in.assessment;
  const double sum = metal_sum(a.achieved);
  if (!(sum <= METAL_SUM_HIGH_PCT + METAL_SUM_ROUNDING_PCT)) {
    return "its metal's elements add up to " + fixed(sum, 2) + " %, more than a metal can hold";
  }
  // The assessment takes the metal's C from the target; a charge without carbon makes neither
  // that C nor the Mn, Fe and Si it is credited with.
  if (a.carbon_reduction > chemistry::EPS && !(a.carbon_charged > chemistry::EPS)) {
    return "it charges no fixed carbon, while reducing its Mn, Fe and Si takes " +
           fixed(a.carbon_reduction, 3) + " MT";
  }
  return std::nullopt;
}

}  // namespace

ChargeJudgement judge_charge(const PlausibilityInput& in) {
  ChargeJudgement j;
  for (Finding& finding : plausibility_findings(in)) {
    if (finding.kind != Finding::Kind::window) j.beyond_windows.push_back(finding.text);
    j.warnings.push_back(std::move(finding.text));
  }
  j.misses = window_misses(in);
  j.unsound = unsound_metal(in);
  return j;
}

}  // namespace smeltwise::calculation
