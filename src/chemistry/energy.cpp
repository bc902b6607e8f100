/*
 * Estimates electric energy as coefficients times tonnages. material_energy() gives the terms for
 * one tonne of a material with the help of reduction_carbon() and slag_made(); EnergyTerms::add()
 * scales such terms by a weight and sums them, and metal_energy() supplies the part that hangs on
 * the metal alone. The excess-carbon term nets out across these parts, so no_credit_below_need()
 * belongs after the sum, on the whole charge.
 */
#include "chemistry/energy.hpp"

#include <algorithm>

#include "chemistry/constants.hpp"

namespace smeltwise::chemistry {

EnergySettings default_energy_settings(Product product) {
  const bool simn = product == Product::hc_simn;
  EnergySettings e;
  e.mn = 1389;
  e.mno2 = -749;
  e.feo = 803;
  e.fe2o3 = -62;
  e.si = 6820;
  e.slag = simn ? 560 : 510;
  e.metal = simn ? 500 : 410;
  e.water = 830;
  e.ore_vm = 1130;
  e.excess_carbon = 4100;
  e.loss = simn ? 450 : 350;
  return e;
}

double EnergyTerms::total() const {
  return mn_reduction + mno2_credit + fe_reduction + si_reduction + slag + metal + water +
         ore_volatiles + excess_carbon + losses;
}

void EnergyTerms::add(const EnergyTerms& o, double factor) {
  mn_reduction += o.mn_reduction * factor;
  mno2_credit += o.mno2_credit * factor;
  fe_reduction += o.fe_reduction * factor;
  si_reduction += o.si_reduction * factor;
  slag += o.slag * factor;
  metal += o.metal * factor;
  water += o.water * factor;
  ore_volatiles += o.ore_volatiles * factor;
  excess_carbon += o.excess_carbon * factor;
  losses += o.losses * factor;
}

// Both are formed left to right exactly as the charge model always formed them, so that its
// rows keep their bits.
double reduction_carbon(const Contributions& k, const RecoveryRates& R) {
  return STOICH_C.MnO * k.Mn_from_MnO * R.Mn + STOICH_C.MnO2 * k.Mn_from_MnO2 * R.Mn +
         STOICH_C.FeO * k.Fe_from_FeO * R.Fe + STOICH_C.Fe2O3 * k.Fe_from_Fe2O3 * R.Fe +
         STOICH_C.SiO2 * k.Si_from_SiO2 * R.Si;
}

double slag_made(const Contributions& k, const RecoveryRates& R) {
  const double basic = k.CaO + k.MgO;
  // The Si that reaches the metal is turned back into SiO2 before it is taken off: 0.1 MT of SiO2
  // holds 0.0467 MT of Si, and a rate of 0.5 leaves 0.05 MT of SiO2 in the slag.
  const double acid = k.SiO2 - k.Si_from_SiO2 * R.Si / MW_FRAC.SiO2 + k.Al2O3;
  const double mno = ((1 - R.Mn) / MW_FRAC.MnO) * (k.Mn_from_MnO + k.Mn_from_MnO2);
  return basic + acid + (1 - R.Fe) * k.Fe / MW_FRAC.FeO + mno;
}

EnergyTerms material_energy(const Material& m, const Contributions& k, const RecoveryRates& R,
                            const EnergySettings& e) {
  const double water = std::clamp(m.Moi, 0.0, 1.0);
  EnergyTerms t;
  t.mn_reduction = e.mn * R.Mn * (k.Mn_from_MnO + k.Mn_from_MnO2);
  // No recovery rate here: the credit counts all the Mn charged as MnO2, also the part that ends
  // in the slag.
  t.mno2_credit = e.mno2 * k.Mn_from_MnO2;
  t.fe_reduction = e.feo * R.Fe * k.Fe_from_FeO + e.fe2o3 * R.Fe * k.Fe_from_Fe2O3;
  t.si_reduction = e.si * R.Si * k.Si_from_SiO2;
  t.slag = e.slag * slag_made(k, R);
  t.water = e.water * water;
  if (m.group == Group::ore) t.ore_volatiles = e.ore_vm * m.VM * (1 - water);
  // Negative for a material that brings less carbon than its own reduction takes, such as an ore
  // without fixed carbon. Clamping it here would spoil the balance over the charge.
  t.excess_carbon = e.excess_carbon * (k.C - reduction_carbon(k, R));
  return t;
}

void no_credit_below_need(EnergyTerms& terms, double carbon_beyond) {
  if (carbon_beyond < 0) terms.excess_carbon = 0;
}

EnergyTerms metal_energy(double T, double c_metal, const EnergySettings& e) {
  EnergyTerms t;
  t.metal = T * e.metal;
  t.losses = T * e.loss;
  t.excess_carbon = -e.excess_carbon * c_metal;
  return t;
}

}  // namespace smeltwise::chemistry
