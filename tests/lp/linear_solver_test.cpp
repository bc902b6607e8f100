// The wrapper on its own: model building, validation and how a backend's outcome reaches the
// caller, with scripted backends injected through the public constructor.
#include "lp/linear_solver.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace smeltwise::lp {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using Status = SolveOutcome::Status;

// Marks an open side of a bound; it is refused as a variable's lower bound, and its negative as an
// upper bound.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What a scripted backend saw of the model on its last call, and what it answers next.
struct Script {
  // Copied out on each call, so a test can change it between two solves of the same solver.
  SolveOutcome next;
  // Staying at zero is the proof that validation stopped a model before the backend was reached.
  int calls = 0;
  int variables = 0;
  int constraints = 0;
  // Starts at a value that validation refuses, so it cannot be mistaken for a limit handed over by
  // a solver.
  std::int64_t time_limit_ms = -1;
  bool minimization = false;
  double offset = 0.0;
  // Pairs of variable index and coefficient, in the order the row stores them.
  std::vector<std::pair<int, double>> first_row_terms;
};

class ScriptedBackend final : public Backend {
 public:
  // The script is borrowed: the solver owns the backend, but the test owns the script and reads it
  // after the solve. Declare the Script before the solver so that it outlives it.
  explicit ScriptedBackend(Script* script) : script_(script) {}
  SolveOutcome solve(const ModelView& model) override {
    ++script_->calls;
    script_->variables = static_cast<int>(model.variables.size());
    script_->constraints = static_cast<int>(model.constraints.size());
    script_->time_limit_ms = model.time_limit_ms;
    script_->minimization = model.objective.minimization();
    script_->offset = model.objective.offset();
    // Calling front() on an empty vector is undefined, and several tests solve models without
    // rows.
    if (!model.constraints.empty()) script_->first_row_terms = model.constraints.front()->terms();
    return script_->next;
  }

 private:
  Script* script_;
};

// Throws instead of returning an outcome, to show that the wrapper itself turns an exception into
// a status.
class ThrowingBackend final : public Backend {
 public:
  SolveOutcome solve(const ModelView&) override { throw std::runtime_error("engine exploded"); }
};

// Builds a scripted answer without checking that its parts agree, so tests can pair a failed
// status with values or an optimal one with too few.
SolveOutcome outcome(Status status, std::vector<double> values = {}, double objective = 0.0,
                     std::string error = {}) {
  SolveOutcome o;
  o.status = status;
  o.values = std::move(values);
  o.objective = objective;
  o.error = std::move(error);
  return o;
}

TEST(MPConstraintTest, SecondSetCoefficientReplacesTheFirstAndKeepsFirstSetOrder) {
  MPSolver solver("m", nullptr);
  MPVariable* x = solver.MakeNumVar(0, 1, "x");
  MPVariable* y = solver.MakeNumVar(0, 1, "y");
  MPConstraint* row = solver.MakeRowConstraint(0, 1);
  row->SetCoefficient(x, 1.0);
  row->SetCoefficient(y, 2.0);
  // Overwrites the 1.0 at its old position: the terms become (0, 5.0), (1, 2.0), not a third entry
  // and not x moved to the end.
  row->SetCoefficient(x, 5.0);
  EXPECT_THAT(row->terms(), ElementsAre(Pair(0, 5.0), Pair(1, 2.0)));
  EXPECT_EQ(row->GetCoefficient(x), 5.0);
  // A null variable reads as coefficient zero, and setting one is ignored, so the row still has
  // two terms afterwards.
  EXPECT_EQ(row->GetCoefficient(nullptr), 0.0);
  row->SetCoefficient(nullptr, 3.0);
  EXPECT_EQ(row->terms().size(), 2U);

  MPObjective* objective = solver.MutableObjective();
  objective->SetCoefficient(y, 1.0);
  objective->SetCoefficient(y, -4.0);
  EXPECT_THAT(objective->terms(), ElementsAre(Pair(1, -4.0)));
  EXPECT_EQ(objective->GetCoefficient(x), 0.0);
}

