#include "optimiser/infeasibility.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "lp/linear_solver.hpp"
#include "optimiser/sensitivity.hpp"

namespace smeltwise::optimiser {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

double tolerance(double T) { return 1e-7 * std::max(1.0, T); }

bool solved(lp::MPSolver::ResultStatus status) {
  return status == lp::MPSolver::OPTIMAL || status == lp::MPSolver::FEASIBLE;
}

// The window of a measure as its floor and ceiling rows give it.
void window_sides(const std::vector<HardWindow>& windows, Measure m, BrokenWindow& out) {
  for (const HardWindow& w : windows) {
    if (w.measure != m) continue;
    (w.floor ? out.low : out.high) = w.limit;
  }
}

void solve_elastic(const ChargeModelInputs& inputs, InfeasibilityExplanation& out) {
  const std::unique_ptr<lp::MPSolver> solver = lp::MPSolver::CreateSolver("CLP");
  if (!solver) return;
  const ChargeModelHandles model = build_charge_model_handles(*solver, inputs);
  // Breaking a window is the last resort: the copy first finds the least breaking of all, so its
  // objective holds the breaks alone.
  lp::MPObjective* objective = solver->MutableObjective();
  for (const auto& v : solver->variables()) objective->SetCoefficient(v.get(), 0.0);
  std::vector<lp::MPVariable*> breaks;
  for (const HardWindow& w : model.windows) {
    lp::MPVariable* b = solver->MakeNumVar(0.0, kInf, "break " + w.name);
    w.row->SetCoefficient(b, w.floor ? 1.0 : -1.0);
    objective->SetCoefficient(b, 1.0 / break_unit(w.measure, inputs.T));
    breaks.push_back(b);
  }
  objective->SetMinimization();
  if (!solved(solver->Solve())) return;
  out.elastic_solved = true;

  std::vector<double> weights;
  for (const lp::MPVariable* x : model.x) weights.push_back(x->solution_value());
  const ChargeMeasures measures = measure_charge(inputs, weights);
  for (std::size_t i = 0; i < model.windows.size(); ++i) {
    if (breaks[i]->solution_value() <= tolerance(inputs.T)) continue;
    const HardWindow& w = model.windows[i];
    BrokenWindow broken;
    broken.window = w.name;
    broken.measure = measure_name(w.measure);
    broken.unit = measure_unit(w.measure);
    broken.floor = w.floor;
    broken.reachable = measures.of(w.measure);
    window_sides(model.windows, w.measure, broken);
    out.broken.push_back(std::move(broken));
  }
}

// Whether the model with only the windows marked in `hard` kept is proven infeasible.
bool infeasible_with(lp::MPSolver& solver, const ChargeModelHandles& model,
                     const std::vector<std::pair<double, double>>& bounds,
                     const std::vector<bool>& hard) {
  for (std::size_t i = 0; i < model.windows.size(); ++i) {
    if (hard[i])
      model.windows[i].row->SetBounds(bounds[i].first, bounds[i].second);
    else
      model.windows[i].row->SetBounds(-kInf, kInf);
  }
  return solver.Solve() == lp::MPSolver::INFEASIBLE;
}

// Deletion filter: each window is taken out in turn and stays out when the model is still
// infeasible without it; the windows left conflict, and each is needed for the conflict.
void find_conflict(const ChargeModelInputs& inputs, InfeasibilityExplanation& out) {
  const std::unique_ptr<lp::MPSolver> solver = lp::MPSolver::CreateSolver("CLP");
  if (!solver) return;
  const ChargeModelHandles model = build_charge_model_handles(*solver, inputs);
  // Feasibility alone is asked: a zero objective spares the solver the optimisation.
  for (const auto& v : solver->variables()) solver->MutableObjective()->SetCoefficient(v.get(), 0);
  std::vector<std::pair<double, double>> bounds;
  for (const HardWindow& w : model.windows) bounds.emplace_back(w.row->lb(), w.row->ub());

  std::vector<bool> hard(model.windows.size(), true);
  if (!infeasible_with(*solver, model, bounds, hard)) return;
  for (std::size_t i = 0; i < hard.size(); ++i) {
    hard[i] = false;
    if (!infeasible_with(*solver, model, bounds, hard)) hard[i] = true;
  }
  for (std::size_t i = 0; i < hard.size(); ++i)
    if (hard[i]) out.conflicting.push_back(model.windows[i].name);
}

}  // namespace

double break_unit(Measure m, double T) {
  if (m == Measure::basicity) return 0.01 * 0.5 * T;
  return 0.001 * T;
}

InfeasibilityExplanation explain_infeasibility(const ChargeModelInputs& inputs) {
  InfeasibilityExplanation out;
  try {
    solve_elastic(inputs, out);
    find_conflict(inputs, out);
  } catch (const std::exception&) {
    // Building a model allocates and may fail; what was found so far is still worth showing.
  }
  return out;
}

void add_charge_misses(const ChargeModelInputs& inputs, const std::vector<ChargeLine>& lines,
                       InfeasibilityExplanation& explanation) {
  std::vector<double> weights(inputs.lp_mats.size(), 0.0);
  for (const ChargeLine& line : lines)
    if (line.source < weights.size()) weights[line.source] += line.weight;
  const ChargeMeasures measures = measure_charge(inputs, weights);

  // Only the window list is wanted here; the solver is never asked to solve.
  const std::unique_ptr<lp::MPSolver> solver = lp::MPSolver::CreateSolver("CLP");
  if (!solver) return;
  const ChargeModelHandles model = build_charge_model_handles(*solver, inputs);
  for (const HardWindow& w : model.windows) {
    const double value = measures.of(w.measure);
    const double slack = 1e-9 * std::max(1.0, std::abs(w.limit));
    const bool missed = w.floor ? value < w.limit - slack : value > w.limit + slack;
    if (missed)
      explanation.greedy_misses.push_back({w.name, measure_unit(w.measure), w.limit, value});
  }
  // The carbon of the metal is the target's: the model holds it as a row, not as a measure.
  const double total =
      measures.mn_pct + measures.fe_pct + measures.si_pct + measures.p_pct + inputs.target.C;
  if (total > 100.0) explanation.greedy_metal_total_pct = total;
}

}  // namespace smeltwise::optimiser
