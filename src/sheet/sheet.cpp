#include "sheet/sheet.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>

#include "chemistry/constants.hpp"
#include "entry/keystroke_rules.hpp"

namespace smeltwise::sheet {
namespace {

using Json = nlohmann::ordered_json;

// Builds the document like nlohmann's own DOM parser, with two differences that keep a sheet
// faithful to what the user wrote: a number becomes the text it is written with (the parser's
// value would lose "0.20" to 0.2), and a key repeated in one object is an error instead of the
// last one silently winning.
class SheetSax {
 public:
  explicit SheetSax(Json& root) : root_(root) {}

  bool null() { return put(Json(nullptr)) != nullptr; }
  bool boolean(bool value) { return put(Json(value)) != nullptr; }
  bool number_integer(Json::number_integer_t value) {
    return put(Json(std::to_string(value))) != nullptr;
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    return put(Json(std::to_string(value))) != nullptr;
  }
  bool number_float(Json::number_float_t /*value*/, const std::string& raw) {
    // The scanner stores the C library's decimal point, which is not "." in every locale.
    std::string text = raw;
    for (char& c : text) {
      const bool keeps = (c >= '0' && c <= '9') || c == 'e' || c == 'E' || c == '+' || c == '-';
      if (!keeps) c = '.';
    }
    return put(Json(std::move(text))) != nullptr;
  }
  bool string(std::string& value) { return put(Json(std::move(value))) != nullptr; }
  bool binary(Json::binary_t& /*value*/) {
    error_ = "The sheet is not valid JSON: binary values are not allowed";
    return false;
  }

  bool start_object(std::size_t /*elements*/) { return open(Json::object()); }
  bool key(std::string& name) {
    Frame& frame = frames_.back();
    if (frame.value->contains(name)) {
      error_ =
          "The key \"" + name + "\" appears twice in " + where() + "; each key may be given once";
      return false;
    }
    key_ = name;
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t /*elements*/) { return open(Json::array()); }
  bool end_array() { return close(); }

  bool parse_error(std::size_t /*position*/, const std::string& last_token,
                   const Json::exception& ex) {
    // A number beyond a double (1e999) is the one fault the parser reports without a position;
    // name the field it was meant for instead.
    if (ex.id == NUMBER_OVERFLOW) {
      std::string place = frames_.empty() ? "The sheet" : child_path();
      const bool in_row = frames_.size() >= 2 && frames_.back().value->is_object() &&
                          frames_[frames_.size() - 2].value->is_array();
      if (in_row) place = frames_.back().path + ", column \"" + key_ + "\"";
      error_ = place + ": the number " + last_token + " is too large to read";
      return false;
    }
    std::string what = ex.what();
    // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
    if (const auto close_bracket = what.find("] ");
        !what.empty() && what.front() == '[' && close_bracket != std::string::npos) {
      what.erase(0, close_bracket + 2);
    }
    error_ = "The sheet is not valid JSON: " + what;
    return false;
  }

  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  static constexpr int NUMBER_OVERFLOW = 406;  // nlohmann's out_of_range.406

  struct Frame {
    Json* value;
    std::string path;  // as used in messages: "the sheet", "targets", "ores row 2"
  };

  // Where a value at the current position lands, in the words of the messages.
  [[nodiscard]] std::string child_path() const {
    if (frames_.empty()) return "the sheet";
    const Frame& frame = frames_.back();
    if (frame.value->is_array()) {
      const std::string row = std::to_string(frame.value->size() + 1);
      return frame.path + ", row " + row;
    }
    return frames_.size() == 1 ? key_ : frame.path + ", \"" + key_ + "\"";
  }
  [[nodiscard]] std::string where() const {
    return frames_.empty() ? "the sheet" : frames_.back().path;
  }

