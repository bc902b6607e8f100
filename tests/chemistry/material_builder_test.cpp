/*
 * Feeds rows of cell texts, as the two input grids hold them, to build_materials and checks the
 * four things that come back: material records, the message box, the notes on rows left out and
 * the console lines. The helpers ore and rf make a row, and build runs the builder and keeps the
 * console text beside the outcome. A row passes through stages, and the tests rely on their order:
 * name, then whether it has data, then cost, then the analysis cells. What a row prints therefore
 * depends on the stage it reached.
 */
#include "chemistry/material_builder.hpp"

#include <gtest/gtest.h>

#include <ios>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace smeltwise::chemistry {
namespace {

using entry::FieldTexts;

// Expected whole, with kind, title and text, wherever neither grid yields a material; one usable
// row in either grid is enough to avoid it.
const Box NO_DATA{Box::Kind::warning, "No Data",
                  "No valid materials found. Please check your input data."};

// Makes an ore row from its analysis cells. The map is taken by value, so the name and cost are
// added to a copy; columns not given are absent from the row, not present with an empty text.
FieldTexts ore(const char* name, const char* cost, FieldTexts analysis) {
  analysis["Ore Name"] = name;
  analysis["Cost/MT"] = cost;
  return analysis;
}

// The same for the other grid, whose name column has a different title. The title must match the
// grid's spelling exactly, or the row would count as nameless and be left out.
FieldTexts rf(const char* name, const char* cost, FieldTexts analysis) {
  analysis["Reductants & Fluxs Names"] = name;
  analysis["Cost/MT"] = cost;
  return analysis;
}

// Result of one run, with the console text apart from the outcome because the two report different
// things: a nameless row gets a note but no console line.
struct Build {
  BuildOutcome outcome;
  std::string console;
};

// Uses a fresh stream for each run, so the console text holds the lines of that run alone.
Build build(const std::vector<FieldTexts>& ores, const std::vector<FieldTexts>& rfs) {
  std::ostringstream console;
  BuildOutcome outcome = build_materials(ores, rfs, console);
  return {std::move(outcome), console.str()};
}

// Each analysis column holds a different number, 1 to 17, so two columns swapped in the builder's
// mapping would show up as wrong fields.
TEST(BuildMaterialsTest, EveryOreColumnFeedsItsField) {
  const FieldTexts row{{"Ore Name", "  Ore  A "},
                       {"VM%", "1"},
                       {"Mois%", "2"},
                       {"MnO %", "3"},
                       {"MnO2 %", "4"},
                       {"FeO %", "5"},
                       {"Fe2O3 %", "6"},
                       {"Mn %", "7"},
                       {"Fe %", "8"},
                       {"SiO2 %", "9"},
                       {"Si %", "10"},
                       {"Al2O3 %", "11"},
                       {"CaO %", "12"},
                       {"MgO %", "13"},
                       {"P2O5 %", "14"},
                       {"P %", "15"},
                       {"SO3 %", "16"},
                       {"S %", "17"},
                       {"Mn/Fe", "."},
                       {"Cost/MT", " 120.5 "}};
  const Build b = build({row}, {});
  // Fields not set below keep their defaults, and the comparison covers the whole record, so a
  // value landing in a field that ores do not use fails as well.
  Material expected;
  expected.name = "Ore  A";  // inner spaces kept
  // The cost is an amount and is kept as it is, with the spaces around its text ignored; only the
  // analysis is scaled.
  expected.cost = 120.5;
  expected.group = Group::ore;
  // Cells hold percentages and records hold fractions, so "1" becomes 0.01. The comparison is
  // exact, which is why the expected values are written as the same division by 100.
  expected.VM = 1 / 100.0;
  expected.Moi = 2 / 100.0;
  expected.MnO = 3 / 100.0;
  expected.MnO2 = 4 / 100.0;
  expected.FeO = 5 / 100.0;
  expected.Fe2O3 = 6 / 100.0;
  expected.Mn = 7 / 100.0;
  expected.Fe = 8 / 100.0;
  expected.SiO2 = 9 / 100.0;
  expected.Si = 10 / 100.0;
  expected.Al2O3 = 11 / 100.0;
  expected.CaO = 12 / 100.0;
  expected.MgO = 13 / 100.0;
  expected.P2O5 = 14 / 100.0;
  expected.P = 15 / 100.0;
  expected.SO3 = 16 / 100.0;
  expected.S = 17 / 100.0;
  // ASSERT, not EXPECT: with no record built, the index on the next line would be out of range.
  ASSERT_EQ(b.outcome.ores.size(), 1u);
  EXPECT_EQ(b.outcome.ores[0], expected);
  EXPECT_TRUE(b.outcome.rfs.empty());
  EXPECT_FALSE(b.outcome.box.has_value());
  EXPECT_EQ(b.console, "");  // the ratio column is never read
}

// Counterpart of the ore test, again with a different number in each analysis column. The moisture
// and volatile titles are spelt differently here, "Moi %" and "VM %" against "Mois%" and "VM%" in
// the ore grid, so one grid's titles cannot be reused for the other.
TEST(BuildMaterialsTest, EveryReductantColumnFeedsItsField) {
  const FieldTexts row{{"Reductants & Fluxs Names", "Coke"},
                       {"Moi %", "1"},
                       {"VM %", "2"},
                       {"Ash %", "3"},
                       {"FC %", "4"},
                       {"SiO2 %", "5"},
                       {"Si %", "6"},
                       {"FeO %", "7"},
                       {"Fe2O3 %", "8"},
                       {"Fe %", "9"},
                       {"P2O5 %", "10"},
                       {"P %", "11"},
                       {"SO3 %", "12"},
                       {"S %", "13"},
                       {"Al2O3 %", "14"},
                       {"CaO %", "15"},
                       {"MgO %", "16"},
                       {"Cost/MT", "300"}};
  const Build b = build({}, {row});
  // Si is left at its default on purpose: the row gives "Si %" as 6, and the whole-record
  // comparison fails if that value reaches any field.
  Material expected;
  expected.name = "Coke";
  expected.cost = 300;
  expected.group = Group::rf;
  expected.Moi = 1 / 100.0;
  expected.VM = 2 / 100.0;
  expected.Ash = 3 / 100.0;
  expected.FC = 4 / 100.0;
  expected.SiO2 = 5 / 100.0;
  expected.FeO = 7 / 100.0;  // "Si %" feeds no field
  expected.Fe2O3 = 8 / 100.0;
  expected.Fe = 9 / 100.0;
  expected.P2O5 = 10 / 100.0;
  expected.P = 11 / 100.0;
  expected.SO3 = 12 / 100.0;
  expected.S = 13 / 100.0;
  expected.Al2O3 = 14 / 100.0;
  expected.CaO = 15 / 100.0;
  expected.MgO = 16 / 100.0;
  ASSERT_EQ(b.outcome.rfs.size(), 1u);
  EXPECT_EQ(b.outcome.rfs[0], expected);
  EXPECT_TRUE(b.outcome.ores.empty());  // an empty ore list alone raises no box
  EXPECT_FALSE(b.outcome.box.has_value());
}

// The console says nothing of a nameless row, but the notes do; an empty row is no news.
TEST(BuildMaterialsTest, RowsWithoutNameAreSkippedWithANote) {
  // A name of spaces or a tab counts as no name. The empty row between the two ores gets no note
  // but still takes its number, so the last ore is reported as row 3, the position a user sees in
  // the grid.
  const Build b =
      build({ore("   ", "100", {{"MnO %", "50"}}), FieldTexts{}, ore("", "100", {{"MnO %", "50"}})},
            {rf(" \t", "100", {{"FC %", "80"}})});
  EXPECT_TRUE(b.outcome.ores.empty());
  EXPECT_TRUE(b.outcome.rfs.empty());
  EXPECT_EQ(b.outcome.box, NO_DATA);
  EXPECT_EQ(b.console, "");
  EXPECT_EQ(b.outcome.notes, (std::vector<std::string>{
                                 "Ore row 1 is left out: it has no name",
                                 "Ore row 3 is left out: it has no name",
                                 "Reductant/Flux row 1 is left out: it has no name",
                             }));
}

// Two grids and the notes they must give, in order. The text in why also serves as the test's
// name, so it may hold only letters, digits and underscores.
struct LeftOutRow {
  const char* why;
  std::vector<FieldTexts> ores, rfs;
  std::vector<std::string> notes;
};

// GoogleTest finds this by the parameter's type, so it has to stay in the same namespace as
// LeftOutRow.
void PrintTo(const LeftOutRow& r, std::ostream* os) { *os << r.why; }

class RowsLeftOutTest : public ::testing::TestWithParam<LeftOutRow> {};

// Every row the builder passes over is named with its grid, row number, name and reason; which
// rows are passed over does not change.
TEST_P(RowsLeftOutTest, NamesEveryRowLeftOut) {
  // Compares the notes alone, as a whole list: an extra note fails just as a missing one does,
  // which is what the rows with an empty list rely on.
  const Build b = build(GetParam().ores, GetParam().rfs);
  EXPECT_EQ(b.outcome.notes, GetParam().notes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Reasons, RowsLeftOutTest,
    ::testing::Values(
        LeftOutRow{"nameless_ore_with_analysis_and_cost",
                   {ore("Good", "100", {{"MnO %", "50"}}), ore("", "120", {{"MnO %", "45"}})}, {},
                   {"Ore row 2 is left out: it has no name"}},
        LeftOutRow{"empty_rows_are_no_news",
                   {FieldTexts{}, ore("", "", {{"MnO %", " "}})}, {rf("", "", {})},
                   {}},
        LeftOutRow{"cost_zero",
                   {ore("Free", "0", {{"MnO %", "50"}})}, {},
                   {"Ore row 1 'Free' is left out: its cost '0' is not a number above 0"}},
        LeftOutRow{"cost_lone_point",
                   {}, {rf("Coke", ".", {{"FC %", "80"}})},
                   {"Reductant/Flux row 1 'Coke' is left out: its cost '.' is not a number above 0"}},
        LeftOutRow{"negative_cost",
                   {ore("Owed", "-5", {{"MnO %", "50"}})}, {},
                   {"Ore row 1 'Owed' is left out: its cost '-5' is not a number above 0"}},
        LeftOutRow{"ore_with_element_columns_only",
                   {ore("Elements only", "100", {{"Mn %", "48"}, {"Fe %", "5"}})}, {},
                   {"Ore row 1 'Elements only' is left out: it has no oxide above 0"}},
        LeftOutRow{"flux_with_alumina_only",
                   {}, {rf("Good", "90", {{"FC %", "80"}}), rf("Alumina", "100", {{"Al2O3 %", "40"}})},
                   {"Reductant/Flux row 2 'Alumina' is left out: it has no moisture, volatile matter, "
                    "ash, fixed carbon or oxide other than Al2O3 above 0"}},
        LeftOutRow{"usable_rows_give_no_note",
                   {ore("A", "100", {{"MnO %", "50"}})}, {rf("B", "90", {{"FC %", "80"}})},
                   {}}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

// The analysis check warns and keeps the material.
TEST(BuildMaterialsTest, OverfullAnalysisIsBuiltWithAWarning) {
  // 999.999 is the largest number that three digits and three decimals can give. It is the only
  // cell filled, so the sum in the note is that same figure.
  const Build b = build({ore("Slip", "100", {{"MnO %", "999.999"}})}, {});
  ASSERT_EQ(b.outcome.ores.size(), 1u);
  EXPECT_EQ(b.outcome.notes, (std::vector<std::string>{
                                 "Ore 'Slip': volatile matter and oxides add up to 999.999 % of "
                                 "the dry ore, more than 100 %"}));
}

// The has-data test looks at oxides only for ores and at everything but alumina for
// reductants/fluxes; element columns never count.
TEST(BuildMaterialsTest, HasDataColumnsDifferBetweenGrids) {
  // The costs are all valid, so only the has-data test can drop a row. Of the ores, "Elements
  // only" and "Moist" go; of the others, "Alumina flux" goes, although alumina alone was enough
  // for an ore.
  const Build b = build(
      {ore("Elements only", "100", {{"Mn %", "48"}, {"Fe %", "5"}, {"Si %", "3"}}),
       ore("Moist", "100", {{"Mois%", "10"}, {"VM%", "5"}}),
       ore("Alumina ore", "100", {{"Al2O3 %", "5"}}), ore("Sulphate", "100", {{"SO3 %", "0.5"}})},
      {rf("Alumina flux", "100", {{"Al2O3 %", "40"}, {"Si %", "4"}, {"P %", "1"}}),
       rf("Wet", "100", {{"Moi %", "12"}})});
  ASSERT_EQ(b.outcome.ores.size(), 2u);
  EXPECT_EQ(b.outcome.ores[0].name, "Alumina ore");
  EXPECT_EQ(b.outcome.ores[1].name, "Sulphate");
  ASSERT_EQ(b.outcome.rfs.size(), 1u);
  // Moisture alone makes a reductant or flux usable, and 12 % becomes 0.12 with the other analysis
  // fields left at their defaults.
  Material wet;
  wet.name = "Wet";
  wet.cost = 100;
  wet.group = Group::rf;
  wet.Moi = 12 / 100.0;
  EXPECT_EQ(b.outcome.rfs[0], wet);
  EXPECT_EQ(b.console, "");
}

// Zero and a lone point do not count as data and print nothing at that stage.
TEST(BuildMaterialsTest, ZeroAndLonePointAreNoData) {
  // Both costs are valid, so the rows are dropped for want of data. They never reach the reading
  // of the analysis cells, where a lone point would print a warning.
  const Build b = build({ore("Zeros", "100", {{"MnO %", "0"}, {"FeO %", "0.000"}, {"SO3 %", "."}})},
                        {rf("Dot", "100", {{"FC %", "."}, {"Moi %", "0."}})});
  EXPECT_EQ(b.outcome.box, NO_DATA);
  EXPECT_EQ(b.console, "");
}

// All three rows have data, so they get as far as the cost. An empty cost counts as 0 without a
// conversion warning, and the line prints the number read, 0.0, not the cell's text. Ores are
// reported before reductants and fluxes.
TEST(BuildMaterialsTest, NonPositiveCostSkipsTheRowWithItsLine) {
  const Build b = build({ore("A", "0", {{"MnO %", "50"}}), ore("B", "0.000", {{"MnO %", "50"}})},
                        {rf("C", "", {{"FC %", "80"}})});
  EXPECT_EQ(b.outcome.box, NO_DATA);
  EXPECT_EQ(b.console,
            "Warning: Ore 'A' has invalid cost: 0.0\n"
            "Warning: Ore 'B' has invalid cost: 0.0\n"
            "Warning: Reductant/Flux 'C' has invalid cost: 0.0\n");
}

// The cost is read before any analysis cell, so an unreadable analysis cell of a row with a
// bad cost prints nothing.
TEST(BuildMaterialsTest, UnreadableCostWarnsTwiceAndReadsNoAnalysis) {
  // The first line is about the cost. Had "VM%" been read too, its lone point would have added a
  // second conversion warning.
  const Build b = build({ore("A", ".", {{"MnO %", "50"}, {"VM%", "."}})}, {});
  EXPECT_TRUE(b.outcome.ores.empty());
  EXPECT_EQ(b.console,
            "Warning: Could not convert '.' to float: could not convert string to float: '.'\n"
            "Warning: Ore 'A' has invalid cost: 0.0\n");
}

// Analysis cells are read in a fixed order; a lone point reads as 0 with its warning.
TEST(BuildMaterialsTest, LonePointsReadAsZeroInFieldOrder) {
  // MnO and FC are there to get the rows past the has-data test. Each lone point then gives one
  // line: two from the ore, two from the flux.
  const Build b = build({ore("A", "100", {{"S %", "."}, {"MnO %", "50"}, {"VM%", "."}})},
                        {rf("B", "100", {{"Moi %", "."}, {"MgO %", "."}, {"FC %", "80"}})});
  ASSERT_EQ(b.outcome.ores.size(), 1u);
  EXPECT_EQ(b.outcome.ores[0].VM, 0.0);
  EXPECT_EQ(b.outcome.ores[0].S, 0.0);
  EXPECT_EQ(b.outcome.ores[0].MnO, 0.5);
  ASSERT_EQ(b.outcome.rfs.size(), 1u);
  EXPECT_EQ(b.console,
            "Warning: Could not convert '.' to float: could not convert string to float: '.'\n"
            "Warning: Could not convert '.' to float: could not convert string to float: '.'\n"
            "Warning: Could not convert '.' to float: could not convert string to float: '.'\n"
            "Warning: Could not convert '.' to float: could not convert string to float: '.'\n");
}

TEST(BuildMaterialsTest, NothingIsClampedAndPartialNumbersRead) {
  // A moisture of 150 % is kept as 1.5. A number may lack digits on one side of its point: ".5"
  // reads as 0.5 and "12." as 12, in the analysis and in the cost alike.
  const Build b =
      build({ore("A", "12.", {{"Mois%", "150"}, {"MnO %", ".5"}, {"FeO %", "12."}})}, {});
  ASSERT_EQ(b.outcome.ores.size(), 1u);
  const Material& m = b.outcome.ores[0];
  EXPECT_EQ(m.Moi, 1.5);
  EXPECT_EQ(m.MnO, 0.5 / 100);
  EXPECT_EQ(m.FeO, 0.12);
  EXPECT_EQ(m.cost, 12.0);
}

// Names are no key: the second "Twin" neither replaces the first nor merges with it, and the costs
// 100 and 200 tell them apart. The blank row between them leaves no gap in the list.
TEST(BuildMaterialsTest, SameNamesGiveSeparateRecordsInGridOrder) {
  const Build b = build({ore("Twin", "100", {{"MnO %", "40"}}), ore("", "", {}),
                         ore("Twin", "200", {{"MnO %", "45"}})},
                        {});
  ASSERT_EQ(b.outcome.ores.size(), 2u);
  EXPECT_EQ(b.outcome.ores[0].cost, 100);
  EXPECT_EQ(b.outcome.ores[1].cost, 200);
  EXPECT_EQ(b.outcome.ores[1].name, "Twin");
}

TEST(BuildMaterialsTest, EmptyGridsGiveTheNoDataBox) {
  // The counts make seven and six default rows, each without a cell, as in grids nobody has filled
  // in.
  const Build b = build(std::vector<FieldTexts>(7), std::vector<FieldTexts>(6));
  EXPECT_TRUE(b.outcome.ores.empty());
  EXPECT_TRUE(b.outcome.rfs.empty());
  EXPECT_EQ(b.outcome.box, NO_DATA);
  EXPECT_EQ(b.console, "");
}

// A console that fails mid-build: the failure escapes the row and ends the whole build,
// dropping the records already made.
class FailingBuffer : public std::streambuf {
 protected:
  // Refuses single characters and, with the function below, whole blocks, so whichever way the
  // stream writes, it finds the output failed and sets its bad state.
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(BuildMaterialsTest, FailureOutsideTheRowsEndsTheBuild) {
  FailingBuffer buffer;
  std::ostream console(&buffer);
  // Without this the stream would only remember its bad state and the build would carry on; with
  // it, the failed write throws.
  console.exceptions(std::ios::badbit);
  // "Good" builds without printing, so the first write is the cost warning of the second row. By
  // then one record exists, and the empty list below shows that it was dropped.
  const BuildOutcome outcome = build_materials(
      {ore("Good", "100", {{"MnO %", "50"}}), ore("Bad cost", "0", {{"MnO %", "50"}})}, {},
      console);
  EXPECT_TRUE(outcome.ores.empty());
  EXPECT_TRUE(outcome.rfs.empty());
  ASSERT_TRUE(outcome.box.has_value());
  EXPECT_EQ(outcome.box->kind, Box::Kind::error);
  EXPECT_EQ(outcome.box->title, "Data Error");
  // rfind with position 0 tests for a prefix. What follows is the exception's own text, which
  // differs between standard libraries, so only its presence is checked.
  EXPECT_EQ(outcome.box->text.rfind("Error building materials: ", 0), 0u) << outcome.box->text;
  EXPECT_GT(outcome.box->text.size(), std::string("Error building materials: ").size());
}

}  // namespace
}  // namespace smeltwise::chemistry
