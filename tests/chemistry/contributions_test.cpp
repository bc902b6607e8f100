/*
 * Checks how a material's analysis becomes the share of each element and oxide that its wet mass
 * brings into the charge. Two sample materials, an ore and a coke, supply the starting figures,
 * and each test changes only the fields its rule depends on. An oxide passes through the ash
 * multiplier if it belongs to a reductant or flux, then through its element fraction when an
 * element is wanted, and last through the share left after moisture. Results are compared exactly
 * where the order of multiplication or a strict zero matters, and within a tolerance where the
 * expected figure is a rounded decimal.
 */
#include <gtest/gtest.h>

#include "chemistry/constants.hpp"
#include "chemistry/material.hpp"

namespace smeltwise::chemistry {
namespace {

// MnO and FeO stay unset, so Mn has MnO2 as its one source and Fe has Fe2O3; the totals can then
// be compared exactly with those parts.
Material example_ore() {
  Material m;
  m.name = "Ore A";
  m.cost = 120;
  m.group = Group::ore;
  m.Moi = 0.10;
  m.MnO2 = 0.50;
  m.Fe2O3 = 0.10;
  m.SiO2 = 0.08;
  m.Al2O3 = 0.05;
  m.CaO = 0.02;
  m.MgO = 0.01;
  m.P2O5 = 0.002;
  m.SO3 = 0;
  m.S = 0.001;
  return m;
}

// P2O5 and SO3 are zero, which is what lets the direct P and S count.
Material example_rf() {
  Material m;
  m.name = "Coke";
  m.cost = 300;
  m.group = Group::rf;
  m.Moi = 0.10;
  m.Ash = 0.12;
  m.FC = 0.85;
  m.SiO2 = 0.50;
  m.Al2O3 = 0.30;
  m.Fe2O3 = 0.10;
  m.CaO = 0.04;
  m.MgO = 0.02;
  m.P2O5 = 0;
  m.P = 0.0005;
  m.SO3 = 0;
  m.S = 0.006;
  return m;
}

TEST(ComposeContributionsTest, OreWorkedExample) {
  const Contributions c = compose_contributions(example_ore());
  // 0.50 x 54.938 / 86.938 x 0.9 = 0.284365, where 0.9 is what 10 % moisture leaves.
  EXPECT_NEAR(c.Mn, 0.284365, 1e-6);
  EXPECT_EQ(c.Mn, c.Mn_from_MnO2);
  EXPECT_NEAR(c.Fe, 0.0629476, 1e-7);
  EXPECT_EQ(c.Fe, c.Fe_from_Fe2O3);
  EXPECT_NEAR(c.Si, 0.0336543, 1e-7);
  EXPECT_EQ(c.Si, c.Si_from_SiO2);
  EXPECT_NEAR(c.P, 0.000785544, 1e-9);
  EXPECT_DOUBLE_EQ(c.S, 0.0009);
  EXPECT_DOUBLE_EQ(c.CaO, 0.018);
  EXPECT_DOUBLE_EQ(c.MgO, 0.009);
  EXPECT_DOUBLE_EQ(c.SiO2, 0.072);
  EXPECT_DOUBLE_EQ(c.Al2O3, 0.045);
  EXPECT_EQ(c.C, 0.0);
  EXPECT_EQ(c.Mn_from_MnO, 0.0);
  EXPECT_EQ(c.Fe_from_FeO, 0.0);
}

// The oxides of a reductant/flux are fractions of its ash; its direct P and S are not.
TEST(ComposeContributionsTest, ReductantWorkedExample) {
  const Contributions c = compose_contributions(example_rf());
  // Fixed carbon is a share of the material, not of the ash: 0.85 x 0.9 = 0.765. Silica below is a
  // share of the ash: 0.50 x 0.12 x 0.9 = 0.054.
  EXPECT_DOUBLE_EQ(c.C, 0.765);
  EXPECT_DOUBLE_EQ(c.SiO2, 0.054);
  EXPECT_DOUBLE_EQ(c.Al2O3, 0.0324);
  EXPECT_DOUBLE_EQ(c.CaO, 0.00432);
  EXPECT_DOUBLE_EQ(c.MgO, 0.00216);
  EXPECT_NEAR(c.Si, 0.0252407, 1e-7);
  EXPECT_NEAR(c.Fe, 0.00755371, 1e-8);
  EXPECT_DOUBLE_EQ(c.P, 0.00045);
  EXPECT_DOUBLE_EQ(c.S, 0.0054);
  EXPECT_EQ(c.Mn, 0.0);
  EXPECT_EQ(c.Mn_from_MnO, 0.0);
  EXPECT_EQ(c.Mn_from_MnO2, 0.0);
}

// The products are compared with reference figures to the last bit, so their factor order is
// part of the contract: field, ash multiplier, element fraction, wet share.
TEST(ComposeContributionsTest, ProductsFormedLeftToRight) {
  Material m = example_rf();
  m.FeO = 0.37;
  m.SiO2 = 0.61;
  // volatile makes the products below be computed at run time. Floating-point multiplication is
  // not associative, so regrouping the factors could change the last bit.
  const volatile double wet = 1.0 - m.Moi;
  const Contributions c = compose_contributions(m);
  EXPECT_EQ(c.Fe_from_FeO, m.FeO * m.Ash * MW_FRAC.FeO * wet);
  EXPECT_EQ(c.Si_from_SiO2, m.SiO2 * m.Ash * MW_FRAC.SiO2 * wet);
  EXPECT_EQ(c.SiO2, m.SiO2 * m.Ash * wet);
}

TEST(ComposeContributionsTest, FullMoistureGivesNothingButKeepsTheCost) {
  // Moisture of 1.5 would give a wet share of -0.5 and negative contributions if it were not cut
  // off at zero.
  for (const double moi : {1.0, 1.5}) {
    Material ore = example_ore();
    ore.Moi = moi;
    ore.MnO = 0.3;
    Material rf = example_rf();
    rf.Moi = moi;
    EXPECT_EQ(compose_contributions(ore), Contributions{}) << moi;
    EXPECT_EQ(compose_contributions(rf), Contributions{}) << moi;
    EXPECT_EQ(ore.cost, 120);
  }
}

// 0.1 % ash is the threshold: at it the oxides count as fractions of the material itself.
TEST(ComposeContributionsTest, AshMultiplierAppliesOnlyStrictlyAboveTheThreshold) {
  // Moisture stays unset, so the wet share is 1 and the results can be compared exactly.
  Material m;
  m.group = Group::rf;
  m.SiO2 = 0.5;
  m.Ash = 0.001;
  EXPECT_EQ(compose_contributions(m).SiO2, 0.5);
  // Just past the threshold the silica drops from 0.5 to 0.000505, because it now counts as a
  // share of the ash.
  m.Ash = 0.00101;
  EXPECT_EQ(compose_contributions(m).SiO2, 0.5 * 0.00101);
}

TEST(ComposeContributionsTest, DirectPhosphorusOnlyWithoutP2O5) {
  Material m = example_rf();
  m.P = 0.0005;
  m.P2O5 = 0;
  EXPECT_DOUBLE_EQ(compose_contributions(m).P, 0.0005 * 0.9);
  // More ash leaves the direct P unchanged. Once P2O5 is above zero it replaces the direct P, and
  // the two are not added.
  m.Ash = 0.5;
  EXPECT_DOUBLE_EQ(compose_contributions(m).P, 0.0005 * 0.9);
  m.P2O5 = 0.01;
  EXPECT_DOUBLE_EQ(compose_contributions(m).P, 0.01 * 0.5 * MW_FRAC.P2O5 * 0.9);
}

TEST(ComposeContributionsTest, DirectSulphurOnlyWithoutSO3) {
  Material m = example_ore();
  // The sample ore also has a direct S of 0.001, which must drop out: the result is about 0.0072
  // from SO3 alone.
  m.SO3 = 0.02;
  EXPECT_DOUBLE_EQ(compose_contributions(m).S, 0.02 * MW_FRAC.SO3 * 0.9);
}

TEST(ComposeContributionsTest, OreIgnoresAshAndManganeseComesOnlyFromOres) {
  Material ore = example_ore();
  ore.Ash = 0.5;  // not an ore field: must not scale the oxides
  const Contributions c = compose_contributions(ore);
  // Scaled by the ash, this would be 0.036.
  EXPECT_DOUBLE_EQ(c.SiO2, 0.072);
  EXPECT_NEAR(c.Si, 0.0336543, 1e-7);

  Material rf = example_rf();
  rf.MnO = 0.4;
  rf.MnO2 = 0.2;
  rf.Mn = 0.3;
  EXPECT_EQ(compose_contributions(rf).Mn, 0.0);
}

TEST(ComposeContributionsTest, DirectElementFieldsNeverEnter) {
  Material m = example_ore();
  const Contributions before = compose_contributions(m);
  // Direct P and S are left out here because they do count when their oxide is zero. Comparing the
  // whole result shows a leak into any of its figures.
  m.Mn = 0.5;
  m.Fe = 0.2;
  m.Si = 0.1;
  m.VM = 0.3;
  EXPECT_EQ(compose_contributions(m), before);
}

}  // namespace
}  // namespace smeltwise::chemistry
