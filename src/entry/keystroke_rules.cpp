/*
 * Judges and tidies the text an entry field would hold after a change. Two scanners move a shared
 * index over the text and stop at the first character that doesn't fit, so a text passes only when
 * the index ends at its size. Grid fields take the plain form alone, while target fields also take
 * an exponent and are meant to go through the tidying before they are judged.
 */
#include "entry/keystroke_rules.hpp"

#include "common/trim.hpp"
#include "entry/decimal_comma.hpp"
#include "entry/paste_layout.hpp"

namespace smeltwise::entry {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Consumes up to `max` ASCII digits starting at `i`.
void skip_digits(std::string_view text, std::size_t& i, std::size_t max) {
  for (std::size_t taken = 0; taken < max && i < text.size() && is_digit(text[i]); ++taken) ++i;
}

// Consumes the plain form: up to three digits, optionally a point and up to three digits.
void skip_plain(std::string_view text, std::size_t& i) {
  skip_digits(text, i, 3);
  if (i < text.size() && text[i] == '.') {
    ++i;
    skip_digits(text, i, 3);
  }
}

bool is_plain(std::string_view text) {
  std::size_t i = 0;
  skip_plain(text, i);
  // "1234" stops at index 3 of 4 and is refused; "" and "." pass, since no part of the form is
  // required.
  return i == text.size();
}

bool is_scientific(std::string_view text) {
  std::size_t i = 0;
  skip_plain(text, i);
  if (i >= text.size() || (text[i] != 'e' && text[i] != 'E')) return false;
  ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t exp_begin = i;
  skip_digits(text, i, 2);
  // At least one exponent digit is needed: "2.5e-3" ends at 6 of 6 and passes, "2.5e-" doesn't.
  return i > exp_begin && i == text.size();
}

}  // namespace

bool validate_grid_numeric(std::string_view prospective) { return is_plain(prospective); }

bool validate_target(std::string_view prospective) {
  if (prospective.empty()) return true;
  const std::string_view t = trim(prospective);
  return is_plain(t) || is_scientific(t);
}

std::string tidy_target_text(std::string_view prospective) {
  const std::string_view pasted = trim_pasted(prospective);
  // Equal sizes mean trim_pasted found nothing beyond what trim removes, so the text keeps its
  // surrounding blanks.
  const std::string_view kept = pasted.size() == trim(prospective).size() ? prospective : pasted;
  const CommaText read = read_decimal_comma(kept, &validate_target);
  return read.reading == CommaReading::point ? read.text : std::string(kept);
}

}  // namespace smeltwise::entry
