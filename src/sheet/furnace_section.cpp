/*
 * Converts between nested JSON and furnace settings, with the product's list of field paths as the
 * map for both directions. Reading starts from the defaults, descends through the objects with one
 * shared path, stores each number through its field's setter and checks the settings as a whole at
 * the end. Writing goes through the same list and creates groups for the values that differ from
 * the defaults. The first fault ends a read.
 */
#include "sheet/furnace_section.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/concat.hpp"
#include "sheet/json_kind.hpp"

namespace smeltwise::sheet {
namespace {

using Json = nlohmann::ordered_json;
using chemistry::SettingField;

constexpr std::string_view SECTION = "furnace";

// Names fill a path from the front and the first empty one ends it: "recovery", "Mn", "" has depth
// 2.
std::size_t depth_of(const SettingField& field) {
  std::size_t depth = 0;
  while (depth < field.path.size() && !field.path[depth].empty()) ++depth;
  return depth;
}

// The fields whose path starts with `prefix`.
std::vector<const SettingField*> under(const std::vector<SettingField>& fields,
                                       const std::vector<std::string>& prefix) {
  std::vector<const SettingField*> out;
  for (const SettingField& field : fields) {
    // A shorter path cannot lie under the prefix, and skipping it keeps path[i] within the named
    // part below.
    if (depth_of(field) < prefix.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < prefix.size() && match; ++i) match = field.path[i] == prefix[i];
    if (match) out.push_back(&field);
  }
  return out;
}

std::string place_of(const std::vector<std::string>& path) {
  std::string out(SECTION);
  for (const std::string& key : path) out += ", \"" + key + "\"";
  return out;
}

// Lists each name once, in field order, since fields of one group share its name at this level.
std::string key_list(const std::vector<const SettingField*>& fields, std::size_t level) {
  std::vector<std::string_view> keys;
  for (const SettingField* field : fields) {
    const std::string_view key = field->path[level];
    bool seen = false;
    for (const std::string_view k : keys) seen = seen || k == key;
    if (!seen) keys.push_back(key);
  }
  std::string out;
  for (const std::string_view key : keys) {
    if (!out.empty()) out += ", ";
    out += concat({"\"", key, "\""});
  }
  return out;
}

// Writes straight into the caller's settings, which must outlive it. Values read before a fault
// stay written, so the settings are to be dropped when read() returns a text.
class Reader {
 public:
  Reader(chemistry::Product product, chemistry::FurnaceSettings& settings)
      : product_(product), settings_(settings), fields_(chemistry::setting_fields(product)) {}

  // Empty when every value was taken, else the first fault.
  std::string read(const Json& object, std::vector<std::string>& path) {
    const std::vector<const SettingField*> below = under(fields_, path);
    if (!object.is_object()) {
      return place_of(path) + ": expected an object of settings, found " + kind_of(object);
    }
    for (const auto& [key, value] : object.items()) {
      const SettingField* leaf = nullptr;
      bool known = false;
      for (const SettingField* field : below) {
        if (field->path[path.size()] != key) continue;
        known = true;
        // A field that ends one name below the current path takes a number. If the matching fields
        // all go deeper, `leaf` stays null and the key is read as a group.
        if (depth_of(*field) == path.size() + 1) leaf = field;
      }
      if (!known) {
        return place_of(path) + ": unknown key \"" + key + "\" for " +
               std::string(chemistry::product_name(product_)) + " (the keys are " +
               key_list(below, path.size()) + ")";
      }
      // Pushed before the value is read so that a fault names this key too, and popped before the
      // return so that the caller's path is restored on failure as well.
      path.push_back(key);
      std::string fault;
      if (leaf != nullptr) {
        if (!value.is_number()) {
          fault = place_of(path) + ": expected a number, found " + kind_of(value);
        } else {
          leaf->set(settings_, value.get<double>());
        }
      } else {
        fault = read(value, path);
      }
      path.pop_back();
      if (!fault.empty()) return fault;
    }
    return {};
  }

 private:
  chemistry::Product product_;
  chemistry::FurnaceSettings& settings_;
  const std::vector<SettingField>& fields_;
};

}  // namespace

Result<chemistry::FurnaceSettings> furnace_from_json(const Json& section,
                                                     chemistry::Product product) {
  chemistry::FurnaceSettings settings = chemistry::default_furnace_settings(product);
  std::vector<std::string> path;
  if (std::string fault = Reader(product, settings).read(section, path); !fault.empty()) {
    return Result<chemistry::FurnaceSettings>::fail(std::move(fault));
  }
  // Runs after all values are in, because a rule that ties two settings together cannot be judged
  // while one of them still holds its default.
  if (const auto fault = chemistry::settings_fault(settings, product)) {
    return Result<chemistry::FurnaceSettings>::fail(std::string(SECTION) + ", " + fault->place +
                                                    ": " + fault->text);
  }
  return Result<chemistry::FurnaceSettings>::ok(settings);
}

Json furnace_to_json(const chemistry::FurnaceSettings& settings, chemistry::Product product) {
  const chemistry::FurnaceSettings defaults = chemistry::default_furnace_settings(product);
  Json out = Json::object();
  for (const SettingField& field : chemistry::setting_fields(product)) {
    const std::optional<double> value = field.get(settings);
    // A value equal to its default can be left out, since reading starts from the same defaults.
    if (!value || value == field.get(defaults)) continue;
    // Starts again from the root for each field. operator[] creates a missing group on the way
    // down, so a group with nothing to write never appears.
    Json* at = &out;
    const std::size_t depth = depth_of(field);
    for (std::size_t i = 0; i + 1 < depth; ++i) at = &(*at)[std::string(field.path[i])];
    (*at)[std::string(field.path[depth - 1])] = *value;
  }
  return out;
}

}  // namespace smeltwise::sheet
