#include "optimiser/infeasibility.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "common/number_text.hpp"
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

// One side of a user limit on a material's weight, which the explanation may break or leave out
// like a window: "Ore A maximum 0.50 MT".
struct LimitSide {
  std::size_t j = 0;   // the weight variable
  bool floor = true;   // the minimum; else the maximum or the stock
  double limit = 0.0;  // MT
  std::string name;
};

const char* limit_word(BoundKind kind) {
  switch (kind) {
    case BoundKind::min:
      return "minimum";
    case BoundKind::max:
      return "maximum";
    case BoundKind::stock:
      return "stock";
    case BoundKind::none:
      break;
  }
  return "";
}

// A limit as the names show it: two decimals, or as many more as it needs to be read back
// exactly (0.001, not 0.00), up to nine, a thousandth of the smallest limit above 0.
std::string limit_text(double limit) {
  constexpr int kMostDecimals = 9;
  for (int d = 2; d < kMostDecimals; ++d) {
    std::string text = fixed(limit, d);
    double back = 0.0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
    if (read.ec == std::errc{} && back == limit) return text;
  }
  return fixed(limit, kMostDecimals);
}

std::vector<LimitSide> limit_sides(const ChargeModelInputs& inputs) {
  std::vector<LimitSide> sides;
  for (std::size_t j = 0; j < inputs.bounds.size() && j < inputs.lp_mats.size(); ++j) {
    const VariableBound& b = inputs.bounds[j];
    const std::string& material = inputs.lp_mats[j].first->name;
    const auto side = [&](BoundKind kind, bool floor, double limit) {
      if (kind == BoundKind::none) return;
      sides.push_back(
          {j, floor, limit, material + " " + limit_word(kind) + " " + limit_text(limit) + " MT"});
    };
    side(b.lower_kind, true, b.lower);
    side(b.upper_kind, false, b.upper);
  }
  return sides;
}

// The weights with only the limit sides marked in `hard` kept as bounds.
void set_limit_bounds(const ChargeModelHandles& model, const std::vector<LimitSide>& sides,
                      const std::vector<bool>& hard) {
  for (const LimitSide& side : sides) model.x[side.j]->SetBounds(0.0, kInf);
  for (std::size_t k = 0; k < sides.size(); ++k) {
    if (!hard[k]) continue;
    lp::MPVariable* x = model.x[sides[k].j];
    if (sides[k].floor)
      x->SetBounds(sides[k].limit, x->ub());
    else
      x->SetBounds(x->lb(), sides[k].limit);
  }
}

