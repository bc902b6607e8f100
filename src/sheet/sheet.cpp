#include "sheet/sheet.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <unordered_set>
#include <utility>

#include "chemistry/constants.hpp"
#include "common/terminal_text.hpp"
#include "common/utf8.hpp"
#include "common/whole_file.hpp"
#include "entry/keystroke_rules.hpp"
#include "sheet/furnace_section.hpp"
#include "sheet/limits_section.hpp"

namespace smeltwise::sheet {
namespace {

using Json = nlohmann::ordered_json;

std::string in_quotes(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

std::string title_list(std::span<const std::string_view> titles) {
  std::string out;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (i > 0) out += ", ";
    out += in_quotes(titles[i]);
  }
  return out;
}

// Where a file stands in the messages: "line L, column C", counted as the JSON parser counts
// (lines by line feed, columns in bytes from 1).
std::string place_of(std::string_view text, std::size_t at) {
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1);
}

// What a text that is not UTF-8 seems to be, where that is plain from its first bytes or from
// where its zero bytes stand; empty when it is not plain.
std::string_view seeming_encoding(std::string_view text) {
  const auto starts = [&](std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
  };
  using namespace std::string_view_literals;
  if (starts("\xFF\xFE\x00\x00"sv)) return "UTF-32 (little-endian)";
  if (starts("\x00\x00\xFE\xFF"sv)) return "UTF-32 (big-endian)";
  if (starts("\xFF\xFE"sv)) return "UTF-16 (little-endian)";
  if (starts("\xFE\xFF"sv)) return "UTF-16 (big-endian)";
  // Text of mostly ASCII characters in UTF-16 has a zero in every other byte.
  const std::size_t pairs = std::min<std::size_t>(text.size() / 2, 256);
  if (pairs == 0) return {};
  std::size_t even_zeros = 0;
  std::size_t odd_zeros = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    even_zeros += text[2 * i] == '\0' ? 1 : 0;
    odd_zeros += text[2 * i + 1] == '\0' ? 1 : 0;
  }
  if (odd_zeros * 4 >= pairs * 3 && even_zeros * 4 < pairs) return "UTF-16 (little-endian)";
  if (even_zeros * 4 >= pairs * 3 && odd_zeros * 4 < pairs) return "UTF-16 (big-endian)";
  return {};
}

// The length of the text's start that is ASCII without a zero byte, eight bytes at a time.
std::size_t plain_ascii_prefix(std::string_view text) {
  constexpr std::uint64_t HIGH = 0x8080808080808080U;
  constexpr std::uint64_t LOW = 0x0101010101010101U;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    // A byte of 0x80 or more, or a zero byte (the classic test: (w - 1s) & ~w & highs).
    if ((word & HIGH) != 0 || ((word - LOW) & ~word & HIGH) != 0) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80 && text[at] != '\0') ++at;
  return at;
}

// A sheet is UTF-8 text; a zero byte is no part of any JSON text either.
std::optional<std::string> encoding_fault(std::string_view text) {
  // Most sheets are ASCII throughout; the decoder starts at the first byte that is not.
  std::size_t ascii = plain_ascii_prefix(text);
  if (ascii == text.size()) return std::nullopt;
  std::optional<std::size_t> invalid = first_invalid_utf8(text.substr(ascii));
  if (invalid) *invalid += ascii;
  const std::size_t zero = text.find('\0');
  if (!invalid && zero == std::string_view::npos) return std::nullopt;
  const std::string_view seems = seeming_encoding(text);
  if (!seems.empty()) {
    return "The sheet is not UTF-8 text: it seems to be " + std::string(seems) +
           "; save it as UTF-8";
  }
  const std::size_t at = std::min(invalid.value_or(text.size()), zero);
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X",
                static_cast<unsigned>(static_cast<unsigned char>(text[at])));
  return "The sheet is not UTF-8 text: the byte " + std::string(byte) + " at " +
         place_of(text, at) + (text[at] == '\0' ? " is a zero byte" : " starts no UTF-8 character");
}

// The UTF-8 bytes of the character that the four hex digits of a \u escape stand for (each half
// of a surrogate pair counts for two of the pair's four), or 0 when they are no hex digits.
std::size_t escaped_utf8_bytes(std::string_view hex) {
  if (hex.size() < 4) return 0;
  unsigned code = 0;
  for (const char h : hex) {
    unsigned digit = 0;
    if (h >= '0' && h <= '9') {
      digit = static_cast<unsigned>(h - '0');
    } else if (h >= 'a' && h <= 'f') {
      digit = static_cast<unsigned>(h - 'a' + 10);
    } else if (h >= 'A' && h <= 'F') {
      digit = static_cast<unsigned>(h - 'A' + 10);
    } else {
      return 0;
    }
    code = code * 16 + digit;
  }
  if (code < 0x80) return 1;
  if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)) return 2;
  return 3;
}

