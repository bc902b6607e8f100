#include "calculation/xlsx_report.hpp"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "common/concat.hpp"
#include "common/number_text.hpp"
#include "common/utf8.hpp"
#include "common/whole_file.hpp"

namespace smeltwise::calculation {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSheetNameMax = 31;
// Excel's widest column, in characters of the default font.
constexpr double kWidestColumn = 255.0;
// The height of a row of the default font, in points.
constexpr double kRowHeight = 15.0;
// Up to this many rows the report is fitted onto one page: a charge of thirteen lines with every
// group, today's lines among them, and the title block. A longer one runs on to more pages
// rather than shrink past reading.
constexpr std::size_t kOnePageRows = 130;
// Narrow page margins, in inches, so that a page holds as much of the report as it can.
constexpr double kSideMargin = 0.4;
constexpr double kEndMargin = 0.5;

// The width `text` takes, in the widths of a digit. The workbook names a default font, but the
// reader shows it in whatever font the machine has in its place, in which capitals, "M", "W",
// "%" and letters beyond ASCII run up to half again as wide as a digit; each counts so, whatever
// the font. Text that is not UTF-8 never gets here (it is refused first), so an odd byte simply
// counts as one character.
double text_width(std::string_view text, bool bold) {
  double width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Sequence seq = utf8_sequence_at(text, at);
    const unsigned char ch = static_cast<unsigned char>(text[at]);
    const bool wide =
        seq.length > 1 || (ch >= 'A' && ch <= 'Z') ||
        std::string_view("mw%@&").find(static_cast<char>(ch)) != std::string_view::npos;
    width += wide ? 1.5 : 1.0;
    at += std::max<std::size_t>(1, seq.length);
  }
  // Bold text runs about a tenth wider again.
  return bold ? width * 1.1 : width;
}

bool is_bold(ReportRow::Kind kind) {
  return kind == ReportRow::Kind::title || kind == ReportRow::Kind::header ||
         kind == ReportRow::Kind::total;
}

// The text a cell shows: a number with the report's decimals (also one without a value, which
// is written as the CSV writes it), a text as it is.
std::string shown_text(const ReportCell& cell) {
  return cell.kind == ReportCell::Kind::number ? fixed(cell.value, cell.decimals) : cell.text;
}

std::string cell_name(std::size_t row, std::size_t column) {
  const char letter = static_cast<char>('A' + column);
  return concat({std::string_view(&letter, 1), std::to_string(row + 1)});
}

// A file that is removed again when it goes out of scope.
class ScratchFile {
 public:
  ScratchFile() {
    std::string reason;
    const std::optional<fs::path> found = scratch_folder(reason);
    if (!found) {
      error_ = "Cannot find the temporary folder for the workbook's scratch file: " + reason;
      return;
    }
    const fs::path& folder = *found;
    const std::optional<fs::path> made =
        make_scratch_file(folder, "smeltwise-report-", ".xlsx", reason);
    if (!made) {
      error_ = "Cannot make a scratch file in '" + folder.string() + "': " + reason;
      return;
    }
    path_ = made->string();
    folder_ = folder.string();
    removal_.emplace(path_);
  }
  ~ScratchFile() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] const std::string& folder() const { return folder_; }
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string folder_;
  std::string error_;
  // Removes the file should the program be stopped while it exists.
  std::optional<RemovedOnSignal> removal_;
};

// The workbook under construction; closed (and so written) exactly once. The library's own
// scratch files go to the same temporary folder as the workbook's.
class Workbook {
 public:
  Workbook(const std::string& path, std::string folder) : folder_(std::move(folder)) {
    lxw_workbook_options options{};
    options.tmpdir = folder_.data();
    book_ = ::workbook_new_opt(path.c_str(), &options);
  }
  ~Workbook() {
    if (book_ != nullptr) ::workbook_close(book_);
  }
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  [[nodiscard]] lxw_workbook* get() const { return book_; }
  [[nodiscard]] lxw_error close() {
    const lxw_error result = ::workbook_close(book_);
    book_ = nullptr;
    return result;
  }

 private:
  std::string folder_;
  lxw_workbook* book_ = nullptr;
};

std::string why(lxw_error error) { return ::lxw_strerror(error); }

// The formats the report's cells use, made once per workbook: plain or bold, and for numbers the
// report's decimals ("0.000" for three).
class Formats {
 public:
  explicit Formats(lxw_workbook* book) : book_(book) {}

