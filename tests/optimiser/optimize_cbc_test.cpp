// Real solves of typical charges on the program's own backend chain, checked against the hard
// windows of the furnace model at the charge that comes back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "chemistry/constants.hpp"
#include "optimiser/charge_balance.hpp"
#include "optimiser/charge_fixtures.hpp"
#include "optimiser/optimize.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::optimiser {
namespace {

using chemistry::Contributions;
using chemistry::Material;
using chemistry::MW_FRAC;
using chemistry::Product;
using chemistry::RecoveryRates;
using chemistry::STOICH_C;
using chemistry::Target;
using ::testing::ElementsAre;
using ::testing::StartsWith;

using fixtures::Balance;
using fixtures::balance_of;

// Keeps what one solve leaves behind, so a test can look at the charge, the printed text and the
// log after the call has ended.
struct Solved {
  ChargeResult result;
  std::string console;
  testing::RecordingLog log;
};

Solved solve(const std::vector<Material>& ores, const std::vector<Material>& rfs,
             const Target& target, const PanelInputs& panel) {
  Solved s;
  std::ostringstream console;
  // The log is written straight into the returned struct, while the console stream is local and
  // must be copied out as text afterwards.
  s.result = optimize(ores, rfs, target, panel, {console, s.log, default_solver_factory()});
  s.console = console.str();
  return s;
}

// Ores go first, as in the model list, so that the source position of a charge line finds the
// right material in the joined list.
std::vector<Material> concat(std::vector<Material> a, const std::vector<Material>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Recomputes the cost from the lines alone. A total that still held penalty terms of the objective
// would differ from it.
double total_of(const ChargeResult& r) {
  double total = 0.0;
  for (const ChargeLine& line : r.lines) total += line.weight * line.cost_per_mt;
  return total;
}

constexpr double TOL = 1e-6;  // relative slack for the engine's feasibility tolerance

TEST(OptimizeRealSolve, FeMnChargeMeetsEveryHardWindow) {
  const std::vector<Material> ores{fixtures::high_grade_ore(), fixtures::ferruginous_ore()};
  const std::vector<Material> rfs{fixtures::coke(), fixtures::limestone(), fixtures::dolomite()};
  const Target t = fixtures::femn_target();
  const double T = 100;
  const Solved s = solve(ores, rfs, t, {Product::hc_femn, 100});

  ASSERT_TRUE(s.result.success) << s.console;
  EXPECT_EQ(s.result.backend, "CBC");
  // Exactly two records also means that no backend asked before CBC left a warning.
  ASSERT_EQ(s.log.records().size(), 2u);
  EXPECT_EQ(s.log.messages()[0],
            "LP solved with CBC: " + std::to_string(s.result.lines.size()) + " materials");
  EXPECT_THAT(s.log.messages()[1], StartsWith("Optimization complete. Cost: "));
  EXPECT_DOUBLE_EQ(s.result.total_cost, total_of(s.result));

  // The rates are positional, with Mn first and Si third. They must match what the optimiser uses
  // for this product, or the balance below describes another furnace.
  const RecoveryRates R{0.82, 0.9, 0.1, 0.8, 0.05, 1.0};
  const Balance b = balance_of(s.result, concat(ores, rfs), R);
  // At 100 MT these are 75 MT of Mn and 16.25 MT of Fe.
  const double mn_mass = 0.75 * T, fe_mass = 0.1625 * T;
  // The Mn window is 1 % to either side: 74.25 to 75.75 MT. TOL widens each end slightly, because
  // a solver may stop just outside a constraint.
  EXPECT_GE(b.mn, 0.99 * mn_mass * (1 - TOL));
  EXPECT_LE(b.mn, 1.01 * mn_mass * (1 + TOL));
  // Fe has a far wider window, 25 % to either side: 12.1875 to 20.3125 MT.
  EXPECT_GE(b.fe, 0.75 * fe_mass * (1 - TOL));
  EXPECT_LE(b.fe, 1.25 * fe_mass * (1 + TOL));
  // Carbon must cover the reduction with 15 % to spare, plus 7 MT that dissolve in the metal. The
  // need depends on the charge itself, so it is taken from the same balance.
  EXPECT_GE(b.c_supply, (1.15 * b.c_red + 0.07 * T) * (1 - TOL));
  // Phosphorus has a ceiling alone: 0.2 MT of target plus 0.1 MT of margin. Silicon follows the
  // same pattern with 1.5 + 0.5 = 2 MT.
  EXPECT_LE(b.p, (0.002 * T + 0.001 * T) * (1 + TOL));
  EXPECT_LE(b.si, (0.015 * T + 0.005 * T) * (1 + TOL));
  // Guards the two divisions that follow.
  ASSERT_GT(b.acid, 0.0);
  // The basicity target of 0.6 may move by 5 %, so the ratio lies between 0.57 and 0.63.
  EXPECT_GE(b.basic / b.acid, 0.95 * 0.6 * (1 - TOL));
  EXPECT_LE(b.basic / b.acid, 1.05 * 0.6 * (1 + TOL));
  // Two ores of different Mn/Fe can meet both metal targets exactly, so the penalties vanish.
  EXPECT_NEAR(b.mn, mn_mass, 1e-4);
  EXPECT_NEAR(b.fe, fe_mass, 1e-4);

  // Lines keep model-list order.
  for (std::size_t i = 1; i < s.result.lines.size(); ++i) {
    // The strict comparison also shows that no material appears on two lines.
    EXPECT_LT(s.result.lines[i - 1].source, s.result.lines[i].source);
  }
}

TEST(OptimizeRealSolve, SiMnChargeMeetsEveryHardWindow) {
  const std::vector<Material> ores{fixtures::high_grade_ore(), fixtures::ferruginous_ore(),
                                   fixtures::femn_slag()};
  const std::vector<Material> rfs{fixtures::coke(), fixtures::quartz(), fixtures::limestone(),
                                  fixtures::dolomite()};
  const Target t = fixtures::simn_target();
  const double T = 100;
  const Solved s = solve(ores, rfs, t, {Product::hc_simn, 100});

  ASSERT_TRUE(s.result.success) << s.console;
  EXPECT_EQ(s.result.backend, "CBC");
  EXPECT_DOUBLE_EQ(s.result.total_cost, total_of(s.result));

  // SiMn rates depend on the target, so a change to the Mn or Si of the fixture may call for other
  // numbers here.
  const RecoveryRates R{0.9, 0.9, 0.6, 0.8, 0.08, 1.0};  // Mn 62 % and Si 16 %
  const Balance b = balance_of(s.result, concat(ores, rfs), R);
  const double mn_mass = 0.62 * T, fe_mass = 0.197 * T, si_mass = 0.16 * T;
  EXPECT_GE(b.mn, 0.99 * mn_mass * (1 - TOL));
  EXPECT_LE(b.mn, 1.01 * mn_mass * (1 + TOL));
  EXPECT_GE(b.fe, 0.75 * fe_mass * (1 - TOL));
  EXPECT_LE(b.fe, 1.25 * fe_mass * (1 + TOL));
  // Unlike in FeMn, silicon has a floor as well here: 14.4 to 17.6 MT around the 16 MT target.
  EXPECT_GE(b.si, 0.9 * si_mass * (1 - TOL));
  EXPECT_LE(b.si, 1.1 * si_mass * (1 + TOL));
  EXPECT_GE(b.c_supply, (1.15 * b.c_red + 0.02 * T) * (1 - TOL));
  EXPECT_LE(b.p, (0.0025 * T + 0.001 * T) * (1 + TOL));
  ASSERT_GT(b.acid, 0.0);
  EXPECT_GE(b.basic / b.acid, 0.95 * 0.7 * (1 - TOL));
  EXPECT_LE(b.basic / b.acid, 1.05 * 0.7 * (1 + TOL));
  // The slag mass is also held, between 80 and 110 MT for 100 MT of metal.
  EXPECT_GE(b.slag, 0.8 * T * (1 - TOL));
  EXPECT_LE(b.slag, 1.1 * T * (1 + TOL));
}

TEST(OptimizeRealSolve, SulphurTargetNeverChangesTheCharge) {
  const std::vector<Material> ores{fixtures::high_grade_ore(), fixtures::ferruginous_ore()};
  const std::vector<Material> rfs{fixtures::coke(), fixtures::limestone()};
  Target t = fixtures::femn_target();
  const PanelInputs panel{Product::hc_femn, 100};
  const Solved reference = solve(ores, rfs, t, panel);
  ASSERT_TRUE(reference.result.success);
  t.S = 2.5;
  const Solved other = solve(ores, rfs, t, panel);
  // The lines are compared exactly, weights included, with no tolerance: the sulphur target must
  // not reach the model at all.
  EXPECT_EQ(other.result.lines, reference.result.lines);
}

// An ore too rich in iron for the Mn and Fe windows together: no backend finds a charge.
TEST(OptimizeRealSolve, InfeasibleChargeFallsBackToGreedy) {
  const std::vector<Material> ores{fixtures::ferruginous_ore()};
  const std::vector<Material> rfs{fixtures::coke(), fixtures::limestone()};
  const Solved s = solve(ores, rfs, fixtures::femn_target(), {Product::hc_femn, 100});
  // The full list is one warning. Backends that find no charge add no line of their own, and the
  // greedy path adds no success lines.
  EXPECT_THAT(s.log.records(),
              ElementsAre(testing::LogRecord{testing::LogLevel::warning,
                                             "All LP solvers failed, trying greedy fallback"}));
  ASSERT_TRUE(s.result.success);
  EXPECT_EQ(s.result.backend, "greedy");
  // The single ore is first in the model list, so its line leads the charge.
  EXPECT_EQ(s.result.lines.front().name, "Fe-Rich");
}

// For "HC FeMn" the Si target is only a ceiling: far below it is fine, above it is not.
TEST(OptimizeRealSolve, FeMnSiliconActsOnlyAsACeiling) {
  const std::vector<Material> ores{fixtures::high_grade_ore(), fixtures::ferruginous_ore()};
  const std::vector<Material> rfs{fixtures::coke(), fixtures::limestone()};
  const PanelInputs panel{Product::hc_femn, 100};
  Target t = fixtures::femn_target();
  const Solved at_preset = solve(ores, rfs, t, panel);
  t.Si = 30;  // a charge far below this target costs nothing extra
  const Solved high_target = solve(ores, rfs, t, panel);
  ASSERT_TRUE(at_preset.result.success);
  EXPECT_EQ(high_target.result.backend, "CBC");
  // Costs are compared rather than lines, with a relative tolerance, because the two models have
  // different silicon limits.
  EXPECT_NEAR(high_target.result.total_cost, at_preset.result.total_cost,
              1e-6 * at_preset.result.total_cost);

  t.Si = 0;  // the charge's own Si (about 0.9 MT) is above 0.005 x T = 0.5 MT
  // With the ceiling below what the charge brings in, the LP has no answer and the chain ends in
  // the greedy fallback.
  const Solved no_si = solve(ores, rfs, t, panel);
  EXPECT_EQ(no_si.result.backend, "greedy");
}

}  // namespace
}  // namespace smeltwise::optimiser
