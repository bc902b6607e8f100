// Plain text tables of the readable reports: every column as wide as its widest cell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace smeltwise::cli {

enum class Align { left, right };

// Width on a terminal, counting each UTF-8 sequence as one column.
[[nodiscard]] std::size_t display_width(std::string_view text);

// The rows under `indent`, two spaces between columns, trailing blanks dropped; a row shorter
// than `align` has empty cells at its end.
[[nodiscard]] std::string table(const std::vector<std::vector<std::string>>& rows,
                                const std::vector<Align>& align, std::string_view indent);

}  // namespace smeltwise::cli
