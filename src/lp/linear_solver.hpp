// A small linear-solver wrapper in the shape of OR-Tools' MPSolver: the solver owns variables
// and rows and hands back borrowed pointers; a backend id picks the engine. Backends built in:
// "CLP" (ClpSimplex) and "CBC" (CbcModel over OsiClp). Any other id gives no solver.
// No exception leaves this interface: engine failures become ABNORMAL with an error text.
// A solver set incremental keeps its engine between solves, so that a model whose bounds alone
// changed is solved again from where the last solve ended (OR-Tools' incrementality).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace smeltwise::lp {

class MPSolver;

// How far an objective coefficient may fall or rise (both >= 0, infinity for no limit) before the
// optimal basis changes; within it the solution values stay as they are.
struct CostRange {
  double decrease = 0.0;
  double increase = 0.0;
};

class MPVariable {
 public:
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] int index() const { return index_; }
  [[nodiscard]] double lb() const { return lb_; }
  [[nodiscard]] double ub() const { return ub_; }
  [[nodiscard]] bool integer() const { return integer_; }
  // Takes effect at the next Solve(), which checks the bounds as it checks those it was made with.
  void SetBounds(double lb, double ub) {
    lb_ = lb;
    ub_ = ub;
  }
  // Set by a Solve() that returned OPTIMAL or FEASIBLE; any other outcome leaves the value of
  // the previous such solve in place (0 before the first).
  [[nodiscard]] double solution_value() const { return value_; }
  // Of the last solve, when it was an OPTIMAL one of a continuous model
  // (MPSolver::duals_available()): the rate at which the objective rises per unit of this
  // variable forced in; 0 otherwise.
  [[nodiscard]] double reduced_cost() const { return reduced_cost_; }
  // Of the last solve, when it was OPTIMAL and asked for cost ranging
  // (MPSolver::cost_ranging_available()); {0, 0} otherwise.
  [[nodiscard]] CostRange cost_range() const { return cost_range_; }

 private:
  friend class MPSolver;
  MPVariable(int index, double lb, double ub, bool integer, std::string name)
      : index_(index), lb_(lb), ub_(ub), integer_(integer), name_(std::move(name)) {}
  int index_;
  double lb_, ub_;
  bool integer_;
  std::string name_;
  double value_ = 0.0;
  double reduced_cost_ = 0.0;
  CostRange cost_range_;
};

// Where a variable's term sits in a long row. While the terms come in variable order, as the
// charge model adds them, bisection finds it and nothing more is kept; once one comes out of
// order, a table by variable index (a few bytes per variable, not a hash node per term).
struct TermSlots {
  bool ascending = true;
  std::vector<std::uint32_t> position;  // variable index -> position in the terms + 1; 0: none
};

class MPConstraint {
 public:
  // Setting a coefficient twice keeps the last value, as in OR-Tools. A null variable is ignored.
  // A coefficient set after a solve makes the next solve start afresh.
  void SetCoefficient(const MPVariable* var, double coeff);
  [[nodiscard]] double GetCoefficient(const MPVariable* var) const;
  [[nodiscard]] double lb() const { return lb_; }
  [[nodiscard]] double ub() const { return ub_; }
  void SetBounds(double lb, double ub) {
    lb_ = lb;
    ub_ = ub;
  }
  [[nodiscard]] int index() const { return index_; }
  // Of the last solve, when it was an OPTIMAL one of a continuous model
  // (MPSolver::duals_available()): the rise of the optimal objective per unit that the row's
  // active bound moves up; 0 otherwise. For a
  // minimisation a binding lower bound has a dual value >= 0, a binding upper bound one <= 0.
  [[nodiscard]] double dual_value() const { return dual_value_; }
  // (variable index, coefficient) in the order first set.
  [[nodiscard]] const std::vector<std::pair<int, double>>& terms() const { return terms_; }

