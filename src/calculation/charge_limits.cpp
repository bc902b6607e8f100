/*
 * Checks the limits typed for each grid row and carries them over to the materials built from
 * those rows. The check works on row numbers alone and can run before the build; applying needs
 * the build's result, because a row left out shifts the positions of the materials after it. Both
 * go through the ores first, then the reductants and fluxes, and name a row by the same label.
 * Reading a single typed limit field stands apart from the two.
 */
#include "calculation/charge_limits.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "chemistry/grid_layout.hpp"
#include "common/concat.hpp"
#include "common/number_text.hpp"
#include "common/trim.hpp"
#include "entry/decimal_comma.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::calculation {
namespace {

using optimiser::MaterialLimit;

// One grid's inputs gathered so that apply_limits can treat both grids in one loop. It holds
// references only and must not outlive that call's arguments. limits and rows are indexed by grid
// row, materials and grid_rows by material.
struct GridPart {
  const chemistry::GridLayout& grid;
  const std::vector<MaterialLimit>& limits;
  const std::vector<entry::FieldTexts>& rows;
  const std::vector<chemistry::Material>& materials;
  const std::vector<std::size_t>& grid_rows;  // of each material
};

// Which material, if any, was built from grid row r.
std::optional<std::size_t> material_of_row(const GridPart& part, std::size_t r) {
  // With grid_rows of {0, 2}, row 2 gives material 1 and row 1, which was left out, gives nullopt.
  for (std::size_t i = 0; i < part.grid_rows.size(); ++i) {
    if (part.grid_rows[i] == r) return i;
  }
  return std::nullopt;
}

}  // namespace

std::string grid_row_label(const chemistry::GridLayout& grid,
                           const std::vector<entry::FieldTexts>& rows, std::size_t r) {
  std::string_view name;
  // A row number past the end of the texts is allowed and gives the label without a name, so the
  // limits may be longer than the rows.
  if (r < rows.size()) name = trim(entry::text_of(rows[r], grid.name_column));
  if (name.empty()) return fmt::format("{} row {}", grid.warning_label, r + 1);
  return fmt::format("{} row {} '{}'", grid.warning_label, r + 1, name);
}

std::optional<Box> check_limits(const optimiser::ChargeLimits& limits,
                                const std::vector<entry::FieldTexts>& ore_rows,
                                const std::vector<entry::FieldTexts>& rf_rows) {
  const auto first_fault = [](const chemistry::GridLayout& grid,
                              const std::vector<MaterialLimit>& grid_limits,
                              const std::vector<entry::FieldTexts>& rows) -> std::optional<Box> {
    for (std::size_t r = 0; r < grid_limits.size(); ++r) {
      if (auto fault = optimiser::limit_fault(grid_limits[r])) {
        return Box{Box::Kind::error, "Validation Error",
                   grid_row_label(grid, rows, r) + ": " + *fault};
      }
    }
    return std::nullopt;
  };
  if (auto box = first_fault(chemistry::ORE_GRID, limits.ores, ore_rows)) return box;
  if (auto box = first_fault(chemistry::RF_GRID, limits.reductants_fluxes, rf_rows)) return box;
  // NaN and infinity are refused here together with negative rates, so the range check below sees
  // only finite numbers of 0 or more.
  if (const auto& rate = limits.production_mt_per_month;
      rate && (!std::isfinite(*rate) || *rate < 0.0)) {
    return Box{
        Box::Kind::error, "Validation Error",
        "The production rate " + shortest(*rate) + " MT per month is not a number of 0 or more"};
  }
  if (const auto& rate = limits.production_mt_per_month) {
    if (auto range = optimiser::limit_range_fault(*rate, "MT per month")) {
      return Box{Box::Kind::error, "Validation Error", "The production rate " + *range};
    }
  }
  return std::nullopt;
}

