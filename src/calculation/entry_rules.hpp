// The input rules of the Calculate command: the product's target ranges and the cost rule.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "chemistry/furnace_settings.hpp"
#include "chemistry/product.hpp"
#include "common/box.hpp"
#include "entry/field_texts.hpp"

namespace smeltwise::calculation {

// The entry value of a target text: trimmed empty -> no value; a text that is not a number
// (a lone point, "e5") also counts as no value, so its rule is skipped.
[[nodiscard]] std::optional<double> safe_float(std::string_view text);

// The first failing entry rule of the product as a "Validation Error" box, or nullopt. After the
// product's table come the limits of the values the model can take (target_limits.hpp).
// `targets` holds the target panel's texts by title. The ranges are the furnace's entry ranges
// (nullopt: the product's defaults).
[[nodiscard]] std::optional<Box> check_entry_rules(
    chemistry::Product product, const entry::FieldTexts& targets,
    const std::optional<chemistry::FurnaceSettings>& furnace = std::nullopt);

// The first row (ores top to bottom, then reductants/fluxes) that holds data but no cost, as a
// "Validation Error" box, or nullopt.
[[nodiscard]] std::optional<Box> check_costs(const std::vector<entry::FieldTexts>& ore_rows,
                                             const std::vector<entry::FieldTexts>& rf_rows);

}  // namespace smeltwise::calculation
