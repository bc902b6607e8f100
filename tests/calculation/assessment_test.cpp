// The assessment of a charge: the worked example of the furnace model, how T scales it, the
// guarded ratios, and how lines find their material when names repeat.
#include "calculation/assessment.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "chemistry/constants.hpp"
#include "common/number_text.hpp"
#include "support/worked_example.hpp"

namespace smeltwise::calculation {
namespace {

using chemistry::Group;
using chemistry::Material;
using chemistry::MW_FRAC;
using optimiser::ChargeLine;

using smeltwise::testing::FEMN_RATES;
using smeltwise::testing::worked_example_ore;
namespace figures = smeltwise::testing::worked_figures;

// Each test gets its own copies of the ores and lines, so a test may add a line without changing
// what the next one sees.
class WorkedExample : public ::testing::Test {
 protected:
  std::vector<Material> ores = smeltwise::testing::worked_example().ores;
  std::vector<ChargeLine> lines = smeltwise::testing::worked_example().lines;

  // Assesses the example for T tonnes of metal. A refusal is reported with its error text and an
  // empty assessment comes back, so the calling test goes on to its own checks instead of reading
  // a value that is not there.
  ChargeAssessment assess(double T) const {
    const auto result =
        assess_charge(ores, {}, lines, T, smeltwise::testing::worked_example().C, FEMN_RATES);
    EXPECT_TRUE(result.has_value()) << result.error();
    return result.has_value() ? result.value() : ChargeAssessment{};
  }
};

TEST_F(WorkedExample, ShowsTheKnownFiguresForOneTonne) {
  const ChargeAssessment a = assess(1.0);
  const std::array<double, 6> achieved{a.achieved.Mn, a.achieved.Fe, a.achieved.Si,
                                       a.achieved.C,  a.achieved.P,  a.achieved.S};
  // The figures are compared as texts of three decimals, so a difference too small to change the
  // printed figure passes.
  for (std::size_t i = 0; i < achieved.size(); ++i) {
    EXPECT_EQ(fixed(achieved[i], 3), figures::ACHIEVED[i]) << figures::ELEMENTS[i];
  }
  // Exact equality holds because carbon is the C handed in, not a computed percentage.
  EXPECT_EQ(a.achieved.C, 7.0);
  EXPECT_EQ(fixed(a.sio2_in_slag, 3), "0.180");
  EXPECT_EQ(fixed(a.slag_mass, 3), figures::SLAG_MASS);
  EXPECT_EQ(fixed(a.basicity, 3), figures::BASICITY);
  EXPECT_EQ(fixed(a.mn_fe_ratio, 3), figures::MN_FE);

  // Oxides are matched by index, so their order in the assessment is part of what is checked, not
  // just their shares.
  for (std::size_t i = 0; i < figures::SLAG_SHARES.size(); ++i) {
    const auto& [oxide, share] = figures::SLAG_SHARES[i];
    EXPECT_EQ(a.oxides[i].first, oxide);
    EXPECT_EQ(fixed(slag_share_pct(a.oxides[i].second, a.slag_mass), 2), share) << oxide;
  }
  EXPECT_DOUBLE_EQ(a.grand_total, figures::GRAND_TOTAL);
}

TEST_F(WorkedExample, SlagQuantitiesFollowTheModel) {
  const ChargeAssessment a = assess(1.0);
  EXPECT_NEAR(a.mn_feed, 0.8, 1e-12);
  EXPECT_NEAR(a.total_mn, 0.8, 1e-12);
  // Of the 0.8 t of Mn fed, 0.18 stays in the slag, 0.144 t; dividing by the oxide's metal
  // fraction turns that into a mass of MnO. The FeO below works alike with 0.1 of 0.1 t of Fe,
  // 0.01 t.
  EXPECT_NEAR(a.mno_slag_mass, 0.18 * 0.8 / MW_FRAC.MnO, 1e-12);
  EXPECT_NEAR(a.total_fe_feed, 0.1, 1e-12);
  EXPECT_NEAR(a.feo_slag_mass, 0.1 * 0.1 / MW_FRAC.FeO, 1e-12);
  EXPECT_DOUBLE_EQ(a.total_SiO2, 0.2);
  EXPECT_DOUBLE_EQ(a.total_CaO, 0.06);
  EXPECT_DOUBLE_EQ(a.total_MgO, 0.02);
  EXPECT_DOUBLE_EQ(a.total_Al2O3, 0.08);
  // Si and Si_from_SiO2 are one quantity, so the Si reduced is the achieved Si in tonnes.
  EXPECT_DOUBLE_EQ(a.si_to_metal, a.achieved.Si * 1.0 / 100);
  // The slag keeps what is not reduced: 0.2 t of SiO2 fed less 0.02 t leaves the 0.180 t of the
  // known figures.
  EXPECT_NEAR(a.sio2_reduced, 0.02, 1e-12);
  EXPECT_EQ(a.oxides[2].second, a.sio2_in_slag);
  // CaO, MgO and Al2O3 go to the slag whole, while SiO2, MnO and FeO count just with the part that
  // is not reduced to metal.
  EXPECT_DOUBLE_EQ(a.slag_mass, a.total_CaO + a.total_MgO + a.sio2_in_slag + a.total_Al2O3 +
                                    a.mno_slag_mass + a.feo_slag_mass);
}

// T is the divisor of the achieved percentages and does not enter the masses. Carbon stays the
// same as well, being a given target.
TEST_F(WorkedExample, TwiceTheMetalHalvesThePercentagesAndKeepsTheMasses) {
  const ChargeAssessment one = assess(1.0);
  const ChargeAssessment two = assess(2.0);
  EXPECT_DOUBLE_EQ(two.achieved.Mn, one.achieved.Mn / 2);
  EXPECT_DOUBLE_EQ(two.achieved.Si, one.achieved.Si / 2);
  EXPECT_DOUBLE_EQ(two.achieved.Fe, one.achieved.Fe / 2);
  EXPECT_DOUBLE_EQ(two.achieved.P, one.achieved.P / 2);
  EXPECT_DOUBLE_EQ(two.achieved.S, one.achieved.S / 2);
  EXPECT_DOUBLE_EQ(two.slag_mass / 2.0, one.slag_mass / 1.0 / 2);
  EXPECT_EQ(two.achieved.C, one.achieved.C);
  EXPECT_EQ(two.slag_mass, one.slag_mass);
  EXPECT_EQ(two.mno_slag_mass, one.mno_slag_mass);
  EXPECT_EQ(two.basicity, one.basicity);
  EXPECT_EQ(two.mn_fe_ratio, one.mn_fe_ratio);
  EXPECT_EQ(two.grand_total, one.grand_total);
}

// No reductant is charged here, yet the achieved C equals the 1.85 passed in.
TEST_F(WorkedExample, CarbonIsTheGivenTargetNotTheCharges) {
  const auto a = assess_charge(ores, {}, lines, 1.0, 1.85, FEMN_RATES);
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->achieved.C, 1.85);
}

TEST_F(WorkedExample, ReductantIronRaisesFeFeedAndFeoButNotManganese) {
  Material coke;
  coke.name = "Coke";
  coke.group = Group::rf;
  coke.cost = 90;
  coke.FC = 0.85;
  coke.Fe2O3 = 0.05;
  const ChargeAssessment before = assess(1.0);
  lines.push_back({"Coke", 1.0, 90.0, 1});
  const auto after = assess_charge(ores, {coke}, lines, 1.0, 7.0, FEMN_RATES);
  ASSERT_TRUE(after.has_value());
  EXPECT_GT(after->total_fe_feed, before.total_fe_feed);
  EXPECT_GT(after->feo_slag_mass, before.feo_slag_mass);
  // The ratio falls because its Fe side grows with the coke while its Mn side stays as it was.
  EXPECT_LT(after->mn_fe_ratio, before.mn_fe_ratio);
  EXPECT_EQ(after->total_mn, before.total_mn);
  // The coke line adds 1.0 t at 90 to the 300 of the example.
  EXPECT_DOUBLE_EQ(after->grand_total, 390.0);
}

// With neither SiO2 nor Al2O3 in the lime the ratio has nothing to divide by, so the result must
// be 0, not infinity, although CaO is present.
TEST(AssessCharge, NoAcidOxidesMeansBasicityZero) {
  Material lime;
  lime.name = "Lime";
  lime.group = Group::rf;
  lime.CaO = 0.9;
  lime.MgO = 0.05;
  const auto a = assess_charge({}, {lime}, {{"Lime", 3.0, 40.0}}, 1.0, 7.0, FEMN_RATES);
  ASSERT_TRUE(a.has_value());
  EXPECT_GT(a->total_CaO, 0.0);
  EXPECT_EQ(a->basicity, 0.0);
}

// The same guard for Mn/Fe: manganese is fed but iron is 0, and the ratio comes back as 0.
TEST(AssessCharge, NoIronMeansMnFeRatioZero) {
  Material ore = worked_example_ore();
  ore.FeO = 0.0;
  const auto a = assess_charge({ore}, {}, {{"Ore W", 1.0, 100.0}}, 1.0, 7.0, FEMN_RATES);
  ASSERT_TRUE(a.has_value());
  EXPECT_GT(a->total_mn, 0.0);
  EXPECT_EQ(a->total_fe_feed, 0.0);
  EXPECT_EQ(a->mn_fe_ratio, 0.0);
}

TEST(AssessCharge, EmptySlagGivesZeroShares) {
  EXPECT_EQ(slag_share_pct(0.3, 0.0), 0.0);
  // A slag mass this small counts as empty; plain division would give a share of 3e11 %.
  EXPECT_EQ(slag_share_pct(0.3, 1e-10), 0.0);
  EXPECT_DOUBLE_EQ(slag_share_pct(0.25, 0.5), 50.0);
}

// Two materials of one name: each line counts with its own analysis, so a grid with two
// "Ore A" rows of different grades is assessed as charged.
TEST(AssessCharge, SameNamedLinesKeepTheirOwnMaterial) {
  Material rich = worked_example_ore();
  rich.name = "Ore A";
  Material lean = worked_example_ore();
  lean.name = "Ore A";
  lean.MnO /= 2;
  const std::vector<Material> ores{rich, lean};
  const auto both = assess_charge(ores, {}, {{"Ore A", 1.0, 10.0, 0}, {"Ore A", 1.0, 12.0, 1}}, 1.0,
                                  7.0, FEMN_RATES);
  ASSERT_TRUE(both.has_value());
  // The halved MnO makes the second lot worth 0.2 t of Mn per tonne against 0.4 t. Taking one
  // analysis for both lines would give 0.8 or 0.4 instead of 0.6.
  EXPECT_NEAR(both->total_mn, 0.4 + 0.2, 1e-12);
  // Both materials are copies with one cost, so 10 + 12 shows that the price is read from the
  // lines.
  EXPECT_DOUBLE_EQ(both->grand_total, 22.0);

  // Without a known position the line takes the last material of its name.
  const auto unknown = assess_charge(ores, {}, {{"Ore A", 1.0, 10.0}}, 1.0, 7.0, FEMN_RATES);
  ASSERT_TRUE(unknown.has_value());
  EXPECT_NEAR(unknown->total_mn, 0.2, 1e-12);

  // A position that names another material is not trusted.
  Material other = worked_example_ore();
  other.name = "Other";
  // Following position 0 would give no Mn at all; the 0.4 t expected below can come only from the
  // ore found by name at position 1.
  other.MnO = 0;
  const auto stale =
      assess_charge({other, rich}, {}, {{"Ore A", 1.0, 10.0, 0}}, 1.0, 7.0, FEMN_RATES);
  ASSERT_TRUE(stale.has_value());
  EXPECT_NEAR(stale->total_mn, 0.4, 1e-12);
}

// Looked up by name, the line takes the flux: 0.5 t of CaO and no Mn. This agrees with the rule
// that the last material of a name wins, with the ores counted first.
TEST(AssessCharge, ByNameAReductantOrFluxOutranksAnOreOfTheSameName) {
  Material ore = worked_example_ore();
  ore.name = "Mix";
  Material flux;
  flux.name = "Mix";
  flux.group = Group::rf;
  flux.CaO = 0.5;
  const auto by_name = assess_charge({ore}, {flux}, {{"Mix", 1.0, 1.0}}, 1.0, 7.0, FEMN_RATES);
  ASSERT_TRUE(by_name.has_value());
  EXPECT_EQ(by_name->total_mn, 0.0);
  EXPECT_DOUBLE_EQ(by_name->total_CaO, 0.5);

  // Positions run through the ores and on into the reductants and fluxes, so with one ore 0 is the
  // ore and 1 the flux.
  const auto by_source = assess_charge({ore}, {flux}, {{"Mix", 1.0, 1.0, 0}, {"Mix", 1.0, 1.0, 1}},
                                       1.0, 7.0, FEMN_RATES);
  ASSERT_TRUE(by_source.has_value());
  EXPECT_NEAR(by_source->total_mn, 0.4, 1e-12);
  EXPECT_DOUBLE_EQ(by_source->total_CaO, 0.5 + 0.03);
}

TEST(AssessCharge, RefusesUnknownMaterialsAndAMetalTonnageNotAboveZero) {
  const std::vector<Material> ores{worked_example_ore()};
  const auto unknown =
      assess_charge(ores, {}, {{"Ore W", 1.0, 1.0}, {"Ghost", 1.0, 1.0, 7}}, 1.0, 7.0, FEMN_RATES);
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error(), "Unknown material in charge: 'Ghost'");

  // T divides the percentages, so zero and negative tonnages are refused rather than carried into
  // the figures.
  EXPECT_FALSE(assess_charge(ores, {}, {{"Ore W", 1.0, 1.0}}, 0.0, 7.0, FEMN_RATES).has_value());
  EXPECT_FALSE(assess_charge(ores, {}, {{"Ore W", 1.0, 1.0}}, -1.0, 7.0, FEMN_RATES).has_value());
}

}  // namespace
}  // namespace smeltwise::calculation
