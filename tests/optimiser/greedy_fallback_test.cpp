// The greedy fallback's three stages, with contributions given directly so that every expected
// weight can be worked out from the rules by hand.
#include "optimiser/greedy_fallback.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "chemistry/constants.hpp"
#include "common/number_text.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::optimiser {
namespace {

using chemistry::Contributions;
using chemistry::Group;
using chemistry::RecoveryRates;
using chemistry::STOICH_C;
using chemistry::Target;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr RecoveryRates FEMN_RATES{0.82, 0.9, 0.1, 0.8, 0.05, 1.0};
constexpr double T = 10;

// The materials the test lists point at: a deque keeps each one in place for the whole run.
const chemistry::Material* kept(chemistry::Material m) {
  static std::deque<chemistry::Material> materials;
  materials.push_back(std::move(m));
  return &materials.back();
}

MaterialContributions ore(std::string name, double cost, Contributions k) {
  return {kept({.name = std::move(name), .cost = cost, .group = Group::ore}), k};
}
MaterialContributions rf(std::string name, double cost, Contributions k) {
  return {kept({.name = std::move(name), .cost = cost, .group = Group::rf}), k};
}

struct Case {
  std::vector<MaterialContributions> ores, rfs;
  Target target{.Mn = 70, .Fe = 20, .C = 7, .S_Basicity = 1.0};
  testing::RecordingLog log;

  ChargeResult run() { return greedy_fallback(ores, rfs, FEMN_RATES, target, T, log); }
};

// Rich ranks first by Mn per Fe; Coke and Anthracite tie on cost; Fines has too little carbon;
// Lime-silica would lower the basicity; Limestone covers the deficit, leaving Dolomite nothing.
Case worked_example() {
  Case c;
  c.ores = {ore("Lean", 100, {.Mn = 0.4, .Fe = 0.2, .SiO2 = 0.05, .Mn_from_MnO = 0.4}),
            ore("Rich", 200,
                {.Mn = 0.5,
                 .Fe = 0.05,
                 .CaO = 0.01,
                 .MgO = 0.01,
                 .SiO2 = 0.1,
                 .Al2O3 = 0.02,
                 .Mn_from_MnO = 0.3})};
  c.rfs = {rf("Lime-silica", 20, {.CaO = 0.06, .SiO2 = 0.1}),
           rf("Coke", 300, {.C = 0.8, .CaO = 0.005, .SiO2 = 0.05, .Al2O3 = 0.03}),
           rf("Anthracite", 300, {.C = 0.7}),
           rf("Limestone", 50, {.CaO = 0.5, .MgO = 0.02, .SiO2 = 0.02}),
           rf("Dolomite", 70, {.CaO = 0.3, .MgO = 0.2}),
           rf("Fines", 1, {.C = 0.005})};
  return c;
}

TEST(GreedyFallback, WorkedExampleGivesTheHandComputedCharge) {
  Case c = worked_example();
  const ChargeResult r = c.run();

  const double w_rich = 7.0 / (0.5 * 0.82);  // the whole Mn need: 70 % of 10 MT
  const double t_mno = 0.0 + 0.3 * w_rich;
  const double c_need = 1.15 * STOICH_C.MnO * t_mno * 0.82 + T * (7.0 / 100);
  const double w_coke = c_need / 0.8;
  const double ta = 0.0 + (0.1 + 0.02) * w_rich + (0.05 + 0.03) * w_coke;
  const double tb = 0.0 + (0.01 + 0.01) * w_rich + (0.005 + 0.0) * w_coke;
  const double w_lime = (1.0 * ta - tb) / (0.5 + 0.02 - 1.0 * (0.02 + 0.0));

  ASSERT_TRUE(r.success);
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[0].name, "Rich");
  EXPECT_DOUBLE_EQ(r.lines[0].weight, w_rich);
  EXPECT_EQ(r.lines[0].cost_per_mt, 200);
  EXPECT_EQ(r.lines[0].source, 1u);
  EXPECT_EQ(r.lines[1].name, "Coke");
  EXPECT_DOUBLE_EQ(r.lines[1].weight, w_coke);
  EXPECT_EQ(r.lines[1].source, 2u + 1u);
  EXPECT_EQ(r.lines[2].name, "Limestone");
  EXPECT_DOUBLE_EQ(r.lines[2].weight, w_lime);
  EXPECT_EQ(r.lines[2].source, 2u + 3u);
  EXPECT_DOUBLE_EQ(r.total_cost, w_rich * 200 + w_coke * 300 + w_lime * 50);
  EXPECT_EQ(r.backend, "greedy");
  EXPECT_THAT(c.log.records(), IsEmpty());
}