  Json* put(Json value) {
    if (frames_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& top = *frames_.back().value;
    if (top.is_array()) {
      top.push_back(std::move(value));
      return &top.back();
    }
    Json& slot = top[key_];
    slot = std::move(value);
    return &slot;
  }
  bool open(Json container) {
    std::string path = child_path();
    Json* value = put(std::move(container));
    frames_.push_back({value, std::move(path)});
    return true;
  }
  bool close() {
    frames_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Frame> frames_;
  std::string key_;
  std::string error_;
};

std::string in_quotes(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

std::string kind_of(const Json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_array()) return "a list";
  if (value.is_object()) return "an object";
  return "a value of another kind";
}

std::string title_list(std::span<const std::string_view> titles) {
  std::string out;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (i > 0) out += ", ";
    out += in_quotes(titles[i]);
  }
  return out;
}

bool contains(std::span<const std::string_view> titles, std::string_view title) {
  return std::find(titles.begin(), titles.end(), title) != titles.end();
}

constexpr std::string_view GRID_RULE =
    "a grid field takes up to three digits, optionally a point and up to three decimals; no "
    "sign, space, comma or exponent";
constexpr std::string_view TARGET_RULE =
    "a target field takes up to three digits, optionally a point and up to three decimals, "
    "optionally followed by e or E, a sign and one or two digits";

// One grid section: a list of rows, each an object of column texts.
Result<std::vector<entry::FieldTexts>> parse_rows(const Json& section, std::string_view name,
                                                      std::span<const std::string_view> columns) {
  using Rows = std::vector<entry::FieldTexts>;
  if (!section.is_array()) {
    return Result<Rows>::fail(std::string(name) + ": expected a list of rows, found " +
                              (section.is_string() ? "a text" : kind_of(section)));
  }
  const std::string_view name_column = columns.front();
  Rows rows;
  for (std::size_t r = 0; r < section.size(); ++r) {
    const Json& row = section[r];
    const std::string where = std::string(name) + ", row " + std::to_string(r + 1);
    if (!row.is_object()) {
      return Result<Rows>::fail(where + ": expected an object of column texts, found " +
                                (row.is_string() ? "a text" : kind_of(row)));
    }
    entry::FieldTexts texts;
    for (const std::string_view title : columns) texts.emplace(std::string(title), "");
    for (const auto& [title, value] : row.items()) {
      if (!contains(columns, title)) {
        return Result<Rows>::fail(where + ": unknown column " + in_quotes(title) +
                                  " (the columns are " + title_list(columns) + ")");
      }
      const std::string cell = where + ", column " + in_quotes(title);
      if (!value.is_string()) {
        return Result<Rows>::fail(cell + ": expected a text or a number, found " + kind_of(value));
      }
      const auto& text = value.get_ref<const std::string&>();
      if (title != name_column && !entry::validate_grid_numeric(text)) {
        return Result<Rows>::fail(cell + ": the text " + in_quotes(text) + " is refused (" +
                                  std::string(GRID_RULE) + ")");
      }
      texts[title] = text;
    }
    rows.push_back(std::move(texts));
  }
  return Result<Rows>::ok(std::move(rows));
}

Result<Sheet> parse_document(const Json& root) {
  constexpr std::array<std::string_view, 4> keys{KEY_PRODUCT, KEY_TARGETS, KEY_ORES,
                                                 KEY_REDUCTANTS_FLUXES};
  if (!root.is_object()) {
    return Result<Sheet>::fail("The sheet must be a JSON object with the keys " + title_list(keys) +
                               ", found " +
                               (root.is_string() ? "a text or a number" : kind_of(root)));
  }
  for (const auto& [key, value] : root.items()) {
    if (!contains(keys, key)) {
      return Result<Sheet>::fail("Unknown key " + in_quotes(key) + " in the sheet (the keys are " +
                                 title_list(keys) + ")");
    }
  }

  Sheet sheet;
  if (const auto it = root.find(KEY_PRODUCT); it != root.end()) {
    if (!it->is_string()) {
      return Result<Sheet>::fail("product: expected a text, found " + kind_of(*it));
    }
    const auto& name = it->get_ref<const std::string&>();
    const auto product = chemistry::parse_product(name);
    if (!product) {
      return Result<Sheet>::fail("product: unknown product " + in_quotes(name) + " (expected " +
                                 title_list(chemistry::PRODUCTS) + ")");
    }
    sheet.product = *product;
  }

  sheet.targets = start_targets(sheet.product);
  if (const auto it = root.find(KEY_TARGETS); it != root.end()) {
    if (!it->is_object()) {
      return Result<Sheet>::fail("targets: expected an object of target texts, found " +
                                 (it->is_string() ? "a text" : kind_of(*it)));
    }
    const auto titles = target_titles();
    for (const auto& [title, value] : it->items()) {
      if (!contains(titles, title)) {
        return Result<Sheet>::fail("targets: unknown target " + in_quotes(title) +
                                   " (the targets are " + title_list(titles) + ")");
      }
      const std::string where = "targets, " + in_quotes(title);
      if (!value.is_string()) {
        return Result<Sheet>::fail(where + ": expected a text or a number, found " +
                                   kind_of(value));
      }
      const auto& text = value.get_ref<const std::string&>();
      if (!entry::validate_target(text)) {
        return Result<Sheet>::fail(where + ": the text " + in_quotes(text) + " is refused (" +
                                   std::string(TARGET_RULE) + ")");
      }
      sheet.targets[title] = text;
    }
  }

  if (const auto it = root.find(KEY_ORES); it != root.end()) {
    auto rows = parse_rows(*it, KEY_ORES, chemistry::ORE_COLUMNS);
    if (!rows) return Result<Sheet>::fail(rows.error());
    sheet.ores = std::move(rows).value();
  }
  if (const auto it = root.find(KEY_REDUCTANTS_FLUXES); it != root.end()) {
    auto rows = parse_rows(*it, KEY_REDUCTANTS_FLUXES, chemistry::RF_COLUMNS);
    if (!rows) return Result<Sheet>::fail(rows.error());
    sheet.reductants_fluxes = std::move(rows).value();
  }
  return Result<Sheet>::ok(std::move(sheet));
}

Json rows_to_json(const std::vector<entry::FieldTexts>& rows,
                  std::span<const std::string_view> columns) {
  Json out = Json::array();
  for (const auto& row : rows) {
    Json cells = Json::object();
    for (const std::string_view title : columns) {
      const std::string_view text = entry::text_of(row, title);
      if (!text.empty()) cells[std::string(title)] = std::string(text);
    }
    out.push_back(std::move(cells));
  }
  return out;
}

}  // namespace

std::array<std::string_view, 8> target_titles() {
  std::array<std::string_view, 8> titles{};
  std::copy(chemistry::TARGET_COLUMNS.begin(), chemistry::TARGET_COLUMNS.end(), titles.begin());
  titles.back() = chemistry::CHARGE_LABEL;
  return titles;
}

entry::FieldTexts start_targets(chemistry::Product product) {
  entry::FieldTexts targets;
  for (const std::string_view title : target_titles()) targets.emplace(std::string(title), "");
  for (const auto& [title, text] : chemistry::presets(product)) {
    targets[std::string(title)] = std::string(text);
  }
  targets[std::string(chemistry::CHARGE_LABEL)] = "1.0";
  return targets;
}

Result<Sheet> parse_sheet(std::string_view json_text) {
  try {
    Json root;
    SheetSax sax(root);
    if (!Json::sax_parse(json_text, &sax)) {
      return Result<Sheet>::fail(sax.error().empty() ? "The sheet is not valid JSON" : sax.error());
    }
    return parse_document(root);
  } catch (const std::exception& ex) {
    return Result<Sheet>::fail(std::string("The sheet could not be read: ") + ex.what());
  }
}

Result<Sheet> load_sheet(const std::filesystem::path& path) {
  try {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      return Result<Sheet>::fail("Cannot read the sheet " + path.string() + ": it is a folder");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      const int code = errno;
      return Result<Sheet>::fail("Cannot open the sheet " + path.string() + ": " +
                                 (code != 0 ? std::strerror(code) : "unknown error"));
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
      const int code = errno;
      return Result<Sheet>::fail("Cannot read the sheet " + path.string() + ": " +
                                 (code != 0 ? std::strerror(code) : "read error"));
    }
    return parse_sheet(text.str());
  } catch (const std::exception& ex) {
    return Result<Sheet>::fail("Cannot read the sheet " + path.string() + ": " + ex.what());
  }
}

std::string sheet_to_json(const Sheet& sheet) {
  Json doc = Json::object();
  doc[std::string(KEY_PRODUCT)] = std::string(chemistry::product_name(sheet.product));
  Json targets = Json::object();
  for (const std::string_view title : target_titles()) {
    targets[std::string(title)] = std::string(entry::text_of(sheet.targets, title));
  }
  doc[std::string(KEY_TARGETS)] = std::move(targets);
  doc[std::string(KEY_ORES)] = rows_to_json(sheet.ores, chemistry::ORE_COLUMNS);
  doc[std::string(KEY_REDUCTANTS_FLUXES)] =
      rows_to_json(sheet.reductants_fluxes, chemistry::RF_COLUMNS);
  // Texts come from entry fields and are valid UTF-8; a stray byte is replaced rather than
  // letting the dump throw.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace smeltwise::sheet
