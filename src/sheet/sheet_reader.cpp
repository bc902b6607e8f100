/*
 * Turns the events of a JSON parser into a Sheet, keeping each field as the text it was written
 * with. A stack of frames, one for each open list or object, gives the role and path of the place
 * being read, and place() sends every value to the check for its parent's role. The limits,
 * furnace, production and scenarios sections are instead captured as JSON and parsed after the
 * reading, because they depend on the product or on the rows. A fault in a value is noted and the
 * reading goes on; a handler returns false only for a fault that stops it, with the reason in
 * error_. After the last event, finish() gives the sheet or the first fault in a fixed order of
 * parts, while section_faults() gives the faults of the captured sections.
 */
#include "sheet/sheet_reader.hpp"

#include <charconv>
#include <system_error>

#include "chemistry/constants.hpp"
#include "common/terminal_text.hpp"
#include "common/trim.hpp"
#include "entry/decimal_comma.hpp"
#include "entry/keystroke_rules.hpp"
#include "sheet/furnace_section.hpp"
#include "sheet/json_kind.hpp"
#include "sheet/limits_section.hpp"
#include "sheet/production_section.hpp"
#include "sheet/scenarios_section.hpp"

namespace smeltwise::sheet::detail {
namespace {

std::string title_list(std::span<const std::string_view> titles) {
  std::string out;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    if (i > 0) out += ", ";
    out += in_quotes(titles[i]);
  }
  return out;
}

constexpr std::string_view GRID_RULE =
    "a grid field takes up to three digits, optionally a point and up to three decimals; no "
    "sign, space, comma or exponent";
constexpr std::string_view TARGET_RULE =
    "a target field takes up to three digits, optionally a point and up to three decimals, "
    "optionally followed by e or E, a sign and one or two digits";

// A file holds the field texts as they stand: a decimal comma, which the window reads as the
// point when it is typed or pasted, is refused here with the text to write instead.
std::string comma_hint(std::string_view text, entry::FieldRule rule) {
  if (text.find(',') == std::string_view::npos) return {};
  const std::string point = entry::with_point_instead(text, rule);
  return point.empty() ? "; write the decimal point as a point"
                       : "; write the decimal point as a point: \"" + point + "\"";
}

// The positions here are used as numbers elsewhere: place_top() and role_inside() take 0 as the
// product, 1 as the targets and 2 and 3 as the grids, and a grid's section number is its position
// less 2. A key moved or inserted needs those places and the four index constants changed with it.
constexpr std::array<std::string_view, 8> TOP_KEYS{KEY_PRODUCT,           KEY_TARGETS,  KEY_ORES,
                                                   KEY_REDUCTANTS_FLUXES, KEY_LIMITS,   KEY_FURNACE,
                                                   KEY_PRODUCTION,        KEY_SCENARIOS};
constexpr int LIMITS_INDEX = 4;
constexpr int FURNACE_INDEX = 5;
constexpr int PRODUCTION_INDEX = 6;
constexpr int SCENARIOS_INDEX = 7;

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
  // A guess outside the titles, such as the one after the last title, is no fault: the full search
  // then decides.
  if (guess >= 0 && static_cast<std::size_t>(guess) < titles.size() &&
      titles[static_cast<std::size_t>(guess)] == title) {
    return guess;
  }
  return index_of(titles, title);
}

}  // namespace

// The parsed double is ignored in favour of the written text, so that 0.20 stays "0.20" in its
// field and does not become "0.2".
bool SheetReader::number_float(Json::number_float_t /*value*/, const std::string& raw) {
  // The scanner stores the C library's decimal point, which is not "." in every locale.
  std::string written = raw;
  // Whatever cannot belong to a number's digits, sign or exponent must be the decimal point:
  // "0,20" becomes "0.20".
  for (char& c : written) {
    const bool keeps = (c >= '0' && c <= '9') || c == 'e' || c == 'E' || c == '+' || c == '-';
    if (!keeps) c = '.';
  }
  // Set before text(), which reads the flag to tell a number from a quoted text and clears it when
  // done.
  number_ = true;
  return text(std::move(written));
}

bool SheetReader::binary(Json::binary_t& /*value*/) {
  error_ = "The sheet is not valid JSON: binary values are not allowed";
  return false;
}