TEST(GreedyStageOne, MnTargetOfZeroTakesNoOreButStillCharges) {
  Case c = worked_example();
  c.target.Mn = 0;
  const ChargeResult r = c.run();
  ASSERT_TRUE(r.success);
  ASSERT_GE(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].name, "Coke");
  EXPECT_DOUBLE_EQ(r.lines[0].weight, T * (7.0 / 100) / 0.8);
}

TEST(GreedyStageOne, OresWithoutManganeseAreNeverTaken) {
  Case c;
  c.ores = {ore("Barren", 10, {.Mn = 9.99e-07, .Fe = 0.0, .SiO2 = 0.5})};
  c.rfs = {rf("Coke", 300, {.C = 0.8})};
  const ChargeResult r = c.run();
  ASSERT_TRUE(r.success);
  EXPECT_THAT(r.lines, ElementsAre(ChargeLine{"Coke", T * (7.0 / 100) / 0.8, 300, 1}));
}

TEST(GreedyStageOne, EqualYieldRatiosKeepGridOrder) {
  Case c;
  const Contributions k{.Mn = 0.5, .Fe = 0.1};
  c.ores = {ore("First", 100, k), ore("Second", 50, k)};
  const ChargeResult r = c.run();
  ASSERT_TRUE(r.success);
  EXPECT_THAT(r.lines, ElementsAre(ChargeLine{"First", 7.0 / (0.5 * 0.82), 100, 0}));
}

// An ore without iron ranks by Mn / 1e-09 and so ahead of any iron-bearing ore.
TEST(GreedyStageOne, OreWithoutIronRanksFirst) {
  Case c;
  c.ores = {ore("Ferrous", 100, {.Mn = 0.6, .Fe = 0.001}), ore("Pure", 100, {.Mn = 0.1})};
  const ChargeResult r = c.run();
  EXPECT_THAT(r.lines, ElementsAre(ChargeLine{"Pure", 7.0 / (0.1 * 0.82), 100, 1}));
}

TEST(GreedyStageOne, FirstLineBringsTheWholeNeedWhateverItsIron) {
  Case c;
  c.target.Fe = 1;  // 0.1 MT allowed, 0.12 MT with the 1.2 margin
  c.ores = {ore("Iron-laden", 100, {.Mn = 0.3, .Fe = 0.9})};
  const ChargeResult r = c.run();
  const double w = 7.0 / (0.3 * 0.82);
  ASSERT_TRUE(r.success);
  EXPECT_THAT(r.lines, ElementsAre(ChargeLine{"Iron-laden", w, 100, 0}));
  EXPECT_GT(w * 0.9 * 0.9, 1.2 * 0.1 * 10);
}

TEST(GreedyStageTwo, CheapestReductantWinsWhateverItsPlace) {
  Case c;
  c.ores = {ore("Rich", 200, {.Mn = 0.5, .Fe = 0.05})};
  c.rfs = {rf("Coke", 300, {.C = 0.8}), rf("Char", 250, {.C = 0.6}), rf("Chips", 260, {.C = 0.9})};
  const ChargeResult r = c.run();
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[1], (ChargeLine{"Char", T * (7.0 / 100) / 0.6, 250, 1 + 1}));
}

// Only the Mn reduced from MnO asks for carbon here.
TEST(GreedyStageTwo, CarbonNeedCountsMnOOnly) {
  Case c;
  c.target.S_Basicity = 0.6;
  c.ores = {ore("Mixed", 200,
                {.Mn = 0.5,
                 .Fe = 0.05,
                 .Si = 0.1,
                 .Mn_from_MnO = 0.2,
                 .Mn_from_MnO2 = 0.3,
                 .Fe_from_Fe2O3 = 0.05,
                 .Si_from_SiO2 = 0.1})};
  c.rfs = {rf("Coke", 300, {.C = 0.8})};
  const ChargeResult r = c.run();
  const double w_ore = 7.0 / (0.5 * 0.82);
  const double c_need = 1.15 * STOICH_C.MnO * (0.0 + 0.2 * w_ore) * 0.82 + T * (7.0 / 100);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(r.lines[1].weight, c_need / 0.8);
}

