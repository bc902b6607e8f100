#include "chemistry/furnace_settings.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include "entry/read_float.hpp"

namespace smeltwise::chemistry {
namespace {

// The model forms its carbon factor as 1 + excess; the default must give the very 1.15 the
// charges were always built with.
TEST(FurnaceSettings, DefaultCarbonFactorIsExactlyTheOldOne) {
  for (const Product p : {Product::hc_femn, Product::hc_simn}) {
    // EXPECT_EQ allows no rounding slack: an excess whose sum with 1 lands on a double next to
    // 1.15 fails here, where EXPECT_DOUBLE_EQ would let it pass.
    EXPECT_EQ(1 + default_furnace_settings(p).carbon_excess, 1.15);
  }
}

// Without a rate set, the rates are the product's own, steps included, console lines too.
TEST(FurnaceSettings, DefaultRatesAreTheProductsOwn) {
  // The HC SiMn rows fall on different steps: 62/16 gives Mn 0.9 and Si 0.6, 65/13 gives 0.92 and
  // 0.5. The "x" cannot be read as a number, so that row also compares a warning and not just two
  // empty consoles.
  for (const auto& [product, mn, si] :
       {std::tuple{Product::hc_femn, "75", "1.5"}, std::tuple{Product::hc_simn, "62", "16"},
        std::tuple{Product::hc_simn, "65", "13"}, std::tuple{Product::hc_simn, "x", ""}}) {
    std::ostringstream a, b;
    EXPECT_EQ(recovery_rates(default_furnace_settings(product), product, mn, si, a),
              current_recovery(product, mn, si, b));
    EXPECT_EQ(a.str(), b.str());
    // From the Target's typed values alike.
    std::ostringstream quiet;
    // The conversion may warn again for "x"; that goes to quiet, which nobody checks, because the
    // console lines were compared above.
    const double mn_target = entry::read_float(mn, quiet);
    const double si_target = entry::read_float(si, quiet);
    EXPECT_EQ(recovery_rates(default_furnace_settings(product), product, mn_target, si_target),
              current_recovery(product, mn_target, si_target));
  }
}

// HC SiMn leaves Mn and Si unset by default, so that their steps decide. For 62/16 the Mn step
// would give 0.9, hence 0.8 can only come from the rate set here, while Si stays unset and keeps
// its step.
TEST(FurnaceSettings, ASiMnRateGivenReplacesTheStep) {
  FurnaceSettings s = default_furnace_settings(Product::hc_simn);
  s.recovery.Mn = 0.8;
  s.recovery.Fe = 0.97;
  std::ostringstream console;
  const RecoveryRates r = recovery_rates(s, Product::hc_simn, "62", "16", console);
  EXPECT_EQ(r.Mn, 0.8);
  EXPECT_EQ(r.Si, 0.6);  // still stepped by Si 16 %
  EXPECT_EQ(r.Fe, 0.97);
  EXPECT_EQ(r.C, 1.0);
}

// A calibrated step is read at the target it belongs to, and only there.
TEST(FurnaceSettings, SiMnStepsFollowTheTarget) {
  FurnaceSettings s = default_furnace_settings(Product::hc_simn);
  // mn_60 serves Mn targets from 60 to just under 64, si_below_14 those of Si under 14. Mn 62 with
  // Si 13.9 therefore reads both changed steps, and Mn 64 with Si 16 reads neither.
  s.steps.mn_60 = 0.85;
  s.steps.si_below_14 = 0.45;
  std::ostringstream console;
  const RecoveryRates at_62 = recovery_rates(s, Product::hc_simn, "62", "13.9", console);
  EXPECT_EQ(at_62.Mn, 0.85);
  EXPECT_EQ(at_62.Si, 0.45);
  const RecoveryRates at_64 = recovery_rates(s, Product::hc_simn, "64", "16", console);
  EXPECT_EQ(at_64.Mn, 0.92);
  EXPECT_EQ(at_64.Si, 0.6);
  s.recovery.Mn = 0.8;  // a rate given wins over every step
  EXPECT_EQ(recovery_rates(s, Product::hc_simn, "62", "16", console).Mn, 0.8);
  // The three calls share one stream, so an empty text shows that none of them printed.
  EXPECT_EQ(console.str(), "");
}

// One changed setting set and its expected verdict. The change is a plain function pointer, so the
// lambdas in the table must capture nothing. The name becomes part of the test's name and must be
// unique, with letters, digits and underscores only.
struct FaultRow {
  const char* name;
  Product product;
  void (*change)(FurnaceSettings&);
  const char* fault;  // nullptr: sound
};

// GoogleTest prints a failing parameter through this; without it the row would appear as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const FaultRow& row) { return os << row.name; }

class SettingsFaults : public ::testing::TestWithParam<FaultRow> {};

TEST_P(SettingsFaults, NameTheField) {
  const FaultRow& row = GetParam();
  FurnaceSettings s = default_furnace_settings(row.product);
  row.change(s);
  // The product is passed because it decides what is checked: the same inverted slag window is a
  // fault for HC SiMn and none for HC FeMn.
  const auto fault = settings_fault(s, row.product);
  if (row.fault == nullptr) {
    // The streamed message is evaluated only when the check fails, that is when a fault exists, so
    // a sound row never dereferences an empty result.
    EXPECT_FALSE(fault) << fault->message();
  } else {
    // ASSERT leaves the test here if no fault came back, before the next line dereferences it.
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->message(), row.fault);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SettingsFaults, ::testing::Values(
  FaultRow{"defaults_femn",      Product::hc_femn, [](FurnaceSettings&) {}, nullptr},
  FaultRow{"defaults_simn",      Product::hc_simn, [](FurnaceSettings&) {}, nullptr},
  FaultRow{"rate_ends_included", Product::hc_femn, [](FurnaceSettings& s) { s.recovery.Mn = 1; s.recovery.Fe = 0.3; s.recovery.S = 0; }, nullptr},
  FaultRow{"rate_above_one",     Product::hc_femn, [](FurnaceSettings& s) { s.recovery.Mn = 1.2; },
           "Mn recovery: 1.2 is outside 0.3 to 1"},
  FaultRow{"rate_below_zero",    Product::hc_simn, [](FurnaceSettings& s) { s.recovery.P = -0.1; },
           "P recovery: -0.1 is outside 0.3 to 1"},
  FaultRow{"not_a_number",       Product::hc_femn, [](FurnaceSettings& s) { s.carbon_excess = std::numeric_limits<double>::quiet_NaN(); },
           "Carbon excess: nan is outside 0 to 1"},
  FaultRow{"femn_rate_unset",    Product::hc_femn, [](FurnaceSettings& s) { s.recovery.Si.reset(); },
           "Si recovery: a value is needed"},
  // A recovery no furnace shows: a typo or a bad month. A Mn rate near 0 would also ask for a
  // charge without bound, since every charge is weighed by the Mn it brings to the metal.
  FaultRow{"mn_rate_zero",       Product::hc_femn, [](FurnaceSettings& s) { s.recovery.Mn = 0; },
           "Mn recovery: 0 is outside 0.3 to 1"},
  FaultRow{"mn_rate_tiny",       Product::hc_simn, [](FurnaceSettings& s) { s.recovery.Mn = 1e-300; },
           "Mn recovery: 1e-300 is outside 0.3 to 1"},
  FaultRow{"mn_rate_below_floor", Product::hc_femn, [](FurnaceSettings& s) { s.recovery.Mn = 0.2999; },
           "Mn recovery: 0.2999 is outside 0.3 to 1"},
  FaultRow{"fe_rate_below_floor", Product::hc_femn, [](FurnaceSettings& s) { s.recovery.Fe = 0.001; },
           "Fe recovery: 0.001 is outside 0.3 to 1"},
  FaultRow{"p_rate_below_floor", Product::hc_femn, [](FurnaceSettings& s) { s.recovery.P = 0.0021; },
           "P recovery: 0.0021 is outside 0.3 to 1"},
  FaultRow{"s_rate_above_half",  Product::hc_femn, [](FurnaceSettings& s) { s.recovery.S = 0.6; },
           "S recovery: 0.6 is outside 0 to 0.5"},
  // HC FeMn sends most of its Si to the slag by design; HC SiMn reduces about half of it.
  FaultRow{"femn_si_at_floor",   Product::hc_femn, [](FurnaceSettings& s) { s.recovery.Si = 0.01; }, nullptr},
  FaultRow{"femn_si_below_floor", Product::hc_femn, [](FurnaceSettings& s) { s.recovery.Si = 0.0001; },
           "Si recovery: 0.0001 is outside 0.01 to 0.5"},
  FaultRow{"simn_si_below_floor", Product::hc_simn, [](FurnaceSettings& s) { s.recovery.Si = 0.1; },
           "Si recovery: 0.1 is outside 0.2 to 0.9"},
  FaultRow{"mn_steps_zero",      Product::hc_simn, [](FurnaceSettings& s) { s.steps.mn_64 = s.steps.mn_60 = s.steps.mn_below_60 = 0; },
           "Mn recovery from 64 % Mn: 0 is outside 0.3 to 1"},
  // A step is a setting like any other, checked whether or not a rate stands in for it.
  FaultRow{"mn_steps_zero_under_a_rate", Product::hc_simn,
           [](FurnaceSettings& s) { s.steps.mn_below_60 = 0; s.recovery.Mn = 0.9; },
           "Mn recovery below 60 % Mn: 0 is outside 0.3 to 1"},
  FaultRow{"window_inverted",    Product::hc_femn, [](FurnaceSettings& s) { s.fe_window = {1.3, 1.25}; },
           "Fe window: the low end 1.3 lies above the high end 1.25"},
  FaultRow{"window_one_point",   Product::hc_femn, [](FurnaceSettings& s) { s.mn_window = {1, 1}; }, nullptr},
  FaultRow{"slag_window_simn",   Product::hc_simn, [](FurnaceSettings& s) { s.slag_window = {1.2, 1.1}; },
           "Slag window: the low end 1.2 lies above the high end 1.1"},
  // HC FeMn has no slag window: what it does not read, it does not check.
  FaultRow{"slag_window_femn",   Product::hc_femn, [](FurnaceSettings& s) { s.slag_window = {1.2, 1.1}; }, nullptr},
  FaultRow{"step_above_one",     Product::hc_simn, [](FurnaceSettings& s) { s.steps.si_15 = 1.5; },
           "Si recovery from 15 % Si: 1.5 is outside 0.2 to 0.9"},
  FaultRow{"entry_range",        Product::hc_simn, [](FurnaceSettings& s) { s.entry.Si_mn_58_59 = {14, 13}; },
           "Si entry range (Mn 58-59%): the low end 14 lies above the high end 13"},
  FaultRow{"penalty_negative",   Product::hc_femn, [](FurnaceSettings& s) { s.penalties.mgO = -1; },
           "MgO penalty: -1 is outside 0 to 1000000000"}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(FurnaceSettings, DifferencesNameSettingValueAndDefault) {
  FurnaceSettings femn = default_furnace_settings(Product::hc_femn);
  // The third argument gives the defaults of stepped rates. HC FeMn has none, so an empty one will
  // do: the 0.82 below comes from the product's own defaults.
  EXPECT_TRUE(setting_differences(femn, Product::hc_femn, {}).empty());
  femn.recovery.Mn = 0.78;
  femn.entry.Mn.high = 80;
  femn.penalties.slag = 250;
  // The list keeps its own order, not that of the assignments: the penalty comes before the entry
  // range although it was changed last.
  EXPECT_EQ(
      setting_differences(femn, Product::hc_femn, {}),
      (std::vector<std::string>{"Mn recovery 0.78 (default 0.82)", "Slag penalty 250 (default 500)",
                                "Mn entry range high 80 (default 76)"}));

  // A stepped rate's default is the step the target falls on.
  FurnaceSettings simn = default_furnace_settings(Product::hc_simn);
  simn.recovery.Si = 0.55;
  RecoveryRates stepped;
  // Mn has a step here too, but simn.recovery.Mn stays unset and so is not listed as a difference.
  stepped.Mn = 0.9;
  stepped.Si = 0.6;
  EXPECT_EQ(setting_differences(simn, Product::hc_simn, stepped),
            std::vector<std::string>{"Si recovery 0.55 (default 0.6)"});
}

TEST(FurnaceSettings, SettingTextIsShortWithoutATrailingPointZero) {
  EXPECT_EQ(setting_text(64), "64");
  EXPECT_EQ(setting_text(0.82), "0.82");
  // Default stream formatting, with its six digits, would turn this into 1e+06.
  EXPECT_EQ(setting_text(1000000), "1000000");
  EXPECT_EQ(setting_text(7.5), "7.5");
  EXPECT_EQ(setting_text(-0.1), "-0.1");
}

}  // namespace
}  // namespace smeltwise::chemistry
