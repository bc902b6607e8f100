/*
 * Checks the raw texts of the entry panels and returns the first refusal as a box, or nothing. For
 * the targets, the texts become optional numbers once, one product's table runs over them, and the
 * limits that do not depend on the product come last. The cost rule works on the row texts alone
 * and asks only whether a cell is blank. No state is kept between calls, and a target without a
 * readable number passes its rule instead of failing it.
 */
#include "calculation/entry_rules.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "calculation/target_limits.hpp"
#include "chemistry/furnace_settings.hpp"
#include "chemistry/grid_layout.hpp"
#include "common/trim.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::calculation {
namespace {

Box validation_error(std::string text) {
  return Box{Box::Kind::error, "Validation Error", std::move(text)};
}

// A refusal by one of the entry ranges of the furnace settings.
Box range_error(std::string text) {
  // The flag sets these refusals apart from the fixed S rule and the missing costs, which go out
  // with it unset.
  Box box = validation_error(std::move(text));
  box.entry_range = true;
  return box;
}

// Both ends belong to the range: with 74 to 78, the values 74 and 78 pass.
bool outside(double value, double low, double high) { return value < low || value > high; }

// An empty member means the field gave no number, which the rules must tell from an entered 0.
struct EntryValues {
  std::optional<double> Mn, Si, C, P, S;
};

EntryValues entry_values(const entry::FieldTexts& targets) {
  return EntryValues{
      safe_float(entry::text_of(targets, "Mn %")), safe_float(entry::text_of(targets, "Si %")),
      safe_float(entry::text_of(targets, "C %")), safe_float(entry::text_of(targets, "P %")),
      safe_float(entry::text_of(targets, "S %"))};
}

// S is entered as a fixed value; the tolerance admits a pasted 500.001e-4 and the like.
bool s_fails(const std::optional<double>& S) { return S && std::fabs(*S - 0.05) > 1e-06; }

std::string between(std::string_view element, const chemistry::Window& range,
                    std::string_view joint = " to ") {
  return "Please Enter " + std::string(element) + " between " + chemistry::setting_text(range.low) +
         std::string(joint) + chemistry::setting_text(range.high);
}

bool outside(double value, const chemistry::Window& range) {
  return outside(value, range.low, range.high);
}

// Stops at the first failure, so the order Mn, Si, C, P, S decides which message appears when
// several fields are wrong.
std::optional<Box> femn_rules(const EntryValues& v, const chemistry::EntryRanges& r) {
  if (v.Mn && outside(*v.Mn, r.Mn)) return range_error(between("Mn", r.Mn));
  if (v.Si && outside(*v.Si, r.Si)) return range_error(between("Si", r.Si));
  if (v.C && outside(*v.C, r.C)) return range_error(between("C", r.C, " & "));
  if (v.P && outside(*v.P, r.P)) return range_error(between("P", r.P));
  if (s_fails(v.S)) return validation_error("Please Enter S as 0.05");
  return std::nullopt;
}

// The Si range depends on Mn, so Si is tested only when both have a value. A Mn of 58.5 picks the
// 58-59 range, one of 62 the general range; C, P and S are tested whatever Mn is.
std::optional<Box> simn_rules(const EntryValues& v, const chemistry::EntryRanges& r) {
  if (v.Mn && outside(*v.Mn, r.Mn)) return range_error(between("Mn", r.Mn));
  if (v.Mn && v.Si) {
    const double mn = *v.Mn;
    const double si = *v.Si;
    // Between 59 and 60 neither Si rule applies.
    if (mn >= 58 && mn <= 59 && outside(si, r.Si_mn_58_59)) {
      return range_error("For Mn 58-59%, " + between("Si", r.Si_mn_58_59));
    }
    if (mn >= 60 && outside(si, r.Si)) {
      return range_error("For Mn 60%+, " + between("Si", r.Si));
    }
  }
  if (v.C && outside(*v.C, r.C)) return range_error(between("C", r.C));
  if (v.P && outside(*v.P, r.P)) return range_error(between("P", r.P));
  if (s_fails(v.S)) return validation_error("Please Enter S as 0.05");
  return std::nullopt;
}

// Data means a non-blank cell outside the name and cost columns, so a row with only a name is
// passed over. A cost of "0" counts as entered, because the text is tested and not its value.
std::optional<Box> first_row_without_cost(const std::vector<entry::FieldTexts>& rows,
                                          const chemistry::GridLayout& layout,
                                          std::string_view unnamed, std::string_view what) {
  const std::string_view name_column = layout.name_column;
  const std::string_view cost_column = layout.cost_column;
  for (const auto& row : rows) {
    bool has_data = false;
    for (const auto column : layout.columns) {
      if (column == name_column || column == cost_column) continue;
      if (!trim(entry::text_of(row, column)).empty()) {
        has_data = true;
        break;
      }
    }
    if (!has_data || !trim(entry::text_of(row, cost_column)).empty()) continue;
    std::string name(trim(entry::text_of(row, name_column)));
    if (name.empty()) name = unnamed;
    return validation_error("Please Enter Cost For Optimization for " + std::string(what) + ": " +
                            name);
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> safe_float(std::string_view text) {
  const auto value = trim(text);
  if (value.empty()) return std::nullopt;
  return entry::parse_decimal(value);
}

std::optional<Box> check_entry_rules(chemistry::Product product, const entry::FieldTexts& targets,
                                     const std::optional<chemistry::FurnaceSettings>& furnace) {
  const EntryValues values = entry_values(targets);
  // Held by value, so the ranges stay valid even when the defaults come from a temporary.
  const chemistry::EntryRanges ranges =
      furnace ? furnace->entry : chemistry::default_furnace_settings(product).entry;
  auto box = product == chemistry::Product::hc_simn ? simn_rules(values, ranges)
                                                    : femn_rules(values, ranges);
  if (box) return box;
  // The ranges leave some fields open; what the model cannot take is refused here as well.
  return check_target_limits(targets);
}

std::optional<Box> check_costs(const std::vector<entry::FieldTexts>& ore_rows,
                               const std::vector<entry::FieldTexts>& rf_rows) {
  // Reductants and fluxes are looked at only when each ore row passes, so one box names one row.
  if (auto box = first_row_without_cost(ore_rows, chemistry::ORE_GRID, "Unnamed Ore", "ore")) {
    return box;
  }
  return first_row_without_cost(rf_rows, chemistry::RF_GRID, "Unnamed Material", "material");
}

}  // namespace smeltwise::calculation
