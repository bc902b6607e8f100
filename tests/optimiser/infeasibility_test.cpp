// Why no LP charge exists: the elastic model's broken windows and the deletion filter's set of
// windows that cannot hold together, checked against the real solver.
#include "optimiser/infeasibility.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chemistry/recovery.hpp"
#include "lp/linear_solver.hpp"
#include "optimiser/charge_fixtures.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/model_list.hpp"
#include "optimiser/optimize.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::optimiser {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// An iron-rich ore alone cannot make 75 % Mn without far more Fe than the Fe window allows.
struct IronRichFurnace {
  std::vector<chemistry::Material> ores{fixtures::ferruginous_ore()};
  std::vector<chemistry::Material> rfs{fixtures::coke(), fixtures::limestone()};
  chemistry::Target target = fixtures::femn_target();
  chemistry::RecoveryRates rec{};
  MaterialLists lists;  // of ores and rfs, so the furnace is not copied
  double T = 1.0;
  IronRichFurnace(const IronRichFurnace&) = delete;
  IronRichFurnace& operator=(const IronRichFurnace&) = delete;
  IronRichFurnace() {
    std::ostringstream console;
    rec = chemistry::current_recovery(chemistry::Product::hc_femn, "75", "1.5", console);
    lists = compose_material_lists(ores, rfs);
  }
  [[nodiscard]] ChargeModelInputs inputs() const {
    return {lists.lp_mats, rec, target, chemistry::Product::hc_femn, T};
  }
};

// Whether the model with only the named windows kept hard is infeasible on CLP.
bool infeasible_with_only(const ChargeModelInputs& inputs, const std::vector<std::string>& kept) {
  auto solver = lp::MPSolver::CreateSolver("CLP");
  const ChargeModelHandles model = build_charge_model_handles(*solver, inputs);
  for (const HardWindow& w : model.windows)
    if (std::find(kept.begin(), kept.end(), w.name) == kept.end()) w.row->SetBounds(-kInf, kInf);
  return solver->Solve() == lp::MPSolver::INFEASIBLE;
}

TEST(Infeasibility, MnWindowAgainstTheFeWindowIsNamed) {
  const IronRichFurnace f;
  const InfeasibilityExplanation e = explain_infeasibility(f.inputs());
  ASSERT_TRUE(e.elastic_solved);
  ASSERT_FALSE(e.broken.empty());
  EXPECT_EQ(e.conflicting, (std::vector<std::string>{"Mn floor", "Fe ceiling"}));
  for (const BrokenWindow& b : e.broken) {
    SCOPED_TRACE(b.window);
    // The reachable value lies outside the broken side of its window.
    if (b.floor) {
      ASSERT_TRUE(b.low);
      EXPECT_LT(b.reachable, *b.low);
    } else {
      ASSERT_TRUE(b.high);
      EXPECT_GT(b.reachable, *b.high);
    }
    EXPECT_TRUE(b.window == "Mn floor" || b.window == "Fe ceiling");
  }
  // The Fe window's two ends, each on its own side: the floor's limit low, the ceiling's high.
  const auto fe = std::find_if(e.broken.begin(), e.broken.end(),
                               [](const BrokenWindow& b) { return b.window == "Fe ceiling"; });
  ASSERT_NE(fe, e.broken.end());
  ASSERT_TRUE(fe->low && fe->high);
  EXPECT_DOUBLE_EQ(*fe->low, 12.1875);
  EXPECT_DOUBLE_EQ(*fe->high, 20.3125);
}

// A limit that has nothing to do with the conflict is taken out by the deletion filter like any
// window that can be spared.
TEST(Infeasibility, LimitUnrelatedToTheConflictIsNotNamed) {
  const IronRichFurnace f;
  ChargeModelInputs inputs = f.inputs();
  ASSERT_EQ(inputs.lp_mats[1].first->name, "Coke");
  inputs.bounds = {VariableBound{}, bound_of({std::nullopt, 100.0, std::nullopt, std::nullopt}),
                   VariableBound{}};
  const InfeasibilityExplanation e = explain_infeasibility(inputs);
  EXPECT_EQ(e.conflicting, (std::vector<std::string>{"Mn floor", "Fe ceiling"}));
  for (const BrokenWindow& b : e.broken) EXPECT_FALSE(b.material_limit) << b.window;
}

