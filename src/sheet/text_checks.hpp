// The checks a sheet's text passes before it is read as JSON: that it is UTF-8 (saying what it
// seems to be where it is not), and that it keeps within the limits of nesting and of one text's
// length, so that the full parser never holds more than a real sheet needs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace smeltwise::sheet::detail {

// The fault of a text that is not UTF-8 or holds a zero byte, naming the byte and its place
// ("line L, column C"), or what the text seems to be (UTF-16, UTF-32) where that is plain;
// nullopt for UTF-8 text.
[[nodiscard]] std::optional<std::string> encoding_fault(std::string_view text);

// The fault of a text that nests lists and objects more than MAX_NESTING deep or holds a text
// (as its escapes decode) or a number of more than MAX_TEXT_BYTES bytes, naming the place;
// nullopt when it keeps within both.
[[nodiscard]] std::optional<std::string> shape_fault(std::string_view text);

}  // namespace smeltwise::sheet::detail
