// How the sheet's messages name the kind of a JSON value that stands where another belongs.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace smeltwise::sheet {

// "an object", "a list", "a text", "true", "false", "null" or "a number".
[[nodiscard]] std::string kind_of(const nlohmann::ordered_json& value);

// A key or a text as the sheet's messages name it: between double quotes.
[[nodiscard]] std::string in_quotes(std::string_view key);

}  // namespace smeltwise::sheet
