// The materials of one optimisation paired with what a tonne of each brings into the furnace:
// the working lists that the linear program and the greedy fallback both read.
#pragma once

#include <utility>
#include <vector>

#include "chemistry/material.hpp"

namespace smeltwise::optimiser {

using MaterialContributions = std::pair<chemistry::Material, chemistry::Contributions>;

struct MaterialLists {
  std::vector<MaterialContributions> ore_ct;  // ores in grid order
  std::vector<MaterialContributions> rf_ct;   // reductants/fluxes in grid order
  // The model list: ore_ct then rf_ct. Material j owns the weight variable x_j, and a charge
  // line's `source` is its position here.
  std::vector<MaterialContributions> lp_mats;
};

// Contributions are composed once per material, all ores in order, then all reductants/fluxes.
[[nodiscard]] MaterialLists compose_material_lists(const std::vector<chemistry::Material>& ores,
                                                   const std::vector<chemistry::Material>& rfs);

}  // namespace smeltwise::optimiser
