// The CSV report, compared byte for byte: row table, CR LF after every row, minimal quoting and
// the guard against names that a spreadsheet would run as formulas.
#include "calculation/csv_report.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace smeltwise::calculation {
namespace {

ReportInput three_line_report() {
  ReportInput in;
  in.targets = ReportTargets{75, 16.25, 1.5, 7, 0.2, 0.05};
  in.achieved = AchievedMetal{74.2567, 1.1, 0.19, 0.0123, 16.1234, 7.0};
  in.T = 2.0;
  in.slag_mass = 1.23456;
  in.basicity = 0.6;
  in.mn_fe_ratio = 7.891;
  in.MnO_slag = 0.4;
  in.lines = {{"Ore, A", 2.5, 120.40}, {"Coke \"Premium\"", 0.75, 300.0}, {"Lime", 0.123456, 95.5}};
  in.grand_total = 2.5 * 120.40 + 0.75 * 300.0 + 0.123456 * 95.5;
  return in;
}

TEST(CsvReport, ThreeLineChargeGivesTheExpectedBytes) {
  const std::string expected =
      "METAL COMPOSITION\r\n"
      "Element,Target %,Achieved %\r\n"
      "Mn,75.000,74.257\r\n"
      "Fe,16.250,16.123\r\n"
      "Si,1.500,1.100\r\n"
      "C,7.000,7.000\r\n"
      "P,0.200,0.190\r\n"
      "S,0.050,0.012\r\n"
      "\r\n"
      "SLAG CHEMISTRY\r\n"
      "Total Slag (MT),1.235\r\n"
      "Slag/Metal Ratio,0.617\r\n"
      "Basicity,0.600\r\n"
      "Mn/Fe Ratio (Ores Blend),7.891\r\n"
      "MnO in Slag (%),32.40\r\n"
      "\r\n"
      "MATERIAL BALANCE\r\n"
      "Material,Weight (MT),Cost/MT,Total Cost\r\n"
      "\"Ore, A\",2.500,120.40,301.00\r\n"
      "\"Coke \"\"Premium\"\"\",0.750,300.00,225.00\r\n"
      "Lime,0.123,95.50,11.79\r\n"
      "Grand Total,,,537.79\r\n";
  EXPECT_EQ(csv_report(three_line_report()), expected);

  std::ostringstream stream;
  write_csv_report(three_line_report(), stream);
  EXPECT_EQ(stream.str(), expected);
}

// For spreadsheets that take "75.000" for seventy-five thousand: the same rows with semicolons
// and decimal commas, after a byte-order mark. Numbers hold a comma and are quoted, since the
// default import splits at commas as well as at semicolons; the plain report stays as it is.
TEST(CsvReport, DecimalCommaFormGivesTheExpectedBytes) {
  const std::string expected =
      "\xEF\xBB\xBF"
      "METAL COMPOSITION\r\n"
      "Element;Target %;Achieved %\r\n"
      "Mn;\"75,000\";\"74,257\"\r\n"
      "Fe;\"16,250\";\"16,123\"\r\n"
      "Si;\"1,500\";\"1,100\"\r\n"
      "C;\"7,000\";\"7,000\"\r\n"
      "P;\"0,200\";\"0,190\"\r\n"
      "S;\"0,050\";\"0,012\"\r\n"
      "\r\n"
      "SLAG CHEMISTRY\r\n"
      "Total Slag (MT);\"1,235\"\r\n"
      "Slag/Metal Ratio;\"0,617\"\r\n"
      "Basicity;\"0,600\"\r\n"
      "Mn/Fe Ratio (Ores Blend);\"7,891\"\r\n"
      "MnO in Slag (%);\"32,40\"\r\n"
      "\r\n"
      "MATERIAL BALANCE\r\n"
      "Material;Weight (MT);Cost/MT;Total Cost\r\n"
      "\"Ore, A\";\"2,500\";\"120,40\";\"301,00\"\r\n"
      "\"Coke \"\"Premium\"\"\";\"0,750\";\"300,00\";\"225,00\"\r\n"
      "Lime;\"0,123\";\"95,50\";\"11,79\"\r\n"
      "Grand Total;;;\"537,79\"\r\n";
  EXPECT_EQ(csv_report(three_line_report(), DECIMAL_COMMA_CSV), expected);

  std::ostringstream stream;
  write_csv_report(three_line_report(), stream, DECIMAL_COMMA_CSV);
  EXPECT_EQ(stream.str(), expected);
}

struct DialectCell {
  const char* why;
  std::string text;
  bool is_text;
  std::string plain;          // as the plain report writes it
  std::string decimal_comma;  // as the decimal-comma form writes it
};

std::ostream& operator<<(std::ostream& os, const DialectCell& row) { return os << row.why; }

class CsvDialectCell : public ::testing::TestWithParam<DialectCell> {};

TEST_P(CsvDialectCell, QuotesWhatTheImportWouldSplit) {
  EXPECT_EQ(csv_cell(GetParam().text, GetParam().is_text, PLAIN_CSV), GetParam().plain);
  EXPECT_EQ(csv_cell(GetParam().text, GetParam().is_text, DECIMAL_COMMA_CSV),
            GetParam().decimal_comma);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, CsvDialectCell, ::testing::Values(
    DialectCell{"bare_name",          "Coke",        true,  "Coke",            "Coke"},
    DialectCell{"semicolon",          "Ore;A",       true,  "Ore;A",           "\"Ore;A\""},
    DialectCell{"comma",              "Ore, A",      true,  "\"Ore, A\"",       "\"Ore, A\""},
    DialectCell{"tab_inside",         "Ore\tA",      true,  "Ore\tA",          "\"Ore\tA\""},
    DialectCell{"quote",              "6\" lump",    true,  "\"6\"\" lump\"",   "\"6\"\" lump\""},
    DialectCell{"formula_guarded",    "=1;2",        true,  "'=1;2",           "\"'=1;2\""},
    DialectCell{"empty",              "",            true,  "",                ""}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

// Numbers take the dialect's decimal mark, signs and all; nothing else of them changes.
TEST(CsvNumber, TakesTheDecimalMark) {
  EXPECT_EQ(csv_number(75.0, 3), "75.000");
  EXPECT_EQ(csv_number(75.0, 3, DECIMAL_COMMA_CSV), "\"75,000\"");
  EXPECT_EQ(csv_number(-1.5, 2, DECIMAL_COMMA_CSV), "\"-1,50\"");
  EXPECT_EQ(csv_number(1234567.891, 2, DECIMAL_COMMA_CSV), "\"1234567,89\"");
  EXPECT_EQ(csv_number(7.0, 0, DECIMAL_COMMA_CSV), "7");
}

TEST(CsvReport, EveryLineIsListedAlsoWhenNamesRepeat) {
  ReportInput in = three_line_report();
  in.lines = {{"Coke", 1.0, 10.0}, {"Coke", 2.0, 10.0}};
  in.grand_total = 30.0;
  const std::string report = csv_report(in);
  EXPECT_NE(report.find(
                "\r\nCoke,1.000,10.00,10.00\r\nCoke,2.000,10.00,20.00\r\nGrand Total,,,30.00\r\n"),
            std::string::npos);
}

TEST(CsvReport, NoSlagWritesZeroShareOfMnO) {
  ReportInput in = three_line_report();
  in.slag_mass = 0.0;
  in.MnO_slag = 0.4;
  const std::string report = csv_report(in);
  EXPECT_NE(report.find("\r\nTotal Slag (MT),0.000\r\nSlag/Metal Ratio,0.000\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("\r\nMnO in Slag (%),0.00\r\n"), std::string::npos);
}

TEST(CsvCell, QuotesOnlyCellsHoldingCommaQuoteOrLineBreak) {
  EXPECT_EQ(csv_cell("Plain name", true), "Plain name");
  EXPECT_EQ(csv_cell("", true), "");
  EXPECT_EQ(csv_cell("Ore, A", true), "\"Ore, A\"");
  EXPECT_EQ(csv_cell("6\" lump", true), "\"6\"\" lump\"");
  EXPECT_EQ(csv_cell("two\nlines", true), "\"two\nlines\"");
  EXPECT_EQ(csv_cell("cr\rin", true), "\"cr\rin\"");
  EXPECT_EQ(csv_cell("semi;colon 'quote'", true), "semi;colon 'quote'");
}

// A charge line's name is typed by the user; opened in a spreadsheet it must stay text.
TEST(CsvCell, FormulaLikeNamesGetALeadingApostrophe) {
  EXPECT_EQ(csv_cell("=1+1", true), "'=1+1");
  EXPECT_EQ(csv_cell("+Coke", true), "'+Coke");
  EXPECT_EQ(csv_cell("-Lime", true), "'-Lime");
  EXPECT_EQ(csv_cell("@SUM(A1)", true), "'@SUM(A1)");
  EXPECT_EQ(csv_cell("\tOre", true), "'\tOre");
  EXPECT_EQ(csv_cell("\rOre", true), "\"'\rOre\"");
  EXPECT_EQ(csv_cell("=HYPERLINK(\"x\",\"y\")", true), "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\"");
  EXPECT_EQ(csv_cell("Ore =A", true), "Ore =A");
  // Numbers are the report's own and keep their sign.
  EXPECT_EQ(csv_cell("-0.500", false), "-0.500");

  ReportInput in = three_line_report();
  in.lines = {{"=cmd|' /C calc'!A0", 1.0, 1.0}};
  EXPECT_NE(csv_report(in).find("\r\n'=cmd|' /C calc'!A0,1.000,1.00,1.00\r\n"), std::string::npos);
}

}  // namespace
}  // namespace smeltwise::calculation
