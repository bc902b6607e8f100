// The optional "production" section of a sheet: a month of the furnace's production as the books
// close it, for the reconciliation of its recoveries and heat loss.
//
//   "production": {"ores": [{"charged_mt": 1234.5}, {}, ...],
//                  "reductants_fluxes": [{"charged_mt": 310}, ...],
//                  "metal": {"mt": 950, "Mn %": 76.2, "Fe %": 14.8, "Si %": 0.9, "P %": 0.21,
//                            "C %": 6.9},
//                  "slag": {"mt": 820, "MnO %": 18.5, "FeO %": 0.5, "SiO2 %": 28},
//                  "energy_mwh": 2450}
//
// One entry per grid row, in grid order, as in "limits"; fewer entries than rows leave the rest
// with nothing charged given. Every key of the section is optional, but a metal or slag given is
// given whole: an analysis with a figure missing reconciles nothing. A figure is a number, or the
// text it was typed with where its number would show it otherwise ("C %": "27.0", "0.20"), so
// that a month comes back as it was typed.
#pragma once

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

#include "chemistry/production.hpp"
#include "common/result.hpp"

namespace smeltwise::sheet {

inline constexpr std::string_view KEY_PRODUCTION = "production";
inline constexpr std::array<std::string_view, 5> PRODUCTION_KEYS{"ores", "reductants_fluxes",
                                                                 "metal", "slag", "energy_mwh"};
inline constexpr std::array<std::string_view, 1> PRODUCTION_ROW_KEYS{"charged_mt"};
inline constexpr std::array<std::string_view, 6> METAL_KEYS{"mt",   "Mn %", "Fe %",
                                                            "Si %", "P %",  "C %"};
inline constexpr std::array<std::string_view, 4> SLAG_KEYS{"mt", "MnO %", "FeO %", "SiO2 %"};

// The section as read from the file. Refused, with the place named ("production, ores, row 2,
// \"charged_mt\"", "production, \"metal\", \"C %\""): a value of another kind, an unknown key, a
// metal or slag without all of its keys, a figure outside its range (MT charged and slag MT 0 to
// MAX_MONTH_FIGURE, metal MT and MWh above 0 up to it, percentages 0 to 100), more entries than
// the grid has rows, a text that is not a number as written (a decimal comma: the message says to
// write a point).
[[nodiscard]] Result<chemistry::MonthProduction> parse_production_section(
    const nlohmann::ordered_json& section, std::size_t ore_rows, std::size_t rf_rows);

// The section to write, or null when there is nothing in it: only what is given, and empty
// entries at the end of a list left out.
[[nodiscard]] nlohmann::ordered_json production_to_json(
    const chemistry::MonthProduction& production);

}  // namespace smeltwise::sheet
