// Per-material limits: how they become bounds of the weight variables, which limits are refused,
// and that the real LP keeps them (each case re-solved against the charge without the limit).
#include "optimiser/material_limits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "optimiser/charge_fixtures.hpp"
#include "optimiser/optimize.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::optimiser {
namespace {

using chemistry::Material;
using chemistry::Product;

// Marks an open upper side in the expected bounds, and doubles as bad input in the "infinite
// stock" case, where a limit given as infinity is refused.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr std::nullopt_t NONE = std::nullopt;

// The arguments follow the member order of MaterialLimit, because the braces below fill it by
// position. Swapping two of them would still compile, as all four have the same type.
MaterialLimit limit(std::optional<double> min, std::optional<double> max,
                    std::optional<double> stock, std::optional<double> current = std::nullopt) {
  return {min, max, stock, current};
}

struct BoundCase {
  const char* why;
  MaterialLimit limit;
  VariableBound expected;
};

class BoundOf : public ::testing::TestWithParam<BoundCase> {};

// The comparison covers the whole bound: both ends and the kind of each. With a maximum of 0.8 and
// a stock of 0.5 the upper end is 0.5 and its kind is stock. At 0.8 and 0.8 the number is the same
// either way, so the kind alone shows that the maximum wins a tie. A minimum of 0 keeps the kind
// none, since it asks for no more than the default lower end does.
TEST_P(BoundOf, TakesTheTighterUpperLimitAndNamesIt) {
  EXPECT_EQ(bound_of(GetParam().limit), GetParam().expected) << GetParam().why;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, BoundOf, ::testing::Values(
  BoundCase{"no limit",              limit(NONE, NONE, NONE),                      {0.0, INF, BoundKind::none, BoundKind::none}},
  BoundCase{"current weight only",   limit(NONE, NONE, NONE, 3.0),     {0.0, INF, BoundKind::none, BoundKind::none}},
  BoundCase{"minimum only",          limit(0.2, NONE, NONE),         {0.2, INF, BoundKind::min,  BoundKind::none}},
  BoundCase{"minimum of zero",       limit(0.0, NONE, NONE),         {0.0, INF, BoundKind::none, BoundKind::none}},
  BoundCase{"maximum only",          limit(NONE, 0.8, NONE),         {0.0, 0.8, BoundKind::none, BoundKind::max}},
  BoundCase{"stock only",            limit(NONE, NONE, 5.0),       {0.0, 5.0, BoundKind::none, BoundKind::stock}},
  BoundCase{"stock below maximum",   limit(NONE, 0.8, 0.5), {0.0, 0.5, BoundKind::none, BoundKind::stock}},
  BoundCase{"maximum below stock",   limit(NONE, 0.8, 5.0), {0.0, 0.8, BoundKind::none, BoundKind::max}},
  BoundCase{"tie names the maximum", limit(NONE, 0.8, 0.8), {0.0, 0.8, BoundKind::none, BoundKind::max}},
  BoundCase{"all three",             limit(0.2, 0.8, 5.0), {0.2, 0.8, BoundKind::min, BoundKind::max}}));
// clang-format on

struct FaultCase {
  const char* why;
  MaterialLimit limit;
  // An empty value means the limit is accepted; otherwise the whole message must match, numbers
  // and units included.
  std::optional<std::string> fault;
};

class LimitFault : public ::testing::TestWithParam<FaultCase> {};

// The texts also pin the order of the checks. A minimum of 1e101 with a maximum of 0.5 breaks two
// rules, and the range rule is the one reported. The range ends themselves, 1e9 and 1e-6, pass,
// and so does a stock of 0, which lies outside the smallest-limit rule.
TEST_P(LimitFault, NamesWhatNoWeightCanMeet) {
  EXPECT_EQ(limit_fault(GetParam().limit), GetParam().fault) << GetParam().why;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, LimitFault, ::testing::Values(
  FaultCase{"empty",                 limit(NONE, NONE, NONE),                                  std::nullopt},
  FaultCase{"minimum equals maximum", limit(0.5, 0.5, NONE),     std::nullopt},
  FaultCase{"zero stock",            limit(NONE, NONE, 0.0),                   std::nullopt},
  FaultCase{"minimum above maximum", limit(0.9, 0.8, NONE),      "the minimum 0.9 MT is above the maximum 0.8 MT"},
  FaultCase{"minimum above stock",   limit(2.0, NONE, 1.5),    "the minimum 2.0 MT is above the stock 1.5 MT"},
  FaultCase{"negative minimum",      limit(-0.1, NONE, NONE),                    "the minimum -0.1 MT is below 0"},
  FaultCase{"negative current",      limit(NONE, NONE, NONE, -1.0),                "the current weight -1.0 MT is below 0"},
  FaultCase{"not a number",          limit(NONE, std::nan(""), NONE),            "the maximum is not a number"},
  FaultCase{"infinite stock",        limit(NONE, NONE, INF),                   "the stock is not a number"},
  FaultCase{"largest limit",         limit(NONE, 1e9, 1e9, 1e9),               std::nullopt},
  FaultCase{"smallest limit",        limit(1e-6, 1e-6, NONE, 1e-6),            std::nullopt},
  FaultCase{"minimum of 1e101",      limit(1e101, NONE, NONE),                 "the minimum 1e+101 MT is above the largest limit, 1000000000 MT"},
  FaultCase{"largest double",        limit(1e308, NONE, 1e308),                "the minimum 1e+308 MT is above the largest limit, 1000000000 MT"},
  FaultCase{"maximum just past",     limit(NONE, 1.000001e9, NONE),            "the maximum 1000001000.0 MT is above the largest limit, 1000000000 MT"},
  FaultCase{"stock below a gram",    limit(NONE, NONE, 9.99e-7),               "the stock 9.99e-07 MT is below the smallest limit above 0, 1e-06 MT"},
  FaultCase{"tiny current weight",   limit(NONE, NONE, NONE, 1e-25),           "the current weight 1e-25 MT is below the smallest limit above 0, 1e-06 MT"},
  FaultCase{"range before order",    limit(1e101, 0.5, NONE),                  "the minimum 1e+101 MT is above the largest limit, 1000000000 MT"}));
// clang-format on

TEST(BoundAt, NamesTheBoundAWeightSitsAt) {
  const VariableBound both{0.2, 0.8, BoundKind::min, BoundKind::stock};
  EXPECT_EQ(bound_at(both, 0.8), BoundKind::stock);
  // A solver may return a weight a hair past its bound, so 1e-9 above 0.8 still counts as sitting
  // at it.
  EXPECT_EQ(bound_at(both, 0.8 + 1e-9), BoundKind::stock);
  EXPECT_EQ(bound_at(both, 0.2), BoundKind::min);
  EXPECT_EQ(bound_at(both, 0.5), BoundKind::none);
  // A default bound has its lower end at 0 with the kind none, so a weight of 0 names no limit.
  EXPECT_EQ(bound_at(VariableBound{}, 0.0), BoundKind::none);
  // Both ends meet at 0 here. The answer has to be the end that carries a limit, not the plain
  // lower end of 0.
  EXPECT_EQ(bound_at({0.0, 0.0, BoundKind::none, BoundKind::max}, 0.0), BoundKind::max);
  // The overshoot is 0.0001 on 5000, or 2e-8 of the bound: a large weight needs more room than the
  // 1e-9 tried above.
  EXPECT_EQ(bound_at({0.0, 5000.0, BoundKind::none, BoundKind::max}, 5000.0001), BoundKind::max);
  EXPECT_STREQ(bound_kind_name(BoundKind::stock), "stock");
  EXPECT_STREQ(bound_kind_name(BoundKind::none), "");
}

TEST(ChargeLimits, EmptyOnlyWithoutAnyLimitCurrentWeightOrRate) {
  ChargeLimits limits;
  // Three default entries hold no values, so the list has a size but the limits still count as
  // empty.
  limits.ores.resize(3);
  EXPECT_TRUE(limits.empty());
  // The second entry holds just a current weight. It sets no bound, yet it is data, so the limits
  // are no longer empty.
  limits.reductants_fluxes = {limit(NONE, NONE, NONE), limit(NONE, NONE, NONE, 1.0)};
  EXPECT_FALSE(limits.empty());
  // Clearing the list first leaves the production rate as the sole reason for the next answer.
  limits.reductants_fluxes.clear();
  limits.production_mt_per_month = 1000.0;
  EXPECT_FALSE(limits.empty());
}

// An ore between the two of the fixtures, so that a limit on one ore leaves a feasible mix.
Material mid_grade_ore() {
  // Fields not set below keep the high-grade values, so a change to that fixture also changes this
  // ore.
  Material m = fixtures::high_grade_ore();
  m.name = "Mid-Grade";
  m.cost = 230;
  m.MnO = 0.25;
  m.MnO2 = 0.35;
  m.Fe2O3 = 0.10;
  return m;
}

// The FeMn charge of three ores, coke, two fluxes and quartz for 100 MT, solved on the real
// chain. Model list: Hi-Grade, Fe-Rich, Mid-Grade, Coke, Limestone, Dolomite, Quartz.
struct Solve {
  // Ores take positions 0 to 2 and the other materials 3 to 6. The limits, the bounds and the
  // source of a charge line all use these positions, so reordering either list breaks the fixed
  // indexes in the tests.
  std::vector<Material> ores{fixtures::high_grade_ore(), fixtures::ferruginous_ore(),
                             mid_grade_ore()};
  std::vector<Material> rfs{fixtures::coke(), fixtures::limestone(), fixtures::dolomite(),
                            fixtures::quartz()};
  testing::RecordingLog log;

