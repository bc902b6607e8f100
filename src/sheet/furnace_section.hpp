// The "furnace" section of a sheet file: the furnace settings that differ from the product's
// defaults, grouped as setting_fields() names them, every value a number.
#pragma once

#include <nlohmann/json.hpp>

#include "chemistry/furnace_settings.hpp"
#include "chemistry/product.hpp"
#include "common/result.hpp"

namespace smeltwise::sheet {

// The settings of `section` over the product's defaults. Refused, with the place named
// ("furnace, \"recovery\", \"Mn\": ..."): a key the product does not read, a value that is not
// a number or a group that is not an object, a value outside its range, a window whose low end
// lies above its high end.
[[nodiscard]] Result<chemistry::FurnaceSettings> furnace_from_json(
    const nlohmann::ordered_json& section, chemistry::Product product);

// Only the values that differ from the product's defaults; an empty object when none does.
// A stepped HC SiMn rate that is not set is not written.
[[nodiscard]] nlohmann::ordered_json furnace_to_json(const chemistry::FurnaceSettings& settings,
                                                     chemistry::Product product);

}  // namespace smeltwise::sheet
