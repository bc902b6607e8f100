// Today's charge next to the optimised one: the worked example as today's charge, costed,
// assessed and set against an optimised cost, with and without a production rate.
#include "calculation/current_charge.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "chemistry/furnace_settings.hpp"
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

// Today's charge is assessed with the furnace's recoveries, as the optimised charge is: at a Mn
// recovery of 0.78 the worked example makes 0.78 / 0.82 of its Mn.
TEST(CurrentCharge, IsAssessedWithTheFurnaceSettings) {
  const auto example = smeltwise::testing::worked_example();
  chemistry::FurnaceSettings furnace = chemistry::default_furnace_settings(Product::hc_femn);
  furnace.recovery.Mn = 0.78;
  std::ostringstream console;
  const auto c = compare_current_charge(Product::hc_femn, femn_targets(), example.ores, {},
                                        example.lines, 1.0, 262.5, std::nullopt, console, furnace);
  ASSERT_TRUE(c.has_value()) << c.error();
  EXPECT_EQ(fixed(c->assessment.achieved.Mn, 3), "62.400");
  const auto defaults = compare_current_charge(Product::hc_femn, femn_targets(), example.ores, {},
                                               example.lines, 1.0, 262.5, std::nullopt, console);
  ASSERT_TRUE(defaults.has_value()) << defaults.error();
  EXPECT_EQ(fixed(defaults->assessment.achieved.Mn, 3), figures::ACHIEVED[0]);
}

// The worked example against the HC FeMn presets makes too little Mn and Fe and too acid a slag:
// each window is named, in the order the model sets them.
TEST(CurrentCharge, NamesEveryWindowTodaysChargeMisses) {
  const auto example = smeltwise::testing::worked_example();
  std::ostringstream console;
  const auto c = compare_current_charge(Product::hc_femn, femn_targets(), example.ores, {},
                                        example.lines, 1.0, 262.5, std::nullopt, console);
  ASSERT_TRUE(c.has_value()) << c.error();
  const std::vector<std::string> misses{"Mn 65.60 % below its window 74.25-75.75 %",
                                        "Fe 9.00 % below its window 12.19-20.31 %",
                                        "Basicity 0.308 below its window 0.570-0.630"};
  EXPECT_EQ(c->misses, misses);
  EXPECT_EQ(misses_text(*c),
            "Today's charge misses: Mn 65.60 % below its window 74.25-75.75 %; Fe 9.00 % below "
            "its window 12.19-20.31 %; Basicity 0.308 below its window 0.570-0.630");

  // Targets the charge meets: nothing to say.
  entry::FieldTexts met = femn_targets();
  met["Mn %"] = "65.6";
  met["Fe %"] = "9";
  met["S.Basicity"] = "0.308";
  const auto keeps = compare_current_charge(Product::hc_femn, met, example.ores, {}, example.lines,
                                            1.0, 262.5, std::nullopt, console);
  ASSERT_TRUE(keeps.has_value()) << keeps.error();
  EXPECT_TRUE(keeps->misses.empty());
  EXPECT_EQ(misses_text(*keeps), "");

  // The windows are those of the furnace settings.
  chemistry::FurnaceSettings wide = chemistry::default_furnace_settings(Product::hc_femn);
  wide.mn_window = {0.8, 1.2};
  const auto widened =
      compare_current_charge(Product::hc_femn, femn_targets(), example.ores, {}, example.lines, 1.0,
                             262.5, std::nullopt, console, wide);
  ASSERT_TRUE(widened.has_value()) << widened.error();
  EXPECT_EQ(widened->misses.front(), "Fe 9.00 % below its window 12.19-20.31 %");
}

// A cost or saving beyond what a number holds is refused with its place, never shown as inf.
TEST(CurrentCharge, FiguresTooLargeForANumberAreRefusedWithTheirPlace) {
  const auto example = smeltwise::testing::worked_example();
  std::ostringstream console;
  const auto per_month = compare_current_charge(Product::hc_femn, femn_targets(), example.ores, {},
                                                example.lines, 1.0, 262.5, 1e308, console);
  ASSERT_FALSE(per_month.has_value());
  EXPECT_EQ(per_month.error(),
            "Today's charge cannot be compared: the saving per month at a production rate of "
            "1e+308 MT per month is too large a number");

  const std::vector<optimiser::ChargeLine> huge{{"Ore W", 1e308, 150.0}};
  const auto weight = compare_current_charge(Product::hc_femn, femn_targets(), example.ores, {},
                                             huge, 1.0, 262.5, std::nullopt, console);
  ASSERT_FALSE(weight.has_value());
  EXPECT_EQ(weight.error(),
            "Today's charge cannot be compared: the cost of 'Ore W' (1e+308 MT at 150 per MT) is "
            "too large a number");
}

}  // namespace
}  // namespace smeltwise::calculation
