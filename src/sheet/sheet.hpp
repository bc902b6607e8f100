// A sheet: the window's field texts as they stand (product, target panel, both grids), stored as
// a JSON file. Loading checks every text against its field's keystroke rule; nothing is
// recalculated and nothing is dropped silently.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/field_texts.hpp"
#include "chemistry/product.hpp"
#include "common/result.hpp"

namespace smeltwise::sheet {

struct Sheet {
  chemistry::Product product = chemistry::Product::hc_femn;
  // All eight target titles, absent keys filled with what the window shows at start for the
  // product (its presets, "Fe %" empty, "Total MT" "1.0").
  chemistry::FieldTexts targets;
  std::vector<chemistry::FieldTexts> ores;               // every ORE_COLUMNS title present
  std::vector<chemistry::FieldTexts> reductants_fluxes;  // every RF_COLUMNS title present
};

// The target panel as the window shows it at start for `product`.
[[nodiscard]] chemistry::FieldTexts start_targets(chemistry::Product product);

// Parses sheet JSON. The error names the section, row (from 1), column and text at fault.
[[nodiscard]] Result<Sheet> parse_sheet(std::string_view json_text);
[[nodiscard]] Result<Sheet> load_sheet(const std::filesystem::path& path);

// The sheet as JSON text (UTF-8), readable by parse_sheet; empty cells are left out.
[[nodiscard]] std::string sheet_to_json(const Sheet& sheet);

}  // namespace smeltwise::sheet