// The limits of nesting and of one text (or number), found in one pass before parsing, so that
// the parser never holds more than a real sheet needs.
std::optional<std::string> shape_fault(std::string_view text) {
  std::size_t depth = 0;
  std::size_t token_start = 0;
  std::size_t text_bytes = 0;  // of the text being read, as its escapes decode
  bool in_string = false;
  bool in_number = false;
  const auto too_long = [&] {
    return "The sheet holds a text or number of more than " + std::to_string(MAX_TEXT_BYTES) +
           " bytes at " + place_of(text, token_start) + " (a field holds at most " +
           std::to_string(MAX_TEXT_BYTES) + " bytes)";
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '"') {
        in_string = false;
        continue;
      }
      // A text is measured as it is read, not as it is written: an escape is the bytes of the
      // character it stands for (a name of accented letters saved as \u00e9 escapes is as
      // long as the same name saved as UTF-8).
      if (c == '\\') {
        ++i;
        if (i < text.size() && text[i] == 'u') {
          const auto bytes = escaped_utf8_bytes(text.substr(i + 1, 4));
          if (bytes > 0) i += 4;
          text_bytes += bytes > 0 ? bytes : 1;
        } else {
          text_bytes += 1;
        }
        if (text_bytes > MAX_TEXT_BYTES) return too_long();
        continue;
      }
      if (++text_bytes > MAX_TEXT_BYTES) return too_long();
      continue;
    }
    const bool number_char =
        (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    if (in_number) {
      if (number_char) {
        if (i - token_start >= MAX_TEXT_BYTES) return too_long();
        continue;
      }
      in_number = false;
    }
    if (c == '"') {
      in_string = true;
      token_start = i;
      text_bytes = 0;
    } else if (number_char) {
      in_number = true;
      token_start = i;
    } else if (c == '[' || c == '{') {
      if (++depth > MAX_NESTING) {
        return "The sheet nests lists and objects more than " + std::to_string(MAX_NESTING) +
               " deep at " + place_of(text, i) + " (a sheet needs three)";
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

constexpr std::string_view GRID_RULE =
    "a grid field takes up to three digits, optionally a point and up to three decimals; no "
    "sign, space, comma or exponent";
constexpr std::string_view TARGET_RULE =
    "a target field takes up to three digits, optionally a point and up to three decimals, "
    "optionally followed by e or E, a sign and one or two digits";

constexpr std::array<std::string_view, 6> TOP_KEYS{KEY_PRODUCT,           KEY_TARGETS, KEY_ORES,
                                                   KEY_REDUCTANTS_FLUXES, KEY_LIMITS,  KEY_FURNACE};
constexpr int LIMITS_INDEX = 4;
constexpr int FURNACE_INDEX = 5;

template <class Titles>
int index_of(const Titles& titles, std::string_view title) {
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (titles[i] == title) return static_cast<int>(i);
  }
  return -1;
}

// As index_of, trying `guess` first: a sheet's keys mostly come in the order of its titles.
template <class Titles>
int index_of(const Titles& titles, std::string_view title, int guess) {
  if (guess >= 0 && static_cast<std::size_t>(guess) < titles.size() &&
      titles[static_cast<std::size_t>(guess)] == title) {
    return guess;
  }
  return index_of(titles, title);
}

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
  bool number_float(Json::number_float_t /*value*/, const std::string& raw) {
    // The scanner stores the C library's decimal point, which is not "." in every locale.
    std::string written = raw;
    for (char& c : written) {
      const bool keeps = (c >= '0' && c <= '9') || c == 'e' || c == 'E' || c == '+' || c == '-';
      if (!keeps) c = '.';
    }
    number_ = true;
    return text(std::move(written));
  }
  bool string(std::string& value) { return text(std::move(value)); }
  bool binary(Json::binary_t& /*value*/) {
    error_ = "The sheet is not valid JSON: binary values are not allowed";
    return false;
  }

  bool start_object(std::size_t /*elements*/) { return open(true); }
  bool key(std::string& name) {
    Frame& frame = frames_.back();
    key_index_ = frame.known_key(name);
    if (!frame.add_key(name, key_index_)) {
      error_ = "The key \"" + name + "\" appears twice in " + frame.path +
               "; each key may be given once";
      return false;
    }
    key_ = name;  // a copy keeps key_'s room for the next key
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t /*elements*/) { return open(false); }
  bool end_array() { return close(); }

  bool parse_error(std::size_t /*position*/, const std::string& last_token,
                   const Json::exception& ex) {
    // A number beyond a double (1e999) is the one fault the parser reports without a position;
    // name the field it was meant for instead.
    if (ex.id == NUMBER_OVERFLOW) {
      std::string place = frames_.empty() ? "The sheet" : child_path();
      const bool in_row =
          frames_.size() >= 2 && frames_.back().object && !frames_[frames_.size() - 2].object;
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
    // The parser quotes what it last read, which can stop inside a character.
    error_ = "The sheet is not valid JSON: " + terminal_safe(what);
    return false;
  }

  [[nodiscard]] const std::string& error() const { return error_; }
  // Every fault found, in the order of the text (at most MAX_LISTED_FAULTS), and their number.
  [[nodiscard]] const std::vector<std::string>& faults() const { return faults_; }
  [[nodiscard]] std::size_t fault_count() const { return fault_count_; }

  // The faults inside the "limits" and "furnace" sections, which are read whole once the rest
  // of the sheet is known: one for each section that holds one. The furnace settings are read
  // over the product's defaults, so they are not read while the product is refused. Once a
  // part is refused the rows are no longer kept, so the limits are held against the grids.
  [[nodiscard]] std::vector<std::string> section_faults() const {
    std::vector<std::string> faults;
    if (limits_json_ && limits_fault_.empty()) {
      const bool rows_kept = !failed();
      auto limits =
          parse_limits_section(*limits_json_, rows_kept ? rows_[0].size() : capacity_.ores,
                               rows_kept ? rows_[1].size() : capacity_.reductants_fluxes);
      if (!limits) faults.push_back(limits.error());
    }
    if (furnace_json_ && furnace_fault_.empty() && product_fault_.empty()) {
      auto settings = furnace_from_json(*furnace_json_, product_);
      if (!settings) faults.push_back(settings.error());
    }
    return faults;
  }

  // The sheet, or the first fault in the order the parts are checked.
  Result<Sheet> finish() {
    for (const std::string* fault :
         {&root_fault_, &key_fault_, &product_fault_, &targets_fault_, &section_fault_[0],
          &section_fault_[1], &limits_fault_, &furnace_fault_}) {
      if (!fault->empty()) return Result<Sheet>::fail(*fault);
    }
    Sheet sheet;
    if (limits_json_) {
      auto limits = parse_limits_section(*limits_json_, rows_[0].size(), rows_[1].size());
      if (!limits) return Result<Sheet>::fail(limits.error());
      sheet.limits = std::move(limits).value();
    }
    if (furnace_json_) {
      // Read once the product is known: the defaults it is read over depend on it.
      auto settings = furnace_from_json(*furnace_json_, product_);
      if (!settings) return Result<Sheet>::fail(settings.error());
      sheet.furnace = std::move(settings).value();
    }
    sheet.product = product_;
    sheet.targets = start_targets(product_);
    for (auto& [title, value] : targets_) sheet.targets[title] = std::move(value);
    sheet.ores = std::move(rows_[0]);
    sheet.reductants_fluxes = std::move(rows_[1]);
    return Result<Sheet>::ok(std::move(sheet));
  }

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
    bool captured = false;  // part of the "limits" or "furnace" section, kept as a JSON value

    // False when the key was given before in this object.
    // `known_index` is known_key(name).
    bool add_key(const std::string& name, int known_index) {
      if (known_index >= 0) {
        const std::uint64_t bit = std::uint64_t{1} << known_index;
        if ((known & bit) != 0) return false;
        known |= bit;
        last_known = known_index;
        return true;
      }
      if (!others) others = std::make_unique<std::unordered_set<std::string>>();
      return others->insert(name).second;
    }
    [[nodiscard]] int known_key(std::string_view name) const {
      const int next = last_known + 1;
      switch (role) {
        case Role::root:
          return index_of(TOP_KEYS, name, next);
        case Role::targets:
          return index_of(target_titles(), name, next);
        case Role::row:
          return section == 0 ? index_of(chemistry::ORE_COLUMNS, name, next)
                              : index_of(chemistry::RF_COLUMNS, name, next);
        default:
          return -1;
      }
    }
  };

  [[nodiscard]] bool failed() const {
    return !root_fault_.empty() || !key_fault_.empty() || !product_fault_.empty() ||
           !targets_fault_.empty() || !section_fault_[0].empty() || !section_fault_[1].empty();
  }

  // Counts a fault, lists it and keeps it as its part's fault when it is the part's first. The
  // message is made only where it is kept: a file of a million faults costs no million texts.
  template <class Message>
  void keep_first(std::string& slot, Message&& message) {
    ++fault_count_;
    const bool listed = faults_.size() < MAX_LISTED_FAULTS;
    if (!listed && !slot.empty()) return;
    std::string fault = message();
    if (listed) faults_.push_back(fault);
    if (slot.empty()) slot = std::move(fault);
  }
  void note(std::string fault) {
    ++fault_count_;
    if (faults_.size() < MAX_LISTED_FAULTS) faults_.push_back(std::move(fault));
  }
  [[nodiscard]] std::size_t capacity_of(int section) const {
    return section == 0 ? capacity_.ores : capacity_.reductants_fluxes;
  }

  static std::span<const std::string_view> columns_of(int section) {
    if (section == 0) return chemistry::ORE_COLUMNS;
    return chemistry::RF_COLUMNS;
  }
  static std::string_view section_name(int section) {
    return section == 0 ? KEY_ORES : KEY_REDUCTANTS_FLUXES;
  }

  // Where a value at the current position lands, in the words of the messages.
  [[nodiscard]] std::string child_path() const {
    if (frames_.empty()) return "the sheet";
    const Frame& frame = frames_.back();
    if (!frame.object) return frame.path + ", row " + std::to_string(frame.count + 1);
    return frames_.size() == 1 ? key_ : frame.path + ", \"" + key_ + "\"";
  }

  // What a value of another kind is called in the messages; `kind` is "null", "true", "false",
  // "a list" or "an object", or empty for a text or a number.
  bool place(std::string* value, std::string_view kind) {
    if (frames_.empty()) {
      if (kind == "an object") return true;
      keep_first(root_fault_, [&] {
        return "The sheet must be a JSON object with the keys " + title_list(TOP_KEYS) +
               ", found " + (value ? "a text or a number" : std::string(kind));
      });
      return true;
    }
    Frame& parent = frames_.back();
    const std::string_view found = value ? "a text" : kind;
    switch (parent.role) {
      case Role::root:
        return place_top(value, kind, found);
      case Role::targets:
        return place_target(value, kind);
      case Role::section:
        return place_row(parent, found);
      case Role::row:
        return place_cell(parent, value, kind);
      case Role::other:
        return true;
    }
    return true;
  }

  bool place_top(std::string* value, std::string_view kind, std::string_view found) {
    const int index = index_of(TOP_KEYS, key_);
    if (index < 0) {
      keep_first(key_fault_, [&] {
        return "Unknown key " + in_quotes(key_) + " in the sheet (the keys are " +
               title_list(TOP_KEYS) + ")";
      });
      return true;
    }
    if (index == 0) {
      if (!value) {
        keep_first(product_fault_,
                   [&] { return "product: expected a text, found " + std::string(kind); });
      } else if (const auto product = chemistry::parse_product(*value)) {
        product_ = *product;
      } else {
        keep_first(product_fault_, [&] {
          return "product: unknown product " + in_quotes(*value) + " (expected " +
                 title_list(chemistry::PRODUCTS) + ")";
        });
      }
    } else if (index == 1) {
      if (kind != "an object") {
        keep_first(targets_fault_, [&] {
          return "targets: expected an object of target texts, found " + std::string(found);
        });
      }
    } else if (index == LIMITS_INDEX) {
      // A list or object is read whole and checked as a section; anything else is no section.
      if (kind != "an object" && kind != "a list") {
        keep_first(limits_fault_, [&] {
          return "limits: expected an object of limits, found " + std::string(found);
        });
      }
    } else if (index == FURNACE_INDEX) {
      if (kind != "an object") {
        keep_first(furnace_fault_, [&] {
          return std::string(KEY_FURNACE) + ": expected an object of settings, found " +
                 (value && number_ ? std::string("a number") : std::string(found));
        });
      }
    } else if (kind != "a list") {
      keep_first(section_fault_[index - 2], [&] {
        return std::string(key_) + ": expected a list of rows, found " + std::string(found);
      });
    }
    return true;
  }

  bool place_target(std::string* value, std::string_view kind) {
    if (index_of(target_titles(), key_) < 0) {
      keep_first(targets_fault_, [&] {
        return "targets: unknown target " + in_quotes(key_) + " (the targets are " +
               title_list(target_titles()) + ")";
      });
      return true;
    }
    const std::string where = "targets, " + in_quotes(key_);
    if (!value) {
      keep_first(targets_fault_, [&] {
        return where + ": expected a text or a number, found " + std::string(kind);
      });
    } else if (!entry::validate_target(*value)) {
      keep_first(targets_fault_, [&] {
        return where + ": the text " + in_quotes(*value) + " is refused (" +
               std::string(TARGET_RULE) + ")";
      });
    } else if (targets_fault_.empty()) {
      targets_.emplace_back(key_, std::move(*value));
    }
    return true;
  }

  bool place_row(Frame& section, std::string_view found) {
    if (section.count + 1 > MAX_ROWS) {
      error_ = std::string(section_name(section.section)) + ": more than " +
               std::to_string(MAX_ROWS) + " rows (a sheet holds at most " +
               std::to_string(MAX_ROWS) + " rows in each grid)";
      return false;
    }
    if (found != "an object") {
      keep_first(section_fault_[section.section], [&] {
        return child_path() + ": expected an object of column texts, found " + std::string(found);
      });
    }
    return true;
  }

  bool place_cell(Frame& row, std::string* value, std::string_view kind) {
    std::string& fault = section_fault_[row.section];
    const auto columns = columns_of(row.section);
    const int column = key_index_;
    if (column < 0) {
      keep_first(fault, [&] {
        return row.path + ": unknown column " + in_quotes(key_) + " (the columns are " +
               title_list(columns) + ")";
      });
      return true;
    }
    const auto cell = [&] { return row.path + ", column " + in_quotes(key_); };
    if (!value) {
      keep_first(fault, [&] {
        return cell() + ": expected a text or a number, found " + std::string(kind);
      });
    } else if (column != 0 && !entry::validate_grid_numeric(*value)) {
      keep_first(fault, [&] {
        return cell() + ": the text " + in_quotes(*value) + " is refused (" +
               std::string(GRID_RULE) + ")";
      });
    } else if (!failed()) {
      // Straight to the column's place in the row: every row is laid out as the blank one.
      const std::size_t slot = cell_slot_[row.section][static_cast<std::size_t>(column)];
      (rows_[row.section].back().begin() + static_cast<std::ptrdiff_t>(slot))->second =
          std::move(*value);
    }
    return true;
  }

  bool text(std::string value) {
    if (capturing()) {
      if (!room_to_capture()) return false;
      double number = 0.0;
      const char* const end = value.data() + value.size();
      const auto [stop, ec] =
          number_ ? std::from_chars(value.data(), end, number)
                  : std::from_chars_result{value.data(), std::errc::invalid_argument};
      if (ec == std::errc{} && stop == end) {
        add_captured(Json(number));
      } else {
        // A number too close to 0 for a double (1e-400) is refused as what it is, a number out
        // of range, not taken as 0 and not called a text.
        if (number_ && ec == std::errc::result_out_of_range) {
          const bool furnace = capture_keys_.front() == KEY_FURNACE;
          keep_first(furnace ? furnace_fault_ : limits_fault_, [&] {
            return section_place(child_path()) + ": the number " + value + " is out of range";
          });
        }
        // Kept as written: a number past the range of a double is refused as no number.
        add_captured(Json(value));
      }
    }
    const bool ok = place(&value, "");
    number_ = false;
    if (!frames_.empty()) ++frames_.back().count;
    return ok;
  }
  bool scalar(std::string_view kind) {
    if (capturing()) {
      if (!room_to_capture()) return false;
      add_captured(kind == "null" ? Json(nullptr) : Json(kind == "true"));
    }
    const bool ok = place(nullptr, kind);
    if (!frames_.empty()) ++frames_.back().count;
    return ok;
  }

  bool open(bool object) {
    Frame frame;
    frame.object = object;
    frame.path = child_path();
    const std::string_view kind = object ? "an object" : "a list";
    if (!place(nullptr, kind)) return false;
    frame.role = role_inside(object);
    if (!frames_.empty()) frame.section = frames_.back().section;
    if (frame.role == Role::section) frame.section = index_of(TOP_KEYS, key_) - 2;
    if (frame.role == Role::row && !failed()) {
      rows_[frame.section].push_back(empty_row(frame.section));
    }
    const int top_index =
        frames_.size() == 1 && frames_.front().role == Role::root ? index_of(TOP_KEYS, key_) : -1;
    if (capturing() || top_index == LIMITS_INDEX || top_index == FURNACE_INDEX) {
      if (capturing() && !room_to_capture()) return false;
      frame.captured = true;
      capture_keys_.push_back(key_);
      capture_.push_back(object ? Json::object() : Json::array());
    }
    if (!frames_.empty()) ++frames_.back().count;
    frames_.push_back(std::move(frame));
    return true;
  }

  // The role of a list or object about to open at the current position.
  [[nodiscard]] Role role_inside(bool object) const {
    if (frames_.empty()) return object ? Role::root : Role::other;
    const Frame& parent = frames_.back();
    switch (parent.role) {
      case Role::root: {
        const int index = index_of(TOP_KEYS, key_);
        if (index == 1 && object) return Role::targets;
        if ((index == 2 || index == 3) && !object) return Role::section;
        return Role::other;
      }
      case Role::section:
        return object ? Role::row : Role::other;
      default:
        return Role::other;
    }
  }

  entry::FieldTexts empty_row(int section) {
    entry::FieldTexts& blank = blank_rows_[section];
    if (blank.empty()) {
      const auto columns = columns_of(section);
      for (const std::string_view title : columns) blank.emplace(title, "");
      for (const std::string_view title : columns) {
        cell_slot_[section].push_back(static_cast<std::size_t>(blank.find(title) - blank.begin()));
      }
    }
    return blank;
  }

  bool close() {
    const Frame& frame = frames_.back();
    if (frame.role == Role::section && frame.count > capacity_of(frame.section)) {
      const std::size_t held = capacity_of(frame.section);
      note(std::string(section_name(frame.section)) + ", rows " + std::to_string(held + 1) +
           " to " + std::to_string(frame.count) + ": the sheet has " + std::to_string(frame.count) +
           " rows, more than the " + std::to_string(held) + " the grid holds");
    }
    if (frame.captured) {
      Json done = std::move(capture_.back());
      capture_.pop_back();
      std::string key = std::move(capture_keys_.back());
      capture_keys_.pop_back();
      if (capture_.empty()) {
        (key == KEY_FURNACE ? furnace_json_ : limits_json_) = std::move(done);
      } else if (capture_.back().is_object()) {
        capture_.back()[key] = std::move(done);
      } else {
        capture_.back().push_back(std::move(done));
      }
    }
    frames_.pop_back();
    return true;
  }

  [[nodiscard]] bool capturing() const { return !capture_.empty(); }
  // A place inside the "limits" section as the section's own messages name it: its grids
  // without quotes ("limits, ores, row 1, \"min_mt\"").
  static std::string section_place(std::string place) {
    for (const std::string_view grid : {KEY_ORES, KEY_REDUCTANTS_FLUXES}) {
      const std::string quoted = std::string(KEY_LIMITS) + ", \"" + std::string(grid) + "\"";
      if (place.rfind(quoted, 0) == 0) {
        place.replace(0, quoted.size(), std::string(KEY_LIMITS) + ", " + std::string(grid));
      }
    }
    return place;
  }
  // The sections read whole are kept as JSON values, which take far more memory than their
  // text: past what any real sheet holds, reading stops.
  bool room_to_capture() {
    if (++captured_ <= MAX_SECTION_VALUES) return true;
    error_ = std::string(capture_keys_.front()) + ": more than " +
             std::to_string(MAX_SECTION_VALUES) + " values (a sheet's \"" +
             std::string(KEY_LIMITS) + "\" and \"" + std::string(KEY_FURNACE) +
             "\" hold at most that many)";
    return false;
  }
  void add_captured(Json value) {
    if (capture_.back().is_object()) {
      capture_.back()[key_] = std::move(value);
    } else {
      capture_.back().push_back(std::move(value));
    }
  }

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

  // The "limits" section is small and read whole: the values being read, innermost last, with
  // the key each goes under in its parent.
  std::vector<Json> capture_;
  std::vector<std::string> capture_keys_;
  std::optional<Json> limits_json_;
  std::optional<Json> furnace_json_;
  std::size_t captured_ = 0;  // values kept of the sections read whole
  std::string limits_fault_;
  std::string furnace_fault_;
  bool number_ = false;  // the text being placed was written as a number
};

// A quick reader for the plain JSON that sheets are made of: texts without escapes, numbers
// of ordinary size, no byte-order mark, nothing past the sheet's limits of nesting and length
// (so a text it reads needs no check of its shape). It sends the reader the very events the full
// parser sends, in the same order. Anything else (an escape, a long or negative-zero number, a
// fault of any kind) makes it give up, and the text is checked and read again by the full
// parser, whose words the messages keep.
class PlainJson {
 public:
  PlainJson(std::string_view text, SheetReader& reader) : text_(text), reader_(reader) {}

  // True when the whole text was read and every event taken.
  bool read() {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") return false;
    skip_space();
    if (!value(0)) return false;
    skip_space();
    return at_ == text_.size();
  }

 private:
  void skip_space() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++at_;
    }
  }

  // A text between quotes, at the opening quote; false for an escape or a control character.
  bool text(std::string& out) {
    const std::size_t start = ++at_;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        if (at_ - start > MAX_TEXT_BYTES) return false;
        out.assign(text_.substr(start, at_ - start));
        ++at_;
        return true;
      }
      if (c == '\\' || c < 0x20) return false;
      ++at_;
    }
    return false;
  }

  bool number() {
    const std::size_t start = at_;
    if (text_[at_] == '-') ++at_;
    const std::size_t digits_start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    const std::size_t digits = at_ - digits_start;
    if (digits == 0 || (digits > 1 && text_[digits_start] == '0')) return false;
    bool is_float = false;
    if (at_ < text_.size() && text_[at_] == '.') {
      is_float = true;
      const std::size_t frac = ++at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      if (at_ == frac) return false;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      is_float = true;
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      const std::size_t exp = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      if (at_ == exp) return false;
    }
    if (at_ - start > MAX_TEXT_BYTES) return false;
    const std::string literal(text_.substr(start, at_ - start));
    if (!is_float) {
      // Integers as the full parser gives them: their value written out again.
      if (digits > 18 || literal == "-0") return false;
      if (literal.front() == '-') return reader_.number_integer(std::stoll(literal));
      return reader_.number_unsigned(std::stoull(literal));
    }
    // A number beyond a double is the full parser's to report.
    if (!std::isfinite(std::strtod(literal.c_str(), nullptr))) return false;
    return reader_.number_float(0.0, literal);
  }

  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool value(std::size_t depth) {
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    switch (c) {
      // A list or object here would be nested depth + 1 deep.
      case '{':
        return depth < MAX_NESTING && object(depth);
      case '[':
        return depth < MAX_NESTING && array(depth);
      case '"': {
        std::string out;
        return text(out) && reader_.string(out);
      }
      case 't':
        return literal("true") && reader_.boolean(true);
      case 'f':
        return literal("false") && reader_.boolean(false);
      case 'n':
        return literal("null") && reader_.null();
      default:
        return (c == '-' || (c >= '0' && c <= '9')) && number();
    }
  }

  bool object(std::size_t depth) {
    ++at_;
    if (!reader_.start_object(0)) return false;
    skip_space();
    if (at_ < text_.size() && text_[at_] == '}') {
      ++at_;
      return reader_.end_object();
    }
    while (true) {
      if (at_ >= text_.size() || text_[at_] != '"') return false;
      if (!text(name_) || !reader_.key(name_)) return false;
      skip_space();
      if (at_ >= text_.size() || text_[at_] != ':') return false;
      ++at_;
      skip_space();
      if (!value(depth + 1)) return false;
      skip_space();
      if (at_ >= text_.size()) return false;
      if (text_[at_] == '}') {
        ++at_;
        return reader_.end_object();
      }
      if (text_[at_] != ',') return false;
      ++at_;
      skip_space();
    }
  }

  bool array(std::size_t depth) {
    ++at_;
    if (!reader_.start_array(0)) return false;
    skip_space();
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return reader_.end_array();
    }
    while (true) {
      if (!value(depth + 1)) return false;
      skip_space();
      if (at_ >= text_.size()) return false;
      if (text_[at_] == ']') {
        ++at_;
        return reader_.end_array();
      }
      if (text_[at_] != ',') return false;
      ++at_;
      skip_space();
    }
  }

  std::string_view text_;
  SheetReader& reader_;
  std::size_t at_ = 0;
  std::string name_;  // the key being read, its room kept from key to key
};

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

