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
#include "lp/farkas.hpp"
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
  BoundKind kind = BoundKind::none;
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
      sides.push_back({j, floor, limit,
                       material + " " + limit_word(kind) + " " + limit_text(limit) + " MT", kind});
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

// The columns a limited material's weight is split into in the elastic model: below its minimum,
// between its limits (the weight variable itself) and above its maximum; null where it has no
// such limit.
struct WeightSegments {
  lp::MPVariable* below = nullptr;
  lp::MPVariable* above = nullptr;
  double minimum = 0.0;
  double maximum = kInf;
  [[nodiscard]] double weight(const lp::MPVariable* x) const {
    double w = x->solution_value();
    if (below != nullptr) w += below->solution_value();
    if (above != nullptr) w += above->solution_value();
    return w;
  }
};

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
  // A limit is broken in tonnes, a tenth of a percent of the tonnage at a time like the windows.
  // The weight of a limited material is split into columns of its coefficients: the part up to
  // its minimum, which earns the break's price back per tonne, the part between its limits, and
  // the part above its maximum, which pays that price; the least breaking charge fills them in
  // that order. Columns leave the model its few rows, where a row per limit made the basis as
  // large as the sheet.
  const double price = 1.0 / (0.001 * inputs.T);
  std::vector<WeightSegments> segments(model.x.size());
  for (const LimitSide& side : sides) {
    WeightSegments& seg = segments[side.j];
    if (side.floor) {
      seg.below = solver->MakeNumVar(0.0, side.limit, "below " + side.name);
      objective->SetCoefficient(seg.below, -price);
      seg.minimum = side.limit;
    } else {
      seg.above = solver->MakeNumVar(0.0, kInf, "above " + side.name);
      objective->SetCoefficient(seg.above, price);
      seg.maximum = side.limit;
    }
  }
  for (std::size_t j = 0; j < model.x.size(); ++j) {
    const WeightSegments& seg = segments[j];
    if (seg.below == nullptr && seg.above == nullptr) continue;
    const double top = seg.above != nullptr ? seg.maximum - seg.minimum : kInf;
    model.x[j]->SetBounds(0.0, std::max(0.0, top));
  }
  std::vector<std::pair<lp::MPConstraint*, std::pair<int, double>>> copies;
  for (const auto& row : solver->constraints())
    for (const auto& [col, a] : row->terms())
      if (static_cast<std::size_t>(col) < segments.size()) copies.push_back({row.get(), {col, a}});
  for (const auto& [row, term] : copies) {
    const WeightSegments& seg = segments[static_cast<std::size_t>(term.first)];
    row->SetCoefficient(seg.below, term.second);  // a null segment is ignored
    row->SetCoefficient(seg.above, term.second);
  }
  objective->SetMinimization();
  if (!solved(solver->Solve())) return;
  out.elastic_solved = true;

  std::vector<double> weights;
  for (std::size_t j = 0; j < model.x.size(); ++j)
    weights.push_back(segments[j].weight(model.x[j]));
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
  for (const LimitSide& side : sides) {
    const WeightSegments& seg = segments[side.j];
    const double broken_by =
        side.floor ? side.limit - seg.below->solution_value() : seg.above->solution_value();
    if (broken_by <= tolerance(inputs.T)) continue;
    BrokenWindow broken;
    broken.window = side.name;
    broken.measure = inputs.lp_mats[side.j].first->name;
    broken.unit = "MT";
    broken.floor = side.floor;
    broken.reachable = weights[side.j];
    broken.material_limit = true;
    const VariableBound& b = inputs.bounds[side.j];
    if (b.lower_kind != BoundKind::none) broken.low = b.lower;
    if (b.upper_kind != BoundKind::none) broken.high = b.upper;
    out.broken.push_back(std::move(broken));
  }
}

