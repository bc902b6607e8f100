// A named scenario: a set of price changes, materials by name (each a new price per MT or a
// change in percent) and the energy price per kWh. Plain values, held by the sheet.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace smeltwise::plan {

struct PriceChange {
  enum class Kind { price, percent };
  Kind kind = Kind::price;
  double value = 0.0;  // the new price per MT, or the change in percent (+10: 10 % dearer)
  friend bool operator==(const PriceChange&, const PriceChange&) = default;
};

struct Scenario {
  std::string name;
  // By material name, in the order given; a name stands for every grid row of that name.
  std::vector<std::pair<std::string, PriceChange>> prices;
  std::optional<double> price_per_kwh;
  friend bool operator==(const Scenario&, const Scenario&) = default;
};

// The price a change makes of `today`'s.
[[nodiscard]] double changed_price(const PriceChange& change, double today);

// "+10%", "-5%" for a percent change; the price itself as the shortest text that reads back.
[[nodiscard]] std::string change_text(const PriceChange& change);

// Reads a change as typed: a number is a new price, a number followed by "%" (an optional sign
// first, blanks allowed before the "%") a change in percent. nullopt for anything else.
[[nodiscard]] std::optional<PriceChange> parse_change(const std::string& text);

}  // namespace smeltwise::plan
