// Reading the target panel into a Target: Fe by difference, warnings and the carbon clamp.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "chemistry/product.hpp"
#include "chemistry/target.hpp"
#include "common/box.hpp"
#include "entry/field_texts.hpp"

namespace smeltwise::calculation {

struct InputsCheck {
  std::vector<std::string> warnings;
  std::optional<double> clamped_c;  // set when the clamp changed C
};

// Warnings for non-positive targets (record order, S.Basicity excluded), then the carbon clamp
// into the product's saturation range; updates target.C when it clamps.
[[nodiscard]] InputsCheck validate_optimization_inputs(chemistry::Product product,
                                                       chemistry::Target& target);

struct PreparedTarget {
  chemistry::Target target;
  double T = 1.0;                     // "Total MT", or 1.0 where that reads 0
  std::string fe_text;                // new "Fe %" text, two decimals
  std::optional<std::string> c_text;  // new "C %" text when clamped, two decimals
  std::vector<std::string> warnings;
};

// Steps after the materials are built: reads the eight target texts with read_float (console
// lines to `console`), Fe by difference, the Target, warnings and clamp.
[[nodiscard]] PreparedTarget prepare_target(chemistry::Product product,
                                            const entry::FieldTexts& targets,
                                            std::ostream& console);

// "Validation Warnings" box: "Warnings:\n\n" then "• {warning}" lines joined by "\n".
[[nodiscard]] Box warnings_box(const std::vector<std::string>& warnings);

}  // namespace smeltwise::calculation
