/*
 * Turns the optional limits of a sheet from JSON into a ChargeLimits and back. Reading goes from
 * the section to a grid's list, then to its rows and their numbers, and the first fault met ends
 * it with a message naming the place. Both directions pair JSON keys with struct fields by
 * position, so the key arrays in the header and the pointer arrays here must keep the same order.
 * Writing drops empty rows at the end of a list, which reading accepts as a list shorter than its
 * grid.
 */
#include "sheet/limits_section.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/concat.hpp"
#include "common/number_text.hpp"
#include "sheet/json_kind.hpp"

namespace smeltwise::sheet {
namespace {

using Json = nlohmann::ordered_json;
using optimiser::MaterialLimit;

// Joins the keys for a message, with a comma between them and "and" before the last: three keys
// come out as "a", "b" and "c".
template <std::size_t N>
std::string key_list(const std::array<std::string_view, N>& keys) {
  std::string out;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) out += i + 1 == N ? " and " : ", ";
    out += concat({"\"", keys[i], "\""});
  }
  return out;
}

// A weight or rate: a number of 0 or more.
Result<double> amount(const Json& value, const std::string& where) {
  if (!value.is_number()) {
    return Result<double>::fail(where + ": expected a number of 0 or more, found " +
                                kind_of(value));
  }
  const double v = value.get<double>();
  if (!std::isfinite(v) || v < 0.0) {
    return Result<double>::fail(where + ": " + shortest(v) + " is below 0");
  }
  return Result<double>::ok(v);
}

Result<std::vector<MaterialLimit>> grid_limits(const Json& list, std::string_view grid,
                                               std::size_t rows) {
  using Fail = Result<std::vector<MaterialLimit>>;
  const std::string where = "limits, " + std::string(grid);
  if (!list.is_array()) {
    return Fail::fail(where + ": expected a list of entries, one per grid row, found " +
                      kind_of(list));
  }
  // Only a surplus is refused, as those entries would have no row to belong to. A shorter list
  // passes, and the result is then shorter than the grid too.
  if (list.size() > rows) {
    return Fail::fail(where + ": " + std::to_string(list.size()) + " entries for " +
                      std::to_string(rows) + " grid rows (one entry per row of the grid)");
  }
  std::vector<MaterialLimit> limits;
  for (std::size_t r = 0; r < list.size(); ++r) {
    const Json& entry = list[r];
    const std::string row = where + ", row " + std::to_string(r + 1);
    if (!entry.is_object()) {
      return Fail::fail(row + ": expected an object of limits, found " + kind_of(entry));
    }
    MaterialLimit limit;
    // Same order as LIMIT_ROW_KEYS: the index found for a key picks the field to fill.
    std::optional<double>* fields[] = {&limit.min_mt, &limit.max_mt, &limit.stock_mt,
                                       &limit.current_mt};
    for (const auto& [key, value] : entry.items()) {
      // The search ends on the key's index or, for an unknown key, on the array's size. "stock_mt"
      // stops at k = 2, so its value goes to limit.stock_mt.
      std::size_t k = 0;
      while (k < LIMIT_ROW_KEYS.size() && LIMIT_ROW_KEYS[k] != key) ++k;
      if (k == LIMIT_ROW_KEYS.size()) {
        std::string fault = row;
        fault.append(": unknown key \"").append(key).append("\" (the keys are ");
        fault.append(key_list(LIMIT_ROW_KEYS)).append(")");
        return Fail::fail(fault);
      }
      std::string place = row;
      place.append(", \"").append(key).append("\"");
      // A 0 is accepted and sets the field, which is not the same as leaving the key out.
      auto v = amount(value, place);
      if (!v) return Fail::fail(v.error());
      *fields[k] = *v;
    }
    // Waits until the whole row is read, because the limits are weighed against each other and
    // their keys may come in any order.
    if (auto fault = optimiser::limit_fault(limit)) return Fail::fail(row + ": " + *fault);
    // An empty object is pushed as well, so that the entries after it keep the index of their grid
    // row.
    limits.push_back(limit);
  }
  return Fail::ok(std::move(limits));
}

Json row_to_json(const MaterialLimit& limit) {
  Json row = Json::object();
  const std::optional<double>* fields[] = {&limit.min_mt, &limit.max_mt, &limit.stock_mt,
                                           &limit.current_mt};
  // Unset fields get no key, so a limit with none set becomes {}, which holds the place of its
  // row.
  for (std::size_t k = 0; k < LIMIT_ROW_KEYS.size(); ++k) {
    if (*fields[k]) row[std::string(LIMIT_ROW_KEYS[k])] = **fields[k];
  }
  return row;
}

}  // namespace

Result<optimiser::ChargeLimits> parse_limits_section(const Json& section, std::size_t ore_rows,
                                                     std::size_t rf_rows) {
  using Fail = Result<optimiser::ChargeLimits>;
  if (!section.is_object()) {
    return Fail::fail("limits: expected an object with the keys " + key_list(LIMITS_KEYS) +
                      ", found " + kind_of(section));
  }
  optimiser::ChargeLimits limits;
  for (const auto& [key, value] : section.items()) {
    if (key == LIMITS_KEYS[0] || key == LIMITS_KEYS[1]) {
      const bool ores = key == LIMITS_KEYS[0];
      auto grid = grid_limits(value, key, ores ? ore_rows : rf_rows);
      if (!grid) return Fail::fail(grid.error());
      (ores ? limits.ores : limits.reductants_fluxes) = std::move(grid).value();
    } else if (key == LIMITS_KEYS[2]) {
      const std::string place = "limits, \"" + key + "\"";
      auto rate = amount(value, place);
      if (!rate) return Fail::fail(rate.error());
      // The rate has a range check of its own on top of the one in amount.
      if (auto range = optimiser::limit_range_fault(*rate, "MT per month")) {
        return Fail::fail(place + ": " + *range);
      }
      limits.production_mt_per_month = *rate;
    } else {
      return Fail::fail("limits: unknown key \"" + key + "\" (the keys are " +
                        key_list(LIMITS_KEYS) + ")");
    }
  }
  return Fail::ok(std::move(limits));
}

Json limits_to_json(const optimiser::ChargeLimits& limits) {
  if (limits.empty()) return nullptr;
  Json section = Json::object();
  // Same order as the first two LIMITS_KEYS, which the loop uses to name the lists.
  const std::vector<MaterialLimit>* grids[] = {&limits.ores, &limits.reductants_fluxes};
  for (std::size_t g = 0; g < 2; ++g) {
    const std::vector<MaterialLimit>& rows = *grids[g];
    // Cuts only the empty end. Rows that are set, empty, set, empty give used = 3, and the gap in
    // the middle is written as {} because position alone ties an entry to its row.
    std::size_t used = rows.size();
    while (used > 0 && rows[used - 1].empty()) --used;
    if (used == 0) continue;
    Json list = Json::array();
    for (std::size_t r = 0; r < used; ++r) list.push_back(row_to_json(rows[r]));
    section[std::string(LIMITS_KEYS[g])] = std::move(list);
  }
  if (limits.production_mt_per_month) {
    section[std::string(LIMITS_KEYS[2])] = *limits.production_mt_per_month;
  }
  return section;
}

}  // namespace smeltwise::sheet
