#include "lp/warm_clp_backend.hpp"

#include <coin/ClpSimplex.hpp>
#include <coin/CoinFinite.hpp>
#include <cstddef>
#include <utility>

#include "lp/clp_backend.hpp"
#include "lp/engine_guard.hpp"

namespace smeltwise::lp {
namespace {

// Everything but the objective: then the last basis stays primal feasible.
bool same_but_costs(const ColumnForm& a, const ColumnForm& b) {
  return a.num_cols == b.num_cols && a.num_rows == b.num_rows && a.start == b.start &&
         a.index == b.index && a.value == b.value && a.col_lo == b.col_lo && a.col_up == b.col_up &&
         a.row_lo == b.row_lo && a.row_up == b.row_up && a.sense == b.sense &&
         a.integer_columns.empty() && b.integer_columns.empty();
}

}  // namespace

WarmClpBackend::WarmClpBackend() = default;
WarmClpBackend::~WarmClpBackend() = default;

SolveOutcome WarmClpBackend::solve(const ModelView& model) {
  SolveOutcome out = guarded_solve("CLP", [&] { return solve_unguarded(model); });
  // CLP sometimes cannot confirm a basis reached from an earlier one for ranging; the same
  // model solved afresh can.
  const bool unranged =
      out.status == SolveOutcome::Status::optimal && model.cost_ranging && out.cost_ranges.empty();
  if (unranged) {
    warm_ = false;
    out = guarded_solve("CLP", [&] { return solve_unguarded(model); });
  }
  // After an engine failure nothing of its state is trusted again.
  if (out.status == SolveOutcome::Status::abnormal) {
    clp_.reset();
    warm_ = false;
  }
  return out;
}

SolveOutcome WarmClpBackend::solve_unguarded(const ModelView& model) {
  ColumnForm f = make_column_form(model, COIN_DBL_MAX);
  const bool warm = clp_ && warm_ && same_but_costs(f, loaded_);
  if (warm) {
    for (int j = 0; j < f.num_cols; ++j) {
      const auto at = static_cast<std::size_t>(j);
      if (f.cost[at] != loaded_.cost[at]) clp_->setObjectiveCoefficient(j, f.cost[at]);
    }
    ++warm_starts_;
  } else {
    clp_ = std::make_unique<ClpSimplex>();
    clp_->setLogLevel(0);
    clp_->loadProblem(f.num_cols, f.num_rows, f.start.data(), f.index.data(), f.value.data(),
                      f.col_lo.data(), f.col_up.data(), f.cost.data(), f.row_lo.data(),
                      f.row_up.data());
    clp_->setOptimizationDirection(f.sense);
  }
  loaded_ = std::move(f);
  if (model.time_limit_ms > 0)
    clp_->setMaximumWallSeconds(static_cast<double>(model.time_limit_ms) / 1000.0);
  // A new objective leaves the last basis primal feasible: the primal simplex goes on from it.
  if (warm) {
    clp_->primal();
  } else {
    clp_->dual();
  }
  SolveOutcome out = read_clp_outcome(*clp_, model);
  warm_ = out.status == SolveOutcome::Status::optimal;
  if (warm_) read_clp_sensitivity(*clp_, model.cost_ranging, out);
  return out;
}

}  // namespace smeltwise::lp
