/*
 * Holds a linear model as variables, rows and an objective, checks it and hands it to a CLP or CBC
 * backend. Terms are pairs of variable index and coefficient, and the helpers at the top find and
 * change them without scanning long rows. A change of structure raises a flag, from which Solve
 * decides whether the terms need checking again and whether the backend may be told that only
 * bounds changed. Solve runs the backend behind guarded_solve and checks what comes back before
 * any value reaches the variables.
 */
#include "lp/linear_solver.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "lp/cbc_backend.hpp"
#include "lp/clp_backend.hpp"
#include "lp/engine_guard.hpp"

namespace smeltwise::lp {
namespace {

// Rows of the charge model hold a dozen terms: a scan is quickest there.
constexpr std::size_t kScanLimit = 32;

// Gives the place of variable `index` in `terms`, or terms.size() when it has no term, so callers
// compare the result with the size. Short rows are scanned, longer ones searched by halves while
// their indices ascend, and looked up in the position table otherwise.
std::size_t find_term(const std::vector<std::pair<int, double>>& terms, const TermSlots& slot,
                      int index) {
  if (terms.size() <= kScanLimit) {
    for (std::size_t k = 0; k < terms.size(); ++k)
      if (terms[k].first == index) return k;
    return terms.size();
  }
  if (slot.ascending) {
    const auto it = std::lower_bound(
        terms.begin(), terms.end(), index,
        [](const std::pair<int, double>& term, int wanted) { return term.first < wanted; });
    return it != terms.end() && it->first == index ? static_cast<std::size_t>(it - terms.begin())
                                                   : terms.size();
  }
  // The table stores each place plus one, so that 0 can mean absent: a variable whose term is at
  // place 1 is stored as 2.
  const auto at = static_cast<std::size_t>(index);
  return at < slot.position.size() && slot.position[at] != 0 ? slot.position[at] - 1 : terms.size();
}

void note_position(TermSlots& slot, int index, std::size_t position) {
  const auto at = static_cast<std::size_t>(index);
  if (at >= slot.position.size()) slot.position.resize(at + 1, 0);
  slot.position[at] = static_cast<std::uint32_t>(position + 1);
}

// Overwrites the variable's term or appends a new one, so a variable has at most one term in a
// row. A zero coefficient is stored like any other, and a null variable is ignored.
void set_term(std::vector<std::pair<int, double>>& terms, TermSlots& slot, const MPVariable* var,
              double coeff) {
  if (var == nullptr) return;
  const int index = var->index();
  const bool in_order = terms.empty() || terms.back().first < index;
  // Past the last of terms kept in order, the variable cannot be in the row yet.
  const std::size_t k = in_order && slot.ascending ? terms.size() : find_term(terms, slot, index);
  if (k < terms.size()) {
    terms[k].second = coeff;
    return;
  }
  terms.emplace_back(index, coeff);
  // The first term out of order ends the ascending state, and the table is then filled for the
  // whole row, however short, so that it is complete once the row outgrows the scan. With terms
  // for variables 2 and 5, adding 3 notes 2 as 1, 5 as 2 and 3 as 3.
  if (slot.ascending && !in_order) {
    slot.ascending = false;
    for (std::size_t j = 0; j < terms.size(); ++j) note_position(slot, terms[j].first, j);
  } else if (!slot.ascending) {
    note_position(slot, index, terms.size() - 1);
  }
}

double get_term(const std::vector<std::pair<int, double>>& terms, const TermSlots& slot,
                const MPVariable* var) {
  if (var == nullptr) return 0.0;
  const std::size_t k = find_term(terms, slot, var->index());
  return k < terms.size() ? terms[k].second : 0.0;
}

// "" when the bounds are usable, else why not.
std::string bounds_fault(double lb, double ub) {
  // NaN has to be tested first, because every ordered comparison with it is false and the tests
  // below would let it through.
  if (std::isnan(lb) || std::isnan(ub)) return "a bound is NaN";
  if (lb > ub) return fmt::format("lower bound {} exceeds upper bound {}", lb, ub);
  // Only a row or variable with both bounds at +infinity gets this far, since any smaller upper
  // bound fails the test above.
  if (lb == MPSolver::infinity()) return "lower bound is +infinity";
  if (ub == -MPSolver::infinity()) return "upper bound is -infinity";
  return {};
}

// "" when the terms are usable, else why not.
std::string terms_fault(const std::vector<std::pair<int, double>>& terms, int num_vars,
                        const std::vector<std::unique_ptr<MPVariable>>& vars) {
  for (const auto& [col, a] : terms) {
    // The index is checked before the coefficient because the message below uses it to look up the
    // variable's name.
    if (col < 0 || col >= num_vars)
      return fmt::format("a term names variable {} of another solver", col);
    if (!std::isfinite(a))
      return fmt::format("coefficient {} of variable '{}' is not finite", a, vars[col]->name());
  }
  return {};
}

// `check_terms` false: the terms are those an earlier call found sound (only bounds changed).
std::string model_fault(const std::vector<std::unique_ptr<MPVariable>>& vars,
                        const std::vector<std::unique_ptr<MPConstraint>>& rows,
                        const MPObjective& objective, std::int64_t time_limit_ms,
                        bool check_terms) {
  for (const auto& v : vars)
    if (auto why = bounds_fault(v->lb(), v->ub()); !why.empty())
      return fmt::format("variable '{}': {}", v->name(), why);
  const int n = static_cast<int>(vars.size());
  for (const auto& r : rows) {
    if (auto why = bounds_fault(r->lb(), r->ub()); !why.empty())
      return fmt::format("constraint {}: {}", r->index(), why);
    if (!check_terms) continue;
    if (auto why = terms_fault(r->terms(), n, vars); !why.empty())
      return fmt::format("constraint {}: {}", r->index(), why);
  }
  if (auto why = check_terms ? terms_fault(objective.terms(), n, vars) : std::string();
      !why.empty())
    return "objective: " + why;
  if (!std::isfinite(objective.offset())) return "objective: offset is not finite";
  // A limit of 0 passes; the CLP backend sets a limit only when the value is above 0.
  if (time_limit_ms < 0) return fmt::format("time limit {} ms is negative", time_limit_ms);
  return {};
}

MPSolver::ResultStatus to_result_status(SolveOutcome::Status s) {
  switch (s) {
    case SolveOutcome::Status::optimal:
      return MPSolver::OPTIMAL;
    case SolveOutcome::Status::feasible:
      return MPSolver::FEASIBLE;
    case SolveOutcome::Status::infeasible:
      return MPSolver::INFEASIBLE;
    case SolveOutcome::Status::unbounded:
      return MPSolver::UNBOUNDED;
    case SolveOutcome::Status::not_solved:
      return MPSolver::NOT_SOLVED;
    case SolveOutcome::Status::abnormal:
    default:
      return MPSolver::ABNORMAL;
  }
}

}  // namespace

// Raises the flag that a row shares with its solver, so the next Solve checks the terms again and
// does not report a change of bounds alone.
void MPConstraint::SetCoefficient(const MPVariable* var, double coeff) {
  set_term(terms_, slot_, var, coeff);
  *structure_changed_ = true;
}
double MPConstraint::GetCoefficient(const MPVariable* var) const {
  return get_term(terms_, slot_, var);
}
void MPObjective::SetCoefficient(const MPVariable* var, double coeff) {
  set_term(terms_, slot_, var, coeff);
  *structure_changed_ = true;
}
double MPObjective::GetCoefficient(const MPVariable* var) const {
  return get_term(terms_, slot_, var);
}

std::unique_ptr<MPSolver> MPSolver::CreateSolver(std::string_view backend_id) {
  if (backend_id == "CLP")
    return std::make_unique<MPSolver>(std::string(backend_id), std::make_unique<ClpBackend>());
  if (backend_id == "CBC")
    return std::make_unique<MPSolver>(std::string(backend_id), std::make_unique<CbcBackend>());
  return nullptr;
}

bool MPSolver::SupportsBackend(std::string_view backend_id) {
  // These ids must match the ones CreateSolver accepts; it returns null for any other.
  return backend_id == "CLP" || backend_id == "CBC";
}

MPSolver::MPSolver(std::string name, std::unique_ptr<Backend> backend)
    : name_(std::move(name)), backend_(std::move(backend)) {}

MPSolver::~MPSolver() = default;

MPVariable* MPSolver::MakeNumVar(double lb, double ub, std::string name) {
  structure_changed_ = true;
  // The count is taken before the push, so the index equals the variable's place in variables_,
  // which terms and outcome vectors rely on. The solver owns the variable, and the pointer
  // returned stays valid as the vector grows.
  variables_.push_back(
      std::unique_ptr<MPVariable>(new MPVariable(NumVariables(), lb, ub, false, std::move(name))));
  return variables_.back().get();
}

MPVariable* MPSolver::MakeIntVar(double lb, double ub, std::string name) {
  structure_changed_ = true;
  variables_.push_back(
      std::unique_ptr<MPVariable>(new MPVariable(NumVariables(), lb, ub, true, std::move(name))));
  return variables_.back().get();
}

MPConstraint* MPSolver::MakeRowConstraint(double lb, double ub) {
  structure_changed_ = true;
  // The row points at the solver's own flag, so the solver must outlive it and stay at the same
  // address.
  constraints_.push_back(std::unique_ptr<MPConstraint>(
      new MPConstraint(NumConstraints(), lb, ub, &structure_changed_)));
  return constraints_.back().get();
}

void MPSolver::take_sensitivity(const SolveOutcome& outcome) {
  const auto finite = [](const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double a) { return std::isfinite(a); });
  };
  // Duals and reduced costs are taken together or not at all: one wrong length or non-finite
  // number sets them all to 0, and the cost ranges go with them. The empty outcome that Solve
  // passes first resets a model with variables in this way.
  const bool duals = outcome.reduced_costs.size() == variables_.size() &&
                     outcome.duals.size() == constraints_.size() && finite(outcome.reduced_costs) &&
                     finite(outcome.duals);
  // An open end of a range is infinite; only NaN or a negative width is unusable.
  const bool ranges =
      duals && outcome.cost_ranges.size() == variables_.size() &&
      std::all_of(outcome.cost_ranges.begin(), outcome.cost_ranges.end(),
                  [](CostRange r) { return r.decrease >= 0.0 && r.increase >= 0.0; });
  for (std::size_t j = 0; j < variables_.size(); ++j) {
    variables_[j]->reduced_cost_ = duals ? outcome.reduced_costs[j] : 0.0;
    variables_[j]->cost_range_ = ranges ? outcome.cost_ranges[j] : CostRange{};
  }
  for (std::size_t i = 0; i < constraints_.size(); ++i)
    constraints_[i]->dual_value_ = duals ? outcome.duals[i] : 0.0;
  duals_available_ = duals;
  cost_ranging_available_ = ranges;
}

