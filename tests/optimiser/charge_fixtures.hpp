// Materials and targets of typical furnace charges, shared by the optimiser's tests.
#pragma once

#include <vector>

#include "chemistry/material.hpp"
#include "chemistry/target.hpp"

namespace smeltwise::optimiser::fixtures {

using chemistry::Group;
using chemistry::Material;
using chemistry::Target;

// A rich oxide ore with little iron.
inline Material high_grade_ore() {
  return {.name = "Hi-Grade",
          .cost = 300,
          .group = Group::ore,
          .Moi = 0.05,
          .MnO = 0.10,
          .MnO2 = 0.60,
          .Fe2O3 = 0.03,
          .SiO2 = 0.06,
          .Al2O3 = 0.04,
          .CaO = 0.01,
          .MgO = 0.01,
          .P2O5 = 0.001};
}

// A cheaper ore with much iron.
inline Material ferruginous_ore() {
  return {.name = "Fe-Rich",
          .cost = 180,
          .group = Group::ore,
          .Moi = 0.05,
          .MnO = 0.45,
          .Fe2O3 = 0.20,
          .SiO2 = 0.08,
          .Al2O3 = 0.05,
          .CaO = 0.03,
          .MgO = 0.02,
          .P2O5 = 0.002};
}

// Slag of the ferromanganese furnace, a manganese and gangue source for silicomanganese.
inline Material femn_slag() {
  return {.name = "FeMn Slag",
          .cost = 100,
          .group = Group::ore,
          .MnO = 0.35,
          .Fe2O3 = 0.01,
          .SiO2 = 0.25,
          .Al2O3 = 0.12,
          .CaO = 0.15,
          .MgO = 0.05,
          .P2O5 = 0.0005};
}

inline Material coke() {
  return {.name = "Coke",
          .cost = 400,
          .group = Group::rf,
          .Moi = 0.08,
          .Fe2O3 = 0.08,
          .SiO2 = 0.50,
          .Al2O3 = 0.30,
          .CaO = 0.04,
          .MgO = 0.02,
          .P = 0.0003,
          .S = 0.006,
          .Ash = 0.12,
          .FC = 0.85};
}

inline Material limestone() {
  return {
      .name = "Limestone", .cost = 60, .group = Group::rf, .SiO2 = 0.02, .CaO = 0.52, .MgO = 0.02};
}

inline Material dolomite() {
  return {.name = "Dolomite",
          .cost = 80,
          .group = Group::rf,
          .Moi = 0.01,
          .SiO2 = 0.02,
          .Al2O3 = 0.01,
          .CaO = 0.30,
          .MgO = 0.20};
}

inline Material quartz() {
  return {
      .name = "Quartz", .cost = 50, .group = Group::rf, .Moi = 0.01, .SiO2 = 0.97, .Al2O3 = 0.01};
}

// The "HC FeMn" presets with Fe by difference and C at the top of its range.
inline Target femn_target() {
  return {.Mn = 75, .Si = 1.5, .Fe = 16.25, .C = 7.0, .P = 0.2, .S = 0.05, .S_Basicity = 0.6};
}

// The "HC SiMn" presets with Fe by difference.
inline Target simn_target() {
  return {.Mn = 62, .Si = 16, .Fe = 19.7, .C = 2.0, .P = 0.25, .S = 0.05, .S_Basicity = 0.7};
}

}  // namespace smeltwise::optimiser::fixtures