// Two lots of one ore: the carbon need reads the MnO of the lot the line was made from, not of
// another lot of the same name.
TEST(GreedyStageTwo, SameNamedOresEachKeepTheirOwnMnO) {
  Case c;
  c.ores = {ore("Dup", 200, {.Mn = 0.5, .Fe = 0.01, .Mn_from_MnO = 0.5}),
            ore("Dup", 100, {.Mn = 0.4, .Fe = 0.2, .Mn_from_MnO = 0.1})};
  c.rfs = {rf("Coke", 300, {.C = 0.8})};
  const ChargeResult r = c.run();
  const double w_ore = 7.0 / (0.5 * 0.82);
  const double c_need = 1.15 * STOICH_C.MnO * (0.0 + 0.5 * w_ore) * 0.82 + T * (7.0 / 100);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0].source, 0u);
  EXPECT_DOUBLE_EQ(r.lines[1].weight, c_need / 0.8);
}

// Naming two lots alike changes nothing but the names on the lines: the same weights in every
// stage, the same cost.
TEST(GreedyFallback, TwoLotsOfOneOreChargeAsDistinctOres) {
  const auto lots = [](const char* first, const char* second) {
    Case c;
    c.ores = {ore(first, 200, {.Mn = 0.5, .Fe = 0.01, .SiO2 = 0.05, .Mn_from_MnO = 0.45}),
              ore(second, 150, {.Mn = 0.45, .Fe = 0.02, .SiO2 = 0.2, .Mn_from_MnO = 0.1})};
    c.rfs = {rf("Coke", 300, {.C = 0.8, .SiO2 = 0.05}), rf("Limestone", 50, {.CaO = 0.5})};
    return c;
  };
  Case same = lots("Lot", "Lot");
  Case distinct = lots("Lot A", "Lot B");
  const ChargeResult a = same.run();
  const ChargeResult b = distinct.run();
  ASSERT_TRUE(b.success);
  ASSERT_EQ(a.lines.size(), b.lines.size());
  for (std::size_t i = 0; i < a.lines.size(); ++i) {
    EXPECT_EQ(a.lines[i].weight, b.lines[i].weight) << "line " << i;
    EXPECT_EQ(a.lines[i].source, b.lines[i].source) << "line " << i;
  }
  EXPECT_EQ(a.total_cost, b.total_cost);
}

TEST(GreedyStageThree, WithoutReductantTheOreAloneSetsTheDeficit) {
  Case c;
  c.ores = {ore("Rich", 200, {.Mn = 0.5, .Fe = 0.05, .CaO = 0.01, .SiO2 = 0.1})};
  c.rfs = {rf("Limestone", 50, {.CaO = 0.5, .SiO2 = 0.02})};
  const ChargeResult r = c.run();
  const double w_ore = 7.0 / (0.5 * 0.82);
  const double bd = 1.0 * ((0.1 + 0.0) * w_ore) - (0.01 + 0.0) * w_ore;
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[1], (ChargeLine{"Limestone", bd / (0.5 - 1.0 * 0.02), 50, 1}));
}

TEST(GreedyStageThree, NoFluxWhenBasicityIsMetOrThereIsNoAcid) {
  Case met;
  met.ores = {ore("Basic", 200, {.Mn = 0.5, .Fe = 0.05, .CaO = 0.1, .SiO2 = 0.1})};
  met.rfs = {rf("Limestone", 50, {.CaO = 0.5})};
  EXPECT_EQ(met.run().lines.size(), 1u);

  Case no_acid;
  no_acid.ores = {ore("Clean", 200, {.Mn = 0.5, .Fe = 0.05})};
  no_acid.rfs = {rf("Limestone", 50, {.CaO = 0.5})};
  EXPECT_EQ(no_acid.run().lines.size(), 1u);
}

