// Where a block of spreadsheet rows lands in a material grid: the rows it resets and the cell it
// writes, by position from the field that received the paste. Pure text in, positions out, so
// the window only carries the writes out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smeltwise::entry {

struct CellWrite {
  std::size_t row = 0;
  std::size_t col = 0;
  std::string text;  // the cell trimmed; the field's keystroke rule still decides what stays

  friend bool operator==(const CellWrite&, const CellWrite&) = default;
};

struct PasteLayout {
  // Rows [first_reset_row, end_reset_row) are emptied before the writes and recalculated after.
  std::size_t first_reset_row = 0;
  std::size_t end_reset_row = 0;
  std::vector<CellWrite> writes;  // in line order, then cell order

  friend bool operator==(const PasteLayout&, const PasteLayout&) = default;
};

// Lays `text` out from (start_row, start_col) in a grid of `rows` x `column_count`. The whole
// text is trimmed and split at line feeds; each line is trimmed (a carriage return goes with it)
// and split at tabs. Lines below the last row and cells right of the last column are dropped; a
// cell that falls on `read_only_column` is dropped and the next cell keeps its own column.
// Returns nullopt for an empty text: nothing is reset or written. A text of white space only
// still resets the start row and clears its start field.
[[nodiscard]] std::optional<PasteLayout> paste_layout(std::string_view text, std::size_t start_row,
                                                      std::size_t start_col, std::size_t rows,
                                                      std::size_t column_count,
                                                      std::optional<std::size_t> read_only_column);

// How many cells of `text` hold something once split and trimmed as paste_layout does: with
// the writes of a layout that hold something, what tells the cells that found no field.
[[nodiscard]] std::size_t filled_cell_count(std::string_view text);

// Trims white space as a spreadsheet user means it: ASCII blanks, tabs and line breaks, and the
// Unicode spaces a spreadsheet may put around a value (no-break space, ideographic space, ...),
// read from UTF-8.
[[nodiscard]] std::string_view trim_pasted(std::string_view text);

}  // namespace smeltwise::entry
