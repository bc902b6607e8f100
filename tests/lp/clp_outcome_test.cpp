// A point that CLP does not call optimal is still a charge when it keeps every row and bound:
// throwing it away sends the optimiser to the greedy charge for nothing. Each branch runs on a
// real ClpSimplex whose status is then set to the code under test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <coin/ClpSimplex.hpp>
#include <coin/CoinFinite.hpp>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "lp/clp_backend.hpp"
#include "lp/column_form.hpp"
#include "lp/linear_solver.hpp"

namespace smeltwise::lp {
namespace {

using Status = SolveOutcome::Status;
using ::testing::HasSubstr;

class HoldOnly final : public Backend {
 public:
  SolveOutcome solve(const ModelView&) override { return {}; }
};

// min x + 2y; x + y >= 2, x - y <= 1, 0 <= x <= 3, 0 <= y: optimum x = 1.5, y = 0.5, cost 2.5.
struct SmallLp {
  MPSolver solver{"small", std::make_unique<HoldOnly>()};
  ClpSimplex clp;

  SmallLp() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    MPVariable* x = solver.MakeNumVar(0, 3, "x");
    MPVariable* y = solver.MakeNumVar(0, inf, "y");
    MPConstraint* cover = solver.MakeRowConstraint(2, inf);
    cover->SetCoefficient(x, 1);
    cover->SetCoefficient(y, 1);
    MPConstraint* gap = solver.MakeRowConstraint(-inf, 1);
    gap->SetCoefficient(x, 1);
    gap->SetCoefficient(y, -1);
    solver.MutableObjective()->SetCoefficient(x, 1);
    solver.MutableObjective()->SetCoefficient(y, 2);
    solver.MutableObjective()->SetMinimization();

    const ColumnForm f = make_column_form(view(), COIN_DBL_MAX);
    clp.setLogLevel(0);
    clp.loadProblem(f.num_cols, f.num_rows, f.start.data(), f.index.data(), f.value.data(),
                    f.col_lo.data(), f.col_up.data(), f.cost.data(), f.row_lo.data(),
                    f.row_up.data());
    clp.setOptimizationDirection(f.sense);
    clp.dual();
  }

  [[nodiscard]] ModelView view() const {
    return {solver.variables(), solver.constraints(), solver.Objective(), 0};
  }

  // Moves CLP's point off the cover row: x + y = 1 < 2.
  void break_the_point() {
    clp.primalColumnSolution()[0] = 0.5;
    clp.primalColumnSolution()[1] = 0.5;
  }
};

struct Branch {
  const char* why;
  int status;
  int secondary;
  bool point_broken;
  Status expected;
};

void PrintTo(const Branch& b, std::ostream* os) { *os << b.why; }

class ClpOutcomeTest : public ::testing::TestWithParam<Branch> {};

TEST_P(ClpOutcomeTest, ChecksThePointItself) {
  const Branch& b = GetParam();
  SmallLp lp;
  ASSERT_EQ(lp.clp.status(), 0);
  if (b.point_broken) lp.break_the_point();
  lp.clp.setProblemStatus(b.status);
  lp.clp.setSecondaryStatus(b.secondary);

  const SolveOutcome out = read_clp_outcome(lp.clp, lp.view());
  EXPECT_EQ(out.status, b.expected);
  if (b.expected == Status::feasible || b.expected == Status::optimal) {
    ASSERT_EQ(out.values.size(), 2u);
    EXPECT_NEAR(out.values[0], 1.5, 1e-9);
    EXPECT_NEAR(out.values[1], 0.5, 1e-9);
    EXPECT_NEAR(out.objective, 2.5, 1e-9);
  } else {
    EXPECT_TRUE(out.values.empty());
  }
  if (b.expected == Status::abnormal) {
    EXPECT_THAT(out.error, HasSubstr("secondary status 7"));
    EXPECT_THAT(out.error, HasSubstr("constraint 0"));
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Branches, ClpOutcomeTest,
    ::testing::Values(  //  why                                    status sec  broken  expected
        Branch{"optimal_point_is_optimal",                         0,     0,   false,  Status::optimal},
        Branch{"secondary_status_with_a_point_that_fits",          0,     7,   false,  Status::feasible},
        Branch{"secondary_status_with_a_point_that_breaks_a_row",  0,     7,   true,   Status::abnormal},
        Branch{"stopped_primal_feasible_point_that_fits",          3,     10,  false,  Status::feasible},
        Branch{"stopped_primal_feasible_point_that_breaks_a_row",  3,     10,  true,   Status::not_solved},
        Branch{"stopped_on_time_is_never_read",                    3,     9,   false,  Status::not_solved}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

}  // namespace
}  // namespace smeltwise::lp