// A zero basicity target means 0.6: a slag at 0.5 still gets a flux line.
TEST(GreedyStageThree, ZeroBasicityTargetMeansPointSix) {
  Case c;
  c.target.S_Basicity = 0;
  c.ores = {ore("Rich", 200, {.Mn = 0.5, .Fe = 0.05, .CaO = 0.05, .SiO2 = 0.1})};
  c.rfs = {rf("Limestone", 50, {.CaO = 0.5})};
  const ChargeResult r = c.run();
  const double w_ore = 7.0 / (0.5 * 0.82);
  const double bd = 0.6 * (0.1 * w_ore) - 0.05 * w_ore;
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_DOUBLE_EQ(r.lines[1].weight, bd / 0.5);
}

TEST(GreedyStageThree, CheapestReductantThatIsAlsoTheFirstFluxGetsTwoLines) {
  Case c;
  c.ores = {ore("Rich", 200, {.Mn = 0.5, .Fe = 0.05, .SiO2 = 0.2})};
  c.rfs = {rf("Lime-coke", 10, {.C = 0.5, .CaO = 0.4})};
  const ChargeResult r = c.run();
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[1].name, "Lime-coke");
  EXPECT_EQ(r.lines[2].name, "Lime-coke");
  EXPECT_EQ(r.lines[1].source, r.lines[2].source);
  const double w_ore = 7.0 / (0.5 * 0.82);
  const double w_red = T * (7.0 / 100) / 0.5;
  const double bd = 1.0 * (0.2 * w_ore) - 0.4 * w_red;
  EXPECT_DOUBLE_EQ(r.lines[2].weight, bd / 0.4);
  EXPECT_DOUBLE_EQ(r.total_cost, w_ore * 200 + w_red * 10 + bd / 0.4 * 10);
}

// Where an ore and a reductant share a name, each line's basicity sums read its own material.
TEST(GreedyStageThree, SharedNameKeepsEachLinesOwnContributions) {
  Case c;
  c.ores = {ore("Twin", 200, {.Mn = 0.5, .Fe = 0.05, .SiO2 = 0.3, .Mn_from_MnO = 0.5})};
  c.rfs = {rf("Twin", 100, {.C = 0.8, .SiO2 = 0.1}), rf("Limestone", 50, {.CaO = 0.5})};
  const ChargeResult r = c.run();
  const double w_ore = 7.0 / (0.5 * 0.82);
  const double c_need = 1.15 * STOICH_C.MnO * (0.0 + 0.5 * w_ore) * 0.82 + T * (7.0 / 100);
  const double w_red = c_need / 0.8;
  const double ta = 0.0 + 0.3 * w_ore + 0.1 * w_red;
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_DOUBLE_EQ(r.lines[1].weight, w_red);
  EXPECT_DOUBLE_EQ(r.lines[2].weight, (1.0 * ta - 0.0) / 0.5);
}

TEST(GreedyResult, NothingUsableIsUnsuccessfulWithoutALogLine) {
  Case c;
  c.ores = {ore("Barren", 10, {.SiO2 = 0.5})};
  c.rfs = {rf("Sand", 5, {.SiO2 = 0.9})};
  const ChargeResult r = c.run();
  EXPECT_FALSE(r.success);
  EXPECT_THAT(r.lines, IsEmpty());
  EXPECT_EQ(r.total_cost, 0.0);
  EXPECT_EQ(r.backend, "");
  EXPECT_THAT(c.log.records(), IsEmpty());
}

}  // namespace
}  // namespace smeltwise::optimiser

