// The strict and the lenient number readers. parse_decimal accepts a text exactly when it is a
// decimal number by its grammar that a double can hold, and gives the C library's value for it;
// read_float always gives a finite number, and warns exactly when a non-blank text is refused.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "entry/read_float.hpp"
#include "fuzz_check.hpp"

using smeltwise::fuzz::check;

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view strip(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The C library's reading of a text already known to match the decimal grammar; nullopt when it
// overflows a double.
std::optional<double> c_library_value(std::string_view text) {
  const std::string copy(text);
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  check(end == copy.c_str() + copy.size(), "strtod reads the whole grammar text", text);
  if (std::isinf(value)) return std::nullopt;
  return value;
}

// parse_decimal against the grammar and strtod. Returns what read_float must give for `text`
// once it is stripped and cleaned, or nullopt when it must be refused.
std::optional<double> check_parse_decimal(std::string_view text) {
  std::string error;
  const std::optional<double> parsed = smeltwise::entry::parse_decimal(text, &error);
  if (parsed) {
    check(std::isfinite(*parsed), "parse_decimal gives a finite number", text);
  } else {
    check(!error.empty(), "a refusal carries a message", text);
  }
  if (text.size() > smeltwise::fuzz::REGEX_MAX_LENGTH) return parsed;

  const bool grammatical = smeltwise::fuzz::full_match(text, smeltwise::fuzz::decimal_grammar());
  if (!grammatical) {
    check(!parsed, "a text outside the grammar is refused", text);
    return std::nullopt;
  }
  const std::optional<double> expected = c_library_value(text);
  if (!expected) {
    check(!parsed, "a value beyond a double is refused", text);
    check(error.find("out of range") != std::string::npos, "overflow says out of range", text);
    return std::nullopt;
  }
  check(parsed.has_value(), "a grammatical finite text is accepted", text);
  // Underflow: the reader may flush what the C library keeps as a subnormal to zero.
  const bool same = *parsed == *expected || (std::fabs(*expected) < DBL_MIN && *parsed == 0.0);
  check(same, "parse_decimal gives the C library's value", text);
  check(std::signbit(*parsed) == std::signbit(*expected), "the sign is kept", text);
  return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_parse_decimal(text);

  std::ostringstream console;
  const double value = smeltwise::entry::read_float(text, console);
  check(std::isfinite(value), "read_float gives a finite number", text);

  const std::string_view stripped = strip(text);
  if (stripped.empty()) {
    check(value == 0.0 && console.str().empty(), "a blank text is 0.0 without a word", text);
    return 0;
  }
  if (size > smeltwise::fuzz::REGEX_MAX_LENGTH) return 0;
  std::string cleaned;
  for (const char c : stripped) {
    if (c != ',' && c != '$') cleaned += c;
  }
  const std::optional<double> expected = check_parse_decimal(strip(cleaned));
  if (expected) {
    check(value == *expected, "read_float gives the cleaned text's value", text);
    check(console.str().empty(), "a number reads without a warning", text);
  } else {
    const std::string head = "Warning: Could not convert '" + std::string(text) + "' to float: ";
    const std::string out = console.str();
    check(value == 0.0, "a refused text reads as 0.0", text);
    check(out.size() > head.size() && out.compare(0, head.size(), head) == 0 && out.back() == '\n',
          "a refused text prints one warning line naming the text", text);
  }
  return 0;
}
