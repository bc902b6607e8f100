#include "optimiser/unbounded_charge.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "chemistry/energy.hpp"
#include "chemistry/furnace_settings.hpp"
#include "lp/linear_solver.hpp"

namespace smeltwise::optimiser {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

bool solved(lp::MPSolver::ResultStatus status) {
  return status == lp::MPSolver::OPTIMAL || status == lp::MPSolver::FEASIBLE;
}

// A bound as a direction sees it: a finite one stays where it is (0), an open one stays open.
double direction_bound(double bound) { return std::isfinite(bound) ? 0.0 : bound; }

}  // namespace

std::optional<UnboundedCharge> find_unbounded_charge(const ChargeModelInputs& inputs) {
  const std::unique_ptr<lp::MPSolver> solver = lp::MPSolver::CreateSolver("CLP");
  if (!solver) return std::nullopt;
  const ChargeModelHandles model = build_charge_model_handles(*solver, inputs);
  const auto& vars = solver->variables();
  lp::MPObjective* objective = solver->MutableObjective();
  std::vector<double> cost(vars.size(), 0.0);
  for (const auto& [col, c] : objective->terms()) cost[static_cast<std::size_t>(col)] = c;

  // Without a charge at all there is no lowest cost to miss: the model is infeasible.
  for (const auto& v : vars) objective->SetCoefficient(v.get(), 0.0);
  if (!solved(solver->Solve())) return std::nullopt;

  for (const auto& v : vars) {
    // A variable without a lower bound could run either way; the charge model has none such.
    if (!std::isfinite(v->lb())) return std::nullopt;
    v->SetBounds(0.0, direction_bound(v->ub()));
  }
  for (const auto& row : solver->constraints())
    row->SetBounds(direction_bound(row->lb()), direction_bound(row->ub()));
  lp::MPConstraint* scale = solver->MakeRowConstraint(1.0, 1.0);
  double largest = 0.0;
  for (std::size_t j = 0; j < vars.size(); ++j) {
    scale->SetCoefficient(vars[j].get(), 1.0);
    objective->SetCoefficient(vars[j].get(), cost[j]);
    largest = std::max(largest, std::abs(cost[j]));
  }
  objective->SetMinimization();
  if (solver->Solve() != lp::MPSolver::OPTIMAL) return std::nullopt;
  const double slope = objective->Value();
  // A slope within rounding of 0 is a direction along which the cost stays as it is.
  if (!(slope < -1e-9 * std::max(1.0, largest))) return std::nullopt;

  const chemistry::FurnaceSettings furnace =
      inputs.furnace.value_or(chemistry::default_furnace_settings(inputs.product));
  UnboundedCharge out;
  out.slope_per_mt = slope;
  out.price_per_kwh = furnace.energy.price_per_kwh;
  for (std::size_t j = 0; j < model.x.size(); ++j) {
    const double d = model.x[j]->solution_value();
    if (d <= 1e-9) continue;
    const auto& [m, k] = inputs.lp_mats[j];
    out.materials.push_back(
        {m->name, d, cost[static_cast<std::size_t>(model.x[j]->index())], m->cost,
         chemistry::material_energy(*m, k, inputs.rec, furnace.energy).total()});
  }
  // Deviations alone cannot lower the cost (their prices are penalties), but should a setting
  // make one pay, the direction holds no material to name.
  if (out.materials.empty()) return std::nullopt;
  return out;
}

}  // namespace smeltwise::optimiser