namespace smeltwise::optimiser {
namespace {

// The worked example with bounds by model-list position: Lean, Rich, then Lime-silica, Coke,
// Anthracite, Limestone, Dolomite, Fines.
ChargeResult run_with(Case& c, std::vector<VariableBound> bounds) {
  return greedy_fallback(c.ores, c.rfs, FEMN_RATES, c.target, T, c.log, bounds);
}

VariableBound upper(double ub, BoundKind kind = BoundKind::max) {
  return {0.0, ub, BoundKind::none, kind};
}

TEST(GreedyLimits, NoBoundsGiveTheChargeWithoutLimits) {
  Case c = worked_example();
  const ChargeResult free = c.run();
  const ChargeResult bounded = run_with(c, std::vector<VariableBound>(8));
  EXPECT_EQ(bounded.lines, free.lines);
  EXPECT_DOUBLE_EQ(bounded.total_cost, free.total_cost);
  EXPECT_THAT(bounded.warnings, IsEmpty());
}

// Rich is capped at 10 MT, so Lean brings the rest of the Mn: 7 MT needed in all.
TEST(GreedyLimits, CappedOreLeavesTheRestToTheNextOre) {
  Case c = worked_example();
  std::vector<VariableBound> bounds(8);
  bounds[1] = upper(10.0, BoundKind::stock);
  const ChargeResult r = run_with(c, bounds);
  ASSERT_TRUE(r.success);
  ASSERT_GE(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], (ChargeLine{"Rich", 10.0, 200, 1}));
  EXPECT_EQ(r.lines[1].name, "Lean");
  EXPECT_DOUBLE_EQ(r.lines[1].weight, (7.0 - 10.0 * 0.5 * 0.82) / (0.4 * 0.82));
  EXPECT_THAT(r.warnings, IsEmpty());
}

// Rich's stock brings 3.1775 MT of Mn and 0.34875 MT of Fe; Lean would need 11.654 MT for the
// rest, which carries the Fe past 1.2 x its 2 MT target, so Lean stops where the Fe reaches
// 2.4 MT and the Mn falls short, with the warning.
TEST(GreedyLimits, LaterOreStopsAtTheIronAllowance) {
  Case c = worked_example();
  std::vector<VariableBound> bounds(8);
  bounds[1] = upper(7.75, BoundKind::stock);
  const ChargeResult r = run_with(c, bounds);
  ASSERT_TRUE(r.success);
  ASSERT_GE(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], (ChargeLine{"Rich", 7.75, 200, 1}));
  EXPECT_EQ(r.lines[1].name, "Lean");
  const double w_lean = (1.2 * 2.0 - 7.75 * 0.05 * 0.9) / (0.2 * 0.9);
  EXPECT_DOUBLE_EQ(r.lines[1].weight, w_lean);
  EXPECT_EQ(fixed(r.lines[1].weight, 4), "11.3958");
  EXPECT_THAT(r.warnings,
              ElementsAre("The greedy fallback could not meet the Mn need within the material "
                          "limits: 6.915 of 7.000 MT of Mn"));
}

TEST(GreedyLimits, OresCappedBelowTheMnNeedSaySo) {
  Case c = worked_example();
  std::vector<VariableBound> bounds(8);
  bounds[0] = upper(1.0);
  bounds[1] = upper(2.0);
  const ChargeResult r = run_with(c, bounds);
  ASSERT_TRUE(r.success);
  EXPECT_EQ(r.lines[0], (ChargeLine{"Rich", 2.0, 200, 1}));
  EXPECT_EQ(r.lines[1], (ChargeLine{"Lean", 1.0, 100, 0}));
  const double got = 2.0 * 0.5 * 0.82 + 1.0 * 0.4 * 0.82;
  EXPECT_THAT(r.warnings,
              ElementsAre("The greedy fallback could not meet the Mn need within the material "
                          "limits: " +
                          fixed(got, 3) + " of 7.000 MT of Mn"));
}

// Coke reaches its stock; Anthracite, the other cheapest carbon carrier, covers the rest.
TEST(GreedyLimits, CappedReductantHandsTheRestOfTheCarbonOn) {
  Case c = worked_example();
  const ChargeResult free = c.run();
  const double w_coke = free.lines[1].weight;
  std::vector<VariableBound> bounds(8);
  bounds[3] = upper(1.0, BoundKind::stock);
  const ChargeResult r = run_with(c, bounds);
  ASSERT_TRUE(r.success);
  EXPECT_EQ(r.lines[1], (ChargeLine{"Coke", 1.0, 300, 3}));
  EXPECT_EQ(r.lines[2].name, "Anthracite");
  EXPECT_NEAR(r.lines[2].weight, (w_coke - 1.0) * 0.8 / 0.7, 1e-12);
  EXPECT_THAT(r.warnings, IsEmpty());

  bounds[4] = upper(0.5);
  bounds[7] = upper(0.0, BoundKind::stock);
  const ChargeResult short_of_carbon = run_with(c, bounds);
  ASSERT_EQ(short_of_carbon.warnings.size(), 1u);
  EXPECT_EQ(
      short_of_carbon.warnings[0].rfind(
          "The greedy fallback could not cover the carbon need within the material limits: ", 0),
      0u);
}

