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

// The worked example's ore with the coke its reduction and its metal need (0.272 MT of carbon
// against a need of 1.15 x 0.1706 + 0.07 = 0.2662 MT).
std::vector<optimiser::ChargeLine> with_coke(double coke_mt = 0.32) {
  std::vector<optimiser::ChargeLine> lines = smeltwise::testing::worked_example().lines;
  lines.push_back({"Coke K", coke_mt, 0.0});
  return lines;
}

// Today's charge `lines` of the worked example's ore and the coke, assessed and judged as an
// optimised HC FeMn charge made for `target` with `furnace` (nullopt: the defaults) is, against
// an optimised charge of `optimised_cost` whose energy is `optimised_energy`.
Result<CurrentChargeComparison> compare(
    const std::vector<optimiser::ChargeLine>& lines, double T, double optimised_cost,
    std::optional<double> production, const chemistry::Target& target = femn_target(),
    const std::optional<chemistry::FurnaceSettings>& furnace = std::nullopt,
    const ChargeEnergy& optimised_energy = {}) {
  const chemistry::FurnaceSettings settings =
      furnace.value_or(chemistry::default_furnace_settings(Product::hc_femn));
  const chemistry::RecoveryRates rec =
      chemistry::recovery_rates(settings, Product::hc_femn, target.Mn, target.Si);
  const AssessmentBasis basis{Product::hc_femn, T, target.C, target, rec, settings};
  return compare_current_charge(basis, smeltwise::testing::worked_example().ores,
                                {smeltwise::testing::free_coke()}, lines, optimised_cost,
                                optimised_energy, production);
}

TEST(CurrentCharge, WorkedExampleIsCostedAssessedAndSetAgainstTheOptimisedCost) {
  const auto c = compare(with_coke(), 1.0, 262.5, 1500.0);
  ASSERT_TRUE(c.has_value()) << c.error();
  EXPECT_EQ(c->lines, with_coke());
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
  const auto c = compare(with_coke(), 4.0, 340.0, std::nullopt);
  ASSERT_TRUE(c.has_value()) << c.error();
  EXPECT_DOUBLE_EQ(c->saving, -40.0);
  EXPECT_DOUBLE_EQ(c->saving_per_mt, -10.0);
  EXPECT_FALSE(c->saving_per_month.has_value());
}

TEST(CurrentCharge, ALineWithoutItsMaterialFailsWithTheReason) {
  const auto c = compare({{"Ore X", 1.0, 10.0}}, 1.0, 100.0, 1.0);
  ASSERT_FALSE(c.has_value());
  EXPECT_EQ(c.error().rfind("Today's charge cannot be assessed: ", 0), 0u) << c.error();
}

// Today's charge is assessed with the furnace's recoveries, as the optimised charge is: at a Mn
// recovery of 0.78 the worked example makes 0.78 / 0.82 of its Mn.
TEST(CurrentCharge, IsAssessedWithTheFurnaceSettings) {
  chemistry::FurnaceSettings furnace = chemistry::default_furnace_settings(Product::hc_femn);
  furnace.recovery.Mn = 0.78;
  const auto c = compare(with_coke(), 1.0, 262.5, std::nullopt, femn_target(), furnace);
  ASSERT_TRUE(c.has_value()) << c.error();
  EXPECT_EQ(fixed(c->assessment.achieved.Mn, 3), "62.400");
  const auto defaults = compare(with_coke(), 1.0, 262.5, std::nullopt);
  ASSERT_TRUE(defaults.has_value()) << defaults.error();
  EXPECT_EQ(fixed(defaults->assessment.achieved.Mn, 3), figures::ACHIEVED[0]);
}

// The worked example against the HC FeMn presets makes too little Mn and Fe and too acid a slag:
// each window is named, in the order the model sets them.
TEST(CurrentCharge, NamesEveryWindowTodaysChargeMisses) {
  const auto c = compare(with_coke(), 1.0, 262.5, std::nullopt);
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
  const auto keeps = compare(with_coke(), 1.0, 262.5, std::nullopt, met);
  ASSERT_TRUE(keeps.has_value()) << keeps.error();
  EXPECT_TRUE(keeps->misses.empty());
  EXPECT_EQ(misses_text(*keeps), "");

  // The windows are those of the furnace settings.
  chemistry::FurnaceSettings wide = chemistry::default_furnace_settings(Product::hc_femn);
  wide.mn_window = {0.8, 1.2};
  const auto widened = compare(with_coke(), 1.0, 262.5, std::nullopt, femn_target(), wide);
  ASSERT_TRUE(widened.has_value()) << widened.error();
  EXPECT_EQ(widened->misses.front(), "Fe 9.00 % below its window 12.19-20.31 %");
}