  lxw_format* text(bool bold) {
    if (!bold) return nullptr;
    return of(-1, true);
  }
  // A column title over numbers, which stand to the right of their cells.
  lxw_format* right_title() {
    if (right_title_ == nullptr) {
      right_title_ = ::workbook_add_format(book_);
      if (right_title_ != nullptr) {
        ::format_set_bold(right_title_);
        ::format_set_align(right_title_, LXW_ALIGN_RIGHT);
      }
    }
    return right_title_;
  }
  lxw_format* number(int decimals, bool bold) { return of(decimals, bold); }
  // A sentence wrapped across the merged cells of its row, from the top.
  lxw_format* note() {
    if (note_ == nullptr) {
      note_ = ::workbook_add_format(book_);
      if (note_ != nullptr) {
        ::format_set_text_wrap(note_);
        ::format_set_align(note_, LXW_ALIGN_VERTICAL_TOP);
      }
    }
    return note_;
  }

 private:
  lxw_format* of(int decimals, bool bold) {
    const auto key = std::make_pair(decimals, bold);
    if (const auto found = made_.find(key); found != made_.end()) return found->second;
    lxw_format* format = ::workbook_add_format(book_);
    if (format == nullptr) return nullptr;
    if (bold) ::format_set_bold(format);
    if (decimals >= 0) {
      const std::string pattern = decimals == 0 ? "0" : "0." + std::string(decimals, '0');
      ::format_set_num_format(format, pattern.c_str());
    }
    made_.emplace(key, format);
    return format;
  }

  lxw_workbook* book_;
  std::map<std::pair<int, bool>, lxw_format*> made_;
  lxw_format* note_ = nullptr;
  lxw_format* right_title_ = nullptr;
};

// Writes one sentence across the report's columns, its row as tall as its wrapped lines.
lxw_error write_note(lxw_worksheet* sheet, Formats& formats, lxw_row_t row, const std::string& text,
                     const std::vector<double>& widths) {
  const std::string stored = stored_text(text);
  const auto last = static_cast<lxw_col_t>(widths.empty() ? 0 : widths.size() - 1);
  const lxw_error written =
      last == 0 ? ::worksheet_write_string(sheet, row, 0, stored.c_str(), formats.note())
                : ::worksheet_merge_range(sheet, row, 0, row, last, stored.c_str(), formats.note());
  if (written != LXW_NO_ERROR) return written;
  double across = 0;
  for (const double width : widths) across += width;
  // A merged cell does not grow with its text in every reader: the row is made tall enough.
  const double lines =
      std::max(1.0, std::ceil(text_width(text, false) / std::max(1.0, across - 2)));
  if (lines <= 1) return LXW_NO_ERROR;
  return ::worksheet_set_row(sheet, row, kRowHeight * lines, nullptr);
}

// For the column titles of row `header`, whether each column holds numbers in the rows that
// follow it up to the next title, empty row or sentence: such a title stands right, as they do.
std::vector<bool> number_columns(const std::vector<ReportRow>& rows, std::size_t header) {
  std::vector<bool> numbers(rows[header].cells.size(), false);
  for (std::size_t r = header + 1; r < rows.size(); ++r) {
    const ReportRow::Kind kind = rows[r].kind;
    if (kind != ReportRow::Kind::line && kind != ReportRow::Kind::total) break;
    for (std::size_t c = 0; c < rows[r].cells.size() && c < numbers.size(); ++c) {
      if (rows[r].cells[c].kind == ReportCell::Kind::number) numbers[c] = true;
    }
  }
  return numbers;
}

