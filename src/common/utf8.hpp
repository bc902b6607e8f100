// Decoding of UTF-8 text, byte by byte: the one place that knows which sequences are well formed
// (no overlong forms, no surrogates, nothing above U+10FFFF).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace smeltwise {

struct Utf8Sequence {
  char32_t code = 0;
  std::size_t length = 0;  // bytes taken; 0 when the byte at the position starts no valid sequence
};

// The sequence that starts at text[at]; `at` must be inside the text.
[[nodiscard]] Utf8Sequence utf8_sequence_at(std::string_view text, std::size_t at);

// Position of the first byte that starts no well-formed sequence, or nothing for valid UTF-8.
[[nodiscard]] std::optional<std::size_t> first_invalid_utf8(std::string_view text);

}  // namespace smeltwise
