// A checked proof that a model has no feasible point, made from an engine's infeasibility ray:
// a combination of the rows that every point within the variable bounds keeps below a level
// that every point meeting the rows stays above. Its gap says how far the proof holds beyond
// the engine's own feasibility tolerance, and its weights how much loosening each bound costs
// it, so that a caller can tell, without solving, that the model stays infeasible with some
// bounds loosened.
#pragma once

#include <optional>
#include <vector>

#include "lp/linear_solver.hpp"

namespace smeltwise::lp {

struct InfeasibilityProof {
  // v_i of each row: above 0 the proof uses the row's lower bound, below 0 its upper bound.
  std::vector<double> row_weight;
  // w_j = sum over the rows of v_i x (coefficient of variable j): above 0 the proof uses the
  // variable's upper bound, below 0 its lower bound.
  std::vector<double> variable_weight;
  // min over the rows' bounds of sum v_i r_i, less max over the variables' bounds of
  // sum w_j x_j, less the tolerance below: above 0. Loosening a bound the proof uses by d
  // lessens it by |weight| x d; the proof holds while it stays above 0.
  double gap = 0.0;
};

// The proof that `ray` (one multiplier per row, of either sign, as SolveOutcome gives it) makes
// for `solver`'s model with its bounds as they stand, or nullopt when it proves nothing: a bound
// it would use is infinite, or its gap is within what FEASIBILITY_TOLERANCE on the rows and on as
// many basic variables as there are rows could bridge (so that an engine could still call the
// model feasible).
[[nodiscard]] std::optional<InfeasibilityProof> infeasibility_proof(const MPSolver& solver,
                                                                    const std::vector<double>& ray);

}  // namespace smeltwise::lp
