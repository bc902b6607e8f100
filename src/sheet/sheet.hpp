// A sheet: the window's field texts as they stand (product, target panel, both grids), stored as
// a JSON file. Loading checks every text against its field's keystroke rule; nothing is
// recalculated and nothing is dropped silently.
//
// File layout (UTF-8):
//   {"product": "HC FeMn",
//    "targets": {"Mn %": "75", ..., "Total MT": "1.0"},
//    "ores": [{"Ore Name": "...", "MnO2 %": "55", "Cost/MT": "210"}, ...],
//    "reductants_fluxes": [{"Reductants & Fluxs Names": "...", "FC %": "85", ...}, ...],
//    "limits": {"ores": [{"min_mt": 0.2, "max_mt": 0.8, "stock_mt": 5.0, "current_mt": 0.6},
//                        {}, ...],
//               "reductants_fluxes": [...], "production_mt_per_month": 12000},
//    "furnace": {"recovery": {"Mn": 0.78, "Fe": 0.97}, "windows": {"Mn": {"low": 0.98}}},
//    "production": {"ores": [{"charged_mt": 1234.5}, {}, ...],
//                   "reductants_fluxes": [{"charged_mt": 310}, ...],
//                   "metal": {"mt": 950, "Mn %": 76.2, "Fe %": 14.8, "Si %": 0.9, "P %": 0.21,
//                             "C %": 6.9},
//                   "slag": {"mt": 820, "MnO %": 18.5, "FeO %": 0.5, "SiO2 %": 28},
//                   "energy_mwh": 2450}}
// Every key is optional. Row keys are the grids' exact column titles; an absent key is an empty
// field. A value is the field's text; a JSON number stands for the text it is written with
// (0.20 is "0.20", 210 is "210", 5e3 is "5e3"). Unknown keys, repeated keys and values of any
// other kind (true, null, lists, objects) are refused.
// "limits" holds one entry per grid row in grid order (fewer entries: the rest have none), each
// key optional, weights in MT for the sheet's Total MT as the results show them: a minimum, a
// maximum, the stock on hand and the weight charged today; "production_mt_per_month" is the rate
// at which the saving against today's charge is counted per month. Its values are JSON numbers
// of 0 or more; unknown keys, other values, a minimum above the maximum or the stock, and more
// entries than the grid has rows are refused with the place named (limits_section.hpp).
//
// "furnace" holds the furnace settings that differ from the product's defaults, every value a
// number (chemistry::setting_fields() lists them for each product):
//   "recovery": {"Mn", "Fe", "Si", "P", "S"}  fractions reporting to the metal, each in the
//                range a real furnace shows (chemistry::MN_RECOVERY ...); for HC SiMn a Mn or Si
//                rate given here replaces the one stepped by the target
//   "recovery_steps": {"Mn_64", "Mn_60", "Mn_below_60", "Si_16", "Si_15", "Si_14",
//                "Si_below_14"}             HC SiMn: the stepped rates, by the target's Mn or Si
//   "carbon_excess"                           carbon over the reduction need, 0.15 = 15 %
//   "windows": {"Mn", "Fe", "Si" (HC SiMn), "basicity": {"low", "high"}}  multiples of the aim
//   "windows": {"slag_mt": {"low", "high"}}   HC SiMn: MT of slag per MT of metal
//   "allowances": {"Si" (HC FeMn), "P"}       MT per MT of metal above the target
//   "slag": {"MgO", "MgO_tolerance", "MnO_min"}  shares of the slag, fractions
//   "penalties": {"Mn", "Fe", "Si" (HC SiMn), "MnO", "basicity", "MgO", "slag"}  per MT
//   "entry_ranges": {"Mn", "Si", "Si_Mn_58_59" (HC SiMn), "C", "P": {"low", "high"}}  percent
//   "carbon_ceiling"                          fixed carbon at most this multiple of the need,
//                                             1 to 10; absent: no ceiling
//   "energy": {"price_per_kwh", "mn_kwh_per_mt", "mno2_kwh_per_mt", "feo_kwh_per_mt",
//              "fe2o3_kwh_per_mt", "si_kwh_per_mt", "slag_kwh_per_mt", "metal_kwh_per_mt",
//              "water_kwh_per_mt", "ore_vm_kwh_per_mt", "excess_carbon_kwh_per_mt",
//              "loss_kwh_per_mt"}            the price of a kWh (0: none) and the energy
//                                             estimate's coefficients, kWh per MT, each in a
//                                             physical range (the credits below 0, the rest
//                                             0 or more)
// A key the product does not read, a value that is not a number, a value outside its range
// and a window whose low end lies above its high end are refused with the place named. Only
// values that differ from the defaults are written; the section is left out when none does.
//
// "production" holds a month of the furnace's production as the books close it, for the
// reconciliation: the MT charged of each grid row, by position as in "limits" (fewer entries:
// the rest have none; {} is a row with nothing given), the metal tapped with its analysis, the
// slag tapped with its oxides, and the MWh metered. Every key is optional, but a "metal" given
// needs all six of its keys and a "slag" all four. Values are JSON numbers, or texts of numbers
// where a figure was typed in a form its number would not show ("27.0", "0.20"; read strictly,
// a decimal comma refused): MT charged and slag MT 0 to 1e9, metal MT and "energy_mwh" above 0 up
// to 1e9, percentages 0 to 100. Unknown keys, other values, a partial analysis and more entries
// than the grid has rows are refused with the place named (production_section.hpp). Only what is
// given is written; the section is left out when nothing is.
//
// "scenarios" holds named sets of price changes to compare with the sheet's own prices:
//   [{"name": "Coke +10 %", "prices": {"Metallurgical coke 40-80 mm": "+10%"},
//     "price_per_kwh": 0.09}, ...]
// A price is a new price per MT (a number, or a text holding one, 0 to 1e9) or a change in
// percent (a text such as "+10%", -100 to +1000 %), for every grid row of that name; the energy
// price is 0 to 10 per kWh. Names are given once and never empty; a name no grid row has,
// unknown keys and values of another kind are refused with the place named
// (scenarios_section.hpp). The section is left out when there is no scenario.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/furnace_settings.hpp"
#include "chemistry/product.hpp"
#include "chemistry/production.hpp"
#include "common/result.hpp"
#include "entry/field_texts.hpp"
#include "optimiser/material_limits.hpp"
#include "plan/scenario.hpp"

