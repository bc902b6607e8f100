/*
 * Reads a month's production from JSON into a MonthProduction and writes it back, keeping beside a
 * value the text it was typed with where that matters. Every number passes through figure, which
 * checks it against a Range and returns value and text together; figure_json makes the reverse
 * choice between text and number. Keys, fields and texts are matched by index, so the key arrays
 * in the header, the field lists here and the case numbers of the parser must change together. The
 * first fault ends the reading, and the partly filled month is dropped.
 */
#include "sheet/production_section.hpp"

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chemistry/furnace_settings.hpp"
#include "common/concat.hpp"
#include "entry/decimal_comma.hpp"
#include "entry/read_float.hpp"
#include "sheet/json_kind.hpp"

namespace smeltwise::sheet {
namespace {

using Json = nlohmann::ordered_json;
using chemistry::MAX_MONTH_FIGURE;
using chemistry::MonthProduction;
using Charged = std::vector<std::optional<double>>;
using ChargedTexts = std::map<std::size_t, std::string>;

// Takes an array or a vector, as it also lists the missing keys gathered by read_analysis. One key
// comes out alone, two are joined by "and", and longer lists have commas before that.
template <class Keys>
std::string key_list(const Keys& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out += i + 1 == keys.size() ? " and " : ", ";
    out += in_quotes(keys[i]);
  }
  return out;
}

template <class Keys>
std::string keys_are(const Keys& keys) {
  return (keys.size() == 1 ? "the key is " : "the keys are ") + key_list(keys);
}

// The position of the key, or keys.size() when it is not there. Callers must test for that value
// before they index with it; the section parser lets it fall to the default case.
template <class Keys>
std::size_t index_of(const Keys& keys, std::string_view key) {
  std::size_t k = 0;
  while (k < keys.size() && keys[k] != key) ++k;
  return k;
}

// Picks the singular for 1 only, so 0 takes the plural: "1 entry", "0 grid rows".
std::string counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What a month's figure may take. Tonnes charged or of slag may be 0 (not charged, none
// tapped); the metal and the energy may not, as every recovery and the heat loss are counted
// per MT of metal and per MWh.
struct Range {
  double low;
  // False shuts out the low bound itself: with a low of 0, a figure of 0 is refused while 0.001
  // passes.
  bool low_included;
  double high;
  std::string_view unit;
};
constexpr Range TONNES{0.0, true, MAX_MONTH_FIGURE, "MT"};
constexpr Range METAL_TONNES{0.0, false, MAX_MONTH_FIGURE, "MT"};
constexpr Range PERCENT{0.0, true, 100.0, "%"};
constexpr Range ENERGY{0.0, false, MAX_MONTH_FIGURE, "MWh"};

// Words the bounds as figure applies them: "low to high" when the low end is allowed, "more than
// low and up to high" when it is not. The high end is allowed in both.
std::string range_text(const Range& range) {
  const std::string high = chemistry::setting_text(range.high) + " " + std::string(range.unit);
  if (range.low_included) return chemistry::setting_text(range.low) + " to " + high;
  return "more than " + chemistry::setting_text(range.low) + " and up to " + high;
}

// A figure as the file gives it: its value and the text to keep for it (a figure written as a
// text keeps that text where its shortest form would show it otherwise).
struct Figure {
  double value = 0;
  std::string text;
};

// Accepts a JSON number or a text holding one, and puts both through the same range check. The
// text stays empty for a JSON number, and callers take an empty text to mean that there is none to
// keep.
Result<Figure> figure(const Json& value, const std::string& where, const Range& range) {
  double v = 0;
  std::string text;
  if (value.is_number()) {
    v = value.get<double>();
  } else if (value.is_string()) {
    // A figure's text as it was typed; a file holds it as it stands, a decimal comma included.
    text = value.get<std::string>();
    const std::optional<double> read = entry::parse_decimal(text);
    if (!read) {
      // The hint depends on what can be offered: the corrected text when swapping in a point makes
      // it a decimal, a general hint when there is a comma but no such correction, and nothing
      // extra otherwise.
      const std::string point = entry::with_point_instead(text, &entry::reads_as_decimal);
      return Result<Figure>::fail(
          where + ": the text \"" + text + "\" is not a number" +
          (point.empty() ? std::string(text.find(',') == std::string::npos
                                           ? ""
                                           : " (write the decimal point as a point)")
                         : " (write the decimal point as a point: \"" + point + "\")"));
    }
    // A text too close to 0 for a double is out of range, as such a number is.
    const std::string_view mantissa = std::string_view(text).substr(0, text.find_first_of("eE"));
    // A result of 0 is genuine only if the digits before the exponent are all zeros. "1e-400" read
    // as 0 has a 1 there and is refused, while "0e5" passes this test: its 5 belongs to the
    // exponent, which is why the text is cut at the "e" first.
    if (*read == 0.0 && mantissa.find_first_of("123456789") != std::string_view::npos) {
      return Result<Figure>::fail(where + ": the text \"" + text + "\" is out of range");
    }
    v = *read;
  } else {
    return Result<Figure>::fail(where + ": expected a number, found " + kind_of(value));
  }
  const bool above_low = range.low_included ? v >= range.low : v > range.low;
  if (!std::isfinite(v) || !above_low || v > range.high) {
    return Result<Figure>::fail(where + ": expected " + range_text(range) + ", found " +
                                chemistry::setting_text(v));
  }
  return Result<Figure>::ok({v, chemistry::text_to_keep(text, v)});
}

// The figure as the file holds it: its kept text where it has one that reads as the value, else
// the number.
Json figure_json(double value, std::string_view text) {
  // The kept text is written only when it differs from how the value itself would be shown. A
  // percentage typed as "27.0" goes out as a text, and one that looks the same either way goes out
  // as a plain number.
  const std::string shown = chemistry::figure_text(value, text);
  if (shown != chemistry::setting_text(value)) return Json(shown);
  return Json(value);
}

// Returns one optional weight per entry and fills `texts` only for rows with a text to keep, keyed
// by row index from 0.
Result<Charged> grid_charged(const Json& list, std::string_view grid, std::size_t rows,
                             ChargedTexts& texts) {
  const std::string where = "production, " + std::string(grid);
  if (!list.is_array()) {
    return Result<Charged>::fail(where + ": expected a list of entries, one per grid row, found " +
                                 kind_of(list));
  }
  // The message names the first entry without a row: five entries for a grid of three rows are
  // reported at row 4.
  if (list.size() > rows) {
    return Result<Charged>::fail(where + ", row " + std::to_string(rows + 1) + ": " +
                                 counted(list.size(), "entry", "entries") + " for " +
                                 counted(rows, "grid row", "grid rows") +
                                 " (one entry per row of the grid)");
  }
  Charged charged;
  for (std::size_t r = 0; r < list.size(); ++r) {
    const Json& entry = list[r];
    const std::string row = where + ", row " + std::to_string(r + 1);
    if (!entry.is_object()) {
      return Result<Charged>::fail(row + ": expected an object with the key " +
                                   in_quotes(PRODUCTION_ROW_KEYS[0]) + ", found " + kind_of(entry));
    }
    // Stays empty for {}, which is pushed all the same so that later entries keep their row. A
    // charge of 0 is a value given, not an empty one.
    std::optional<double> mt;
    for (const auto& [key, value] : entry.items()) {
      if (index_of(PRODUCTION_ROW_KEYS, key) == PRODUCTION_ROW_KEYS.size()) {
        return Result<Charged>::fail(row + ": unknown key " + in_quotes(key) + " (" +
                                     keys_are(PRODUCTION_ROW_KEYS) + ")");
      }
      auto v = figure(value, row + ", " + in_quotes(key), TONNES);
      if (!v) return Result<Charged>::fail(v.error());
      mt = v->value;
      if (!v->text.empty()) texts[r] = v->text;
    }
    charged.push_back(mt);
  }
  return Result<Charged>::ok(std::move(charged));
}

// The figures of a metal or slag in the order of their keys, MT first.
template <class Metal>
auto metal_fields(Metal& metal) {
  // Being a template, it gives pointers to write through when parsing and const ones when writing,
  // from a single list. They point into the argument, which must outlive them.
  return std::array{&metal.mt, &metal.Mn, &metal.Fe, &metal.Si, &metal.P, &metal.C};
}
template <class Slag>
auto slag_fields(Slag& slag) {
  return std::array{&slag.mt, &slag.MnO, &slag.FeO, &slag.SiO2};
}

// Reads a metal or slag into `fields`; empty when it is given whole, else the first fault. The
// keys given are checked in the order of the file before the missing ones are named.
template <std::size_t N>
std::string read_analysis(const Json& object, std::string_view name,
                          const std::array<std::string_view, N>& keys, const Range& mass,
                          const std::array<double*, N>& fields, std::array<std::string, N>& texts) {
  const std::string where = "production, " + in_quotes(name);
  if (!object.is_object()) {
    return where + ": expected an object with the keys " + key_list(keys) + ", found " +
           kind_of(object);
  }
  // Tracks which keys were seen, since a figure of 0 is allowed for a percentage and could not
  // show that its key was missing.
  std::array<bool, N> given{};
  for (const auto& [key, value] : object.items()) {
    const std::size_t k = index_of(keys, key);
    if (k == N) return where + ": unknown key " + in_quotes(key) + " (" + keys_are(keys) + ")";
    // The first key is the mass and takes the range passed in, as metal must be above 0 while slag
    // may be 0. The other keys are percentages.
    auto v = figure(value, where + ", " + in_quotes(key), k == 0 ? mass : PERCENT);
    if (!v) return v.error();
    *fields[k] = v->value;
    texts[k] = v->text;
    given[k] = true;
  }
  // Gathers all missing keys before reporting, in the order of `keys`. A metal with only "mt" and
  // "Mn %" is told at once that "Fe %", "Si %", "P %" and "C %" are missing.
  std::vector<std::string_view> missing;
  for (std::size_t k = 0; k < N; ++k) {
    if (!given[k]) missing.push_back(keys[k]);
  }
  if (missing.empty()) return {};
  return where + ": " + key_list(missing) + (missing.size() == 1 ? " is" : " are") +
         " missing (a " + std::string(name) + " given needs all of " + key_list(keys) + ")";
}

// Writes every figure, zeros included, because read_analysis refuses an object that lacks one of
// its keys.
template <std::size_t N>
Json analysis_to_json(const std::array<std::string_view, N>& keys,
                      const std::array<const double*, N>& fields,
                      const std::array<std::string, N>& texts) {
  Json out = Json::object();
  for (std::size_t k = 0; k < N; ++k) out[std::string(keys[k])] = figure_json(*fields[k], texts[k]);
  return out;
}

}  // namespace

