// What smeltwise-cli prints of the batch sheet (--batch): the table after the readable report,
// and the document's "batch" object.
#pragma once

#include <string>

#include "calculation/batch_recipe.hpp"
#include "cli/cli_report.hpp"

namespace smeltwise::cli {

// {"base_kg", "base" ("ores" or "batch"), "step_kg", "lines" [{"name", "kg", "kg_dry"}] (kg as
// charged and dry per batch, in the charge's line order), "batches_per_mt", "batches",
// "assessment" (of the rounded batch scaled to one MT of metal, as the solve document's),
// "warnings"}; numbers at full precision.
[[nodiscard]] Json batch_json(const calculation::BatchRecipe& recipe);

// "Batch Sheet": the base and the step, each material's kg as charged and dry, the batch's total,
// the batches per MT of metal and for the charge's T, the rounded batch's Mn, Si, C, basicity
// and kWh per MT of metal, and its warnings.
[[nodiscard]] std::string batch_text(const calculation::BatchRecipe& recipe, double T);

}  // namespace smeltwise::cli
