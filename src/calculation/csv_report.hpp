// The report of a charge: its input, its rows (shared by the CSV files and the workbook) and the
// CSV forms of them: CRLF after every row, minimal quoting; the plain form in UTF-8 without BOM
// with commas and a decimal point, the decimal-comma form with semicolons, a decimal comma and a
// BOM.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/assessment.hpp"
#include "optimiser/charge.hpp"

namespace smeltwise::calculation {

struct ReportTargets {
  double Mn = 0, Fe = 0, Si = 0, C = 0, P = 0, S = 0;  // the target fields at export time
};

struct ReportInput {
  ReportTargets targets;
  std::vector<optimiser::ChargeLine> lines;
  double T = 1.0;
  double slag_mass = 0, basicity = 0, mn_fe_ratio = 0, MnO_slag = 0;
  AchievedMetal achieved;
  double grand_total = 0;
};

// One cell of the report. A number keeps its full value; `decimals` is how many the report
// shows, so each format rounds only when it writes the text (CSV) or through a number format
// (workbook).
struct ReportCell {
  enum class Kind { text, number };
  Kind kind = Kind::text;
  std::string text;  // a text cell's text; empty for an empty cell
  double value = 0;
  int decimals = 0;
};

struct ReportRow {
  // title: a section's name; header: column titles; total: the "Grand Total" row; note: one
  // sentence in the first cell, wrapped across the report's width (a warning, a setting).
  enum class Kind { title, header, line, total, blank, note };
  Kind kind = Kind::line;
  std::vector<ReportCell> cells;
};

// How a CSV file writes its cells.
struct CsvDialect {
  char separator = ',';
  char decimal_mark = '.';
  // Characters besides the separator, a quote, CR and LF that get a cell quoted: a spreadsheet's
  // default import splits at commas, semicolons and tabs alike.
  std::string_view also_quoted;
  bool byte_order_mark = false;
};

// The plain report: what the report has always been.
inline constexpr CsvDialect PLAIN_CSV{',', '.', "", false};
// For spreadsheets that read "75.000" as seventy-five thousand: semicolons, decimal commas, and
// a BOM so that the import takes the file for UTF-8. A number holds a comma, so it is quoted.
inline constexpr CsvDialect DECIMAL_COMMA_CSV{';', ',', ",\t", true};

// One cell as written: quoted when it holds the separator, a quote, CR, LF or one of
// `also_quoted` (quotes doubled). A text cell that a spreadsheet would run as a formula (starts
// with =, +, -, @, tab or CR) gets a leading apostrophe first.
[[nodiscard]] std::string csv_cell(std::string_view text, bool is_text,
                                   const CsvDialect& dialect = PLAIN_CSV);

// A number as a CSV cell of `dialect`, with `decimals` decimals.
[[nodiscard]] std::string csv_number(double value, int decimals,
                                     const CsvDialect& dialect = PLAIN_CSV);

// The six target fields as the export reads them: each text through read_float, in the order
// Mn, Fe, Si, C, P, S (its console lines in that order). `text_of` gives a field's text by title.
[[nodiscard]] ReportTargets read_report_targets(
    const std::function<std::string(std::string_view title)>& text_of, std::ostream& console);

// The report of a charge: the targets read at export time, the lines, T and the assessment
// made when the charge was shown.
[[nodiscard]] ReportInput make_report_input(const ReportTargets& targets,
                                            const std::vector<optimiser::ChargeLine>& lines,
                                            double T, const ChargeAssessment& assessment);

// Every row of the report, in order, blank rows included.
[[nodiscard]] std::vector<ReportRow> report_rows(const ReportInput& input);

// The whole report. A file stream should be opened in binary mode so that the CR LF row ends
// reach the file unchanged. Write failures show in the stream's state.
void write_csv_report(const ReportInput& input, std::ostream& out,
                      const CsvDialect& dialect = PLAIN_CSV);
[[nodiscard]] std::string csv_report(const ReportInput& input,
                                     const CsvDialect& dialect = PLAIN_CSV);

}  // namespace smeltwise::calculation
