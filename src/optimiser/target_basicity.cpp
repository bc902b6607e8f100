/*
 * Replaces a basicity of 0 or less with 0.6 on return, leaving the target itself unchanged.
 */
#include "optimiser/target_basicity.hpp"

namespace smeltwise::optimiser {

double target_basicity(const chemistry::Target& target) {
  return target.S_Basicity <= 0 ? 0.6 : target.S_Basicity;
}

}  // namespace smeltwise::optimiser
