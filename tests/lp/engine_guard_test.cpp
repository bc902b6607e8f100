// Every engine failure becomes an abnormal outcome in one place; the texts are what the
// optimiser logs as "{backend} failed: {error}", so each kind of failure is pinned here.
#include "lp/engine_guard.hpp"

#include <gtest/gtest.h>

#include <coin/CoinError.hpp>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace smeltwise::lp {
namespace {

using Status = SolveOutcome::Status;

// One way for a solve to fail and the exact text it must produce. A non-empty engine name becomes
// a prefix, so "CBC" with "out of room" reads "CBC: out of room"; an empty name leaves the text
// bare.
struct GuardRow {
  const char* why;
  const char* engine;
  // Runs inside guarded_solve, so the exception is raised under the guard and not while the table
  // of rows is being built.
  std::function<SolveOutcome()> solve;
  const char* error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GuardRow.
void PrintTo(const GuardRow& r, std::ostream* os) { *os << r.why; }

class EngineGuardTest : public ::testing::TestWithParam<GuardRow> {};

TEST_P(EngineGuardTest, TurnsTheFailureIntoAnAbnormalOutcome) {
  // An exception that got past the guard would fail the test here, before any expectation is
  // checked.
  const SolveOutcome out = guarded_solve(GetParam().engine, GetParam().solve);
  EXPECT_EQ(out.status, Status::abnormal);
  EXPECT_EQ(out.error, GetParam().error);
  EXPECT_TRUE(out.values.empty());
}

// CoinError takes message, method, class in that order, while the expected text puts the class
// first: ClpModel::loadProblem.
SolveOutcome throws_coin() { throw CoinError("bad bound", "loadProblem", "ClpModel"); }
SolveOutcome throws_std() { throw std::runtime_error("out of room"); }
// An int does not derive from std::exception, so only a catch-all handler can stop it and there is
// no message to pass on.
SolveOutcome throws_int() { throw 42; }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Failures, EngineGuardTest,
    ::testing::Values(  //  why                     engine  solve        error
        GuardRow{"coin_error_names_its_origin",     "CLP",  throws_coin, "CLP: bad bound (ClpModel::loadProblem)"},
        GuardRow{"standard_exception",              "CBC",  throws_std,  "CBC: out of room"},
        GuardRow{"anything_else",                   "CLP",  throws_int,  "CLP: unknown failure"},
        GuardRow{"foreign_backend_keeps_its_text",  "",     throws_std,  "out of room"},
        GuardRow{"foreign_backend_unknown_failure", "",     throws_int,  "the solver engine failed with an unknown error"}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

TEST(EngineGuard, PassesAnOutcomeThrough) {
  // The success path: status and values come back unchanged, and the engine name leaves no trace
  // in the error text.
  const SolveOutcome out = guarded_solve("CLP", [] {
    SolveOutcome o;
    o.status = Status::optimal;
    o.values = {1.0, 2.0};
    o.objective = 3.0;
    return o;
  });
  EXPECT_EQ(out.status, Status::optimal);
  EXPECT_EQ(out.values, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(out.error, "");
}

}  // namespace
}  // namespace smeltwise::lp
