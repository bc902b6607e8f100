#include "lp/clp_backend.hpp"

#include <fmt/format.h>

#include <coin/ClpSimplex.hpp>
#include <coin/CoinFinite.hpp>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lp/column_form.hpp"
#include "lp/engine_guard.hpp"
#include "lp/point_check.hpp"

namespace smeltwise::lp {
using Status = SolveOutcome::Status;

namespace {

std::string clp_failure_text(int status, int secondary_status) {
  switch (status) {
    case 0:
      // Tested before the general text, which would otherwise hide that only the scaled problem
      // was optimal.
      if (clp_optimal_only_when_scaled(status, secondary_status))
        return fmt::format("CLP: optimal only for the scaled problem (secondary status {})",
                           secondary_status);
      return fmt::format("CLP: finished with secondary status {}", secondary_status);
    case 4:
      return fmt::format("CLP: stopped on numerical difficulties (secondary status {})",
                         secondary_status);
    case 5:
      return "CLP: stopped by an event handler";
    default:
      return fmt::format("CLP: unexpected status {} (secondary status {})", status,
                         secondary_status);
  }
}

void load_model(ClpSimplex& clp, const ModelView& model) {
  clp.setLogLevel(0);
  // CLP keeps its own copy: the arrays go before the solve, which reuses their memory.
  const ColumnForm f = make_column_form(model, COIN_DBL_MAX);
  clp.loadProblem(f.num_cols, f.num_rows, f.start.data(), f.index.data(), f.value.data(),
                  f.col_lo.data(), f.col_up.data(), f.cost.data(), f.row_lo.data(),
                  f.row_up.data());
  clp.setOptimizationDirection(f.sense);
}

void set_time_limit(ClpSimplex& clp, const ModelView& model) {
  // Wall-clock on purpose: the CPU-time limit counts every thread of the process.
  if (model.time_limit_ms > 0)
    clp.setMaximumWallSeconds(static_cast<double>(model.time_limit_ms) / 1000.0);
}

double engine_bound(double bound) {
  if (bound == std::numeric_limits<double>::infinity()) return COIN_DBL_MAX;
  if (bound == -std::numeric_limits<double>::infinity()) return -COIN_DBL_MAX;
  return bound;
}

// Whether a variable CLP holds at the bound named by `status` may stay there under the bounds
// [lo, up]: the dual simplex cannot start from a nonbasic variable whose bound is gone (a row
// opened to both sides leaves its slack free, which CLP's warm start takes for a broken basis).
bool status_fits(ClpSimplex::Status status, double lo, double up) {
  switch (status) {
    case ClpSimplex::basic:
      return true;
    case ClpSimplex::atLowerBound:
      return lo > -COIN_DBL_MAX;
    case ClpSimplex::atUpperBound:
      return up < COIN_DBL_MAX;
    case ClpSimplex::isFixed:
      return lo > -COIN_DBL_MAX && up < COIN_DBL_MAX;
    default:
      return false;
  }
}

// The model's bounds into the kept engine, only where they differ from what it holds, so that
// CLP's note of what changed stays as small as the change. False, with the engine then unfit for
// a warm start, when a changed bound takes away the bound a nonbasic variable sits at.
bool update_bounds(ClpSimplex& clp, const ModelView& model) {
  const double* col_lo = clp.columnLower();
  const double* col_up = clp.columnUpper();
  for (std::size_t j = 0; j < model.variables.size(); ++j) {
    const double lo = engine_bound(model.variables[j]->lb());
    const double up = engine_bound(model.variables[j]->ub());
    const int col = static_cast<int>(j);
    if (col_lo[j] == lo && col_up[j] == up) continue;
    if (!status_fits(clp.getColumnStatus(col), lo, up)) return false;
    clp.setColumnBounds(col, lo, up);
  }
  const double* row_lo = clp.rowLower();
  const double* row_up = clp.rowUpper();
  for (std::size_t i = 0; i < model.constraints.size(); ++i) {
    const double lo = engine_bound(model.constraints[i]->lb());
    const double up = engine_bound(model.constraints[i]->ub());
    const int row = static_cast<int>(i);
    if (row_lo[i] == lo && row_up[i] == up) continue;
    if (!status_fits(clp.getRowStatus(row), lo, up)) return false;
    clp.setRowBounds(row, lo, up);
  }
  return true;
}

void read_ray(ClpSimplex& clp, SolveOutcome& out) {
  if (out.status != Status::infeasible) return;
  // CLP hands over an array of its own for the caller to free.
  const std::unique_ptr<double[]> ray(clp.infeasibilityRay());
  if (ray) out.infeasibility_ray.assign(ray.get(), ray.get() + clp.numberRows());
}

}  // namespace

SolveOutcome solve_lp_with_clp(const ModelView& model) {
  ClpSimplex clp;
  load_model(clp, model);
  set_time_limit(clp, model);
  clp.dual();
  SolveOutcome out = read_clp_outcome(clp, model);
  if (out.status == Status::optimal) read_clp_sensitivity(clp, model.cost_ranging, out);
  read_ray(clp, out);
  return out;
}

void read_clp_sensitivity(ClpSimplex& clp, bool cost_ranging, SolveOutcome& out) {
  const int n = clp.numberColumns();
  const int m = clp.numberRows();
  const double* dj = clp.dualColumnSolution();
  const double* y = clp.dualRowSolution();
  // Without these arrays the outcome stays optimal and its sensitivity vectors stay empty.
  if (dj == nullptr || y == nullptr) return;
  out.reduced_costs.assign(dj, dj + n);
  out.duals.assign(y, y + m);
  if (!cost_ranging || n == 0) return;

  std::vector<int> which(n);
  // Asks for each column in its own order, so entry j of the results belongs to column j.
  for (int j = 0; j < n; ++j) which[j] = j;
  std::vector<double> up(n), down(n);
  std::vector<int> seq_up(n), seq_down(n);
  // Ranging restarts from the optimal basis without pivoting; a non-zero answer means CLP could
  // not confirm that basis, and the ranges are then left out rather than guessed.
  if (clp.dualRanging(n, which.data(), up.data(), seq_up.data(), down.data(), seq_down.data()) != 0)
    return;
  out.cost_ranges.resize(n);
  for (int j = 0; j < n; ++j) {
    // CLP writes its own infinity (COIN_DBL_MAX and above) for an open end.
    const auto width = [](double a) {
      return a >= 1e30 ? std::numeric_limits<double>::infinity() : a;
    };
    // Stored as decrease first, then increase, the reverse of the order in which dualRanging takes
    // its arrays.
    out.cost_ranges[j] = {width(down[j]), width(up[j])};
  }
}

Status clp_status_outcome(int status, int secondary_status) {
  switch (status) {
    // 6: the model had no nonzero coefficient and CLP settled it without a simplex run.
    case 0:
      // For example, (0, 0) and (0, 6) are optimal, while (0, 3) is abnormal until
      // read_clp_outcome has checked the point.
      return secondary_status == 0 || secondary_status == 6 ? Status::optimal : Status::abnormal;
    case 1:
      return Status::infeasible;
    case 2:
      return Status::unbounded;
    case 3:
      return Status::not_solved;
    default:
      return Status::abnormal;
  }
}

bool clp_optimal_only_when_scaled(int status, int secondary_status) {
  return status == 0 && secondary_status >= 2 && secondary_status <= 4;
}

bool clp_point_worth_checking(int status, int secondary_status) {
  if (status == 0) return secondary_status != 0 && secondary_status != 6;
  return status == 3 && secondary_status == 10;
}

SolveOutcome read_clp_outcome(ClpSimplex& clp, const ModelView& model) {
  // Scaling is switched off and primal simplex continues from the basis just found. This happens
  // once; if the result is still not plainly optimal, the point check below decides.
  if (clp_optimal_only_when_scaled(clp.status(), clp.secondaryStatus())) {
    clp.scaling(0);
    clp.primal();
  }
  // Read after the possible re-solve, which replaces the earlier codes.
  const int status = clp.status();
  const int secondary = clp.secondaryStatus();
  SolveOutcome out;
  out.status = clp_status_outcome(status, secondary);
  // Status (1, 0) leaves here as infeasible without values. Status (3, 10) maps to not_solved but
  // goes on, because its point may satisfy the model.
  if (out.status != Status::optimal && !clp_point_worth_checking(status, secondary)) {
    if (out.status == Status::abnormal) out.error = clp_failure_text(status, secondary);
    return out;
  }

  const double* x = clp.primalColumnSolution();
  std::vector<double> values(x, x + clp.numberColumns());
  if (out.status != Status::optimal) {
    // An empty text means that no row or bound is broken. A clean point lifts (0, 3) or (3, 10) to
    // feasible; with a fault, (0, 3) stays abnormal with both texts as its error, and (3, 10)
    // stays not_solved without one.
    const std::string fault = point_fault(model, values);
    if (!fault.empty()) {
      if (out.status == Status::abnormal)
        out.error = fmt::format("{}; {}", clp_failure_text(status, secondary), fault);
      return out;
    }
    out.status = Status::feasible;
  }
  out.values = std::move(values);
  // Evaluated on the model because the objective's offset is not part of what CLP was given. It
  // reads out.values, as the local vector has just been moved from.
  out.objective = objective_at(model, out.values);
  return out;
}

ClpBackend::ClpBackend() = default;
ClpBackend::~ClpBackend() = default;

SolveOutcome ClpBackend::solve(const ModelView& model) {
  // Whatever happens below, an engine that was not handed back here is not used again.
  std::unique_ptr<ClpSimplex> clp = std::move(kept_);
  if (!model.incremental) return guarded_solve("CLP", [&] { return solve_lp_with_clp(model); });
  return guarded_solve("CLP", [&] {
    const bool warm = clp && model.bounds_only_changed &&
                      static_cast<std::size_t>(clp->numberColumns()) == model.variables.size() &&
                      static_cast<std::size_t>(clp->numberRows()) == model.constraints.size() &&
                      update_bounds(*clp, model);
    if (!warm) {
      clp = std::make_unique<ClpSimplex>();
      load_model(*clp, model);
    }
    set_time_limit(*clp, model);
    // 1: keep the work areas and the factorization; 2 and 4: start from them, redoing only what
    // the changed bounds require.
    clp->dual(0, warm ? 7 : 1);
    SolveOutcome out = read_clp_outcome(*clp, model);
    // read_clp_outcome turns the scaling off to confirm a scaled-only optimum.
    const bool rescaled = clp->scalingFlag() == 0;
    if (out.status == Status::optimal) read_clp_sensitivity(*clp, model.cost_ranging, out);
    read_ray(*clp, out);
    const bool settled = out.status == Status::optimal || out.status == Status::infeasible ||
                         out.status == Status::unbounded;
    if (settled && !rescaled && !model.cost_ranging) kept_ = std::move(clp);
    return out;
  });
}

}  // namespace smeltwise::lp
