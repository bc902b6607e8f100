// The warm engine against a fresh CLP solve of the same model after each change of a cost: the
// same point, objective and cost ranges, with the solves after the first started from the basis
// before. A change of anything but the costs loads the model afresh.
#include "lp/warm_clp_backend.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "lp/linear_solver.hpp"

namespace smeltwise::lp {
namespace {

// min 3x + 2y + cz with x + y + z >= 10, x - y >= -2: x = 4, y = 6 while c > 2.5, z = 10 below.
struct Model {
  std::unique_ptr<MPSolver> solver;
  MPVariable *x, *y, *z;
  MPConstraint* demand;
};

Model build(std::unique_ptr<MPSolver> solver) {
  Model m{std::move(solver), nullptr, nullptr, nullptr, nullptr};
  const double inf = MPSolver::infinity();
  m.x = m.solver->MakeNumVar(0, inf, "x");
  m.y = m.solver->MakeNumVar(0, inf, "y");
  m.z = m.solver->MakeNumVar(0, inf, "z");
  m.demand = m.solver->MakeRowConstraint(10, inf);
  for (MPVariable* v : {m.x, m.y, m.z}) m.demand->SetCoefficient(v, 1);
  MPConstraint* spread = m.solver->MakeRowConstraint(-2, inf);
  spread->SetCoefficient(m.x, 1);
  spread->SetCoefficient(m.y, -1);
  MPObjective* o = m.solver->MutableObjective();
  o->SetCoefficient(m.x, 3);
  o->SetCoefficient(m.y, 2);
  o->SetMinimization();
  m.solver->set_cost_ranging(true);
  return m;
}

TEST(WarmClpBackend, EachCostChangeSolvesAsAFreshSolveDoes) {
  auto backend = std::make_unique<WarmClpBackend>();
  const WarmClpBackend& warm = *backend;
  Model w = build(std::make_unique<MPSolver>("warm", std::move(backend)));
  for (const double c : {4.0, 1.0, 2.4, 2.6, 10.0, 0.0}) {
    SCOPED_TRACE(c);
    Model fresh = build(MPSolver::CreateSolver("CLP"));
    fresh.solver->MutableObjective()->SetCoefficient(fresh.z, c);
    w.solver->MutableObjective()->SetCoefficient(w.z, c);
    ASSERT_EQ(fresh.solver->Solve(), MPSolver::OPTIMAL);
    ASSERT_EQ(w.solver->Solve(), MPSolver::OPTIMAL);
    EXPECT_NEAR(w.solver->Objective().Value(), fresh.solver->Objective().Value(), 1e-9);
    for (auto [a, b] : {std::pair{w.x, fresh.x}, {w.y, fresh.y}, {w.z, fresh.z}}) {
      EXPECT_NEAR(a->solution_value(), b->solution_value(), 1e-9) << a->name();
      EXPECT_EQ(a->cost_range().increase, b->cost_range().increase) << a->name();
      EXPECT_NEAR(a->cost_range().decrease, b->cost_range().decrease, 1e-9) << a->name();
    }
  }
  EXPECT_EQ(warm.warm_starts(), 5);
  // A new right side is no mere change of cost.
  w.demand->SetBounds(12, MPSolver::infinity());
  ASSERT_EQ(w.solver->Solve(), MPSolver::OPTIMAL);
  EXPECT_NEAR(w.solver->Objective().Value(), 0.0, 1e-9);  // z free of cost takes all 12
  EXPECT_NEAR(w.z->solution_value(), 12.0, 1e-9);
  EXPECT_EQ(warm.warm_starts(), 5);
}

}  // namespace
}  // namespace smeltwise::lp
