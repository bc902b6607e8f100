// The worked example of the charge assessment, shared by the core and the window tests: T = 1,
// one 2.0 MT line at 150 per MT of an ore whose tonne brings Mn 0.40 (all from MnO), Fe 0.05,
// SiO2 0.10, CaO 0.03, MgO 0.01 and Al2O3 0.04, at the HC FeMn recoveries with C 7.0. Its
// figures were worked out by hand from the furnace model.
#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "chemistry/material.hpp"
#include "chemistry/recovery.hpp"
#include "optimiser/charge.hpp"

namespace smeltwise::testing {

// The HC FeMn recoveries (Mn, Fe, Si, P, S, C).
inline constexpr chemistry::RecoveryRates FEMN_RATES{0.82, 0.9, 0.1, 0.8, 0.05, 1.0};

struct WorkedExample {
  std::vector<chemistry::Material> ores;
  std::vector<optimiser::ChargeLine> lines;
  double T = 1.0;
  double C = 7.0;
};

// "Ore W" at 150 per MT.
[[nodiscard]] chemistry::Material worked_example_ore();
// "Coke K": 85 % fixed carbon and nothing else, its cost left out so that the worked example's
// costs stand when a charge takes it for the carbon the ore's reduction and metal need (1.15 x
// 0.1706 + 0.07 = 0.2662 MT for the example's 2 MT of ore).
[[nodiscard]] chemistry::Material free_coke();
[[nodiscard]] WorkedExample worked_example();

// The figures the results show for it, as printed.
namespace worked_figures {
inline constexpr std::array<std::string_view, 6> ELEMENTS{"Mn", "Fe", "Si", "C", "P", "S"};
inline constexpr std::array<std::string_view, 6> ACHIEVED{"65.600", "9.000", "0.935",
                                                          "7.000",  "0.000", "0.000"};
inline constexpr std::string_view SLAG_MASS = "0.539";
inline constexpr std::string_view BASICITY = "0.308";
inline constexpr std::string_view MN_FE = "8.000";
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 6> SLAG_SHARES{
    {{"CaO", "11.14"},
     {"MgO", "3.71"},
     {"SiO2", "33.41"},
     {"Al2O3", "14.85"},
     {"MnO", "34.51"},
     {"FeO", "2.39"}}};
inline constexpr double GRAND_TOTAL = 300.0;
}  // namespace worked_figures

}  // namespace smeltwise::testing
