/*
 * Checks three ways of turning a double into text: a fixed number of decimals, a short form, and a
 * fixed form that marks a difference with its sign. Two tables feed parameterised tests, one case
 * per row, and a plain loop covers the signed form. Results are compared as text, so minus zero
 * and NaN, which number comparison would blur or reject, can be told apart.
 */
#include "common/number_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace smeltwise {
namespace {

struct FixedCase {
  double value;
  int decimals;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FixedCase. The label itself runs through shortest(): 0.1 with 20 decimals shows as "0.1_to_20".
void PrintTo(const FixedCase& c, std::ostream* os) {
  *os << shortest(c.value) << "_to_" << c.decimals;
}

class FixedTest : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedTest, RoundsTheExactBinaryValue) {
  const auto& c = GetParam();
  // Exact ties go to the even digit: 0.125 becomes "0.12" but 0.375 becomes "0.38", and 0.5
  // becomes "0" but 1.5 becomes "2".
  EXPECT_EQ(fixed(c.value, c.decimals), c.expected);
}

// 2.675 and 1.005 sit just below their decimal halves in binary; 0.125 and 0.5 are exact ties.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FixedTest, testing::Values(
    FixedCase{2.675,             2, "2.67"},
    FixedCase{1.005,             2, "1.00"},
    FixedCase{0.125,             2, "0.12"},
    FixedCase{0.375,             2, "0.38"},
    FixedCase{0.5,               0, "0"},
    FixedCase{1.5,               0, "2"},
    FixedCase{-0.0,              2, "-0.00"},
    FixedCase{-0.0001,           3, "-0.000"},
    FixedCase{46.46705573881418, 3, "46.467"},
    FixedCase{5000.0,            3, "5000.000"},
    FixedCase{1e20,              0, "100000000000000000000"},
    FixedCase{0.1,               20, "0.10000000000000000555"},
    FixedCase{7.0,               2, "7.00"}));
// clang-format on

TEST(FixedTest, LargestDoubleIsWrittenInFull) {
  const std::string text = fixed(std::numeric_limits<double>::max(), 3);
  // The largest double is about 1.8e308, so 309 digits stand before the point; the point and three
  // decimals add 4.
  EXPECT_EQ(text.size(), 309u + 4u);
  EXPECT_EQ(text.substr(0, 6), "179769");
  EXPECT_EQ(text.substr(text.size() - 4), ".000");
}

struct ShortestCase {
  double value;
  const char* expected;
};

// Prints the expected text, not shortest(c.value), so a label stays right even when the conversion
// fails.
void PrintTo(const ShortestCase& c, std::ostream* os) { *os << c.expected; }

class ShortestTest : public testing::TestWithParam<ShortestCase> {};

TEST_P(ShortestTest, MatchesTheConsoleForm) {
  const auto& c = GetParam();
  // The table pins where the exponent form begins: 0.0001 and 9999999999999998.0 are written out,
  // 1e-05 and 1e+16 are not.
  EXPECT_EQ(shortest(c.value), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ShortestTest, testing::Values(
    ShortestCase{95.0,                    "95.0"},
    ShortestCase{0.0,                     "0.0"},
    ShortestCase{-0.0,                    "-0.0"},
    ShortestCase{0.1,                     "0.1"},
    ShortestCase{0.1 + 0.2,               "0.30000000000000004"},
    ShortestCase{-2.5,                    "-2.5"},
    ShortestCase{0.0001,                  "0.0001"},
    ShortestCase{0.000125,                "0.000125"},
    ShortestCase{1e-05,                   "1e-05"},
    ShortestCase{1.5e-07,                 "1.5e-07"},
    ShortestCase{1e15,                    "1000000000000000.0"},
    ShortestCase{9999999999999998.0,      "9999999999999998.0"},
    ShortestCase{1e16,                    "1e+16"},
    ShortestCase{1.5e16,                  "1.5e+16"},
    ShortestCase{123456789012345680.0,    "1.2345678901234568e+17"},
    ShortestCase{1e300,                   "1e+300"},
    ShortestCase{5e-324,                  "5e-324"},
    ShortestCase{1.7976931348623157e308,  "1.7976931348623157e+308"},
    ShortestCase{std::numeric_limits<double>::infinity(), "inf"},
    ShortestCase{-std::numeric_limits<double>::infinity(), "-inf"},
    ShortestCase{std::numeric_limits<double>::quiet_NaN(), "nan"}));
// clang-format on

}  // namespace
// A difference carries its sign, and one that rounds to zero none: -1e-9 is no "-0.000".
TEST(SignedFixed, SignsADifferenceAndNeverAZero) {
  // Unlike fixed(), which keeps the minus in "-0.000" for -0.0001, the sign here depends on the
  // rounded result.
  const std::vector<std::tuple<double, int, std::string>> rows{
      {12.5, 2, "+12.50"}, {-12.5, 2, "-12.50"}, {0.0, 3, "0.000"},
      {-1e-9, 3, "0.000"}, {1e-9, 3, "0.000"},   {-0.0, 1, "0.0"}};
  for (const auto& [value, decimals, text] : rows) {
    // The value is streamed because the rows share one test and a failure would not otherwise name
    // its input.
    EXPECT_EQ(signed_fixed(value, decimals), text) << value;
  }
}

}  // namespace smeltwise