Result<MonthProduction> parse_production_section(const Json& section, std::size_t ore_rows,
                                                 std::size_t rf_rows) {
  using Fail = Result<MonthProduction>;
  if (!section.is_object()) {
    return Fail::fail(std::string(KEY_PRODUCTION) + ": expected an object with the keys " +
                      key_list(PRODUCTION_KEYS) + ", found " + kind_of(section));
  }
  MonthProduction production;
  for (const auto& [key, value] : section.items()) {
    // The case numbers are positions in PRODUCTION_KEYS, so a key moved or inserted there needs
    // the cases changed to match.
    switch (index_of(PRODUCTION_KEYS, key)) {
      case 0:
      case 1: {
        const bool ores = key == PRODUCTION_KEYS[0];
        ChargedTexts& texts = ores ? production.texts.ores_charged : production.texts.rfs_charged;
        texts.clear();
        auto grid = grid_charged(value, key, ores ? ore_rows : rf_rows, texts);
        if (!grid) return Fail::fail(grid.error());
        (ores ? production.ores_charged_mt : production.rfs_charged_mt) = std::move(grid).value();
        break;
      }
      case 2: {
        // Filled apart and stored only once it is whole, so production.metal is never set from an
        // incomplete analysis. The texts go straight into `production`, which is discarded on a
        // fault.
        chemistry::MetalTapped metal;
        std::string fault = read_analysis(value, key, METAL_KEYS, METAL_TONNES, metal_fields(metal),
                                          production.texts.metal);
        if (!fault.empty()) return Fail::fail(std::move(fault));
        production.metal = metal;
        break;
      }
      case 3: {
        chemistry::SlagTapped slag;
        std::string fault =
            read_analysis(value, key, SLAG_KEYS, TONNES, slag_fields(slag), production.texts.slag);
        if (!fault.empty()) return Fail::fail(std::move(fault));
        production.slag = slag;
        break;
      }
      case 4: {
        auto energy = figure(value, std::string(KEY_PRODUCTION) + ", " + in_quotes(key), ENERGY);
        if (!energy) return Fail::fail(energy.error());
        production.energy_mwh = energy->value;
        production.texts.energy = energy->text;
        break;
      }
      default:
        return Fail::fail(std::string(KEY_PRODUCTION) + ": unknown key " + in_quotes(key) + " (" +
                          keys_are(PRODUCTION_KEYS) + ")");
    }
  }
  return Fail::ok(std::move(production));
}