namespace {

// A text read to its end by a reader, or the fault that stopped the reading (a limit, the
// encoding, the JSON itself).
struct Reading {
  std::unique_ptr<SheetReader> reader;
  std::string stop;
};

// The quick reader first; the full parser where it gives up.
Reading read_text(std::string_view json_text, GridRows capacity) {
  if (json_text.size() > MAX_SHEET_BYTES) {
    return {nullptr, "The sheet is larger than " + std::to_string(MAX_SHEET_BYTES) +
                         " bytes, more than any sheet holds"};
  }
  if (auto fault = encoding_fault(json_text)) return {nullptr, *fault};
  {
    // It keeps within the limits the shape check enforces; when it gives up, the check runs.
    auto quick = std::make_unique<SheetReader>(capacity);
    if (PlainJson(json_text, *quick).read()) return {std::move(quick), {}};
  }
  if (auto fault = shape_fault(json_text)) return {nullptr, *fault};
  auto reader = std::make_unique<SheetReader>(capacity);
  if (!Json::sax_parse(json_text, reader.get())) {
    return {nullptr, reader->error().empty() ? "The sheet is not valid JSON" : reader->error()};
  }
  return {std::move(reader), {}};
}

// The whole file as text; an unreadable file fails with the system's reason. Only a plain file
// is read: a fifo or a terminal would keep the reader waiting for bytes that may never come.
Result<std::string> read_file(const std::filesystem::path& path) {
  FileText file = read_regular_file(path, MAX_SHEET_BYTES);
  const std::string shown = path.string();
  switch (file.status) {
    case FileText::Status::ok:
      return Result<std::string>::ok(std::move(file.text));
    case FileText::Status::cannot_open:
      return Result<std::string>::fail("Cannot open the sheet " + shown + ": " + file.reason);
    case FileText::Status::folder:
      return Result<std::string>::fail("Cannot read the sheet " + shown + ": it is a folder");
    case FileText::Status::not_a_file:
      return Result<std::string>::fail("Cannot read the sheet " + shown +
                                       ": it is not a plain file (a pipe, a device or a socket)");
    case FileText::Status::too_large:
      return Result<std::string>::fail("Cannot read the sheet " + shown + ": it is larger than " +
                                       std::to_string(MAX_SHEET_BYTES) +
                                       " bytes, more than any sheet holds");
    case FileText::Status::read_error:
      break;
  }
  return Result<std::string>::fail("Cannot read the sheet " + shown + ": " + file.reason);
}

SheetCheck one_fault(std::string fault) {
  SheetCheck check;
  check.faults.push_back(std::move(fault));
  check.fault_count = 1;
  return check;
}

}  // namespace

