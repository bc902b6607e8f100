// What a charge brings, summed as the model sums it from each line's own material: the real
// solves' results are checked against the furnace windows with it, independently of the model.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "chemistry/constants.hpp"
#include "chemistry/material.hpp"
#include "chemistry/recovery.hpp"
#include "optimiser/charge.hpp"

namespace smeltwise::optimiser::fixtures {

// Totals over the charge's lines, in the unit of the line weights. They start at zero, so a charge
// without lines balances to all zeros.
struct Balance {
  double mn = 0, fe = 0, si = 0, p = 0, c_supply = 0, c_red = 0, basic = 0, acid = 0, slag = 0;
};

// model_list must be the list that the lines' source indexes refer to; at() throws when an index
// lies outside it.
inline Balance balance_of(const ChargeResult& r, const std::vector<chemistry::Material>& model_list,
                          const chemistry::RecoveryRates& R) {
  Balance b;
  for (const ChargeLine& line : r.lines) {
    const chemistry::Material& m = model_list.at(line.source);
    // Catches a list in another order, where the index is valid but points at the wrong material.
    EXPECT_EQ(m.name, line.name);
    const chemistry::Contributions k = chemistry::compose_contributions(m);
    const double x = line.weight;
    b.mn += k.Mn * R.Mn * x;
    b.fe += k.Fe * R.Fe * x;
    b.si += k.Si * R.Si * x;
    b.p += k.P * R.P * x;
    b.c_supply += k.C * x;
    // Only the recovered share of each oxide's metal takes reduction carbon.
    b.c_red += (chemistry::STOICH_C.MnO * k.Mn_from_MnO * R.Mn +
                chemistry::STOICH_C.MnO2 * k.Mn_from_MnO2 * R.Mn +
                chemistry::STOICH_C.FeO * k.Fe_from_FeO * R.Fe +
                chemistry::STOICH_C.Fe2O3 * k.Fe_from_Fe2O3 * R.Fe +
                chemistry::STOICH_C.SiO2 * k.Si_from_SiO2 * R.Si) *
               x;
    const double basic = k.CaO + k.MgO;
    // Silica reduced to metal leaves the slag, so the recovered Si is turned back into SiO2 and
    // taken off.
    const double acid = k.SiO2 - k.Si_from_SiO2 * R.Si / chemistry::MW_FRAC.SiO2 + k.Al2O3;
    const double mno = (1 - R.Mn) / chemistry::MW_FRAC.MnO * (k.Mn_from_MnO + k.Mn_from_MnO2);
    b.basic += basic * x;
    b.acid += acid * x;
    // Unrecovered iron is counted as FeO, whichever oxide brought it.
    b.slag += (basic + acid + (1 - R.Fe) * k.Fe / chemistry::MW_FRAC.FeO + mno) * x;
  }
  return b;
}

}  // namespace smeltwise::optimiser::fixtures
