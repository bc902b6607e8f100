/*
 * Follows a FeMn charge into its slag and makes that slag a chargeable material.
 * slag_contributions finds what one tonne leaves behind, slag_of_charge sums this over the weights
 * as oxide masses, and slag_material divides the sums by the slag's mass. Dividing by MW_FRAC
 * turns an element's mass into its oxide's.
 */
#include "plan/slag_transfer.hpp"

#include <cstddef>

#include "chemistry/constants.hpp"

namespace smeltwise::plan {

using chemistry::MW_FRAC;

chemistry::Contributions slag_contributions(const chemistry::Contributions& k,
                                            const chemistry::RecoveryRates& femn) {
  chemistry::Contributions s;
  // Mn from MnO2 joins the MnO: at a recovery of 0.8, amounts of 100 and 50 leave 0.2 * 150 = 30.
  s.Mn_from_MnO = (1 - femn.Mn) * (k.Mn_from_MnO + k.Mn_from_MnO2);
  s.Mn = s.Mn_from_MnO;
  s.Fe_from_FeO = (1 - femn.Fe) * k.Fe;
  s.Fe = s.Fe_from_FeO;
  // The Si that reaches the metal is turned back into SiO2 before it is subtracted.
  s.SiO2 = k.SiO2 - k.Si_from_SiO2 * femn.Si / MW_FRAC.SiO2;
  s.Si_from_SiO2 = s.SiO2 * MW_FRAC.SiO2;
  s.Si = s.Si_from_SiO2;
  s.CaO = k.CaO;
  s.MgO = k.MgO;
  s.Al2O3 = k.Al2O3;
  s.P = (1 - femn.P) * k.P;
  s.S = (1 - femn.S) * k.S;
  return s;
}

chemistry::Contributions scaled(const chemistry::Contributions& k, double f) {
  // The values go in by position, so this order must match the one Contributions takes.
  return {k.Mn * f,
          k.Fe * f,
          k.Si * f,
          k.P * f,
          k.S * f,
          k.C * f,
          k.CaO * f,
          k.MgO * f,
          k.SiO2 * f,
          k.Al2O3 * f,
          k.Mn_from_MnO * f,
          k.Mn_from_MnO2 * f,
          k.Fe_from_Fe2O3 * f,
          k.Fe_from_FeO * f,
          k.Si_from_SiO2 * f};
}

double SlagMasses::mass() const { return MnO + FeO + SiO2 + CaO + MgO + Al2O3; }

double SlagMasses::mn_pct() const {
  const double m = mass();
  return m > chemistry::EPS ? MnO * MW_FRAC.MnO / m * 100 : 0.0;
}

SlagMasses slag_of_charge(std::span<const optimiser::MaterialContributions> lp_mats,
                          const std::vector<double>& weights, const chemistry::RecoveryRates& femn,
                          double share) {
  SlagMasses slag;
  // The shorter of the two lists ends the sum.
  for (std::size_t i = 0; i < lp_mats.size() && i < weights.size(); ++i) {
    const chemistry::Contributions s = slag_contributions(lp_mats[i].second, femn);
    const double w = weights[i] * share;
    slag.MnO += s.Mn_from_MnO / MW_FRAC.MnO * w;
    slag.FeO += s.Fe_from_FeO / MW_FRAC.FeO * w;
    slag.SiO2 += s.SiO2 * w;
    slag.CaO += s.CaO * w;
    slag.MgO += s.MgO * w;
    slag.Al2O3 += s.Al2O3 * w;
    slag.P += s.P * w;
    slag.S += s.S * w;
  }
  return slag;
}

chemistry::Material slag_material(const SlagMasses& slag) {
  chemistry::Material m;
  m.name = std::string(SLAG_LINE_NAME);
  m.cost = 0.0;
  m.group = chemistry::Group::ore;
  const double mass = slag.mass();
  // Keeps the divisions below from a mass near zero, and catches NaN as well.
  if (!(mass > chemistry::EPS)) return m;
  m.MnO = slag.MnO / mass;
  m.FeO = slag.FeO / mass;
  m.SiO2 = slag.SiO2 / mass;
  m.CaO = slag.CaO / mass;
  m.MgO = slag.MgO / mass;
  m.Al2O3 = slag.Al2O3 / mass;
  // P2O5 and SO3 come on top of the six oxides, whose shares already sum to 1, because mass()
  // leaves P and S out.
  m.P2O5 = slag.P / MW_FRAC.P2O5 / mass;
  m.SO3 = slag.S / MW_FRAC.SO3 / mass;
  return m;
}

}  // namespace smeltwise::plan
