// The electric energy in the charge model: a price per kWh adds each material's energy to its
// cost, and the carbon ceiling is a hard window like the others. Both are checked against
// models built apart from the code under test: costs folded by hand, a row added by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chemistry/constants.hpp"
#include "chemistry/furnace_settings.hpp"
#include "lp/linear_solver.hpp"
#include "optimiser/charge_cases.hpp"
#include "optimiser/charge_fixtures.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/model_list.hpp"
#include "optimiser/optimize.hpp"
#include "optimiser/sensitivity.hpp"
#include "support/hand_energy.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::optimiser {
namespace {

using fixtures::Case;
using fixtures::femn_case;
using fixtures::simn_case;

using chemistry::FurnaceSettings;
using chemistry::Material;
using chemistry::MW_FRAC;
using chemistry::Product;
using chemistry::RecoveryRates;
using chemistry::STOICH_C;
using chemistry::Target;
using testing::hand_kwh_per_mt;

// A cheap coal whose ash is nearly all silica: cheap carbon and cheap SiO2 for the Si of HC
// SiMn at once, so that without a ceiling the charge takes far more carbon than it needs.
Material siliceous_coal() {
  return {.name = "Siliceous coal",
          .cost = 10,
          .group = chemistry::Group::rf,
          .Moi = 0.05,
          .SiO2 = 0.95,
          .Al2O3 = 0.03,
          .CaO = 0.02,
          .Ash = 0.50,
          .FC = 0.45};
}

// Without quartz the coal is the cheap SiO2 source.
Case coal_case() {
  Case c = simn_case();
  c.rfs = {fixtures::coke(), fixtures::limestone(), fixtures::dolomite(), siliceous_coal()};
  return c;
}

FurnaceSettings settings_of(const Case& c) {
  return c.panel.furnace.value_or(chemistry::default_furnace_settings(c.panel.product));
}

RecoveryRates rates_of(const Case& c) {
  return chemistry::recovery_rates(settings_of(c), c.panel.product, c.target.Mn, c.target.Si);
}

ChargeResult solve(const Case& c, bool explain = false) {
  std::ostringstream console;
  testing::RecordingLog log;
  return optimize(c.ores, c.rfs, c.target, c.panel,
                  {console, log, default_solver_factory(), explain});
}

// Weights by model-list position, 0 for a material left out.
std::vector<double> weights_of(const ChargeResult& r, std::size_t n) {
  std::vector<double> w(n, 0.0);
  for (const ChargeLine& line : r.lines) w.at(line.source) = line.weight;
  return w;
}

void expect_same_weights(const std::vector<double>& a, const std::vector<double>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t j = 0; j < a.size(); ++j)
    EXPECT_NEAR(a[j], b[j], 1e-6 * std::max(1.0, b[j])) << "material " << j;
}

struct PriceRow {
  const char* name;
  Case (*make)();
  double price;
};

class PricedEnergy : public ::testing::TestWithParam<PriceRow> {};

// The energy is linear in the weights, so a price p gives the charge that the same sheet gives
// without a price when each material costs p x its kWh per MT more.
TEST_P(PricedEnergy, IsTheChargeOfCostsFoldedByHand) {
  const PriceRow& row = GetParam();
  Case priced = row.make();
  FurnaceSettings s = settings_of(priced);
  s.energy.price_per_kwh = row.price;
  priced.panel.furnace = s;

  Case folded = row.make();
  const RecoveryRates R = rates_of(folded);
  for (auto* list : {&folded.ores, &folded.rfs})
    for (Material& m : *list) m.cost += row.price * hand_kwh_per_mt(m, R, s.energy);

  const ChargeResult a = solve(priced);
  const ChargeResult b = solve(folded);
  ASSERT_TRUE(a.success);
  ASSERT_TRUE(b.success);
  EXPECT_EQ(a.backend, "CBC");
  const std::size_t n = priced.ores.size() + priced.rfs.size();
  expect_same_weights(weights_of(a, n), weights_of(b, n));
}