MPSolver::ResultStatus MPSolver::Solve() {
  error_.clear();
  ray_.clear();
  take_sensitivity({});  // duals of an earlier solve would not belong to this one
  if (structure_changed_) terms_checked_ = false;
  if (auto why = model_fault(variables_, constraints_, objective_, time_limit_ms_, !terms_checked_);
      !why.empty()) {
    error_ = std::move(why);
    return MODEL_INVALID;
  }
  // Set only once the model has passed. A model turned down above leaves structure_changed_ as it
  // was, so a new structure is checked again next time.
  terms_checked_ = true;
  if (!backend_) {
    error_ = "no solver engine";
    return ABNORMAL;
  }

  // Backends of our own do not throw; one supplied from outside might.
  const bool bounds_only = incremental_ && !structure_changed_;
  // Cleared only after bounds_only has read it. It is cleared whatever the engine then does, so a
  // backend that kept nothing from the last solve must load the whole model even when told that
  // only bounds changed, as ClpBackend does.
  structure_changed_ = false;
  SolveOutcome outcome = guarded_solve("", [&] {
    return backend_->solve(ModelView{variables_, constraints_, objective_, time_limit_ms_,
                                     cost_ranging_, incremental_, bounds_only});
  });

  const ResultStatus status = to_result_status(outcome.status);
  // A ray of the wrong length or with a non-finite entry is dropped, while the status stays
  // INFEASIBLE.
  if (status == INFEASIBLE && outcome.infeasibility_ray.size() == constraints_.size() &&
      std::all_of(outcome.infeasibility_ray.begin(), outcome.infeasibility_ray.end(),
                  [](double a) { return std::isfinite(a); }))
    ray_ = std::move(outcome.infeasibility_ray);
  if (status == ABNORMAL) {
    error_ = outcome.error.empty() ? "the solver engine gave up without a message" : outcome.error;
    return ABNORMAL;
  }
  // These outcomes carry no point, so the variables and the objective keep the values an earlier
  // solve left in them.
  if (status != OPTIMAL && status != FEASIBLE) return status;

  if (outcome.values.size() != variables_.size()) {
    error_ = fmt::format("the solver engine returned {} values for {} variables",
                         outcome.values.size(), variables_.size());
    return ABNORMAL;
  }
  for (double x : outcome.values) {
    if (!std::isfinite(x)) {
      error_ = "the solver engine returned a value that is not finite";
      return ABNORMAL;
    }
  }
  if (!std::isfinite(outcome.objective)) {
    error_ = "the solver engine returned an objective that is not finite";
    return ABNORMAL;
  }
  // Written only after the length, every value and the objective have passed, so a rejected answer
  // never leaves the variables half updated.
  for (std::size_t j = 0; j < variables_.size(); ++j) variables_[j]->value_ = outcome.values[j];
  objective_.value_ = outcome.objective;
  // A point that is merely feasible does not get duals or ranges; the reset at the top of Solve
  // stands.
  if (status == OPTIMAL) take_sensitivity(outcome);
  return status;
}

}  // namespace smeltwise::lp