// Long rows are looked up differently from short ones, and differently again while their terms
// come in variable order; replacing must work on every side of that, whatever the order.
TEST(MPConstraintTest, ReplacingWorksInLongRows) {
  std::vector<int> ascending(100), descending(100), broken(100);
  for (int j = 0; j < 100; ++j) {
    ascending[j] = j;
    descending[j] = 99 - j;
    // Keeps the order a permutation of 0 to 99: position 60 gets 99 and position 99 gets 60. The
    // row begins in variable order and loses it halfway, after 60 terms.
    broken[j] = j < 60 ? j : 159 - j;  // in order up to 59, then 99 down to 60
  }
  for (const std::vector<int>& order : {ascending, descending, broken}) {
    MPSolver solver("m", nullptr);
    std::vector<MPVariable*> vars;
    for (int j = 0; j < 100; ++j) vars.push_back(solver.MakeNumVar(0, 1, "v" + std::to_string(j)));
    MPConstraint* row = solver.MakeRowConstraint(0, 1);
    MPObjective* objective = solver.MutableObjective();
    for (const int j : order) {
      // Each variable gets its own number, negated in the objective, so a lookup that lands on the
      // wrong term or mixes up row and objective shows in the value.
      row->SetCoefficient(vars[j], j);
      objective->SetCoefficient(vars[j], -j);
    }
    // Covers both ends, the neighbourhood of position 32 and the break at 59 and 60. In the
    // descending row variables 67 and 68 sit at positions 32 and 31, so the same positions are hit
    // there too.
    for (int j : {0, 31, 32, 33, 59, 60, 67, 68, 99}) {
      row->SetCoefficient(vars[j], 1000.0 + j);
      objective->SetCoefficient(vars[j], 1000.0 + j);
    }
    // A replacement that missed the existing term and appended a new one would push the count
    // above 100.
    ASSERT_EQ(row->terms().size(), 100U);
    ASSERT_EQ(objective->terms().size(), 100U);
    for (int k = 0; k < 100; ++k) {
      const int j = order[k];
      // Has to name the same variables as the replacement loop above; a change to one list needs
      // the same change in the other.
      const bool replaced = j == 0 || j == 31 || j == 32 || j == 33 || j == 59 || j == 60 ||
                            j == 67 || j == 68 || j == 99;
      EXPECT_EQ(row->GetCoefficient(vars[j]), replaced ? 1000.0 + j : j) << j;
      EXPECT_EQ(objective->GetCoefficient(vars[j]), replaced ? 1000.0 + j : -j) << j;
      // Replacing a coefficient must not move its term, so position k still holds the k-th
      // variable that was set.
      EXPECT_EQ(row->terms()[k].first, j);
    }
  }
}

// Numeric and integer variables share one index sequence, while rows count separately from zero.
// Backends rely on these indices, since outcome values are matched to variables by position.
TEST(MPSolverTest, VariablesAndRowsAreNumberedInCreationOrder) {
  MPSolver solver("m", nullptr);
  const MPVariable* a = solver.MakeNumVar(-1, 2, "a");
  const MPVariable* b = solver.MakeIntVar(0, 5, "b");
  EXPECT_EQ(a->index(), 0);
  EXPECT_EQ(b->index(), 1);
  EXPECT_FALSE(a->integer());
  EXPECT_TRUE(b->integer());
  EXPECT_EQ(b->name(), "b");
  EXPECT_EQ(solver.MakeRowConstraint(0, 1)->index(), 0);
  EXPECT_EQ(solver.MakeRowConstraint(2, 3)->index(), 1);
  EXPECT_EQ(solver.NumVariables(), 2);
  EXPECT_EQ(solver.NumConstraints(), 2);
  EXPECT_EQ(a->solution_value(), 0.0);
}

TEST(MPSolverTest, CreateSolverKnowsOnlyTheBuiltInBackends) {
  for (const char* id : {"CLP", "CBC"}) {
    auto solver = MPSolver::CreateSolver(id);
    ASSERT_NE(solver, nullptr) << id;
    EXPECT_EQ(solver->Name(), id);
    EXPECT_TRUE(MPSolver::SupportsBackend(id));
  }
  // Names are matched exactly: lower case, a trailing space and the empty string all give a null
  // solver, and SupportsBackend has to agree with CreateSolver on each.
  for (const char* id : {"SCIP", "GLOP", "GUROBI", "cbc", "", "CBC "}) {
    EXPECT_EQ(MPSolver::CreateSolver(id), nullptr) << id;
    EXPECT_FALSE(MPSolver::SupportsBackend(id)) << id;
  }
}

