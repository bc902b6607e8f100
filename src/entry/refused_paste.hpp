// What a paste says about the pasted texts its fields did not take: one warning at the end of
// the paste, naming each field and the text it refused, so that nothing pasted is lost unseen.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/decimal_comma.hpp"

namespace smeltwise::entry {

inline constexpr std::string_view PASTE_WARNING_TITLE = "Paste Warning";

struct RefusedText {
  std::string place;       // the field as the window names it: "MANGANESE ORES row 1, MnO %"
  std::string text;        // the pasted text, trimmed
  bool ambiguous = false;  // a thousands separator as much as a decimal comma ("1,234")

  friend bool operator==(const RefusedText&, const RefusedText&) = default;
};

// Where one pasted text goes in a field under `rule`: the text to write (the comma read as the
// point where it is one) and, when the field cannot take it, the refusal to name; a refused
// text gives nothing to write.
struct PastedText {
  std::string write;
  std::optional<RefusedText> refused;
};
[[nodiscard]] PastedText paste_text(std::string_view place, std::string_view text, FieldRule rule);

// The warning's text: a line per refused text in the order given ("MANGANESE ORES row 1, MnO %:
// '45 %'"), the ambiguous ones with both of their readings, and a last line for
// `not_placed` texts that had no field to go to. Empty when there is nothing to say.
[[nodiscard]] std::string refused_paste_message(const std::vector<RefusedText>& refused,
                                                std::size_t not_placed = 0);

}  // namespace smeltwise::entry
