/*
 * Reads the list of price scenarios from JSON and writes it back. For each entry the name is read
 * and checked first, then its other keys in file order, with read_change judging each material's
 * price; the first fault ends the reading with a message naming the scenario. A price travels as a
 * JSON number and a change in percent as a text, and both directions depend on that difference.
 * Names must be unique after trimming, and materials are checked against the grid only when the
 * caller passes their names.
 */
#include "sheet/scenarios_section.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "chemistry/furnace_settings.hpp"
#include "common/concat.hpp"
#include "common/trim.hpp"
#include "sheet/json_kind.hpp"

namespace smeltwise::sheet {
namespace {

using Json = nlohmann::ordered_json;
using R = Result<std::vector<plan::Scenario>>;

// Spells out three keys by index, so a key added to SCENARIO_KEYS has to be added here as well.
std::string key_list() {
  return in_quotes(SCENARIO_KEYS[0]) + ", " + in_quotes(SCENARIO_KEYS[1]) + " and " +
         in_quotes(SCENARIO_KEYS[2]);
}

std::string number_text(double v) { return chemistry::setting_text(v); }

// A new price or a change in percent, or the fault in words.
Result<plan::PriceChange> read_change(const Json& value, const std::string& where) {
  using C = Result<plan::PriceChange>;
  // The JSON kind matters: the number 10 is a new price of 10, while the text "+10%" is a change
  // of 10 percent. A text goes through parse_change, and the kind it returns decides which range
  // applies below.
  std::optional<plan::PriceChange> change;
  if (value.is_number()) {
    change = plan::PriceChange{plan::PriceChange::Kind::price, value.get<double>()};
  } else if (value.is_string()) {
    change = plan::parse_change(value.get<std::string>());
    if (!change)
      return C::fail(where + ": the text " + in_quotes(value.get<std::string>()) +
                     " is neither a price nor a change in percent (a number, or one such as "
                     "\"+10%\" or \"-5 %\")");
  } else {
    return C::fail(where +
                   ": expected a price (a number) or a change in percent (a text such "
                   "as \"+10%\"), found " +
                   kind_of(value));
  }
  // Both ends are allowed, so a material may be priced at 0.
  if (change->kind == plan::PriceChange::Kind::price &&
      (!std::isfinite(change->value) || change->value < 0 || change->value > MAX_SCENARIO_PRICE))
    return C::fail(where + ": expected a price of 0 to " + number_text(MAX_SCENARIO_PRICE) +
                   " per MT, found " + number_text(change->value));
  if (change->kind == plan::PriceChange::Kind::percent &&
      (change->value < MIN_SCENARIO_PERCENT || change->value > MAX_SCENARIO_PERCENT))
    return C::fail(where + ": expected a change of " + number_text(MIN_SCENARIO_PERCENT) +
                   " % to +" + number_text(MAX_SCENARIO_PERCENT) + " %, found " +
                   plan::change_text(*change));
  return C::ok(*change);
}

}  // namespace

// With a null `material_names` any material name is accepted. Otherwise each one must match a grid
// row's name exactly.
R parse_scenarios_section(const Json& section, const std::vector<std::string>* material_names) {
  const std::string top(KEY_SCENARIOS);
  if (!section.is_array())
    return R::fail(top + ": expected a list of scenarios, each an object with the keys " +
                   key_list() + ", found " + kind_of(section));
  std::vector<plan::Scenario> scenarios;
  for (std::size_t i = 0; i < section.size(); ++i) {
    const Json& entry = section[i];
    // Counted from 1 for the reader of the message. The name is added to it further down, once it
    // is known to be valid.
    std::string where = top + ", scenario " + std::to_string(i + 1);
    if (!entry.is_object())
      return R::fail(where + ": expected an object with the keys " + key_list() + ", found " +
                     kind_of(entry));
    plan::Scenario scenario;
    // The name first, wherever it stands: every other place is named with it.
    const auto name = entry.find(std::string(SCENARIO_KEYS[0]));
    if (name == entry.end())
      return R::fail(where + ": " + in_quotes(SCENARIO_KEYS[0]) +
                     " is missing (every scenario has a name)");
    if (!name->is_string())
      return R::fail(where + ", " + in_quotes(SCENARIO_KEYS[0]) + ": expected a text, found " +
                     kind_of(*name));
    // Trimmed before the checks, so a name of spaces alone counts as empty, and two names
    // differing only in the spaces around them count as the same.
    scenario.name = std::string(trim(name->get<std::string>()));
    if (scenario.name.empty())
      return R::fail(where + ", " + in_quotes(SCENARIO_KEYS[0]) + ": the name is empty");
    // The limit is in bytes, not characters: in UTF-8 an accented letter takes two or more.
    if (scenario.name.size() > MAX_SCENARIO_NAME_BYTES)
      return R::fail(where + ", " + in_quotes(SCENARIO_KEYS[0]) + ": the name is longer than " +
                     std::to_string(MAX_SCENARIO_NAME_BYTES) + " bytes");
    // Compares with the scenarios already read, so the later of two equal names is the one at
    // fault. If the third repeats the first, the message stands at scenario 3 and points to
    // scenario 1.
    for (std::size_t k = 0; k < scenarios.size(); ++k) {
      if (scenarios[k].name == scenario.name)
        return R::fail(where + ", " + in_quotes(SCENARIO_KEYS[0]) + ": the name " +
                       in_quotes(scenario.name) + " is also that of scenario " +
                       std::to_string(k + 1) + " (each scenario has a name of its own)");
    }
    where += " (" + in_quotes(scenario.name) + ")";
    for (const auto& [key, value] : entry.items()) {
      // Already read above; without this skip the name would end up in the branch for unknown
      // keys.
      if (key == SCENARIO_KEYS[0]) continue;
      if (key == SCENARIO_KEYS[1]) {
        const std::string at = where + ", " + in_quotes(key);
        if (!value.is_object())
          return R::fail(at + ": expected an object of prices by material name, found " +
                         kind_of(value));
        for (const auto& [material, change] : value.items()) {
          const std::string place = at + ", " + in_quotes(material);
          if (material_names && std::find(material_names->begin(), material_names->end(),
                                          material) == material_names->end())
            return R::fail(place + ": no grid row is named " + in_quotes(material));
          auto read = read_change(change, place);
          if (!read) return R::fail(read.error());
          // Changes are kept in the order in which the object lists them.
          scenario.prices.emplace_back(material, *read);
        }
      } else if (key == SCENARIO_KEYS[2]) {
        const std::string at = where + ", " + in_quotes(key);
        if (!value.is_number()) return R::fail(at + ": expected a number, found " + kind_of(value));
        const double v = value.get<double>();
        if (!std::isfinite(v) || v < 0 || v > MAX_SCENARIO_KWH_PRICE)
          return R::fail(at + ": expected 0 to " + number_text(MAX_SCENARIO_KWH_PRICE) +
                         " per kWh, found " + number_text(v));
        // A price of 0 is set like any other, while a scenario without the key leaves
        // price_per_kwh empty.
        scenario.price_per_kwh = v;
      } else {
        return R::fail(where + ": unknown key " + in_quotes(key) + " (the keys are " + key_list() +
                       ")");
      }
    }
    scenarios.push_back(std::move(scenario));
  }
  return R::ok(std::move(scenarios));
}

Json scenarios_to_json(const std::vector<plan::Scenario>& scenarios) {
  // No scenarios gives null rather than an empty list.
  if (scenarios.empty()) return nullptr;
  Json list = Json::array();
  for (const plan::Scenario& s : scenarios) {
    Json entry = Json::object();
    entry[std::string(SCENARIO_KEYS[0])] = s.name;
    // Written even when it stays empty, unlike the price per kWh, which appears only when set.
    Json prices = Json::object();
    for (const auto& [name, change] : s.prices) {
      // The two kinds must leave in different forms. A change of +10 percent written as the bare
      // number 10 would read back as a price of 10.
      if (change.kind == plan::PriceChange::Kind::price) {
        prices[name] = change.value;
      } else {
        prices[name] = plan::change_text(change);
      }
    }
    entry[std::string(SCENARIO_KEYS[1])] = std::move(prices);
    if (s.price_per_kwh) entry[std::string(SCENARIO_KEYS[2])] = *s.price_per_kwh;
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace smeltwise::sheet