  // An empty list gives the free charge. The materials stay the same between runs of one Solve, so
  // a difference between two results comes from the limits.
  ChargeResult run(std::vector<MaterialLimit> limits = {}) {
    std::ostringstream console;
    PanelInputs panel{Product::hc_femn, 100};
    panel.limits = std::move(limits);
    return optimize(ores, rfs, fixtures::femn_target(), panel,
                    {console, log, default_solver_factory()});
  }
};

// A material without a line gives exactly 0.0, which lets the tests compare with 0.0 directly to
// say that it was left out.
double weight_of(const ChargeResult& r, std::size_t source) {
  double w = 0.0;
  for (const ChargeLine& line : r.lines) {
    if (line.source == source) w += line.weight;
  }
  return w;
}

// Used as an absolute difference in MT between a weight and its limit.
constexpr double TOL = 1e-6;

// The ore the free charge takes most of.
std::size_t main_ore(const ChargeResult& r) {
  std::size_t best = 0;
  for (std::size_t j = 1; j < 3; ++j) {
    // The strict comparison keeps the lower position on a tie.
    if (weight_of(r, j) > weight_of(r, best)) best = j;
  }
  return best;
}

TEST(LimitsInTheLp, MaximumBelowTheFreeWeightBindsAndCostsMore) {
  Solve s;
  const ChargeResult free = s.run();
  ASSERT_TRUE(free.success);
  // Comparing costs makes sense only between two LP optima; a greedy charge here would void the
  // rest of the test.
  ASSERT_EQ(free.backend, "CBC");
  EXPECT_TRUE(free.bounds.empty());
  const std::size_t ore = main_ore(free);
  const double w_free = weight_of(free, ore);
  // Keeps half the weight far above TOL, so that a halved weight cannot be mistaken for the free
  // one.
  ASSERT_GT(w_free, 1.0);

  std::vector<MaterialLimit> limits(7);
  // The free optimum lies outside this limit, so the new optimum is expected right at it, at a
  // higher cost.
  limits[ore].max_mt = w_free / 2;
  const ChargeResult bound = s.run(limits);
  ASSERT_TRUE(bound.success);
  EXPECT_EQ(bound.backend, "CBC");
  EXPECT_NEAR(weight_of(bound, ore), w_free / 2, TOL);
  EXPECT_GT(bound.total_cost, free.total_cost);
  ASSERT_EQ(bound.bounds.size(), 7u);
  EXPECT_EQ(bound.bounds[ore].upper_kind, BoundKind::max);
  // The step modulo 3 picks another ore whichever one was limited: for ore 2 it gives 0. Its bound
  // must still be the default.
  EXPECT_EQ(bound.bounds[(ore + 1) % 3], VariableBound{});
}

TEST(LimitsInTheLp, LimitsTheFreeChargeKeepsChangeNothing) {
  Solve s;
  const ChargeResult free = s.run();
  ASSERT_TRUE(free.success);
  std::vector<MaterialLimit> limits(7);
  for (std::size_t j = 0; j < limits.size(); ++j) {
    // The extra 1 MT leaves room even for a material the free charge does not use, whose maximum
    // would otherwise be 0. The free optimum stays allowed, so it must come back.
    limits[j].max_mt = weight_of(free, j) + 1.0;
    limits[j].stock_mt = 1000.0;
  }
  const ChargeResult bound = s.run(limits);
  ASSERT_TRUE(bound.success);
  // Asserted before the loop, which reads both line lists with one index.
  ASSERT_EQ(bound.lines.size(), free.lines.size());
  for (std::size_t i = 0; i < free.lines.size(); ++i) {
    EXPECT_EQ(bound.lines[i].source, free.lines[i].source);
    EXPECT_NEAR(bound.lines[i].weight, free.lines[i].weight, 1e-6);
  }
  EXPECT_NEAR(bound.total_cost, free.total_cost, 1e-6 * free.total_cost);
}

// Quartz only lowers the basicity of a FeMn slag; the free charge never takes it.
TEST(LimitsInTheLp, MinimumBringsInAMaterialTheFreeChargeLeavesOut) {
  Solve s;
  const ChargeResult free = s.run();
  ASSERT_TRUE(free.success);
  // Position 6 is quartz, the last of the seven materials.
  const std::size_t unused = 6;
  ASSERT_EQ(weight_of(free, unused), 0.0);

  std::vector<MaterialLimit> limits(7);
  limits[unused].min_mt = 2.0;
  const ChargeResult bound = s.run(limits);
  ASSERT_TRUE(bound.success);
  EXPECT_EQ(bound.backend, "CBC");
  EXPECT_NEAR(weight_of(bound, unused), 2.0, TOL);
  // A further limit can never make the optimum cheaper, though the cost could in principle stay
  // equal.
  EXPECT_GE(bound.total_cost, free.total_cost);
  EXPECT_EQ(bound.bounds[unused].lower_kind, BoundKind::min);
}

TEST(LimitsInTheLp, StockBelowTheMaximumIsTheBoundThatBinds) {
  Solve s;
  const ChargeResult free = s.run();
  ASSERT_TRUE(free.success);
  const std::size_t ore = main_ore(free);
  const double w_free = weight_of(free, ore);
  ASSERT_GT(w_free, 1.0);
  // The list stops at the limited ore. Materials past its end have no limit, and the result
  // reports as many bounds as there were limits.
  std::vector<MaterialLimit> limits(ore + 1);
  // A maximum equal to the free weight cuts nothing off, so the lower weight can come only from
  // the stock, at a quarter of it.
  limits[ore].max_mt = w_free;
  limits[ore].stock_mt = w_free / 4;
  const ChargeResult bound = s.run(limits);
  ASSERT_TRUE(bound.success);
  EXPECT_EQ(bound.backend, "CBC");
  EXPECT_NEAR(weight_of(bound, ore), w_free / 4, TOL);
  ASSERT_EQ(bound.bounds.size(), ore + 1);
  EXPECT_EQ(bound.bounds[ore].upper_kind, BoundKind::stock);
}

// No ore at all may be charged: the LP has no answer, and the greedy fallback says it could not
// meet the Mn need instead of passing the limits over.
TEST(LimitsInTheLp, NoOreAllowedFallsBackToAGreedyChargeThatSaysWhy) {
  Solve s;
  std::vector<MaterialLimit> limits(3);
  // A stock of 0 closes ores 0 and 2, and ore 1 may give at most 1 MT. That is far from the 75 MT
  // of Mn that 100 MT of metal at 75 % call for.
  limits[0].stock_mt = 0.0;
  limits[1].max_mt = 1.0;
  limits[2].stock_mt = 0.0;
  const ChargeResult r = s.run(limits);
  // The greedy charge counts as a success even when it misses the Mn need; the shortfall shows in
  // the warnings.
  ASSERT_TRUE(r.success);
  EXPECT_EQ(r.backend, "greedy");
  EXPECT_EQ(weight_of(r, 0), 0.0);
  EXPECT_LE(weight_of(r, 1), 1.0);
  EXPECT_EQ(weight_of(r, 2), 0.0);
  ASSERT_EQ(r.warnings.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(r.warnings[0].rfind("The greedy fallback could not meet the Mn need within the "
                                "material limits: ",
                                0),
            0u)
      << r.warnings[0];
  EXPECT_EQ(r.bounds.size(), 3u);
}

}  // namespace
}  // namespace smeltwise::optimiser
