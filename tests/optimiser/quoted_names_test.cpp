// How material names are written inside the console's name list.
#include "optimiser/quoted_names.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace smeltwise::optimiser {
namespace {

// One row of the table: a raw name and the exact text expected for it, outer quotes included.
struct QuoteCase {
  const char* why;
  // Held as std::string so that a name can contain a zero byte: the nul row passes its length, 3,
  // because building from the bare literal would stop after the "a".
  std::string name;
  std::string quoted;
};
// GoogleTest prints a parameter through this operator, so a failing row is labelled with its
// reason instead of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const QuoteCase& c) { return out << c.why; }

class QuotedName : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedName, WritesTheNameSafelyBetweenQuotes) {
  // The comparison covers the full length, zero bytes included. For a'b"c, which holds both quote
  // marks, the result stays in single quotes and just the inner single quote gains a backslash.
  EXPECT_EQ(quoted_name(GetParam().name), GetParam().quoted);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, QuotedName,
    ::testing::Values(
        QuoteCase{"plain",                        "Coke",          "'Coke'"},
        QuoteCase{"empty",                        "",              "''"},
        QuoteCase{"blanks kept",                  "Met Coke 2",    "'Met Coke 2'"},
        QuoteCase{"single quote: double quotes",  "Rock's",        "\"Rock's\""},
        QuoteCase{"double quote only",            "6\" lump",      "'6\" lump'"},
        QuoteCase{"both quotes: single escaped",  "a'b\"c",        "'a\\'b\"c'"},
        QuoteCase{"backslash doubled",            "C:\\ore",       "'C:\\\\ore'"},
        QuoteCase{"new line escaped",             "two\nlines",    "'two\\nlines'"},
        QuoteCase{"tab and return escaped",       "a\tb\rc",       "'a\\tb\\rc'"},
        QuoteCase{"other control as hex",         std::string("a\x01z\x1f", 4), "'a\\x01z\\x1f'"},
        QuoteCase{"nul as hex",                   std::string("a\0b", 3), "'a\\x00b'"},
        QuoteCase{"delete as hex",                "a\x7f",         "'a\\x7f'"},
        QuoteCase{"accented letters kept",        "Minério Fé",    "'Minério Fé'"},
        QuoteCase{"no-break space as hex",        "a\xc2\xa0z",    "'a\\xa0z'"},
        QuoteCase{"invalid UTF-8 byte as hex",    "a\xff" "b",     "'a\\xffb'"},
        QuoteCase{"truncated sequence as hex",    "a\xc3",         "'a\\xc3'"},
        QuoteCase{"line separator escaped",       "a\xe2\x80\xa8z", "'a\\u2028z'"}));
// clang-format on

TEST(QuotedNameList, JoinsWithCommaAndBlankInsideBrackets) {
  EXPECT_EQ(quoted_name_list({"Coke", "Quartz"}), "['Coke', 'Quartz']");
  // The quote mark is chosen for each name on its own: the apostrophe in Rock's does not change
  // how Lime is written.
  EXPECT_EQ(quoted_name_list({"Rock's", "Lime"}), "[\"Rock's\", 'Lime']");
  EXPECT_EQ(quoted_name_list({}), "[]");
}

}  // namespace
}  // namespace smeltwise::optimiser
