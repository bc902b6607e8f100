// The sheet loader. Any text either loads as a sheet whose every field holds a text its field's
// rule accepts (checked against the rules' grammars), within the sheet's limits of rows and
// text length, and that saves and loads back unchanged, or is refused with a message in UTF-8
// that names where the fault is or which limit was passed. The window's check of the same text
// agrees: the same sheet where it fits the grids, else faults that name their places and
// include the loader's message.
#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>

#include "chemistry/constants.hpp"
#include "chemistry/furnace_settings.hpp"
#include "chemistry/product.hpp"
#include "common/utf8.hpp"
#include "fuzz_check.hpp"
#include "sheet/sheet.hpp"

using smeltwise::fuzz::check;
using smeltwise::fuzz::full_match;

namespace {

template <class Columns>
void check_rows(const std::vector<smeltwise::entry::FieldTexts>& rows, const Columns& columns,
                std::string_view input) {
  check(rows.size() <= smeltwise::sheet::MAX_ROWS, "a grid holds no more rows than the limit",
        input);
  for (const auto& row : rows) {
    check(row.size() == columns.size(), "a row holds every column and no other", input);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const auto it = row.find(columns[c]);
      check(it != row.end(), "a row holds every column", input);
      check(it->second.size() <= smeltwise::sheet::MAX_TEXT_BYTES,
            "a loaded text is within the length limit", input);
      if (c == 0) continue;  // the name field takes any text
      check(full_match(it->second, smeltwise::fuzz::grid_numeric_grammar()),
            "a loaded grid field passes the grid rule", input);
    }
  }
}

// Furnace settings equal to the defaults are not written, so they load back as "none given".
smeltwise::chemistry::FurnaceSettings furnace_of(const smeltwise::sheet::Sheet& sheet) {
  return sheet.furnace.value_or(smeltwise::chemistry::default_furnace_settings(sheet.product));
}

bool same(const smeltwise::sheet::Sheet& a, const smeltwise::sheet::Sheet& b) {
  return a.product == b.product && a.targets == b.targets && a.ores == b.ores &&
         a.reductants_fluxes == b.reductants_fluxes && furnace_of(a) == furnace_of(b);
}

// A refusal names its place: a position in the text for a JSON fault, otherwise the section,
// row, column or key at fault.
bool names_a_place(const std::string& message) {
  static const std::regex place(
      R"((at line [0-9]+, column [0-9]+)|)"
      R"(^(product|targets|ores|reductants_fluxes|limits|furnace|production)(:|, )|)"
      R"(^Unknown key "[\s\S]*" in the sheet|)"
      R"(^The sheet must be a JSON object|)"
      R"(^The sheet is not UTF-8 text: it seems to be UTF-|)"
      R"(^The sheet is larger than [0-9]+ bytes|)"
      R"(^The key "[\s\S]*" appears twice in [\s\S]+;|)"
      R"(: the number [-+.eE0-9]+ is too large to read$)");
  return std::regex_search(message, place);
}

// The window's check against the loader's answer.
void check_for_window(std::string_view text,
                      const smeltwise::Result<smeltwise::sheet::Sheet>& loaded) {
  constexpr smeltwise::sheet::GridRows grids{7, 6};
  const auto window = smeltwise::sheet::check_sheet(text, grids);
  check(window.sheet.has_value() == window.faults.empty(),
        "the window's check gives a sheet exactly when it lists no fault", text);
  check(window.faults.size() <= smeltwise::sheet::MAX_LISTED_FAULTS &&
            window.fault_count >= window.faults.size(),
        "the window's check lists at most its limit and counts every fault", text);
  for (const std::string& fault : window.faults) {
    check(!smeltwise::first_invalid_utf8(fault).has_value(), "a listed fault is UTF-8 text", text);
    check(names_a_place(fault), ("a listed fault names a place: " + fault).c_str(), text);
  }
  if (!loaded) {
    check(!window.sheet.has_value(), "a text the loader refuses the window refuses", text);
    if (window.fault_count <= window.faults.size()) {
      bool listed = false;
      for (const std::string& fault : window.faults) listed = listed || fault == loaded.error();
      check(listed, "the window lists the loader's message", text);
    }
    return;
  }
  const bool fits = loaded->ores.size() <= grids.ores &&
                    loaded->reductants_fluxes.size() <= grids.reductants_fluxes;
  check(window.sheet.has_value() == fits, "the window takes a loaded sheet that fits its grids",
        text);
  if (window.sheet) check(same(*window.sheet, *loaded), "the window's sheet is the loader's", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto loaded = smeltwise::sheet::parse_sheet(text);
  check_for_window(text, loaded);
  if (!loaded) {
    check(!loaded.error().empty(), "a refusal has a message", text);
    check(!smeltwise::first_invalid_utf8(loaded.error()).has_value(),
          "a refusal's message is UTF-8 text", text);
    check(names_a_place(loaded.error()), ("a refusal names a place: " + loaded.error()).c_str(),
          text);
    return 0;
  }

  const auto& sheet = *loaded;
  const auto titles = smeltwise::sheet::target_titles();
  check(sheet.targets.size() == titles.size(), "the sheet has the eight targets", text);
  for (const auto title : titles) {
    const auto it = sheet.targets.find(title);
    check(it != sheet.targets.end(), "every target is present", text);
    check(it->second.empty() || it->second.size() > smeltwise::fuzz::REGEX_MAX_LENGTH ||
              full_match(it->second, smeltwise::fuzz::target_grammar()),
          "a loaded target passes the target rule", text);
  }
  check_rows(sheet.ores, smeltwise::chemistry::ORE_COLUMNS, text);
  check_rows(sheet.reductants_fluxes, smeltwise::chemistry::RF_COLUMNS, text);

  const std::string saved = smeltwise::sheet::sheet_to_json(sheet);
  const auto reloaded = smeltwise::sheet::parse_sheet(saved);
  check(reloaded.has_value(), "a saved sheet loads again", saved);
  check(same(sheet, *reloaded), "a saved sheet loads back unchanged", saved);
  return 0;
}
