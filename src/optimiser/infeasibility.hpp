// Why no LP charge exists: an elastic copy of the model that may break every hard window, at a
// price that makes breaking one the last resort, gives the windows that break and the nearest
// values the materials reach; a deletion filter names a set of windows that cannot hold together
// and of which none can be spared.
#pragma once

#include <vector>

#include "optimiser/charge.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/charge_why.hpp"

namespace smeltwise::optimiser {

// How much of a window's row one unit of breaking it is: a tenth of a percent of the metal
// tonnage for the elements, the carbon and the slag, so that a tenth of a percent of Mn weighs
// like a tenth of a percent of Si; a hundredth of basicity over acid oxides of half the metal
// tonnage (the acid mass of a typical slag) for the basicity rows, which are in MT of basic oxide.
[[nodiscard]] double break_unit(Measure m, double T);

// Solves the elastic copy and runs the deletion filter on CLP. Never throws; a solve that fails
// leaves `elastic_solved` false or the conflicting set empty. A Total MT or a weight bound
// outside the range of a limit (material_limits.hpp) is refused before any model is built, with
// `refused` saying which: the engine aborts the process on bounds and costs far outside it.
[[nodiscard]] InfeasibilityExplanation explain_infeasibility(const ChargeModelInputs& inputs);

// The windows that a charge of `lines` (a rule-based one: each line's `source` is its place in
// the model list) misses, and its metal total when that is above 100 %.
void add_charge_misses(const ChargeModelInputs& inputs, const std::vector<ChargeLine>& lines,
                       InfeasibilityExplanation& explanation);

}  // namespace smeltwise::optimiser
