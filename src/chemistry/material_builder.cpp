#include "chemistry/material_builder.hpp"

#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "chemistry/grid_layout.hpp"
#include "common/number_text.hpp"
#include "common/trim.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::chemistry {

using entry::FieldTexts;
using entry::parse_decimal;
using entry::read_float;
using entry::text_of;

namespace {

FieldTexts trimmed(const FieldTexts& row) {
  FieldTexts out;
  for (const auto& [title, text] : row) out.emplace(title, std::string(trim(text)));
  return out;
}

bool has_data(const FieldTexts& row, std::span<const std::string_view> columns) {
  for (const auto title : columns) {
    const std::string_view text = text_of(row, title);
    if (text.empty()) continue;
    const auto value = parse_decimal(text);
    if (value && *value > 0) return true;
  }
  return false;
}

void build_grid(const std::vector<entry::FieldTexts>& rows, const GridLayout& kind,
                std::vector<Material>& out, std::ostream& console) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    try {
      const FieldTexts row = trimmed(rows[r]);
      const std::string name(text_of(row, kind.name_column));
      if (name.empty()) continue;
      if (!has_data(row, kind.data_columns)) continue;

      const double cost = read_float(text_of(row, kind.cost_column), console);
      if (cost <= 0) {
        console << "Warning: " << kind.warning_label << " '" << name
                << "' has invalid cost: " << shortest(cost) << "\n";
        continue;
      }

      Material m;
      m.name = name;
      m.cost = cost;
      for (const auto& [field, title] : kind.fields) {
        m.*field = read_float(text_of(row, title), console) / 100;
      }
      m.group = kind.group;
      out.push_back(std::move(m));
    } catch (const std::exception& e) {
      console << "Error processing " << kind.error_label << " row " << r << ": " << e.what()
              << "\n";
    }
  }
}

}  // namespace

BuildOutcome build_materials(const std::vector<entry::FieldTexts>& ore_rows,
                             const std::vector<entry::FieldTexts>& rf_rows, std::ostream& console) {
  BuildOutcome outcome;
  try {
    build_grid(ore_rows, ORE_GRID, outcome.ores, console);
    build_grid(rf_rows, RF_GRID, outcome.rfs, console);
  } catch (const std::exception& e) {
    const std::string error = e.what();
    try {
      console << "Critical error in _build_materials: " << error << "\n";
    } catch (...) {
      // The console itself may be what failed; the box still reports it.
    }
    return BuildOutcome{
        {}, {}, Box{Box::Kind::error, "Data Error", "Error building materials: " + error}};
  }
  if (outcome.ores.empty() && outcome.rfs.empty()) {
    outcome.box = Box{Box::Kind::warning, "No Data",
                      "No valid materials found. Please check your input data."};
  }
  return outcome;
}

}  // namespace smeltwise::chemistry
