// A decimal comma read as the decimal point. Most ferroalloy plants keep their analyses in
// spreadsheets that write 45.5 as "45,5"; a field that takes a point takes such a text where
// nothing else can be meant, and refuses, rather than guesses, the one text that can be either.
#pragma once

#include <string>
#include <string_view>

namespace smeltwise::entry {

// The rule a field applies to a whole text: validate_grid_numeric, validate_target or
// reads_as_decimal.
using FieldRule = bool (*)(std::string_view text);

enum class CommaReading {
  as_given,   // no decimal comma to read: the text stays for the field's rule to judge
  point,      // the comma read as the decimal point
  ambiguous,  // "1,234": an English spreadsheet's thousands separator as much as a decimal comma
};

struct CommaText {
  std::string text;  // the text for the field: the point in place of the comma where it was read
  CommaReading reading = CommaReading::as_given;

  friend bool operator==(const CommaText&, const CommaText&) = default;
};

// `text` with its comma read as the decimal point when the text holds one comma, no point and
// a digit, and `rule` takes it with a point in the comma's place ("45,5", "0,125", "7,", ",5";
// for the target fields also "1,5e-3"). One to three digits not starting with 0, a comma and
// exactly three digits, surrounding white space and a sign aside ("1,234", "12,125"), is
// ambiguous and given back as it was. Every other text is given back as it was.
[[nodiscard]] CommaText read_decimal_comma(std::string_view text, FieldRule rule);

// The rule of the fields that take any decimal number (the limits, the furnace settings, the
// month's figures): empty once trimmed, or a number as parse_decimal reads it once trimmed.
[[nodiscard]] bool reads_as_decimal(std::string_view text);

// What a file's text that the field's rule refuses would have been with its comma read as the
// point, for the message that says to write a point; empty when that would not help.
[[nodiscard]] std::string with_point_instead(std::string_view text, FieldRule rule);

}  // namespace smeltwise::entry
