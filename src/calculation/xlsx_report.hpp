// The report of a charge as an Excel workbook: the CSV report's rows in one worksheet named after
// the product, and below them whatever else the results showed (workbook_groups.hpp). Unlike the
// CSV file, a spreadsheet cannot misread it: numbers are number cells holding the full value and
// showing the report's decimals through their number format, in any locale; names are text
// cells, never formulas, whatever character they start with. A title block above the report's
// rows says what the charge is for and how it was found; the column titles stand aligned as the
// values below them. It prints upright, one page wide, and one page long for a charge of up to
// thirteen lines with every group.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/csv_report.hpp"
#include "common/result.hpp"

namespace smeltwise::calculation {

// What the title block above the report says.
struct WorkbookTitle {
  std::string product;  // "HC FeMn"; the worksheet is named after it
  std::string sheet;    // the sheet's file name; empty for one not saved yet
  std::string date;     // when the report was made (local_date_text())
  std::string method;   // what found the charge (charge_method())
};

// "LP backend CBC" for an LP charge, "greedy fallback (rule-based)" for the rules' one.
[[nodiscard]] std::string charge_method(std::string_view backend);
// A local date and time as "2027-01-03 14:05".
[[nodiscard]] std::string local_date_text(std::time_t when);
// The title block's rows: the report's title, then "Product: ...", "Sheet: ..." ("Untitled" for
// a sheet not saved), "Date: ..." and "Method: ..." as sentences across the report's width, and
// an empty row.
[[nodiscard]] std::vector<ReportRow> title_rows(const WorkbookTitle& title);

// A worksheet name Excel accepts, made from `name`: each of []:*?/\ and every control character
// becomes "_", apostrophes at either end are dropped, the rest is cut to 31 characters (never
// inside a UTF-8 sequence); an empty result, "History" (reserved) and text that is not UTF-8
// give "Report".
[[nodiscard]] std::string worksheet_name(std::string_view name);

// A cell's text as the workbook stores it: a literal "_xHHHH_" (which readers take for an escaped
// character) gets its underscore escaped as "_x005F_", so that it reads back as typed. Control
// characters are escaped by the writer library itself.
[[nodiscard]] std::string stored_text(std::string_view text);

// The width of each column, in digits of the default font: room for its widest cell, counted so
// that it holds also in a wider font a reader may show in its place. Sentences (note rows) wrap
// across the columns instead, and titles run on into the empty cells beside them: neither
// widens a column.
[[nodiscard]] std::vector<double> workbook_column_widths(const std::vector<ReportRow>& rows);

// The workbook's bytes: the title block, the report's rows, then the rows `below` (an empty one
// and a title before each group). Fails, saying why, for a name that is not UTF-8 or longer than a
// cell holds (32,767 characters), or when the workbook cannot be made (no room for its scratch file
// in the temporary folder).
[[nodiscard]] Result<std::string> xlsx_report(const ReportInput& input,
                                              const std::vector<ReportRow>& below,
                                              const WorkbookTitle& title);

// Writes the workbook as `path`, whole or not at all (see write_whole_file): nothing on success,
// else the reason, as the window's "Export Error" box shows it.
[[nodiscard]] std::optional<std::string> write_xlsx_report(const std::filesystem::path& path,
                                                           const ReportInput& input,
                                                           const std::vector<ReportRow>& below,
                                                           const WorkbookTitle& title);

// One worksheet of a workbook of several: its name (made acceptable by worksheet_name) and rows.
struct WorkbookSheet {
  std::string name;
  std::vector<ReportRow> rows;
};

// A workbook of several worksheets in the given order, each written as the report's is. Fails as
// xlsx_report does; also for two sheets whose names come out the same.
[[nodiscard]] Result<std::string> xlsx_workbook(const std::vector<WorkbookSheet>& sheets);

// Writes that workbook as `path`, whole or not at all: nothing on success, else the reason.
[[nodiscard]] std::optional<std::string> write_xlsx_workbook(
    const std::filesystem::path& path, const std::vector<WorkbookSheet>& sheets);

// A workbook of `rows` alone in one worksheet named from `sheet_name`, for a table that is no
// charge report (a price walked over a range, scenarios side by side); fails as xlsx_report.
[[nodiscard]] Result<std::string> xlsx_table(const std::vector<ReportRow>& rows,
                                             std::string_view sheet_name);
// Writes it as `path`, whole or not at all: nothing on success, else the reason.
[[nodiscard]] std::optional<std::string> write_xlsx_table(const std::filesystem::path& path,
                                                          const std::vector<ReportRow>& rows,
                                                          std::string_view sheet_name);

}  // namespace smeltwise::calculation
