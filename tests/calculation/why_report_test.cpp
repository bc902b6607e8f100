// The why tables as CSV: a cell that a spreadsheet's default import would split is quoted; and
// the objective's table and sentences, which come first.
#include "calculation/why_report.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace smeltwise::calculation {
namespace {

// The import splits at semicolons and tabs as well as at commas: a sentence such as
// "...; window 74.25 to 75.75 %" and a name holding a semicolon stay one cell each.
TEST(WhyCsv, QuotesCellsHoldingASemicolonOrTab) {
  WhyReport report;
  report.tables.push_back(
      {"Windows", {"Window", "Binding"}, {{{"Mn; floor", std::nullopt}, {"0.25", 0.25}}}});
  report.tables.push_back({"Materials", {"Material"}, {{{"Ore\tB", std::nullopt}}}});
  report.lines = {"Mn: at most 71.8 % reachable with these ores; window 74.25 to 75.75 %",
                  "Plain, with a comma"};
  EXPECT_EQ(why_csv(report),
            "Windows\r\n"
            "Window,Binding\r\n"
            "\"Mn; floor\",0.25\r\n"
            "\r\n"
            "Materials\r\n"
            "Material\r\n"
            "\"Ore\tB\"\r\n"
            "\r\n"
            "\"Mn: at most 71.8 % reachable with these ores; window 74.25 to 75.75 %\"\r\n"
            "\"Plain, with a comma\"\r\n");
}

optimiser::ObjectiveTerms objective() {
  optimiser::ObjectiveTerms o;
  o.materials = 952.96;
  o.price_per_kwh = 0.08;
  o.kwh = 1940.7;
  o.energy = 155.256;
  o.slag_mt = 0.672;
  o.slag_weight = 500;
  o.slag_surcharge = 336;
  o.penalties = {{"Mn deviation", "mn_deviation", "MT Mn", 0.00002, 500000, 10}};
  o.total = 1454.216;
  o.carbon = {0.499, 0.373, 1.15, 0.07, 0.49895, 1.0001, 0.056, std::nullopt};
  return o;
}

std::vector<std::string> column(const WhyTable& t, std::size_t c) {
  std::vector<std::string> out;
  for (const auto& row : t.rows) out.push_back(row.at(c).text);
  return out;
}

// What the optimiser weighed comes first, term by term with the charge found without the price
// beside it; its sentences say what the price changed, that the surcharge now counts the slag's
// heat twice, and what the carbon figures measure.
TEST(WhyReport, ObjectiveComesFirstWithTheUnpricedChargeBesideIt) {
  optimiser::ChargeWhy why{optimiser::ChargeSensitivity{}, std::nullopt};
  why.objective = objective();
  optimiser::UnpricedCharge u;
  u.terms = objective();
  u.terms.materials = 903.29;
  u.terms.energy = 167.608;
  u.terms.slag_surcharge = 379.61;
  u.terms.penalties[0].cost = 0;
  u.terms.total = 1450.508;
  u.materials_cost = 903.29;
  u.kwh_per_mt = 2095.1;
  u.energy_cost = 167.608;
  u.objective = 1450.508;
  why.unpriced = u;

  const WhyReport r = why_report(why);
  ASSERT_GE(r.tables.size(), 3U);
  const WhyTable& t = r.tables[0];
  EXPECT_EQ(t.title, "Objective");
  EXPECT_EQ(r.tables[1].title, "Materials");
  EXPECT_EQ(t.columns.back(), "Found without the price (at the same price)");
  EXPECT_EQ(column(t, 0), (std::vector<std::string>{"Materials", "Electric energy",
                                                    "Slag surcharge", "Mn deviation", "Total"}));
  EXPECT_EQ(column(t, 1), (std::vector<std::string>{"", "1940.7", "0.672", "0.0000", ""}));
  EXPECT_EQ(column(t, 3), (std::vector<std::string>{"", "0.08", "500", "500000", ""}));
  EXPECT_EQ(column(t, 4),
            (std::vector<std::string>{"952.96", "155.26", "336.00", "10.00", "1454.22"}));
  EXPECT_EQ(column(t, 5),
            (std::vector<std::string>{"903.29", "167.61", "379.61", "0.00", "1450.51"}));

  ASSERT_GE(r.lines.size(), 5U);
  EXPECT_EQ(r.lines[0],
            "Objective: the optimiser weighed the materials, the electric energy at 0.08 per kWh, "
            "the slag surcharge of 500 per MT of slag and a penalty per MT by which each soft "
            "target is missed, 1454.22 in all for the sheet's Total MT.");
  EXPECT_EQ(r.lines[1],
            "Found without the price of energy, the charge costs 903.29 in materials and takes "
            "2095.1 kWh per MT (167.61 at 0.08 per kWh): 1070.90 in materials and energy, against "
            "this charge's 1108.22; with its slag surcharge and penalties (379.61, against 346.00) "
            "its objective at the price is 1450.51, against this charge's 1454.22.");
  EXPECT_EQ(
      r.lines[2].rfind("The slag surcharge of 500 per MT of slag stands for the slag's cost", 0),
      0U);
  // Where the price did not move the charge, the sentence says so instead.
  optimiser::ChargeWhy unmoved = why;
  unmoved.unpriced->terms = objective();
  unmoved.unpriced->materials_cost = 952.96;
  unmoved.unpriced->objective = 1454.216;
  EXPECT_EQ(why_report(unmoved).lines.at(1),
            "Found without the price of energy, the charge is the same: the price of 0.08 per kWh "
            "did not move it.");
  EXPECT_EQ(r.lines[3],
            "Carbon: 0.499 MT fixed carbon charged against a need of 0.499 MT (the reduction's "
            "0.373 MT times 1.15 for its excess, plus the metal's 0.070 MT): 1.000 times the need, "
            "the figure the carbon ceiling limits, so a ceiling of 1.0 is the need itself (none is "
            "set).");
  EXPECT_EQ(r.lines[4],
            "\"Excess carbon\" in the energy is the carbon burnt beyond the reduction (without its "
            "excess) and the metal: 0.056 MT here.");
}

// A rule-based charge is weighed as the model would weigh it, after the explanation;
// without a price there is no energy row and no second column, and a lowered surcharge has no
// note.
TEST(WhyReport, RuleBasedChargeIsWeighedAsTheModelWould) {
  optimiser::InfeasibilityExplanation e;
  e.elastic_solved = true;
  optimiser::ChargeWhy why{std::nullopt, e};
  optimiser::ObjectiveTerms o = objective();
  o.price_per_kwh.reset();
  o.energy.reset();
  o.slag_weight = 300;
  o.slag_weight_is_default = false;
  o.carbon.ceiling = 1.5;
  why.objective = o;

  const WhyReport r = objective_report(why);
  ASSERT_EQ(r.tables.size(), 1U);
  const WhyTable& t = r.tables.front();
  EXPECT_EQ(t.title, "Objective");
  EXPECT_EQ(t.columns.size(), 5U);
  EXPECT_EQ(column(t, 0),
            (std::vector<std::string>{"Materials", "Slag surcharge", "Mn deviation", "Total"}));
  // The whole report tells why there is no LP charge first.
  const WhyReport whole = why_report(why);
  EXPECT_EQ(whole.tables.front().title, "Broken windows");
  EXPECT_EQ(whole.tables.back().title, "Objective");
  EXPECT_EQ(whole.lines.front(),
            "Every window can be met with these materials; the solvers failed for another reason.");
  EXPECT_EQ(whole.lines.at(1), r.lines.at(0));
  EXPECT_EQ(r.lines.at(0).rfind("Objective: the rule-based charge as the optimiser would weigh it "
                                "(the windows it misses count for nothing here): the materials, "
                                "the slag surcharge of 300 per MT",
                                0),
            0U);
  for (const std::string& line : r.lines) EXPECT_EQ(line.find("a second time"), std::string::npos);
  EXPECT_NE(r.lines.at(1).find("(this furnace's: 1.5)."), std::string::npos) << r.lines.at(1);
  EXPECT_EQ(objective_report(optimiser::ChargeWhy{}).lines.size(), 0U);
}

}  // namespace
}  // namespace smeltwise::calculation
