#include "plan/slag_transfer.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "chemistry/constants.hpp"
#include "chemistry/energy.hpp"
#include "chemistry/furnace_settings.hpp"
#include "optimiser/model_list.hpp"
#include "plan/duplex_pairs.hpp"

namespace smeltwise::plan {
namespace {

// The example FeMn sheet's materials, a low Mn recovery among the rates, so that each oxide
// and element of the slag carries weight.
struct SlagFixture : ::testing::Test {
  void SetUp() override {
    const testing::FurnacePair pair = testing::prepare_case(testing::pair_cases().front());
    ores = pair.femn->outcome.ores;
    rfs = pair.femn->outcome.rfs;
    rec = pair.femn->rec;
    rec.Mn = 0.65;
  }
  std::vector<chemistry::Material> ores, rfs;
  chemistry::RecoveryRates rec;
};

// A material's slag is exactly the slag mass the FeMn furnace's model counts for it.
TEST_F(SlagFixture, OxidesOfEachMaterialMakeTheSlagTheModelCounts) {
  const optimiser::MaterialLists lists = optimiser::compose_material_lists(ores, rfs);
  for (const auto& [m, k] : lists.lp_mats) {
    const std::vector<optimiser::MaterialContributions> single{{m, k}};
    const SlagMasses slag = slag_of_charge(single, {1.0}, rec);
    EXPECT_NEAR(slag.mass(), chemistry::slag_made(k, rec), 1e-12) << m->name;
    const chemistry::Contributions s = slag_contributions(k, rec);
    EXPECT_EQ(s.C, 0.0);
    EXPECT_EQ(s.Mn_from_MnO2, 0.0);
    EXPECT_EQ(s.Fe_from_Fe2O3, 0.0);
    EXPECT_NEAR(s.P, (1 - rec.P) * k.P, 1e-15);
  }
}

// The slag as an ore row brings, per tonne times its tonnage, what the slag of each material
// brings: the row the SiMn sheet would need for the same charge.
TEST_F(SlagFixture, SlagRowTimesItsTonnageBringsWhatTheMaterialsLeave) {
  const optimiser::MaterialLists lists = optimiser::compose_material_lists(ores, rfs);
  std::vector<double> weights;
  for (std::size_t j = 0; j < lists.lp_mats.size(); ++j) weights.push_back(0.1 + 0.2 * j);
  const double share = 0.6;
  const SlagMasses slag = slag_of_charge(lists.lp_mats, weights, rec, share);
  chemistry::Contributions sum;
  for (std::size_t j = 0; j < weights.size(); ++j) {
    const auto s = scaled(slag_contributions(lists.lp_mats[j].second, rec), weights[j] * share);
    sum.Mn += s.Mn, sum.Fe += s.Fe, sum.Si += s.Si, sum.P += s.P, sum.S += s.S;
    sum.CaO += s.CaO, sum.MgO += s.MgO, sum.SiO2 += s.SiO2, sum.Al2O3 += s.Al2O3;
  }
  const chemistry::Material row = slag_material(slag);
  EXPECT_EQ(row.name, SLAG_LINE_NAME);
  EXPECT_EQ(row.cost, 0.0);
  EXPECT_EQ(row.Moi, 0.0);
  const chemistry::Contributions k = scaled(chemistry::compose_contributions(row), slag.mass());
  for (const auto& [name, got, want] :
       std::vector<std::tuple<const char*, double, double>>{{"Mn", k.Mn, sum.Mn},
                                                            {"Fe", k.Fe, sum.Fe},
                                                            {"Si", k.Si, sum.Si},
                                                            {"P", k.P, sum.P},
                                                            {"S", k.S, sum.S},
                                                            {"CaO", k.CaO, sum.CaO},
                                                            {"MgO", k.MgO, sum.MgO},
                                                            {"SiO2", k.SiO2, sum.SiO2},
                                                            {"Al2O3", k.Al2O3, sum.Al2O3}}) {
    EXPECT_NEAR(got, want, 1e-12) << name;
  }
  EXPECT_EQ(k.Mn_from_MnO, k.Mn);
  EXPECT_EQ(k.C, 0.0);
}

TEST(SlagMasses, NoSlagHasNoSharesAndNoMn) {
  const SlagMasses none;
  EXPECT_EQ(none.mn_pct(), 0.0);
  const chemistry::Material row = slag_material(none);
  EXPECT_EQ(row.MnO, 0.0);
  EXPECT_EQ(row.SiO2, 0.0);
}

}  // namespace
}  // namespace smeltwise::plan
