// The chemical vocabulary every charge calculation shares: element fractions of the oxides,
// carbon needed per tonne of element reduced, the zero tolerance and the grids' column titles.
#pragma once

#include <array>
#include <string_view>

namespace smeltwise::chemistry {

// Tonnes of element per tonne of oxide: n*A / (n*A + m*16.0).
struct OxideFractions {
  double MnO, MnO2, Fe2O3, FeO, SiO2, P2O5, SO3;
};
inline constexpr OxideFractions MW_FRAC{0.7744509289802363, 0.6319215993006511,  0.6994176216419312,
                                        0.7772983506159092, 0.46742115336606477, 0.4364133344605066,
                                        0.4004496627529353};

// Tonnes of carbon per tonne of element reduced from the oxide (one C per O removed).
struct StoichCarbon {
  double MnO, MnO2, Fe2O3, FeO, SiO2;
};
inline constexpr StoichCarbon STOICH_C{0.21842804616112707, 0.43685609232225414,
                                       0.32232070910556004, 0.21488047273704003,
                                       0.8545486914723162};

// Below this a weight, a mass or a divisor counts as zero.
inline constexpr double EPS = 1e-09;

// A reductant/flux whose ash share (a fraction) lies above this has an ash of its own: its
// oxides are shares of the ash, not of the dry material. The contributions and the check of an
// analysis over 100 % read the oxides the same way.
inline constexpr double ASH_OF_ITS_OWN = 0.001;

inline constexpr std::array<std::string_view, 20> ORE_COLUMNS{
    "Ore Name", "VM%",  "Mois%",  "MnO %", "MnO2 %",  "FeO %",  "Fe2O3 %",
    "Mn %",     "Fe %", "SiO2 %", "Si %",  "Al2O3 %", "CaO %",  "MgO %",
    "P2O5 %",   "P %",  "SO3 %",  "S %",   "Mn/Fe",   "Cost/MT"};

// "Reductants & Fluxs Names" is kept as spelled: saved sheets use it as their reductant row key.
inline constexpr std::array<std::string_view, 18> RF_COLUMNS{"Reductants & Fluxs Names",
                                                             "Moi %",
                                                             "VM %",
                                                             "Ash %",
                                                             "FC %",
                                                             "SiO2 %",
                                                             "Si %",
                                                             "FeO %",
                                                             "Fe2O3 %",
                                                             "Fe %",
                                                             "P2O5 %",
                                                             "P %",
                                                             "SO3 %",
                                                             "S %",
                                                             "Al2O3 %",
                                                             "CaO %",
                                                             "MgO %",
                                                             "Cost/MT"};

}  // namespace smeltwise::chemistry