namespace smeltwise::sheet {

// The top-level keys of a sheet file, in the order they are written.
inline constexpr std::string_view KEY_PRODUCT = "product";
inline constexpr std::string_view KEY_TARGETS = "targets";
inline constexpr std::string_view KEY_ORES = "ores";
inline constexpr std::string_view KEY_REDUCTANTS_FLUXES = "reductants_fluxes";
inline constexpr std::string_view KEY_FURNACE = "furnace";

// Limits no real sheet reaches (a sheet holds a few dozen rows, three levels deep, of short
// texts); a file past one is refused with a message naming the limit, before it can cost time
// or memory out of proportion.
inline constexpr std::size_t MAX_SHEET_BYTES = 16U << 20;  // the whole file
inline constexpr std::size_t MAX_NESTING = 32;             // lists and objects inside each other
inline constexpr std::size_t MAX_TEXT_BYTES = 4096;        // one text as read, or number as written
inline constexpr std::size_t MAX_ROWS = 5000;              // rows of one grid
// Values of the "limits", "furnace" and "production" sections together (lists and objects
// count as one): five per row of both grids for the limits and two for the MT charged, and room
// to spare for the furnace settings and the month's metal and slag.
inline constexpr std::size_t MAX_SECTION_VALUES = 16 * MAX_ROWS;

// The eight fields of the target panel in display order: TARGET_COLUMNS, then "Total MT".
[[nodiscard]] std::array<std::string_view, 8> target_titles();

struct Sheet {
  chemistry::Product product = chemistry::Product::hc_femn;
  // All eight target titles, absent keys filled with what the window shows at start for the
  // product (its presets, "Fe %" empty, "Total MT" "1.0").
  entry::FieldTexts targets;
  std::vector<entry::FieldTexts> ores;               // every ORE_COLUMNS title present
  std::vector<entry::FieldTexts> reductants_fluxes;  // every RF_COLUMNS title present
  optimiser::ChargeLimits limits;                    // none when the file has no "limits"
  // The furnace settings for `product`; nullopt when the sheet has no "furnace" section (the
  // product's defaults).
  std::optional<chemistry::FurnaceSettings> furnace = std::nullopt;
  chemistry::MonthProduction production;  // none when the file has no "production"
  std::vector<plan::Scenario> scenarios;  // none when the file has no "scenarios"
};

// The target panel as the window shows it at start for `product`.
[[nodiscard]] entry::FieldTexts start_targets(chemistry::Product product);

// Parses sheet JSON. The error names the section, row (from 1), column and text at fault, or
// the limit passed; a text that is not UTF-8 is refused as such, saying what it seems to be
// (UTF-16, UTF-32) where that is plain. Time and memory grow in step with the text.
[[nodiscard]] Result<Sheet> parse_sheet(std::string_view json_text);
// Reads and parses a sheet file; an unreadable file fails with the system's reason.
[[nodiscard]] Result<Sheet> load_sheet(const std::filesystem::path& path);

// How many rows each grid of the window holds.
struct GridRows {
  std::size_t ores = 0;
  std::size_t reductants_fluxes = 0;
};

// The most faults a check lists; a file with more says how many there are.
inline constexpr std::size_t MAX_LISTED_FAULTS = 100;

// A sheet checked for the window: the sheet when nothing is refused, else every refused place.
struct SheetCheck {
  std::optional<Sheet> sheet;
  // In the order of the file, each naming its place as parse_sheet's error does; at most
  // MAX_LISTED_FAULTS of them.
  std::vector<std::string> faults;
  std::size_t fault_count = 0;  // all the faults found, listed or not
};

// Checks sheet JSON as parse_sheet does, but lists every refused text, unknown column and
// value of the wrong kind instead of the first of each part, and refuses rows past `capacity`
// (one fault per grid naming the rows that do not fit). A fault that stops the reading (not
// JSON, not UTF-8, a limit passed, a key given twice) is the only one listed.
[[nodiscard]] SheetCheck check_sheet(std::string_view json_text, GridRows capacity);
// Reads and checks a sheet file; an unreadable file is the one fault.
[[nodiscard]] SheetCheck check_sheet_file(const std::filesystem::path& path, GridRows capacity);

// The sheet as JSON text (UTF-8), readable by parse_sheet. Empty grid cells are left out; all
// eight targets are written, empty ones included, so that a field the user emptied does not
// come back as its preset.
[[nodiscard]] std::string sheet_to_json(const Sheet& sheet);

}  // namespace smeltwise::sheet
