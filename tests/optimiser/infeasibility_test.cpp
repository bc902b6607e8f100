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

}  // namespace
}  // namespace smeltwise::optimiser
