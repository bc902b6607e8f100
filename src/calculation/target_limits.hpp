// Upper limits on the target values that enter the charge model. The entry rules leave some
// fields open ("Total MT" and "S.Basicity" always, "Si %" of HC SiMn for a Mn between 59 and 60
// or without value), and the target field takes numbers up to 999.999e99; the LP engine aborts
// the process on bounds of 1e100 and more and treats anything from 1e30 on as infinite.
#pragma once

#include <optional>
#include <string_view>

#include "common/box.hpp"
#include "entry/field_texts.hpp"

namespace smeltwise::calculation {

// The largest "Total MT" taken, in MT: many times what one furnace makes in a year, and small
// enough that every mass the model derives from it stays far below where the engine's
// tolerances and infinity begin.
inline constexpr double MAX_TOTAL_MT = 1e6;
// The smallest "Total MT" above 0 taken (0 stands for 1 MT): a kilogram, far below any tap. The
// model's windows are tenths of a percent of the tonnage and the engine's tolerances absolute,
// so a smaller tonnage drowns the windows in the tolerances (a "No solution found" that the
// explanation cannot account for), and one near 1e-25 makes the engine abort.
inline constexpr double MIN_TOTAL_MT = 1e-3;
// A metal analysis cannot hold more than all of the metal.
inline constexpr double MAX_TARGET_PCT = 100;
// Slag basicities of real furnaces lie between about 0.3 and 2; the limit keeps the basicity
// rows' coefficients of a size the engine handles.
inline constexpr double MAX_BASICITY = 100;

// The first target outside its limits as a "Validation Error" box naming the field, or nullopt.
// Values are read as the entry rules read them; a field without value is not checked, nor a
// "Total MT" of 0, which stands for 1 MT.
[[nodiscard]] std::optional<Box> check_target_limits(const entry::FieldTexts& targets);

}  // namespace smeltwise::calculation
