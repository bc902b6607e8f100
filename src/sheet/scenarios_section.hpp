// The optional "scenarios" section of a sheet: named sets of price changes to compare with the
// sheet's own prices.
//
//   "scenarios": [{"name": "Coke +10 %", "prices": {"Metallurgical coke 40-80 mm": "+10%"},
//                  "price_per_kwh": 0.09},
//                 {"name": "Cheap ore", "prices": {"Volta Coast siliceous ore": 120}}]
//
// "prices" names grid rows by their name; a value is a new price per MT (a number, or a text
// holding one) or a change in percent (a text such as "+10%" or "-5 %"). "price_per_kwh" is the
// energy price of the scenario.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "plan/scenario.hpp"

namespace smeltwise::sheet {

inline constexpr std::string_view KEY_SCENARIOS = "scenarios";
inline constexpr std::array<std::string_view, 3> SCENARIO_KEYS{"name", "prices", "price_per_kwh"};
// What a scenario's figures may take: a price per MT as the price walk takes it, a percent that
// leaves a price of 0 or more, the energy price as the furnace settings take it.
inline constexpr double MAX_SCENARIO_PRICE = 1e9;
inline constexpr double MIN_SCENARIO_PERCENT = -100;
inline constexpr double MAX_SCENARIO_PERCENT = 1000;
inline constexpr double MAX_SCENARIO_KWH_PRICE = 10;
inline constexpr std::size_t MAX_SCENARIO_NAME_BYTES = 200;

// The section as read from the file. Refused, with the place named ("scenarios, scenario 2
// (\"Coke +10 %\"), \"prices\", \"Coke\""): a value of another kind, an unknown key, a scenario
// without a name or with an empty one or a name given twice, a price or percent outside its
// range, and, when `material_names` is given, a price of a name no grid row has.
[[nodiscard]] Result<std::vector<plan::Scenario>> parse_scenarios_section(
    const nlohmann::ordered_json& section, const std::vector<std::string>* material_names);

// The section to write, or null without scenarios.
[[nodiscard]] nlohmann::ordered_json scenarios_to_json(
    const std::vector<plan::Scenario>& scenarios);

}  // namespace smeltwise::sheet
