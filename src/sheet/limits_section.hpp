// The optional "limits" section of a sheet: per grid row a minimum, a maximum, the stock and
// today's weight in MT for the sheet's Total MT, and the production rate for the savings.
//
//   "limits": {"ores": [{"min_mt": 0.2, "max_mt": 0.8, "stock_mt": 5.0, "current_mt": 0.6},
//                       {}, ...],
//              "reductants_fluxes": [...],
//              "production_mt_per_month": 12000}
//
// One entry per grid row, in grid order; fewer entries than rows leave the rest without limits.
// Every key is optional; values are JSON numbers of 0 or more.
#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

#include "common/result.hpp"
#include "optimiser/material_limits.hpp"

namespace smeltwise::sheet {

inline constexpr std::string_view KEY_LIMITS = "limits";
inline constexpr std::array<std::string_view, 3> LIMITS_KEYS{"ores", "reductants_fluxes",
                                                             "production_mt_per_month"};
inline constexpr std::array<std::string_view, 4> LIMIT_ROW_KEYS{"min_mt", "max_mt", "stock_mt",
                                                                "current_mt"};

// The section as read from the file. Refused, with the place named ("limits, ores, row 2,
// \"min_mt\""): a value of another kind, an unknown key, a number below 0, a limit no weight
// can meet (a minimum above the maximum or the stock), more entries than the grid has rows.
[[nodiscard]] Result<optimiser::ChargeLimits> parse_limits_section(
    const nlohmann::ordered_json& section, std::size_t ore_rows, std::size_t rf_rows);

// The section to write, or null when there is nothing in it: empty entries at the end of a
// list are left out, as is a list or rate with nothing to say.
[[nodiscard]] nlohmann::ordered_json limits_to_json(const optimiser::ChargeLimits& limits);

}  // namespace smeltwise::sheet
