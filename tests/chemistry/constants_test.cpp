#include "chemistry/constants.hpp"

#include <gtest/gtest.h>

namespace smeltwise::chemistry {
namespace {

// Atomic masses the fractions are derived from; volatile keeps the evaluation at run time.
volatile double Mn = 54.938, Fe = 55.845, Si = 28.085, P = 30.974, S = 32.06, O = 16.0, C = 12.0;

double frac(int n, double a, int m) { return n * a / (n * a + m * O); }
double stoich(int carbons, int atoms, double a) { return carbons * C / (atoms * a); }

// The tables are used to the last bit; they must be the formula's values, not rounded copies.
TEST(ConstantsTest, MassFractionsAreTheFormulaBitForBit) {
  EXPECT_EQ(MW_FRAC.MnO, frac(1, Mn, 1));
  EXPECT_EQ(MW_FRAC.MnO2, frac(1, Mn, 2));
  EXPECT_EQ(MW_FRAC.Fe2O3, frac(2, Fe, 3));
  EXPECT_EQ(MW_FRAC.FeO, frac(1, Fe, 1));
  EXPECT_EQ(MW_FRAC.SiO2, frac(1, Si, 2));
  EXPECT_EQ(MW_FRAC.P2O5, frac(2, P, 5));
  EXPECT_EQ(MW_FRAC.SO3, frac(1, S, 3));
}

TEST(ConstantsTest, StoichiometricCarbonIsTheFormulaBitForBit) {
  EXPECT_EQ(STOICH_C.MnO, stoich(1, 1, Mn));
  EXPECT_EQ(STOICH_C.MnO2, stoich(2, 1, Mn));
  EXPECT_EQ(STOICH_C.Fe2O3, stoich(3, 2, Fe));
  EXPECT_EQ(STOICH_C.FeO, stoich(1, 1, Fe));
  EXPECT_EQ(STOICH_C.SiO2, stoich(2, 1, Si));
}

}  // namespace
}  // namespace smeltwise::chemistry
