#include "lp/clp_backend.hpp"

#include <fmt/format.h>

#include <coin/ClpSimplex.hpp>
#include <coin/CoinError.hpp>
#include <coin/CoinFinite.hpp>
#include <exception>
#include <string>

#include "lp/column_form.hpp"

namespace smeltwise::lp {
using Status = SolveOutcome::Status;

namespace {

std::string clp_failure_text(int status, int secondary_status) {
  switch (status) {
    case 0:
      return fmt::format("CLP: optimal only for the scaled problem (secondary status {})",
                         secondary_status);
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

}  // namespace

SolveOutcome solve_lp_with_clp(const ModelView& model) {
  const ColumnForm f = make_column_form(model, COIN_DBL_MAX);
  ClpSimplex clp;
  clp.setLogLevel(0);
  clp.loadProblem(f.num_cols, f.num_rows, f.start.data(), f.index.data(), f.value.data(),
                  f.col_lo.data(), f.col_up.data(), f.cost.data(), f.row_lo.data(),
                  f.row_up.data());
  clp.setOptimizationDirection(f.sense);
  // Wall-clock on purpose: the CPU-time limit counts every thread of the process.
  if (model.time_limit_ms > 0)
    clp.setMaximumWallSeconds(static_cast<double>(model.time_limit_ms) / 1000.0);
  clp.dual();
  return read_clp_outcome(clp, model);
}

Status clp_status_outcome(int status, int secondary_status) {
  switch (status) {
    // 6: the model had no nonzero coefficient and CLP settled it without a simplex run.
    case 0:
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

SolveOutcome read_clp_outcome(ClpSimplex& clp, const ModelView& model) {
  if (clp_optimal_only_when_scaled(clp.status(), clp.secondaryStatus())) {
    clp.scaling(0);
    clp.primal();
  }
  SolveOutcome out;
  out.status = clp_status_outcome(clp.status(), clp.secondaryStatus());
  if (out.status == Status::abnormal) {
    out.error = clp_failure_text(clp.status(), clp.secondaryStatus());
  } else if (out.status == Status::optimal) {
    const double* x = clp.primalColumnSolution();
    out.values.assign(x, x + clp.numberColumns());
    out.objective = objective_at(model, out.values);
  }
  return out;
}

SolveOutcome abnormal_outcome(std::string error) {
  SolveOutcome out;
  out.status = Status::abnormal;
  out.error = std::move(error);
  return out;
}

SolveOutcome ClpBackend::solve(const ModelView& model) {
  try {
    return solve_lp_with_clp(model);
  } catch (const CoinError& e) {
    return abnormal_outcome(
        fmt::format("CLP: {} ({}::{})", e.message(), e.className(), e.methodName()));
  } catch (const std::exception& e) {
    return abnormal_outcome(fmt::format("CLP: {}", e.what()));
  } catch (...) {
    return abnormal_outcome("CLP: unknown failure");
  }
}

}  // namespace smeltwise::lp