// The windows (rows) and limit sides (bounds of the weights) that the deletion filter keeps or
// takes out, on one solver kept warm between its solves: only what changed is set again.
class ConflictModel {
 public:
  ConflictModel(lp::MPSolver& solver, const ChargeModelHandles& model,
                const std::vector<LimitSide>& sides)
      : solver_(solver), model_(model), sides_(sides), hard_(size(), true), set_(size(), true) {
    for (const HardWindow& w : model.windows) bounds_.emplace_back(w.row->lb(), w.row->ub());
    // The weights start without the limits, which are set as members below.
    set_limit_bounds(model, sides, std::vector<bool>(sides.size(), false));
    for (std::size_t k = model.windows.size(); k < size(); ++k) apply(k);
  }

  [[nodiscard]] std::size_t size() const { return model_.windows.size() + sides_.size(); }
  [[nodiscard]] bool hard(std::size_t k) const { return hard_[k]; }
  void set_hard(std::size_t k, bool on) { hard_[k] = on; }

  // Whether the model with the members marked hard is proven infeasible by the solver; then the
  // proof its ray gives, when it gives a checked one, is kept for what it costs each member. A
  // feasible answer keeps the proof there was: the caller puts the members it took back.
  bool infeasible() {
    for (std::size_t k = 0; k < size(); ++k)
      if (set_[k] != hard_[k]) apply(k);
    if (solver_.Solve() != lp::MPSolver::INFEASIBLE) return false;
    proof_ = lp::infeasibility_proof(solver_, solver_.infeasibility_ray());
    if (proof_) gap_ = proof_->gap;
    return true;
  }

  // Whether the last proof still holds with member k taken out too; if so it is taken out and
  // the proof's gap lessened by what k was worth to it.
  bool drop_if_proven(std::size_t k) {
    if (!proof_) return false;
    const double cost = cost_to_proof(k);
    if (!(cost < gap_)) return false;
    gap_ -= cost;
    hard_[k] = false;
    return true;
  }

 private:
  // How much the proof's gap shrinks when member k is taken out: a window the proof uses opens
  // to infinity, a maximum it uses too; a minimum falls to 0.
  [[nodiscard]] double cost_to_proof(std::size_t k) const {
    constexpr double kAll = std::numeric_limits<double>::infinity();
    const std::size_t windows = model_.windows.size();
    if (k < windows) return proof_->row_weight[model_.windows[k].row->index()] != 0.0 ? kAll : 0.0;
    const LimitSide& side = sides_[k - windows];
    const double w = proof_->variable_weight[model_.x[side.j]->index()];
    if (side.floor) return w < 0.0 ? -w * side.limit : 0.0;
    return w > 0.0 ? kAll : 0.0;
  }

  void apply(std::size_t k) {
    const std::size_t windows = model_.windows.size();
    if (k < windows) {
      if (hard_[k])
        model_.windows[k].row->SetBounds(bounds_[k].first, bounds_[k].second);
      else
        model_.windows[k].row->SetBounds(-kInf, kInf);
    } else {
      const LimitSide& side = sides_[k - windows];
      lp::MPVariable* x = model_.x[side.j];
      if (side.floor)
        x->SetBounds(hard_[k] ? side.limit : 0.0, x->ub());
      else
        x->SetBounds(x->lb(), hard_[k] ? side.limit : kInf);
    }
    set_[k] = hard_[k];
  }

  lp::MPSolver& solver_;
  const ChargeModelHandles& model_;
  const std::vector<LimitSide>& sides_;
  std::vector<std::pair<double, double>> bounds_;  // of each window's row
  std::vector<bool> hard_;                         // what the next solve should hold
  std::vector<bool> set_;                          // what the solver holds
  std::optional<lp::InfeasibilityProof> proof_;
  double gap_ = 0.0;  // of the proof, less what the members it let go were worth to it
};

