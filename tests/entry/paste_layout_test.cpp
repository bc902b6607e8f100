/*
 * Checks how a pasted block of text is laid over a grid, starting from a chosen field. Line breaks
 * step down the rows and tabs step across the columns, and each cell is trimmed before it becomes
 * a write. The layout holds those writes and a range of rows to reset, and the two are
 * independent: a row can be reset without receiving a write. Most cases use a small made-up grid;
 * one uses the real ore grid, so a change to its columns shows up here as well.
 */
#include "entry/paste_layout.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chemistry/grid_layout.hpp"

namespace smeltwise::entry {
namespace {

using chemistry::ORE_COLUMNS;
using Writes = std::vector<CellWrite>;

// A small grid of 4 rows x 5 columns whose column 3 is read-only stands in for the ore grid;
// the same without a read-only column for the reductant/flux grid.
struct PasteCase {
  const char* why;
  std::string text;
  // Both count from 0, like the positions in writes.
  std::size_t start_row, start_col;
  std::optional<std::size_t> read_only;
  // A half-open range of rows. Three lines pasted at row 2 of 4 give 2 and 4: rows 2 and 3 are
  // reset, and the third line has no row to go to.
  std::size_t first_reset, end_reset;
  // Compared as a vector, so the order counts too: row by row, and from left to right within a
  // row.
  Writes writes;
};

// Names the case by its reason, so test listings stay readable and stable between runs.
void PrintTo(const PasteCase& c, std::ostream* os) { *os << '"' << c.why << '"'; }

class PasteLayoutTable : public testing::TestWithParam<PasteCase> {};

TEST_P(PasteLayoutTable, LaysTheBlockOutFromTheStartField) {
  const PasteCase& c = GetParam();
  // The 4 and 5 are the row and column counts, so the last valid field is row 3, column 4.
  const auto layout = paste_layout(c.text, c.start_row, c.start_col, 4, 5, c.read_only);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->first_reset_row, c.first_reset);
  EXPECT_EQ(layout->end_reset_row, c.end_reset);
  EXPECT_EQ(layout->writes, c.writes);
}

// Index 3 is the fourth column. A cell landing there is skipped without moving its neighbours.
constexpr std::optional<std::size_t> kRo = 3;
constexpr std::optional<std::size_t> kNone = std::nullopt;

// clang-format off
INSTANTIATE_TEST_SUITE_P(PasteCases, PasteLayoutTable, testing::Values(
  PasteCase{"one line fills its row from the start column",
            "A\t1\t2",                 0, 0, kNone, 0, 1, {{0,0,"A"},{0,1,"1"},{0,2,"2"}}},
  PasteCase{"the cell on the read-only column is dropped, the next keeps its own column",
            "A\t1\t2\t9\t5",           0, 0, kRo,   0, 1, {{0,0,"A"},{0,1,"1"},{0,2,"2"},{0,4,"5"}}},
  PasteCase{"lines below the last row are ignored",
            "a\nb\nc",                 2, 0, kNone, 2, 4, {{2,0,"a"},{3,0,"b"}}},
  PasteCase{"a block pasted into a later column starts there",
            "1\t2\nx\ty",              1, 3, kNone, 1, 3, {{1,3,"1"},{1,4,"2"},{2,3,"x"},{2,4,"y"}}},
  PasteCase{"cells right of the last column are dropped",
            "1\t2\t3",                 0, 3, kNone, 0, 1, {{0,3,"1"},{0,4,"2"}}},
  PasteCase{"a leading empty cell is lost with the line's trimming: values move left",
            "A\t1\n\t7\t8",            0, 0, kNone, 0, 2, {{0,0,"A"},{0,1,"1"},{1,0,"7"},{1,1,"8"}}},
  PasteCase{"an empty cell inside a line clears its field",
            "A\t\t2",                  0, 0, kNone, 0, 1, {{0,0,"A"},{0,1,""},{0,2,"2"}}},
  PasteCase{"empty cells at the end of a line change nothing",
            "A\t1\t\t\nB",             0, 0, kNone, 0, 2, {{0,0,"A"},{0,1,"1"},{1,0,"B"}}},
  PasteCase{"spreadsheet CR LF line ends: the carriage return goes with the line's trimming",
            "A\t1\r\nB\t2\r\n",        0, 0, kNone, 0, 2, {{0,0,"A"},{0,1,"1"},{1,0,"B"},{1,1,"2"}}},
  PasteCase{"every cell is trimmed, a no-break space included",
            " A B \t 1.5\xC2\xA0\t2",  0, 0, kNone, 0, 1, {{0,0,"A B"},{0,1,"1.5"},{0,2,"2"}}},
  PasteCase{"white space only: the start row is reset and its start field cleared",
            " \t\n ",                  1, 2, kRo,   1, 2, {{1,2,""}}},
  PasteCase{"an empty line inside the block resets its row and clears its start field",
            "A\n\nC",                  0, 1, kNone, 0, 3, {{0,1,"A"},{1,1,""},{2,1,"C"}}},
  PasteCase{"a single cell pasted on the read-only column writes nothing but resets the row",
            "5",                       0, 3, kRo,   0, 1, {}},
  PasteCase{"text with commas and signs is passed on as it is; the field's rule decides",
            "1,250.00\t-1\t1e3",       3, 0, kNone, 3, 4, {{3,0,"1,250.00"},{3,1,"-1"},{3,2,"1e3"}}}
));
// clang-format on

TEST(PasteLayout, EmptyTextDoesNothing) {
  // No layout at all, so not even the start row is reset. White space alone is different: in the
  // table above it still resets its row and clears the start field.
  EXPECT_FALSE(paste_layout("", 0, 0, 7, 20, 18).has_value());
}

// The ore grid itself: two spreadsheet rows of 20 cells into the first field of row 0. The 19th
// cell, meant for "Mn/Fe", is dropped; "Cost/MT" receives the 20th; rows 2 to 6 are untouched.
TEST(PasteLayout, TwoFullOreRowsIntoTheFirstField) {
  const auto& ore_grid = chemistry::ORE_GRID;
  const auto ratio = static_cast<std::size_t>(*ore_grid.column_index(*ore_grid.ratio_column));
  // Stops here if the column has moved, because the expected writes below rely on the 20 cells
  // reaching one past it.
  ASSERT_EQ(ratio, 18u);
  std::string text;
  for (int r = 0; r < 2; ++r) {
    // Each value encodes its position, row times 100 plus column, so row 1, column 19 holds "119"
    // and a cell that slipped sideways would be noticed.
    for (int c = 0; c < 20; ++c) text += (c ? "\t" : "") + std::to_string(r * 100 + c);
    // The last line ends in a line feed as well; the expected end row of 2 shows that this does
    // not open a third row.
    text += "\n";
  }
  const auto layout = paste_layout(text, 0, 0, static_cast<std::size_t>(ore_grid.rows),
                                   ore_grid.columns.size(), ratio);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->first_reset_row, 0u);
  EXPECT_EQ(layout->end_reset_row, 2u);
  Writes expected;
  // Leaves out the read-only column but keeps the true column number of the cell after it: 2 rows
  // of 19 writes, 38 in all.
  for (std::size_t r = 0; r < 2; ++r)
    for (std::size_t c = 0; c < 20; ++c)
      if (c != ratio) expected.push_back({r, c, std::to_string(r * 100 + c)});
  EXPECT_EQ(layout->writes, expected);
}

