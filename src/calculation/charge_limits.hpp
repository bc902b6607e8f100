// The material limits of both grids on the road of one calculation: checked before anything is
// built, then carried from grid rows to the materials built from them, with today's charge as
// charge lines of those materials.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/grid_layout.hpp"
#include "chemistry/material_builder.hpp"
#include "common/box.hpp"
#include "common/result.hpp"
#include "entry/field_texts.hpp"
#include "optimiser/charge.hpp"
#include "optimiser/material_limits.hpp"

namespace smeltwise::calculation {

// "Ore row 2 'Ore A'", or "Ore row 2" for a row without a name: a grid row as the messages and
// the material table's notes name it. `rows` are the grid's texts, read for the name only.
[[nodiscard]] std::string grid_row_label(const chemistry::GridLayout& grid,
                                         const std::vector<entry::FieldTexts>& rows, std::size_t r);

// The first limit no weight can meet (ores top to bottom, then reductants/fluxes, then the
// production rate) as a "Validation Error" box naming the grid, the row (from 1) and its name,
// or nullopt. `ore_rows` and `rf_rows` are the grids' texts, read for the names only.
[[nodiscard]] std::optional<Box> check_limits(const optimiser::ChargeLimits& limits,
                                              const std::vector<entry::FieldTexts>& ore_rows,
                                              const std::vector<entry::FieldTexts>& rf_rows);

struct AppliedLimits {
  // The limits of each material in model-list order (ores, then reductants/fluxes); empty when
  // no material has any.
  std::vector<optimiser::MaterialLimit> model_limits;
  // Today's charge as lines of the built materials (sources in model-list order); nullopt when
  // no current weight above 0 is given, or when one is given on a row that was left out, as
  // today's charge would then be costed without it.
  std::optional<std::vector<optimiser::ChargeLine>> current_lines;
  // For the "Validation Warnings": each row left out whose limits or current weight are
  // therefore not used.
  std::vector<std::string> notes;
};

// Carries the grid-row limits onto the materials `built` from the grids (row texts as for
// check_limits).
[[nodiscard]] AppliedLimits apply_limits(const optimiser::ChargeLimits& limits,
                                         const chemistry::BuildOutcome& built,
                                         const std::vector<entry::FieldTexts>& ore_rows,
                                         const std::vector<entry::FieldTexts>& rf_rows);

// A limit field of the limits window as typed: empty (after trimming) is no limit; otherwise a
// decimal number of 0 or more (no separators, no sign but an exponent's); the range of a limit
// is the caller's to check (limit_fault, limit_range_fault). The error says what is wrong with
// the text ("'1,5' is not a number", "-2 is below 0", "1e-400 is out of range").
[[nodiscard]] Result<std::optional<double>> read_limit_field(std::string_view text);

}  // namespace smeltwise::calculation
