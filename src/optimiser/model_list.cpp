/*
 * Pairs a pointer to each material with its composed contributions, ores first, and records the
 * ore count as the split point; the caller's vectors must outlive the result.
 */
#include "optimiser/model_list.hpp"

namespace smeltwise::optimiser {

MaterialLists compose_material_lists(const std::vector<chemistry::Material>& ores,
                                     const std::vector<chemistry::Material>& rfs) {
  MaterialLists lists;
  lists.lp_mats.reserve(ores.size() + rfs.size());
  for (const auto& m : ores) lists.lp_mats.emplace_back(&m, chemistry::compose_contributions(m));
  for (const auto& m : rfs) lists.lp_mats.emplace_back(&m, chemistry::compose_contributions(m));
  lists.ore_count = ores.size();
  return lists;
}

}  // namespace smeltwise::optimiser
