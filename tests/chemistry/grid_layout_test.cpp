#include "chemistry/grid_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace smeltwise::chemistry {
namespace {

bool has_column(const GridLayout& layout, std::string_view title) {
  return std::find(layout.columns.begin(), layout.columns.end(), title) != layout.columns.end();
}

class GridLayoutTest : public ::testing::TestWithParam<const GridLayout*> {};

// A title misspelt in the data columns or the record fields would silently read as an empty
// field: every title the builder reads must be one of the grid's columns.
TEST_P(GridLayoutTest, EveryTitleItReadsIsOneOfItsColumns) {
  const GridLayout& layout = *GetParam();
  EXPECT_TRUE(has_column(layout, layout.name_column));
  EXPECT_TRUE(has_column(layout, layout.cost_column));
  if (layout.ratio_column) {
    EXPECT_TRUE(has_column(layout, *layout.ratio_column));
  }
  for (const auto title : layout.data_columns) EXPECT_TRUE(has_column(layout, title)) << title;
  for (const auto& [field, title] : layout.fields) EXPECT_TRUE(has_column(layout, title)) << title;
}

// A row's texts are found by title: two columns of one title would share one text.
TEST_P(GridLayoutTest, ItsColumnTitlesAreUnique) {
  std::vector<std::string_view> titles(GetParam()->columns.begin(), GetParam()->columns.end());
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(std::adjacent_find(titles.begin(), titles.end()), titles.end());
}

INSTANTIATE_TEST_SUITE_P(BothGrids, GridLayoutTest, ::testing::Values(&ORE_GRID, &RF_GRID),
                         [](const auto& info) {
                           return info.param->group == Group::ore ? std::string("Ores")
                                                                  : std::string("RfGrid");
                         });

}  // namespace
}  // namespace smeltwise::chemistry