bool SheetReader::key(std::string& name) {
  Frame& frame = frames_.back();
  // Looked up before add_key(), which moves last_known, the base of the guess. The index is kept
  // for place_cell(), since a cell's value directly follows its key.
  key_index_ = frame.known_key(name);
  if (!frame.add_key(name, key_index_)) {
    error_ =
        "The key \"" + name + "\" appears twice in " + frame.path + "; each key may be given once";
    return false;
  }
  key_ = name;  // a copy keeps key_'s room for the next key
  return true;
}

bool SheetReader::parse_error(std::size_t /*position*/, const std::string& last_token,
                              const Json::exception& ex) {
  // A number beyond a double (1e999) is the one fault the parser reports without a position;
  // name the field it was meant for instead.
  if (ex.id == NUMBER_OVERFLOW) {
    // child_path() names a grid cell as ores, row 3, "MnO2 %"; the branches below turn that into
    // the wording the other faults use, with column before the title.
    std::string place = frames_.empty() ? "The sheet" : child_path();
    // An object directly inside a list is a row, unless it belongs to a captured section.
    const bool in_row =
        frames_.size() >= 2 && frames_.back().object && !frames_[frames_.size() - 2].object;
    // An entry of a section read whole has keys, not a grid's columns.
    if (frames_.size() >= 2 && frames_.back().captured) {
      place = section_place(place);
    } else if (in_row) {
      place = frames_.back().path + ", column \"" + key_ + "\"";
    }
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

// Parses each captured section that has no fault of its own yet, so that one place is not reported
// twice. It returns the faults and keeps nothing of what was parsed.
std::vector<std::string> SheetReader::section_faults() const {
  std::vector<std::string> faults;
  if (limits_json_ && limits_fault_.empty()) {
    // After a fault in the grids, targets, product or keys, rows are no longer stored, and their
    // count would be too low and refuse good entries. The grid's capacity then serves as the
    // bound.
    const bool rows_kept = !failed();
    auto limits = parse_limits_section(*limits_json_, rows_kept ? rows_[0].size() : capacity_.ores,
                                       rows_kept ? rows_[1].size() : capacity_.reductants_fluxes);
    if (!limits) faults.push_back(limits.error());
  }
  // Without a known product there are no defaults to read the settings over, and a check against
  // the wrong product would report false faults.
  if (furnace_json_ && furnace_fault_.empty() && product_fault_.empty()) {
    auto settings = furnace_from_json(*furnace_json_, product_);
    if (!settings) faults.push_back(settings.error());
  }
  if (production_json_ && production_fault_.empty()) {
    const bool rows_kept = !failed();
    auto production =
        parse_production_section(*production_json_, rows_kept ? rows_[0].size() : capacity_.ores,
                                 rows_kept ? rows_[1].size() : capacity_.reductants_fluxes);
    if (!production) faults.push_back(production.error());
  }
  if (scenarios_json_ && scenarios_fault_.empty()) {
    const std::vector<std::string> names = material_names();
    // Once rows have been left out the list of names may have gaps, so a null pointer turns off
    // the check that a priced name exists.
    auto scenarios = parse_scenarios_section(*scenarios_json_, failed() ? nullptr : &names);
    if (!scenarios) faults.push_back(scenarios.error());
  }
  return faults;
}

// Fails with the first fault in the order of the parts listed here, which need not be the order of
// the file. It moves the rows and targets out of the reader, so it can be called once only, after
// the whole text has been read.
Result<Sheet> SheetReader::finish() {
  for (const std::string* fault : {&root_fault_, &key_fault_, &product_fault_, &targets_fault_,
                                   &section_fault_[0], &section_fault_[1], &limits_fault_,
                                   &furnace_fault_, &production_fault_, &scenarios_fault_}) {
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
  if (production_json_) {
    auto production = parse_production_section(*production_json_, rows_[0].size(), rows_[1].size());
    if (!production) return Result<Sheet>::fail(production.error());
    sheet.production = std::move(production).value();
  }
  if (scenarios_json_) {
    // Taken while rows_ is still filled; the rows are moved into the sheet further down.
    const std::vector<std::string> names = material_names();
    auto scenarios = parse_scenarios_section(*scenarios_json_, &names);
    if (!scenarios) return Result<Sheet>::fail(scenarios.error());
    sheet.scenarios = std::move(scenarios).value();
  }
  sheet.product = product_;
  // The start texts depend on the product, which may stand last in the file, so they are filled in
  // here. A target the file gives then replaces its start text, even when the given text is empty.
  sheet.targets = start_targets(product_);
  for (auto& [title, value] : targets_) sheet.targets[title] = std::move(value);
  sheet.ores = std::move(rows_[0]);
  sheet.reductants_fluxes = std::move(rows_[1]);
  return Result<Sheet>::ok(std::move(sheet));
}

// Returns false for a key this object already has. Known keys take one bit each, so the column at
// index 3 sets bit value 8 and nothing is allocated; an index must stay below 64. Unknown keys go
// into a set created at the first of them.
bool SheetReader::Frame::add_key(const std::string& name, int known_index) {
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

// Tries the title after the last known one first, so keys in title order are found without a
// search. Objects of other roles have no known keys and get -1, which sends all their keys to the
// set in add_key().
int SheetReader::Frame::known_key(std::string_view name) const {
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

// True once a fault makes the stored rows useless; from then on rows and cells are checked but not
// stored. Faults of the four captured sections are left out, since they do not touch the rows. It
// never turns false again, because no fault is cleared.
bool SheetReader::failed() const {
  return !root_fault_.empty() || !key_fault_.empty() || !product_fault_.empty() ||
         !targets_fault_.empty() || !section_fault_[0].empty() || !section_fault_[1].empty();
}

// Counts each fault, lists it while there is room and keeps the first of its part in `slot` for
// finish(). The message is built only if one of the two needs it: with 100 faults listed, another
// one in a part already at fault is just counted, so a file full of faults costs little.
template <class Message>
void SheetReader::keep_first(std::string& slot, Message&& message) {
  ++fault_count_;
  const bool listed = faults_.size() < MAX_LISTED_FAULTS;
  if (!listed && !slot.empty()) return;
  std::string fault = message();
  if (listed) faults_.push_back(fault);
  if (slot.empty()) slot = std::move(fault);
}

// Lists a fault without filling any part's slot, so it shows in a check but does not make finish()
// fail.
void SheetReader::note(std::string fault) {
  ++fault_count_;
  if (faults_.size() < MAX_LISTED_FAULTS) faults_.push_back(std::move(fault));
}

std::size_t SheetReader::capacity_of(int section) const {
  return section == 0 ? capacity_.ores : capacity_.reductants_fluxes;
}

std::span<const std::string_view> SheetReader::columns_of(int section) {
  if (section == 0) return chemistry::ORE_COLUMNS;
  return chemistry::RF_COLUMNS;
}

std::string_view SheetReader::section_name(int section) {
  return section == 0 ? KEY_ORES : KEY_REDUCTANTS_FLUXES;
}

// The path of the value about to be read. `count` holds the values already met in the list, so
// with 2 behind it the next is row 3; callers must therefore ask before they raise the count. A
// key of the sheet itself stands bare, a deeper one in quotes after its parent's path.
std::string SheetReader::child_path() const {
  if (frames_.empty()) return "the sheet";
  const Frame& frame = frames_.back();
  if (!frame.object) return frame.path + ", row " + std::to_string(frame.count + 1);
  return frames_.size() == 1 ? key_ : frame.path + ", \"" + key_ + "\"";
}

// Checks a value against the place it stands in. `value` is set for a text or a number, with
// `kind` empty; otherwise it is null and `kind` says what was found. A refused value still returns
// true, so that the faults after it are found as well.
bool SheetReader::place(std::string* value, std::string_view kind) {
  if (frames_.empty()) {
    if (kind == "an object") return true;
    keep_first(root_fault_, [&] {
      return "The sheet must be a JSON object with the keys " + title_list(TOP_KEYS) + ", found " +
             (value ? "a text or a number" : std::string(kind));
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
      // Whatever lies inside a value already refused, or inside a captured section, is not judged
      // here.
      return true;
  }
  return true;
}

bool SheetReader::place_top(std::string* value, std::string_view kind, std::string_view found) {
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
        // Numbers and texts both arrive through `value`; only number_ tells them apart.
        return std::string(KEY_FURNACE) + ": expected an object of settings, found " +
               (value && number_ ? std::string("a number") : std::string(found));
      });
    }
  } else if (index == PRODUCTION_INDEX) {
    // A list or object is read whole and checked as a section; anything else is refused here in
    // the very words the section's reading refuses it with.
    if (kind != "an object" && kind != "a list") {
      keep_first(production_fault_, [&] {
        // Rebuilds a value of the same kind to get the section parser's own message. A text or
        // number comes with an empty kind and so replaces the false set first. error() relies on
        // the parser refusing every value that is neither a list nor an object.
        Json scalar = kind == "null" ? Json(nullptr) : Json(kind == "true");
        if (value) scalar = number_ ? Json(0.0) : Json(*value);
        return parse_production_section(scalar, 0, 0).error();
      });
    }
  } else if (index == SCENARIOS_INDEX) {
    if (kind != "a list" && kind != "an object") {
      keep_first(scenarios_fault_, [&] {
        Json scalar = kind == "null" ? Json(nullptr) : Json(kind == "true");
        if (value) scalar = number_ ? Json(0.0) : Json(*value);
        return parse_scenarios_section(scalar, nullptr).error();
      });
    }
  } else if (kind != "a list") {
    // Only the two grids are left at this point, so index 2 or 3 gives section 0 or 1.
    keep_first(section_fault_[index - 2], [&] {
      return std::string(key_) + ": expected a list of rows, found " + std::string(found);
    });
  }
  return true;
}

bool SheetReader::place_target(std::string* value, std::string_view kind) {
  if (index_of(target_titles(), key_) < 0) {
    keep_first(targets_fault_, [&] {
      return "targets: unknown target " + in_quotes(key_) + " (the targets are " +
             title_list(target_titles()) + ")";
    });
    return true;
  }
  const std::string where = "targets, " + in_quotes(key_);
  if (!value) {
    keep_first(targets_fault_,
               [&] { return where + ": expected a text or a number, found " + std::string(kind); });
  } else if (!entry::validate_target(*value)) {
    keep_first(targets_fault_, [&] {
      return where + ": the text " + in_quotes(*value) + " is refused (" +
             std::string(TARGET_RULE) + comma_hint(*value, &entry::validate_target) + ")";
    });
  } else if (targets_fault_.empty()) {
    // Targets are kept only while none has been refused, since finish() fails on such a fault
    // before it uses them. The text is moved out, so nothing may read it afterwards.
    targets_.emplace_back(key_, std::move(*value));
  }
  return true;
}

bool SheetReader::place_row(Frame& section, std::string_view found) {
  // Row 5001 stops the reading at once, unlike the other faults, so an endless list cannot use up
  // time and memory.
  if (section.count + 1 > MAX_ROWS) {
    error_ = std::string(section_name(section.section)) + ": more than " +
             std::to_string(MAX_ROWS) + " rows (a sheet holds at most " + std::to_string(MAX_ROWS) +
             " rows in each grid)";
    return false;
  }
  if (found != "an object") {
    keep_first(section_fault_[section.section], [&] {
      return child_path() + ": expected an object of column texts, found " + std::string(found);
    });
  }
  return true;
}

// Checks one cell and stores it in the last row kept. That row is the one being read: failed()
// stays true once set, so if it is false now, it was false when open() added the row.
bool SheetReader::place_cell(Frame& row, std::string* value, std::string_view kind) {
  std::string& fault = section_fault_[row.section];
  const auto columns = columns_of(row.section);
  // Column 0 is the material's name and takes free text; the numeric rule below applies to the
  // columns after it.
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
      return cell() + ": the text " + in_quotes(*value) + " is refused (" + std::string(GRID_RULE) +
             comma_hint(*value, &entry::validate_grid_numeric) + ")";
    });
  } else if (!failed()) {
    // Straight to the column's place in the row: every row is laid out as the blank one.
    const std::size_t slot = cell_slot_[row.section][static_cast<std::size_t>(column)];
    (rows_[row.section].back().begin() + static_cast<std::ptrdiff_t>(slot))->second =
        std::move(*value);
  }
  return true;
}

