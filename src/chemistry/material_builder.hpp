// Turns the usable rows of the two grids into Material records.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "chemistry/material.hpp"
#include "common/box.hpp"
#include "entry/field_texts.hpp"

namespace smeltwise::chemistry {

struct BuildOutcome {
  std::vector<Material> ores;
  std::vector<Material> rfs;
  // The grid row (from 0) each material was built from, position by position.
  std::vector<std::size_t> ore_grid_rows;
  std::vector<std::size_t> rf_grid_rows;
  // "No Data" (warning) when both lists are empty, "Data Error" (error) on a failure outside
  // the rows; the window shows it, the command-line program reports it.
  std::optional<Box> box;
  // For the user, in grid order: each row left out and why, and each material whose analysis
  // adds up to more than the whole. The materials are built all the same.
  std::vector<std::string> notes;
};

// Rows in grid order, each keyed by the grid's column titles. Console lines go to `console`.
[[nodiscard]] BuildOutcome build_materials(const std::vector<entry::FieldTexts>& ore_rows,
                                           const std::vector<entry::FieldTexts>& rf_rows,
                                           std::ostream& console);

}  // namespace smeltwise::chemistry
