// The two material grids described once: title, columns, rows, name and ratio columns, whether
// the element columns follow the oxides, which columns mark a row as holding data and how a row
// becomes a Material. The builder, the entry rules, the window's grids and the tests read these.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "chemistry/constants.hpp"
#include "chemistry/material.hpp"

namespace smeltwise::chemistry {

// One field of a Material read from the column of that title (percent in the grid).
struct FieldColumn {
  double Material::*field;
  std::string_view title;
};

struct GridLayout {
  std::string_view title;  // the grid frame's title
  std::span<const std::string_view> columns;
  int rows = 0;
  std::string_view name_column;
  std::optional<std::string_view> ratio_column;  // the read-only Mn/Fe column, if any
  bool derives_from_oxides = false;
  std::string_view cost_column;
  // Columns whose positive value marks a named row as holding analysis data.
  std::span<const std::string_view> data_columns;
  // The record's fields, read in this order so that conversion warnings appear in it.
  std::span<const FieldColumn> fields;
  Group group = Group::ore;
  std::string_view warning_label;   // "Ore" / "Reductant/Flux", for console lines
  std::string_view error_label;     // "ore" / "reductant/flux"
  std::string_view no_data_reason;  // why a named row without data is left out

  // The index of a column title, or nullopt.
  [[nodiscard]] constexpr std::optional<int> column_index(std::string_view title) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (columns[i] == title) return static_cast<int>(i);
    }
    return std::nullopt;
  }
};

namespace grid_detail {

// Ores count only their oxides as data; reductants/fluxes their proximate analysis and oxides
// but not alumina.
inline constexpr std::array<std::string_view, 10> ORE_DATA_COLUMNS{
    "MnO %",   "MnO2 %", "FeO %", "Fe2O3 %", "SiO2 %",
    "Al2O3 %", "CaO %",  "MgO %", "P2O5 %",  "SO3 %"};
inline constexpr std::array<std::string_view, 11> RF_DATA_COLUMNS{
    "Moi %",   "VM %",   "Ash %", "FC %",  "SiO2 %", "FeO %",
    "Fe2O3 %", "P2O5 %", "SO3 %", "CaO %", "MgO %"};

inline constexpr std::array<FieldColumn, 17> ORE_FIELDS{{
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
inline constexpr std::array<FieldColumn, 15> RF_FIELDS{{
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

}  // namespace grid_detail

inline constexpr GridLayout ORE_GRID{
    .title = "MANGANESE ORES",
    .columns = ORE_COLUMNS,
    .rows = 7,
    .name_column = "Ore Name",
    .ratio_column = "Mn/Fe",
    .derives_from_oxides = true,
    .cost_column = "Cost/MT",
    .data_columns = grid_detail::ORE_DATA_COLUMNS,
    .fields = grid_detail::ORE_FIELDS,
    .group = Group::ore,
    .warning_label = "Ore",
    .error_label = "ore",
    .no_data_reason = "it has no oxide above 0",
};

inline constexpr GridLayout RF_GRID{
    .title = "REDUCTANTS AND FLUXES",
    .columns = RF_COLUMNS,
    .rows = 6,
    .name_column = "Reductants & Fluxs Names",  // kept: the key of saved sheets (RF_COLUMNS)
    .ratio_column = std::nullopt,
    .derives_from_oxides = true,
    .cost_column = "Cost/MT",
    .data_columns = grid_detail::RF_DATA_COLUMNS,
    .fields = grid_detail::RF_FIELDS,
    .group = Group::rf,
    .warning_label = "Reductant/Flux",
    .error_label = "reductant/flux",
    .no_data_reason =
        "it has no moisture, volatile matter, ash, fixed carbon or oxide other than Al2O3 above 0",
};

static_assert(ORE_GRID.column_index(ORE_GRID.name_column) == 0);
static_assert(RF_GRID.column_index(RF_GRID.name_column) == 0);
static_assert(ORE_GRID.column_index(*ORE_GRID.ratio_column).has_value());
static_assert(ORE_GRID.column_index(ORE_GRID.cost_column) == int(ORE_COLUMNS.size()) - 1);
static_assert(RF_GRID.column_index(RF_GRID.cost_column) == int(RF_COLUMNS.size()) - 1);

}  // namespace smeltwise::chemistry