TEST(MPSolverTest, BackendSeesTheWholeModelAndTheTimeLimit) {
  Script seen;
  seen.next = outcome(Status::optimal, {1.0, 2.0}, 7.0);
  MPSolver solver("m", std::make_unique<ScriptedBackend>(&seen));
  MPVariable* x = solver.MakeNumVar(0, kInf, "x");
  MPVariable* y = solver.MakeNumVar(0, kInf, "y");
  MPConstraint* row = solver.MakeRowConstraint(1, kInf);
  // y is set before x on purpose: the backend must see (1, 3.0) before (0, 1.0), which shows that
  // terms are passed in first-set order and not sorted by index.
  row->SetCoefficient(y, 3.0);
  row->SetCoefficient(x, 1.0);
  solver.MutableObjective()->SetMaximization();
  solver.MutableObjective()->SetOffset(4.0);
  solver.set_time_limit(30000);

  ASSERT_EQ(solver.Solve(), MPSolver::OPTIMAL);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.variables, 2);
  EXPECT_EQ(seen.constraints, 1);
  EXPECT_EQ(seen.time_limit_ms, 30000);
  EXPECT_FALSE(seen.minimization);
  EXPECT_EQ(seen.offset, 4.0);
  EXPECT_THAT(seen.first_row_terms, ElementsAre(Pair(1, 3.0), Pair(0, 1.0)));
  EXPECT_EQ(x->solution_value(), 1.0);
  EXPECT_EQ(y->solution_value(), 2.0);
  // The objective value is taken from the outcome and not recomputed: the model has no objective
  // coefficients and an offset of 4, yet 7 is reported.
  EXPECT_EQ(solver.Objective().Value(), 7.0);
  EXPECT_EQ(solver.error(), "");
}

// Each backend outcome as the caller sees it; values reach the variables only for a solution.
struct OutcomeRow {
  const char* why;
  // The row that casts 99 covers a status with no case of its own, which must end as ABNORMAL and
  // not pass for a solution.
  Status backend_status;
  MPSolver::ResultStatus expected;
  // Governs the variable values and the objective value together; they are either both taken over
  // or both left at zero.
  bool values_copied;
};

void PrintTo(const OutcomeRow& row, std::ostream* os) { *os << row.why; }

class OutcomeMappingTest : public ::testing::TestWithParam<OutcomeRow> {};

