// The energy of one tonne of a material as charged, written out from the estimate's definition
// apart from the code under test, for the tests that check the estimate's users against it.
#pragma once

#include "chemistry/constants.hpp"
#include "chemistry/energy.hpp"
#include "chemistry/material.hpp"
#include "chemistry/recovery.hpp"

namespace smeltwise::testing {

// kWh per MT of `m` without the metal's heat and losses; its moisture below a whole tonne.
inline double hand_kwh_per_mt(const chemistry::Material& m, const chemistry::RecoveryRates& R,
                              const chemistry::EnergySettings& e) {
  using chemistry::MW_FRAC;
  using chemistry::STOICH_C;
  const chemistry::Contributions k = chemistry::compose_contributions(m);
  const double mn = k.Mn_from_MnO + k.Mn_from_MnO2;
  const double r = STOICH_C.MnO * k.Mn_from_MnO * R.Mn + STOICH_C.MnO2 * k.Mn_from_MnO2 * R.Mn +
                   STOICH_C.FeO * k.Fe_from_FeO * R.Fe + STOICH_C.Fe2O3 * k.Fe_from_Fe2O3 * R.Fe +
                   STOICH_C.SiO2 * k.Si_from_SiO2 * R.Si;
  const double slag = k.CaO + k.MgO + k.Al2O3 + k.SiO2 - k.Si * R.Si / MW_FRAC.SiO2 +
                      (1 - R.Fe) * k.Fe / MW_FRAC.FeO + (1 - R.Mn) * mn / MW_FRAC.MnO;
  double kwh = e.mn * R.Mn * mn + e.mno2 * k.Mn_from_MnO2 + e.feo * R.Fe * k.Fe_from_FeO +
               e.fe2o3 * R.Fe * k.Fe_from_Fe2O3 + e.si * R.Si * k.Si + e.slag * slag +
               e.water * m.Moi + e.excess_carbon * (k.C - r);
  if (m.group == chemistry::Group::ore) kwh += e.ore_vm * m.VM * (1 - m.Moi);
  return kwh;
}

}  // namespace smeltwise::testing
