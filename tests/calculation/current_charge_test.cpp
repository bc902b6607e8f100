// Today's charge next to the optimised one: the worked example as today's charge, costed,
// assessed and set against an optimised cost, with and without a production rate.
#include "calculation/current_charge.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "common/number_text.hpp"
#include "support/worked_example.hpp"

namespace smeltwise::calculation {
namespace {

namespace figures = smeltwise::testing::worked_figures;
using chemistry::Product;

entry::FieldTexts femn_targets() {
  return {{"Mn %", "75"},  {"Fe %", "16.25"}, {"Si %", "1.5"},       {"C %", "7.0"},
          {"P %", "0.20"}, {"S %", "0.05"},   {"S.Basicity", "0.6"}, {"Total MT", "1.0"}};
}

TEST(CurrentCharge, WorkedExampleIsCostedAssessedAndSetAgainstTheOptimisedCost) {
  const auto example = smeltwise::testing::worked_example();
  std::ostringstream console;
  const auto c = compare_current_charge(Product::hc_femn, femn_targets(), example.ores, {},
                                        example.lines, 1.0, 262.5, 1500.0, console);
  ASSERT_TRUE(c.has_value()) << c.error();
  EXPECT_EQ(c->lines, example.lines);
  EXPECT_DOUBLE_EQ(c->total_cost, figures::GRAND_TOTAL);
  EXPECT_EQ(fixed(c->assessment.achieved.Mn, 3), figures::ACHIEVED[0]);
  EXPECT_EQ(fixed(c->assessment.basicity, 3), figures::BASICITY);
  EXPECT_DOUBLE_EQ(c->saving, 37.5);
  EXPECT_DOUBLE_EQ(c->saving_per_mt, 37.5);
  ASSERT_TRUE(c->saving_per_month.has_value());
  EXPECT_DOUBLE_EQ(*c->saving_per_month, 56250.0);
  EXPECT_EQ(console.str(), "");
}

// Per tonne of metal: the same charge for 4 MT of metal saves a quarter as much per tonne.
// Without a rate there is no saving per month.
TEST(CurrentCharge, SavingIsPerTonneOfMetalAndPerMonthOnlyWithARate) {
  const auto example = smeltwise::testing::worked_example();
  std::ostringstream console;
  const auto c = compare_current_charge(Product::hc_femn, femn_targets(), example.ores, {},
                                        example.lines, 4.0, 340.0, std::nullopt, console);
  ASSERT_TRUE(c.has_value()) << c.error();
  EXPECT_DOUBLE_EQ(c->saving, -40.0);
  EXPECT_DOUBLE_EQ(c->saving_per_mt, -10.0);
  EXPECT_FALSE(c->saving_per_month.has_value());
}

TEST(CurrentCharge, ALineWithoutItsMaterialFailsWithTheReason) {
  const auto example = smeltwise::testing::worked_example();
  std::ostringstream console;
  const auto c = compare_current_charge(Product::hc_femn, femn_targets(), example.ores, {},
                                        {{"Ore X", 1.0, 10.0}}, 1.0, 100.0, 1.0, console);
  ASSERT_FALSE(c.has_value());
  EXPECT_EQ(c.error().rfind("Today's charge cannot be assessed: ", 0), 0u) << c.error();
}

}  // namespace
}  // namespace smeltwise::calculation
