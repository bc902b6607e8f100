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

// The deletion filter as it was first written, to compare the filter's shortcuts against: one
// cold solve of a fresh model per member, the windows first, then each material's minimum and
// upper limit in model-list order. A member is a window's name or (material, floor).
struct Member {
  std::string window;  // "" for a limit
  std::size_t j = 0;
  bool floor = true;
  friend bool operator==(const Member&, const Member&) = default;
};

bool infeasible_with_members(const ChargeModelInputs& inputs, const std::vector<Member>& kept) {
  auto solver = lp::MPSolver::CreateSolver("CLP");
  const ChargeModelHandles model = build_charge_model_handles(*solver, inputs);
  for (const auto& v : solver->variables()) solver->MutableObjective()->SetCoefficient(v.get(), 0);
  for (const HardWindow& w : model.windows) {
    const bool hard =
        std::any_of(kept.begin(), kept.end(), [&](const Member& m) { return m.window == w.name; });
    if (!hard) w.row->SetBounds(-kInf, kInf);
  }
  for (std::size_t j = 0; j < inputs.bounds.size(); ++j) {
    const VariableBound& b = inputs.bounds[j];
    const auto has = [&](bool floor) {
      return std::find(kept.begin(), kept.end(), Member{"", j, floor}) != kept.end();
    };
    model.x[j]->SetBounds(has(true) ? b.lower : 0.0, has(false) ? b.upper : kInf);
  }
  return solver->Solve() == lp::MPSolver::INFEASIBLE;
}

std::vector<Member> all_members(const ChargeModelInputs& inputs) {
  std::vector<Member> members;
  auto solver = lp::MPSolver::CreateSolver("CLP");
  for (const HardWindow& w : build_charge_model_handles(*solver, inputs).windows)
    members.push_back({w.name});
  for (std::size_t j = 0; j < inputs.bounds.size(); ++j) {
    if (inputs.bounds[j].lower_kind != BoundKind::none) members.push_back({"", j, true});
    if (inputs.bounds[j].upper_kind != BoundKind::none) members.push_back({"", j, false});
  }
  return members;
}

std::vector<Member> one_solve_per_member_filter(const ChargeModelInputs& inputs) {
  std::vector<Member> kept = all_members(inputs);
  if (!infeasible_with_members(inputs, kept)) return {};
  for (std::size_t i = 0; i < kept.size();) {
    std::vector<Member> fewer = kept;
    fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
    if (infeasible_with_members(inputs, fewer))
      kept = std::move(fewer);
    else
      ++i;
  }
  return kept;
}

// The explanation's conflicting set as members, by the material each limit belongs to.
std::vector<Member> members_of(const ChargeModelInputs& inputs, const InfeasibilityExplanation& e) {
  std::vector<Member> out;
  for (const ConflictMember& m : e.conflict_members) {
    if (m.limit.empty()) {
      out.push_back({m.name});
      continue;
    }
    std::size_t j = 0;
    while (j < inputs.lp_mats.size() && inputs.lp_mats[j].first->name != m.material) ++j;
    out.push_back({"", j, m.limit == "min"});
  }
  return out;
}

