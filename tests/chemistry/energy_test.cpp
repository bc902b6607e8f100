// The energy estimate of one tonne of an ore and of a reductant, each term worked out by hand
// from the analysis (the expected figures were computed apart from the code, from the oxide
// fractions, the carbon per element and the HC FeMn coefficients and recoveries).
#include "chemistry/energy.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chemistry/constants.hpp"
#include "chemistry/material.hpp"

namespace smeltwise::chemistry {
namespace {

constexpr RecoveryRates FEMN{0.82, 0.9, 0.1, 0.8, 0.05, 1.0};

Material ore() {
  return {.name = "Ore E",
          .cost = 150,
          .group = Group::ore,
          .VM = 0.04,
          .Moi = 0.10,
          .MnO = 0.20,
          .MnO2 = 0.30,
          .FeO = 0.05,
          .Fe2O3 = 0.10,
          .SiO2 = 0.08,
          .Al2O3 = 0.05,
          .CaO = 0.02,
          .MgO = 0.01};
}

// Its oxides are shares of the ash; its volatile matter is no carbonate.
Material coke() {
  return {.name = "Coke E",
          .cost = 300,
          .group = Group::rf,
          .VM = 0.02,
          .Moi = 0.10,
          .Fe2O3 = 0.10,
          .SiO2 = 0.50,
          .Al2O3 = 0.30,
          .CaO = 0.04,
          .MgO = 0.02,
          .Ash = 0.12,
          .FC = 0.85};
}

struct Term {
  const char* name;
  double EnergyTerms::*term;
  double ore_kwh, coke_kwh;  // per MT as charged
};

class MaterialEnergy : public ::testing::TestWithParam<Term> {};

TEST_P(MaterialEnergy, EachTermAsWorkedOutByHand) {
  const Term& t = GetParam();
  const EnergySettings e = default_energy_settings(Product::hc_femn);
  const Material o = ore();
  const Material c = coke();
  const EnergyTerms of_ore = material_energy(o, compose_contributions(o), FEMN, e);
  const EnergyTerms of_coke = material_energy(c, compose_contributions(c), FEMN, e);
  EXPECT_NEAR(of_ore.*t.term, t.ore_kwh, 1e-9);
  EXPECT_NEAR(of_coke.*t.term, t.coke_kwh, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    HcFemn, MaterialEnergy,
    ::testing::Values(
        Term{"mn_reduction", &EnergyTerms::mn_reduction, 353.10657849247673, 0.0},
        Term{"mno2_credit", &EnergyTerms::mno2_credit, -127.79350502657067, 0.0},
        Term{"fe_reduction", &EnergyTerms::fe_reduction, 21.76643301366952, -0.4214970355062935},
        Term{"si_reduction", &EnergyTerms::si_reduction, 22.952248314887246, 17.214186236165432},
        Term{"slag", &EnergyTerms::slag, 112.94151334124517, 45.11041307533346},
        Term{"water", &EnergyTerms::water, 83.0, 83.0},
        Term{"ore_volatiles", &EnergyTerms::ore_volatiles, 40.68, 0.0},
        Term{"excess_carbon", &EnergyTerms::excess_carbon, -467.3531306660429, 3118.6724215448994},
        // The metal's heat and the losses belong to the tonnes of metal, not to a material.
        Term{"metal", &EnergyTerms::metal, 0.0, 0.0},
        Term{"losses", &EnergyTerms::losses, 0.0, 0.0}),
    [](const ::testing::TestParamInfo<Term>& info) { return std::string(info.param.name); });

TEST(MaterialEnergy, TotalsAreTheSumsOfTheTerms) {
  const EnergySettings e = default_energy_settings(Product::hc_femn);
  const Material o = ore();
  EXPECT_NEAR(material_energy(o, compose_contributions(o), FEMN, e).total(), 39.30013746966512,
              1e-9);
  const Material c = coke();
  EXPECT_NEAR(material_energy(c, compose_contributions(c), FEMN, e).total(), 3263.575523820892,
              1e-9);
}

// Water counts at most the whole tonne; a tonne of nothing but water makes no slag and brings
// nothing to reduce, and its volatile matter sits on no dry part.
TEST(MaterialEnergy, MoistureOfAWholeTonneIsWaterAlone) {
  Material wet = ore();
  wet.Moi = 1.5;
  const EnergySettings e = default_energy_settings(Product::hc_femn);
  const EnergyTerms t = material_energy(wet, compose_contributions(wet), FEMN, e);
  EXPECT_DOUBLE_EQ(t.water, 830.0);
  EXPECT_DOUBLE_EQ(t.total(), 830.0);
}

// Per product: the slag, the metal and the losses differ, every other coefficient is shared.
TEST(MetalEnergy, TheMetalsHeatLossesAndCarbonPerProduct) {
  const EnergyTerms femn = metal_energy(2.0, 0.14, default_energy_settings(Product::hc_femn));
  EXPECT_DOUBLE_EQ(femn.metal, 820.0);
  EXPECT_DOUBLE_EQ(femn.losses, 700.0);
  EXPECT_DOUBLE_EQ(femn.excess_carbon, -574.0);
  EXPECT_DOUBLE_EQ(femn.total(), 946.0);
  const EnergyTerms simn = metal_energy(2.0, 0.04, default_energy_settings(Product::hc_simn));
  EXPECT_DOUBLE_EQ(simn.metal, 1000.0);
  EXPECT_DOUBLE_EQ(simn.losses, 900.0);
  EXPECT_DOUBLE_EQ(simn.excess_carbon, -164.0);
  const EnergySettings f = default_energy_settings(Product::hc_femn);
  const EnergySettings s = default_energy_settings(Product::hc_simn);
  EXPECT_EQ(s.slag, 560);
  EXPECT_EQ(f.slag, 510);
  EXPECT_EQ(f.price_per_kwh, 0);
  EXPECT_EQ(s.price_per_kwh, 0);
}

}  // namespace
}  // namespace smeltwise::chemistry
