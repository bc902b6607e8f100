// A charge without a solver: ores for the manganese, one reductant for the carbon, fluxes for
// the basicity.
#pragma once

#include <span>
#include <vector>

#include "chemistry/recovery.hpp"
#include "chemistry/target.hpp"
#include "log/log.hpp"
#include "optimiser/charge.hpp"
#include "optimiser/material_limits.hpp"
#include "optimiser/model_list.hpp"

namespace smeltwise::optimiser {

// Never throws; a failure is logged as "Greedy fallback failed: {error}" and gives the
// unsuccessful result. Lines carry `source` indexes into ores-then-reductants/fluxes, and every
// later stage reads a line's analysis through that index, so same-named materials keep their
// own. A successful result names "greedy" as its backend.
// `bounds` (model-list order, empty: none) are kept as far as the rules can: every minimum is
// charged first, no line passes its maximum or stock, and where a limit leaves the Mn, the
// carbon or the basicity short the result's warnings say so.
// own. A successful result names "greedy" as its backend. The reductant covers the reduction
// carbon with `carbon_excess` over it (0.15: 15 %) plus the carbon of the metal.
[[nodiscard]] ChargeResult greedy_fallback(std::span<const MaterialContributions> ore_ct,
                                           std::span<const MaterialContributions> rf_ct,
                                           const chemistry::RecoveryRates& rec,
                                           const chemistry::Target& target, double T, log::Log& log,
                                           const std::vector<VariableBound>& bounds = {},
                                           double carbon_excess = 0.15);

}  // namespace smeltwise::optimiser
