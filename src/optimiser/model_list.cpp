#include "optimiser/model_list.hpp"

namespace smeltwise::optimiser {

MaterialLists compose_material_lists(const std::vector<chemistry::Material>& ores,
                                     const std::vector<chemistry::Material>& rfs) {
  MaterialLists lists;
  lists.ore_ct.reserve(ores.size());
  for (const auto& m : ores) lists.ore_ct.emplace_back(m, chemistry::compose_contributions(m));
  lists.rf_ct.reserve(rfs.size());
  for (const auto& m : rfs) lists.rf_ct.emplace_back(m, chemistry::compose_contributions(m));

  lists.lp_mats.reserve(lists.ore_ct.size() + lists.rf_ct.size());
  lists.lp_mats.insert(lists.lp_mats.end(), lists.ore_ct.begin(), lists.ore_ct.end());
  lists.lp_mats.insert(lists.lp_mats.end(), lists.rf_ct.begin(), lists.rf_ct.end());
  return lists;
}

}  // namespace smeltwise::optimiser
