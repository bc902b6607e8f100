/*
 * Lays out an assessed charge as report rows and writes those rows as CSV text. make_report_input
 * gathers the targets, the lines and the assessment's figures; report_rows turns them into cells
 * that still hold unrounded values; write_csv_report walks the cells and passes each to csv_number
 * or csv_cell, where the dialect's rounding, decimal mark and quoting are applied. Nothing is kept
 * between calls, so one input can be written in several dialects.
 */
#include "calculation/csv_report.hpp"

#include <sstream>
#include <utility>

#include "common/number_text.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::calculation {
namespace {

ReportCell text(std::string value) {
  return ReportCell{ReportCell::Kind::text, std::move(value), 0, 0};
}

ReportCell number(double value, int decimals) {
  return ReportCell{ReportCell::Kind::number, {}, value, decimals};
}

}  // namespace

std::string csv_cell(std::string_view text, bool is_text, const CsvDialect& dialect) {
  std::string cell;
  // A spreadsheet would run such a name as a formula; the apostrophe keeps it text.
  if (is_text && !text.empty() &&
      std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    cell += '\'';
  }
  cell += text;
  // The search runs over the finished cell, apostrophe included. The plain dialect's empty
  // also_quoted matches no character, so only the separator, quotes and line ends count there.
  const bool needs_quotes = cell.find_first_of("\"\r\n") != std::string::npos ||
                            cell.find(dialect.separator) != std::string::npos ||
                            cell.find_first_of(dialect.also_quoted) != std::string::npos;
  if (!needs_quotes) return cell;
  std::string quoted = "\"";
  // Inner quotes are doubled so that a reader does not take them for the end of the cell: 5" lump
  // is written as "5"" lump".
  for (const char ch : cell) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  quoted += '"';
  return quoted;
}

// The mark is swapped before the quoting is decided. In the decimal-comma form 75 with three
// decimals goes from 75.000 to 75,000, and its comma then gets the cell quoted.
std::string csv_number(double value, int decimals, const CsvDialect& dialect) {
  std::string text = fixed(value, decimals);
  if (dialect.decimal_mark != '.') {
    for (char& ch : text) {
      if (ch == '.') ch = dialect.decimal_mark;
    }
  }
  // Passed as no text, or a negative number such as -2.50 would get the apostrophe and be read as
  // text.
  return csv_cell(text, false, dialect);
}

ReportTargets read_report_targets(const std::function<std::string(std::string_view title)>& text_of,
                                  std::ostream& console) {
  auto read = [&](std::string_view title) { return entry::read_float(text_of(title), console); };
  ReportTargets targets;
  targets.Mn = read("Mn %");
  targets.Fe = read("Fe %");
  targets.Si = read("Si %");
  targets.C = read("C %");
  targets.P = read("P %");
  targets.S = read("S %");
  return targets;
}

ReportInput make_report_input(const ReportTargets& targets,
                              const std::vector<optimiser::ChargeLine>& lines, double T,
                              const ChargeAssessment& assessment) {
  ReportInput input;
  input.targets = targets;
  input.lines = lines;
  input.T = T;
  input.slag_mass = assessment.slag_mass;
  input.basicity = assessment.basicity;
  input.mn_fe_ratio = assessment.mn_fe_ratio;
  // This is a mass in MT; report_rows turns it into a percentage of the slag mass.
  input.MnO_slag = assessment.mno_slag_mass;
  input.achieved = assessment.achieved;
  input.grand_total = assessment.grand_total;
  return input;
}

std::vector<ReportRow> report_rows(const ReportInput& input) {
  using Kind = ReportRow::Kind;
  const auto& t = input.targets;
  const auto& a = input.achieved;
  std::vector<ReportRow> rows;
  rows.push_back({Kind::title, {text("METAL COMPOSITION")}});
  rows.push_back({Kind::header, {text("Element"), text("Target %"), text("Achieved %")}});
  rows.push_back({Kind::line, {text("Mn"), number(t.Mn, 3), number(a.Mn, 3)}});
  rows.push_back({Kind::line, {text("Fe"), number(t.Fe, 3), number(a.Fe, 3)}});
  rows.push_back({Kind::line, {text("Si"), number(t.Si, 3), number(a.Si, 3)}});
  rows.push_back({Kind::line, {text("C"), number(t.C, 3), number(a.C, 3)}});
  rows.push_back({Kind::line, {text("P"), number(t.P, 3), number(a.P, 3)}});
  rows.push_back({Kind::line, {text("S"), number(t.S, 3), number(a.S, 3)}});
  // A row without cells comes out as a bare line end.
  rows.push_back({Kind::blank, {}});
  rows.push_back({Kind::title, {text("SLAG CHEMISTRY")}});
  rows.push_back({Kind::line, {text("Total Slag (MT)"), number(input.slag_mass, 3)}});
  // T has to be above 0 for this ratio: 30 MT of slag on 100 MT of metal gives 0.300.
  rows.push_back({Kind::line, {text("Slag/Metal Ratio"), number(input.slag_mass / input.T, 3)}});
  rows.push_back({Kind::line, {text("Basicity"), number(input.basicity, 3)}});
  rows.push_back({Kind::line, {text("Mn/Fe Ratio (Ores Blend)"), number(input.mn_fe_ratio, 3)}});
  rows.push_back(
      {Kind::line,
       {text("MnO in Slag (%)"), number(slag_share_pct(input.MnO_slag, input.slag_mass), 2)}});
  rows.push_back({Kind::blank, {}});
  rows.push_back({Kind::title, {text("MATERIAL BALANCE")}});
  rows.push_back(
      {Kind::header, {text("Material"), text("Weight (MT)"), text("Cost/MT"), text("Total Cost")}});
  for (const auto& line : input.lines) {
    rows.push_back({Kind::line,
                    {text(line.name), number(line.weight, 3), number(line.cost_per_mt, 2),
                     number(line.weight * line.cost_per_mt, 2)}});
  }
  // The two empty cells keep the sum under "Total Cost", as in Grand Total,,,1250.00. The sum is
  // the assessment's own, not an addition of the rounded line costs, so the last digit can differ
  // from what the shown lines add up to.
  rows.push_back(
      {Kind::total, {text("Grand Total"), text(""), text(""), number(input.grand_total, 2)}});
  return rows;
}

void write_csv_report(const ReportInput& input, std::ostream& out, const CsvDialect& dialect) {
  // The mark has to come before the first row, as it only counts at the very start of a file.
  if (dialect.byte_order_mark) out << "\xEF\xBB\xBF";
  for (const ReportRow& row : report_rows(input)) {
    bool first = true;
    for (const ReportCell& cell : row.cells) {
      // Written before each cell but the first, so no row ends in a stray separator.
      if (!first) out << dialect.separator;
      first = false;
      if (cell.kind == ReportCell::Kind::number) {
        out << csv_number(cell.value, cell.decimals, dialect);
      } else {
        // Titles and column headers pass through here as well as material names, so the formula
        // rule covers them too.
        out << csv_cell(cell.text, true, dialect);
      }
    }
    out << "\r\n";
  }
}

std::string csv_report(const ReportInput& input, const CsvDialect& dialect) {
  std::ostringstream out;
  write_csv_report(input, out, dialect);
  return out.str();
}

}  // namespace smeltwise::calculation
