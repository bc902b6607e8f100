/*
 * Gives the target panel its starting texts and turns sheet JSON into a Sheet: read_text yields a
 * reader, or only a stop message, and finish() on that reader returns the sheet or a fault.
 */
#include "sheet/sheet.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "chemistry/constants.hpp"
#include "sheet/text_reading.hpp"

namespace smeltwise::sheet {

std::array<std::string_view, 8> target_titles() {
  std::array<std::string_view, 8> titles{};
  std::copy(chemistry::TARGET_COLUMNS.begin(), chemistry::TARGET_COLUMNS.end(), titles.begin());
  titles.back() = chemistry::CHARGE_LABEL;
  return titles;
}

entry::FieldTexts start_targets(chemistry::Product product) {
  entry::FieldTexts targets;
  for (const std::string_view title : target_titles()) targets.emplace(std::string(title), "");
  // Presets overwrite the empty texts set above, so a title without a preset stays "".
  for (const auto& [title, text] : chemistry::presets(product)) {
    targets[std::string(title)] = std::string(text);
  }
  targets[std::string(chemistry::CHARGE_LABEL)] = "1.0";
  return targets;
}

Result<Sheet> parse_sheet(std::string_view json_text) {
  try {
    // Both capacities are MAX_ROWS, so the size of a window's grids plays no part here.
    detail::Reading reading = detail::read_text(json_text, {MAX_ROWS, MAX_ROWS});
    if (!reading.reader) return Result<Sheet>::fail(reading.stop);
    return reading.reader->finish();
  } catch (const std::exception& ex) {
    return Result<Sheet>::fail(std::string("The sheet could not be read: ") + ex.what());
  }
}

}  // namespace smeltwise::sheet
