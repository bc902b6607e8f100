#include "chemistry/material_builder.hpp"

#include <fmt/format.h>

#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "chemistry/analysis_sums.hpp"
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

// A field's text as the builder reads it: without the blanks around it.
std::string_view trimmed_text(const FieldTexts& row, std::string_view title) {
  return trim(text_of(row, title));
}

bool has_data(const FieldTexts& row, std::span<const std::string_view> columns) {
  for (const auto title : columns) {
    const std::string_view text = trimmed_text(row, title);
    if (text.empty()) continue;
    const auto value = parse_decimal(text);
    if (value && *value > 0) return true;
  }
  return false;
}

// A user cannot see the console, so every row passed over is also named in a note: the grid,
// the row number (from 1), the name where there is one, and why.
std::string left_out_note(const GridLayout& kind, std::size_t r, std::string_view name,
                          std::string_view why) {
  if (name.empty()) return fmt::format("{} row {} is left out: {}", kind.warning_label, r + 1, why);
  return fmt::format("{} row {} '{}' is left out: {}", kind.warning_label, r + 1, name, why);
}

// A nameless row is worth a note only when something was typed into it.
bool has_any_text(const FieldTexts& row) {
  for (const auto& [title, text] : row)
    if (!trim(text).empty()) return true;
  return false;
}

void build_grid(const std::vector<entry::FieldTexts>& rows, const GridLayout& kind,
                std::vector<Material>& out, std::vector<std::size_t>& grid_rows,
                std::vector<std::string>& notes, std::ostream& console) {
  out.reserve(out.size() + rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    try {
      const FieldTexts& row = rows[r];
      const std::string name(trimmed_text(row, kind.name_column));
      if (name.empty()) {
        if (has_any_text(row)) notes.push_back(left_out_note(kind, r, "", "it has no name"));
        continue;
      }
      if (!has_data(row, kind.data_columns)) {
        notes.push_back(left_out_note(kind, r, name, kind.no_data_reason));
        continue;
      }

      const std::string_view cost_text = trimmed_text(row, kind.cost_column);
      const double cost = read_float(cost_text, console);
      if (cost <= 0) {
        console << "Warning: " << kind.warning_label << " '" << name
                << "' has invalid cost: " << shortest(cost) << "\n";
        notes.push_back(left_out_note(
            kind, r, name, fmt::format("its cost '{}' is not a number above 0", cost_text)));
        continue;
      }

      Material m;
      m.name = name;
      m.cost = cost;
      for (const auto& [field, title] : kind.fields) {
        m.*field = read_float(trimmed_text(row, title), console) / 100;
      }
      m.group = kind.group;
      for (auto& warning : overfull_analysis_warnings(m, kind.warning_label))
        notes.push_back(std::move(warning));
      out.push_back(std::move(m));
      grid_rows.push_back(r);
    } catch (const std::exception& e) {
      console << "Error processing " << kind.error_label << " row " << r << ": " << e.what()
              << "\n";
      notes.push_back(
          left_out_note(kind, r, "", fmt::format("it could not be read ({})", e.what())));
    }
  }
}

}  // namespace

BuildOutcome build_materials(const std::vector<entry::FieldTexts>& ore_rows,
                             const std::vector<entry::FieldTexts>& rf_rows, std::ostream& console) {
  BuildOutcome outcome;
  try {
    build_grid(ore_rows, ORE_GRID, outcome.ores, outcome.ore_grid_rows, outcome.notes, console);
    build_grid(rf_rows, RF_GRID, outcome.rfs, outcome.rf_grid_rows, outcome.notes, console);
  } catch (const std::exception& e) {
    const std::string error = e.what();
    try {
      console << "Critical error in _build_materials: " << error << "\n";
    } catch (...) {
      // The console itself may be what failed; the box still reports it.
    }
    BuildOutcome failed;
    failed.box = Box{Box::Kind::error, "Data Error", "Error building materials: " + error};
    return failed;
  }
  if (outcome.ores.empty() && outcome.rfs.empty()) {
    outcome.box = Box{Box::Kind::warning, "No Data",
                      "No valid materials found. Please check your input data."};
  }
  return outcome;
}

}  // namespace smeltwise::chemistry
