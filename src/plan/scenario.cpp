/*
 * Turns a typed price change into a PriceChange, back into text, and into a price worked out from
 * today's.
 */
#include "plan/scenario.hpp"

#include <cmath>

#include "common/number_text.hpp"
#include "common/trim.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::plan {

double changed_price(const PriceChange& change, double today) {
  if (change.kind == PriceChange::Kind::price) return change.value;
  // +10 on a price of 200 gives 200 * 1.1 = 220; -100 gives 0.
  return today * (1.0 + change.value / 100.0);
}

std::string change_text(const PriceChange& change) {
  if (change.kind == PriceChange::Kind::price) return shortest(change.value);
  std::string number = shortest(change.value);
  // A whole percent reads as typed: "+10%", not "+10.0%".
  if (number.size() > 2 && number.compare(number.size() - 2, 2, ".0") == 0)
    number.resize(number.size() - 2);
  // A negative number brings its own minus, so a sign is added just from zero up.
  return (change.value >= 0 ? "+" : "") + number + "%";
}

std::optional<PriceChange> parse_change(const std::string& typed) {
  std::string text(trim(typed));
  PriceChange change;
  if (!text.empty() && text.back() == '%') {
    change.kind = PriceChange::Kind::percent;
    text.pop_back();
    // Trimmed again so that "5 %" leaves "5" without the blank.
    text = std::string(trim(text));
  }
  const std::optional<double> value = entry::parse_decimal(text);
  // An infinite or NaN value counts as unreadable, as no usable price could follow from it.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  change.value = *value;
  return change;
}

}  // namespace smeltwise::plan
