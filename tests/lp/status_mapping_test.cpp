// How the engines' own status codes read as outcomes. A code read the wrong way round is a
// silently wrong charge (an unbounded model taken as optimal), so every code is pinned here.
#include <gtest/gtest.h>

#include <ostream>

#include "lp/cbc_backend.hpp"
#include "lp/clp_backend.hpp"

namespace smeltwise::lp {
namespace {

using Status = SolveOutcome::Status;

// One pair of CLP codes and the answers three functions must give for it. clp_status_outcome,
// clp_optimal_only_when_scaled and clp_point_worth_checking all read the same pair, so a row pins
// them together: status 0 with secondary 2 must be abnormal, scaled-only and worth checking all at
// once.
struct ClpRow {
  // Becomes the end of the test's name through the lambda below, so it must be unique in the table
  // and hold only letters, digits and underscores, or GoogleTest rejects the suite.
  const char* why;
  int status;
  // Refines status and can overturn it: status 0 is optimal with secondary 0 or 6 but abnormal
  // with 2 to 5 and 7. Under status 3, secondary 10 leaves the outcome at not_solved and changes
  // only check_point.
  int secondary;
  Status expected;
  // Narrower than abnormal: set for status 0 with secondary 2, 3 or 4, while 5 and 7 are abnormal
  // too but leave it false.
  bool scaled_only;
  // In this table it goes only with abnormal or not_solved, and each scaled_only row sets it as
  // well.
  bool check_point;  // the point CLP holds may still be usable
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in ClpRow's namespace;
// without it a failing row is printed as raw bytes.
void PrintTo(const ClpRow& row, std::ostream* os) { *os << row.why; }

class ClpStatusTest : public ::testing::TestWithParam<ClpRow> {};

TEST_P(ClpStatusTest, MapsToTheOutcome) {
  const ClpRow& r = GetParam();
  // All three checks are EXPECT, so one wrong reading does not hide the other two.
  EXPECT_EQ(clp_status_outcome(r.status, r.secondary), r.expected);
  EXPECT_EQ(clp_optimal_only_when_scaled(r.status, r.secondary), r.scaled_only);
  EXPECT_EQ(clp_point_worth_checking(r.status, r.secondary), r.check_point);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Codes, ClpStatusTest,
    ::testing::Values(  //   why                                  status sec  expected             scaled_only  check_point
        ClpRow{"optimal",                                         0,     0,   Status::optimal,     false,       false},
        ClpRow{"optimal_empty_model",                             0,     6,   Status::optimal,     false,       false},
        ClpRow{"scaled_only_primal_infeasibilities",              0,     2,   Status::abnormal,    true,        true},
        ClpRow{"scaled_only_dual_infeasibilities",                0,     3,   Status::abnormal,    true,        true},
        ClpRow{"scaled_only_both",                                0,     4,   Status::abnormal,    true,        true},
        ClpRow{"optimal_giving_up_with_flagged_variables",        0,     5,   Status::abnormal,    false,       true},
        ClpRow{"optimal_with_postsolve_doubt",                    0,     7,   Status::abnormal,    false,       true},
        ClpRow{"primal_infeasible",                               1,     0,   Status::infeasible,  false,       false},
        ClpRow{"primal_infeasible_empty_model",                   1,     6,   Status::infeasible,  false,       false},
        ClpRow{"dual_infeasible_is_unbounded",                    2,     0,   Status::unbounded,   false,       false},
        ClpRow{"stopped_on_iterations",                           3,     0,   Status::not_solved,  false,       false},
        ClpRow{"stopped_on_time",                                 3,     9,   Status::not_solved,  false,       false},
        ClpRow{"stopped_primal_feasible_is_checked",              3,     10,  Status::not_solved,  false,       true},
        ClpRow{"numerical_difficulties",                          4,     0,   Status::abnormal,    false,       false},
        ClpRow{"stopped_by_event_handler",                        5,     0,   Status::abnormal,    false,       false},
        ClpRow{"never_solved",                                    -1,    0,   Status::abnormal,    false,       false},
        ClpRow{"unknown_code",                                    6,     0,   Status::abnormal,    false,       false}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

struct CbcRow {
  // Also the end of the test's name, under the same limits as in ClpRow.
  const char* why;
  // Filled by position, and five of its six fields are bools: reordering CbcReport would still
  // compile but change what the rows mean. {0, true, false, false, true, true} is a finished run,
  // proven optimal, with a solution, after the time limit.
  CbcReport report;
  // Within status 0 the flags decide, and their precedence matters. Running out of time lowers
  // optimal to feasible and infeasible to not_solved; continuous_unbounded wins over
  // proven_infeasible; an optimal flag without a solution is abnormal.
  Status expected;
};

void PrintTo(const CbcRow& row, std::ostream* os) { *os << row.why; }

class CbcStatusTest : public ::testing::TestWithParam<CbcRow> {};

TEST_P(CbcStatusTest, MapsToTheOutcome) {
  // The whole report goes in at once because no single field settles the outcome: has_solution is
  // true in rows that expect optimal, feasible and abnormal.
  EXPECT_EQ(cbc_status_outcome(GetParam().report), GetParam().expected);
}

// CbcReport fields: status, proven_optimal, proven_infeasible, continuous_unbounded, has_solution,
// out_of_time.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Codes, CbcStatusTest,
    ::testing::Values(  //   why                                   report                                      expected
        CbcRow{"finished_optimal",                                 {0, true,  false, false, true,  false},  Status::optimal},
        CbcRow{"finished_optimal_after_the_limit",                 {0, true,  false, false, true,  true},   Status::feasible},
        CbcRow{"finished_infeasible",                              {0, false, true,  false, false, false},  Status::infeasible},
        CbcRow{"infeasible_after_the_limit_is_no_proof",           {0, false, true,  false, false, true},   Status::not_solved},
        CbcRow{"unbounded_relaxation_also_flagged_infeasible",     {0, false, true,  true,  false, false},  Status::unbounded},
        CbcRow{"finished_without_answer_or_proof",                 {0, false, false, false, false, false},  Status::abnormal},
        CbcRow{"optimal_flag_without_solution",                    {0, true,  false, false, false, false},  Status::abnormal},
        CbcRow{"stopped_with_incumbent",                           {1, false, false, false, true,  true},   Status::feasible},
        CbcRow{"stopped_without_incumbent",                        {1, false, false, false, false, true},   Status::not_solved},
        CbcRow{"abandoned",                                        {2, false, false, false, true,  false},  Status::abnormal},
        CbcRow{"event_handler",                                    {5, false, false, false, true,  false},  Status::abnormal},
        CbcRow{"never_ran",                                        {-1, false, false, false, false, false}, Status::abnormal}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

}  // namespace
}  // namespace smeltwise::lp
