// A charge without a solver: ores for the manganese, one reductant for the carbon, fluxes for
// the basicity.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chemistry/material.hpp"
#include "chemistry/recovery.hpp"
#include "chemistry/target.hpp"
#include "log/log.hpp"
#include "optimiser/charge.hpp"

namespace smeltwise::optimiser {

using MaterialContributions = std::pair<chemistry::Material, chemistry::Contributions>;
// Name -> contributions; ores entered first, a later same name replaces the earlier entry.
using ContributionsByName = std::map<std::string, chemistry::Contributions, std::less<>>;

// Never throws; a failure is logged as "Greedy fallback failed: {error}" and gives the
// unsuccessful result. Lines carry `source` indexes into ores-then-reductants/fluxes.
[[nodiscard]] ChargeResult greedy_fallback(const std::vector<MaterialContributions>& ore_ct,
                                           const std::vector<MaterialContributions>& rf_ct,
                                           const ContributionsByName& all_mats_ct,
                                           const chemistry::RecoveryRates& rec,
                                           const chemistry::Target& target, double T,
                                           log::Log& log);

}  // namespace smeltwise::optimiser
