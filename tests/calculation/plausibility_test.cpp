#include "calculation/plausibility.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace smeltwise::calculation {
namespace {

using chemistry::FurnaceSettings;
using chemistry::Product;

struct Row {
  const char* name;
  Product product;
  void (*change)(ChargeAssessment&, FurnaceSettings&);
  std::vector<std::string> warnings;
};

std::ostream& operator<<(std::ostream& os, const Row& row) { return os << row.name; }

// A charge of 1 MT that meets every target of its product exactly.
ChargeAssessment sound(Product product) {
  ChargeAssessment a;
  const bool simn = product == Product::hc_simn;
  a.achieved = simn ? AchievedMetal{62, 16, 0.25, 0.05, 19.7, 2.0}
                    : AchievedMetal{75, 1.5, 0.2, 0.05, 16.25, 7.0};
  a.basicity = simn ? 0.7 : 0.6;
  a.slag_mass = 1.0;
  a.mno_slag_mass = simn ? 0.15 : 0.3;
  a.total_MgO = simn ? 0.1 : 0.08;
  a.carbon_reduction = 0.5;
  a.carbon_charged = 0.6;
  return a;
}

chemistry::Target target_of(Product product) {
  return product == Product::hc_simn ? chemistry::Target{62, 16, 19.7, 2.0, 0.25, 0.05, 0.7}
                                     : chemistry::Target{75, 1.5, 16.25, 7.0, 0.2, 0.05, 0.6};
}

class Plausibility : public ::testing::TestWithParam<Row> {};

TEST_P(Plausibility, WarnsOfWhatAFurnaceCannotDo) {
  const Row& row = GetParam();
  ChargeAssessment a = sound(row.product);
  FurnaceSettings furnace = chemistry::default_furnace_settings(row.product);
  row.change(a, furnace);
  const chemistry::Target target = target_of(row.product);
  const chemistry::RecoveryRates rec{furnace.recovery.Mn.value_or(0.92), 0.9, 0.6, 0.8, 0.08, 1};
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

}  // namespace
}  // namespace smeltwise::calculation