// A cost or saving beyond what a number holds is refused with its place, never shown as inf.
TEST(CurrentCharge, FiguresTooLargeForANumberAreRefusedWithTheirPlace) {
  const auto per_month = compare(with_coke(), 1.0, 262.5, 1e308);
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

// Today's charge is judged as every charge is: what a furnace cannot do travels with the
// comparison, and a metal that cannot be right gets no saving at all.
TEST(CurrentCharge, IsJudgedLikeTheOptimisedCharge) {
  struct Row {
    const char* why;
    std::vector<optimiser::ChargeLine> lines;
    double T;
    std::optional<double> ceiling;
    std::vector<std::string> warnings;  // with the comparison
    const char* refusal;                // instead of it
  };
  const std::vector<Row> rows{
      {"carbon at its need", with_coke(), 1.0, std::nullopt, {}, nullptr},
      {"carbon short of the need",
       with_coke(0.2),
       1.0,
       std::nullopt,
       {"Carbon charged 0.170 MT falls 0.096 MT (36.14 %) short of the 0.266 MT the charge needs"},
       nullptr},
      {"carbon far above the need",
       with_coke(0.6),
       1.0,
       std::nullopt,
       {"Carbon charged 0.510 MT exceeds the 0.266 MT the charge needs by more than half"},
       nullptr},
      {"carbon above the ceiling",
       with_coke(0.4),
       1.0,
       1.1,
       {"Carbon charged 0.340 MT is 1.277 times the 0.266 MT the charge needs, above its ceiling "
        "of 1.1"},
       nullptr},
      {"no reductant at all",
       smeltwise::testing::worked_example().lines,
       1.0,
       std::nullopt,
       {},
       "Today's charge cannot be compared: it charges no fixed carbon, while reducing its Mn, Fe "
       "and Si takes 0.171 MT (for 1.000 MT of metal)"},
      // Today's charge typed for 1 MT of metal against a Total MT of 0.001.
      {"a metal of far more than 100 %",
       with_coke(),
       0.001,
       std::nullopt,
       {},
       "Today's charge cannot be compared: its metal's elements add up to 75541.84 %, more than a "
       "metal can hold (for 0.001 MT of metal)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    chemistry::FurnaceSettings furnace = chemistry::default_furnace_settings(Product::hc_femn);
    furnace.carbon_ceiling = row.ceiling;
    const auto c = compare(row.lines, row.T, 262.5, std::nullopt, femn_target(), furnace);
    if (row.refusal != nullptr) {
      ASSERT_FALSE(c.has_value());
      EXPECT_EQ(c.error(), row.refusal);
      continue;
    }
    ASSERT_TRUE(c.has_value()) << c.error();
    // The energy check speaks of every charge of one ore and a coke; only the rows' own
    // findings are compared.
    std::vector<std::string> warnings;
    for (const std::string& w : c->warnings) {
      if (w.rfind("Electric energy", 0) != 0) warnings.push_back(w);
    }
    // The ore alone makes a metal of 82.53 % and a slag poor in MgO, whatever the coke.
    std::vector<std::string> expected = row.warnings;
    expected.emplace_back("The metal's elements add up to 82.53 % (a metal holds 97 to 100 %)");
    expected.emplace_back("MgO in the slag 3.71 % misses its aim of 8.00 % by more than 2.00 %");
    EXPECT_EQ(warnings, expected);
    EXPECT_EQ(c->misses.size(), 3u);  // the worked example misses Mn, Fe and basicity
  }
}

// With a price of energy the optimiser weighed the energy beside the materials, and so does the
// saving: against the same optimised charge, a price p adds p times today's kWh less the
// optimised charge's to it, and the text says what the saving holds.
TEST(CurrentCharge, SavesTheEnergyTooWhenItIsPriced) {
  ChargeEnergy optimised;
  optimised.kwh = 1500.0;
  optimised.kwh_per_mt = 1500.0;
  const auto unpriced =
      compare(with_coke(), 1.0, 262.5, 1500.0, femn_target(), std::nullopt, optimised);
  ASSERT_TRUE(unpriced.has_value()) << unpriced.error();
  EXPECT_FALSE(unpriced->energy_cost_saving);
  EXPECT_DOUBLE_EQ(unpriced->saving, 300.0 - 262.5);
  const double today_kwh = unpriced->energy.kwh;
  EXPECT_GT(today_kwh, 0.0);
  const std::vector<ComparisonRow> rows = comparison_rows(*unpriced, unpriced->assessment);
  EXPECT_EQ(rows.back().label, "kWh per MT");
  EXPECT_DOUBLE_EQ(rows.back().today, today_kwh);
  EXPECT_DOUBLE_EQ(rows.back().optimised, 1500.0);

  chemistry::FurnaceSettings furnace = chemistry::default_furnace_settings(Product::hc_femn);
  furnace.energy.price_per_kwh = 0.08;
  optimised.price_per_kwh = 0.08;
  optimised.cost = 0.08 * 1500.0;
  const auto priced = compare(with_coke(), 1.0, 262.5, 1500.0, femn_target(), furnace, optimised);
  ASSERT_TRUE(priced.has_value()) << priced.error();
  ASSERT_TRUE(priced->energy_cost_saving);
  EXPECT_NEAR(*priced->energy_cost_saving, 0.08 * (today_kwh - 1500.0), 1e-9);
  EXPECT_NEAR(priced->saving - unpriced->saving, 0.08 * (today_kwh - 1500.0), 1e-9);
  EXPECT_NEAR(*priced->saving_per_month, priced->saving * 1500.0, 1e-6);
  EXPECT_EQ(saving_text(*priced, 1.0),
            "Saving: " + fixed(priced->saving, 2) + " for 1.000 MT, " + fixed(priced->saving, 2) +
                " per MT of metal, " + fixed(priced->saving * 1500.0, 2) +
                " per month (materials and electric energy at 0.0800 per kWh)");
}

}  // namespace
}  // namespace smeltwise::calculation
