// The charge model's objective for any charge: the materials, the electric energy when priced,
// the slag surcharge and the penalty of each soft target, each measured on the charge's weights
// as the model measures it. An LP charge scores its own optimum; a rule-based charge, today's
// charge or any other scores what the optimiser would weigh for it.
#pragma once

#include <vector>

#include "optimiser/charge.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/charge_why.hpp"

namespace smeltwise::optimiser {

// The objective of the charge of `weights` (MT, one per model-list material of `inputs`; a
// material past the end weighs nothing) under the model `inputs` describes. A deviation is the
// least the model's deviation variables could take for these weights (|Mn to the metal - Mn
// aimed at|, the MnO shortfall below its floor, ...), so for an LP optimum the terms add up to
// the LP's objective value plus `fixed_energy`. Energy counts no excess carbon below the metal's
// and the reduction's (a charge short of carbon earns no credit); the LP's charges are never
// short.
[[nodiscard]] ObjectiveTerms objective_terms(const ChargeModelInputs& inputs,
                                             const std::vector<double>& weights);

// The weights of `lines` by model-list position for a list of `count` materials; lines without a
// position (or one past the list) are left out.
[[nodiscard]] std::vector<double> weights_by_position(const std::vector<ChargeLine>& lines,
                                                      std::size_t count);

}  // namespace smeltwise::optimiser
