/*
 * Formats doubles through std::to_chars, so the locale has no effect on the text. fixed uses its
 * output directly and signed_fixed builds on fixed, while shortest takes the digits and exponent
 * apart and lays them out again.
 */
#include "common/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace smeltwise {

std::string fixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  // The largest double has 309 integer digits; room for sign, point and the decimals.
  std::string out(static_cast<std::size_t>(decimals) + 330, '\0');
  const auto res =
      std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, decimals);
  // Cuts the buffer to what was written; a failed conversion gives an empty text.
  out.resize(res.ec == std::errc{} ? static_cast<std::size_t>(res.ptr - out.data()) : 0);
  return out;
}

std::string shortest(double value) {
  // NaN and infinity must leave here, since the parsing below relies on finding an 'e'.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

  // Shortest round-trip digits in the form [-]d[.ddd]e(+|-)xx; rebuilt below in the layout a
  // reader of the console expects: plain notation for ordinary magnitudes, exponent otherwise.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

  std::string out;
  std::size_t pos = 0;
  if (sci[pos] == '-') {
    out += '-';
    ++pos;
  }
  const std::size_t e_pos = sci.find('e');
  std::string digits;
  for (std::size_t i = pos; i < e_pos; ++i) {
    if (sci[i] != '.') digits += sci[i];
  }
  const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());

  // 1e15 is still written out in full, while 1e16 becomes "1e+16".
  if (exponent < -4 || exponent >= 16) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1, std::string::npos);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
  }

  const int point = exponent + 1;  // digits before the decimal point
  // For 0.00125 the digits are "125" and the exponent -3, so point is -2 and two zeros follow
  // "0.".
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
    return out;
  }
  const auto int_len = static_cast<std::size_t>(point);
  // 1500 has digits "15" and point 4, so two zeros are added for "1500.0"; 12.5 has "125" and
  // point 2 and is split instead.
  if (digits.size() <= int_len) {
    out += digits;
    out.append(int_len - digits.size(), '0');
    out += ".0";
  } else {
    out.append(digits, 0, int_len);
    out += '.';
    out.append(digits, int_len, std::string::npos);
  }
  return out;
}

std::string signed_fixed(double value, int decimals) {
  const std::string text = fixed(value, decimals);
  // Tests the rounded text, not the value, so 0.0004 with three decimals gets no "+" either.
  if (text.find_first_not_of("-0.") == std::string::npos) return fixed(0.0, decimals);
  return value > 0 ? "+" + text : text;
}

}  // namespace smeltwise