// Takes quoted texts and numbers alike, the latter as written with number_ set. Inside a captured
// section the value is also added to the JSON being built.
bool SheetReader::text(std::string value) {
  if (capturing()) {
    if (!room_to_capture()) return false;
    double number = 0.0;
    const char* const end = value.data() + value.size();
    // A quoted text gets the error code without being parsed, so "210" in quotes stays a text
    // while a bare 210 becomes the double 210. from_chars reads a point in every locale, and a
    // number counts only if all of it was read.
    const auto [stop, ec] = number_
                                ? std::from_chars(value.data(), end, number)
                                : std::from_chars_result{value.data(), std::errc::invalid_argument};
    if (ec == std::errc{} && stop == end) {
      add_captured(Json(number));
    } else {
      // A number too close to 0 for a double (1e-400) is refused as what it is, a number out
      // of range, not taken as 0 and not called a text.
      if (number_ && ec == std::errc::result_out_of_range) {
        keep_first(captured_fault(capture_keys_.front()), [&] {
          return section_place(child_path()) + ": the number " + value + " is out of range";
        });
      }
      // Kept as written: a number past the range of a double is refused as no number.
      add_captured(Json(value));
    }
  }
  // number_ is cleared after place(), which may read it, and before the next value, which may be a
  // quoted text. The count rises last because the paths in messages are built from it.
  const bool ok = place(&value, "");
  number_ = false;
  if (!frames_.empty()) ++frames_.back().count;
  return ok;
}

