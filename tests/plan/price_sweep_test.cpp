// The price walk against solves of the charge model made apart from it: a fresh engine, the
// material's own price (or the furnace's energy price) set by hand, the optimiser's model as the
// optimiser builds it. Run over a table of sheets: both examples, one with limits that bind and
// one whose energy is priced.
#include "plan/price_sweep.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "chemistry/energy.hpp"
#include "lp/linear_solver.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/model_list.hpp"
#include "optimiser/objective_terms.hpp"
#include "plan/example_sheets.hpp"
#include "plan/quiet_road.hpp"
#include "sheet/sheet.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::plan {
namespace {

using testing::example_text;
using testing::input_of;

// The example's text with `extra` (a section or two) added at its top level.
std::string with_sections(const std::string& file, const std::string& extra) {
  std::string text = example_text(file);
  const std::size_t brace = text.find('{');
  return text.insert(brace + 1, extra + ",");
}

SweepSetup setup_of(const std::string& json) {
  std::ostringstream console;
  smeltwise::testing::RecordingLog log;
  auto setup = sweep_setup(run_quietly(input_of(json), {console, log}));
  EXPECT_TRUE(setup) << setup.error();
  return setup.value();
}

// The optimiser's objective and the swept weight at `price`, on a fresh engine with the price
// written into the material (or the furnace) itself.
struct HandSolve {
  double objective = 0.0;
  double swept = 0.0;
};
HandSolve solve_by_hand(SweepSetup setup, const std::string& price, double value) {
  chemistry::FurnaceSettings furnace =
      setup.furnace.value_or(chemistry::default_furnace_settings(setup.product));
  std::size_t swept = 0;
  for (auto* list : {&setup.ores, &setup.rfs})
    for (chemistry::Material& m : *list) {
      if (m.name == price) {
        m.cost = value;
        break;
      }
    }
  if (price == ENERGY_PRICE) furnace.energy.price_per_kwh = value;
  const optimiser::MaterialLists lists = optimiser::compose_material_lists(setup.ores, setup.rfs);
  for (std::size_t j = 0; j < lists.lp_mats.size(); ++j)
    if (lists.lp_mats[j].first->name == price) swept = j;
  const auto rec =
      chemistry::recovery_rates(furnace, setup.product, setup.target.Mn, setup.target.Si);
  std::vector<optimiser::VariableBound> bounds;
  for (const auto& limit : setup.limits) bounds.push_back(optimiser::bound_of(limit));
  const optimiser::ChargeModelInputs inputs{lists.lp_mats, rec,    setup.target, setup.product,
                                            setup.T,       bounds, furnace};
  auto solver = lp::MPSolver::CreateSolver("CLP");
  const auto x = optimiser::build_charge_model(*solver, inputs);
  EXPECT_EQ(solver->Solve(), lp::MPSolver::OPTIMAL) << price << " at " << value;
  // The LP's value leaves out the energy no charge changes; the sweep's objective counts it.
  const double fixed_kwh =
      chemistry::metal_energy(setup.T, setup.T * (setup.target.C / 100), furnace.energy).total();
  const double objective = solver->Objective().Value() + furnace.energy.price_per_kwh * fixed_kwh;
  if (price != ENERGY_PRICE) return {objective, x[swept]->solution_value()};
  double kwh = fixed_kwh;
  for (std::size_t j = 0; j < x.size(); ++j) {
    const auto& [m, k] = lists.lp_mats[j];
    kwh += chemistry::material_energy(*m, k, rec, furnace.energy).total() * x[j]->solution_value();
  }
  return {objective, kwh};
}

struct SheetCase {
  const char* why;
  std::string json;
  std::vector<std::string> prices;  // what to sweep; empty: every material
};

std::vector<SheetCase> sheet_cases() {
  return {
      {"HC FeMn example", example_text("hc_femn.json"), {}},
      {"HC SiMn example", example_text("hc_simn.json"), {}},
      {"HC FeMn with limits that bind",
       with_sections(
           "hc_femn.json",
           R"("limits": {"ores": [{"max_mt": 0.5}, {}, {"min_mt": 0.2, "max_mt": 0.9}]})"),
       {}},
      {"HC FeMn with its energy priced",
       with_sections("hc_femn.json", R"("furnace": {"energy": {"price_per_kwh": 0.08}})"),
       {"kWh", "Metallurgical coke 40-80 mm", "Pilbara Gate ferruginous ore"}},
  };
}

class PriceSweepSheets : public ::testing::TestWithParam<SheetCase> {};

TEST_P(PriceSweepSheets, EveryPieceIsOptimalAtItsEndsAndInsideAndTheWeightIsTheSlope) {
  const SheetCase& c = GetParam();
  const SweepSetup setup = setup_of(c.json);
  std::vector<std::string> prices = c.prices;
  if (prices.empty()) {
    for (const auto* list : {&setup.ores, &setup.rfs})
      for (const auto& m : *list) prices.push_back(m.name);
  }
  for (const std::string& price : prices) {
    SCOPED_TRACE(price);
    const double today = todays_price(setup, price).value();
    const double to = price == ENERGY_PRICE ? 0.5 : std::max(50.0, 3 * today);
    auto sweep = sweep_price(setup, price, 0.0, to);
    ASSERT_TRUE(sweep) << sweep.error();
    ASSERT_TRUE(sweep->gaps.empty()) << sweep->gaps.front().why;
    ASSERT_FALSE(sweep->pieces.empty());
    EXPECT_EQ(sweep->pieces.front().from, 0.0);
    EXPECT_EQ(sweep->pieces.back().to, to);
    for (std::size_t i = 0; i < sweep->pieces.size(); ++i) {
      const SweepPiece& piece = sweep->pieces[i];
      const double scale = std::max(1.0, std::abs(piece.objective_from));
      for (const double at : {piece.from, (piece.from + piece.to) / 2, piece.to}) {
        const double expected = piece.objective_from + piece.swept_weight * (at - piece.from);
        EXPECT_NEAR(solve_by_hand(setup, price, at).objective, expected, 1e-6 * scale)
            << "piece " << i << " [" << piece.from << ", " << piece.to << "] at " << at;
      }
      if (piece.to - piece.from > 1e-3) {
        EXPECT_NEAR((piece.objective_to - piece.objective_from) / (piece.to - piece.from),
                    piece.swept_weight, 1e-6 * std::max(1.0, piece.swept_weight));
        EXPECT_NEAR(solve_by_hand(setup, price, (piece.from + piece.to) / 2).swept,
                    piece.swept_weight, 1e-6 * std::max(1.0, std::abs(piece.swept_weight)));
      }
      if (i == 0) continue;
      const SweepPiece& before = sweep->pieces[i - 1];
      EXPECT_EQ(before.to, piece.from);
      EXPECT_NEAR(before.objective_to, piece.objective_from, 1e-6 * scale);
      bool differs = false;
      for (std::size_t j = 0; j < piece.weights.size(); ++j)
        differs = differs || std::abs(piece.weights[j] - before.weights[j]) > 1e-6;
      EXPECT_TRUE(differs) << "pieces " << i - 1 << " and " << i << " hold one charge";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, PriceSweepSheets, ::testing::ValuesIn(sheet_cases()),
                         [](const auto& info) {
                           std::string name;
                           for (const char ch : std::string(info.param.why))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

}  // namespace
}  // namespace smeltwise::plan

namespace smeltwise::plan {
namespace {

struct RefusedCase {
  const char* why;
  std::string price;
  double from, to;
  const char* says;
};

class PriceSweepRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PriceSweepRefuses, ARangeOrNameItCannotWalk) {
  const RefusedCase& c = GetParam();
  static const SweepSetup setup = setup_of(example_text("hc_femn.json"));
  auto sweep = sweep_price(setup, c.price, c.from, c.to);
  ASSERT_FALSE(sweep);
  EXPECT_NE(sweep.error().find(c.says), std::string::npos) << sweep.error();
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceSweepRefuses,
    ::testing::Values(
        RefusedCase{"below zero", "Dolomite", -1, 10, "lies outside 0 to 1000000000.0 per MT"},
        RefusedCase{"past 1e9", "Dolomite", 0, 2e9, "lies outside"},
        RefusedCase{"from above to", "Dolomite", 20, 10, "starts above its end"},
        RefusedCase{"not a number", "Dolomite", NaN, 10, "two numbers"},
        RefusedCase{"energy past its setting", "kWh", 0, 11, "0 to 10.0 per kWh"},
        RefusedCase{"no such material", "Coke", 0, 10, "No material of the charge model"}),
    [](const auto& info) {
      std::string name;
      for (const char ch : std::string(info.param.why))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// No charge meets the windows at any price: a price changes only the cost, so the whole range
// is one gap, and the walk ends after one solve.
TEST(PriceSweep, ALimitNoChargeCanMeetLeavesTheWholeRangeAGap) {
  const SweepSetup setup = setup_of(
      with_sections("hc_femn.json", R"("limits": {"reductants_fluxes": [{"min_mt": 40}]})"));
  auto sweep = sweep_price(setup, "Dolomite", 0, 100);
  ASSERT_TRUE(sweep) << sweep.error();
  EXPECT_TRUE(sweep->pieces.empty());
  ASSERT_EQ(sweep->gaps.size(), 1U);
  EXPECT_EQ(sweep->gaps[0].from, 0.0);
  EXPECT_EQ(sweep->gaps[0].to, 100.0);
  EXPECT_EQ(sweep->gaps[0].why, "No charge meets the furnace windows and the limits");
  EXPECT_EQ(sweep->solves, 1);
}

// At the sheet's own prices a piece's figures are those the results and Why This Charge show:
// the objective the why adds up (its fixed energy included) and, for the energy price, the
// charge's whole kWh.
TEST(PriceSweep, AtTodaysPricesItsFiguresAreTheWhysOwn) {
  const SweepSetup setup =
      setup_of(with_sections("hc_femn.json", R"("furnace": {"energy": {"price_per_kwh": 0.08}})"));
  const chemistry::FurnaceSettings furnace = *setup.furnace;
  const optimiser::MaterialLists lists = optimiser::compose_material_lists(setup.ores, setup.rfs);
  const auto rec =
      chemistry::recovery_rates(furnace, setup.product, setup.target.Mn, setup.target.Si);
  std::vector<optimiser::VariableBound> bounds;
  for (const auto& limit : setup.limits) bounds.push_back(optimiser::bound_of(limit));
  const optimiser::ChargeModelInputs inputs{lists.lp_mats, rec,    setup.target, setup.product,
                                            setup.T,       bounds, furnace};
  for (const std::string price : {"kWh", "Dolomite"}) {
    SCOPED_TRACE(price);
    const double today = todays_price(setup, price).value();
    auto sweep = sweep_price(setup, price, today, today);
    ASSERT_TRUE(sweep) << sweep.error();
    ASSERT_EQ(sweep->pieces.size(), 1U);
    const SweepPiece& piece = sweep->pieces[0];
    const optimiser::ObjectiveTerms terms = optimiser::objective_terms(inputs, piece.weights);
    EXPECT_NEAR(piece.objective_from, terms.total, 1e-6 * terms.total);
    if (price == ENERGY_PRICE) {
      EXPECT_NEAR(piece.swept_weight, terms.kwh, 1e-6 * terms.kwh);
    }
  }
}

// A range of one price is one piece of no width, and the demand curve reads the swept weight
// per MT of metal at both ends of every piece.
TEST(PriceSweep, APointRangeAndTheDemandCurve) {
  const SweepSetup setup = setup_of(example_text("hc_femn.json"));
  const std::string ore = "Volta Coast siliceous ore";
  auto point = sweep_price(setup, ore, 150, 150);
  ASSERT_TRUE(point) << point.error();
  ASSERT_EQ(point->pieces.size(), 1U);
  EXPECT_EQ(point->pieces[0].from, 150.0);
  EXPECT_EQ(point->pieces[0].to, 150.0);

  // "-0" is the price 0, and no figure of the sweep carries its sign.
  auto zero = sweep_price(setup, ore, -0.0, -0.0);
  ASSERT_TRUE(zero) << zero.error();
  ASSERT_EQ(zero->pieces.size(), 1U);
  EXPECT_FALSE(std::signbit(zero->from) || std::signbit(zero->to) ||
               std::signbit(zero->pieces[0].from) || std::signbit(zero->pieces[0].to));

  auto sweep = sweep_price(setup, ore, 0, 400);
  ASSERT_TRUE(sweep) << sweep.error();
  const std::vector<DemandPoint> curve = demand_curve(*sweep);
  ASSERT_EQ(curve.size(), 2 * sweep->pieces.size());
  for (std::size_t i = 0; i < sweep->pieces.size(); ++i) {
    EXPECT_EQ(curve[2 * i].price, sweep->pieces[i].from);
    EXPECT_EQ(curve[2 * i + 1].price, sweep->pieces[i].to);
    EXPECT_DOUBLE_EQ(curve[2 * i].mt_per_mt, sweep->pieces[i].swept_weight / setup.T);
  }
  // Dearer, the ore is taken less, never more.
  for (std::size_t i = 1; i < curve.size(); ++i)
    EXPECT_LE(curve[i].mt_per_mt, curve[i - 1].mt_per_mt + 1e-9);
  EXPECT_GT(sweep->pieces.size(), 1U);
}

}  // namespace
}  // namespace smeltwise::plan