// Writes the rows into the sheet; the reason of the first failure, if any.
std::optional<std::string> write_rows(lxw_worksheet* sheet, Formats& formats,
                                      const std::vector<ReportRow>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].cells.size(); ++c) {
      const ReportCell& cell = rows[r].cells[c];
      if (cell.kind == ReportCell::Kind::text && first_invalid_utf8(cell.text)) {
        return "The text for cell " + cell_name(r, c) + " is not UTF-8 text";
      }
    }
  }
  const std::vector<double> widths = workbook_column_widths(rows);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const ReportRow& row = rows[r];
    const bool bold = is_bold(row.kind);
    const auto at_row = static_cast<lxw_row_t>(r);
    if (row.kind == ReportRow::Kind::note) {
      if (row.cells.empty() || row.cells.front().text.empty()) continue;
      const lxw_error written = write_note(sheet, formats, at_row, row.cells.front().text, widths);
      if (written != LXW_NO_ERROR) {
        return "Cannot write cell " + cell_name(r, 0) + ": " + why(written);
      }
      continue;
    }
    const std::vector<bool> over_numbers = row.kind == ReportRow::Kind::header
                                               ? number_columns(rows, r)
                                               : std::vector<bool>(row.cells.size(), false);
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      const ReportCell& cell = row.cells[c];
      const auto at_col = static_cast<lxw_col_t>(c);
      lxw_format* text_format = over_numbers[c] ? formats.right_title() : formats.text(bold);
      lxw_error written = LXW_NO_ERROR;
      if (cell.kind == ReportCell::Kind::number && std::isfinite(cell.value)) {
        written = ::worksheet_write_number(sheet, at_row, at_col, cell.value,
                                           formats.number(cell.decimals, bold));
      } else {
        // A number without a value (infinite, not a number) is written as the CSV writes it.
        const std::string shown = shown_text(cell);
        if (shown.empty()) continue;
        // A string cell, never a formula: "=1+2" and "0012" stay exactly as typed.
        written = ::worksheet_write_string(sheet, at_row, at_col, stored_text(shown).c_str(),
                                           text_format);
      }
      if (written != LXW_NO_ERROR) {
        return "Cannot write cell " + cell_name(r, c) + ": " + why(written);
      }
    }
  }
  for (std::size_t c = 0; c < widths.size(); ++c) {
    const auto column = static_cast<lxw_col_t>(c);
    const lxw_error set = ::worksheet_set_column(sheet, column, column, widths[c], nullptr);
    if (set != LXW_NO_ERROR)
      return "Cannot set the width of column " + cell_name(0, c) + ": " + why(set);
  }
  // On paper the report is upright and one page wide; one page long while that stays readable.
  ::worksheet_set_portrait(sheet);
  ::worksheet_set_margins(sheet, kSideMargin, kSideMargin, kEndMargin, kEndMargin);
  ::worksheet_set_header_opt(sheet, "", nullptr);
  ::worksheet_fit_to_pages(sheet, 1, rows.size() <= kOnePageRows ? 1 : 0);
  return std::nullopt;
}

Result<std::string> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    return Result<std::string>::fail("Cannot read the workbook back from '" + path + "'");
  }
  return Result<std::string>::ok(std::move(bytes));
}

}  // namespace

std::vector<double> workbook_column_widths(const std::vector<ReportRow>& rows) {
  std::vector<double> widths;
  for (const ReportRow& row : rows) {
    // A section's title runs on into the empty cells beside it; a sentence wraps.
    if (row.kind == ReportRow::Kind::note || row.kind == ReportRow::Kind::title) continue;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      const std::string shown = shown_text(row.cells[c]);
      if (shown.empty()) continue;
      if (widths.size() <= c) widths.resize(c + 1, 0);
      widths[c] = std::max(widths[c], text_width(shown, is_bold(row.kind)));
    }
  }
  // A little room either side, whole characters, never wider than a column can be.
  for (double& width : widths) width = std::min(kWidestColumn, std::ceil(width) + 2.0);
  return widths;
}

std::string stored_text(std::string_view text) {
  const auto is_hex = [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; };
  std::string stored;
  stored.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool escape_like = text[at] == '_' && at + 7 <= text.size() && text[at + 1] == 'x' &&
                             is_hex(text[at + 2]) && is_hex(text[at + 3]) && is_hex(text[at + 4]) &&
                             is_hex(text[at + 5]) && text[at + 6] == '_';
    stored += escape_like ? std::string_view("_x005F_") : text.substr(at, 1);
  }
  return stored;
}

std::string worksheet_name(std::string_view name) {
  constexpr std::string_view fallback = "Report";
  if (first_invalid_utf8(name)) return std::string(fallback);
  while (!name.empty() && name.front() == '\'') name.remove_prefix(1);
  std::string result;
  std::size_t count = 0;
  for (std::size_t at = 0; at < name.size() && count < kSheetNameMax; ++count) {
    const Utf8Sequence seq = utf8_sequence_at(name, at);
    const bool forbidden = seq.code < 0x20 || seq.code == 0x7f ||
                           std::string_view("[]:*?/\\").find(name[at]) != std::string_view::npos;
    if (forbidden) {
      result += '_';
    } else {
      result.append(name.substr(at, seq.length));
    }
    at += seq.length;
  }
  while (!result.empty() && result.back() == '\'') result.pop_back();
  std::string lower = result;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (result.empty() || lower == "history") return std::string(fallback);
  return result;
}

