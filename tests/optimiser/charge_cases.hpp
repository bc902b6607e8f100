// Whole sheets of typical furnace charges for 100 MT of metal, as the optimiser is handed them:
// the materials, the target and the panel's inputs.
#pragma once

#include <vector>

#include "chemistry/material.hpp"
#include "chemistry/target.hpp"
#include "optimiser/charge_fixtures.hpp"
#include "optimiser/optimize.hpp"

namespace smeltwise::optimiser::fixtures {

struct Case {
  std::vector<chemistry::Material> ores, rfs;
  chemistry::Target target;
  PanelInputs panel;
};

inline Case femn_case() {
  return {{high_grade_ore(), ferruginous_ore()},
          {coke(), limestone(), dolomite()},
          femn_target(),
          {chemistry::Product::hc_femn, 100}};
}

inline Case simn_case() {
  return {{high_grade_ore(), ferruginous_ore(), femn_slag()},
          {coke(), quartz(), limestone(), dolomite()},
          simn_target(),
          {chemistry::Product::hc_simn, 100}};
}

}  // namespace smeltwise::optimiser::fixtures