// `copies` copies of each fixture, each a little richer than the last and named apart, with a
// minimum of `min_mt` and a maximum of 0.5 MT on every one: the minimums force far more
// material into the furnace than its windows take, and the conflict holds many of them.
struct CrowdedFurnace {
  std::vector<chemistry::Material> ores, rfs;
  chemistry::Target target = fixtures::femn_target();
  chemistry::RecoveryRates rec{};
  MaterialLists lists;
  std::vector<VariableBound> bounds;
  CrowdedFurnace(const CrowdedFurnace&) = delete;
  CrowdedFurnace& operator=(const CrowdedFurnace&) = delete;
  CrowdedFurnace(int copies, double min_mt) {
    std::ostringstream console;
    rec = chemistry::current_recovery(chemistry::Product::hc_femn, "75", "1.5", console);
    for (int i = 0; i < copies; ++i) {
      const double f = 1.0 + 0.002 * i;
      for (chemistry::Material m : {fixtures::high_grade_ore(), fixtures::ferruginous_ore()}) {
        m.name += " #" + std::to_string(i);
        m.MnO *= f;
        m.SiO2 *= f;
        ores.push_back(m);
      }
      for (chemistry::Material m : {fixtures::coke(), fixtures::limestone(), fixtures::quartz()}) {
        m.name += " #" + std::to_string(i);
        m.SiO2 *= f;
        rfs.push_back(m);
      }
    }
    lists = compose_material_lists(ores, rfs);
    bounds.assign(lists.lp_mats.size(), bound_of({min_mt, 0.5, std::nullopt, std::nullopt}));
  }
  [[nodiscard]] ChargeModelInputs inputs() const {
    return {lists.lp_mats, rec, target, chemistry::Product::hc_femn, 1.0, bounds};
  }
};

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

// The filter lets members go on the solver's proofs and solves in growing blocks on one warm
// model: the set it finds must be the one a cold solve per member finds.
TEST(Infeasibility, ConflictIsTheOneOfOneColdSolvePerMember) {
  IronRichFurnace iron;
  IronRichFurnace both_ores;
  both_ores.ores = {fixtures::high_grade_ore(), fixtures::ferruginous_ore()};
  both_ores.lists = compose_material_lists(both_ores.ores, both_ores.rfs);
  ChargeModelInputs with_minimum = both_ores.inputs();
  with_minimum.bounds = {VariableBound{},
                         bound_of({3.0, std::nullopt, std::nullopt, std::nullopt})};
  ChargeModelInputs with_stocks = both_ores.inputs();
  const VariableBound scarce = bound_of({std::nullopt, std::nullopt, 0.05, std::nullopt});
  with_stocks.bounds = {scarce, scarce};
  const CrowdedFurnace crowded(10, 0.06);
  const CrowdedFurnace many(40, 0.02);
  ChargeModelInputs iron_with_limits = iron.inputs();
  iron_with_limits.bounds.assign(iron.lists.lp_mats.size(),
                                 bound_of({0.01, 100.0, std::nullopt, std::nullopt}));

  const std::pair<const char*, ChargeModelInputs> cases[] = {
      {"iron_rich", iron.inputs()},
      {"minimum_breaks_the_fe_window", with_minimum},
      {"stocks_too_small", with_stocks},
      {"iron_rich_with_limits_it_needs_not", iron_with_limits},
      {"minimums_forcing_too_much", crowded.inputs()},
      {"many_small_minimums_forcing_too_much", many.inputs()},
  };
  for (const auto& [why, inputs] : cases) {
    SCOPED_TRACE(why);
    const InfeasibilityExplanation e = explain_infeasibility(inputs);
    const std::vector<Member> expected = one_solve_per_member_filter(inputs);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(members_of(inputs, e), expected) << ::testing::PrintToString(e.conflicting);
    EXPECT_EQ(e.conflict_members.size(), e.conflicting.size());
  }
}

// A conflict of many limits: the model is infeasible with all of them and feasible without any
// one of them.
TEST(Infeasibility, ConflictOfManyLimitsIsIrreducible) {
  const CrowdedFurnace f(40, 0.02);
  const ChargeModelInputs inputs = f.inputs();
  const std::vector<Member> kept = members_of(inputs, explain_infeasibility(inputs));
  ASSERT_GE(kept.size(), 30U);
  EXPECT_TRUE(infeasible_with_members(inputs, kept));
  for (std::size_t i = 0; i < kept.size(); ++i) {
    std::vector<Member> fewer = kept;
    fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
    EXPECT_FALSE(infeasible_with_members(inputs, fewer)) << "member " << i << " not needed";
  }
}

}  // namespace
}  // namespace smeltwise::optimiser
