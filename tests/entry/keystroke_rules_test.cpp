#include "entry/keystroke_rules.hpp"

#include <gtest/gtest.h>

#include <string>

namespace smeltwise::entry {
namespace {

struct RuleCase {
  std::string text;
  bool accepted;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class GridNumericRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(GridNumericRuleTest, JudgesTheWholeProspectiveText) {
  EXPECT_EQ(validate_grid_numeric(GetParam().text), GetParam().accepted);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, GridNumericRuleTest, testing::Values(
    RuleCase{"",          true},
    RuleCase{"5",         true},
    RuleCase{"123",       true},
    RuleCase{"999.999",   true},
    RuleCase{"12.",       true},
    RuleCase{".5",        true},
    RuleCase{".",         true},
    RuleCase{".123",      true},
    RuleCase{"0.000",     true},
    RuleCase{"1000",      false},   // four digits before the point
    RuleCase{"1.2345",    false},   // four decimals
    RuleCase{"-1",        false},
    RuleCase{"+1",        false},
    RuleCase{"1,5",       false},
    RuleCase{"1e3",       false},
    RuleCase{" 5",        false},
    RuleCase{"5 ",        false},
    RuleCase{"5\n",       false},
    RuleCase{"..",        false},
    RuleCase{"1.2.3",     false},
    RuleCase{"1234.5",    false},
    RuleCase{"5000.000",  false},   // a derived ratio of 1000 or more
    RuleCase{"\xEF\xBC\x95", false}));  // full-width digit five

class TargetRuleTest : public testing::TestWithParam<RuleCase> {};
// clang-format on

TEST_P(TargetRuleTest, JudgesTheWholeProspectiveText) {
  EXPECT_EQ(validate_target(GetParam().text), GetParam().accepted);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, TargetRuleTest, testing::Values(
    RuleCase{"",          true},
    RuleCase{"   ",       true},    // white space only trims to the empty plain form
    RuleCase{" 75",       true},
    RuleCase{"75 ",       true},
    RuleCase{"\t1.5\n",   true},
    RuleCase{"999.999",   true},
    RuleCase{".",         true},
    RuleCase{"12.",       true},
    RuleCase{"6.4e1",     true},
    RuleCase{"5e3",       true},
    RuleCase{"1E-05",     true},
    RuleCase{"1e+5",      true},
    RuleCase{"e5",        true},    // admitted, though not a number
    RuleCase{".e5",       true},
    RuleCase{"1e",        false},   // why 1, e, 5 cannot be typed from left to right
    RuleCase{"1e+",       false},
    RuleCase{"1e123",     false},
    RuleCase{"1e 5",      false},
    RuleCase{"1000",      false},
    RuleCase{"1000e1",    false},
    RuleCase{"1.2345e1",  false},
    RuleCase{"-1",        false},
    RuleCase{"-1e5",      false},
    RuleCase{"1,5",       false},
    RuleCase{"1 5",       false},
    RuleCase{"1e5e5",     false},
    RuleCase{"ee5",       false}));
// clang-format on

struct TidyCase {
  std::string text;
  std::string kept;
};

void PrintTo(const TidyCase& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class TidyTargetTextTest : public testing::TestWithParam<TidyCase> {};

// The field keeps the tidied text, and the rule then judges it.
TEST_P(TidyTargetTextTest, DropsOnlyWhiteSpaceAPasteBrings) {
  const std::string kept = tidy_target_text(GetParam().text);
  EXPECT_EQ(kept, GetParam().kept);
  EXPECT_TRUE(validate_target(kept));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, TidyTargetTextTest, testing::Values(
    TidyCase{"75\xC2\xA0",            "75"},     // no-break space after, from a spreadsheet
    TidyCase{"\xC2\xA0""75",          "75"},     // and before
    TidyCase{" \xE2\x80\xAF""0.05\t", "0.05"},   // narrow no-break space among ASCII ones
    TidyCase{"\xE3\x80\x80""1.5",    "1.5"},    // ideographic space
    TidyCase{"5e3\xC2\xA0",           "5e3"},
    TidyCase{" 75",                   " 75"},    // ASCII white space alone stays in the field
    TidyCase{"75 ",                   "75 "},
    TidyCase{"",                      ""},
    TidyCase{"62",                    "62"},
    TidyCase{"75,5",                  "75.5"},   // a decimal comma dropped or pasted
    TidyCase{"75,5\xC2\xA0",           "75.5"},
    TidyCase{"1,5e-3",                "1.5e-3"}));
// clang-format on

TEST(TidyTargetText, LeavesAThousandsGroupForTheRuleToRefuse) {
  EXPECT_EQ(tidy_target_text("1,234"), "1,234");
  EXPECT_FALSE(validate_target(tidy_target_text("1,234")));
}

TEST(TidyTargetText, LeavesASpaceInsideTheValueForTheRuleToRefuse) {
  const std::string kept = tidy_target_text(
      "7\xC2\xA0"
      "5");
  EXPECT_EQ(kept,
            "7\xC2\xA0"
            "5");
  EXPECT_FALSE(validate_target(kept));
}

}  // namespace
}  // namespace smeltwise::entry
