// The report of a charge: its input, its rows (shared by the CSV file and the workbook) and the
// CSV form of them: UTF-8 without BOM, CRLF after every row, minimal quoting.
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
  // title: a section's name; header: column titles; total: the "Grand Total" row.
  enum class Kind { title, header, line, total, blank };
  Kind kind = Kind::line;
  std::vector<ReportCell> cells;
};

// One cell as written: quoted when it holds a comma, quote, CR or LF (quotes doubled). A text
// cell that a spreadsheet would run as a formula (starts with =, +, -, @, tab or CR) gets a
// leading apostrophe first.
[[nodiscard]] std::string csv_cell(std::string_view text, bool is_text);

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
void write_csv_report(const ReportInput& input, std::ostream& out);
[[nodiscard]] std::string csv_report(const ReportInput& input);

}  // namespace smeltwise::calculation
