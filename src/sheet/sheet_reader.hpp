// The event reader: takes a JSON parser's events (the full parser's or the quick reader's) and
// builds the sheet from them as they come, no document in between. It checks every key for
// repeats, every text against its field's keystroke rule, the rows against the grids, and keeps
// the "limits", "furnace", "production" and "scenarios" sections whole to be read once the rest of
// the sheet is known.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "chemistry/product.hpp"
#include "common/result.hpp"
#include "entry/field_texts.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::sheet::detail {

using Json = nlohmann::ordered_json;

// Reads the sheet straight from the parser's events into its rows: no document is built. Every
// key is checked for repeats at any depth, and the first fault of each part of the sheet is
// kept, to be reported in the order the parts are checked: the top level, "product",
// "targets", "ores", "reductants_fluxes". A JSON fault anywhere comes before all of them.
class SheetReader {
 public:
  explicit SheetReader(GridRows capacity = {MAX_ROWS, MAX_ROWS}) : capacity_(capacity) {}

  bool null() { return scalar("null"); }
  bool boolean(bool value) { return scalar(value ? "true" : "false"); }
  bool number_integer(Json::number_integer_t value) {
    number_ = true;
    return text(std::to_string(value));
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    number_ = true;
    return text(std::to_string(value));
  }
  bool number_float(Json::number_float_t /*value*/, const std::string& raw);
  bool string(std::string& value) { return text(std::move(value)); }
  bool binary(Json::binary_t& /*value*/);

  bool start_object(std::size_t /*elements*/) { return open(true); }
  bool key(std::string& name);
  bool end_object() { return close(); }
  bool start_array(std::size_t /*elements*/) { return open(false); }
  bool end_array() { return close(); }

  bool parse_error(std::size_t /*position*/, const std::string& last_token,
                   const Json::exception& ex);

  [[nodiscard]] const std::string& error() const { return error_; }
  // Every fault found, in the order of the text (at most MAX_LISTED_FAULTS), and their number.
  [[nodiscard]] const std::vector<std::string>& faults() const { return faults_; }
  [[nodiscard]] std::size_t fault_count() const { return fault_count_; }

  // The faults inside the "limits", "furnace" and "production" sections, which are read whole
  // once the rest of the sheet is known: one for each section that holds one. The furnace
  // settings are read over the product's defaults, so they are not read while the product is
  // refused. Once a part is refused the rows are no longer kept, so the limits and the MT
  // charged are held against the grids.
  [[nodiscard]] std::vector<std::string> section_faults() const;

  // The sheet, or the first fault in the order the parts are checked.
  Result<Sheet> finish();

 private:
  static constexpr int NUMBER_OVERFLOW = 406;  // nlohmann's out_of_range.406

  // What an open list or object is to the sheet.
  enum class Role { root, targets, section, row, other };

  struct Frame {
    bool object = false;
    Role role = Role::other;
    int section = 0;          // for a section or a row: 0 ores, 1 reductants/fluxes
    std::size_t count = 0;    // values put so far (lists)
    std::string path;         // as used in messages: "the sheet", "targets", "ores, row 2"
    std::uint64_t known = 0;  // keys seen among the titles the role knows
    int last_known = -1;      // the index of the last of them
    std::unique_ptr<std::unordered_set<std::string>> others;  // every other key seen
    bool captured = false;  // part of a section read whole, kept as a JSON value

    // False when the key was given before in this object.
    // `known_index` is known_key(name).
    bool add_key(const std::string& name, int known_index);
    [[nodiscard]] int known_key(std::string_view name) const;
  };

  [[nodiscard]] bool failed() const;

  // Counts a fault, lists it and keeps it as its part's fault when it is the part's first. The
  // message is made only where it is kept: a file of a million faults costs no million texts.
  template <class Message>
  void keep_first(std::string& slot, Message&& message);
  void note(std::string fault);
  [[nodiscard]] std::size_t capacity_of(int section) const;

  static std::span<const std::string_view> columns_of(int section);
  static std::string_view section_name(int section);

  // Where a value at the current position lands, in the words of the messages.
  [[nodiscard]] std::string child_path() const;

  // What a value of another kind is called in the messages; `kind` is "null", "true", "false",
  // "a list" or "an object", or empty for a text or a number.
  bool place(std::string* value, std::string_view kind);
  bool place_top(std::string* value, std::string_view kind, std::string_view found);
  bool place_target(std::string* value, std::string_view kind);
  bool place_row(Frame& section, std::string_view found);
  bool place_cell(Frame& row, std::string* value, std::string_view kind);

  bool text(std::string value);
  bool scalar(std::string_view kind);
  bool open(bool object);
  // The role of a list or object about to open at the current position.
  [[nodiscard]] Role role_inside(bool object) const;
  // A row of the section's columns, every cell empty.
  entry::FieldTexts empty_row(int section);
  bool close();

  [[nodiscard]] bool capturing() const { return !capture_.empty(); }
  // A place inside the "limits" or "production" section as the section's own messages name it:
  // its grids without quotes ("limits, ores, row 1, \"min_mt\"").
  static std::string section_place(std::string place);
  // The fault and the value kept of the section read whole under the top-level key `section`.
  std::string& captured_fault(std::string_view section);
  std::optional<Json>& captured_json(std::string_view section);
  // The sections read whole are kept as JSON values, which take far more memory than their
  // text: past what any real sheet holds, reading stops.
  bool room_to_capture();
  void add_captured(Json value);
  // The names of the grid rows read so far, ores then reductants/fluxes, trimmed as the
  // material table trims them.
  [[nodiscard]] std::vector<std::string> material_names() const;

  std::vector<Frame> frames_;
  std::string key_;
  int key_index_ = -1;  // key_ among the titles the innermost object's role knows, or -1
  std::string error_;   // a JSON fault or a limit: reading stopped there

  GridRows capacity_;
  std::vector<std::string> faults_;
  std::size_t fault_count_ = 0;
  std::string root_fault_, key_fault_, product_fault_, targets_fault_;
  std::array<std::string, 2> section_fault_;

  chemistry::Product product_ = chemistry::Product::hc_femn;
  std::vector<std::pair<std::string, std::string>> targets_;
  std::array<std::vector<entry::FieldTexts>, 2> rows_;
  std::array<entry::FieldTexts, 2> blank_rows_;
  std::array<std::vector<std::size_t>, 2> cell_slot_;  // column -> place in a row (blank_rows_)

  // The sections read whole are small: the values being read, innermost last, with the key each
  // goes under in its parent.
  std::vector<Json> capture_;
  std::vector<std::string> capture_keys_;
  std::optional<Json> limits_json_;
  std::optional<Json> furnace_json_;
  std::optional<Json> production_json_;
  std::optional<Json> scenarios_json_;
  std::size_t captured_ = 0;  // values kept of the sections read whole
  std::string limits_fault_;
  std::string furnace_fault_;
  std::string production_fault_;
  std::string scenarios_fault_;
  bool number_ = false;  // the text being placed was written as a number
};

}  // namespace smeltwise::sheet::detail
