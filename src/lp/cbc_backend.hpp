// The "CBC" engine: CbcModel's branch and bound over an OsiClp LP solver, for models with integer
// variables. A model without them is an LP, and CbcModel would only hand its root to CLP's dual
// simplex (and then call an unbounded LP optimal, and let the root run past the time limit): such
// a model is solved by CLP directly, exactly as the "CLP" engine does, and read from CLP's own
// status. This also keeps the per-solve cost of the charge model at CLP's.
#pragma once

#include "lp/linear_solver.hpp"

namespace smeltwise::lp {

class CbcBackend final : public Backend {
 public:
  [[nodiscard]] SolveOutcome solve(const ModelView& model) override;
};

// What CbcModel reports after branchAndBound(), and whether the wall-clock limit had passed when
// it returned.
struct CbcReport {
  int status = -1;  // CbcModel::status(): 0 finished, 1 stopped on a limit, 2 abandoned, 5 event
  bool proven_optimal = false;
  bool proven_infeasible = false;
  bool continuous_unbounded = false;
  bool has_solution = false;  // bestSolution() != nullptr
  bool out_of_time = false;
};

// How a branch and bound run reads as an outcome. Once the limit has passed a proof is not trusted
// (an LP cut short by CLP's own limit can look infeasible to the search): a proven optimum becomes
// feasible and a proven infeasibility not_solved. An unbounded relaxation reads as unbounded
// (checked before infeasible, which CbcModel also reports then).
[[nodiscard]] SolveOutcome::Status cbc_status_outcome(const CbcReport& report);

}  // namespace smeltwise::lp
