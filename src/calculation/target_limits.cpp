#include "calculation/target_limits.hpp"

#include <array>
#include <string>

#include "calculation/entry_rules.hpp"
#include "chemistry/constants.hpp"
#include "common/number_text.hpp"

namespace smeltwise::calculation {
namespace {

struct Limit {
  std::string_view title;  // the field
  std::string_view label;  // the field as the messages name it
  double max;
  double min_above_0 = 0.0;  // the smallest value above 0 taken
};

// Panel order; "Fe %" is not read for the model (it is replaced by Fe by difference).
constexpr std::array<Limit, 7> LIMITS{
    {{"Mn %", "Mn", MAX_TARGET_PCT},
     {"Si %", "Si", MAX_TARGET_PCT},
     {"C %", "C", MAX_TARGET_PCT},
     {"P %", "P", MAX_TARGET_PCT},
     {"S %", "S", MAX_TARGET_PCT},
     {"S.Basicity", "S.Basicity", MAX_BASICITY},
     {chemistry::CHARGE_LABEL, "Total MT", MAX_TOTAL_MT, MIN_TOTAL_MT}}};

}  // namespace

std::optional<Box> check_target_limits(const entry::FieldTexts& targets) {
  for (const Limit& limit : LIMITS) {
    const std::optional<double> value = safe_float(entry::text_of(targets, limit.title));
    if (!value) continue;
    if (*value > limit.max) {
      return Box{Box::Kind::error, "Validation Error",
                 "Please Enter " + std::string(limit.label) + " up to " + fixed(limit.max, 0)};
    }
    if (*value > 0.0 && *value < limit.min_above_0) {
      return Box{Box::Kind::error, "Validation Error",
                 "Please Enter " + std::string(limit.label) + " from " +
                     shortest(limit.min_above_0) + " up to " + fixed(limit.max, 0)};
    }
  }
  return std::nullopt;
}

}  // namespace smeltwise::calculation
