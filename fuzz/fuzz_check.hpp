// What the fuzz targets share: a check that stays on in optimised builds (assert does not), and
// the grammars of the entry rules written as regular expressions, independently of the hand
// written scanners that the program uses.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

namespace smeltwise::fuzz {

// Stops the run with the failed property and the input's text, so libFuzzer saves the input as
// a crash artifact.
inline void check(bool ok, const char* property, std::string_view input = {}) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\ninput (%zu bytes): '%.*s'\n", property, input.size(),
               static_cast<int>(input.size()), input.data());
  std::abort();
}

// std::regex matches recursively, one stack frame per character or so; beyond this length the
// regular-expression comparison is left out (the other properties still hold for longer texts).
inline constexpr std::size_t REGEX_MAX_LENGTH = 512;

inline bool full_match(std::string_view text, const std::regex& grammar) {
  return std::regex_match(text.begin(), text.end(), grammar);
}

// Grid numeric and ratio fields: zero to three digits, optionally a point and zero to three
// digits. Nothing else.
inline const std::regex& grid_numeric_grammar() {
  static const std::regex grammar(R"([0-9]{0,3}(\.[0-9]{0,3})?)");
  return grammar;
}

// Target fields: empty, or ASCII white space around the plain form, optionally followed by e/E,
// an optional sign and one or two digits.
inline const std::regex& target_grammar() {
  static const std::regex grammar(
      R"([ \t\n\v\f\r]*[0-9]{0,3}(\.[0-9]{0,3})?([eE][+-]?[0-9]{1,2})?[ \t\n\v\f\r]*)");
  return grammar;
}

// A decimal number as the lenient reader takes it: optional sign, digits with at most one point
// and at least one digit, optional exponent with optional sign and at least one digit.
inline const std::regex& decimal_grammar() {
  static const std::regex grammar(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
  return grammar;
}

}  // namespace smeltwise::fuzz
