/*
 * Decides what a field takes from a pasted text and words the warning for what was refused. Each
 * text is first read for a decimal comma and then put to the field's rule; refusals carry the
 * original text, so the user sees what was pasted. The message is built from the refusals gathered
 * over a whole paste.
 */
#include "entry/refused_paste.hpp"

#include <algorithm>

namespace smeltwise::entry {

PastedText paste_text(std::string_view place, std::string_view text, FieldRule rule) {
  const CommaText read = read_decimal_comma(text, rule);
  if (read.reading == CommaReading::ambiguous) {
    return {std::string(), RefusedText{std::string(place), std::string(text), true}};
  }
  // The rule judges the text after the comma reading, the same text that is returned for writing.
  if (!rule(read.text)) {
    return {std::string(), RefusedText{std::string(place), std::string(text), false}};
  }
  return {read.text, std::nullopt};
}

std::string refused_paste_message(const std::vector<RefusedText>& refused, std::size_t not_placed) {
  if (refused.empty() && not_placed == 0) return {};
  std::string out;
  if (!refused.empty()) {
    out = refused.size() == 1 ? "A pasted value could not be read and was not taken:"
                              : "Pasted values could not be read and were not taken:";
    for (const RefusedText& r : refused) {
      out += "\n" + r.place + ": '" + r.text + "'";
      if (r.ambiguous) {
        // Both readings are spelled out: "1,234" offers 1234 with the comma removed and 1.234 with
        // it replaced.
        std::string thousands = r.text;
        thousands.erase(std::remove(thousands.begin(), thousands.end(), ','), thousands.end());
        std::string decimals = r.text;
        std::replace(decimals.begin(), decimals.end(), ',', '.');
        out += " (a thousands separator or a decimal comma: write ";
        out += thousands;
        out += " or ";
        out += decimals;
        out += ')';
      }
    }
  }
  if (not_placed > 0) {
    // The line break is needed only when refusals come before this line.
    if (!out.empty()) out += "\n";
    out += std::to_string(not_placed) +
           (not_placed == 1 ? " pasted value had no field to go to and was not taken."
                            : " pasted values had no field to go to and were not taken.");
  }
  return out;
}

}  // namespace smeltwise::entry
