// Whether the charge model has no cheapest charge, and along which materials its cost falls
// without end. Asked of the model itself, not of an engine's status: CLP's dual simplex reports a
// model that is both infeasible and unbounded either way, and its ray is not always kept.
#pragma once

#include <optional>

#include "optimiser/charge_model.hpp"
#include "optimiser/charge_why.hpp"

namespace smeltwise::optimiser {

// The model of `inputs` has no cheapest charge when it has a charge at all and a direction d of
// its variables along which every row and bound stays met however far one goes (d >= 0 on every
// variable, d = 0 on one with an upper bound, each row's activity unmoved toward a bound it has)
// while the objective falls. One solve with zero costs asks for a charge; a second LP over such
// directions, scaled so that their entries add up to 1, minimises the objective's slope: a slope
// below 0 is such a direction, and its weight variables are the materials. The direction found is
// a vertex of that LP, so it holds few materials: typically the one whose price pays most per MT
// and those it needs beside it. nullopt when the model has no charge, or has a lowest cost, or
// no solver is at hand. May throw what building a model throws (memory).
[[nodiscard]] std::optional<UnboundedCharge> find_unbounded_charge(const ChargeModelInputs& inputs);

}  // namespace smeltwise::optimiser
