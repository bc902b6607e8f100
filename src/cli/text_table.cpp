/*
 * Lays out text columns in two passes over the rows: the first finds each column's widest cell,
 * the second pads to it.
 */
#include "cli/text_table.hpp"

#include <algorithm>
#include <cstddef>

namespace smeltwise::cli {

std::size_t display_width(std::string_view text) {
  // Skips UTF-8 continuation bytes, which have the form 10xxxxxx: "é" is C3 A9, so only C3 counts.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
  }));
}

std::string table(const std::vector<std::vector<std::string>>& rows,
                  const std::vector<Align>& align, std::string_view indent) {
  std::vector<std::size_t> widths(align.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
      widths[c] = std::max(widths[c], display_width(row[c]));
    }
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line(indent);
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const std::string cell = c < row.size() ? row[c] : std::string();
      // The subtraction cannot go below zero, because the first pass measured these same cells.
      const std::string pad(widths[c] - display_width(cell), ' ');
      if (c > 0) line += "  ";
      line += align[c] == Align::left ? cell + pad : pad + cell;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace smeltwise::cli
