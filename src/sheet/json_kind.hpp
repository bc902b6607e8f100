// How the sheet's messages name the kind of a JSON value that stands where another belongs.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace smeltwise::sheet {

// "an object", "a list", "a text", "true", "false", "null" or "a number".
[[nodiscard]] std::string kind_of(const nlohmann::ordered_json& value);

}  // namespace smeltwise::sheet
