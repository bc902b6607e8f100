/*
 * Puts JSON kinds and keys into words for messages, naming a boolean by its value.
 */
#include "sheet/json_kind.hpp"

#include "common/concat.hpp"

namespace smeltwise::sheet {

std::string kind_of(const nlohmann::ordered_json& value) {
  if (value.is_object()) return "an object";
  if (value.is_array()) return "a list";
  if (value.is_string()) return "a text";
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_null()) return "null";
  // Reached by elimination, for whole and fractional numbers alike.
  return "a number";
}

std::string in_quotes(std::string_view key) { return concat({"\"", key, "\""}); }

}  // namespace smeltwise::sheet