AppliedLimits apply_limits(const optimiser::ChargeLimits& limits,
                           const chemistry::BuildOutcome& built,
                           const std::vector<entry::FieldTexts>& ore_rows,
                           const std::vector<entry::FieldTexts>& rf_rows) {
  AppliedLimits applied;
  std::vector<optimiser::ChargeLine> current;
  // One left-out row with a current weight turns this false for good, and the whole of today's
  // charge is then dropped, not just that row.
  bool current_complete = true;

  const GridPart parts[] = {
      {chemistry::ORE_GRID, limits.ores, ore_rows, built.ores, built.ore_grid_rows},
      {chemistry::RF_GRID, limits.reductants_fluxes, rf_rows, built.rfs, built.rf_grid_rows}};
  // Where the current grid's materials begin in the model list. With 3 ores built, the second
  // reductant or flux lands at 3 + 1 = 4.
  std::size_t offset = 0;
  for (const GridPart& part : parts) {
    for (std::size_t r = 0; r < part.limits.size(); ++r) {
      const MaterialLimit& limit = part.limits[r];
      // Rows without limits are passed over before the lookup, so leaving one of them out raises
      // no note here.
      if (limit.empty()) continue;
      // A current weight of 0 counts as none: it adds no line and does not spoil the comparison.
      const bool has_current = limit.current_mt && *limit.current_mt > 0.0;
      const auto i = material_of_row(part, r);
      if (!i) {
        // The two tests are independent, so a row with both bounds and a current weight gets two
        // notes.
        if (limit.bounds_weight()) {
          applied.notes.push_back(grid_row_label(part.grid, part.rows, r) +
                                  " is left out, so its limits are not applied");
        }
        if (has_current) {
          applied.notes.push_back(grid_row_label(part.grid, part.rows, r) +
                                  " is left out, so today's charge is not compared");
          current_complete = false;
        }
        continue;
      }
      // Made only for a sheet that has limits: a thousand materials without any need none.
      if (applied.model_limits.empty())
        applied.model_limits.resize(built.ores.size() + built.rfs.size());
      // Materials whose rows have no limits keep the default entry that resize gave them.
      applied.model_limits[offset + *i] = limit;
      if (has_current) {
        const chemistry::Material& m = part.materials[*i];
        current.push_back({m.name, *limit.current_mt, m.cost, offset + *i});
      }
    }
    // Advances by the materials built, not by the grid's rows, since rows left out take no place
    // in the model list.
    offset += part.materials.size();
  }
  // Lines in model-list order, as the optimiser gives its own.
  std::sort(current.begin(), current.end(),
            [](const auto& a, const auto& b) { return a.source < b.source; });
  if (current_complete && !current.empty()) applied.current_lines = std::move(current);
  return applied;
}

Result<std::optional<double>> read_limit_field(std::string_view text) {
  using Read = Result<std::optional<double>>;
  const std::string_view trimmed = trim(text);
  // Success with nullopt means no limit, which callers can tell from a typed 0, a limit of zero.
  if (trimmed.empty()) return Read::ok(std::nullopt);
  const auto value = entry::parse_decimal(trimmed);
  if (!value || !std::isfinite(*value)) {
    // A decimal comma typed (a paste reads it already) is named with the text to write.
    const entry::CommaText read = entry::read_decimal_comma(trimmed, &entry::reads_as_decimal);
    // Stays empty when the comma reading offers neither case below, and the message then ends
    // after "is not a number".
    std::string hint;
    if (read.reading == entry::CommaReading::point) {
      hint = " (write the decimal point as a point: " + read.text + ")";
    } else if (read.reading == entry::CommaReading::ambiguous) {
      hint =
          " (a thousands separator or a decimal comma: write it without the comma, or with a "
          "decimal point)";
    }
    return Read::fail(concat({"'", trimmed, "' is not a number", hint}));
  }
  if (*value < 0.0) return Read::fail(std::string(trimmed) + " is below 0");
  // A number too close to 0 for a double reads as 0; it was not written as 0.
  const std::string_view mantissa = trimmed.substr(0, trimmed.find_first_of("eE"));
  // Only digits before the exponent count: "1e-400" reads as 0 but has a 1 there and is refused,
  // while "0e5" is a true zero and passes. Without an exponent the whole text is searched.
  if (*value == 0.0 && mantissa.find_first_of("123456789") != std::string_view::npos) {
    return Read::fail(std::string(trimmed) + " is out of range");
  }
  return Read::ok(*value);
}

}  // namespace smeltwise::calculation
