// One usable grid row as a record of mass fractions, and what one tonne of it brings into the
// furnace. Every field defaults to 0, so a field a group does not carry reads as 0.
#pragma once

#include <string>

namespace smeltwise::chemistry {

enum class Group { ore, rf };

struct Material {
  std::string name;
  double cost = 0.0;  // per MT as charged, as typed
  Group group = Group::ore;
  // Mass fractions (percent / 100).
  double VM = 0, Moi = 0, MnO = 0, MnO2 = 0, FeO = 0, Fe2O3 = 0, SiO2 = 0, Al2O3 = 0, CaO = 0,
         MgO = 0, P2O5 = 0, SO3 = 0, Mn = 0, Fe = 0, Si = 0, P = 0, S = 0, Ash = 0, FC = 0;

  friend bool operator==(const Material&, const Material&) = default;
};

// Tonnes per tonne of material as charged.
struct Contributions {
  double Mn = 0, Fe = 0, Si = 0, P = 0, S = 0, C = 0, CaO = 0, MgO = 0, SiO2 = 0, Al2O3 = 0,
         Mn_from_MnO = 0, Mn_from_MnO2 = 0, Fe_from_Fe2O3 = 0, Fe_from_FeO = 0, Si_from_SiO2 = 0;

  friend bool operator==(const Contributions&, const Contributions&) = default;
};

// What one tonne of `m`, as charged, brings into the furnace. Every share is read as one of the
// dry material and scaled by 1 - moisture; a reductant/flux with ash reads its oxides as shares
// of the ash. Each product keeps one factor order, which fixes the last bits.
[[nodiscard]] Contributions compose_contributions(const Material& m);

}  // namespace smeltwise::chemistry
