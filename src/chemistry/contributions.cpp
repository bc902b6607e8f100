#include <algorithm>

#include "chemistry/constants.hpp"
#include "chemistry/material.hpp"

namespace smeltwise::chemistry {

// Each product keeps the factor order material field, ash multiplier, element fraction, wet
// share: results are compared with reference figures to the last bit.
Contributions compose_contributions(const Material& m) {
  const double wet = std::max(0.0, 1.0 - m.Moi);
  const bool is_ore = m.group == Group::ore;
  const double oxide_mult = (!is_ore && m.Ash > ASH_OF_ITS_OWN) ? m.Ash : 1.0;

  Contributions c;
  if (is_ore) {
    c.Mn_from_MnO = m.MnO * MW_FRAC.MnO * wet;
    c.Mn_from_MnO2 = m.MnO2 * MW_FRAC.MnO2 * wet;
  }
  c.Mn = c.Mn_from_MnO + c.Mn_from_MnO2;

  c.Fe_from_FeO = m.FeO * oxide_mult * MW_FRAC.FeO * wet;
  c.Fe_from_Fe2O3 = m.Fe2O3 * oxide_mult * MW_FRAC.Fe2O3 * wet;
  c.Fe = c.Fe_from_FeO + c.Fe_from_Fe2O3;

  c.Si_from_SiO2 = m.SiO2 * oxide_mult * MW_FRAC.SiO2 * wet;
  c.Si = c.Si_from_SiO2;

  // The direct P and S are analyses of the material itself, never of its ash.
  c.P = m.P2O5 > 0 ? m.P2O5 * oxide_mult * MW_FRAC.P2O5 * wet : m.P * wet;
  c.S = m.SO3 > 0 ? m.SO3 * oxide_mult * MW_FRAC.SO3 * wet : m.S * wet;

  c.C = m.FC * wet;
  c.CaO = m.CaO * oxide_mult * wet;
  c.MgO = m.MgO * oxide_mult * wet;
  c.SiO2 = m.SiO2 * oxide_mult * wet;
  c.Al2O3 = m.Al2O3 * oxide_mult * wet;
  return c;
}

}  // namespace smeltwise::chemistry
