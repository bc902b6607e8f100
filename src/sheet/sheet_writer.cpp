/*
 * Turns a sheet into indented JSON text ending in a line feed. The document keeps its keys in the
 * order they are put in, so the statements below fix the file's layout: product, targets, both
 * grids, then the optional sections. Both grids share one row converter, while each optional
 * section has its own and is left out when that yields nothing.
 */
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chemistry/constants.hpp"
#include "sheet/furnace_section.hpp"
#include "sheet/limits_section.hpp"
#include "sheet/production_section.hpp"
#include "sheet/scenarios_section.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::sheet {
namespace {

using Json = nlohmann::ordered_json;

Json rows_to_json(const std::vector<entry::FieldTexts>& rows,
                  std::span<const std::string_view> columns) {
  // Made an array at once, so that a grid without rows is written as [] and not as null.
  Json out = Json::array();
  for (const auto& row : rows) {
    Json cells = Json::object();
    for (const std::string_view title : columns) {
      const std::string_view text = entry::text_of(row, title);
      if (!text.empty()) cells[std::string(title)] = std::string(text);
    }
    // A blank row is kept as {}, so the rows after it hold their positions: row 1 blank and row 2
    // filled gives two entries.
    out.push_back(std::move(cells));
  }
  return out;
}

}  // namespace

std::string sheet_to_json(const Sheet& sheet) {
  Json doc = Json::object();
  doc[std::string(KEY_PRODUCT)] = std::string(chemistry::product_name(sheet.product));
  Json targets = Json::object();
  for (const std::string_view title : target_titles()) {
    // Unlike a grid cell, a target is written even when its text is empty.
    targets[std::string(title)] = std::string(entry::text_of(sheet.targets, title));
  }
  doc[std::string(KEY_TARGETS)] = std::move(targets);
  doc[std::string(KEY_ORES)] = rows_to_json(sheet.ores, chemistry::ORE_COLUMNS);
  doc[std::string(KEY_REDUCTANTS_FLUXES)] =
      rows_to_json(sheet.reductants_fluxes, chemistry::RF_COLUMNS);
  if (Json limits = limits_to_json(sheet.limits); !limits.is_null()) {
    doc[std::string(KEY_LIMITS)] = std::move(limits);
  }
  if (sheet.furnace) {
    Json furnace = furnace_to_json(*sheet.furnace, sheet.product);
    // A furnace that is set can still give no members; empty() is true for {} and for null alike.
    if (!furnace.empty()) doc[std::string(KEY_FURNACE)] = std::move(furnace);
  }
  if (Json production = production_to_json(sheet.production); !production.is_null()) {
    doc[std::string(KEY_PRODUCTION)] = std::move(production);
  }
  if (Json scenarios = scenarios_to_json(sheet.scenarios); !scenarios.is_null()) {
    doc[std::string(KEY_SCENARIOS)] = std::move(scenarios);
  }
  // Texts come from entry fields and are valid UTF-8; a stray byte is replaced rather than
  // letting the dump throw.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace smeltwise::sheet
