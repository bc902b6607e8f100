// The wrapper's own feasibility check decides whether a point CLP did not call optimal becomes a
// charge, so each way a point can break a model is pinned here, with the tolerance at its edge.
#include "lp/point_check.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lp/linear_solver.hpp"

namespace smeltwise::lp {
namespace {

class HoldOnly final : public Backend {
 public:
  SolveOutcome solve(const ModelView&) override { return {}; }
};

// 0 <= x <= 1000, y free; 1000 <= x + y <= 1000 (an equality of a large size), x - y >= -1.
struct Model {
  MPSolver solver{"check", std::make_unique<HoldOnly>()};
  Model() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    MPVariable* x = solver.MakeNumVar(0, 1000, "x");
    MPVariable* y = solver.MakeNumVar(-inf, inf, "y");
    MPConstraint* sum = solver.MakeRowConstraint(1000, 1000);
    sum->SetCoefficient(x, 1);
    sum->SetCoefficient(y, 1);
    MPConstraint* gap = solver.MakeRowConstraint(-1, inf);
    gap->SetCoefficient(x, 1);
    gap->SetCoefficient(y, -1);
  }
  [[nodiscard]] ModelView view() const {
    return {solver.variables(), solver.constraints(), solver.Objective(), 0};
  }
};

struct PointRow {
  const char* why;
  std::vector<double> x;
  const char* fault_part;  // "" when the point fits
};

void PrintTo(const PointRow& r, std::ostream* os) { *os << r.why; }

class PointCheckTest : public ::testing::TestWithParam<PointRow> {};

TEST_P(PointCheckTest, NamesWhatThePointBreaks) {
  const Model m;
  const std::string fault = point_fault(m.view(), GetParam().x);
  if (std::string(GetParam().fault_part).empty()) {
    EXPECT_EQ(fault, "");
  } else {
    EXPECT_THAT(fault, ::testing::HasSubstr(GetParam().fault_part));
  }
}

const double kNan = std::nan("");

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Points, PointCheckTest,
    ::testing::Values(  //  why                                x                          fault_part
        PointRow{"fits_exactly",                               {500.0, 500.0},            ""},
        PointRow{"row_break_within_relative_tolerance",        {500.0, 500.00005},        ""},
        PointRow{"row_break_past_relative_tolerance",          {500.0, 500.001},          "constraint 0"},
        PointRow{"second_row_broken",                          {0.0, 1000.0},             "constraint 1"},
        PointRow{"bound_break_within_tolerance",               {-5e-8, 1000.0},           "constraint 1"},
        PointRow{"bound_broken",                               {-1e-3, 1000.001},         "variable 'x'"},
        PointRow{"upper_bound_broken",                         {1000.5, -0.5},            "variable 'x'"},
        PointRow{"value_not_finite",                           {kNan, 1000.0},            "not finite"},
        PointRow{"wrong_size",                                 {500.0},                   "1 values for 2 variables"}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

}  // namespace
}  // namespace smeltwise::lp
