// The CSV report of a charge: UTF-8 without BOM, CRLF after every row, minimal quoting.
#pragma once

#include <ostream>
#include <string>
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

// One cell as written: quoted when it holds a comma, quote, CR or LF (quotes doubled). A text
// cell that a spreadsheet would run as a formula (starts with =, +, -, @, tab or CR) gets a
// leading apostrophe first.
[[nodiscard]] std::string csv_cell(std::string_view text, bool is_text);

// The whole report. A file stream should be opened in binary mode so that the CR LF row ends
// reach the file unchanged. Write failures show in the stream's state.
void write_csv_report(const ReportInput& input, std::ostream& out);
[[nodiscard]] std::string csv_report(const ReportInput& input);

}  // namespace smeltwise::calculation
