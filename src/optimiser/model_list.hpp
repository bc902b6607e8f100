// The materials of one optimisation paired with what a tonne of each brings into the furnace:
// the working lists that the linear program and the greedy fallback both read.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "chemistry/material.hpp"

namespace smeltwise::optimiser {

// A material of the model list and what a tonne of it brings into the furnace. The material is
// the caller's (the built materials), which outlives the list: the list keeps no second copy.
using MaterialContributions = std::pair<const chemistry::Material*, chemistry::Contributions>;

struct MaterialLists {
  // The model list: the ores in grid order, then the reductants/fluxes in grid order. Material j
  // owns the weight variable x_j, and a charge line's `source` is its position here.
  std::vector<MaterialContributions> lp_mats;
  std::size_t ore_count = 0;

  // The ores and the reductants/fluxes as parts of the model list (one copy of each material).
  [[nodiscard]] std::span<const MaterialContributions> ore_ct() const {
    return std::span(lp_mats).first(ore_count);
  }
  [[nodiscard]] std::span<const MaterialContributions> rf_ct() const {
    return std::span(lp_mats).subspan(ore_count);
  }
};

// Contributions are composed once per material, all ores in order, then all reductants/fluxes.
[[nodiscard]] MaterialLists compose_material_lists(const std::vector<chemistry::Material>& ores,
                                                   const std::vector<chemistry::Material>& rfs);
// Lists of materials about to go would point at nothing.
MaterialLists compose_material_lists(std::vector<chemistry::Material>&& ores,
                                     const std::vector<chemistry::Material>& rfs) = delete;
MaterialLists compose_material_lists(const std::vector<chemistry::Material>& ores,
                                     std::vector<chemistry::Material>&& rfs) = delete;
MaterialLists compose_material_lists(std::vector<chemistry::Material>&& ores,
                                     std::vector<chemistry::Material>&& rfs) = delete;

}  // namespace smeltwise::optimiser
