#include "entry/derived_columns.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "chemistry/constants.hpp"
#include "common/number_text.hpp"
#include "common/trim.hpp"
#include "entry/keystroke_rules.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::entry {

using chemistry::EPS;
using chemistry::MW_FRAC;

namespace {

// Empty reads 0; anything else must be a number.
std::optional<double> field_value(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty()) return 0.0;
  return parse_decimal(t);
}

// Every system write clears the field first, so a text the rule refuses leaves it empty.
std::string as_written(std::string text) {
  return validate_grid_numeric(text) ? std::move(text) : std::string{};
}

}  // namespace

std::optional<std::string> ratio_text(std::string_view mn_text, std::string_view fe_text) {
  const auto mn = field_value(mn_text);
  const auto fe = field_value(fe_text);
  if (!mn || !fe) return std::nullopt;
  const double ratio = *fe > EPS ? *mn / *fe : 0.0;
  return as_written(fixed(ratio, 3));
}

std::vector<FieldWrite> recalc_from_oxides(const FieldTexts& row,
                                           std::span<const std::string_view> columns,
                                           std::optional<std::string_view> ratio_column) {
  const auto has = [&](std::string_view title) {
    return std::find(columns.begin(), columns.end(), title) != columns.end();
  };
  // All oxides are read before anything is written: one unreadable oxide leaves the row as is.
  const auto oxide = [&](std::string_view title) -> std::optional<double> {
    if (!has(title)) return 0.0;
    return field_value(text_of(row, title));
  };
  const auto MnO = oxide("MnO %");
  const auto MnO2 = oxide("MnO2 %");
  const auto FeO = oxide("FeO %");
  const auto Fe2O3 = oxide("Fe2O3 %");
  const auto SiO2 = oxide("SiO2 %");
  const auto P2O5 = oxide("P2O5 %");
  const auto SO3 = oxide("SO3 %");
  if (!MnO || !MnO2 || !FeO || !Fe2O3 || !SiO2 || !P2O5 || !SO3) return {};

  const std::array<std::pair<std::string_view, double>, 5> elements{{
      {"Mn %", *MnO * MW_FRAC.MnO + *MnO2 * MW_FRAC.MnO2},
      {"Fe %", *FeO * MW_FRAC.FeO + *Fe2O3 * MW_FRAC.Fe2O3},
      {"Si %", *SiO2 * MW_FRAC.SiO2},
      {"P %", *P2O5 * MW_FRAC.P2O5},
      {"S %", *SO3 * MW_FRAC.SO3},
  }};

  FieldTexts after = row;  // the row as it reads once the writes are made
  std::vector<FieldWrite> writes;
  for (const auto& [title, value] : elements) {
    if (!has(title)) continue;
    std::string text = fixed(value, 3);
    if (trim(text_of(after, title)) == text) continue;
    std::string written = as_written(std::move(text));
    after.insert_or_assign(std::string(title), written);
    writes.emplace_back(std::string(title), std::move(written));
  }

  // The ratio is looked up by title like every other column: a grid without "Mn %" or "Fe %"
  // has no ratio to show.
  if (ratio_column && has("Mn %") && has("Fe %")) {
    if (auto ratio = ratio_text(text_of(after, "Mn %"), text_of(after, "Fe %"))) {
      writes.emplace_back(std::string(*ratio_column), std::move(*ratio));
    }
  }
  return writes;
}

}  // namespace smeltwise::entry
