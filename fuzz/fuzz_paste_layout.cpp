// The paste splitter of the grids. Whatever the clipboard holds and wherever the paste starts,
// the writes stay inside the grid, right of and below the start field, never on the read-only
// column, only in reset rows, in line-then-cell order; and cell j of line i lands in column
// start_col + j of row start_row + i (the read-only column dropping its cell).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/paste_layout.hpp"
#include "fuzz_check.hpp"

using smeltwise::entry::CellWrite;
using smeltwise::entry::trim_pasted;
using smeltwise::fuzz::check;

namespace {

// A position near the grid most of the time, anywhere in size_t's range otherwise (the sums
// start + index must not wrap round into the grid).
std::size_t position(FuzzedDataProvider& in, std::size_t near) {
  if (in.ConsumeBool()) return in.ConsumeIntegralInRange<std::size_t>(0, near);
  return std::numeric_limits<std::size_t>::max() - in.ConsumeIntegralInRange<std::size_t>(0, 4);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator)) {
    parts.push_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  parts.push_back(text);
  return parts;
}

void check_trim(std::string_view text) {
  const std::string_view trimmed = trim_pasted(text);
  const bool inside =
      trimmed.empty() || (trimmed.data() >= text.data() &&
                          trimmed.data() + trimmed.size() <= text.data() + text.size());
  check(inside, "trim_pasted returns a part of its text", text);
  check(trim_pasted(trimmed) == trimmed, "trim_pasted is idempotent", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::size_t rows = in.ConsumeIntegralInRange<std::size_t>(0, 8);
  const std::size_t columns = in.ConsumeIntegralInRange<std::size_t>(0, 21);
  const std::size_t start_row = position(in, 9);
  const std::size_t start_col = position(in, 22);
  std::optional<std::size_t> read_only;
  if (in.ConsumeBool()) read_only = in.ConsumeIntegralInRange<std::size_t>(0, 21);
  const std::string text = in.ConsumeRemainingBytesAsString();

  check_trim(text);
  const auto layout =
      smeltwise::entry::paste_layout(text, start_row, start_col, rows, columns, read_only);
  check(layout.has_value() == !text.empty(), "only an empty text is no paste", text);
  if (!layout) return 0;

  // What the paste must write, computed row by row without any sum that could wrap.
  const std::vector<std::string_view> lines = split(trim_pasted(text), '\n');
  std::vector<CellWrite> expected;
  const std::size_t rows_left = start_row < rows ? rows - start_row : 0;
  const std::size_t columns_left = start_col < columns ? columns - start_col : 0;
  for (std::size_t i = 0; i < lines.size() && i < rows_left; ++i) {
    check_trim(lines[i]);
    const std::vector<std::string_view> cells = split(trim_pasted(lines[i]), '\t');
    for (std::size_t j = 0; j < cells.size() && j < columns_left; ++j) {
      if (read_only && start_col + j == *read_only) continue;
      expected.push_back({start_row + i, start_col + j, std::string(trim_pasted(cells[j]))});
    }
  }

  const std::size_t reset_rows = lines.size() < rows_left ? lines.size() : rows_left;
  if (rows_left > 0) {
    check(layout->first_reset_row == start_row && layout->end_reset_row == start_row + reset_rows,
          "the reset rows are the receiving rows", text);
  } else {
    check(layout->first_reset_row == layout->end_reset_row, "a paste below the grid resets nothing",
          text);
  }
  check(layout->end_reset_row <= rows, "the reset rows are inside the grid", text);

  for (std::size_t k = 0; k < layout->writes.size(); ++k) {
    const CellWrite& w = layout->writes[k];
    check(w.row >= start_row && w.row < rows && w.col >= start_col && w.col < columns,
          "a write stays inside the grid, from the start field on", text);
    check(!read_only || w.col != *read_only, "a write never touches the read-only column", text);
    check(w.row >= layout->first_reset_row && w.row < layout->end_reset_row,
          "a write lands in a reset row", text);
    check(w.text.find_first_of("\t\n") == std::string::npos && trim_pasted(w.text) == w.text,
          "a written text is one trimmed cell", text);
    if (k > 0) {
      const CellWrite& p = layout->writes[k - 1];
      check(p.row < w.row || (p.row == w.row && p.col < w.col), "writes go in reading order", text);
    }
  }
  check(layout->writes == expected, "cell j of line i lands at (start_row+i, start_col+j)", text);
  return 0;
}
