/*
 * Checks the recovery rates of both products: fixed for HC FeMn, stepped by the Mn and Si targets
 * for HC SiMn. Targets go in as texts, with warnings caught in a stream, and in the step table
 * also as numbers, which must give equal rates.
 */
#include "chemistry/recovery.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "entry/read_float.hpp"

namespace smeltwise::chemistry {
namespace {

TEST(CurrentRecoveryTest, FeMnIsFixedAndReadsNoField) {
  const RecoveryRates expected{0.82, 0.9, 0.1, 0.8, 0.05, 1.0};
  // The last pair cannot be read as numbers, so a silent console shows that the texts are never
  // looked at.
  for (const auto& [mn, si] : {std::pair{"", ""}, std::pair{"70", "20"}, std::pair{".", "x"}}) {
    std::ostringstream console;
    EXPECT_EQ(current_recovery(Product::hc_femn, mn, si, console), expected);
    EXPECT_EQ(console.str(), "");
  }
}

// Two target texts and the Mn and Si rates they must give; the other rates do not step.
struct StepCase {
  const char* mn_text;
  const char* si_text;
  double mn;
  double si;
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << "Mn" << testing::PrintToString(std::string(c.mn_text)) << "_Si"
      << testing::PrintToString(std::string(c.si_text));
}

class SiMnStepTest : public testing::TestWithParam<StepCase> {};

// Every step is greater-or-equal: a target on a threshold takes the higher rate.
TEST_P(SiMnStepTest, RatesStepWithTheTarget) {
  const auto& c = GetParam();
  std::ostringstream console;
  const RecoveryRates r = current_recovery(Product::hc_simn, c.mn_text, c.si_text, console);
  EXPECT_EQ(r.Mn, c.mn);
  EXPECT_EQ(r.Si, c.si);
  EXPECT_EQ(r.Fe, 0.9);
  EXPECT_EQ(r.P, 0.8);
  EXPECT_EQ(r.S, 0.08);
  EXPECT_EQ(r.C, 1.0);
  EXPECT_EQ(console.str(), "");
  // The Target's typed values step the same way as the texts they were read from.
  std::ostringstream quiet;
  // For example "63.999" becomes 63.999 and stays on the 0.9 step, just under 64.
  EXPECT_EQ(current_recovery(Product::hc_simn, entry::read_float(c.mn_text, quiet),
                             entry::read_float(c.si_text, quiet)),
            r);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SiMnStepTest, testing::Values(
    StepCase{"64",     "16",     0.92, 0.6},
    StepCase{"63.999", "15.999", 0.9,  0.57},
    StepCase{"60",     "15",     0.9,  0.57},
    StepCase{"59.999", "14",     0.88, 0.54},
    StepCase{"0",      "13.999", 0.88, 0.5},
    StepCase{"",       "",       0.88, 0.5},
    StepCase{" 6.4e1 ", "1.6E1", 0.92, 0.6},
    StepCase{"999",    "999",    0.92, 0.6}));
// clang-format on

TEST(CurrentRecoveryTest, SiMnUnreadableTargetsCountAsZeroWithWarnings) {
  // Mn is read before Si, as the order of the warnings shows; both then count as 0 and take the
  // lowest steps.
  std::ostringstream console;
  const RecoveryRates r = current_recovery(Product::hc_simn, ".", "e5", console);
  EXPECT_EQ(r.Mn, 0.88);
  EXPECT_EQ(r.Si, 0.5);
  EXPECT_EQ(console.str(),
            "Warning: Could not convert '.' to float: could not convert string to float: '.'\n"
            "Warning: Could not convert 'e5' to float: could not convert string to float: 'e5'\n");
}

}  // namespace
}  // namespace smeltwise::chemistry
