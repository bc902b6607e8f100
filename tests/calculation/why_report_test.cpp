// The why tables as CSV: a cell that a spreadsheet's default import would split is quoted.
#include "calculation/why_report.hpp"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace smeltwise::calculation
