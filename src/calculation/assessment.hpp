// What a charge achieves: the metal analysis for T tonnes, the slag and its make-up, the
// basicity, the ores' Mn/Fe and the cost.
#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "chemistry/material.hpp"
#include "chemistry/recovery.hpp"
#include "common/result.hpp"
#include "optimiser/charge.hpp"

namespace smeltwise::calculation {

struct AchievedMetal {
  double Mn = 0, Si = 0, P = 0, S = 0, Fe = 0, C = 0;  // percent of T
};

struct ChargeAssessment {
  AchievedMetal achieved;
  double mn_feed = 0, mno_slag_mass = 0, total_fe_feed = 0, feo_slag_mass = 0;
  double total_CaO = 0, total_MgO = 0, total_SiO2 = 0, total_Al2O3 = 0;
  double si_to_metal = 0, sio2_reduced = 0, sio2_in_slag = 0, slag_mass = 0;
  double basicity = 0, total_mn = 0, mn_fe_ratio = 0;
  // Fixed carbon charged, and the carbon the reduction to the metal takes (one C per O removed,
  // without excess), in MT.
  double carbon_charged = 0, carbon_reduction = 0;
  std::array<std::pair<std::string_view, double>, 6> oxides{};  // CaO MgO SiO2 Al2O3 MnO FeO
  double grand_total = 0;
};

// Share of a slag mass in percent, 0.0 where the slag is not above EPS.
[[nodiscard]] double slag_share_pct(double mass, double slag_mass);

// The material a line of a charge counts with: the one at line.source in ores-then-rfs when it
// still names it, otherwise the last material of that name; nullptr when none has the name.
[[nodiscard]] const chemistry::Material* line_material(const optimiser::ChargeLine& line,
                                                       const std::vector<chemistry::Material>& ores,
                                                       const std::vector<chemistry::Material>& rfs);

// Each line counts with its own material: the one at line.source in ores-then-rfs when set,
// otherwise the last material of that name. Fails when a line's name matches no material or
// when T is not a number above 0.
[[nodiscard]] Result<ChargeAssessment> assess_charge(
    const std::vector<chemistry::Material>& ores, const std::vector<chemistry::Material>& rfs,
    const std::vector<optimiser::ChargeLine>& lines, double T, double c_value,
    const chemistry::RecoveryRates& rec);

}  // namespace smeltwise::calculation
