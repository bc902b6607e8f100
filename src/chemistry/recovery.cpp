/*
 * Gives HC FeMn fixed recovery fractions and steps those of HC SiMn by its Mn and Si targets; the
 * text overload parses both texts and passes them to the numeric one.
 */
#include "chemistry/recovery.hpp"

#include "entry/read_float.hpp"

namespace smeltwise::chemistry {

using entry::read_float;

RecoveryRates current_recovery(Product product, double mn_target, double si_target) {
  RecoveryRates rates;
  rates.Fe = 0.9;
  rates.P = 0.8;
  rates.C = 1.0;
  if (product == Product::hc_femn) {
    rates.Mn = 0.82;
    rates.Si = 0.1;
    rates.S = 0.05;
    return rates;
  }
  rates.S = 0.08;

  // The steps are tested from the top down and include their lower edge: a target of 64 gives
  // 0.92, 63.9 gives 0.9 and 59.9 gives 0.88.
  if (mn_target >= 64) {
    rates.Mn = 0.92;
  } else if (mn_target >= 60) {
    rates.Mn = 0.9;
  } else {
    rates.Mn = 0.88;
  }

  if (si_target >= 16) {
    rates.Si = 0.6;
  } else if (si_target >= 15) {
    rates.Si = 0.57;
  } else if (si_target >= 14) {
    rates.Si = 0.54;
  } else {
    rates.Si = 0.5;
  }
  return rates;
}

RecoveryRates current_recovery(Product product, std::string_view mn_text, std::string_view si_text,
                               std::ostream& console) {
  if (product == Product::hc_femn) return current_recovery(product, 0.0, 0.0);
  const double mn_target = read_float(mn_text, console);
  const double si_target = read_float(si_text, console);
  return current_recovery(product, mn_target, si_target);
}

}  // namespace smeltwise::chemistry
