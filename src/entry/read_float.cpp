#include "entry/read_float.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "common/trim.hpp"

namespace smeltwise::entry {
namespace {

enum class Parse { ok, malformed, out_of_range };

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Grammar check first, then the locale-free conversion. from_chars reports both overflow and
// underflow as out of range; underflow is a legitimate zero, overflow is refused so that no
// infinite value can ever enter a computation.
Parse parse(std::string_view text, double& out) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t mantissa_begin = i;
  long long int_digits = 0;
  long long first_nonzero = -1;  // index among all mantissa digits
  long long digit_count = 0;
  bool seen_point = false;
  for (; i < n && (is_digit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      if (seen_point) return Parse::malformed;
      seen_point = true;
      continue;
    }
    if (text[i] != '0' && first_nonzero < 0) first_nonzero = digit_count;
    ++digit_count;
    if (!seen_point) ++int_digits;
  }
  if (digit_count == 0) return Parse::malformed;

  long long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exp_negative = text[i] == '-';
      ++i;
    }
    const std::size_t exp_begin = i;
    for (; i < n && is_digit(text[i]); ++i) {
      if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == exp_begin) return Parse::malformed;
    if (exp_negative) exponent = -exponent;
  }
  if (i != n) return Parse::malformed;

  // from_chars takes no leading '+'; the sign is applied afterwards.
  const char* begin = text.data() + mantissa_begin;
  const char* end = text.data() + n;
  double value = 0.0;
  const auto res = std::from_chars(begin, end, value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Decimal magnitude of the first significant digit decides overflow versus underflow.
    const long long magnitude = int_digits - first_nonzero + exponent;
    if (magnitude > 0) return Parse::out_of_range;
    value = 0.0;
  } else if (res.ec != std::errc{} || res.ptr != end) {
    return Parse::malformed;
  }
  if (!std::isfinite(value)) return Parse::out_of_range;
  out = negative ? -value : value;
  return Parse::ok;
}

std::string failure_message(Parse status, std::string_view text) {
  std::string message = "could not convert string to float: '";
  message += text;
  message += '\'';
  if (status == Parse::out_of_range) message += " (out of range)";
  return message;
}

}  // namespace

std::optional<double> parse_decimal(std::string_view text, std::string* error) {
  double value = 0.0;
  const Parse status = parse(text, value);
  if (status == Parse::ok) return value;
  if (error != nullptr) *error = failure_message(status, text);
  return std::nullopt;
}

double read_float(std::string_view text, std::ostream& console) {
  const std::string_view trimmed = trim(text);
  if (trimmed.empty()) return 0.0;
  // Thousands separators and currency signs are deleted; most texts hold none and are read as
  // they stand, without a copy.
  std::string cleaned;
  std::string_view shown = trimmed;
  std::string_view number = trimmed;
  if (std::any_of(trimmed.begin(), trimmed.end(), [](char c) { return c == ',' || c == '$'; })) {
    cleaned.reserve(trimmed.size());
    for (const char c : trimmed) {
      if (c != ',' && c != '$') cleaned += c;
    }
    shown = cleaned;
    // Deleting a separator can expose white space ("1 $"); it is not part of the number.
    number = trim(cleaned);
  }
  double value = 0.0;
  const Parse status = parse(number, value);
  if (status == Parse::ok) return value;
  console << "Warning: Could not convert '" << text
          << "' to float: " << failure_message(status, shown) << "\n";
  return 0.0;
}

}  // namespace smeltwise::entry
