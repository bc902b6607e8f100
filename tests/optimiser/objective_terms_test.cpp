// The objective of a charge term by term: for an LP optimum the terms add up to the solver's own
// objective value, the charge found without the price of energy never scores below the priced
// one at that price, and a rule-based or short-of-carbon charge is scored as the model would.
#include "optimiser/objective_terms.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calculation/calculation.hpp"
#include "chemistry/energy.hpp"
#include "chemistry/furnace_settings.hpp"
#include "lp/linear_solver.hpp"
#include "optimiser/charge_cases.hpp"
#include "optimiser/charge_fixtures.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/model_list.hpp"
#include "optimiser/optimize.hpp"
#include "sheet/sheet.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::optimiser {
namespace {

using fixtures::Case;

class QuietHooks final : public calculation::CalculationHooks {
 public:
  void show_box(const Box&) override {}
  void write_target(const std::string&, const std::string&) override {}
  bool run_progress() override { return true; }
};

// An example sheet as the Calculate command hands it to the optimiser.
Case example(const std::string& file) {
  auto loaded = sheet::load_sheet(std::filesystem::path(SMELTWISE_SOURCE_DIR) / "examples" / file);
  EXPECT_TRUE(loaded) << file;
  const sheet::Sheet s = std::move(loaded).value();
  calculation::CalculationInput input{s.product, s.targets, s.ores, s.reductants_fluxes};
  QuietHooks hooks;
  std::ostringstream console;
  testing::RecordingLog log;
  const auto outcome = calculation::run_calculation(input, hooks, {console, log});
  return {outcome.ores, outcome.rfs, outcome.target, {s.product, outcome.T}};
}

Case femn_example() { return example("hc_femn.json"); }
Case simn_example() { return example("hc_simn.json"); }

chemistry::FurnaceSettings settings_of(const Case& c) {
  return c.panel.furnace.value_or(chemistry::default_furnace_settings(c.panel.product));
}

Case priced(Case c, double price) {
  chemistry::FurnaceSettings s = settings_of(c);
  s.energy.price_per_kwh = price;
  c.panel.furnace = s;
  return c;
}

// Lime and dolomite so dear that the charge takes none and misses its basicity.
Case simn_costly_flux() {
  Case c = fixtures::simn_case();
  for (chemistry::Material& m : c.rfs)
    if (m.CaO > 0.1) m.cost = 400000;
  c.target.S_Basicity = 1.0;
  return c;
}

// The model of a case, with what it points at kept alive.
struct Model {
  MaterialLists lists;
  chemistry::RecoveryRates rec;
  Case c;
  explicit Model(Case from) : c(std::move(from)) {
    lists = compose_material_lists(c.ores, c.rfs);
    rec = chemistry::recovery_rates(settings_of(c), c.panel.product, c.target.Mn, c.target.Si);
  }
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  [[nodiscard]] ChargeModelInputs inputs() const {
    return {lists.lp_mats, rec, c.target, c.panel.product, c.panel.T, {}, settings_of(c)};
  }
};

struct SumRow {
  const char* name;
  Case (*make)();
  double price;
  const char* missed;  // a penalty the charge is known to pay, or nullptr
};

class ObjectiveSum : public ::testing::TestWithParam<SumRow> {};

// The terms are measured on the weights alone; the solver's value comes from its own deviation
// variables and the objective's coefficients. They agree once the energy's fixed part is taken
// out, which no charge changes and the LP leaves out.
TEST_P(ObjectiveSum, TermsAddUpToTheSolversObjective) {
  const SumRow& row = GetParam();
  const Model m(priced(row.make(), row.price));
  auto solver = lp::MPSolver::CreateSolver("CLP");
  const ChargeModelHandles model = build_charge_model_handles(*solver, m.inputs());
  ASSERT_EQ(solver->Solve(), lp::MPSolver::OPTIMAL);
  std::vector<double> weights;
  for (const lp::MPVariable* x : model.x) weights.push_back(x->solution_value());

  const ObjectiveTerms o = objective_terms(m.inputs(), weights);
  const double lp_value = solver->Objective().Value();
  EXPECT_NEAR(o.total - o.fixed_energy, lp_value, 1e-6 * std::fabs(lp_value));
  double sum = o.materials + o.energy.value_or(0.0) + o.slag_surcharge;
  for (const ObjectivePenalty& p : o.penalties) {
    EXPECT_DOUBLE_EQ(p.cost, p.amount * p.weight) << p.name;
    sum += p.cost;
  }
  EXPECT_DOUBLE_EQ(o.total, sum);
  EXPECT_EQ(o.energy.has_value(), row.price > 0);
  if (row.price > 0) {
    EXPECT_DOUBLE_EQ(*o.energy, row.price * o.kwh);
  }
  if (row.missed) {
    const auto p = std::find_if(o.penalties.begin(), o.penalties.end(),
                                [&](const ObjectivePenalty& q) { return q.key == row.missed; });
    ASSERT_NE(p, o.penalties.end());
    EXPECT_GT(p->cost, 1.0) << "the case no longer misses " << row.missed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ObjectiveSum,
    ::testing::Values(SumRow{"femn_example", femn_example, 0, nullptr},
                      SumRow{"simn_example_misses_mno", simn_example, 0, "mno_shortfall"},
                      SumRow{"femn_example_priced", femn_example, 0.08, nullptr},
                      SumRow{"simn_example_priced", simn_example, 0.08, "mno_shortfall"},
                      SumRow{"simn_costly_flux_priced", simn_costly_flux, 0.5,
                             "basicity_deviation"},
                      SumRow{"femn_100_mt_dear_power", fixtures::femn_case, 5.0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

ChargeResult solve(const Case& c) {
  std::ostringstream console;
  testing::RecordingLog log;
  return optimize(c.ores, c.rfs, c.target, c.panel, {console, log, default_solver_factory(), true});
}

struct PriceRow {
  const char* name;
  Case (*make)();
  double price;
};

class UnpricedCharge : public ::testing::TestWithParam<PriceRow> {};

// The charge found without the price meets every window of the priced model, so at the price it
// can score no lower than the priced optimum; and it is the very charge an unpriced sheet gets.
TEST_P(UnpricedCharge, IsTheUnpricedOptimumAndNeverScoresBelowThePricedOne) {
  const PriceRow& row = GetParam();
  const Case c = priced(row.make(), row.price);
  const ChargeResult r = solve(c);
  ASSERT_TRUE(r.success);
  ASSERT_TRUE(r.why && r.why->objective && r.why->unpriced);
  const ObjectiveTerms& o = *r.why->objective;
  const auto& u = *r.why->unpriced;
  EXPECT_GE(u.objective, o.total - 1e-9 * std::fabs(o.total));
  EXPECT_DOUBLE_EQ(u.objective, u.terms.total);
  EXPECT_DOUBLE_EQ(u.energy_cost, row.price * u.terms.kwh);
  EXPECT_DOUBLE_EQ(u.kwh_per_mt, u.terms.kwh / c.panel.T);
  EXPECT_NEAR(o.materials, r.total_cost, 1e-9 * r.total_cost);

  const ChargeResult free_power = solve(row.make());
  ASSERT_TRUE(free_power.success);
  EXPECT_NEAR(u.materials_cost, free_power.total_cost, 1e-6 * free_power.total_cost);
  ASSERT_TRUE(free_power.why && free_power.why->objective);
  EXPECT_FALSE(free_power.why->unpriced) << "no price, nothing to set beside it";
  EXPECT_FALSE(free_power.why->objective->energy);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnpricedCharge,
                         ::testing::Values(PriceRow{"femn_example", femn_example, 0.08},
                                           PriceRow{"simn_example", simn_example, 0.08},
                                           PriceRow{"femn_dear_power", fixtures::femn_case, 5.0},
                                           PriceRow{"simn_costly_flux", simn_costly_flux, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The FeMn example at 0.08 per kWh: the price moves the charge (the figures, 903.29 in
// materials and 2095.1 kWh per MT without the price), and the optimum is strictly better at it.
TEST(UnpricedCharge, ThePriceMovesTheFeMnExample) {
  const ChargeResult r = solve(priced(femn_example(), 0.08));
  ASSERT_TRUE(r.why && r.why->unpriced && r.why->objective);
  EXPECT_NEAR(r.why->unpriced->materials_cost, 903.29, 0.005);
  EXPECT_NEAR(r.why->unpriced->kwh_per_mt, 2095.1, 0.05);
  EXPECT_GT(r.why->unpriced->objective, r.why->objective->total + 1.0);
}

// Without an LP charge the rule-based one is scored all the same, on its own weights: here the
// ores alone, as no reductant is left to meet the carbon supply.
TEST(ObjectiveTerms, ScoresTheRuleBasedCharge) {
  Case c = priced(fixtures::femn_case(), 0.1);
  c.rfs.clear();
  const ChargeResult r = solve(c);
  ASSERT_TRUE(r.success);
  ASSERT_EQ(r.backend, "greedy");
  ASSERT_TRUE(r.why && r.why->objective);
  EXPECT_FALSE(r.why->unpriced) << "the rules weigh no price: nothing to set beside it";
  const ObjectiveTerms& o = *r.why->objective;
  EXPECT_NEAR(o.materials, r.total_cost, 1e-9 * r.total_cost);

  const Model m(c);
  double mn = 0, fe = 0;
  for (const ChargeLine& line : r.lines) {
    const chemistry::Contributions& k = m.lists.lp_mats.at(line.source).second;
    mn += k.Mn * m.rec.Mn * line.weight;
    fe += k.Fe * m.rec.Fe * line.weight;
  }
  const double mn_miss = std::fabs(mn - c.target.Mn / 100 * c.panel.T);
  const double fe_miss = std::fabs(fe - c.target.Fe / 100 * c.panel.T);
  ASSERT_GT(mn_miss + fe_miss, 0.01) << "a charge on both aims proves nothing here";
  ASSERT_EQ(o.penalties.at(0).key, "mn_deviation");
  ASSERT_EQ(o.penalties.at(1).key, "fe_deviation");
  EXPECT_NEAR(o.penalties[0].amount, mn_miss, 1e-9 * std::max(1.0, mn_miss));
  EXPECT_NEAR(o.penalties[1].amount, fe_miss, 1e-9 * std::max(1.0, fe_miss));
  EXPECT_DOUBLE_EQ(o.penalties[1].cost, o.penalties[1].amount * 1000000);
  EXPECT_EQ(o.carbon.burnt_beyond_mt, 0.0);
}

// A charge without reductant burns no carbon beyond the need: its energy carries no excess
// carbon term at all, rather than the credit the linear form would give.
TEST(ObjectiveTerms, ACarbonShortChargeEarnsNoCredit) {
  const Model m(priced(fixtures::femn_case(), 0.1));
  std::vector<double> weights(m.lists.lp_mats.size(), 0.0);
  weights[0] = 120;  // the rich ore alone
  const ObjectiveTerms o = objective_terms(m.inputs(), weights);
  EXPECT_EQ(o.carbon.burnt_beyond_mt, 0.0);
  EXPECT_EQ(o.carbon.charged_mt, 0.0);
  EXPECT_GT(o.carbon.need_mt, 1.0);

  const chemistry::EnergySettings e = settings_of(m.c).energy;
  const auto& [ore, k] = m.lists.lp_mats[0];
  chemistry::EnergyTerms t = chemistry::material_energy(*ore, k, m.rec, e);
  const double hand = (t.total() - t.excess_carbon) * 120 + m.c.panel.T * (e.metal + e.loss);
  EXPECT_NEAR(o.kwh, hand, 1e-9 * hand);
  EXPECT_DOUBLE_EQ(*o.energy, 0.1 * o.kwh);
}

}  // namespace
}  // namespace smeltwise::optimiser
