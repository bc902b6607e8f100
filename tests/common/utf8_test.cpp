/*
 * Checks UTF-8 validation over a whole text and the decoding of one sequence at a given byte
 * offset.
 */
#include "common/utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace smeltwise {
namespace {

struct Utf8Case {
  const char* why;
  std::string_view text;
  // Byte offset where the bad sequence starts, not where decoding gives up: "ok" followed by a
  // cut-off sequence gives 2. No value means the whole text is valid.
  std::optional<std::size_t> first_invalid;
};

class FirstInvalidUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(FirstInvalidUtf8, FindsTheFirstBadByte) {
  EXPECT_EQ(first_invalid_utf8(GetParam().text), GetParam().first_invalid) << GetParam().why;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, FirstInvalidUtf8, ::testing::Values(
    Utf8Case{"empty",                      "",                    std::nullopt},
    Utf8Case{"ascii",                      "Ore A",               std::nullopt},
    Utf8Case{"two, three and four bytes",  "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", std::nullopt},
    Utf8Case{"lone continuation byte",     "ab\x80",              2},
    Utf8Case{"overlong slash",             "\xC0\xAF",            0},
    Utf8Case{"surrogate",                  "x\xED\xA0\x80",       1},
    Utf8Case{"above U+10FFFF",             "\xF4\x90\x80\x80",    0},
    Utf8Case{"cut off by the end",         "ok\xE2\x82",          2},
    Utf8Case{"UTF-16 byte-order mark",     "\xFF\xFE" "A",        0}));
// clang-format on

TEST(Utf8SequenceAt, DecodesTheCodePointAndItsLength) {
  // Offset 1 skips the x; the payload bits of E2 82 AC then join as 0x2000 + 0x80 + 0x2C = 0x20AC.
  const Utf8Sequence euro = utf8_sequence_at("x\xE2\x82\xAC", 1);
  EXPECT_EQ(euro.code, U'\u20AC');
  EXPECT_EQ(euro.length, 3U);
  // Length 0 marks an incomplete sequence, so a loop that advances by length must handle it or
  // stand still.
  EXPECT_EQ(utf8_sequence_at("\xE2\x82", 0).length, 0U);
}

}  // namespace
}  // namespace smeltwise