INSTANTIATE_TEST_SUITE_P(Rows, PricedEnergy,
                         ::testing::Values(PriceRow{"femn_cheap_power", femn_case, 0.08},
                                           PriceRow{"femn_dear_power", femn_case, 5.0},
                                           PriceRow{"simn_cheap_power", simn_case, 0.08},
                                           PriceRow{"siliceous_coal", coal_case, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The price adds p x E to what the optimiser minimises, so the priced optimum never takes more
// energy than the unpriced one.
TEST(PricedEnergy, APriceNeverRaisesTheEnergy) {
  for (Case (*make)() : {femn_case, simn_case, coal_case}) {
    Case c = make();
    const ChargeResult free_power = solve(c);
    FurnaceSettings s = settings_of(c);
    s.energy.price_per_kwh = 2.0;
    c.panel.furnace = s;
    const ChargeResult dear_power = solve(c);
    const RecoveryRates R = rates_of(c);
    const auto kwh = [&](const ChargeResult& r) {
      double sum = 0;
      for (const ChargeLine& line : r.lines) {
        const Material& m =
            line.source < c.ores.size() ? c.ores[line.source] : c.rfs[line.source - c.ores.size()];
        sum += line.weight * hand_kwh_per_mt(m, R, s.energy);
      }
      return sum;
    };
    EXPECT_LE(kwh(dear_power), kwh(free_power) + 1e-6 * kwh(free_power));
  }
}

// With a price the figures come from the priced solve: a material left out comes in just below
// the price it enters at, and stays out just above it, with the energy still priced.
TEST(PricedEnergy, EnteringPricesHoldWithThePrice) {
  int checked = 0;
  for (Case (*make)() : {femn_case, simn_case, coal_case}) {
    Case c = make();
    // A dear copy of an ore and of the dolomite, which the charge leaves out.
    Material dear_ore = fixtures::high_grade_ore();
    dear_ore.name = "Dear ore";
    dear_ore.cost = 900;
    c.ores.push_back(dear_ore);
    Material dear_flux = fixtures::dolomite();
    dear_flux.name = "Dear dolomite";
    dear_flux.cost = 400;
    c.rfs.push_back(dear_flux);
    FurnaceSettings s = settings_of(c);
    s.energy.price_per_kwh = 0.5;
    c.panel.furnace = s;
    const ChargeResult base = solve(c, true);
    ASSERT_TRUE(base.why && base.why->sensitivity);
    const auto& materials = base.why->sensitivity->materials;
    for (std::size_t j = 0; j < materials.size(); ++j) {
      if (materials[j].in_charge || !materials[j].enters_at_or_below) continue;
      SCOPED_TRACE(materials[j].name);
      const double e = *materials[j].enters_at_or_below;
      const double d = 1e-3 * std::max(1.0, e);
      const auto weight_at = [&](double cost) {
        Case repriced = c;
        Material& m =
            j < repriced.ores.size() ? repriced.ores[j] : repriced.rfs[j - repriced.ores.size()];
        m.cost = cost;
        return weights_of(solve(repriced), materials.size())[j];
      };
      EXPECT_GT(weight_at(e - d), 1e-7);
      EXPECT_LE(weight_at(e + d), 1e-7);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

// The ceiling's row written out by hand on a model without it: fixed carbon at most k times
// the need, the reduction's with its excess plus the metal's.
struct HandSolve {
  std::vector<double> weights;
  double objective = 0;
};

HandSolve solve_with_hand_ceiling(const Case& c, double k) {
  const MaterialLists lists = compose_material_lists(c.ores, c.rfs);
  const RecoveryRates R = rates_of(c);
  FurnaceSettings s = settings_of(c);
  s.carbon_ceiling.reset();  // the row below is the only ceiling
  std::unique_ptr<lp::MPSolver> solver = lp::MPSolver::CreateSolver("CLP");
  const ChargeModelHandles model = build_charge_model_handles(
      *solver, {lists.lp_mats, R, c.target, c.panel.product, c.panel.T, {}, s});
  const double c_metal = c.panel.T * c.target.C / 100;
  lp::MPConstraint* row = solver->MakeRowConstraint(-lp::MPSolver::infinity(), k * c_metal);
  for (std::size_t j = 0; j < model.x.size(); ++j) {
    const chemistry::Contributions& kj = lists.lp_mats[j].second;
    const double r = STOICH_C.MnO * kj.Mn_from_MnO * R.Mn + STOICH_C.MnO2 * kj.Mn_from_MnO2 * R.Mn +
                     STOICH_C.FeO * kj.Fe_from_FeO * R.Fe +
                     STOICH_C.Fe2O3 * kj.Fe_from_Fe2O3 * R.Fe +
                     STOICH_C.SiO2 * kj.Si_from_SiO2 * R.Si;
    row->SetCoefficient(model.x[j], kj.C - k * (1 + s.carbon_excess) * r);
  }
  EXPECT_EQ(solver->Solve(), lp::MPSolver::OPTIMAL);
  HandSolve out;
  for (const lp::MPVariable* x : model.x) out.weights.push_back(x->solution_value());
  out.objective = solver->Objective().Value();
  return out;
}

double carbon_ratio(const ChargeResult& r, const Case& c) {
  const MaterialLists lists = compose_material_lists(c.ores, c.rfs);
  const ChargeModelInputs in{lists.lp_mats, rates_of(c), c.target,      c.panel.product,
                             c.panel.T,     {},          settings_of(c)};
  return measure_charge(in, weights_of(r, lists.lp_mats.size())).carbon_ratio;
}

TEST(CarbonCeiling, ABindingCeilingHoldsAndCostsWhatTheRowAddedByHandCosts) {
  Case c = coal_case();
  const ChargeResult open = solve(c);
  ASSERT_TRUE(open.success);
  const double open_ratio = carbon_ratio(open, c);
  ASSERT_GT(open_ratio, 1.5) << "the fixture no longer takes excess carbon";

  FurnaceSettings s = settings_of(c);
  s.carbon_ceiling = 1.1;
  c.panel.furnace = s;
  const ChargeResult ceiled = solve(c, true);
  ASSERT_TRUE(ceiled.success);
  EXPECT_EQ(ceiled.backend, "CBC");
  EXPECT_NEAR(carbon_ratio(ceiled, c), 1.1, 1e-6);

  const HandSolve hand = solve_with_hand_ceiling(c, 1.1);
  expect_same_weights(weights_of(ceiled, hand.weights.size()), hand.weights);
  double hand_cost = 0;
  for (std::size_t j = 0; j < hand.weights.size(); ++j) {
    hand_cost += hand.weights[j] * (j < c.ores.size() ? c.ores[j] : c.rfs[j - c.ores.size()]).cost;
  }
  EXPECT_NEAR(ceiled.total_cost, hand_cost, 1e-6 * hand_cost);
  // The ceiling costs the optimiser: a far ceiling leaves the charge of the open sheet.
  EXPECT_GT(hand.objective, solve_with_hand_ceiling(c, 10).objective + 1.0);

  // The why figures name it, binding, and price a step of it as a re-solve a step higher does.
  ASSERT_TRUE(ceiled.why && ceiled.why->sensitivity);
  const WindowSensitivity* w = nullptr;
  for (const auto& row : ceiled.why->sensitivity->windows)
    if (row.window == "Carbon ceiling") w = &row;
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->binding);
  EXPECT_EQ(w->step, "0.1 x carbon need");
  const double tiny = 0.001;
  const HandSolve higher = solve_with_hand_ceiling(c, 1.1 + tiny);
  EXPECT_LT(w->cost_per_step, 0.0);
  EXPECT_NEAR(w->cost_per_step * tiny / 0.1, higher.objective - hand.objective,
              1e-3 * std::fabs(w->cost_per_step * tiny / 0.1));
}

TEST(CarbonCeiling, AFreeCeilingChangesNoWeight) {
  Case c = femn_case();
  const ChargeResult open = solve(c);
  FurnaceSettings s = settings_of(c);
  s.carbon_ceiling = 3.0;
  c.panel.furnace = s;
  const ChargeResult ceiled = solve(c, true);
  const std::size_t n = c.ores.size() + c.rfs.size();
  expect_same_weights(weights_of(ceiled, n), weights_of(open, n));
  ASSERT_TRUE(ceiled.why && ceiled.why->sensitivity);
  bool named = false;
  for (const auto& row : ceiled.why->sensitivity->windows) {
    if (row.window != "Carbon ceiling") continue;
    named = true;
    EXPECT_FALSE(row.binding);
    EXPECT_EQ(row.cost_per_step, 0.0);
  }
  EXPECT_TRUE(named);
}

// A minimum of coke that brings more carbon than the ceiling allows: no LP charge, and the
// explanation names the ceiling and the minimum as windows that cannot hold together.
TEST(CarbonCeiling, IsNamedInTheConflictWhenItCannotHold) {
  Case c = femn_case();
  FurnaceSettings s = settings_of(c);
  s.carbon_ceiling = 1.0;
  c.panel.furnace = s;
  c.panel.limits.resize(c.ores.size() + 1);
  c.panel.limits.back().min_mt = 60.0;  // Coke, the first reductant
  const ChargeResult r = solve(c, true);
  EXPECT_EQ(r.backend, "greedy");
  ASSERT_TRUE(r.why && r.why->explanation);
  const InfeasibilityExplanation& e = *r.why->explanation;
  ASSERT_TRUE(e.elastic_solved);
  const auto named = [](const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_TRUE(named(e.conflicting, "Carbon ceiling"));
  EXPECT_TRUE(named(e.conflicting, "Coke minimum 60.00 MT"));
  std::vector<std::string> broken;
  for (const BrokenWindow& b : e.broken) {
    broken.push_back(b.window);
    if (b.window != "Carbon ceiling") continue;
    EXPECT_EQ(b.measure, "Carbon/need");
    EXPECT_EQ(b.unit, "");
    EXPECT_EQ(b.high, 1.0);
    EXPECT_FALSE(b.low);
    EXPECT_GT(b.reachable, 1.0);
  }
  EXPECT_TRUE(named(broken, "Carbon ceiling") || named(broken, "Coke minimum 60.00 MT"));
}

// The fallback charges by the materials' own costs: a price changes none of its lines.
TEST(PricedEnergy, TheRuleBasedChargeIgnoresThePrice) {
  Case c = femn_case();
  c.rfs.clear();  // no carbon: the carbon supply cannot be met
  FurnaceSettings s = settings_of(c);
  c.panel.furnace = s;
  const ChargeResult unpriced = solve(c);
  ASSERT_EQ(unpriced.backend, "greedy");
  s.energy.price_per_kwh = 0.1;
  c.panel.furnace = s;
  const ChargeResult priced = solve(c);
  ASSERT_EQ(priced.backend, "greedy");
  EXPECT_EQ(priced.lines, unpriced.lines);
  EXPECT_EQ(priced.warnings, unpriced.warnings);
}

}  // namespace
}  // namespace smeltwise::optimiser