// Deletion filter: each window, then each limit, is taken out and stays out when the model is
// still infeasible without it; those left conflict, and each is needed for the conflict. The
// limits come last so that a conflict a limit takes part in names it.
//
// Most members go without a solve: the solver's proof of the last infeasible model says what
// each member is worth to it, and a member the proof can spare is taken out by the proof alone.
// A member it cannot spare is tried with a solve, together with the members after it, in a
// block that doubles while the model stays infeasible without it and halves when it does not,
// down to the member alone: a member stays only when the model is feasible without it. Every
// member is thus decided as the filter that solves once per member decides it (the same set),
// with about one warm solve per member kept.
void filter_conflict(ConflictModel& model) {
  std::size_t p = 0;
  std::size_t block = 1;
  const std::size_t n = model.size();
  while (p < n) {
    if (model.drop_if_proven(p)) {
      ++p;
      continue;
    }
    const std::size_t end = std::min(n, p + block);
    for (std::size_t k = p; k < end; ++k) model.set_hard(k, false);
    if (model.infeasible()) {
      p = end;
      block *= 2;
      continue;
    }
    for (std::size_t k = p; k < end; ++k) model.set_hard(k, true);
    if (end - p == 1) {
      ++p;  // needed
      block = 1;
    } else {
      block = std::max<std::size_t>(1, block / 2);
    }
  }
}

// Whether the model with only `kept` of the windows and limit sides (windows first) is
// infeasible on a solver of its own, started afresh.
bool confirmed_infeasible(const ChargeModelInputs& inputs, const std::vector<LimitSide>& sides,
                          const std::vector<bool>& kept) {
  const std::unique_ptr<lp::MPSolver> solver = lp::MPSolver::CreateSolver("CLP");
  if (!solver) return false;
  const ChargeModelHandles model = build_charge_model_handles(*solver, inputs);
  for (const auto& v : solver->variables()) solver->MutableObjective()->SetCoefficient(v.get(), 0);
  const std::size_t windows = model.windows.size();
  for (std::size_t i = 0; i < windows; ++i)
    if (!kept[i]) model.windows[i].row->SetBounds(-kInf, kInf);
  set_limit_bounds(
      model, sides,
      std::vector<bool>(kept.begin() + static_cast<std::ptrdiff_t>(windows), kept.end()));
  return solver->Solve() == lp::MPSolver::INFEASIBLE;
}

void find_conflict(const ChargeModelInputs& inputs, InfeasibilityExplanation& out) {
  const std::unique_ptr<lp::MPSolver> solver = lp::MPSolver::CreateSolver("CLP");
  if (!solver) return;
  solver->set_incremental(true);
  const ChargeModelHandles model = build_charge_model_handles(*solver, inputs);
  // Feasibility alone is asked: a zero objective spares the solver the optimisation.
  for (const auto& v : solver->variables()) solver->MutableObjective()->SetCoefficient(v.get(), 0);
  const std::vector<LimitSide> sides = limit_sides(inputs);

  ConflictModel conflict(*solver, model, sides);
  if (!conflict.infeasible()) return;
  filter_conflict(conflict);
  std::vector<bool> kept(conflict.size());
  for (std::size_t k = 0; k < kept.size(); ++k) kept[k] = conflict.hard(k);
  // The set stands on warm solves and on proofs; a cold solve of it alone confirms it.
  if (!confirmed_infeasible(inputs, sides, kept)) return;
  const std::size_t windows = model.windows.size();
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (!kept[k]) continue;
    if (k < windows) {
      out.conflicting.push_back(model.windows[k].name);
      out.conflict_members.push_back({model.windows[k].name, "", "", false, 0.0});
    } else {
      const LimitSide& side = sides[k - windows];
      out.conflicting.push_back(side.name);
      const chemistry::Material& m = *inputs.lp_mats[side.j].first;
      out.conflict_members.push_back({side.name, bound_kind_name(side.kind), m.name,
                                      m.group == chemistry::Group::ore, side.limit});
    }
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
