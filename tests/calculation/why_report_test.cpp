// The why tables as CSV: a cell that a spreadsheet's default import would split is quoted. The
// explanation's sentences: a conflict told by kind once it is long, an unbounded LP named.
#include "calculation/why_report.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

optimiser::InfeasibilityExplanation solved_explanation() {
  optimiser::InfeasibilityExplanation e;
  e.elastic_solved = true;
  return e;
}

void add_window(optimiser::InfeasibilityExplanation& e, const std::string& name) {
  e.conflicting.push_back(name);
  e.conflict_members.push_back({name, "", "", false, 0.0});
}

void add_minimum(optimiser::InfeasibilityExplanation& e, const std::string& material, bool ore,
                 double mt) {
  const std::string name = material + " minimum " + std::to_string(mt) + " MT";
  e.conflicting.push_back(name);
  e.conflict_members.push_back({name, "min", material, ore, mt});
}

std::string conflict_sentence(const optimiser::InfeasibilityExplanation& e) {
  for (const std::string& line : explanation_lines(e))
    if (line.find("cannot hold together") != std::string::npos) return line;
  return "";
}

// A short set is named in full, as always.
TEST(WhyExplanation, ShortConflictIsNamedInFull) {
  optimiser::InfeasibilityExplanation e = solved_explanation();
  add_window(e, "Mn floor");
  add_window(e, "Fe ceiling");
  EXPECT_EQ(conflict_sentence(e), "These windows cannot hold together: Mn floor and Fe ceiling.");
}

// Hundreds of limits are told by count and kind, the first few by the material's name; the
// windows among them by name.
TEST(WhyExplanation, LongConflictIsToldByKind) {
  optimiser::InfeasibilityExplanation e = solved_explanation();
  add_window(e, "Si ceiling");
  for (int i = 0; i < 300; ++i) add_minimum(e, "Coke #" + std::to_string(i), false, 0.001);
  add_minimum(e, "Ore A", true, 0.2);
  add_minimum(e, "Ore B", true, 0.5);
  EXPECT_EQ(conflict_sentence(e),
            "These 303 windows and limits cannot hold together: Si ceiling, 300 reductant/flux "
            "minimums of 0.001 MT (Coke #0, Coke #1, Coke #2 and 297 more), "
            "Ore A minimum 0.200000 MT and Ore B minimum 0.500000 MT.");
  const std::vector<ConflictGroup> groups = conflict_groups(e);
  ASSERT_EQ(groups.size(), 3U);
  EXPECT_EQ(groups[1].names.size(), 300U);
  EXPECT_EQ(groups[2].text, "2 ore minimums of 0.2 to 0.5 MT");
}

// An LP whose cost falls without end says so and what pays, not that the solvers failed for
// another reason.
TEST(WhyExplanation, UnboundedLpNamesWhatPays) {
  optimiser::InfeasibilityExplanation e = solved_explanation();
  e.unbounded =
      optimiser::UnboundedCharge{{{"Graphite", 1.0, -99100.0, 900.0, -10000.0}}, -99100.0, 10.0};
  EXPECT_THAT(
      explanation_lines(e),
      ::testing::ElementsAre(
          "The LP has no cheapest charge: its cost falls without end with ever more of "
          "Graphite, which no window or limit stops.",
          "Graphite: each MT more lowers the optimiser's cost by 99100.00; its electric energy "
          "of -10000.0 kWh per MT at 10 per kWh pays more than its price of 900.00.",
          "No furnace gives back energy like that: check the energy coefficients and the price "
          "per kWh in Furnace Settings."));
}

}  // namespace
}  // namespace smeltwise::calculation
