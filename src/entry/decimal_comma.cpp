/*
 * Settles what a lone comma means by putting a point in its place and asking the caller's rule
 * about the result. Only a text that passes is then checked for the thousands shape, which
 * withholds the conversion. The message helper goes through the same steps, so it suggests only
 * what the reader would convert.
 */
#include "entry/decimal_comma.hpp"

#include <algorithm>

#include "common/trim.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::entry {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One to three digits not starting with 0, a comma and exactly three digits, after an optional
// sign: how an English spreadsheet writes a number from 1000 to 999999.
bool is_thousands_group(std::string_view t) {
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
  const std::size_t comma = t.find(',');
  if (comma == std::string_view::npos || comma < 1 || comma > 3) return false;
  // "1,234" has its comma at 1 and size 5, so it fits; "0,125" fails on its leading 0 and can
  // become 0.125.
  if (t.front() == '0' || t.size() != comma + 4) return false;
  const auto all_digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), is_digit);
  };
  return all_digits(t.substr(0, comma)) && all_digits(t.substr(comma + 1));
}

}  // namespace

CommaText read_decimal_comma(std::string_view text, FieldRule rule) {
  const std::size_t comma = text.find(',');
  const bool one_comma = comma != std::string_view::npos &&
                         text.find(',', comma + 1) == std::string_view::npos &&
                         text.find('.') == std::string_view::npos;
  if (!one_comma || std::none_of(text.begin(), text.end(), is_digit)) {
    return {std::string(text), CommaReading::as_given};
  }
  std::string with_point(text);
  with_point[comma] = '.';
  // Asked before the thousands test, so a text refused even with a point is as_given, not
  // ambiguous.
  if (!rule(with_point)) return {std::string(text), CommaReading::as_given};
  if (is_thousands_group(trim(text))) return {std::string(text), CommaReading::ambiguous};
  return {std::move(with_point), CommaReading::point};
}

bool reads_as_decimal(std::string_view text) {
  const std::string_view trimmed = trim(text);
  return trimmed.empty() || parse_decimal(trimmed).has_value();
}

std::string with_point_instead(std::string_view text, FieldRule rule) {
  if (rule(text)) return {};
  const CommaText read = read_decimal_comma(text, rule);
  // An ambiguous "1,234" gets no suggestion either.
  return read.reading == CommaReading::point ? read.text : std::string();
}

}  // namespace smeltwise::entry
