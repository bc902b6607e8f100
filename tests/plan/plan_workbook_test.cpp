// The workbook rows of a price walk and of a comparison: numbers as number cells, a column per
// material some piece takes, and a note for every stretch or column without an LP charge.
#include "plan/plan_workbook.hpp"

#include <gtest/gtest.h>

namespace smeltwise::plan {
namespace {

using calculation::ReportCell;
using calculation::ReportRow;

TEST(PlanWorkbook, SweepRowsHoldEveryPieceAndEveryGap) {
  PriceSweep sweep;
  sweep.price = "Ore A";
  sweep.from = 0;
  sweep.to = 300;
  sweep.T = 2;
  sweep.materials = {"Ore A", "Coke", "Lime"};
  sweep.pieces = {{0, 100, {{"Ore A", 1.5}, {"Coke", 0.5}}, {1.5, 0.5, 0.0}, 10, 160, 20, 170, 1.5},
                  {100, 200, {{"Coke", 0.7}}, {0.0, 0.7, 0.0}, 160, 160, 30, 30, 0.0}};
  sweep.gaps = {{200, 300, "No charge meets the furnace windows and the limits"}};
  const std::vector<ReportRow> rows = sweep_rows(sweep);
  ASSERT_EQ(rows.size(), 5U);  // title, header, two pieces, one gap
  EXPECT_EQ(rows[0].kind, ReportRow::Kind::title);
  ASSERT_EQ(rows[1].cells.size(), 10U);  // eight figures, Ore A and Coke; Lime never charged
  EXPECT_EQ(rows[1].cells[8].text, "Ore A (MT)");
  EXPECT_EQ(rows[1].cells[9].text, "Coke (MT)");
  const ReportRow& first = rows[2];
  EXPECT_EQ(first.cells[3].kind, ReportCell::Kind::number);
  EXPECT_DOUBLE_EQ(first.cells[3].value, 0.75);  // 1.5 MT per 2 MT of metal
  EXPECT_DOUBLE_EQ(rows[3].cells[9].value, 0.7);
  EXPECT_EQ(rows[4].kind, ReportRow::Kind::note);
  EXPECT_EQ(rows[4].cells[0].text,
            "No LP charge from 200.0 to 300.0: No charge meets the furnace windows and the limits");
}

TEST(PlanWorkbook, ScenarioRowsLeaveAColumnWithoutAnLpChargeEmptyAndSaySo) {
  ScenarioComparison c;
  c.base = {"Base", ScenarioColumn::Status::ok, "", {{"Ore A", 1.0}}, 100, 2000, std::nullopt, 100};
  c.scenarios = {
      {"Dear", ScenarioColumn::Status::ok, "", {{"Ore A", 0.8}}, 90, 1900, 95.0, 185},
      {"None", ScenarioColumn::Status::no_lp_charge, "No LP charge: none", {}, 0, 0, {}, 0}};
  c.differences = {ScenarioDifference{{{"Ore A", -0.2}}, -10, -100, 95.0, 85}, std::nullopt};
  const std::vector<ReportRow> rows = scenario_rows(c);
  // title, header, Ore A, materials cost, energy, energy cost, cost per MT, one note
  ASSERT_EQ(rows.size(), 8U);
  EXPECT_EQ(rows[1].cells.size(), 6U);  // label, Base, Dear, vs Base, None, vs Base
  EXPECT_DOUBLE_EQ(rows[2].cells[3].value, -0.2);
  EXPECT_EQ(rows[2].cells[4].kind, ReportCell::Kind::text);  // None: empty
  EXPECT_TRUE(rows[2].cells[4].text.empty());
  EXPECT_TRUE(rows[5].cells[1].text.empty());  // the base's energy is not priced
  EXPECT_DOUBLE_EQ(rows[5].cells[2].value, 95.0);
  EXPECT_EQ(rows[7].cells[0].text, "None: No LP charge: none");
}

}  // namespace
}  // namespace smeltwise::plan
