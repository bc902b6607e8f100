/*
 * Renders a rounded batch recipe in two forms, a JSON object with unrounded numbers and a
 * plain-text section with fixed decimals. Both only lay out figures the recipe already holds.
 */
#include "cli/batch_report.hpp"

#include <vector>

#include "chemistry/furnace_settings.hpp"
#include "cli/text_table.hpp"
#include "common/number_text.hpp"

namespace smeltwise::cli {

Json batch_json(const calculation::BatchRecipe& recipe) {
  Json lines = Json::array();
  for (const calculation::BatchLine& line : recipe.lines) {
    lines.push_back({{"name", line.name}, {"kg", line.kg}, {"kg_dry", line.kg_dry}});
  }
  // For one MT of metal, the slag per MT of metal is the slag itself.
  return {{"base_kg", recipe.request.base_kg},
          {"base", std::string(calculation::batch_base_name(recipe.request.base))},
          {"step_kg", recipe.request.step_kg},
          {"lines", std::move(lines)},
          {"batches_per_mt", recipe.batches_per_mt},
          {"batches", recipe.batches},
          {"assessment", assessment_json(recipe.assessment, recipe.assessment.slag_mass)},
          {"warnings", recipe.warnings}};
}

std::string batch_text(const calculation::BatchRecipe& recipe, double T) {
  const calculation::BatchRequest& request = recipe.request;
  // Any base other than ores is worded as the whole batch.
  std::string out = "Batch Sheet (" + chemistry::setting_text(request.base_kg) + " kg of " +
                    (request.base == calculation::BatchBase::ores ? "ores" : "the whole batch") +
                    " per batch, weighed to " + chemistry::setting_text(request.step_kg) + " kg)\n";
  std::vector<std::vector<std::string>> rows{{"Material", "kg as charged", "kg dry"}};
  for (const calculation::BatchLine& line : recipe.lines) {
    rows.push_back({line.name, fixed(line.kg, 1), fixed(line.kg_dry, 1)});
  }
  // The total is the recipe's own figure, not a sum of the printed cells, so the column can differ
  // from it in the last decimal.
  rows.push_back({"Batch", fixed(recipe.kg, 1), fixed(recipe.kg_dry, 1)});
  out += table(rows, {Align::left, Align::right, Align::right}, "  ");
  const auto& m = recipe.assessment.achieved;
  // T is only printed here. recipe.batches is already worked out, so the caller must pass the T it
  // was worked out for.
  out += "  Batches per MT of metal: " + fixed(recipe.batches_per_mt, 3) + "; for " + fixed(T, 3) +
         " MT: " + fixed(recipe.batches, 3) + "\n";
  out += "  Per MT of metal the rounded batch makes Mn " + fixed(m.Mn, 3) + " %, Si " +
         fixed(m.Si, 3) + " %, basicity " + fixed(recipe.assessment.basicity, 3) + ", with " +
         fixed(recipe.assessment.carbon_charged, 3) + " MT of fixed carbon and " +
         fixed(recipe.energy.kwh_per_mt, 1) + " kWh\n";
  // The all-clear rests on the warnings list being empty; no window is checked again here.
  if (recipe.warnings.empty()) {
    out += "  The rounded batch lies within every window of the furnace.\n";
  } else {
    out += "  Warnings of the rounded batch:\n";
    for (const std::string& warning : recipe.warnings) out += "  \u2022 " + warning + "\n";
  }
  return out;
}

}  // namespace smeltwise::cli
