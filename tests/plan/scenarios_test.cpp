// Scenarios against calculations of copies of the sheet whose prices were changed by hand.
#include "plan/scenarios.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "plan/example_sheets.hpp"
#include "plan/quiet_road.hpp"
#include "sheet/sheet.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::plan {
namespace {

using testing::example_text;
using testing::input_of;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

struct Services {
  std::ostringstream console;
  smeltwise::testing::RecordingLog log;
  optimiser::OptimizeServices of() { return {console, log}; }
};

TEST(Scenarios, EachEqualsTheSheetWithItsPricesChangedByHand) {
  const std::string sheet = example_text("hc_femn.json");
  const std::vector<Scenario> scenarios{
      {"Coke +10 %", {{"Metallurgical coke 40-80 mm", {PriceChange::Kind::percent, 10}}}, 0.09},
      {"Cheap siliceous ore",
       {{"Volta Coast siliceous ore", {PriceChange::Kind::price, 100}}},
       {}}};
  // The same changes typed into copies of the sheet.
  const std::vector<std::string> by_hand{
      replaced(replaced(sheet, R"("Cost/MT": "395")", R"("Cost/MT": "434.5")"), R"("product")",
               R"("furnace": {"energy": {"price_per_kwh": 0.09}}, "product")"),
      replaced(sheet, R"("Cost/MT": "150")", R"("Cost/MT": "100")")};

  Services services;
  const ScenarioComparison comparison =
      compare_scenarios(input_of(sheet), scenarios, services.of());
  ASSERT_EQ(comparison.base.status, ScenarioColumn::Status::ok) << comparison.base.message;
  ASSERT_EQ(comparison.scenarios.size(), 2U);
  for (std::size_t i = 0; i < scenarios.size(); ++i) {
    SCOPED_TRACE(scenarios[i].name);
    const ScenarioColumn& column = comparison.scenarios[i];
    ASSERT_EQ(column.status, ScenarioColumn::Status::ok) << column.message;
    const QuietRun hand = run_quietly(input_of(by_hand[i]), services.of());
    ASSERT_TRUE(hand.outcome.result.success);
    EXPECT_NEAR(column.total_cost, hand.outcome.result.total_cost, 1e-9);
    std::vector<double> weights(column.lines.size(), 0.0);
    for (const auto& line : hand.outcome.result.lines) weights[line.source] += line.weight;
    for (std::size_t j = 0; j < weights.size(); ++j)
      EXPECT_NEAR(column.lines[j].weight, weights[j], 1e-9) << column.lines[j].name;
    const auto& d = comparison.differences[i];
    ASSERT_TRUE(d.has_value());
    EXPECT_DOUBLE_EQ(d->total_cost, column.total_cost - comparison.base.total_cost);
    EXPECT_DOUBLE_EQ(d->cost_per_mt, column.cost_per_mt - comparison.base.cost_per_mt);
  }
  // Priced energy counts in the cost per MT: 0.09 per kWh on the first scenario's kWh.
  const ScenarioColumn& priced = comparison.scenarios[0];
  ASSERT_TRUE(priced.energy_cost.has_value());
  EXPECT_NEAR(*priced.energy_cost, 0.09 * priced.energy_kwh, 1e-6);
  EXPECT_NEAR(priced.cost_per_mt, priced.total_cost + *priced.energy_cost, 1e-9);  // T = 1
  EXPECT_FALSE(comparison.base.energy_cost.has_value());
}

// A scenario that cannot be run, or that finds no LP charge, says so in its own column and
// has no difference; the others are compared all the same.
TEST(Scenarios, AColumnWithoutAnLpChargeSaysSo) {
  const std::string sheet = example_text("hc_femn.json");
  Services services;
  const ScenarioComparison renamed = compare_scenarios(
      input_of(sheet), {{"Gone", {{"Old coke", {PriceChange::Kind::price, 1}}}, {}}},
      services.of());
  EXPECT_EQ(renamed.scenarios[0].status, ScenarioColumn::Status::error);
  EXPECT_EQ(renamed.scenarios[0].message, "No grid row is named \"Old coke\"");
  EXPECT_FALSE(renamed.differences[0].has_value());

  const std::string no_lp = replaced(
      sheet, R"("product")", R"("limits": {"reductants_fluxes": [{"min_mt": 40}]}, "product")");
  const ScenarioComparison none = compare_scenarios(
      input_of(no_lp),
      {{"Dear coke", {{"Low-ash anthracite", {PriceChange::Kind::percent, 50}}}, {}}},
      services.of());
  EXPECT_EQ(none.base.status, ScenarioColumn::Status::no_lp_charge);
  EXPECT_EQ(none.scenarios[0].status, ScenarioColumn::Status::no_lp_charge);
  EXPECT_NE(none.scenarios[0].message.find("No LP charge"), std::string::npos);
  EXPECT_TRUE(none.scenarios[0].lines.empty());
  EXPECT_FALSE(none.differences[0].has_value());
}

// A price of 0 is one the cost rule leaves out: the column says so rather than show the row at
// 0 MT as if the charge had passed it over.
TEST(Scenarios, APriceOfZeroIsRefusedInItsColumn) {
  const std::string sheet = example_text("hc_femn.json");
  const std::vector<Scenario> scenarios{
      {"Free dolomite", {{"Dolomite", {PriceChange::Kind::price, 0}}}, {}},
      {"Dolomite given away", {{"Dolomite", {PriceChange::Kind::percent, -100}}}, {}}};
  Services services;
  const ScenarioComparison comparison =
      compare_scenarios(input_of(sheet), scenarios, services.of());
  for (std::size_t i = 0; i < scenarios.size(); ++i) {
    SCOPED_TRACE(scenarios[i].name);
    EXPECT_EQ(comparison.scenarios[i].status, ScenarioColumn::Status::error);
    EXPECT_EQ(comparison.scenarios[i].message,
              "The price of \"Dolomite\" would be 0.0: a row is charged only at a price above 0");
    EXPECT_FALSE(comparison.differences[i].has_value());
  }
}

// A row the sheet leaves out for want of a price, priced by a scenario, is in that scenario's
// model list only: every column still reads each row against its own name.
TEST(Scenarios, ARowPricedOnlyByTheScenarioReadsAgainstItsName) {
  const std::string sheet =
      replaced(example_text("hc_femn.json"), R"("Cost/MT": "420")", R"("Cost/MT": "0")");
  const std::vector<Scenario> scenarios{
      {"Karoo priced", {{"Karoo Ridge high-grade oxide", {PriceChange::Kind::price, 420}}}, {}}};
  Services services;
  const ScenarioComparison comparison =
      compare_scenarios(input_of(sheet), scenarios, services.of());
  const ScenarioColumn& base = comparison.base;
  const ScenarioColumn& priced = comparison.scenarios[0];
  ASSERT_EQ(base.status, ScenarioColumn::Status::ok) << base.message;
  ASSERT_EQ(priced.status, ScenarioColumn::Status::ok) << priced.message;
  ASSERT_EQ(base.lines.size(), priced.lines.size());
  for (std::size_t j = 0; j < base.lines.size(); ++j)
    EXPECT_EQ(base.lines[j].name, priced.lines[j].name);
  ASSERT_EQ(priced.lines.front().name, "Karoo Ridge high-grade oxide");
  EXPECT_EQ(base.lines.front().weight, 0.0);

  // The scenario's weights are those of the sheet with the price typed in, row by row.
  const QuietRun hand = run_quietly(input_of(example_text("hc_femn.json")), services.of());
  ASSERT_TRUE(hand.outcome.result.success);
  for (const auto& line : hand.outcome.result.lines) {
    double shown = -1;
    for (const SweepLine& l : priced.lines)
      if (l.name == line.name) shown = l.weight;
    EXPECT_NEAR(shown, line.weight, 1e-9) << line.name;
  }
  const auto& d = comparison.differences[0];
  ASSERT_TRUE(d.has_value());
  for (std::size_t j = 0; j < d->lines.size(); ++j)
    EXPECT_DOUBLE_EQ(d->lines[j].weight, priced.lines[j].weight - base.lines[j].weight);
}

}  // namespace
}  // namespace smeltwise::plan