 private:
  friend class MPSolver;
  MPConstraint(int index, double lb, double ub, bool* structure_changed)
      : index_(index), lb_(lb), ub_(ub), structure_changed_(structure_changed) {}
  int index_;
  double lb_, ub_;
  std::vector<std::pair<int, double>> terms_;
  TermSlots slot_;
  double dual_value_ = 0.0;
  bool* structure_changed_;
};

class MPObjective {
 public:
  // Like a row's coefficients, a change after a solve makes the next solve start afresh.
  void SetCoefficient(const MPVariable* var, double coeff);
  [[nodiscard]] double GetCoefficient(const MPVariable* var) const;
  void SetOffset(double offset) {
    offset_ = offset;
    *structure_changed_ = true;
  }
  [[nodiscard]] double offset() const { return offset_; }
  void SetMinimization() {
    minimize_ = true;
    *structure_changed_ = true;
  }
  void SetMaximization() {
    minimize_ = false;
    *structure_changed_ = true;
  }
  [[nodiscard]] bool minimization() const { return minimize_; }
  // Offset included. Set by an OPTIMAL or FEASIBLE solve, kept as it was otherwise.
  [[nodiscard]] double Value() const { return value_; }
  [[nodiscard]] const std::vector<std::pair<int, double>>& terms() const { return terms_; }

 private:
  friend class MPSolver;
  explicit MPObjective(bool* structure_changed) : structure_changed_(structure_changed) {}
  std::vector<std::pair<int, double>> terms_;
  TermSlots slot_;
  double offset_ = 0.0;
  bool minimize_ = true;
  double value_ = 0.0;
  bool* structure_changed_;
};

// What a backend reports for one solve of a model.
struct SolveOutcome {
  enum class Status { optimal, feasible, infeasible, unbounded, abnormal, not_solved };
  Status status = Status::not_solved;
  std::vector<double> values;  // one per variable when optimal or feasible
  double objective = 0.0;      // at `values`, the objective's offset included
  std::string error;           // the engine's failure, for abnormal
  // For an optimal continuous solve only (empty otherwise): one reduced cost per variable and one
  // dual value per row, and, when the model asked for it, one cost range per variable.
  std::vector<double> reduced_costs;
  std::vector<double> duals;
  std::vector<CostRange> cost_ranges;
  // For an infeasible continuous solve, when the engine gives one (empty otherwise): one
  // multiplier per row of a combination of the rows that no point within the variable bounds
  // meets, of either sign (lp/farkas.hpp turns it into a checked proof).
  std::vector<double> infeasibility_ray;
};

// The read-only view of a model that a backend solves.
struct ModelView {
  const std::vector<std::unique_ptr<MPVariable>>& variables;
  const std::vector<std::unique_ptr<MPConstraint>>& constraints;
  const MPObjective& objective;
  std::int64_t time_limit_ms;  // 0: none
  bool cost_ranging = false;   // whether an optimal solve should also range the costs
  // Whether the engine should keep what it built for the next solve of this model.
  bool incremental = false;
  // Whether this model differs from the one the engine kept only in bounds, so that the engine
  // may start from the basis it ended on; false when it kept none or the model changed otherwise.
  bool bounds_only_changed = false;
};

// An engine. Implementations must not throw; tests provide their own.
class Backend {
 public:
  virtual ~Backend() = default;
  [[nodiscard]] virtual SolveOutcome solve(const ModelView& model) = 0;
};

class MPSolver {
 public:
  enum ResultStatus {
    OPTIMAL,
    FEASIBLE,
    INFEASIBLE,
    UNBOUNDED,
    ABNORMAL,
    MODEL_INVALID,
    NOT_SOLVED
  };

  // nullptr when the id names no backend built into this program ("SCIP", "GLOP", ...).
  [[nodiscard]] static std::unique_ptr<MPSolver> CreateSolver(std::string_view backend_id);
  // Whether CreateSolver would give a solver for this id.
  [[nodiscard]] static bool SupportsBackend(std::string_view backend_id);

