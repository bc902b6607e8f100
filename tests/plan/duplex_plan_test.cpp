#include "plan/duplex_plan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "chemistry/constants.hpp"
#include "optimiser/optimize.hpp"
#include "plan/duplex_figures.hpp"
#include "plan/duplex_model.hpp"
#include "plan/duplex_pairs.hpp"
#include "plan/slag_transfer.hpp"

namespace smeltwise::plan {
namespace {

using testing::FurnacePair;
using testing::PairCase;

const optimiser::SolverFactory& solvers() {
  static const optimiser::SolverFactory factory = optimiser::default_solver_factory();
  return factory;
}

double tolerance(double scale) { return 1e-7 * std::max(1.0, std::fabs(scale)); }

class DuplexPairs : public ::testing::TestWithParam<PairCase> {
 protected:
  void SetUp() override {
    pair_ = testing::prepare_case(GetParam());
    ASSERT_TRUE(pair_.femn && pair_.simn);
    model_ = DuplexModel{pair_.femn->model(), pair_.simn->model()};
  }
  FurnacePair pair_;
  DuplexModel model_;
};

// Sending no slag leaves two furnaces that share nothing: each as optimised alone.
TEST_P(DuplexPairs, ShareZeroIsBothFurnacesOptimisedAlone) {
  double femn_objective = 0;
  double simn_objective = 0;
  const auto femn = solve_alone(model_.femn, solvers(), &femn_objective);
  const auto simn = solve_alone(model_.simn, solvers(), &simn_objective);
  ASSERT_TRUE(femn && simn);
  const ShareSolution joint = solve_share(model_, 0.0, solvers());
  ASSERT_TRUE(joint.solved());
  EXPECT_NEAR(joint.objective, femn_objective + simn_objective, tolerance(joint.objective));
  for (std::size_t j = 0; j < femn->size(); ++j)
    EXPECT_NEAR(joint.femn_x[j], (*femn)[j], 1e-6) << "FeMn x_" << j;
  for (std::size_t j = 0; j < simn->size(); ++j)
    EXPECT_NEAR(joint.simn_x[j], (*simn)[j], 1e-6) << "SiMn x_" << j;
}

// The separate charges are one point of the joint program, so planning together never does
// worse at the same share.
TEST_P(DuplexPairs, JointObjectiveNeverAboveSeparate) {
  const auto femn = solve_alone(model_.femn, solvers());
  ASSERT_TRUE(femn);
  for (const double share : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    const ShareSolution joint = solve_share(model_, share, solvers());
    const ShareSolution apart = solve_share(model_, share, solvers(), &*femn);
    ASSERT_TRUE(joint.solved()) << share;
    if (!apart.solved()) continue;  // the joint plan runs where the separate one cannot
    EXPECT_LE(joint.objective, apart.objective + tolerance(apart.objective)) << share;
  }
}

// The SiMn charge of the joint optimum is what the single-furnace optimiser finds for the SiMn
// sheet with one more ore row: the slag's analysis, held at its tonnage, at cost 0.
TEST_P(DuplexPairs, SimnChargeEqualsSimnCalculationWithTheSlagAsAnOreRow) {
  std::ostringstream console;
  const DuplexOutcome outcome =
      plan_duplex(*pair_.femn, *pair_.simn, PlanOptions{}, solvers(), console);
  ASSERT_TRUE(outcome.plan) << outcome.failure->message;
  const DuplexPlan& plan = *outcome.plan;
  ASSERT_GT(plan.slag_sent.mass(), 0.01);

  const PreparedFurnace& simn = *pair_.simn;
  std::vector<chemistry::Material> ores = simn.outcome.ores;
  ores.push_back(slag_material(plan.slag_sent));
  optimiser::PanelInputs panel = simn.panel;
  panel.limits.resize(simn.outcome.ores.size() + simn.outcome.rfs.size());
  const double mt = plan.slag_sent.mass();
  panel.limits.insert(panel.limits.begin() + static_cast<std::ptrdiff_t>(simn.outcome.ores.size()),
                      optimiser::MaterialLimit{mt, mt, std::nullopt, std::nullopt});
  smeltwise::testing::RecordingLog log;
  const optimiser::ChargeResult alone = optimiser::optimize(
      ores, simn.outcome.rfs, simn.outcome.target, panel, {console, log, solvers()});
  ASSERT_TRUE(alone.success);
  ASSERT_NE(alone.backend, "greedy");

  const auto weight_of = [](const std::vector<optimiser::ChargeLine>& lines, std::size_t source) {
    for (const auto& line : lines)
      if (line.source == source) return line.weight;
    return 0.0;
  };
  for (std::size_t j = 0; j < ores.size() + simn.outcome.rfs.size(); ++j) {
    EXPECT_NEAR(weight_of(alone.lines, j), weight_of(plan.simn.lines, j), 1e-6) << "material " << j;
  }
  EXPECT_NEAR(alone.total_cost, plan.simn.total_cost, 1e-6);
}

// The joint objective is the FeMn furnace's objective at its charge plus the SiMn furnace's with
// the slag held as an ore row: each worked out by its own model alone.
TEST_P(DuplexPairs, JointObjectiveIsBothFurnacesObjectivesAtTheirCharges) {
  const std::optional<ShareSolution> best = best_share(model_, solvers());
  ASSERT_TRUE(best);
  FurnaceModel femn = model_.femn;
  femn.bounds.resize(best->femn_x.size());
  for (std::size_t j = 0; j < best->femn_x.size(); ++j)
    femn.bounds[j] = {best->femn_x[j], best->femn_x[j], optimiser::BoundKind::min,
                      optimiser::BoundKind::max};
  double femn_objective = 0;
  ASSERT_TRUE(solve_alone(femn, solvers(), &femn_objective));

  const SlagMasses slag =
      slag_of_charge(model_.femn.lists.lp_mats, best->femn_x, model_.femn.rec, best->share);
  const chemistry::Material row = slag_material(slag);
  FurnaceModel simn = model_.simn;
  simn.bounds.resize(simn.lists.lp_mats.size());
  simn.lists.lp_mats.emplace_back(&row, chemistry::compose_contributions(row));
  simn.bounds.push_back(
      {slag.mass(), slag.mass(), optimiser::BoundKind::min, optimiser::BoundKind::max});
  double simn_objective = 0;
  ASSERT_TRUE(solve_alone(simn, solvers(), &simn_objective));
  EXPECT_NEAR(best->objective, femn_objective + simn_objective, 1e-6 * best->objective);
}

// No share of a grid ten times finer than the sweep beats the best share found.
TEST_P(DuplexPairs, BestShareBeatsEveryShareOfAFineGrid) {
  const std::optional<ShareSolution> best = best_share(model_, solvers());
  ASSERT_TRUE(best);
  for (int k = 0; k <= 1000; ++k) {
    const ShareSolution s = solve_share(model_, k / 1000.0, solvers());
    if (s.solved()) {
      EXPECT_GE(s.objective, best->objective - tolerance(best->objective)) << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SheetPairs, DuplexPairs, ::testing::ValuesIn(testing::pair_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// What a plan reports is what its own figures say: the slag line, the gain, the curve.
TEST(DuplexPlan, ReportsItsOwnFiguresConsistently) {
  const FurnacePair pair = testing::prepare_case(testing::pair_cases().front());
  std::ostringstream console;
  const DuplexOutcome outcome =
      plan_duplex(*pair.femn, *pair.simn, PlanOptions{}, solvers(), console);
  ASSERT_TRUE(outcome.plan);
  const DuplexPlan& plan = *outcome.plan;
  EXPECT_FALSE(plan.share_given);
  EXPECT_DOUBLE_EQ(plan.share, plan.best_share);
  // The slag sent is its share of the FeMn furnace's slag, as that furnace's results count it.
  EXPECT_NEAR(plan.slag_sent.mass(), plan.share * plan.femn.results.assessment.slag_mass, 1e-9);
  const auto slag_line = std::find_if(plan.simn.lines.begin(), plan.simn.lines.end(),
                                      [](const auto& l) { return l.name == SLAG_LINE_NAME; });
  ASSERT_NE(slag_line, plan.simn.lines.end());
  EXPECT_EQ(slag_line->cost_per_mt, 0.0);
  EXPECT_NEAR(slag_line->weight, plan.slag_sent.mass(), 1e-12);
  ASSERT_TRUE(plan.separate && plan.gain);
  EXPECT_NEAR(plan.gain->objective, plan.separate->objective - plan.objective, 1e-9);
  EXPECT_NEAR(plan.materials_cost, plan.femn.total_cost + plan.simn.total_cost, 1e-9);
  EXPECT_GE(plan.curve.size(), static_cast<std::size_t>(SWEEP_STEPS + 1));
  EXPECT_TRUE(std::is_sorted(plan.curve.begin(), plan.curve.end(),
                             [](const auto& a, const auto& b) { return a.share < b.share; }));
  // The example pair's joint plan buys a better SiMn slag with money: said in words.
  ASSERT_LT(plan.gain->materials_cost, 0);
  ASSERT_GT(plan.gain->objective, 0);
  EXPECT_NE(plan.notes.front().find("more in materials"), std::string::npos) << plan.notes.front();
  // With the default Mn recovery the slag is lean, and the plan says so.
  EXPECT_LT(plan.slag_sent.mn_pct(), RICH_SLAG_MN_PCT);
  EXPECT_NE(plan.notes.back().find("Mn recovery"), std::string::npos);
}

// A share typed as "-0" is the share 0: the plan never reads "-0.0 %".
TEST(DuplexPlan, AShareOfMinusZeroIsTheShareZero) {
  const FurnacePair pair = testing::prepare_case(testing::pair_cases().front());
  std::ostringstream console;
  const DuplexOutcome outcome =
      plan_duplex(*pair.femn, *pair.simn, PlanOptions{-0.0}, solvers(), console);
  ASSERT_TRUE(outcome.plan);
  EXPECT_EQ(outcome.plan->share, 0.0);
  EXPECT_FALSE(std::signbit(outcome.plan->share));
  EXPECT_EQ(share_percent(outcome.plan->share), share_percent(0.0));
}

// A share with no LP charge, and furnaces with none at all: the furnace is named.
TEST(DuplexPlan, NamesTheFurnaceWhoseWindowsCannotBeMet) {
  struct Case {
    const char* name;
    std::function<void(sheet::Sheet&, sheet::Sheet&)> change;
    std::optional<double> share;
    const char* furnace;
  };
  const std::vector<Case> cases{
      // The dearest FeMn ore held to nothing: no FeMn charge makes 75 % Mn.
      {"femn_without_ore",
       [](sheet::Sheet& f, sheet::Sheet&) {
         f.limits.ores.assign(f.ores.size(), {std::nullopt, 0.0, std::nullopt, std::nullopt});
       },
       std::nullopt, "the HC FeMn furnace (sheet femn)"},
      {"simn_without_ore",
       [](sheet::Sheet&, sheet::Sheet& s) {
         s.limits.ores.assign(s.ores.size(), {std::nullopt, 0.0, std::nullopt, std::nullopt});
       },
       std::nullopt, "the HC SiMn furnace (sheet simn)"},
      // The whole slag of a FeMn furnace five times the size is more than the SiMn furnace's
      // slag window takes.
      {"simn_slag_window_at_full_share",
       [](sheet::Sheet& f, sheet::Sheet&) { f.targets["Total MT"] = "5"; }, 1.0,
       "the HC SiMn furnace (sheet simn)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FurnacePair pair = testing::prepare_case({c.name, c.change});
    ASSERT_TRUE(pair.femn && pair.simn);
    std::ostringstream console;
    const DuplexOutcome outcome =
        plan_duplex(*pair.femn, *pair.simn, PlanOptions{c.share}, solvers(), console);
    ASSERT_FALSE(outcome.plan);
    EXPECT_TRUE(outcome.no_solution);
    EXPECT_EQ(outcome.failure->title, "Error");
    EXPECT_NE(outcome.failure->message.find(c.furnace), std::string::npos)
        << outcome.failure->message;
    EXPECT_TRUE(outcome.failure->why && outcome.failure->why->explanation);
  }
}

}  // namespace
}  // namespace smeltwise::plan
