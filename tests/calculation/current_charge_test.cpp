// Today's charge next to the optimised one: the worked example as today's charge, costed,
// assessed and set against an optimised cost, with and without a production rate.
#include "calculation/current_charge.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chemistry/furnace_settings.hpp"
#include "common/number_text.hpp"
#include "support/worked_example.hpp"

namespace smeltwise::calculation {
namespace {

namespace figures = smeltwise::testing::worked_figures;
using chemistry::Product;

// The HC FeMn presets as the results show them, Fe by difference.
chemistry::Target femn_target() { return {75, 1.5, 16.25, 7.0, 0.20, 0.05, 0.6}; }

// Today's charge `lines` of the worked example's ore, assessed and judged as an optimised HC FeMn
// charge made for `target` with `furnace` (nullopt: the defaults) is.
Result<CurrentChargeComparison> compare(
    const std::vector<optimiser::ChargeLine>& lines, double T, double optimised_cost,
    std::optional<double> production, const chemistry::Target& target = femn_target(),
    const std::optional<chemistry::FurnaceSettings>& furnace = std::nullopt) {
  const chemistry::FurnaceSettings settings =
      furnace.value_or(chemistry::default_furnace_settings(Product::hc_femn));
  const chemistry::RecoveryRates rec =
      chemistry::recovery_rates(settings, Product::hc_femn, target.Mn, target.Si);
  const AssessmentBasis basis{Product::hc_femn, T, target.C, target, rec, settings};
  return compare_current_charge(basis, smeltwise::testing::worked_example().ores, {}, lines,
                                optimised_cost, production);
}

TEST(CurrentCharge, WorkedExampleIsCostedAssessedAndSetAgainstTheOptimisedCost) {
  const auto example = smeltwise::testing::worked_example();
  const auto c = compare(example.lines, 1.0, 262.5, 1500.0);
  ASSERT_TRUE(c.has_value()) << c.error();
  EXPECT_EQ(c->lines, example.lines);
  EXPECT_DOUBLE_EQ(c->total_cost, figures::GRAND_TOTAL);
  EXPECT_EQ(fixed(c->assessment.achieved.Mn, 3), figures::ACHIEVED[0]);
  EXPECT_EQ(fixed(c->assessment.basicity, 3), figures::BASICITY);
  EXPECT_DOUBLE_EQ(c->saving, 37.5);
  EXPECT_DOUBLE_EQ(c->saving_per_mt, 37.5);
  ASSERT_TRUE(c->saving_per_month.has_value());
  EXPECT_DOUBLE_EQ(*c->saving_per_month, 56250.0);
}

// Per tonne of metal: the same charge for 4 MT of metal saves a quarter as much per tonne.
// Without a rate there is no saving per month.
TEST(CurrentCharge, SavingIsPerTonneOfMetalAndPerMonthOnlyWithARate) {
  const auto example = smeltwise::testing::worked_example();
  const auto c = compare(example.lines, 4.0, 340.0, std::nullopt);
  ASSERT_TRUE(c.has_value()) << c.error();
  EXPECT_DOUBLE_EQ(c->saving, -40.0);
  EXPECT_DOUBLE_EQ(c->saving_per_mt, -10.0);
  EXPECT_FALSE(c->saving_per_month.has_value());
}

TEST(CurrentCharge, ALineWithoutItsMaterialFailsWithTheReason) {
  const auto example = smeltwise::testing::worked_example();
  const auto c = compare({{"Ore X", 1.0, 10.0}}, 1.0, 100.0, 1.0);
  ASSERT_FALSE(c.has_value());
  EXPECT_EQ(c.error().rfind("Today's charge cannot be assessed: ", 0), 0u) << c.error();
}

// Today's charge is assessed with the furnace's recoveries, as the optimised charge is: at a Mn
// recovery of 0.78 the worked example makes 0.78 / 0.82 of its Mn.
TEST(CurrentCharge, IsAssessedWithTheFurnaceSettings) {
  const auto example = smeltwise::testing::worked_example();
  chemistry::FurnaceSettings furnace = chemistry::default_furnace_settings(Product::hc_femn);
  furnace.recovery.Mn = 0.78;
  const auto c = compare(example.lines, 1.0, 262.5, std::nullopt, femn_target(), furnace);
  ASSERT_TRUE(c.has_value()) << c.error();
  EXPECT_EQ(fixed(c->assessment.achieved.Mn, 3), "62.400");
  const auto defaults = compare(example.lines, 1.0, 262.5, std::nullopt);
  ASSERT_TRUE(defaults.has_value()) << defaults.error();
  EXPECT_EQ(fixed(defaults->assessment.achieved.Mn, 3), figures::ACHIEVED[0]);
}

// The worked example against the HC FeMn presets makes too little Mn and Fe and too acid a slag:
// each window is named, in the order the model sets them.
TEST(CurrentCharge, NamesEveryWindowTodaysChargeMisses) {
  const auto example = smeltwise::testing::worked_example();
  const auto c = compare(example.lines, 1.0, 262.5, std::nullopt);
  ASSERT_TRUE(c.has_value()) << c.error();
  const std::vector<std::string> misses{"Mn 65.60 % below its window 74.25-75.75 %",
                                        "Fe 9.00 % below its window 12.19-20.31 %",
                                        "Basicity 0.308 below its window 0.570-0.630"};
  EXPECT_EQ(c->misses, misses);
  EXPECT_EQ(misses_text(*c),
            "Today's charge misses: Mn 65.60 % below its window 74.25-75.75 %; Fe 9.00 % below "
            "its window 12.19-20.31 %; Basicity 0.308 below its window 0.570-0.630");

  // Targets the charge meets: nothing to say.
  chemistry::Target met = femn_target();
  met.Mn = 65.6;
  met.Fe = 9;
  met.S_Basicity = 0.308;
  const auto keeps = compare(example.lines, 1.0, 262.5, std::nullopt, met);
  ASSERT_TRUE(keeps.has_value()) << keeps.error();
  EXPECT_TRUE(keeps->misses.empty());
  EXPECT_EQ(misses_text(*keeps), "");

  // The windows are those of the furnace settings.
  chemistry::FurnaceSettings wide = chemistry::default_furnace_settings(Product::hc_femn);
  wide.mn_window = {0.8, 1.2};
  const auto widened = compare(example.lines, 1.0, 262.5, std::nullopt, femn_target(), wide);
  ASSERT_TRUE(widened.has_value()) << widened.error();
  EXPECT_EQ(widened->misses.front(), "Fe 9.00 % below its window 12.19-20.31 %");
}

// A cost or saving beyond what a number holds is refused with its place, never shown as inf.
TEST(CurrentCharge, FiguresTooLargeForANumberAreRefusedWithTheirPlace) {
  const auto example = smeltwise::testing::worked_example();
  const auto per_month = compare(example.lines, 1.0, 262.5, 1e308);
  ASSERT_FALSE(per_month.has_value());
  EXPECT_EQ(per_month.error(),
            "Today's charge cannot be compared: the saving per month at a production rate of "
            "1e+308 MT per month is too large a number");

  const std::vector<optimiser::ChargeLine> huge{{"Ore W", 1e308, 150.0}};
  const auto weight = compare(huge, 1.0, 262.5, std::nullopt);
  ASSERT_FALSE(weight.has_value());
  EXPECT_EQ(weight.error(),
            "Today's charge cannot be compared: the cost of 'Ore W' (1e+308 MT at 150 per MT) is "
            "too large a number");
}

}  // namespace
}  // namespace smeltwise::calculation