bool SheetReader::scalar(std::string_view kind) {
  if (capturing()) {
    if (!room_to_capture()) return false;
    add_captured(kind == "null" ? Json(nullptr) : Json(kind == "true"));
  }
  const bool ok = place(nullptr, kind);
  if (!frames_.empty()) ++frames_.back().count;
  return ok;
}

// Starts a list or object. The path, the check and the role are all taken from the parent, so they
// come before the new frame is pushed; a value of the wrong kind still gets a frame, to keep
// close() in step.
bool SheetReader::open(bool object) {
  Frame frame;
  frame.object = object;
  frame.path = child_path();
  const std::string_view kind = object ? "an object" : "a list";
  if (!place(nullptr, kind)) return false;
  frame.role = role_inside(object);
  // Handed down from the parent so that a row knows its grid; the grid's own list sets it on the
  // next line.
  if (!frames_.empty()) frame.section = frames_.back().section;
  if (frame.role == Role::section) frame.section = index_of(TOP_KEYS, key_) - 2;
  if (frame.role == Role::row && !failed()) {
    rows_[frame.section].push_back(empty_row(frame.section));
  }
  const int top_index =
      frames_.size() == 1 && frames_.front().role == Role::root ? index_of(TOP_KEYS, key_) : -1;
  // Capturing starts at one of the four sections and then takes in everything nested in it.
  if (capturing() || top_index == LIMITS_INDEX || top_index == FURNACE_INDEX ||
      top_index == PRODUCTION_INDEX || top_index == SCENARIOS_INDEX) {
    // The section's own list or object is not counted, as nothing is being captured yet when it
    // opens; the values inside it are.
    if (capturing() && !room_to_capture()) return false;
    frame.captured = true;
    // Kept because the keys inside will overwrite key_, while close() still needs the name under
    // which this value goes into its parent.
    capture_keys_.push_back(key_);
    capture_.push_back(object ? Json::object() : Json::array());
  }
  if (!frames_.empty()) ++frames_.back().count;
  frames_.push_back(std::move(frame));
  return true;
}

