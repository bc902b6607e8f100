// The groups the workbook adds below the report: what the results window shows besides the
// report's rows, in the window's order, each group only when it has something to say. The
// workbook itself is read back by a real reader in the CTest check xlsx_read_back.
#include "calculation/workbook_groups.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calculation/xlsx_report.hpp"

namespace smeltwise::calculation {
namespace {

using Kind = ReportRow::Kind;

// A row as one line of text: its kind, then each cell ("7.000" for a number of three decimals).
std::string row_text(const ReportRow& row) {
  static const char* const kinds[] = {"title", "header", "line", "total", "blank", "note"};
  std::ostringstream out;
  out << kinds[static_cast<int>(row.kind)];
  for (const ReportCell& cell : row.cells) {
    if (cell.kind == ReportCell::Kind::number) {
      out << " | #" << csv_number(cell.value, cell.decimals);
    } else {
      out << " | " << cell.text;
    }
  }
  return out.str();
}

std::vector<std::string> texts(const std::vector<ReportRow>& rows) {
  std::vector<std::string> out;
  out.reserve(rows.size());
  for (const ReportRow& row : rows) out.push_back(row_text(row));
  return out;
}

ChargeResults shown_results() {
  ChargeResults results;
  results.assessment.grand_total = 500.0;
  results.assessment.achieved = AchievedMetal{75.0, 1.5, 0.2, 0.05, 16.25, 7.0};
  results.assessment.slag_mass = 0.5;
  results.assessment.basicity = 0.6;
  results.assessment.mn_fe_ratio = 7.5;
  results.slag = {{"CaO", 20.0},   {"MgO", 5.0},  {"SiO2", 30.0},
                  {"Al2O3", 10.0}, {"MnO", 30.0}, {"FeO", 5.0}};
  results.energy.terms = {1000, -500, 10, 100, 250, 410, 80, 40, 200, 350};
  results.energy.kwh = 1940;
  results.energy.kwh_per_mt = 1940;
  return results;
}

// The energy group as the window shows it, for T MT; `priced` adds the price rows of 0.1 per
// kWh and a charge cost of 500.
std::vector<std::string> energy_rows(double T, bool priced) {
  std::vector<std::string> rows{"blank", "title | ELECTRIC ENERGY",
                                "line | kWh per MT of metal | #" + csv_number(1940 / T, 1),
                                "line | kWh in all | #1940.0"};
  if (priced) {
    rows.insert(rows.end(), {"line | Price per kWh | #0.1000", "line | Energy cost | #194.00",
                             "line | Charge cost plus energy | #694.00"});
  }
  rows.push_back("header | Term | kWh | kWh per MT");
  const std::vector<std::pair<std::string, double>> terms{
      {"Mn reduction", 1000}, {"Higher oxide credit (MnO2)", -500},
      {"Fe reduction", 10},   {"Si reduction", 100},
      {"Slag heat", 250},     {"Metal heat", 410},
      {"Water", 80},          {"Carbonates (ore volatiles)", 40},
      {"Excess carbon", 200}, {"Losses", 350}};
  for (const auto& [title, kwh] : terms) {
    rows.push_back("line | " + title + " | #" + csv_number(kwh, 1) + " | #" +
                   csv_number(kwh / T, 1));
  }
  return rows;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(WorkbookGroups, SlagOxidesAndEnergyAloneWhenNothingElseIsShown) {
  EXPECT_EQ(texts(workbook_groups(shown_results(), 1.0)),
            joined({"blank", "title | SLAG OXIDES", "header | Oxide | Share %",
                    "line | CaO | #20.00", "line | MgO | #5.00", "line | SiO2 | #30.00",
                    "line | Al2O3 | #10.00", "line | MnO | #30.00", "line | FeO | #5.00"},
                   energy_rows(1.0, false)));
}

// A price adds what the energy costs and the charge with it; the terms per MT are for T.
TEST(WorkbookGroups, EnergyWithAPriceForTheTonnage) {
  ChargeResults results = shown_results();
  results.slag.clear();
  results.energy.kwh_per_mt = 194;
  results.energy.price_per_kwh = 0.1;
  results.energy.cost = 194;
  EXPECT_EQ(texts(workbook_groups(results, 10.0)), energy_rows(10.0, true));
}

// Every group the window can show, in its order: today's lines, its figures side by side with the
// saving, the windows it misses and what else the judge finds, the settings that differ, the
// warnings as sentences and what a rule-based charge says of itself.
TEST(WorkbookGroups, EveryGroupInTheWindowsOrder) {
  ChargeResults results = shown_results();
  results.slag = {{"MnO", 30.0}};
  CurrentChargeComparison current;
  current.lines = {{"Karoo", 10.0, 420.0}, {"Coke", 4.5, 400.0}};
  current.total_cost = 6200.0;
  current.assessment.achieved = AchievedMetal{74.0, 1.4, 0.21, 0.05, 17.0, 7.0};
  current.assessment.slag_mass = 0.6;
  current.assessment.basicity = 0.55;
  current.assessment.mn_fe_ratio = 7.1;
  current.saving = 1200.0;
  current.saving_per_mt = 120.0;
  current.saving_per_month = 1440000.0;
  current.misses = {"Mn 74.00 % below its window 74.25-75.75 %"};
  current.warnings = {"Carbon charged 3.000 MT falls short"};
  current.energy.kwh_per_mt = 2100.0;
  current.optimised_kwh_per_mt = 1940.0;
  current.energy_cost_saving = 12.0;
  results.current = current;
  results.rule_based_note = {
      "This is a rule-based charge: no charge meets every window of the "
      "furnace."};
  results.furnace_differences = {"Mn recovery 0.78 (default 0.82)"};
  results.plausibility = {"Carbon charged is more than half above the need; the C target holds"};

  results.energy.kwh_per_mt = 194;
  const std::vector<std::string> energy = energy_rows(10.0, false);
  std::vector<std::string> expected{"blank", "title | SLAG OXIDES", "header | Oxide | Share %",
                                    "line | MnO | #30.00"};
  expected.insert(expected.end(), energy.begin(), energy.end());
  EXPECT_EQ(texts(workbook_groups(results, 10.0)),
            joined(expected,
                   {"blank",
                    "title | AGAINST TODAY'S CHARGE",
                    "header | Material | Weight (MT) | Cost/MT | Total Cost",
                    "line | Karoo | #10.000 | #420.00 | #4200.00",
                    "line | Coke | #4.500 | #400.00 | #1800.00",
                    "header | Figure | Today | Optimised",
                    "line | Total Cost | #6200.00 | #500.00",
                    "line | Mn % | #74.000 | #75.000",
                    "line | Fe % | #17.000 | #16.250",
                    "line | Si % | #1.400 | #1.500",
                    "line | C % | #7.000 | #7.000",
                    "line | P % | #0.210 | #0.200",
                    "line | S % | #0.050 | #0.050",
                    "line | Total Slag (MT) | #0.600 | #0.500",
                    "line | Basicity | #0.550 | #0.600",
                    "line | Mn/Fe | #7.100 | #7.500",
                    "line | kWh per MT | #2100.0 | #1940.0",
                    "line | Saving for 10.000 MT | #1200.00",
                    "line | Of it, electric energy | #12.00",
                    "line | Saving per MT of metal | #120.00",
                    "line | Saving per month | #1440000.00",
                    "note | Today's charge misses: Mn 74.00 % below its window 74.25-75.75 %",
                    "note | Today's charge: Carbon charged 3.000 MT falls short",
                    "blank",
                    "title | FURNACE SETTINGS (DIFFERING FROM THE DEFAULTS)",
                    "note | Mn recovery 0.78 (default 0.82)",
                    "blank",
                    "title | WARNINGS",
                    "note | Carbon charged is more than half above the need; the C target holds",
                    "blank",
                    "title | RULE-BASED CHARGE",
                    "note | This is a rule-based charge: no charge meets every window of the "
                    "furnace."}));

  // Without a production rate there is no monthly saving.
  results.current->saving_per_month.reset();
  const std::vector<std::string> rows = texts(workbook_groups(results, 10.0));
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "line | Saving per month | #1440000.00"), 0);
}

// The note on the slag's heat stands as a sentence under the energy's terms.
TEST(WorkbookGroups, EnergyNotesFollowTheTerms) {
  ChargeResults results = shown_results();
  results.slag.clear();
  results.energy_notes = {"The slag surcharge counts the slag's heat a second time."};
  EXPECT_EQ(texts(workbook_groups(results, 1.0)),
            joined(energy_rows(1.0, false),
                   {"note | The slag surcharge counts the slag's heat a second time."}));
}

// What the optimiser weighed follows the groups, in the report's four columns: each term with its
// weight, its amount and its cost, and the cost of the charge found without the price beside it;
// then the why's sentences.
TEST(WorkbookGroups, ObjectiveFollowsInTheReportsColumns) {
  ChargeResults results = shown_results();
  results.slag.clear();
  optimiser::ObjectiveTerms o;
  o.materials = 950;
  o.price_per_kwh = 0.08;
  o.kwh = 1940;
  o.energy = 155.2;
  o.slag_mt = 0.672;
  o.slag_weight = 500;
  o.slag_surcharge = 336;
  o.penalties = {{"Mn deviation", "mn_deviation", "MT Mn", 0.001, 500000, 500},
                 {"MnO shortfall", "mno_shortfall", "MT MnO", 0, 1000000, 0}};
  o.total = 1941.2;
  optimiser::UnpricedCharge u;
  u.terms = o;
  u.terms.materials = 900;
  u.terms.energy = 167.6;
  u.terms.slag_surcharge = 380;
  u.terms.penalties[0].cost = 0;
  u.terms.total = 1447.6;
  optimiser::ChargeWhy why;
  why.objective = o;
  why.unpriced = u;

  const std::vector<std::string> rows = texts(workbook_groups(results, 1.0, why));
  const std::vector<std::string> before = texts(workbook_groups(results, 1.0));
  ASSERT_GT(rows.size(), before.size() + 9);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + before.size()), before);
  EXPECT_EQ(
      std::vector<std::string>(rows.begin() + before.size(), rows.begin() + before.size() + 9),
      (std::vector<std::string>{
          "blank", "title | OBJECTIVE (WHAT THE OPTIMISER WEIGHED)",
          "header | Term | Amount (MT, kWh) | Cost | Found without the price",
          "line | Materials |  | #950.00 | #900.00",
          "line | Electric energy (0.08 per kWh) | #1940.0 | #155.20 | #167.60",
          "line | Slag surcharge (500 per MT) | #0.672 | #336.00 | #380.00",
          "line | Mn deviation (500000 per MT) | #0.0010 | #500.00 | #0.00",
          "line | MnO shortfall (1000000 per MT) | #0.0000 | #0.00 | #0.00",
          "total | Total |  | #1941.20 | #1447.60"}));
  for (std::size_t i = before.size() + 9; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].rfind("note | ", 0), 0U) << rows[i];
  EXPECT_EQ(rows[before.size() + 9].rfind("note | Objective: the optimiser weighed", 0), 0U);

  // Without what the optimiser weighed (a why of another kind, or none) the groups stay as they
  // were.
  EXPECT_EQ(texts(workbook_groups(results, 1.0, std::nullopt)), before);
  EXPECT_EQ(texts(workbook_groups(results, 1.0, optimiser::ChargeWhy{})), before);
}

