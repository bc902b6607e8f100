// The grid's derived columns as pure functions over a row's texts: element columns from the
// oxides and the ore grid's Mn/Fe ratio. The window writes what these return.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entry/field_texts.hpp"

namespace smeltwise::entry {

// One field write: column title and the text the field ends with ("" when the grid's keystroke
// rule refuses the new text, since every write clears the field first).
using FieldWrite = std::pair<std::string, std::string>;

// The ratio field's new text from the "Mn %" and "Fe %" texts (empty reads 0): mn/fe with three
// decimals, "0.000" when fe <= EPS, "" when the rule refuses it (1000 or more). nullopt when a
// text is not a number: the field is then left as it is.
[[nodiscard]] std::optional<std::string> ratio_text(std::string_view mn_text,
                                                    std::string_view fe_text);

// The writes of a recalculation of one row of a grid with `columns`: each element column the
// grid has whose trimmed text differs from the new three-decimal value, in the order Mn, Fe, Si,
// P, S, then the ratio column when `ratio_column` is given. Empty when an oxide text is not a
// number (the row is left unchanged).
[[nodiscard]] std::vector<FieldWrite> recalc_from_oxides(
    const FieldTexts& row, std::span<const std::string_view> columns,
    std::optional<std::string_view> ratio_column);

}  // namespace smeltwise::entry
