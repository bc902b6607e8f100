// The two COIN engines behind the wrapper, run on the same known-answer models, plus the cases
// where CBC and CLP are known to mislead: unbounded LPs, time limits, console noise.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "lp/linear_solver.hpp"

namespace smeltwise::lp {
namespace {

using ::testing::AnyOf;
using ::testing::Combine;
using ::testing::Values;
using ::testing::ValuesIn;

// Marks an open side of a row or variable bound.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Absorbs the rounding of floating-point simplex results.
constexpr double kTol = 1e-7;

std::unique_ptr<MPSolver> make(const std::string& backend) {
  auto solver = MPSolver::CreateSolver(backend);
  // Records the failure without leaving the function, since the fatal assertions work only in
  // functions that return void. The caller gets the null pointer.
  if (!solver) ADD_FAILURE() << "no solver for " << backend;
  return solver;
}

// Adds lb <= sum of terms <= ub. Equal bounds make an equation, and an infinite bound leaves that
// side open. Variables not listed do not take part.
MPConstraint* row(MPSolver& s, double lb, double ub,
                  std::initializer_list<std::pair<MPVariable*, double>> terms) {
  MPConstraint* c = s.MakeRowConstraint(lb, ub);
  for (const auto& [v, a] : terms) c->SetCoefficient(v, a);
  return c;
}

// Sets only the listed coefficients and the direction; an offset is set separately by the models
// that have one.
void objective(MPSolver& s, bool minimise,
               std::initializer_list<std::pair<MPVariable*, double>> terms) {
  MPObjective* o = s.MutableObjective();
  for (const auto& [v, c] : terms) o->SetCoefficient(v, c);
  if (minimise)
    o->SetMinimization();
  else
    o->SetMaximization();
}

// A small model with its known answer. `build` returns the variables whose values are checked.
struct KnownLp {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything. One model can
  // thus be built afresh in any number of solvers.
  std::vector<MPVariable*> (*build)(MPSolver&);
  MPSolver::ResultStatus status;
  // Compared only when the status is OPTIMAL; the other models just carry 0 here.
  double objective;
  // In the order in which `build` returns its variables.
  std::vector<double> values;
};

const KnownLp kKnownLps[] = {
    {"classic_maximisation",
     [](MPSolver& s) -> std::vector<MPVariable*> {
       // max 3x + 4y; x + 2y <= 14, 3x - y >= 0, x - y <= 2
       MPVariable* x = s.MakeNumVar(0, kInf, "x");
       MPVariable* y = s.MakeNumVar(0, kInf, "y");
       // This row and the last one bind: x + 2y = 14 and x - y = 2 give 3y = 12, so y = 4, x = 6
       // and the objective is 18 + 16 = 34.
       row(s, -kInf, 14, {{x, 1}, {y, 2}});
       row(s, 0, kInf, {{x, 3}, {y, -1}});
       row(s, -kInf, 2, {{x, 1}, {y, -1}});
       objective(s, false, {{x, 3}, {y, 4}});
       return {x, y};
     },
     MPSolver::OPTIMAL,
     34.0,
     {6.0, 4.0}},
    {"equality_rows",
     [](MPSolver& s) -> std::vector<MPVariable*> {
       // min 2x + 3y + z; x + y + z = 10, x - y = 2, z <= 3
       MPVariable* x = s.MakeNumVar(0, kInf, "x");
       MPVariable* y = s.MakeNumVar(0, kInf, "y");
       MPVariable* z = s.MakeNumVar(0, 3, "z");
       // z is cheapest and goes to its cap of 3. That leaves x + y = 7 with x - y = 2, so x = 4.5,
       // y = 2.5 and the cost is 9 + 7.5 + 3 = 19.5.
       row(s, 10, 10, {{x, 1}, {y, 1}, {z, 1}});
       row(s, 2, 2, {{x, 1}, {y, -1}});
       objective(s, true, {{x, 2}, {y, 3}, {z, 1}});
       return {x, y, z};
     },
     MPSolver::OPTIMAL,
     19.5,
     {4.5, 2.5, 3.0}},
    {"ranged_rows_lower_side",
     [](MPSolver& s) -> std::vector<MPVariable*> {
       // min x + 2y; 3 <= x + y <= 5, 1 <= x - y <= 2
       MPVariable* x = s.MakeNumVar(0, kInf, "x");
       MPVariable* y = s.MakeNumVar(0, kInf, "y");
       // The minimum sits at x + y = 3, the lower side, and x - y = 2, the upper side of the
       // second row: 2.5 + 2 * 0.5 = 3.5.
       row(s, 3, 5, {{x, 1}, {y, 1}});
       row(s, 1, 2, {{x, 1}, {y, -1}});
       objective(s, true, {{x, 1}, {y, 2}});
       return {x, y};
     },
     MPSolver::OPTIMAL,
     3.5,
     {2.5, 0.5}},
    {"ranged_rows_upper_side",
     [](MPSolver& s) -> std::vector<MPVariable*> {
       MPVariable* x = s.MakeNumVar(0, kInf, "x");
       MPVariable* y = s.MakeNumVar(0, kInf, "y");
       // The same rows as in the model before, now maximised: x + y = 5 and x - y = 1 give 3 + 2 *
       // 2 = 7. Between them the two models reach both sides of both rows.
       row(s, 3, 5, {{x, 1}, {y, 1}});
       row(s, 1, 2, {{x, 1}, {y, -1}});
       objective(s, false, {{x, 1}, {y, 2}});
       return {x, y};
     },
     MPSolver::OPTIMAL,
     7.0,
     {3.0, 2.0}},
    {"variable_bounds_and_offset",
     [](MPSolver& s) -> std::vector<MPVariable*> {
       // min x + y + z + 10; x in [1, 3], y in [-2, 4], z fixed at 2.5; x + y >= -5
       MPVariable* x = s.MakeNumVar(1, 3, "x");
       MPVariable* y = s.MakeNumVar(-2, 4, "y");
       MPVariable* z = s.MakeNumVar(2.5, 2.5, "z");
       // Slack at the optimum, where x + y = -1, so the variable bounds alone decide the answer. A
       // negative lower bound taken as 0 would show in y.
       row(s, -5, kInf, {{x, 1}, {y, 1}});
       objective(s, true, {{x, 1}, {y, 1}, {z, 1}});
       // The offset is part of the reported value: 1 - 2 + 2.5 + 10 = 11.5.
       s.MutableObjective()->SetOffset(10);
       return {x, y, z};
     },
     MPSolver::OPTIMAL,
     11.5,
     {1.0, -2.0, 2.5}},
    {"free_variable_and_no_rows",
     [](MPSolver& s) -> std::vector<MPVariable*> {
       // A row-less model: CLP settles it without a simplex run.
       MPVariable* x = s.MakeNumVar(-4, 7, "x");
       // Free and without cost, so any value of y is optimal; that is why only x is returned for
       // checking.
       MPVariable* y = s.MakeNumVar(-kInf, kInf, "y");
       objective(s, false, {{x, 2}});
       return {x};
       (void)y;
     },
     MPSolver::OPTIMAL,
     14.0,
     {7.0}},
    {"infeasible",
     [](MPSolver& s) -> std::vector<MPVariable*> {
       MPVariable* x = s.MakeNumVar(0, kInf, "x");
       MPVariable* y = s.MakeNumVar(0, kInf, "y");
       // The same sum must be at least 5 here and at most 3 in the next row.
       row(s, 5, kInf, {{x, 1}, {y, 1}});
       row(s, -kInf, 3, {{x, 1}, {y, 1}});
       objective(s, true, {{x, 1}, {y, 1}});
       return {};
     },
     MPSolver::INFEASIBLE,
     0.0,
     {}},
    {"infeasible_empty_row",
     [](MPSolver& s) -> std::vector<MPVariable*> {
       MPVariable* x = s.MakeNumVar(0, 1, "x");
       // A row without terms always sums to 0, which lies outside 5 to 6.
       s.MakeRowConstraint(5, 6);
       objective(s, true, {{x, 1}});
       return {};
     },
     MPSolver::INFEASIBLE,
     0.0,
     {}},
    {"unbounded",
     [](MPSolver& s) -> std::vector<MPVariable*> {
       // CbcModel's branch and bound calls this optimal at -6e20.
       MPVariable* x = s.MakeNumVar(0, kInf, "x");
       MPVariable* y = s.MakeNumVar(0, kInf, "y");
       // Forces y = x - 1, so both can grow together without end and the cost falls for ever.
       row(s, 1, 1, {{x, 1}, {y, -1}});
       objective(s, true, {{x, -1}, {y, -1}});
       return {};
     },
     MPSolver::UNBOUNDED,
     0.0,
     {}},
    {"unbounded_without_rows",
     [](MPSolver& s) -> std::vector<MPVariable*> {
       MPVariable* x = s.MakeNumVar(0, kInf, "x");
       objective(s, false, {{x, 1}});
       return {};
     },
     MPSolver::UNBOUNDED,
     0.0,
     {}},
    {"no_variables",
     [](MPSolver& s) -> std::vector<MPVariable*> {
       // With nothing to choose, the offset alone is the optimal value.
       s.MutableObjective()->SetOffset(2.5);
       return {};
     },
     MPSolver::OPTIMAL,
     2.5,
     {}},
};

void PrintTo(const KnownLp& lp, std::ostream* os) { *os << lp.name; }

// Pairs each of the two engines with each model in the table; both must give the same answers.
class KnownLpTest : public ::testing::TestWithParam<std::tuple<std::string, KnownLp>> {};

TEST_P(KnownLpTest, SolvesToTheKnownAnswer) {
  const auto& [backend, lp] = GetParam();
  auto solver = make(backend);
  ASSERT_NE(solver, nullptr);
  const std::vector<MPVariable*> vars = lp.build(*solver);
  ASSERT_EQ(solver->Solve(), lp.status) << solver->error();
  // Infeasible and unbounded are answers, not errors, so the text must be empty for them too.
  EXPECT_EQ(solver->error(), "");
  if (lp.status != MPSolver::OPTIMAL) return;
  EXPECT_NEAR(solver->Objective().Value(), lp.objective, kTol);
  // Protects the indexing below if a model and its expected values get out of step.
  ASSERT_EQ(vars.size(), lp.values.size());
  for (std::size_t j = 0; j < vars.size(); ++j)
    EXPECT_NEAR(vars[j]->solution_value(), lp.values[j], kTol) << j;
}

INSTANTIATE_TEST_SUITE_P(BothBackends, KnownLpTest,
                         Combine(Values("CLP", "CBC"), ValuesIn(kKnownLps)), [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, which is
                           // why the models are named that way.
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

class BackendTest : public ::testing::TestWithParam<std::string> {};

TEST_P(BackendTest, SecondSetCoefficientIsTheOneSolved) {
  auto solver = make(GetParam());
  MPVariable* x = solver->MakeNumVar(0, kInf, "x");
  // With the last coefficient the row reads 4x >= 4 and x is 1. Keeping the first would give 2,
  // and adding both up would give 2/3.
  MPConstraint* c = solver->MakeRowConstraint(4, kInf);
  c->SetCoefficient(x, 2.0);
  c->SetCoefficient(x, 4.0);
  solver->MutableObjective()->SetCoefficient(x, 1.0);
  ASSERT_EQ(solver->Solve(), MPSolver::OPTIMAL);
  EXPECT_NEAR(x->solution_value(), 1.0, kTol);
}

// Adding a row that makes the model infeasible must not wipe or overwrite the last solution.
TEST_P(BackendTest, InfeasibleSolveLeavesTheLastSolutionUntouched) {
  auto solver = make(GetParam());
  MPVariable* x = solver->MakeNumVar(0, 10, "x");
  MPVariable* y = solver->MakeNumVar(0, 10, "y");
  // x is the cheaper variable and covers the row alone: x = 2, y = 0.
  row(*solver, 2, kInf, {{x, 1}, {y, 1}});
  objective(*solver, true, {{x, 1}, {y, 3}});
  ASSERT_EQ(solver->Solve(), MPSolver::OPTIMAL);
  const double x_before = x->solution_value();
  const double y_before = y->solution_value();
  const double objective_before = solver->Objective().Value();
  EXPECT_NEAR(x_before, 2.0, kTol);

  // Contradicts the first row, which still demands a sum of at least 2.
  row(*solver, -kInf, 1, {{x, 1}, {y, 1}});
  ASSERT_EQ(solver->Solve(), MPSolver::INFEASIBLE);
  // Compared exactly, since the stored values must not be touched at all.
  EXPECT_EQ(x->solution_value(), x_before);
  EXPECT_EQ(y->solution_value(), y_before);
  EXPECT_EQ(solver->Objective().Value(), objective_before);
}

// A dense random LP that takes seconds in full; with a 50 ms limit the engine must stop early
// and say so instead of reporting an optimum.
TEST_P(BackendTest, TimeLimitStopsALargeLp) {
  auto solver = make(GetParam());
  // A fixed seed, so each run with the same standard library solves the same model.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  constexpr int kRows = 600;
  constexpr int kCols = 1000;
  std::vector<MPVariable*> x;
  for (int j = 0; j < kCols; ++j) x.push_back(solver->MakeNumVar(0, 100, "x" + std::to_string(j)));
  for (int i = 0; i < kRows; ++i) {
    // The right side lies between 10 and 20, so all zeros is a feasible point, and the cap of 100
    // per variable keeps the optimum finite. Infeasible or unbounded would therefore be wrong
    // answers.
    MPConstraint* c = solver->MakeRowConstraint(-kInf, 15.0 + 5.0 * u(rng));
    for (MPVariable* v : x) c->SetCoefficient(v, u(rng));
  }
  for (MPVariable* v : x) solver->MutableObjective()->SetCoefficient(v, u(rng));
  solver->MutableObjective()->SetMaximization();
  solver->set_time_limit(50);

  const auto started = std::chrono::steady_clock::now();
  const MPSolver::ResultStatus status = solver->Solve();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_THAT(status, AnyOf(MPSolver::NOT_SOLVED, MPSolver::FEASIBLE)) << solver->error();
  // Far above the limit, so that a slow machine does not fail the test; it only has to show that
  // the solve stops.
  EXPECT_LT(seconds, 20.0);
}

// Every kind of solve runs without a byte on the console: the desktop program owns stdout.
TEST_P(BackendTest, SolvesPrintNothing) {
  // All models are built before the capture starts, so only the solves are listened to.
  std::vector<std::unique_ptr<MPSolver>> solvers;
  for (const KnownLp& lp : kKnownLps) {
    solvers.push_back(make(GetParam()));
    (void)lp.build(*solvers.back());
  }
  auto mip = make(GetParam());
  MPVariable* a = mip->MakeIntVar(0, kInf, "a");
  MPVariable* b = mip->MakeIntVar(0, 3.5, "b");
  row(*mip, -kInf, 17.5, {{a, 1}, {b, 7}});
  objective(*mip, false, {{a, 1}, {b, 10}});
  auto no_integer_answer = make(GetParam());
  // 2n = 1 has no whole-number answer, which sends CBC through its search to an infeasible end.
  row(*no_integer_answer, 1, 1, {{no_integer_answer->MakeIntVar(0, 5, "n"), 2}});
  auto unbounded_mip = make(GetParam());
  objective(*unbounded_mip, false, {{unbounded_mip->MakeIntVar(0, kInf, "n"), 1}});
  auto limited = make(GetParam());
  MPConstraint* odd = limited->MakeRowConstraint(41, 41);
  // Twice a sum of whole numbers is even and cannot be 41, so under CBC the search runs on until
  // the limit.
  for (int i = 0; i < 40; ++i) odd->SetCoefficient(limited->MakeIntVar(0, 1, "b"), 2.0);
  limited->set_time_limit(30);

  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  for (auto& s : solvers) (void)s->Solve();
  (void)mip->Solve();
  (void)no_integer_answer->Solve();
  (void)unbounded_mip->Solve();
  (void)limited->Solve();
  // Both captures end before the checks, so that a failure message can reach the console.
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

INSTANTIATE_TEST_SUITE_P(BothBackends, BackendTest, Values("CLP", "CBC"),
                         [](const auto& info) { return info.param; });

// max a + 10b; a + 7b <= 17.5, a <= 3.5: the relaxation peaks at 25 (b = 2.5), the integers at 23.
void build_small_mip(MPSolver& s, MPVariable*& a, MPVariable*& b) {
  // The cap is deliberately fractional: as an integer, a can reach only 3.
  a = s.MakeIntVar(0, 3.5, "a");
  b = s.MakeIntVar(0, kInf, "b");
  // Per unit of this row b earns 10/7 and a earns 1, so the relaxation spends it all on b: 17.5 /
  // 7 = 2.5. With whole numbers b = 2 leaves 3.5, of which a takes 3, giving 3 + 20 = 23.
  row(s, -kInf, 17.5, {{a, 1}, {b, 7}});
  objective(s, false, {{a, 1}, {b, 10}});
}

TEST(CbcMipTest, BranchesToTheIntegralOptimum) {
  auto solver = make("CBC");
  MPVariable* a = nullptr;
  MPVariable* b = nullptr;
  build_small_mip(*solver, a, b);
  ASSERT_EQ(solver->Solve(), MPSolver::OPTIMAL) << solver->error();
  EXPECT_DOUBLE_EQ(solver->Objective().Value(), 23.0);
  // No tolerance: integer variables must come back as exact whole numbers.
  EXPECT_EQ(a->solution_value(), 3.0);
  EXPECT_EQ(b->solution_value(), 2.0);
}

// CLP has no branching: integer variables are solved as continuous.
TEST(ClpIntegerTest, SolvesTheRelaxation) {
  auto solver = make("CLP");
  MPVariable* a = nullptr;
  MPVariable* b = nullptr;
  build_small_mip(*solver, a, b);
  ASSERT_EQ(solver->Solve(), MPSolver::OPTIMAL);
  EXPECT_NEAR(solver->Objective().Value(), 25.0, kTol);
  EXPECT_NEAR(b->solution_value(), 2.5, kTol);
}

TEST(CbcMipTest, IntegerInfeasibilityIsFoundByTheSearch) {
  // 2n = 1 has a continuous root (n = 0.5) but no integer answer.
  auto solver = make("CBC");
  MPVariable* n = solver->MakeIntVar(0, 5, "n");
  row(*solver, 1, 1, {{n, 2}});
  objective(*solver, true, {{n, 1}});
  EXPECT_EQ(solver->Solve(), MPSolver::INFEASIBLE);
  // No solve has succeeded on this solver, so the value is still 0; the root's 0.5 must not leak
  // out.
  EXPECT_EQ(n->solution_value(), 0.0);
}

TEST(CbcMipTest, UnboundedRelaxationIsUnbounded) {
  auto solver = make("CBC");
  MPVariable* n = solver->MakeIntVar(0, kInf, "n");
  MPVariable* x = solver->MakeNumVar(0, kInf, "x");
  // Caps x at 3, while n appears in no row, so the integer variable alone makes the model
  // unbounded.
  row(*solver, -kInf, 3, {{x, 1}});
  objective(*solver, false, {{n, 1}, {x, 1}});
  EXPECT_EQ(solver->Solve(), MPSolver::UNBOUNDED);
}

// 40 binaries with an even sum that must equal 41: no answer, and plain branching can only find
// that out by enumerating. The limit must end the search without claiming infeasibility.
TEST(CbcMipTest, TimeLimitStopsTheSearchWithoutAProof) {
  auto solver = make("CBC");
  MPConstraint* odd = solver->MakeRowConstraint(41, 41);
  for (int i = 0; i < 40; ++i) {
    MPVariable* v = solver->MakeIntVar(0, 1, "b" + std::to_string(i));
    odd->SetCoefficient(v, 2.0);
    // Costs run from 1.00 to 1.39, so no two variables are interchangeable.
    solver->MutableObjective()->SetCoefficient(v, 1.0 + 0.01 * i);
  }
  solver->set_time_limit(100);
  const auto started = std::chrono::steady_clock::now();
  // FEASIBLE would be wrong as well, because no whole-number point satisfies the row.
  EXPECT_EQ(solver->Solve(), MPSolver::NOT_SOLVED) << solver->error();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
            20.0);
}

}  // namespace
}  // namespace smeltwise::lp