TEST_P(OutcomeMappingTest, MapsStatusAndCopiesValuesOnlyForASolution) {
  const OutcomeRow& row = GetParam();
  Script seen;
  // Every status comes with a value, an objective and a text, so the wrapper has to choose by
  // status alone and cannot lean on empty fields.
  seen.next = outcome(row.backend_status, {3.5}, 9.0, "why not");
  MPSolver solver("m", std::make_unique<ScriptedBackend>(&seen));
  const MPVariable* x = solver.MakeNumVar(0, 10, "x");
  EXPECT_EQ(solver.Solve(), row.expected);
  EXPECT_EQ(x->solution_value(), row.values_copied ? 3.5 : 0.0);
  EXPECT_EQ(solver.Objective().Value(), row.values_copied ? 9.0 : 0.0);
  // The text survives only for ABNORMAL; even an infeasible or unbounded outcome leaves error()
  // empty.
  EXPECT_EQ(solver.error(), row.expected == MPSolver::ABNORMAL ? "why not" : "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    AllStatuses, OutcomeMappingTest,
    ::testing::Values(  //       why                 backend                 expected               copied
        OutcomeRow{"optimal",    Status::optimal,    MPSolver::OPTIMAL,     true},
        OutcomeRow{"feasible",   Status::feasible,   MPSolver::FEASIBLE,    true},
        OutcomeRow{"infeasible", Status::infeasible, MPSolver::INFEASIBLE,  false},
        OutcomeRow{"unbounded",  Status::unbounded,  MPSolver::UNBOUNDED,   false},
        OutcomeRow{"abnormal",   Status::abnormal,   MPSolver::ABNORMAL,    false},
        OutcomeRow{"not_solved", Status::not_solved, MPSolver::NOT_SOLVED,  false},
        OutcomeRow{"unknown",    static_cast<Status>(99), MPSolver::ABNORMAL, false}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

// Whatever a backend attaches to a failed solve, the caller keeps the last solution it got.
TEST(MPSolverTest, AFailedSolveLeavesThePreviousSolutionInPlace) {
  // The backend holds a pointer to this script, so assigning script.next below changes what the
  // same solver receives on its next solve.
  Script script;
  script.next = outcome(Status::optimal, {2.0}, 6.0);
  MPSolver solver("m", std::make_unique<ScriptedBackend>(&script));
  const MPVariable* x = solver.MakeNumVar(0, 10, "x");
  ASSERT_EQ(solver.Solve(), MPSolver::OPTIMAL);

  for (Status failed :
       {Status::infeasible, Status::unbounded, Status::not_solved, Status::abnormal}) {
    // 8.0 and 1.0 differ from the 2.0 and 6.0 of the first solve, so a value leaking out of a
    // failed outcome would be noticed.
    script.next = outcome(failed, {8.0}, 1.0, "failed");
    EXPECT_NE(solver.Solve(), MPSolver::OPTIMAL);
    EXPECT_EQ(x->solution_value(), 2.0);
    EXPECT_EQ(solver.Objective().Value(), 6.0);
  }
}

TEST(MPSolverTest, AbnormalWithoutATextStillExplains) {
  Script seen;
  // No error text is given, so the wrapper has to supply one of its own.
  seen.next = outcome(Status::abnormal);
  MPSolver solver("m", std::make_unique<ScriptedBackend>(&seen));
  solver.MakeNumVar(0, 1, "x");
  EXPECT_EQ(solver.Solve(), MPSolver::ABNORMAL);
  EXPECT_FALSE(solver.error().empty());
}

// A backend that claims a solution it does not deliver must not leave stale or partial values.
TEST(MPSolverTest, ASolutionThatDoesNotFitTheModelIsAbnormal) {
  Script seen;
  // One value for a model of two variables. Variable a could have been given 1.0, but it stays at
  // zero: on a mismatch nothing is copied, not even the part that would fit.
  seen.next = outcome(Status::optimal, {1.0}, 1.0);
  MPSolver short_values("m", std::make_unique<ScriptedBackend>(&seen));
  const MPVariable* a = short_values.MakeNumVar(0, 1, "a");
  short_values.MakeNumVar(0, 1, "b");
  EXPECT_EQ(short_values.Solve(), MPSolver::ABNORMAL);
  EXPECT_THAT(short_values.error(), HasSubstr("1 values for 2 variables"));
  EXPECT_EQ(a->solution_value(), 0.0);

  // Here the count is right, one value for one variable, so it is the NaN itself that gets the
  // solution refused.
  seen.next = outcome(Status::feasible, {kNaN}, 1.0);
  MPSolver nan_value("m", std::make_unique<ScriptedBackend>(&seen));
  nan_value.MakeNumVar(0, 1, "a");
  EXPECT_EQ(nan_value.Solve(), MPSolver::ABNORMAL);
}

TEST(MPSolverTest, ExceptionsFromABackendStopAtTheWrapper) {
  MPSolver solver("m", std::make_unique<ThrowingBackend>());
  solver.MakeNumVar(0, 1, "x");
  EXPECT_EQ(solver.Solve(), MPSolver::ABNORMAL);
  // The exception's own text arrives without a prefix, because the wrapper has no engine name to
  // add for an injected backend.
  EXPECT_EQ(solver.error(), "engine exploded");

  // A null backend is allowed for building models, as other tests here do; solving with it reports
  // ABNORMAL with an explanation and does not crash.
  MPSolver without_engine("m", nullptr);
  EXPECT_EQ(without_engine.Solve(), MPSolver::ABNORMAL);
  EXPECT_FALSE(without_engine.error().empty());
}

// Models no engine should see. Each row spoils one otherwise valid model.
struct InvalidRow {
  const char* why;
  // A plain function pointer, so the lambdas in the table must not capture. They get the solver,
  // its variable x and its row 0, and either change these or add a faulty variable or row.
  void (*spoil)(MPSolver&, MPVariable*, MPConstraint*);
  // Only a fragment of the message, enough to tell which check refused the model; the rest of the
  // wording may change freely.
  const char* error_part;
};

void PrintTo(const InvalidRow& row, std::ostream* os) { *os << row.why; }

class ModelInvalidTest : public ::testing::TestWithParam<InvalidRow> {};

TEST_P(ModelInvalidTest, IsRefusedWithoutCallingTheBackend) {
  Script seen;
  // The backend would answer optimal if asked, so a fault that slipped through validation would
  // show up as a wrong status.
  seen.next = outcome(Status::optimal, {1.0, 1.0}, 1.0);
  MPSolver solver("m", std::make_unique<ScriptedBackend>(&seen));
  MPVariable* x = solver.MakeNumVar(0, 10, "x");
  solver.MakeNumVar(0, 10, "y");
  // Takes row index 0, which is why a faulty row added by a spoiler is reported as "constraint 1".
  MPConstraint* row = solver.MakeRowConstraint(1, kInf);
  row->SetCoefficient(x, 1.0);
  solver.MutableObjective()->SetCoefficient(x, 1.0);
  // Runs last, on a model that is already complete and valid, so the refusal can come only from
  // the one fault added here.
  GetParam().spoil(solver, x, row);

  EXPECT_EQ(solver.Solve(), MPSolver::MODEL_INVALID);
  EXPECT_EQ(seen.calls, 0);
  EXPECT_THAT(solver.error(), HasSubstr(GetParam().error_part));
  EXPECT_EQ(x->solution_value(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ModelInvalidTest,
    ::testing::Values(
        InvalidRow{"nan_variable_bound",
                   [](MPSolver& s, MPVariable*, MPConstraint*) { s.MakeNumVar(kNaN, 1, "z"); },
                   "variable 'z'"},
        InvalidRow{"variable_lb_above_ub",
                   [](MPSolver& s, MPVariable*, MPConstraint*) { s.MakeNumVar(2, 1, "z"); },
                   "exceeds"},
        InvalidRow{"variable_lb_plus_infinity",
                   [](MPSolver& s, MPVariable*, MPConstraint*) { s.MakeNumVar(kInf, kInf, "z"); },
                   "+infinity"},
        InvalidRow{"integer_ub_minus_infinity",
                   [](MPSolver& s, MPVariable*, MPConstraint*) { s.MakeIntVar(-kInf, -kInf, "z"); },
                   "-infinity"},
        InvalidRow{"nan_row_bound",
                   [](MPSolver& s, MPVariable*, MPConstraint*) { s.MakeRowConstraint(0, kNaN); },
                   "constraint 1"},
        InvalidRow{"row_lb_above_ub",
                   [](MPSolver& s, MPVariable*, MPConstraint*) { s.MakeRowConstraint(5, 4); },
                   "exceeds"},
        InvalidRow{"nan_row_coefficient",
                   [](MPSolver&, MPVariable* x, MPConstraint* r) { r->SetCoefficient(x, kNaN); },
                   "not finite"},
        InvalidRow{"infinite_row_coefficient",
                   [](MPSolver&, MPVariable* x, MPConstraint* r) { r->SetCoefficient(x, -kInf); },
                   "not finite"},
        InvalidRow{"nan_objective_coefficient",
                   [](MPSolver& s, MPVariable* x, MPConstraint*) {
                     s.MutableObjective()->SetCoefficient(x, kNaN);
                   },
                   "objective"},
        InvalidRow{
            "nan_objective_offset",
            [](MPSolver& s, MPVariable*, MPConstraint*) { s.MutableObjective()->SetOffset(kNaN); },
            "offset"},
        InvalidRow{"negative_time_limit",
                   [](MPSolver& s, MPVariable*, MPConstraint*) { s.set_time_limit(-1); },
                   "time limit"}),
    [](const auto& info) { return std::string(info.param.why); });

TEST(MPSolverTest, AVariableOfAnotherSolverIsRefused) {
  Script seen;
  MPSolver other("other", nullptr);
  // Shifts the next variable of this solver to index 1, which lies outside the one-variable model
  // that it is used in below.
  other.MakeNumVar(0, 1, "a");
  const MPVariable* foreign = other.MakeNumVar(0, 1, "b");
  seen.next = outcome(Status::optimal, {1.0}, 1.0);
  MPSolver solver("m", std::make_unique<ScriptedBackend>(&seen));
  solver.MakeNumVar(0, 1, "x");
  solver.MakeRowConstraint(0, 1)->SetCoefficient(foreign, 1.0);
  // The coefficient itself is accepted when it is set; the foreign variable is refused only at
  // Solve, before the backend runs.
  EXPECT_EQ(solver.Solve(), MPSolver::MODEL_INVALID);
  EXPECT_EQ(seen.calls, 0);
}

TEST(MPSolverTest, AValidSolveClearsTheLastError) {
  Script seen;
  seen.next = outcome(Status::optimal, {1.0}, 1.0);
  MPSolver solver("m", std::make_unique<ScriptedBackend>(&seen));
  MPVariable* x = solver.MakeNumVar(0, 1, "x");
  // Makes the first solve fail validation and leave an error text. Setting 1.0 later replaces the
  // NaN in place, so the same solver becomes valid again without being rebuilt.
  solver.MutableObjective()->SetCoefficient(x, kNaN);
  ASSERT_EQ(solver.Solve(), MPSolver::MODEL_INVALID);
  solver.MutableObjective()->SetCoefficient(x, 1.0);
  EXPECT_EQ(solver.Solve(), MPSolver::OPTIMAL);
  // The text from the refused solve must not linger, or a caller would read an old failure next to
  // an OPTIMAL result.
  EXPECT_EQ(solver.error(), "");
}

}  // namespace
}  // namespace smeltwise::lp