std::string charge_method(std::string_view backend) {
  if (backend == optimiser::GREEDY_BACKEND) return "greedy fallback (rule-based)";
  if (backend.empty()) return "unnamed method";
  return concat({"LP backend ", backend});
}

std::string local_date_text(std::time_t when) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &when);
#else
  localtime_r(&when, &local);
#endif
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &local);
  return std::string(text.data(), length);
}

std::vector<ReportRow> title_rows(const WorkbookTitle& title) {
  const auto text = [](std::string value) {
    return ReportCell{ReportCell::Kind::text, std::move(value), 0, 0};
  };
  const auto sentence = [&text](std::string_view label, std::string_view value) {
    return ReportRow{ReportRow::Kind::note, {text(concat({label, ": ", value}))}};
  };
  return {ReportRow{ReportRow::Kind::title, {text("SMELTWISE CHARGE REPORT")}},
          sentence("Product", title.product),
          sentence("Sheet", title.sheet.empty() ? std::string_view("Untitled") : title.sheet),
          sentence("Date", title.date),
          sentence("Method", title.method),
          ReportRow{ReportRow::Kind::blank, {}}};
}

Result<std::string> xlsx_report(const ReportInput& input, const std::vector<ReportRow>& below,
                                const WorkbookTitle& title) {
  std::vector<ReportRow> rows = title_rows(title);
  const std::vector<ReportRow> report = report_rows(input);
  rows.insert(rows.end(), report.begin(), report.end());
  rows.insert(rows.end(), below.begin(), below.end());
  return xlsx_table(rows, title.product);
}

Result<std::string> xlsx_table(const std::vector<ReportRow>& rows, std::string_view sheet_name) {
  return xlsx_workbook({WorkbookSheet{std::string(sheet_name), rows}});
}

std::optional<std::string> write_xlsx_report(const fs::path& path, const ReportInput& input,
                                             const std::vector<ReportRow>& below,
                                             const WorkbookTitle& title) {
  Result<std::string> bytes = xlsx_report(input, below, title);
  if (!bytes) return "Error writing '" + path.string() + "': " + bytes.error();
  return write_whole_file(path, *bytes);
}

Result<std::string> xlsx_workbook(const std::vector<WorkbookSheet>& sheets) {
  using Bytes = Result<std::string>;
  const ScratchFile scratch;
  if (scratch.path().empty()) return Bytes::fail(scratch.error());

  Workbook book(scratch.path(), scratch.folder());
  if (book.get() == nullptr) return Bytes::fail("Cannot start the workbook");
  Formats formats(book.get());
  std::vector<std::string> names;
  for (const WorkbookSheet& s : sheets) {
    const std::string name = worksheet_name(s.name);
    if (std::find(names.begin(), names.end(), name) != names.end())
      return Bytes::fail("Two worksheets would be named '" + name + "'");
    names.push_back(name);
    lxw_worksheet* sheet = ::workbook_add_worksheet(book.get(), name.c_str());
    if (sheet == nullptr) return Bytes::fail("Cannot add the worksheet '" + name + "'");
    // A workbook of one worksheet fails as the report always has, without naming it.
    if (auto failed = write_rows(sheet, formats, s.rows)) {
      return Bytes::fail(sheets.size() > 1 ? "Worksheet '" + name + "': " + *failed : *failed);
    }
  }
  const lxw_error closed = book.close();
  if (closed != LXW_NO_ERROR) return Bytes::fail("Cannot make the workbook: " + why(closed));
  return read_bytes(scratch.path());
}

std::optional<std::string> write_xlsx_workbook(const fs::path& path,
                                               const std::vector<WorkbookSheet>& sheets) {
  Result<std::string> bytes = xlsx_workbook(sheets);
  if (!bytes) return "Error writing '" + path.string() + "': " + bytes.error();
  return write_whole_file(path, *bytes);
}

std::optional<std::string> write_xlsx_table(const fs::path& path,
                                            const std::vector<ReportRow>& rows,
                                            std::string_view sheet_name) {
  return write_xlsx_workbook(path, {WorkbookSheet{std::string(sheet_name), rows}});
}

}  // namespace smeltwise::calculation
