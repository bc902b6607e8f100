/*
 * Solves models with integer variables by CBC's branch and bound and passes those without to CLP.
 * solve_with_cbc loads the column form into an OsiClp solver; branch_and_bound then solves the
 * root LP, searches with the time that is left and condenses CBC's flags into a CbcReport.
 * cbc_status_outcome maps that report to a status, and values are copied just for optimal and
 * feasible ones. One clock, started before the model is converted, measures the limit throughout.
 */
#include "lp/cbc_backend.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <coin/CbcModel.hpp>
#include <coin/ClpSimplex.hpp>
#include <coin/CoinFinite.hpp>
#include <coin/OsiClpSolverInterface.hpp>
#include <string>

#include "lp/clp_backend.hpp"
#include "lp/column_form.hpp"
#include "lp/engine_guard.hpp"

namespace smeltwise::lp {
namespace {

using Status = SolveOutcome::Status;
using Clock = std::chrono::steady_clock;

// Used for abnormal outcomes alone, so status 0 here means a finished search whose flags gave no
// usable answer.
std::string cbc_failure_text(int status) {
  switch (status) {
    case 0:
      return "CBC: branch and bound finished with neither a solution nor a proof of infeasibility";
    case 2:
      return "CBC: branch and bound abandoned on numerical difficulties";
    case 5:
      return "CBC: branch and bound stopped by an event handler";
    default:
      return fmt::format("CBC: unexpected branch and bound status {}", status);
  }
}

SolveOutcome branch_and_bound(OsiClpSolverInterface& root, const ColumnForm& f,
                              const ModelView& model, Clock::time_point started) {
  // Integer marks must be set before CbcModel copies root, or the search would run on a purely
  // continuous copy.
  for (int j : f.integer_columns) root.setInteger(j);
  CbcModel cbc(root);  // works on its own copy of `root`
  cbc.setLogLevel(0);
  cbc.solver()->messageHandler()->setLogLevel(0);
  cbc.initialSolve();

  // CLP's own status is needed to judge the root, and it can be reached through the OsiClp type
  // only.
  auto* lp = dynamic_cast<OsiClpSolverInterface*>(cbc.solver());
  if (lp == nullptr) return abnormal_outcome("CBC: the LP solver is not CLP");
  // This may re-solve the root without scaling, on the same CLP model that the search then starts
  // from.
  SolveOutcome relaxation = read_clp_outcome(*lp->getModelPtr(), model);
  // The search starts from an optimal root only; a merely feasible root point is no charge for
  // a model with integer variables.
  if (relaxation.status == Status::feasible) {
    return abnormal_outcome(fmt::format(
        "CBC: the root LP stopped short of optimal (CLP status {}, secondary status {})",
        lp->getModelPtr()->status(), lp->getModelPtr()->secondaryStatus()));
  }
  // Infeasible, unbounded, not_solved and abnormal roots end here. An infeasible relaxation
  // already proves that no integer point exists.
  if (relaxation.status != Status::optimal) return relaxation;

  const double limit_s = static_cast<double>(model.time_limit_ms) / 1000.0;
  const auto elapsed_s = [&] {
    return std::chrono::duration<double>(Clock::now() - started).count();
  };
  if (model.time_limit_ms > 0) {
    // With a limit of 2000 ms and 0.5 s spent on conversion and root, the search gets 1.5 s.
    // Handing it the full limit would let the whole solve overrun.
    const double remaining = limit_s - elapsed_s();
    if (remaining <= 0.0) return SolveOutcome{};  // not_solved
    cbc.setUseElapsedTime(true);                  // CbcModel counts process CPU time otherwise
    cbc.setMaximumSeconds(remaining);
  }
  cbc.branchAndBound();

  CbcReport report;
  report.status = cbc.status();
  report.proven_optimal = cbc.isProvenOptimal();
  report.proven_infeasible = cbc.isProvenInfeasible();
  report.continuous_unbounded = cbc.isContinuousUnbounded();
  report.has_solution = cbc.bestSolution() != nullptr;
  // Measured against the whole limit, not the search's share. A limit of 0 means none, so the flag
  // then stays false.
  report.out_of_time = model.time_limit_ms > 0 && elapsed_s() >= limit_s;

  SolveOutcome out;
  out.status = cbc_status_outcome(report);
  if (out.status == Status::abnormal) {
    out.error = cbc_failure_text(report.status);
  } else if (out.status == Status::optimal || out.status == Status::feasible) {
    const double* x = cbc.bestSolution();
    // CBC owns this array and is destroyed on return, hence the copy.
    out.values.assign(x, x + f.num_cols);
    // Integral within CBC's tolerance; callers expect whole numbers.
    for (int j : f.integer_columns) out.values[j] = std::round(out.values[j]);
    // Computed from the rounded values so that it agrees with what the caller receives: 2.9999999
    // at a cost of 10 becomes 3 and counts as 30.
    out.objective = objective_at(model, out.values);
  }
  return out;
}

SolveOutcome solve_with_cbc(const ModelView& model) {
  const auto started = Clock::now();
  const bool has_integers = std::any_of(model.variables.begin(), model.variables.end(),
                                        [](const auto& v) { return v->integer(); });
  // Nothing to branch on: the LP goes to CLP straight away (see the header).
  if (!has_integers) return solve_lp_with_clp(model);

  const ColumnForm f = make_column_form(model, COIN_DBL_MAX);

  OsiClpSolverInterface root;
  root.messageHandler()->setLogLevel(0);
  root.getModelPtr()->setLogLevel(0);
  root.loadProblem(f.num_cols, f.num_rows, f.start.data(), f.index.data(), f.value.data(),
                   f.col_lo.data(), f.col_up.data(), f.cost.data(), f.row_lo.data(),
                   f.row_up.data());
  root.setObjSense(f.sense);
  // CbcModel's own limit does not reach the root LP; CLP's wall-clock limit does. It is a deadline,
  // so it also bounds the LPs solved inside the search.
  if (model.time_limit_ms > 0)
    root.getModelPtr()->setMaximumWallSeconds(static_cast<double>(model.time_limit_ms) / 1000.0);

  return branch_and_bound(root, f, model, started);
}

}  // namespace

// The order of tests matters for status 0. A proven optimum without a stored solution does not
// pass the first test and, with no other flag set, ends as abnormal.
Status cbc_status_outcome(const CbcReport& r) {
  switch (r.status) {
    case 0:
      if (r.proven_optimal && r.has_solution)
        return r.out_of_time ? Status::feasible : Status::optimal;
      if (r.continuous_unbounded) return Status::unbounded;
      if (r.proven_infeasible) return r.out_of_time ? Status::not_solved : Status::infeasible;
      return Status::abnormal;
    case 1:
      // A stop on a limit proves nothing, but the best solution found so far is still usable.
      return r.has_solution ? Status::feasible : Status::not_solved;
    default:
      return Status::abnormal;
  }
}

SolveOutcome CbcBackend::solve(const ModelView& model) {
  // The CLP reading helpers may throw CoinError, so the whole run, including the path without
  // integers, sits inside the guard.
  return guarded_solve("CBC", [&] { return solve_with_cbc(model); });
}

}  // namespace smeltwise::lp
