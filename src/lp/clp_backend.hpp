// The "CLP" engine: the model solved as a continuous LP by ClpSimplex's dual simplex. CLP has no
// integer branching, so integer variables are solved as their continuous relaxation.
#pragma once

#include <memory>

#include "lp/linear_solver.hpp"

class ClpSimplex;

namespace smeltwise::lp {

class ClpBackend final : public Backend {
 public:
  ClpBackend();
  ~ClpBackend() override;
  ClpBackend(const ClpBackend&) = delete;
  ClpBackend& operator=(const ClpBackend&) = delete;

  // An incremental model keeps its ClpSimplex, its scaling and its final basis; a later solve of
  // it with only bounds changed sets the new bounds in place and runs the dual simplex from that
  // basis. An engine whose solve failed, was re-solved unscaled or ranged its costs is not kept.
  [[nodiscard]] SolveOutcome solve(const ModelView& model) override;

 private:
  std::unique_ptr<ClpSimplex> kept_;
};

// How CLP's status() and secondaryStatus() read as an outcome when the point CLP holds is not
// looked at. Optimal is status 0 with no secondary status, or with 6 (a model without nonzero
// coefficients, which CLP settles without a simplex run; its answers for such models were
// checked). Status 0 with any other secondary status (2 to 4: optimal only for the scaled
// problem) is abnormal, since the unscaled point may break a row. Stopped on time or iterations
// (3) is not_solved. Any other code is abnormal. read_clp_outcome looks at the point where
// clp_point_worth_checking says so.
[[nodiscard]] SolveOutcome::Status clp_status_outcome(int status, int secondary_status);

// Whether status() and secondaryStatus() say the optimum holds for the scaled problem only.
[[nodiscard]] bool clp_optimal_only_when_scaled(int status, int secondary_status);

// Whether CLP may hold a usable point although it does not call it optimal: status 0 with a
// secondary status other than 0 and 6, or stopped (3) as primal feasible (secondary 10).
[[nodiscard]] bool clp_point_worth_checking(int status, int secondary_status);

// One dual simplex run of `model` on a fresh ClpSimplex, silent, with the model's time limit as
// a wall-clock limit; an infeasible outcome carries CLP's ray. May throw CoinError: callers run
// it through guarded_solve.
[[nodiscard]] SolveOutcome solve_lp_with_clp(const ModelView& model);

// Reads the outcome of a solve that `clp` has just run on `model`: on a scaled-only optimum it
// re-solves once without scaling from the final basis, then maps the status and copies the values.
// Where CLP stopped short of calling its point optimal (clp_point_worth_checking), the point is
// feasible when it keeps every row and bound within FEASIBILITY_TOLERANCE, and keeps the mapped
// status otherwise (abnormal, with the row or bound it breaks in the error). May throw CoinError:
// callers run it through guarded_solve.
[[nodiscard]] SolveOutcome read_clp_outcome(ClpSimplex& clp, const ModelView& model);

// Copies the duals and reduced costs of the optimal solve `clp` has just run into `out` and, when
// asked, ranges every column's cost. Reads the point before ranging, which may restart CLP from
// its final basis. May throw CoinError: callers run it through guarded_solve.
void read_clp_sensitivity(ClpSimplex& clp, bool cost_ranging, SolveOutcome& out);

}  // namespace smeltwise::lp
