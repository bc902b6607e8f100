// The "CLP" engine: the model solved as a continuous LP by ClpSimplex's dual simplex. CLP has no
// integer branching, so integer variables are solved as their continuous relaxation.
#pragma once

#include "lp/linear_solver.hpp"

class ClpSimplex;

namespace smeltwise::lp {

class ClpBackend final : public Backend {
 public:
  [[nodiscard]] SolveOutcome solve(const ModelView& model) override;
};

// How CLP's status() and secondaryStatus() read as an outcome. Optimal is status 0 with no
// secondary status, or with 6 (a model without nonzero coefficients, which CLP settles without a
// simplex run; its answers for such models were checked). Status 0 with secondary 2 to 4 (optimal
// only for the scaled problem) is abnormal here, since the unscaled point may break a row; callers
// first try to clean it up (read_clp_outcome). Stopped on time or iterations (3) is not_solved:
// the point CLP holds then is not known to be feasible. Any other code is abnormal.
[[nodiscard]] SolveOutcome::Status clp_status_outcome(int status, int secondary_status);

// Whether status() and secondaryStatus() say the optimum holds for the scaled problem only.
[[nodiscard]] bool clp_optimal_only_when_scaled(int status, int secondary_status);

// One dual simplex run of `model` on a fresh ClpSimplex, silent, with the model's time limit as
// a wall-clock limit. May throw CoinError: callers catch at their edge.
[[nodiscard]] SolveOutcome solve_lp_with_clp(const ModelView& model);

// Reads the outcome of a solve that `clp` has just run on `model`: on a scaled-only optimum it
// re-solves once without scaling from the final basis, then maps the status and copies the values.
// May throw CoinError: callers catch at their edge.
[[nodiscard]] SolveOutcome read_clp_outcome(ClpSimplex& clp, const ModelView& model);

// Text for an engine failure caught at an adapter's edge.
[[nodiscard]] SolveOutcome abnormal_outcome(std::string error);

}  // namespace smeltwise::lp