// Must be called before the new frame is pushed, as it reads the parent from the top of the stack.
// A value of the wrong kind gets Role::other, so its contents raise no further faults.
SheetReader::Role SheetReader::role_inside(bool object) const {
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

// Returns a copy of a row with every column present and empty, built at the first call for each
// grid.
entry::FieldTexts SheetReader::empty_row(int section) {
  entry::FieldTexts& blank = blank_rows_[section];
  if (blank.empty()) {
    const auto columns = columns_of(section);
    for (const std::string_view title : columns) blank.emplace(title, "");
    // A second loop, because a title added later can shift the places of earlier ones; the slots
    // hold only once all titles are in.
    for (const std::string_view title : columns) {
      cell_slot_[section].push_back(static_cast<std::size_t>(blank.find(title) - blank.begin()));
    }
  }
  return blank;
}

bool SheetReader::close() {
  const Frame& frame = frames_.back();
  // Rows past the grid's capacity give one fault for the whole list: with room for 20 and 23 rows
  // read, it names rows 21 to 23.
  if (frame.role == Role::section && frame.count > capacity_of(frame.section)) {
    const std::size_t held = capacity_of(frame.section);
    note(std::string(section_name(frame.section)) + ", rows " + std::to_string(held + 1) + " to " +
         std::to_string(frame.count) + ": the sheet has " + std::to_string(frame.count) +
         " rows, more than the " + std::to_string(held) + " the grid holds");
  }
  if (frame.captured) {
    // A finished value moves into the one around it, under its key in an object or at the end of a
    // list. When none is left around it, the value is a whole section and its key is the section's
    // name.
    Json done = std::move(capture_.back());
    capture_.pop_back();
    std::string key = std::move(capture_keys_.back());
    capture_keys_.pop_back();
    if (capture_.empty()) {
      captured_json(key) = std::move(done);
    } else if (capture_.back().is_object()) {
      capture_.back()[key] = std::move(done);
    } else {
      capture_.back().push_back(std::move(done));
    }
  }
  frames_.pop_back();
  return true;
}

// Drops the quotes around a grid's name at the start of a path, so that limits, "ores", row 2
// reads limits, ores, row 2. Other paths come back unchanged.
std::string SheetReader::section_place(std::string place) {
  for (const std::string_view section : {KEY_LIMITS, KEY_PRODUCTION}) {
    for (const std::string_view grid : {KEY_ORES, KEY_REDUCTANTS_FLUXES}) {
      const std::string quoted = std::string(section) + ", \"" + std::string(grid) + "\"";
      if (place.rfind(quoted, 0) == 0) {
        place.replace(0, quoted.size(), std::string(section) + ", " + std::string(grid));
      }
    }
  }
  return place;
}

// Any name but the three tested here means the limits, so callers must pass the key of a captured
// section, as capture_keys_.front() is.
std::string& SheetReader::captured_fault(std::string_view section) {
  if (section == KEY_FURNACE) return furnace_fault_;
  if (section == KEY_PRODUCTION) return production_fault_;
  if (section == KEY_SCENARIOS) return scenarios_fault_;
  return limits_fault_;
}

std::optional<Json>& SheetReader::captured_json(std::string_view section) {
  if (section == KEY_FURNACE) return furnace_json_;
  if (section == KEY_PRODUCTION) return production_json_;
  if (section == KEY_SCENARIOS) return scenarios_json_;
  return limits_json_;
}

bool SheetReader::room_to_capture() {
  // One count runs through all four sections: with 16 times 5000 allowed, value 80000 still passes
  // and the next one stops the reading.
  if (++captured_ <= MAX_SECTION_VALUES) return true;
  error_ = std::string(capture_keys_.front()) + ": more than " +
           std::to_string(MAX_SECTION_VALUES) + " values (a sheet's \"" + std::string(KEY_LIMITS) +
           "\", \"" + std::string(KEY_FURNACE) + "\", \"" + std::string(KEY_PRODUCTION) +
           "\" and \"" + std::string(KEY_SCENARIOS) + "\" hold at most that many)";
  return false;
}

void SheetReader::add_captured(Json value) {
  if (capture_.back().is_object()) {
    // key_ is still this value's own key, since a text, number, true, false or null follows its
    // key directly.
    capture_.back()[key_] = std::move(value);
  } else {
    capture_.back().push_back(std::move(value));
  }
}

// The first column of each row, trimmed, ores before reductants and fluxes. Repeated and empty
// names stay in. The list is complete only while failed() is false and before finish() moves the
// rows away.
std::vector<std::string> SheetReader::material_names() const {
  std::vector<std::string> names;
  for (int section = 0; section < 2; ++section) {
    const std::string_view column = columns_of(section).front();
    for (const entry::FieldTexts& row : rows_[section])
      names.emplace_back(trim(entry::text_of(row, column)));
  }
  return names;
}

}  // namespace smeltwise::sheet::detail