// A minimum is charged before the rules run and counts towards what they need: Lean at 5 MT
// brings 1.64 MT of Mn, so Rich brings only the rest.
TEST(GreedyLimits, MinimumIsChargedFirstAndCountsTowardsTheNeed) {
  Case c = worked_example();
  std::vector<VariableBound> bounds(8);
  bounds[0] = {5.0, INFINITY, BoundKind::min, BoundKind::none};
  const ChargeResult r = run_with(c, bounds);
  ASSERT_TRUE(r.success);
  EXPECT_EQ(r.lines[0], (ChargeLine{"Lean", 5.0, 100, 0}));
  EXPECT_EQ(r.lines[1].name, "Rich");
  EXPECT_DOUBLE_EQ(r.lines[1].weight, (7.0 - 5.0 * 0.4 * 0.82) / (0.5 * 0.82));
}

// A minimum on the first reductant/flux counts towards the carbon: 1 MT of Coke brings 0.8 MT
// of carbon, more than the 0.7 MT the metal takes, so no more Coke is charged.
TEST(GreedyLimits, MinimumOfTheFirstReductantCountsTowardsTheCarbon) {
  Case c;
  c.ores = {ore("Rich", 200, {.Mn = 0.5, .Fe = 0.05})};
  c.rfs = {rf("Coke", 300, {.C = 0.8})};
  std::vector<VariableBound> bounds(2);
  bounds[1] = {1.0, INFINITY, BoundKind::min, BoundKind::none};
  const ChargeResult r = run_with(c, bounds);
  ASSERT_TRUE(r.success);
  EXPECT_THAT(r.lines, ElementsAre(ChargeLine{"Coke", 1.0, 300, 1},
                                   ChargeLine{"Rich", 7.0 / (0.5 * 0.82), 200, 0}));
}

// Limits without a minimum do not merge the lines of a coke that is also the first flux: each
// reason keeps its own line, as without limits.
TEST(GreedyLimits, ReductantThatIsAlsoTheFirstFluxKeepsTwoLinesUnderAMaximum) {
  Case c;
  c.ores = {ore("Rich", 200, {.Mn = 0.5, .Fe = 0.05, .SiO2 = 0.2})};
  c.rfs = {rf("Lime-coke", 10, {.C = 0.5, .CaO = 0.4})};
  const ChargeResult free = c.run();
  std::vector<VariableBound> bounds(2);
  bounds[1] = upper(1000.0);
  const ChargeResult r = run_with(c, bounds);
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines, free.lines);
}

// A flux with a minimum that the basicity rule also takes stays one line, its weight the sum.
TEST(GreedyLimits, FluxAboveItsMinimumStaysOneLine) {
  Case c = worked_example();
  const ChargeResult free = c.run();
  const double w_lime = free.lines[2].weight;
  std::vector<VariableBound> bounds(8);
  bounds[5] = {0.1, INFINITY, BoundKind::min, BoundKind::none};
  const ChargeResult r = run_with(c, bounds);
  ASSERT_TRUE(r.success);
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[0].name, "Limestone");
  EXPECT_GT(r.lines[0].weight, 0.1);
  EXPECT_NEAR(r.lines[0].weight, w_lime, 0.05);

  bounds[5] = {0.1, 0.2, BoundKind::min, BoundKind::max};
  bounds[6] = upper(0.0, BoundKind::stock);
  const ChargeResult capped = run_with(c, bounds);
  EXPECT_EQ(capped.lines[0], (ChargeLine{"Limestone", 0.2, 50, 5}));
  EXPECT_THAT(capped.warnings,
              ElementsAre("The greedy fallback could not reach the slag basicity within the "
                          "material limits"));
}

}  // namespace
}  // namespace smeltwise::optimiser
