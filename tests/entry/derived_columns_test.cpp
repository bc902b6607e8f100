/*
 * Checks how the element fields of a row are derived from its oxide fields, and the Mn/Fe ratio
 * from the elements. A recalculation takes the row as const texts and returns the field writes to
 * make, elements first and the ratio last, so the tests compare whole lists including their order.
 * The grid's column list decides which fields take part. ratio_text is also tested directly, on
 * pairs of texts.
 */
#include "entry/derived_columns.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "chemistry/grid_layout.hpp"

namespace smeltwise::entry {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using W = FieldWrite;

std::vector<FieldWrite> recalc_ore(const FieldTexts& row) {
  return recalc_from_oxides(row, chemistry::ORE_GRID.columns, chemistry::ORE_GRID.ratio_column);
}

// Same call with the other grid's columns, so a difference in result between the two helpers comes
// from the grid alone.
std::vector<FieldWrite> recalc_rf(const FieldTexts& row) {
  return recalc_from_oxides(row, chemistry::RF_GRID.columns, chemistry::RF_GRID.ratio_column);
}

// Oxides missing from the row count as zero, so their elements are still written as 0.000, and a
// zero Fe gives a ratio of 0.000 instead of a failed division.
TEST(RecalcFromOxidesTest, OreWithOnlyMnO) {
  EXPECT_THAT(recalc_ore({{"MnO %", "60"}}),
              ElementsAre(W{"Mn %", "46.467"}, W{"Fe %", "0.000"}, W{"Si %", "0.000"},
                          W{"P %", "0.000"}, W{"S %", "0.000"}, W{"Mn/Fe", "0.000"}));
}

// The ratio comes from the shown three-decimal texts: unrounded values would give 6.920.
TEST(RecalcFromOxidesTest, RatioFromTheShownTexts) {
  EXPECT_THAT(recalc_ore({{"MnO %", "50"}, {"Fe2O3 %", "8"}}),
              ElementsAre(W{"Mn %", "38.723"}, W{"Fe %", "5.595"}, W{"Si %", "0.000"},
                          W{"P %", "0.000"}, W{"S %", "0.000"}, W{"Mn/Fe", "6.921"}));
}

TEST(RecalcFromOxidesTest, AllOxidesFeedTheirElements) {
  const FieldTexts row{{"MnO %", "10"},  {"MnO2 %", "20"}, {"FeO %", "5"},  {"Fe2O3 %", "4"},
                       {"SiO2 %", "30"}, {"P2O5 %", "1"},  {"SO3 %", "2.5"}};
  // Two oxides add up in Mn and in Fe: MnO gives about 7.745 and MnO2 about 12.639, together
  // 20.383; FeO and Fe2O3 give about 3.887 and 2.798, together 6.684.
  EXPECT_THAT(recalc_ore(row),
              ElementsAre(W{"Mn %", "20.383"}, W{"Fe %", "6.684"}, W{"Si %", "14.023"},
                          W{"P %", "0.436"}, W{"S %", "1.001"}, W{"Mn/Fe", "3.050"}));
}

// Unchanged element texts are not rewritten (white space around them included); the ratio is.
TEST(RecalcFromOxidesTest, EqualTextsAreLeftAlone) {
  const FieldTexts row{{"MnO %", "60"},  {"Mn %", " 46.467"}, {"Fe %", "0.000"}, {"Si %", "0.000 "},
                       {"P %", "0.000"}, {"S %", "0.000"},    {"Mn/Fe", "0.000"}};
  EXPECT_THAT(recalc_ore(row), ElementsAre(W{"Mn/Fe", "0.000"}));
}

// A blank oxide reads as zero, not as unreadable, so the typed 48 and 2 are overwritten. The ratio
// follows the new values: 0.000, not 24.000.
TEST(RecalcFromOxidesTest, TypedElementIsReplacedWhenNoOxideBacksIt) {
  const auto writes = recalc_ore({{"Mn %", "48"}, {"Fe %", "2"}, {"MnO %", " "}});
  EXPECT_THAT(writes, ElementsAre(W{"Mn %", "0.000"}, W{"Fe %", "0.000"}, W{"Si %", "0.000"},
                                  W{"P %", "0.000"}, W{"S %", "0.000"}, W{"Mn/Fe", "0.000"}));
}

// A lone point is neither blank nor a number. One such oxide drops the whole list, even the Mn
// that the readable MnO of 60 would give.
TEST(RecalcFromOxidesTest, UnreadableOxideLeavesTheRowUnchanged) {
  EXPECT_THAT(recalc_ore({{"MnO %", "60"}, {"SO3 %", "."}}), IsEmpty());
  EXPECT_THAT(recalc_rf({{"FeO %", "."}}), IsEmpty());
}

// The reductant/flux grid has no manganese columns and no ratio; its MnO is never read.
TEST(RecalcFromOxidesTest, ReductantGridWritesNoManganese) {
  // The lone point in MnO is the probe: if this grid read that field, the list would come back
  // empty.
  EXPECT_THAT(
      recalc_rf({{"FeO %", "10"}, {"MnO %", "."}}),
      ElementsAre(W{"Fe %", "7.773"}, W{"Si %", "0.000"}, W{"P %", "0.000"}, W{"S %", "0.000"}));
}

// A derived value of 1000 or more is refused by the field's rule, so the field ends empty.
TEST(RecalcFromOxidesTest, RefusedElementTextIsWrittenEmpty) {
  // The two manganese oxides give about 774 + 632 = 1406, over the limit. The ratio is then formed
  // from the emptied Mn text and becomes 0.000.
  const auto writes = recalc_ore({{"MnO %", "999.999"}, {"MnO2 %", "999.999"}, {"Fe2O3 %", "1"}});
  // Stops the test here on a short list, since the indexing below would run past its end.
  ASSERT_EQ(writes.size(), 6u);
  EXPECT_EQ(writes[0], (W{"Mn %", ""}));
  EXPECT_EQ(writes[1], (W{"Fe %", "0.699"}));
  EXPECT_EQ(writes[5], (W{"Mn/Fe", "0.000"}));
}

// Element writes stand even when the ratio cannot be formed (here: the grid lacks "Fe %").
TEST(RecalcFromOxidesTest, RatioFailureKeepsTheElementWrites) {
  // The row does hold an Fe of 2, which would give a ratio near 23; the column list, not the row,
  // decides that it is absent. The ratio is then left out of the writes, not written empty.
  const std::array<std::string_view, 4> columns{"MnO %", "Mn %", "Fe2O3 %", "Mn/Fe"};
  const auto writes = recalc_from_oxides({{"MnO %", "60"}, {"Fe2O3 %", "5"}, {"Fe %", "2"}},
                                         columns, std::string_view("Mn/Fe"));
  EXPECT_THAT(writes, ElementsAre(W{"Mn %", "46.467"}));
}

struct RatioCase {
  const char* mn;
  const char* fe;
  // No value means an input could not be read; an empty text means the ratio was formed but the
  // field refuses it.
  std::optional<std::string> expected;
};

// The casts to std::string make GoogleTest print quoted text; a char pointer would print its
// address as well.
void PrintTo(const RatioCase& c, std::ostream* os) {
  *os << "Mn" << testing::PrintToString(std::string(c.mn)) << "_Fe"
      << testing::PrintToString(std::string(c.fe));
}

class RatioTextTest : public testing::TestWithParam<RatioCase> {};

TEST_P(RatioTextTest, FromTheTwoTexts) {
  const auto& c = GetParam();
  EXPECT_EQ(ratio_text(c.mn, c.fe), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, RatioTextTest, testing::Values(
    RatioCase{"38.723", "5.595", "6.921"},
    RatioCase{"",       "",      "0.000"},
    RatioCase{"50",     "",      "0.000"},
    RatioCase{"50",     "0.000", "0.000"},
    RatioCase{"",       "5",     "0.000"},
    RatioCase{"50",     "0.05",  "" /* 1000.000: refused by the field's rule */},
    RatioCase{"50",     "0.01",  ""},
    RatioCase{"99.9",   "0.1",   "999.000"},
    RatioCase{"12.",    ".5",    "24.000"},
    RatioCase{".",      "5",     std::nullopt},
    RatioCase{"50",     ".",     std::nullopt}));
// clang-format on

}  // namespace
}  // namespace smeltwise::entry
