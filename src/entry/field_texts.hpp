// The texts of a row of entry fields, keyed by column title. A title that is absent reads as an
// empty field. Used for grid rows and for the target panel alike.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace smeltwise::entry {

using FieldTexts = std::map<std::string, std::string, std::less<>>;

// The text under `title`, or "" when the row has no such field.
[[nodiscard]] std::string_view text_of(const FieldTexts& row, std::string_view title);

}  // namespace smeltwise::entry