Result<Sheet> parse_sheet(std::string_view json_text) {
  try {
    Reading reading = read_text(json_text, {MAX_ROWS, MAX_ROWS});
    if (!reading.reader) return Result<Sheet>::fail(reading.stop);
    return reading.reader->finish();
  } catch (const std::exception& ex) {
    return Result<Sheet>::fail(std::string("The sheet could not be read: ") + ex.what());
  }
}

Result<Sheet> load_sheet(const std::filesystem::path& path) {
  try {
    Result<std::string> text = read_file(path);
    if (!text) return Result<Sheet>::fail(text.error());
    return parse_sheet(text.value());
  } catch (const std::exception& ex) {
    return Result<Sheet>::fail("Cannot read the sheet " + path.string() + ": " + ex.what());
  }
}

SheetCheck check_sheet(std::string_view json_text, GridRows capacity) {
  try {
    Reading reading = read_text(json_text, capacity);
    if (!reading.reader) return one_fault(reading.stop);
    std::vector<std::string> section_faults = reading.reader->section_faults();
    if (reading.reader->fault_count() > 0 || !section_faults.empty()) {
      SheetCheck check;
      check.faults = reading.reader->faults();
      check.fault_count = reading.reader->fault_count();
      for (std::string& fault : section_faults) {
        ++check.fault_count;
        if (check.faults.size() < MAX_LISTED_FAULTS) check.faults.push_back(std::move(fault));
      }
      return check;
    }
    Result<Sheet> sheet = reading.reader->finish();
    if (!sheet) return one_fault(sheet.error());
    SheetCheck check;
    check.sheet = std::move(sheet).value();
    return check;
  } catch (const std::exception& ex) {
    return one_fault(std::string("The sheet could not be read: ") + ex.what());
  }
}

SheetCheck check_sheet_file(const std::filesystem::path& path, GridRows capacity) {
  try {
    Result<std::string> text = read_file(path);
    if (!text) return one_fault(text.error());
    return check_sheet(text.value(), capacity);
  } catch (const std::exception& ex) {
    return one_fault("Cannot read the sheet " + path.string() + ": " + ex.what());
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
  if (Json limits = limits_to_json(sheet.limits); !limits.is_null()) {
    doc[std::string(KEY_LIMITS)] = std::move(limits);
  }
  if (sheet.furnace) {
    Json furnace = furnace_to_json(*sheet.furnace, sheet.product);
    if (!furnace.empty()) doc[std::string(KEY_FURNACE)] = std::move(furnace);
  }
  // Texts come from entry fields and are valid UTF-8; a stray byte is replaced rather than
  // letting the dump throw.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace smeltwise::sheet