TEST(Infeasibility, ConflictingSetIsIrreducible) {
  IronRichFurnace f;
  f.target.P = 0.0;  // a second, independent conflict: the ore's phosphorus
  const InfeasibilityExplanation e = explain_infeasibility(f.inputs());
  ASSERT_GE(e.conflicting.size(), 2U);
  EXPECT_TRUE(infeasible_with_only(f.inputs(), e.conflicting));
  for (std::size_t i = 0; i < e.conflicting.size(); ++i) {
    std::vector<std::string> fewer = e.conflicting;
    fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
    EXPECT_FALSE(infeasible_with_only(f.inputs(), fewer)) << "not needed: " << e.conflicting[i];
  }
}

TEST(Infeasibility, FeasibleModelBreaksNothing) {
  IronRichFurnace f;
  f.ores = {fixtures::high_grade_ore(), fixtures::ferruginous_ore()};
  f.lists = compose_material_lists(f.ores, f.rfs);
  const InfeasibilityExplanation e = explain_infeasibility(f.inputs());
  EXPECT_TRUE(e.elastic_solved);
  EXPECT_TRUE(e.broken.empty());
  EXPECT_TRUE(e.conflicting.empty());
}

// A furnace that can make its metal with both ores, and cannot once the iron-rich one must make
// up most of the charge: the minimum is named in the conflict, broken or not, and the model is
// feasible again without it.
TEST(Infeasibility, MinimumThatBreaksTheFeWindowIsNamed) {
  IronRichFurnace f;
  f.ores = {fixtures::high_grade_ore(), fixtures::ferruginous_ore()};
  f.lists = compose_material_lists(f.ores, f.rfs);
  ChargeModelInputs inputs = f.inputs();
  inputs.bounds = {VariableBound{}, bound_of({3.0, std::nullopt, std::nullopt, std::nullopt})};
  const InfeasibilityExplanation e = explain_infeasibility(inputs);
  ASSERT_TRUE(e.elastic_solved);
  ASSERT_FALSE(e.broken.empty());
  const std::string name = f.ores[1].name + " minimum 3.00 MT";
  // A limit is the plant's own word and dearer to break than a furnace window: the least
  // breaking charge keeps the minimum and breaks the windows it pushes out.
  std::vector<std::string> broken;
  for (const BrokenWindow& b : e.broken) broken.push_back(b.window);
  EXPECT_EQ(broken, (std::vector<std::string>{"Mn ceiling", "Fe ceiling"}));
  EXPECT_NE(std::find(e.conflicting.begin(), e.conflicting.end(), name), e.conflicting.end())
      << ::testing::PrintToString(e.conflicting);
  EXPECT_GE(e.conflicting.size(), 2U);
  for (const BrokenWindow& b : e.broken) {
    if (!b.material_limit) continue;
    EXPECT_EQ(b.window, name);
    EXPECT_EQ(b.measure, f.ores[1].name);
    EXPECT_EQ(b.unit, "MT");
    EXPECT_TRUE(b.floor);
    EXPECT_LT(b.reachable, 3.0);
    ASSERT_TRUE(b.low);
    EXPECT_DOUBLE_EQ(*b.low, 3.0);
  }

  inputs.bounds.clear();
  EXPECT_TRUE(explain_infeasibility(inputs).conflicting.empty());
}

// Stocks too small for the Mn of the charge: every ore's stock takes part in the conflict, and
// the least breaking charge breaks something.
TEST(Infeasibility, StocksTooSmallForTheMnAreNamed) {
  IronRichFurnace f;
  f.ores = {fixtures::high_grade_ore(), fixtures::ferruginous_ore()};
  f.lists = compose_material_lists(f.ores, f.rfs);
  ChargeModelInputs inputs = f.inputs();
  const VariableBound scarce = bound_of({std::nullopt, std::nullopt, 0.05, std::nullopt});
  inputs.bounds = {scarce, scarce};
  const InfeasibilityExplanation e = explain_infeasibility(inputs);
  ASSERT_TRUE(e.elastic_solved);
  for (const chemistry::Material& ore : f.ores) {
    const std::string name = ore.name + " stock 0.05 MT";
    EXPECT_NE(std::find(e.conflicting.begin(), e.conflicting.end(), name), e.conflicting.end())
        << ::testing::PrintToString(e.conflicting);
  }
  EXPECT_FALSE(e.broken.empty());
}

