#include "sheet/text_checks.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/utf8.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::sheet::detail {
namespace {

// Where a file stands in the messages: "line L, column C", counted as the JSON parser counts
// (lines by line feed, columns in bytes from 1).
std::string place_of(std::string_view text, std::size_t at) {
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1);
}

// What a text that is not UTF-8 seems to be, where that is plain from its first bytes or from
// where its zero bytes stand; empty when it is not plain.
std::string_view seeming_encoding(std::string_view text) {
  const auto starts = [&](std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
  };
  using namespace std::string_view_literals;
  if (starts("\xFF\xFE\x00\x00"sv)) return "UTF-32 (little-endian)";
  if (starts("\x00\x00\xFE\xFF"sv)) return "UTF-32 (big-endian)";
  if (starts("\xFF\xFE"sv)) return "UTF-16 (little-endian)";
  if (starts("\xFE\xFF"sv)) return "UTF-16 (big-endian)";
  // Text of mostly ASCII characters in UTF-16 has a zero in every other byte.
  const std::size_t pairs = std::min<std::size_t>(text.size() / 2, 256);
  if (pairs == 0) return {};
  std::size_t even_zeros = 0;
  std::size_t odd_zeros = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    even_zeros += text[2 * i] == '\0' ? 1 : 0;
    odd_zeros += text[2 * i + 1] == '\0' ? 1 : 0;
  }
  if (odd_zeros * 4 >= pairs * 3 && even_zeros * 4 < pairs) return "UTF-16 (little-endian)";
  if (even_zeros * 4 >= pairs * 3 && odd_zeros * 4 < pairs) return "UTF-16 (big-endian)";
  return {};
}

// The length of the text's start that is ASCII without a zero byte, eight bytes at a time.
std::size_t plain_ascii_prefix(std::string_view text) {
  constexpr std::uint64_t HIGH = 0x8080808080808080U;
  constexpr std::uint64_t LOW = 0x0101010101010101U;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    // A byte of 0x80 or more, or a zero byte (the classic test: (w - 1s) & ~w & highs).
    if ((word & HIGH) != 0 || ((word - LOW) & ~word & HIGH) != 0) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80 && text[at] != '\0') ++at;
  return at;
}

// The UTF-8 bytes of the character that the four hex digits of a \u escape stand for (each half
// of a surrogate pair counts for two of the pair's four), or 0 when they are no hex digits.
std::size_t escaped_utf8_bytes(std::string_view hex) {
  if (hex.size() < 4) return 0;
  unsigned code = 0;
  for (const char h : hex) {
    unsigned digit = 0;
    if (h >= '0' && h <= '9') {
      digit = static_cast<unsigned>(h - '0');
    } else if (h >= 'a' && h <= 'f') {
      digit = static_cast<unsigned>(h - 'a' + 10);
    } else if (h >= 'A' && h <= 'F') {
      digit = static_cast<unsigned>(h - 'A' + 10);
    } else {
      return 0;
    }
    code = code * 16 + digit;
  }
  if (code < 0x80) return 1;
  if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)) return 2;
  return 3;
}

}  // namespace

// A sheet is UTF-8 text; a zero byte is no part of any JSON text either.
std::optional<std::string> encoding_fault(std::string_view text) {
  // Most sheets are ASCII throughout; the decoder starts at the first byte that is not.
  std::size_t ascii = plain_ascii_prefix(text);
  if (ascii == text.size()) return std::nullopt;
  std::optional<std::size_t> invalid = first_invalid_utf8(text.substr(ascii));
  if (invalid) *invalid += ascii;
  const std::size_t zero = text.find('\0');
  if (!invalid && zero == std::string_view::npos) return std::nullopt;
  const std::string_view seems = seeming_encoding(text);
  if (!seems.empty()) {
    return "The sheet is not UTF-8 text: it seems to be " + std::string(seems) +
           "; save it as UTF-8";
  }
  const std::size_t at = std::min(invalid.value_or(text.size()), zero);
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X",
                static_cast<unsigned>(static_cast<unsigned char>(text[at])));
  return "The sheet is not UTF-8 text: the byte " + std::string(byte) + " at " +
         place_of(text, at) + (text[at] == '\0' ? " is a zero byte" : " starts no UTF-8 character");
}

// The limits of nesting and of one text (or number), found in one pass before parsing, so that
// the parser never holds more than a real sheet needs.
std::optional<std::string> shape_fault(std::string_view text) {
  std::size_t depth = 0;
  std::size_t token_start = 0;
  std::size_t text_bytes = 0;  // of the text being read, as its escapes decode
  bool in_string = false;
  bool in_number = false;
  const auto too_long = [&] {
    return "The sheet holds a text or number of more than " + std::to_string(MAX_TEXT_BYTES) +
           " bytes at " + place_of(text, token_start) + " (a field holds at most " +
           std::to_string(MAX_TEXT_BYTES) + " bytes)";
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '"') {
        in_string = false;
        continue;
      }
      // A text is measured as it is read, not as it is written: an escape is the bytes of the
      // character it stands for (a name of accented letters saved as \u00e9 escapes is as
      // long as the same name saved as UTF-8).
      if (c == '\\') {
        ++i;
        if (i < text.size() && text[i] == 'u') {
          const auto bytes = escaped_utf8_bytes(text.substr(i + 1, 4));
          if (bytes > 0) i += 4;
          text_bytes += bytes > 0 ? bytes : 1;
        } else {
          text_bytes += 1;
        }
        if (text_bytes > MAX_TEXT_BYTES) return too_long();
        continue;
      }
      if (++text_bytes > MAX_TEXT_BYTES) return too_long();
      continue;
    }
    const bool number_char =
        (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    if (in_number) {
      if (number_char) {
        if (i - token_start >= MAX_TEXT_BYTES) return too_long();
        continue;
      }
      in_number = false;
    }
    if (c == '"') {
      in_string = true;
      token_start = i;
      text_bytes = 0;
    } else if (number_char) {
      in_number = true;
      token_start = i;
    } else if (c == '[' || c == '{') {
      if (++depth > MAX_NESTING) {
        return "The sheet nests lists and objects more than " + std::to_string(MAX_NESTING) +
               " deep at " + place_of(text, i) + " (a sheet needs three)";
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace smeltwise::sheet::detail