void solve_elastic(const ChargeModelInputs& inputs, InfeasibilityExplanation& out) {
  const std::unique_ptr<lp::MPSolver> solver = lp::MPSolver::CreateSolver("CLP");
  if (!solver) return;
  const ChargeModelHandles model = build_charge_model_handles(*solver, inputs);
  const std::vector<LimitSide> sides = limit_sides(inputs);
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
  // A limit is broken in tonnes, a tenth of a percent of the tonnage at a time like the windows,
  // through a row of its own in place of the weight's bound.
  set_limit_bounds(model, sides, std::vector<bool>(sides.size(), false));
  std::vector<lp::MPVariable*> limit_breaks;
  for (const LimitSide& side : sides) {
    lp::MPVariable* b = solver->MakeNumVar(0.0, kInf, "break " + side.name);
    lp::MPConstraint* row = side.floor ? solver->MakeRowConstraint(side.limit, kInf)
                                       : solver->MakeRowConstraint(-kInf, side.limit);
    row->SetCoefficient(model.x[side.j], 1.0);
    row->SetCoefficient(b, side.floor ? 1.0 : -1.0);
    objective->SetCoefficient(b, 1.0 / (0.001 * inputs.T));
    limit_breaks.push_back(b);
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
  for (std::size_t k = 0; k < sides.size(); ++k) {
    if (limit_breaks[k]->solution_value() <= tolerance(inputs.T)) continue;
    const LimitSide& side = sides[k];
    BrokenWindow broken;
    broken.window = side.name;
    broken.measure = inputs.lp_mats[side.j].first->name;
    broken.unit = "MT";
    broken.floor = side.floor;
    broken.reachable = model.x[side.j]->solution_value();
    broken.material_limit = true;
    const VariableBound& b = inputs.bounds[side.j];
    if (b.lower_kind != BoundKind::none) broken.low = b.lower;
    if (b.upper_kind != BoundKind::none) broken.high = b.upper;
    out.broken.push_back(std::move(broken));
  }
}

// Whether the model with only the windows and limit sides marked in `hard` kept (the windows
// first) is proven infeasible.
bool infeasible_with(lp::MPSolver& solver, const ChargeModelHandles& model,
                     const std::vector<std::pair<double, double>>& bounds,
                     const std::vector<LimitSide>& sides, const std::vector<bool>& hard) {
  const auto limits_hard = std::vector<bool>(
      hard.begin() + static_cast<std::ptrdiff_t>(model.windows.size()), hard.end());
  set_limit_bounds(model, sides, limits_hard);
  for (std::size_t i = 0; i < model.windows.size(); ++i) {
    if (hard[i])
      model.windows[i].row->SetBounds(bounds[i].first, bounds[i].second);
    else
      model.windows[i].row->SetBounds(-kInf, kInf);
  }
  return solver.Solve() == lp::MPSolver::INFEASIBLE;
}

// The deletion filter over the members [begin, end) of `hard`: the whole block is taken out at
// once and stays out when the model is still infeasible without it; otherwise it goes back and
// its halves are tried in turn, down to single members. A block stays out only when each of its
// members, taken out one after another, would, so this keeps exactly the members the filter
// that tries one member at a time keeps, with a number of solves that grows with the size of
// the conflict times the logarithm of the member count rather than with the member count.
void drop_spare(const std::function<bool()>& infeasible, std::vector<bool>& hard, std::size_t begin,
                std::size_t end) {
  if (begin >= end) return;
  for (std::size_t i = begin; i < end; ++i) hard[i] = false;
  if (infeasible()) return;
  for (std::size_t i = begin; i < end; ++i) hard[i] = true;
  if (end - begin == 1) return;
  const std::size_t middle = begin + (end - begin) / 2;
  drop_spare(infeasible, hard, begin, middle);
  drop_spare(infeasible, hard, middle, end);
}

// Deletion filter: each window, then each limit, is taken out and stays out when the model is
// still infeasible without it; those left conflict, and each is needed for the conflict. The
// limits come last so that a conflict a limit takes part in names it.
void find_conflict(const ChargeModelInputs& inputs, InfeasibilityExplanation& out) {
  const std::unique_ptr<lp::MPSolver> solver = lp::MPSolver::CreateSolver("CLP");
  if (!solver) return;
  const ChargeModelHandles model = build_charge_model_handles(*solver, inputs);
  // Feasibility alone is asked: a zero objective spares the solver the optimisation.
  for (const auto& v : solver->variables()) solver->MutableObjective()->SetCoefficient(v.get(), 0);
  std::vector<std::pair<double, double>> bounds;
  for (const HardWindow& w : model.windows) bounds.emplace_back(w.row->lb(), w.row->ub());

  const std::vector<LimitSide> sides = limit_sides(inputs);

  std::vector<bool> hard(model.windows.size() + sides.size(), true);
  if (!infeasible_with(*solver, model, bounds, sides, hard)) return;
  drop_spare([&] { return infeasible_with(*solver, model, bounds, sides, hard); }, hard, 0,
             hard.size());
  for (std::size_t i = 0; i < hard.size(); ++i) {
    if (!hard[i]) continue;
    out.conflicting.push_back(i < model.windows.size() ? model.windows[i].name
                                                       : sides[i - model.windows.size()].name);
  }
}

// Why the model of `inputs` is not to be built, or an empty text: the tonnage and every finite
// bound must lie in the range of a limit; the windows' break prices are 1000 / T per MT.
std::string model_refusal(const ChargeModelInputs& inputs) {
  const auto fault = [](double value) -> std::optional<std::string> {
    if (!std::isfinite(value)) return "is not a number";
    if (value < 0.0) return shortest(value) + " MT is below 0";
    return limit_range_fault(value);
  };
  if (!(inputs.T > 0.0)) return "the Total MT " + shortest(inputs.T) + " MT is not above 0";
  if (auto f = fault(inputs.T)) return "the Total MT " + *f;
  for (std::size_t j = 0; j < inputs.bounds.size() && j < inputs.lp_mats.size(); ++j) {
    const VariableBound& b = inputs.bounds[j];
    const std::string& material = inputs.lp_mats[j].first->name;
    if (auto f = fault(b.lower)) return "the lower bound of " + material + " " + *f;
    if (b.upper == kInf) continue;
    if (auto f = fault(b.upper)) return "the upper bound of " + material + " " + *f;
  }
  return {};
}

}  // namespace

double break_unit(Measure m, double T) {
  if (m == Measure::basicity) return 0.01 * 0.5 * T;
  return 0.001 * T;
}

InfeasibilityExplanation explain_infeasibility(const ChargeModelInputs& inputs) {
  InfeasibilityExplanation out;
  out.refused = model_refusal(inputs);
  if (!out.refused.empty()) return out;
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