// The greedy fallback's charge is marked with the windows it misses itself: its one ore is
// weighed for the whole Mn, so its Fe overshoots and its metal adds up to more than 100 %.
TEST(Infeasibility, OptimizeExplainsAndListsTheGreedyChargesMisses) {
  const IronRichFurnace f;
  std::ostringstream console;
  testing::RecordingLog log;
  OptimizeServices services{console, log};
  services.explain = true;
  const ChargeResult r = optimize(f.ores, f.rfs, f.target, {}, services);
  ASSERT_TRUE(r.success);
  EXPECT_EQ(r.backend, "greedy");
  ASSERT_TRUE(r.why && r.why->explanation);
  EXPECT_FALSE(r.why->sensitivity);
  const InfeasibilityExplanation& e = *r.why->explanation;
  EXPECT_FALSE(e.conflicting.empty());
  const auto misses = [&](const std::string& window) {
    return std::any_of(e.greedy_misses.begin(), e.greedy_misses.end(),
                       [&](const MissedWindow& m) { return m.window == window; });
  };
  EXPECT_TRUE(misses("Fe ceiling"));
  EXPECT_FALSE(misses("Mn floor"));
  ASSERT_TRUE(e.greedy_metal_total_pct);
  EXPECT_GT(*e.greedy_metal_total_pct, 100.0);
}

// The rule-based charge's metal total includes the target's carbon: the iron-rich ore weighed
// for the Mn alone makes Mn, Fe, Si and P of about 96 %, and the 7 % C tips it over 100 %.
TEST(Infeasibility, CarbonTipsTheRuleBasedMetalOver100Percent) {
  const IronRichFurnace f;
  std::vector<ChargeLine> lines{{"Fe-Rich", 2.4285, 180, 0}};
  InfeasibilityExplanation e;
  add_charge_misses(f.inputs(), lines, e);
  ASSERT_TRUE(e.greedy_metal_total_pct);
  EXPECT_GT(*e.greedy_metal_total_pct, 100.0);
  EXPECT_LT(*e.greedy_metal_total_pct - f.target.C, 100.0);
  EXPECT_NEAR(*e.greedy_metal_total_pct, 103.0, 0.5);
}

TEST(Infeasibility, ChargeWithoutReductantMissesTheCarbonSupply) {
  IronRichFurnace f;
  f.rfs = {fixtures::limestone()};
  f.lists = compose_material_lists(f.ores, f.rfs);
  std::vector<ChargeLine> lines{{"Fe-Rich", 3.0, 180, 0}};
  InfeasibilityExplanation e;
  add_charge_misses(f.inputs(), lines, e);
  const auto carbon =
      std::find_if(e.greedy_misses.begin(), e.greedy_misses.end(),
                   [](const MissedWindow& m) { return m.window == "Carbon supply"; });
  ASSERT_NE(carbon, e.greedy_misses.end());
  EXPECT_DOUBLE_EQ(carbon->limit, 7.0);
  EXPECT_LT(carbon->achieved, 0.0);  // the ore's oxides need carbon that nothing brings
}

struct LimitNameCase {
  const char* why;
  double stock;
  const char* shown;  // the stock as the conflict names it
};

class LimitNames : public ::testing::TestWithParam<LimitNameCase> {};

