/*
 * Checks which findings a charge assessment gives rise to, and their exact wording, by starting
 * from a charge that meets its product's targets and spoiling one figure or setting at a time.
 * Table rows carry the change and the complete list of messages expected after it, so an extra,
 * missing or reordered message fails as surely as a wrong number. The same row type drives two
 * suites, one for the general warnings and one for the shorter list of missed windows. A separate
 * table varies the electric energy on an untouched charge, and a plain test covers a slag window
 * at 2 MT of metal.
 */
#include "calculation/plausibility.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace smeltwise::calculation {
namespace {

using chemistry::FurnaceSettings;
using chemistry::Product;

// One case for either the warnings or the window misses: the baseline of `product`, altered by
// `change`, must give exactly `warnings`.
struct Row {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must be unique within its suite.
  const char* name;
  Product product;
  // A plain function pointer, so the rows' lambdas cannot capture anything. It gets both the
  // charge and the settings because some findings must be isolated: an Fe of 12 would also fall
  // under the default floor of 12.19, so metal_under_97 lowers that floor to 0.5 x 16.25 = 8.125
  // and only the metal's sum is left to report. In the same way mn_outside_window takes 1 from Mn
  // and gives it to Fe, which keeps the sum at 100.
  void (*change)(ChargeAssessment&, FurnaceSettings&);
  // Compared as a whole and in order; an empty list means that nothing at all may be reported.
  std::vector<std::string> warnings;
};

// GoogleTest prints a parameter through this operator when a case fails; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Row& row) { return os << row.name; }

// A charge of 1 MT that meets every target of its product exactly.
ChargeAssessment sound(Product product) {
  ChargeAssessment a;
  const bool simn = product == Product::hc_simn;
  // The order here is Mn, Si, P, S, Fe, C. Both metals add up to exactly 100 %, so a row that
  // raises one element by itself also raises the sum: Fe at 16.85 instead of 16.25 gives 100.60 %.
  a.achieved = simn ? AchievedMetal{62, 16, 0.25, 0.05, 19.7, 2.0}
                    : AchievedMetal{75, 1.5, 0.2, 0.05, 16.25, 7.0};
  a.basicity = simn ? 0.7 : 0.6;
  // With 1 MT of slag, the oxide masses below read directly as shares: 0.3 MT of MnO is 30 %,
  // above HC FeMn's floor of 28 %, and 0.15 MT is 15 %, above HC SiMn's 13 %. A row that changes
  // the slag mass has to move the MnO with it, or the share changes too.
  a.slag_mass = 1.0;
  a.mno_slag_mass = simn ? 0.15 : 0.3;
  a.total_MgO = simn ? 0.1 : 0.08;
  a.carbon_reduction = 0.5;
  // For HC FeMn the need is 0.575 + 0.07 = 0.645 MT, so 0.65 is barely enough; for HC SiMn it is
  // 0.575 + 0.02 = 0.595 MT. Raising the reduction carbon without the charged carbon would
  // therefore bring on a shortage warning.
  a.carbon_charged = 0.65;  // the need is 1.15 x 0.5 plus the metal's carbon
  return a;
}

// The targets that the baseline charge meets; a figure changed here must be changed there as well,
// or the rows that expect no finding fail.
chemistry::Target target_of(Product product) {
  // The order differs from that of the achieved metal: Fe and C come before P and S, and basicity
  // is last. All are plain numbers, so a list copied from one type to the other would still
  // compile with its values in the wrong places.
  return product == Product::hc_simn ? chemistry::Target{62, 16, 19.7, 2.0, 0.25, 0.05, 0.7}
                                     : chemistry::Target{75, 1.5, 16.25, 7.0, 0.2, 0.05, 0.6};
}

// Adds nothing to the base class; it gives the suite its own name and with it its own table of
// rows.
class Plausibility : public ::testing::TestWithParam<Row> {};

TEST_P(Plausibility, WarnsOfWhatAFurnaceCannotDo) {
  const Row& row = GetParam();
  ChargeAssessment a = sound(row.product);
  FurnaceSettings furnace = chemistry::default_furnace_settings(row.product);
  // Has to run before the recoveries are built and the charge is judged, since both read the
  // furnace settings that a row may have altered.
  row.change(a, furnace);
  const chemistry::Target target = target_of(row.product);
  // A Mn recovery set in the furnace settings wins, otherwise 0.92 is used. The expected text of
  // mno_conflict_of_settings depends on that 0.92: it leaves 0.0696 MT of MnO, which is 8.70 % of
  // 0.8 MT of slag.
  const chemistry::RecoveryRates rec{furnace.recovery.Mn.value_or(0.92), 0.9, 0.6, 0.8, 0.08, 1};
  // The 1.0 is the metal in MT. No energy is passed here, and no row of this table expects a
  // message about it.
  EXPECT_EQ(plausibility_warnings({row.product, a, target, 1.0, rec, furnace}), row.warnings);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, Plausibility, ::testing::Values(
  Row{"sound_femn", Product::hc_femn, [](ChargeAssessment&, FurnaceSettings&) {}, {}},
  Row{"sound_simn", Product::hc_simn, [](ChargeAssessment&, FurnaceSettings&) {}, {}},
  // Coke bought for the iron in its ash: far more carbon than the reduction and the metal take.
  Row{"carbon_far_above_need", Product::hc_simn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.carbon_reduction = 0.6; a.carbon_charged = 5.23; },
      {"Carbon charged 5.230 MT exceeds the 0.710 MT the charge needs by more than half"}},
  // Half above the need is still plausible.
  Row{"carbon_at_half_above", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.carbon_reduction = 0.6; a.carbon_charged = 1.5 * (1.15 * 0.6 + 0.07); }, {}},
  // A rule-based charge past the carbon ceiling: a window the model holds hard is broken, and
  // said so, besides being far above the need. The need is 1.15 x 0.6 + 0.07 = 0.76.
  Row{"carbon_above_its_ceiling", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings& f) { a.carbon_reduction = 0.6; a.carbon_charged = 1.9114; f.carbon_ceiling = 1.0; },
      {"Carbon charged 1.911 MT exceeds the 0.760 MT the charge needs by more than half",
       "Carbon charged 1.911 MT is 2.515 times the 0.760 MT the charge needs, above its ceiling of 1"}},
  Row{"carbon_on_its_ceiling", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings& f) { a.carbon_reduction = 0.6; a.carbon_charged = 1.3 * 0.76; f.carbon_ceiling = 1.3; }, {}},
  // A quartzite minimum leaves the rule-based charge short: the need is 1.15 x 0.6 + 0.07.
  Row{"carbon_short_of_need", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.carbon_reduction = 0.6; a.carbon_charged = 0.5; },
      {"Carbon charged 0.500 MT falls 0.260 MT (34.21 %) short of the 0.760 MT the charge needs"}},
  Row{"carbon_at_need", Product::hc_simn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.carbon_reduction = 0.6; a.carbon_charged = 1.15 * 0.6 + 0.02; }, {}},
  // Targets that add up to 100 with Fe by difference: rounding alone tips the sum over 100.
  Row{"metal_sum_over_100_by_rounding", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.achieved.Fe = 16.28; }, {}},
  Row{"metal_sum_at_the_tolerance", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.achieved.Fe = 16.75; }, {}},
  Row{"metal_sum_past_the_tolerance", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.achieved.Fe = 16.85; },
      {"The metal's elements add up to 100.60 % (a metal holds 97 to 100 %)"}},
  Row{"metal_over_100", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings& f) { a.achieved.Fe = 20; f.fe_window.high = 2; },
      {"The metal's elements add up to 103.75 % (a metal holds 97 to 100 %)"}},
  Row{"metal_under_97", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings& f) { a.achieved.Fe = 12; f.fe_window.low = 0.5; },
      {"The metal's elements add up to 95.75 % (a metal holds 97 to 100 %)"}},
  Row{"mn_outside_window", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.achieved.Mn = 74; a.achieved.Fe = 17.25; },
      {"Mn 74.000 % lies outside its window 74.250 to 75.750 %"}},
  Row{"basicity_outside_window", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.basicity = 0.5; },
      {"Basicity 0.500 lies outside its window 0.570 to 0.630"}},
  Row{"mno_below_minimum", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.mno_slag_mass = 0.2; },
      {"MnO in the slag 20.00 % is below its minimum of 28.00 %"}},
  // 0.08 / 0.92 x 0.62 / 0.7745 = 0.0696 MT of MnO at most, in at least 0.8 MT of slag.
  Row{"mno_conflict_of_settings", Product::hc_simn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.mno_slag_mass = 0.08; },
      {"MnO in the slag 8.00 % is below its minimum of 13.00 %: a conflict of settings, the Mn "
       "recovery 0.92 leaves at most 8.70 % MnO in a slag of at least 0.8 MT per MT of metal"}},
  Row{"mno_floor_lowered", Product::hc_simn,
      [](ChargeAssessment& a, FurnaceSettings& f) { a.mno_slag_mass = 0.08; f.mno_min_share = 0.08; }, {}},
  Row{"mgo_beyond_tolerance", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.total_MgO = 0.01; },
      {"MgO in the slag 1.00 % misses its aim of 8.00 % by more than 2.00 %"}},
  Row{"mgo_within_tolerance", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.total_MgO = 0.065; }, {}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