Json production_to_json(const MonthProduction& production) {
  if (production.empty()) return nullptr;
  Json section = Json::object();
  // Both arrays follow the order of the first two PRODUCTION_KEYS, and the same index g picks
  // values, texts and key.
  const Charged* grids[] = {&production.ores_charged_mt, &production.rfs_charged_mt};
  const ChargedTexts* grid_texts[] = {&production.texts.ores_charged,
                                      &production.texts.rfs_charged};
  for (std::size_t g = 0; g < 2; ++g) {
    const Charged& rows = *grids[g];
    // Drops unset rows from the end only. With 12, unset, 0, unset, three entries are written: the
    // 0 counts as given, and the gap before it becomes {} to keep the rows in place.
    std::size_t used = rows.size();
    while (used > 0 && !rows[used - 1]) --used;
    if (used == 0) continue;
    Json list = Json::array();
    for (std::size_t r = 0; r < used; ++r) {
      Json row = Json::object();
      if (rows[r]) {
        const auto text = grid_texts[g]->find(r);
        // A row without a kept text passes an empty one, so its number decides the form. The
        // string made by the conditional lives until the call returns, which covers the view that
        // figure_json takes.
        row[std::string(PRODUCTION_ROW_KEYS[0])] =
            figure_json(*rows[r], text == grid_texts[g]->end() ? "" : text->second);
      }
      list.push_back(std::move(row));
    }
    section[std::string(PRODUCTION_KEYS[g])] = std::move(list);
  }
  // Metal, slag and energy are written only when set; an absent key is how the parser learns that
  // none was given.
  if (production.metal) {
    section[std::string(PRODUCTION_KEYS[2])] =
        analysis_to_json(METAL_KEYS, metal_fields(*production.metal), production.texts.metal);
  }
  if (production.slag) {
    section[std::string(PRODUCTION_KEYS[3])] =
        analysis_to_json(SLAG_KEYS, slag_fields(*production.slag), production.texts.slag);
  }
  if (production.energy_mwh) {
    section[std::string(PRODUCTION_KEYS[4])] =
        figure_json(*production.energy_mwh, production.texts.energy);
  }
  return section;
}

}  // namespace smeltwise::sheet