// Every charge has an energy, so its group stands even when nothing else is shown.
TEST(WorkbookGroups, OnlyTheEnergyWhenTheResultsShowNothingMore) {
  ChargeResults results;
  results.slag.clear();
  const std::vector<std::string> rows = texts(workbook_groups(results, 1.0));
  ASSERT_GE(rows.size(), 2U);
  EXPECT_EQ(rows[1], "title | ELECTRIC ENERGY");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "blank"), 1);
}

// The widths hold also in a wider font than the workbook's own: a capital counts half again as
// much as a digit, bold a tenth more; a sentence wraps across the columns and a title runs on
// beside its cell, so neither widens a column.
TEST(WorkbookColumnWidths, AllowForWideLettersAndIgnoreSentences) {
  const auto text = [](std::string t) {
    return ReportCell{ReportCell::Kind::text, std::move(t), 0, 0};
  };
  const auto number = [](double v, int d) {
    return ReportCell{ReportCell::Kind::number, {}, v, d};
  };
  const std::vector<ReportRow> rows{
      {Kind::line, {text("Coke"), number(1234.5, 3)}},
      {Kind::header, {text("MATERIAL")}},
      {Kind::title, {text("FURNACE SETTINGS (DIFFERING FROM THE DEFAULTS)")}},
      {Kind::note, {text(std::string(300, 'x'))}},
      {Kind::line, {text(""), text(""), text("x")}},
  };
  // "MATERIAL" bold: 8 x 1.5 x 1.1 = 13.2; "1234.500": 8; "x": 1; each rounded up, plus 2.
  EXPECT_EQ(workbook_column_widths(rows), (std::vector<double>{16, 10, 3}));
  // A cell wider than any column may be is cut to the widest.
  EXPECT_EQ(workbook_column_widths({{Kind::line, {text(std::string(400, 'x'))}}}),
            (std::vector<double>{255}));
}

}  // namespace
}  // namespace smeltwise::calculation