class WindowMisses : public ::testing::TestWithParam<Row> {};

// Follows the same steps as the warnings test but expects other wording: the side on which a
// window is missed, and percentages with two decimals.
TEST_P(WindowMisses, NameEveryWindowTheChargeMisses) {
  const Row& row = GetParam();
  ChargeAssessment a = sound(row.product);
  FurnaceSettings furnace = chemistry::default_furnace_settings(row.product);
  row.change(a, furnace);
  const chemistry::Target target = target_of(row.product);
  const chemistry::RecoveryRates rec{furnace.recovery.Mn.value_or(0.92), 0.9, 0.6, 0.8, 0.08, 1};
  // Only windows count here, not the general plausibility of the metal: si_is_no_window_of_femn
  // puts Si at 14, which makes the elements add up to 112.5 %, and still expects an empty list.
  EXPECT_EQ(window_misses({row.product, a, target, 1.0, rec, furnace}), row.warnings);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, WindowMisses, ::testing::Values(
  Row{"sound_femn", Product::hc_femn, [](ChargeAssessment&, FurnaceSettings&) {}, {}},
  Row{"sound_simn", Product::hc_simn, [](ChargeAssessment&, FurnaceSettings&) {}, {}},
  Row{"mn_below", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.achieved.Mn = 73.522; },
      {"Mn 73.52 % below its window 74.25-75.75 %"}},
  // On the bound is inside, whatever the last bits.
  Row{"mn_on_its_floor", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.achieved.Mn = 75 * 0.99; }, {}},
  Row{"window_of_the_settings", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings& f) { a.achieved.Mn = 73.522; f.mn_window = {0.98, 1.02}; }, {}},
  Row{"fe_above", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.achieved.Fe = 21; },
      {"Fe 21.00 % above its window 12.19-20.31 %"}},
  Row{"si_counts_for_simn", Product::hc_simn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.achieved.Si = 14; },
      {"Si 14.00 % below its window 14.40-17.60 %"}},
  Row{"si_is_no_window_of_femn", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.achieved.Si = 14; }, {}},
  Row{"basicity_and_slag_of_simn", Product::hc_simn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.basicity = 0.5; a.slag_mass = 1.2; a.mno_slag_mass = 0.18; },
      {"Basicity 0.500 below its window 0.665-0.735", "Slag 1.200 MT above its window 0.800-1.100 MT"}},
  Row{"slag_is_no_window_of_femn", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.slag_mass = 1.2; a.mno_slag_mass = 0.36; }, {}},
  Row{"mno_below_its_floor", Product::hc_femn,
      [](ChargeAssessment& a, FurnaceSettings&) { a.mno_slag_mass = 0.2; },
      {"MnO in the slag 20.00 % below its floor of 28.00 %"}},
  Row{"every_window_in_order", Product::hc_simn,
      [](ChargeAssessment& a, FurnaceSettings&) {
        // The values go in as Mn, Si, P, S, Fe, C, while the misses are expected with Fe before
        // Si. The MnO share is 0.05 / 0.5 = 10 %, under the floor of 13 %.
        a.achieved = {60, 14, 0.25, 0.05, 30, 2.0}; a.basicity = 0.8; a.slag_mass = 0.5; a.mno_slag_mass = 0.05; },
      {"Mn 60.00 % below its window 61.38-62.62 %", "Fe 30.00 % above its window 14.77-24.62 %",
       "Si 14.00 % below its window 14.40-17.60 %", "Basicity 0.800 above its window 0.665-0.735",
       "Slag 0.500 MT below its window 0.800-1.100 MT", "MnO in the slag 10.00 % below its floor of 13.00 %"}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// HC SiMn's slag window is tonnes per MT of metal: both its ends scale with the metal tapped.
TEST(WindowMisses, TheSlagWindowScalesWithTheMetalAtBothEnds) {
  const Product simn = Product::hc_simn;
  const FurnaceSettings furnace = chemistry::default_furnace_settings(simn);
  const chemistry::Target target = target_of(simn);
  const chemistry::RecoveryRates rec{0.92, 0.9, 0.6, 0.8, 0.08, 1};
  // Twice 0.8 and twice 1.1. A lower end left unscaled would let 1.5 pass, and an upper end left
  // unscaled would reject 2.1.
  const double T = 2.0;  // a window of 1.6 to 2.2 MT
  // The slag mass in MT and the misses it must give; 1.6 and 2.2 lie on the bounds and count as
  // inside.
  const std::pair<double, std::vector<std::string>> cases[] = {
      {2.1, {}},
      {2.2, {}},
      {1.6, {}},
      {2.3, {"Slag 2.300 MT above its window 1.600-2.200 MT"}},
      {1.5, {"Slag 1.500 MT below its window 1.600-2.200 MT"}},
  };
  for (const auto& [slag, warnings] : cases) {
    ChargeAssessment a = sound(simn);
    a.slag_mass = slag;
    // Keeps MnO at 15 % of whatever slag the case has. Left at 0.15 MT, it would be 6.5 % of 2.3
    // MT and add a miss of the MnO floor to the one under test.
    a.mno_slag_mass = 0.15 * slag;
    a.total_MgO = 0.1 * slag;
    // The slag mass is printed on failure, since the cases share one test and have no names.
    EXPECT_EQ(window_misses({simn, a, target, T, rec, furnace}), warnings) << slag;
  }
}

// One case of the energy check: the charge itself stays at its baseline, so the energy message is
// the only one that can be expected.
struct EnergyRow {
  const char* name;
  Product product;
  double kwh_per_mt;  // for 1 MT of metal
  std::vector<std::string> warnings;
  // Rows that leave this out get the small credit; only credit_largest sets it, to -1e6.
  double mno2_credit = -50;  // a credit larger than every other term makes it the largest
};

std::ostream& operator<<(std::ostream& os, const EnergyRow& row) { return os << row.name; }

// Kept apart from the other suites because its parameter is an energy and not a change to the
// charge.
class EnergyPlausibility : public ::testing::TestWithParam<EnergyRow> {};

// The estimate per MT against the range furnaces of the product use, naming the term that
// weighs most by its size (here excess carbon, or the credit when that is made the largest).
TEST_P(EnergyPlausibility, WarnsOfAnEnergyNoFurnaceUses) {
  const EnergyRow& row = GetParam();
  const ChargeAssessment a = sound(row.product);
  const FurnaceSettings furnace = chemistry::default_furnace_settings(row.product);
  const chemistry::Target target = target_of(row.product);
  const chemistry::RecoveryRates rec{0.92, 0.9, 0.6, 0.8, 0.08, 1};
  ChargeEnergy e;
  const double T = 1.0;
  e.kwh = row.kwh_per_mt * T;
  // Set by hand beside the total, because the two are separate fields and neither follows from the
  // other.
  e.kwh_per_mt = row.kwh_per_mt;
  // Every term but one small; the one left is what the charge is made of.
  e.terms = {100, row.mno2_credit, 10, 200, 300, 410, 50, 0, 0, 350};
  // Makes the terms add up to the row's energy. With the usual credit the others total 1370, so
  // 4100 leaves 2730 for excess carbon, while 1400 leaves only 30 and metal heat at 410 becomes
  // the largest. With a credit of -1e6 the remainder is 999580, just smaller in size than the
  // credit, so the credit is named although it is negative. The term must still be zero when the
  // total is taken, or it would be counted in its own remainder.
  e.terms.excess_carbon = e.kwh - e.terms.total();
  // The energy is handed over by address as the last member, which is what brings the energy check
  // into play.
  EXPECT_EQ(plausibility_warnings({row.product, a, target, T, rec, furnace, &e}), row.warnings);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, EnergyPlausibility, ::testing::Values(
  EnergyRow{"femn_usual",      Product::hc_femn, 2200, {}},
  EnergyRow{"femn_lowest",     Product::hc_femn, 1500, {}},
  EnergyRow{"femn_highest",    Product::hc_femn, 4000, {}},
  EnergyRow{"femn_too_little", Product::hc_femn, 1400,
            {"Electric energy 1400 kWh per MT of metal lies below the 1500-4000 kWh per MT usual for "
             "HC FeMn; its largest term is Metal heat at 410 kWh per MT"}},
  EnergyRow{"femn_too_much",   Product::hc_femn, 4100,
            {"Electric energy 4100 kWh per MT of metal lies above the 1500-4000 kWh per MT usual for "
             "HC FeMn; its largest term is Excess carbon at 2730 kWh per MT"}},
  EnergyRow{"simn_usual",      Product::hc_simn, 3500, {}},
  EnergyRow{"simn_too_little", Product::hc_simn, 2400,
            {"Electric energy 2400 kWh per MT of metal lies below the 2500-6000 kWh per MT usual for "
             "HC SiMn; its largest term is Excess carbon at 1030 kWh per MT"}},
  // The charge that takes two tonnes of coal per tonne of metal.
  EnergyRow{"simn_too_much",   Product::hc_simn, 7800,
            {"Electric energy 7800 kWh per MT of metal lies above the 2500-6000 kWh per MT usual for "
             "HC SiMn; its largest term is Excess carbon at 6430 kWh per MT"}},
  EnergyRow{"credit_largest",  Product::hc_femn, 1000,
            {"Electric energy 1000 kWh per MT of metal lies below the 1500-4000 kWh per MT usual for "
             "HC FeMn; its largest term is Higher oxide credit (MnO2) at -1000000 kWh per MT"},
            -1e6}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace smeltwise::calculation
