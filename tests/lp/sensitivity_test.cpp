// Dual values, reduced costs and cost ranges of the COIN engines, each checked against a re-solve
// of the same model with a bound or a cost moved a little.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "lp/linear_solver.hpp"

namespace smeltwise::lp {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A small diet-like model: minimise 2a + 3b + 4c with
//   a + b + c >= 10       (binding: every unit costs)
//   a         <= 4        (binding: a is the cheapest)
//   b - c     >= -100     (never binding)
// c costs more than b, so c stays out; the optimum is a = 4, b = 6, c = 0, cost 30.
struct Diet {
  double cost_a = 2, cost_b = 3, cost_c = 4;
  double demand = 10, cap_a = 4;
};

struct Built {
  std::unique_ptr<MPSolver> solver;
  MPVariable *a, *b, *c;
  MPConstraint *demand, *cap, *loose;
};

Built build(const std::string& backend, const Diet& d) {
  Built m;
  m.solver = MPSolver::CreateSolver(backend);
  MPSolver& s = *m.solver;
  m.a = s.MakeNumVar(0, kInf, "a");
  m.b = s.MakeNumVar(0, kInf, "b");
  m.c = s.MakeNumVar(0, kInf, "c");
  m.demand = s.MakeRowConstraint(d.demand, kInf);
  for (MPVariable* v : {m.a, m.b, m.c}) m.demand->SetCoefficient(v, 1);
  m.cap = s.MakeRowConstraint(-kInf, d.cap_a);
  m.cap->SetCoefficient(m.a, 1);
  m.loose = s.MakeRowConstraint(-100, kInf);
  m.loose->SetCoefficient(m.b, 1);
  m.loose->SetCoefficient(m.c, -1);
  MPObjective* o = s.MutableObjective();
  o->SetCoefficient(m.a, d.cost_a);
  o->SetCoefficient(m.b, d.cost_b);
  o->SetCoefficient(m.c, d.cost_c);
  o->SetMinimization();
  s.set_cost_ranging(true);
  return m;
}

double optimum(const std::string& backend, const Diet& d) {
  Built m = build(backend, d);
  EXPECT_EQ(m.solver->Solve(), MPSolver::OPTIMAL);
  return m.solver->Objective().Value();
}

class EngineSensitivityTest : public ::testing::TestWithParam<std::string> {};

TEST_P(EngineSensitivityTest, DualValuesMatchAMovedBound) {
  Built m = build(GetParam(), {});
  ASSERT_EQ(m.solver->Solve(), MPSolver::OPTIMAL);
  ASSERT_TRUE(m.solver->duals_available());
  const double h = 1e-3;
  Diet more_demand;
  more_demand.demand += h;
  Diet more_cap;
  more_cap.cap_a += h;
  const double base = optimum(GetParam(), {});
  EXPECT_NEAR(m.demand->dual_value(), (optimum(GetParam(), more_demand) - base) / h, 1e-6);
  EXPECT_NEAR(m.cap->dual_value(), (optimum(GetParam(), more_cap) - base) / h, 1e-6);
  EXPECT_GT(m.demand->dual_value(), 0.0);
  EXPECT_LT(m.cap->dual_value(), 0.0);
  EXPECT_DOUBLE_EQ(m.loose->dual_value(), 0.0);
}

TEST_P(EngineSensitivityTest, ReducedCostIsThePriceDropThatBringsAColumnIn) {
  Built m = build(GetParam(), {});
  ASSERT_EQ(m.solver->Solve(), MPSolver::OPTIMAL);
  EXPECT_NEAR(m.c->reduced_cost(), 1.0, 1e-9);  // c enters once it is as cheap as b
  EXPECT_NEAR(m.b->reduced_cost(), 0.0, 1e-9);

  Diet just_above;
  just_above.cost_c = 4 - 1.0 + 1e-4;
  Built above = build(GetParam(), just_above);
  ASSERT_EQ(above.solver->Solve(), MPSolver::OPTIMAL);
  EXPECT_NEAR(above.c->solution_value(), 0.0, 1e-9);
  Diet just_below;
  just_below.cost_c = 4 - 1.0 - 1e-4;
  Built below = build(GetParam(), just_below);
  ASSERT_EQ(below.solver->Solve(), MPSolver::OPTIMAL);
  EXPECT_NEAR(below.c->solution_value(), 6.0, 1e-9);
}

TEST_P(EngineSensitivityTest, CostRangeKeepsTheSolutionInsideAndNotBeyond) {
  Built m = build(GetParam(), {});
  ASSERT_EQ(m.solver->Solve(), MPSolver::OPTIMAL);
  ASSERT_TRUE(m.solver->cost_ranging_available());
  // b stays in up to c's cost (4, above which c takes its place); c would need a drop of 1.
  // CLP widens a range by its dual tolerance (1e-7).
  const CostRange rb = m.b->cost_range();
  EXPECT_NEAR(rb.increase, 1.0, 1e-6);
  const CostRange rc = m.c->cost_range();
  EXPECT_NEAR(rc.decrease, 1.0, 1e-6);
  EXPECT_EQ(rc.increase, kInf);

  const auto b_value = [&](double cost_b) {
    Diet d;
    d.cost_b = cost_b;
    Built moved = build(GetParam(), d);
    EXPECT_EQ(moved.solver->Solve(), MPSolver::OPTIMAL);
    return moved.b->solution_value();
  };
  EXPECT_NEAR(b_value(3 + rb.increase - 1e-4), 6.0, 1e-9);
  EXPECT_NEAR(b_value(3 + rb.increase + 1e-4), 0.0, 1e-9);
  if (std::isfinite(rb.decrease)) {
    EXPECT_NEAR(b_value(3 - rb.decrease + 1e-4), 6.0, 1e-9);
    EXPECT_NE(b_value(3 - rb.decrease - 1e-4), 6.0);
  }
}

TEST_P(EngineSensitivityTest, NoRangingUnlessAsked) {
  Built m = build(GetParam(), {});
  m.solver->set_cost_ranging(false);
  ASSERT_EQ(m.solver->Solve(), MPSolver::OPTIMAL);
  EXPECT_TRUE(m.solver->duals_available());
  EXPECT_FALSE(m.solver->cost_ranging_available());
}

TEST_P(EngineSensitivityTest, InfeasibleSolveLeavesNoDuals) {
  Built m = build(GetParam(), {});
  ASSERT_EQ(m.solver->Solve(), MPSolver::OPTIMAL);
  m.cap->SetBounds(20, kInf);  // a >= 20 and the loose row stay; a + b + c >= 10 still holds
  m.loose->SetBounds(-kInf, -1000);
  m.demand->SetBounds(-kInf, 5);
  EXPECT_EQ(m.solver->Solve(), MPSolver::INFEASIBLE);
  EXPECT_FALSE(m.solver->duals_available());
  EXPECT_DOUBLE_EQ(m.demand->dual_value(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineSensitivityTest, ::testing::Values("CLP", "CBC"));

TEST(MipSensitivityTest, BranchAndBoundLeavesNoDuals) {
  auto s = MPSolver::CreateSolver("CBC");
  MPVariable* x = s->MakeIntVar(0, 10, "x");
  MPConstraint* r = s->MakeRowConstraint(2.5, kInf);
  r->SetCoefficient(x, 1);
  s->MutableObjective()->SetCoefficient(x, 1);
  s->set_cost_ranging(true);
  ASSERT_EQ(s->Solve(), MPSolver::OPTIMAL);
  EXPECT_DOUBLE_EQ(x->solution_value(), 3.0);
  EXPECT_FALSE(s->duals_available());
  EXPECT_FALSE(s->cost_ranging_available());
}

}  // namespace
}  // namespace smeltwise::lp
