#include "chemistry/material_builder.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/analysis_sums.hpp"
#include "chemistry/grid_layout.hpp"
#include "common/number_text.hpp"
#include "common/trim.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::chemistry {

using entry::FieldTexts;
using entry::parse_decimal;
using entry::read_float;

namespace {

// The titles a grid's rows are read by, in the order a row keeps its fields, and where in that
// list each of the builder's questions finds its text: a row is then read in one walk instead of
// a search per field.
struct ReadPlan {
  std::vector<std::string_view> titles;  // sorted, unique
  std::size_t name = 0, cost = 0;
  std::vector<std::size_t> data;    // kind.data_columns
  std::vector<std::size_t> fields;  // kind.fields
};

ReadPlan plan_for(const GridLayout& kind) {
  ReadPlan plan;
  plan.titles.push_back(kind.name_column);
  plan.titles.push_back(kind.cost_column);
  plan.titles.insert(plan.titles.end(), kind.data_columns.begin(), kind.data_columns.end());
  for (const auto& column : kind.fields) plan.titles.push_back(column.title);
  std::sort(plan.titles.begin(), plan.titles.end());
  plan.titles.erase(std::unique(plan.titles.begin(), plan.titles.end()), plan.titles.end());
  const auto at = [&](std::string_view title) {
    return static_cast<std::size_t>(
        std::lower_bound(plan.titles.begin(), plan.titles.end(), title) - plan.titles.begin());
  };
  plan.name = at(kind.name_column);
  plan.cost = at(kind.cost_column);
  for (const auto title : kind.data_columns) plan.data.push_back(at(title));
  for (const auto& column : kind.fields) plan.fields.push_back(at(column.title));
  return plan;
}

// The row's texts under the plan's titles, without the blanks around them ("" where absent).
void read_row(const FieldTexts& row, const ReadPlan& plan, std::vector<std::string_view>& texts) {
  texts.assign(plan.titles.size(), std::string_view{});
  auto it = row.begin();
  for (std::size_t i = 0; i < plan.titles.size() && it != row.end(); ++i) {
    while (it != row.end() && it->first < plan.titles[i]) ++it;
    if (it != row.end() && it->first == plan.titles[i]) texts[i] = trim(it->second);
  }
}

bool has_data(const std::vector<std::string_view>& texts, const ReadPlan& plan) {
  for (const std::size_t i : plan.data) {
    const std::string_view text = texts[i];
    if (text.empty()) continue;
    const auto value = parse_decimal(text);
    if (value && *value > 0) return true;
  }
  return false;
}

// A user cannot see the console, so every row passed over is also named in a note: the grid,
// the row number (from 1), the name where there is one, and why.
std::string left_out_note(const GridLayout& kind, std::size_t r, std::string_view name,
                          std::string_view why) {
  if (name.empty()) return fmt::format("{} row {} is left out: {}", kind.warning_label, r + 1, why);
  return fmt::format("{} row {} '{}' is left out: {}", kind.warning_label, r + 1, name, why);
}

// A nameless row is worth a note only when something was typed into it.
bool has_any_text(const FieldTexts& row) {
  for (const auto& [title, text] : row)
    if (!trim(text).empty()) return true;
  return false;
}

void build_grid(const std::vector<entry::FieldTexts>& rows, const GridLayout& kind,
                std::vector<Material>& out, std::vector<std::size_t>& grid_rows,
                std::vector<std::string>& notes, std::ostream& console) {
  out.reserve(out.size() + rows.size());
  const ReadPlan plan = plan_for(kind);
  std::vector<std::string_view> texts;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    try {
      const FieldTexts& row = rows[r];
      read_row(row, plan, texts);
      const std::string name(texts[plan.name]);
      if (name.empty()) {
        if (has_any_text(row)) notes.push_back(left_out_note(kind, r, "", "it has no name"));
        continue;
      }
      if (!has_data(texts, plan)) {
        notes.push_back(left_out_note(kind, r, name, kind.no_data_reason));
        continue;
      }

      const std::string_view cost_text = texts[plan.cost];
      const double cost = read_float(cost_text, console);
      if (cost <= 0) {
        console << "Warning: " << kind.warning_label << " '" << name
                << "' has invalid cost: " << shortest(cost) << "\n";
        notes.push_back(left_out_note(
            kind, r, name, fmt::format("its cost '{}' is not a number above 0", cost_text)));
        continue;
      }

      Material m;
      m.name = name;
      m.cost = cost;
      for (std::size_t f = 0; f < kind.fields.size(); ++f) {
        m.*(kind.fields[f].field) = read_float(texts[plan.fields[f]], console) / 100;
      }
      m.group = kind.group;
      for (auto& warning : overfull_analysis_warnings(m, kind.warning_label))
        notes.push_back(std::move(warning));
      out.push_back(std::move(m));
      grid_rows.push_back(r);
    } catch (const std::exception& e) {
      console << "Error processing " << kind.error_label << " row " << r << ": " << e.what()
              << "\n";
      notes.push_back(
          left_out_note(kind, r, "", fmt::format("it could not be read ({})", e.what())));
    }
  }
}

}  // namespace

BuildOutcome build_materials(const std::vector<entry::FieldTexts>& ore_rows,
                             const std::vector<entry::FieldTexts>& rf_rows, std::ostream& console) {
  BuildOutcome outcome;
  try {
    build_grid(ore_rows, ORE_GRID, outcome.ores, outcome.ore_grid_rows, outcome.notes, console);
    build_grid(rf_rows, RF_GRID, outcome.rfs, outcome.rf_grid_rows, outcome.notes, console);
  } catch (const std::exception& e) {
    const std::string error = e.what();
    try {
      console << "Critical error in _build_materials: " << error << "\n";
    } catch (...) {
      // The console itself may be what failed; the box still reports it.
    }
    BuildOutcome failed;
    failed.box = Box{Box::Kind::error, "Data Error", "Error building materials: " + error};
    return failed;
  }
  if (outcome.ores.empty() && outcome.rfs.empty()) {
    outcome.box = Box{Box::Kind::warning, "No Data",
                      "No valid materials found. Please check your input data."};
  }
  return outcome;
}

}  // namespace smeltwise::chemistry
