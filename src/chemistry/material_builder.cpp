#include "chemistry/material_builder.hpp"

#include <fmt/format.h>

#include <array>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "chemistry/analysis_sums.hpp"
#include "common/number_text.hpp"
#include "common/trim.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::chemistry {

using entry::FieldTexts;
using entry::parse_decimal;
using entry::read_float;
using entry::text_of;

namespace {

// The columns whose positive value marks a named row as holding analysis data. They differ
// from the fields a record carries: ores count only their oxides, reductants/fluxes their
// proximate analysis and oxides but not alumina.
constexpr std::array<std::string_view, 10> ORE_DATA_COLUMNS{"MnO %",  "MnO2 %",  "FeO %", "Fe2O3 %",
                                                            "SiO2 %", "Al2O3 %", "CaO %", "MgO %",
                                                            "P2O5 %", "SO3 %"};
constexpr std::array<std::string_view, 11> RF_DATA_COLUMNS{"Moi %",  "VM %",  "Ash %",   "FC %",
                                                           "SiO2 %", "FeO %", "Fe2O3 %", "P2O5 %",
                                                           "SO3 %",  "CaO %", "MgO %"};

using FieldSlot = double Material::*;
struct FieldColumn {
  FieldSlot field;
  std::string_view title;
};

// Read in this order, so that any conversion warnings appear in it.
constexpr std::array<FieldColumn, 17> ORE_FIELDS{{
    {&Material::VM, "VM%"},
    {&Material::Moi, "Mois%"},
    {&Material::MnO, "MnO %"},
    {&Material::MnO2, "MnO2 %"},
    {&Material::FeO, "FeO %"},
    {&Material::Fe2O3, "Fe2O3 %"},
    {&Material::SiO2, "SiO2 %"},
    {&Material::Al2O3, "Al2O3 %"},
    {&Material::CaO, "CaO %"},
    {&Material::MgO, "MgO %"},
    {&Material::P2O5, "P2O5 %"},
    {&Material::SO3, "SO3 %"},
    {&Material::Mn, "Mn %"},
    {&Material::Fe, "Fe %"},
    {&Material::Si, "Si %"},
    {&Material::P, "P %"},
    {&Material::S, "S %"},
}};
constexpr std::array<FieldColumn, 15> RF_FIELDS{{
    {&Material::Moi, "Moi %"},
    {&Material::VM, "VM %"},
    {&Material::Ash, "Ash %"},
    {&Material::FC, "FC %"},
    {&Material::SiO2, "SiO2 %"},
    {&Material::FeO, "FeO %"},
    {&Material::Fe2O3, "Fe2O3 %"},
    {&Material::Fe, "Fe %"},
    {&Material::P2O5, "P2O5 %"},
    {&Material::P, "P %"},
    {&Material::SO3, "SO3 %"},
    {&Material::S, "S %"},
    {&Material::Al2O3, "Al2O3 %"},
    {&Material::CaO, "CaO %"},
    {&Material::MgO, "MgO %"},
}};

struct GridKind {
  Group group;
  std::string_view name_column;
  std::span<const std::string_view> data_columns;
  std::span<const FieldColumn> fields;
  std::string_view warning_label;   // "Ore" / "Reductant/Flux"
  std::string_view error_label;     // "ore" / "reductant/flux"
  std::string_view no_data_reason;  // why a named row without data is left out
};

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

// A user cannot see the console, so every row passed over is also named in a note: the grid,
// the row number (from 1), the name where there is one, and why.
std::string left_out_note(const GridKind& kind, std::size_t r, std::string_view name,
                          std::string_view why) {
  if (name.empty()) return fmt::format("{} row {} is left out: {}", kind.warning_label, r + 1, why);
  return fmt::format("{} row {} '{}' is left out: {}", kind.warning_label, r + 1, name, why);
}

// A nameless row is worth a note only when something was typed into it.
bool has_any_text(const FieldTexts& trimmed_row) {
  for (const auto& [title, text] : trimmed_row)
    if (!text.empty()) return true;
  return false;
}

void build_grid(const std::vector<entry::FieldTexts>& rows, const GridKind& kind,
                std::vector<Material>& out, std::vector<std::string>& notes,
                std::ostream& console) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    try {
      const FieldTexts row = trimmed(rows[r]);
      const std::string name(text_of(row, kind.name_column));
      if (name.empty()) {
        if (has_any_text(row)) notes.push_back(left_out_note(kind, r, "", "it has no name"));
        continue;
      }
      if (!has_data(row, kind.data_columns)) {
        notes.push_back(left_out_note(kind, r, name, kind.no_data_reason));
        continue;
      }

      const std::string_view cost_text = text_of(row, "Cost/MT");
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
        m.*field = read_float(text_of(row, title), console) / 100;
      }
      m.group = kind.group;
      for (auto& warning : overfull_analysis_warnings(m, kind.warning_label))
        notes.push_back(std::move(warning));
      out.push_back(std::move(m));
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
    build_grid(ore_rows,
               {Group::ore, "Ore Name", ORE_DATA_COLUMNS, ORE_FIELDS, "Ore", "ore",
                "it has no oxide above 0"},
               outcome.ores, outcome.notes, console);
    build_grid(rf_rows,
               {Group::rf, "Reductants & Fluxs Names", RF_DATA_COLUMNS, RF_FIELDS, "Reductant/Flux",
                "reductant/flux",
                "it has no moisture, volatile matter, ash, fixed carbon or oxide other than Al2O3 "
                "above 0"},
               outcome.rfs, outcome.notes, console);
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
