// The slag basicity a charge aims at, read the same way by the linear program and the greedy
// charge.
#pragma once

#include "chemistry/target.hpp"

namespace smeltwise::optimiser {

// The target's S.Basicity, or 0.6 where that is 0 or less (an empty field reads as 0), for both
// products.
[[nodiscard]] double target_basicity(const chemistry::Target& target);

}  // namespace smeltwise::optimiser
