// The proof an infeasibility ray makes: checked against models whose gap is known by hand, and
// refused where the engine's tolerance could bridge the gap or a bound it uses is open.
#include "lp/farkas.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lp/linear_solver.hpp"

namespace smeltwise::lp {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// x + y >= need with x <= 1 and y <= y_cap: the gap is need - 1 - y_cap.
struct Row {
  const char* why;
  double need;
  double y_cap;
  std::vector<double> ray;  // empty: CLP's own
  bool proves;
  double gap;  // per unit of the row's weight, when it proves
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.why; }

class InfeasibilityProofTest : public ::testing::TestWithParam<Row> {};

TEST_P(InfeasibilityProofTest, HoldsWhereTheGapExceedsTheTolerance) {
  const Row& r = GetParam();
  auto solver = MPSolver::CreateSolver("CLP");
  MPVariable* x = solver->MakeNumVar(0, 1, "x");
  MPVariable* y = solver->MakeNumVar(0, r.y_cap, "y");
  MPConstraint* need = solver->MakeRowConstraint(r.need, kInf);
  need->SetCoefficient(x, 1);
  need->SetCoefficient(y, 1);
  std::vector<double> ray = r.ray;
  if (ray.empty()) {
    ASSERT_EQ(solver->Solve(), MPSolver::INFEASIBLE);
    ray = solver->infeasibility_ray();
    ASSERT_EQ(ray.size(), 1U);
  }
  const std::optional<InfeasibilityProof> proof = infeasibility_proof(*solver, ray);
  ASSERT_EQ(proof.has_value(), r.proves);
  if (!proof) return;
  const double v = proof->row_weight[0];
  ASSERT_GT(v, 0.0);  // the row's lower bound is the one used
  EXPECT_DOUBLE_EQ(proof->variable_weight[0], v);
  EXPECT_DOUBLE_EQ(proof->variable_weight[1], v);
  // The gap less the tolerance the proof keeps back.
  EXPECT_NEAR(proof->gap / v, r.gap, 1e-5);
  EXPECT_LT(proof->gap / v, r.gap);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Gaps, InfeasibilityProofTest,
    ::testing::Values(  //  why                                   need   y_cap  ray     proves  gap
        Row{"clp_ray_of_a_clear_gap",                              4,     2,     {},     true,   1},
        Row{"hand_ray_of_either_sign",                             4,     2,     {-3},   true,   1},
        Row{"gap_the_tolerance_could_bridge",                      3 + 1e-9, 2,  {1},    false,  0},
        Row{"no_gap_at_all",                                       3,     2,     {1},    false,  0},
        Row{"open_bound_proves_nothing",                           4,     kInf,  {1},    false,  0},
        Row{"ray_of_the_wrong_size",                               4,     2,     {1, 1}, false,  0}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

}  // namespace
}  // namespace smeltwise::lp
