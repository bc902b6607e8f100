/*
 * Two readers of decimal text are tested against tables. The strict one, parse_decimal, returns an
 * optional and can fill in an error text; it accepts no white space, separators or currency signs.
 * The lenient one, read_float, strips those first, and when the rest is still not a number it
 * returns 0 and writes a warning to the given stream. That warning quotes the text as entered and
 * then the strict reader's error, which quotes the stripped text.
 */
#include "entry/read_float.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace smeltwise::entry {
namespace {

struct AcceptCase {
  const char* text;
  // Compared without tolerance, so the reader must round to the same double as the compiler does
  // for the literal.
  double value;
};

// The conversion to std::string matters: a bare char pointer would be printed with its address,
// which changes between runs.
void PrintTo(const AcceptCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.text));
}

class ParseDecimalAcceptTest : public testing::TestWithParam<AcceptCase> {};

TEST_P(ParseDecimalAcceptTest, Reads) {
  const auto& c = GetParam();
  const auto v = parse_decimal(c.text);
  ASSERT_TRUE(v.has_value()) << c.text;
  EXPECT_EQ(*v, c.value);
  // Negative zero equals zero under ==, so the sign needs its own check; "-0" and "-1e-999" depend
  // on it.
  EXPECT_EQ(std::signbit(*v), std::signbit(c.value)) << c.text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ParseDecimalAcceptTest, testing::Values(
    AcceptCase{"0",        0.0},
    AcceptCase{"12.345",   12.345},
    AcceptCase{"1.",       1.0},
    AcceptCase{".5",       0.5},
    AcceptCase{"007",      7.0},
    AcceptCase{"-2e3",     -2000.0},
    AcceptCase{"+.5e-1",   0.05},
    AcceptCase{"1E2",      100.0},
    AcceptCase{"6.4e+1",   64.0},
    AcceptCase{"-0",       -0.0},
    AcceptCase{"1.7976931348623157e308", 1.7976931348623157e308},
    // Too small to represent is zero, as any reader of decimals expects; only overflow fails.
    AcceptCase{"1e-999",   0.0},
    AcceptCase{"-1e-999",  -0.0},
    AcceptCase{"0e99999",  0.0},
    AcceptCase{"0.000001e-99999999999999999999", 0.0}));
// clang-format on

struct RefuseCase {
  const char* text;
  // Shown only in failure messages; it plays no part in the comparison.
  const char* why;
};

void PrintTo(const RefuseCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.text));
}

class ParseDecimalRefuseTest : public testing::TestWithParam<RefuseCase> {};

TEST_P(ParseDecimalRefuseTest, Refuses) {
  const auto& c = GetParam();
  std::string error;
  EXPECT_FALSE(parse_decimal(c.text, &error).has_value()) << c.why;
  // The error quotes the input unchanged, so an empty text appears as a pair of quotes with
  // nothing between them.
  EXPECT_EQ(error, std::string("could not convert string to float: '") + c.text + "'") << c.why;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ParseDecimalRefuseTest, testing::Values(
    RefuseCase{"",         "empty"},
    RefuseCase{".",        "lone point"},
    RefuseCase{"-.",       "signed lone point"},
    RefuseCase{"+",        "lone sign"},
    RefuseCase{"e5",       "exponent without mantissa"},
    RefuseCase{".e5",      "exponent after a lone point"},
    RefuseCase{"1e",       "exponent without digits"},
    RefuseCase{"1e+",      "signed exponent without digits"},
    RefuseCase{"1.2.3",    "two points"},
    RefuseCase{"--1",      "two signs"},
    RefuseCase{"1 2",      "inner space"},
    RefuseCase{" 1",       "leading space"},
    RefuseCase{"1 ",       "trailing space"},
    RefuseCase{"1,5",      "comma"},
    RefuseCase{"$5",       "currency sign"},
    RefuseCase{"inf",      "infinity"},
    RefuseCase{"-Infinity", "infinity spelled out"},
    RefuseCase{"nan",      "not a number"},
    RefuseCase{"0x10",     "hexadecimal"},
    RefuseCase{"1_000",    "digit separator"},
    RefuseCase{"1e5.5",    "fractional exponent"},
    RefuseCase{"\xD9\xA1", "non-ASCII digit"}));
// clang-format on

// A value beyond the largest double is refused rather than turned into infinity.
TEST(ParseDecimalTest, OverflowIsRefusedAsOutOfRange) {
  // The third text lies just above the largest double, which the accept table reads successfully.
  // The fourth has an exponent too large for a 64-bit integer, so counting it up must not wrap
  // round to a small value. In the last, the mantissa is tiny, and only mantissa and exponent
  // together show the overflow.
  for (const char* text : {"1e999", "-1e999", "1.7976931348623159e308", "1e99999999999999999999",
                           "0.00000000000000000001e330"}) {
    std::string error;
    EXPECT_FALSE(parse_decimal(text, &error).has_value()) << text;
    // The suffix tells a well-formed number that is too large from text that is no number at all.
    EXPECT_EQ(error,
              std::string("could not convert string to float: '") + text + "' (out of range)");
  }
}

struct LenientCase {
  const char* text;
  double value;
  // The complete output, final line feed included; an empty string means that nothing may be
  // printed.
  const char* console;
};

void PrintTo(const LenientCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.text));
}

class ReadFloatTest : public testing::TestWithParam<LenientCase> {};

// The table fixes the order of the steps. Blank text is silently 0, but "$" warns, so the blank
// check comes before symbols are removed. "1 $" reads as 1, so the space left behind by the symbol
// is trimmed as well. A comma is dropped and never taken as a decimal point: "1,5" becomes 15.
TEST_P(ReadFloatTest, ReadsLeniently) {
  const auto& c = GetParam();
  std::ostringstream console;
  const double v = read_float(c.text, console);
  EXPECT_EQ(v, c.value);
  // Guards the overflow case: "1e999 " must come back as 0, not as infinity.
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(console.str(), c.console);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ReadFloatTest, testing::Values(
    LenientCase{"",           0.0,    ""},
    LenientCase{" \t\n",      0.0,    ""},
    LenientCase{"  12.5  ",   12.5,   ""},
    LenientCase{"1,234.5$",   1234.5, ""},
    LenientCase{"$1,000",     1000.0, ""},
    LenientCase{"1,5",        15.0,   ""},
    LenientCase{"12.",        12.0,   ""},
    LenientCase{" 6.4e1",     64.0,   ""},
    LenientCase{"1 $",        1.0,    ""},
    LenientCase{".",          0.0,
        "Warning: Could not convert '.' to float: could not convert string to float: '.'\n"},
    LenientCase{" 1 2 ",      0.0,
        "Warning: Could not convert ' 1 2 ' to float: could not convert string to float: '1 2'\n"},
    LenientCase{" $,. ",      0.0,
        "Warning: Could not convert ' $,. ' to float: could not convert string to float: '.'\n"},
    LenientCase{"$",          0.0,
        "Warning: Could not convert '$' to float: could not convert string to float: ''\n"},
    LenientCase{"e5",         0.0,
        "Warning: Could not convert 'e5' to float: could not convert string to float: 'e5'\n"},
    LenientCase{"inf",        0.0,
        "Warning: Could not convert 'inf' to float: could not convert string to float: 'inf'\n"},
    LenientCase{"1e999 ",     0.0,
        "Warning: Could not convert '1e999 ' to float: could not convert string to float: "
        "'1e999' (out of range)\n"}));
// clang-format on

}  // namespace
}  // namespace smeltwise::entry