TEST(PasteLayout, FilledCellCountSkipsEmptyCellsAndLines) {
  EXPECT_EQ(filled_cell_count(""), 0u);
  EXPECT_EQ(filled_cell_count(" \t\n "), 0u);
  // The four are 2700, 740, 12 and 5. The carriage return, the blank line and the empty cell
  // between the two tabs add nothing.
  EXPECT_EQ(filled_cell_count("2700\n740\r\n\n12\t\t5\n"), 4u);
}

TEST(PasteLayout, TrimPastedKeepsInnerSpaceAndTakesUnicodeSpacesAtTheEnds) {
  // The literal is split before the A because a hex escape takes every hex digit that follows, so
  // "\xA0A" would not be a no-break space and a letter. The no-break space inside the text has to
  // survive; only the ends are trimmed.
  EXPECT_EQ(trim_pasted("\xE3\x80\x80 Ore\xC2\xA0"
                        "A \t\r\n\xE2\x80\xAF"),
            "Ore\xC2\xA0"
            "A");
  EXPECT_EQ(trim_pasted("\xC2\xA0"), "");
  // A multi-byte letter at the end is not mistaken for a space.
  EXPECT_EQ(trim_pasted("Mangan\xC3\xA8se "), "Mangan\xC3\xA8se");
}

}  // namespace
}  // namespace smeltwise::entry
