/*
 * Turns pasted text into positions and cell texts for a grid, without touching the grid itself.
 * The layout and the count of filled cells cut the text the same way: trim the whole, split at
 * line feeds, trim each line, split at tabs, trim each cell. That shared cutting is what lets a
 * caller compare the two results. The helpers work on views into the caller's text, and only the
 * finished writes own copies.
 */
#include "entry/paste_layout.hpp"

#include <algorithm>
#include <array>

namespace smeltwise::entry {

namespace {

// Length of the white-space character that `text` starts with, 0 when it starts otherwise.
std::size_t leading_space_length(std::string_view text) {
  if (text.empty()) return 0;
  const auto c = static_cast<unsigned char>(text[0]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F)) return 1;
  // UTF-8 encodings of U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F
  // and U+3000.
  static constexpr std::array<std::string_view, 19> unicode_spaces{
      "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
      "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
      "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
      "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  for (std::string_view space : unicode_spaces) {
    // substr stops at the end of the text, so a sequence cut short simply fails to match.
    if (text.substr(0, space.size()) == space) return space.size();
  }
  return 0;
}

std::size_t trailing_space_length(std::string_view text) {
  // A UTF-8 sequence is at most 3 bytes for every space above; try the longest first.
  for (std::size_t n = std::min<std::size_t>(3, text.size()); n > 0; --n) {
    std::string_view tail = text.substr(text.size() - n);
    // The match must fill the whole tail: for " ab" the tail of three starts with a space of
    // length 1, which doesn't count as trailing.
    if (leading_space_length(tail) == n) return n;
  }
  return 0;
}

// Gives at least one part, an empty one for an empty text, and keeps empty parts between
// separators so that later cells hold their columns.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

std::string_view trim_pasted(std::string_view text) {
  while (const std::size_t n = leading_space_length(text)) text.remove_prefix(n);
  while (const std::size_t n = trailing_space_length(text)) text.remove_suffix(n);
  return text;
}

std::size_t filled_cell_count(std::string_view text) {
  std::size_t count = 0;
  for (std::string_view line : split(trim_pasted(text), '\n')) {
    for (std::string_view cell : split(trim_pasted(line), '\t')) {
      if (!trim_pasted(cell).empty()) ++count;
    }
  }
  return count;
}

std::optional<PasteLayout> paste_layout(std::string_view text, std::size_t start_row,
                                        std::size_t start_col, std::size_t rows,
                                        std::size_t column_count,
                                        std::optional<std::size_t> read_only_column) {
  if (text.empty()) return std::nullopt;

  // White space alone trims to one empty line with one empty cell, which still resets a row that
  // lies in the grid.
  const std::vector<std::string_view> lines = split(trim_pasted(text), '\n');
  PasteLayout layout;
  layout.first_reset_row = std::min(start_row, rows);
  // With 10 rows, 5 lines pasted at row 8 reset [8, 10); a start at row 12 gives the empty range
  // [10, 10).
  layout.end_reset_row = std::max(layout.first_reset_row, std::min(start_row + lines.size(), rows));

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t row = start_row + i;
    if (row >= rows) break;
    const std::vector<std::string_view> cells = split(trim_pasted(lines[i]), '\t');
    for (std::size_t j = 0; j < cells.size(); ++j) {
      const std::size_t col = start_col + j;
      if (col >= column_count) break;
      // Skips only this cell, whereas passing the last column ends the line, as later cells lie
      // further right.
      if (read_only_column && col == *read_only_column) continue;
      layout.writes.push_back({row, col, std::string(trim_pasted(cells[j]))});
    }
  }
  return layout;
}

}  // namespace smeltwise::entry
