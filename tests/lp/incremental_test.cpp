// A solver set incremental keeps its engine and warm starts when only bounds changed: every
// answer must be the one a fresh solver gives for the same model, through feasible and
// infeasible steps, and a change beyond the bounds must not be solved on the stale engine.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "lp/linear_solver.hpp"

namespace smeltwise::lp {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// min x + 2y  s.t.  x + y >= 4,  x - y <= 1,  0 <= x, y.
struct Model {
  std::unique_ptr<MPSolver> solver = MPSolver::CreateSolver("CLP");
  MPVariable* x = solver->MakeNumVar(0, kInf, "x");
  MPVariable* y = solver->MakeNumVar(0, kInf, "y");
  MPConstraint* sum = solver->MakeRowConstraint(4, kInf);
  MPConstraint* gap = solver->MakeRowConstraint(-kInf, 1);
  Model() {
    sum->SetCoefficient(x, 1);
    sum->SetCoefficient(y, 1);
    gap->SetCoefficient(x, 1);
    gap->SetCoefficient(y, -1);
    solver->MutableObjective()->SetCoefficient(x, 1);
    solver->MutableObjective()->SetCoefficient(y, 2);
    solver->MutableObjective()->SetMinimization();
  }
};

// One step: the bounds after it, as a row of the table.
struct Step {
  const char* why;
  double x_lb, x_ub, y_lb, y_ub, sum_lb, gap_ub;
};

void set(Model& m, const Step& s) {
  m.x->SetBounds(s.x_lb, s.x_ub);
  m.y->SetBounds(s.y_lb, s.y_ub);
  m.sum->SetBounds(s.sum_lb, kInf);  // -inf: the row opened to both sides
  m.gap->SetBounds(-kInf, s.gap_ub);
}

// clang-format off
const Step kSteps[] = {
    //  why                                   x_lb  x_ub  y_lb  y_ub  sum_lb  gap_ub
    {"as_built",                              0,    kInf, 0,    kInf, 4,      1},
    // The need binds: its row's slack sits at its bound, which opening the row takes away.
    {"binding_row_opened_to_both_sides",      0,    kInf, 0,    kInf, -kInf,  1},
    {"as_built_again",                        0,    kInf, 0,    kInf, 4,      1},
    {"x_capped_moves_the_optimum",            0,    2,    0,    kInf, 4,      1},
    {"y_capped_too_is_infeasible",            0,    2,    0,    1,    4,      1},
    {"still_infeasible_with_a_smaller_need",  0,    2,    0,    1,    3.5,    1},
    {"need_within_reach_again",               0,    2,    0,    1,    3,      1},
    {"floor_on_y_forces_it_up",               0,    kInf, 3,    kInf, 4,      1},
    {"row_opened",                            0,    kInf, 0,    kInf, 4,      kInf},
    {"fixed_point",                           1,    1,    3,    3,    4,      1},
};
// clang-format on

TEST(IncrementalSolver, EveryWarmAnswerIsTheColdOne) {
  Model warm;
  warm.solver->set_incremental(true);
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.why);
    set(warm, step);
    Model cold;
    set(cold, step);
    const MPSolver::ResultStatus expected = cold.solver->Solve();
    ASSERT_EQ(warm.solver->Solve(), expected);
    if (expected != MPSolver::OPTIMAL) continue;
    EXPECT_NEAR(warm.solver->Objective().Value(), cold.solver->Objective().Value(), 1e-9);
    EXPECT_NEAR(warm.x->solution_value(), cold.x->solution_value(), 1e-9);
    EXPECT_NEAR(warm.y->solution_value(), cold.y->solution_value(), 1e-9);
  }
}

// A coefficient, an objective term or a row added after a solve is a new model: solved on the
// engine kept from before, the answer would be the old model's.
TEST(IncrementalSolver, AChangeBeyondTheBoundsIsSolvedAfresh) {
  Model m;
  m.solver->set_incremental(true);
  ASSERT_EQ(m.solver->Solve(), MPSolver::OPTIMAL);
  EXPECT_NEAR(m.solver->Objective().Value(), 5.5, 1e-9);  // x 2.5, y 1.5

  m.solver->MutableObjective()->SetCoefficient(m.y, 0.5);  // now y alone is cheapest
  ASSERT_EQ(m.solver->Solve(), MPSolver::OPTIMAL);
  EXPECT_NEAR(m.solver->Objective().Value(), 2.0, 1e-9);

  m.sum->SetCoefficient(m.y, 2);  // y counts twice toward the need
  ASSERT_EQ(m.solver->Solve(), MPSolver::OPTIMAL);
  EXPECT_NEAR(m.solver->Objective().Value(), 1.0, 1e-9);

  MPConstraint* cap = m.solver->MakeRowConstraint(-kInf, 1);
  cap->SetCoefficient(m.y, 1);
  ASSERT_EQ(m.solver->Solve(), MPSolver::OPTIMAL);
  EXPECT_NEAR(m.solver->Objective().Value(), 2.5, 1e-9);  // y 1, x 2
}

}  // namespace
}  // namespace smeltwise::lp
