#include "chemistry/production.hpp"

#include <algorithm>

namespace smeltwise::chemistry {

bool MonthProduction::empty() const {
  const auto none = [](const std::vector<std::optional<double>>& rows) {
    return std::none_of(rows.begin(), rows.end(), [](const auto& v) { return v.has_value(); });
  };
  return none(ores_charged_mt) && none(rfs_charged_mt) && !metal && !slag && !energy_mwh;
}

}  // namespace smeltwise::chemistry