  // A null backend makes every Solve() ABNORMAL.
  MPSolver(std::string name, std::unique_ptr<Backend> backend);
  ~MPSolver();
  MPSolver(const MPSolver&) = delete;
  MPSolver& operator=(const MPSolver&) = delete;

  [[nodiscard]] static double infinity() { return std::numeric_limits<double>::infinity(); }
  [[nodiscard]] double solver_infinity() const { return infinity(); }

  MPVariable* MakeNumVar(double lb, double ub, std::string name);
  MPVariable* MakeIntVar(double lb, double ub, std::string name);
  MPConstraint* MakeRowConstraint(double lb, double ub);
  MPObjective* MutableObjective() { return &objective_; }
  [[nodiscard]] const MPObjective& Objective() const { return objective_; }

  void set_time_limit(std::int64_t time_limit_milliseconds) {
    time_limit_ms_ = time_limit_milliseconds;
  }
  [[nodiscard]] std::int64_t time_limit() const { return time_limit_ms_; }
  // Ranging costs takes a little work after the solve; only models whose costs are explained ask.
  void set_cost_ranging(bool on) { cost_ranging_ = on; }
  // Off by default: every solve starts afresh, so its answer does not depend on earlier solves.
  // On, the engine is kept between solves and a model whose bounds alone changed (SetBounds) is
  // warm started; adding a variable or row, or changing a coefficient, starts afresh again.
  void set_incremental(bool on) { incremental_ = on; }

  // Whether the last Solve() left dual values and reduced costs (an OPTIMAL continuous solve on
  // an engine that reports them), and cost ranges.
  [[nodiscard]] bool duals_available() const { return duals_available_; }
  [[nodiscard]] bool cost_ranging_available() const { return cost_ranging_available_; }

  // Never throws. MODEL_INVALID, without asking the engine, when a bound, coefficient or offset
  // is NaN, a coefficient or the offset is infinite, a lower bound exceeds its upper bound (or is
  // +infinity, or an upper bound -infinity), a term names a variable this solver does not hold, or
  // the time limit is negative. A backend that throws, or reports values that do not fit the model,
  // gives ABNORMAL.
  ResultStatus Solve();
  // The engine's message when the last Solve() was ABNORMAL or MODEL_INVALID; "" otherwise.
  [[nodiscard]] const std::string& error() const { return error_; }
  // When the last Solve() was INFEASIBLE and the engine gave one: the row multipliers of its
  // proof (SolveOutcome::infeasibility_ray); empty otherwise.
  [[nodiscard]] const std::vector<double>& infeasibility_ray() const { return ray_; }

  [[nodiscard]] int NumVariables() const { return static_cast<int>(variables_.size()); }
  [[nodiscard]] int NumConstraints() const { return static_cast<int>(constraints_.size()); }
  [[nodiscard]] const std::vector<std::unique_ptr<MPVariable>>& variables() const {
    return variables_;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<MPConstraint>>& constraints() const {
    return constraints_;
  }
  [[nodiscard]] const std::string& Name() const { return name_; }

 private:
  void take_sensitivity(const SolveOutcome& outcome);

  std::string name_;
  std::unique_ptr<Backend> backend_;
  std::vector<std::unique_ptr<MPVariable>> variables_;
  std::vector<std::unique_ptr<MPConstraint>> constraints_;
  // Set by whatever changes the model beyond its bounds; cleared once a solve reached the engine.
  bool structure_changed_ = true;
  // Whether the rows' and objective's terms have been checked since they last changed.
  bool terms_checked_ = false;
  MPObjective objective_{&structure_changed_};
  std::int64_t time_limit_ms_ = 0;
  bool cost_ranging_ = false;
  bool incremental_ = false;
  std::vector<double> ray_;
  bool duals_available_ = false;
  bool cost_ranging_available_ = false;
  std::string error_;
};

}  // namespace smeltwise::lp