// The conflict names each limit with the digits it needs: a stock of 0.001 MT is not "0.00".
TEST_P(LimitNames, ConflictShowsTheLimitAsGiven) {
  IronRichFurnace f;
  f.ores = {fixtures::high_grade_ore(), fixtures::ferruginous_ore()};
  f.lists = compose_material_lists(f.ores, f.rfs);
  ChargeModelInputs inputs = f.inputs();
  const VariableBound scarce =
      bound_of({std::nullopt, std::nullopt, GetParam().stock, std::nullopt});
  inputs.bounds = {scarce, scarce};
  const InfeasibilityExplanation e = explain_infeasibility(inputs);
  const std::string name = f.ores[0].name + " stock " + GetParam().shown + " MT";
  EXPECT_NE(std::find(e.conflicting.begin(), e.conflicting.end(), name), e.conflicting.end())
      << GetParam().why << ": " << ::testing::PrintToString(e.conflicting);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Stocks, LimitNames, ::testing::Values(
  LimitNameCase{"two decimals stay",       0.5,       "0.50"},
  LimitNameCase{"a kilogram",              0.001,     "0.001"},
  LimitNameCase{"four decimals",           0.0125,    "0.0125"},
  LimitNameCase{"a gram",                  1e-6,      "0.000001"},
  LimitNameCase{"no exact binary value",   0.1 + 0.2, "0.300000000"}));
// clang-format on

struct RefusedCase {
  const char* why;
  double T;
  VariableBound bound;  // of the iron-rich ore
  const char* refused;
};

class RefusedModel : public ::testing::TestWithParam<RefusedCase> {};

// Bounds and tonnages far outside any plant made the engine abort the whole process (a bound of
// 1e100 or more, break prices from a Total MT near 1e-25); the explanation refuses to build such
// a model and says why instead.
TEST_P(RefusedModel, IsNotBuiltAndSaysWhy) {
  IronRichFurnace f;
  f.T = GetParam().T;
  ChargeModelInputs inputs = f.inputs();
  inputs.bounds = {GetParam().bound, VariableBound{}, VariableBound{}};
  const InfeasibilityExplanation e = explain_infeasibility(inputs);
  EXPECT_EQ(e.refused, GetParam().refused) << GetParam().why;
  EXPECT_FALSE(e.elastic_solved);
  EXPECT_TRUE(e.broken.empty());
  EXPECT_TRUE(e.conflicting.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Guard, RefusedModel, ::testing::Values(
  RefusedCase{"minimum of 1e101",   1.0,   {1e101, kInf, BoundKind::min, BoundKind::none},
              "the lower bound of Fe-Rich 1e+101 MT is above the largest limit, 1000000000 MT"},
  RefusedCase{"minimum and stock of the largest double", 1.0, {1e308, 1e308, BoundKind::min, BoundKind::stock},
              "the lower bound of Fe-Rich 1e+308 MT is above the largest limit, 1000000000 MT"},
  RefusedCase{"maximum the engine takes for infinite", 1.0, {0.0, 1e30, BoundKind::none, BoundKind::max},
              "the upper bound of Fe-Rich 1e+30 MT is above the largest limit, 1000000000 MT"},
  RefusedCase{"Total MT of 1e-25",  1e-25, {},
              "the Total MT 1e-25 MT is below the smallest limit above 0, 1e-06 MT"},
  RefusedCase{"Total MT of 0",      0.0,   {},
              "the Total MT 0.0 MT is not above 0"},
  RefusedCase{"Total MT of 1e101",  1e101, {},
              "the Total MT 1e+101 MT is above the largest limit, 1000000000 MT"}));
// clang-format on

// At the ends of the range the model is built and explained as any other.
TEST(Infeasibility, ModelAtTheEndsOfTheRangeIsExplained) {
  IronRichFurnace f;
  ChargeModelInputs inputs = f.inputs();
  inputs.bounds = {VariableBound{}, bound_of({1e-6, 1e9, std::nullopt, std::nullopt}),
                   VariableBound{}};
  const InfeasibilityExplanation e = explain_infeasibility(inputs);
  EXPECT_EQ(e.refused, "");
  EXPECT_TRUE(e.elastic_solved);
  EXPECT_EQ(e.conflicting, (std::vector<std::string>{"Mn floor", "Fe ceiling"}));
}

}  // namespace
}  // namespace smeltwise::optimiser
