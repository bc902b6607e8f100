// The HC FeMn furnace's slag as a material of the HC SiMn furnace: what one tonne of a FeMn
// material leaves in the slag, written as the contributions a SiMn material brings, and the slag
// of a whole FeMn charge with its analysis.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "chemistry/material.hpp"
#include "chemistry/recovery.hpp"
#include "optimiser/model_list.hpp"

namespace smeltwise::plan {

// The charge line of the slag in the SiMn furnace's charge.
inline constexpr std::string_view SLAG_LINE_NAME = "Slag from the HC FeMn furnace";

// What one tonne of a FeMn material of contributions `k` leaves in the slag of a furnace with
// the recoveries `femn`, per tonne of that material: its Mn and Fe that miss the metal as MnO
// and FeO, its SiO2 left unreduced, all of its CaO, MgO and Al2O3, and the P and S that miss
// the metal. No carbon, no higher oxides; the slag is charged cold and dry.
[[nodiscard]] chemistry::Contributions slag_contributions(const chemistry::Contributions& k,
                                                          const chemistry::RecoveryRates& femn);

// `k` times `factor`, field by field.
[[nodiscard]] chemistry::Contributions scaled(const chemistry::Contributions& k, double factor);

// A slag as masses, MT.
struct SlagMasses {
  double MnO = 0, FeO = 0, SiO2 = 0, CaO = 0, MgO = 0, Al2O3 = 0;
  double P = 0, S = 0;  // the elements, carried in the slag's oxides
  // The six oxides: the slag mass that the FeMn furnace's model counts.
  [[nodiscard]] double mass() const;
  // The Mn of the slag, as a percentage of its mass (0 for no slag).
  [[nodiscard]] double mn_pct() const;
};

// The slag of a FeMn charge of `weights` (MT, one per model-list material) times `share`.
[[nodiscard]] SlagMasses slag_of_charge(std::span<const optimiser::MaterialContributions> lp_mats,
                                        const std::vector<double>& weights,
                                        const chemistry::RecoveryRates& femn, double share = 1.0);

// The slag as one ore row of the SiMn sheet: its oxides as shares of its mass, P and S as P2O5
// and SO3 shares, no moisture, cost 0, named SLAG_LINE_NAME. A tonne of it brings what a tonne
// of that slag brings. All shares are 0 for a slag without mass.
[[nodiscard]] chemistry::Material slag_material(const SlagMasses& slag);

}  // namespace smeltwise::plan
