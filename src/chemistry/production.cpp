/*
 * Tells whether a month holds any figure, and picks the text a figure is shown with.
 */
#include "chemistry/production.hpp"

#include <algorithm>

#include "chemistry/furnace_settings.hpp"
#include "common/trim.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::chemistry {

bool MonthProduction::empty() const {
  const auto none = [](const std::vector<std::optional<double>>& rows) {
    return std::none_of(rows.begin(), rows.end(), [](const auto& v) { return v.has_value(); });
  };
  // Rows that are all nullopt count as nothing given, however many there are.
  return none(ores_charged_mt) && none(rfs_charged_mt) && !metal && !slag && !energy_mwh;
}

std::string figure_text(double value, std::string_view text) {
  const std::string kept = text_to_keep(text, value);
  return kept.empty() ? setting_text(value) : kept;
}

std::string text_to_keep(std::string_view given, double value) {
  const std::string_view trimmed = trim(given);
  const std::optional<double> read = entry::parse_decimal(trimmed);
  // For 27.0 the text "27.0" is kept, while "27" gives an empty result because setting_text writes
  // that already.
  if (!read || *read != value || trimmed == setting_text(value)) return {};
  return std::string(trimmed);
}

}  // namespace smeltwise::chemistry
