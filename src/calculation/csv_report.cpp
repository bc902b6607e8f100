#include "calculation/csv_report.hpp"

#include <initializer_list>
#include <sstream>

#include "common/number_text.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::calculation {
namespace {

struct Cell {
  std::string text;
  bool is_text = true;
};

Cell number(double value, int decimals) { return Cell{fixed(value, decimals), false}; }

void write_row(std::ostream& out, std::initializer_list<Cell> cells) {
  bool first = true;
  for (const auto& cell : cells) {
    if (!first) out << ',';
    first = false;
    out << csv_cell(cell.text, cell.is_text);
  }
  out << "\r\n";
}

}  // namespace

std::string csv_cell(std::string_view text, bool is_text) {
  std::string cell;
  // A spreadsheet would run such a name as a formula; the apostrophe keeps it text.
  if (is_text && !text.empty() &&
      std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    cell += '\'';
  }
  cell += text;
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char ch : cell) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  quoted += '"';
  return quoted;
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
  input.MnO_slag = assessment.mno_slag_mass;
  input.achieved = assessment.achieved;
  input.grand_total = assessment.grand_total;
  return input;
}

void write_csv_report(const ReportInput& input, std::ostream& out) {
  const auto& t = input.targets;
  const auto& a = input.achieved;
  write_row(out, {{"METAL COMPOSITION"}});
  write_row(out, {{"Element"}, {"Target %"}, {"Achieved %"}});
  write_row(out, {{"Mn"}, number(t.Mn, 3), number(a.Mn, 3)});
  write_row(out, {{"Fe"}, number(t.Fe, 3), number(a.Fe, 3)});
  write_row(out, {{"Si"}, number(t.Si, 3), number(a.Si, 3)});
  write_row(out, {{"C"}, number(t.C, 3), number(a.C, 3)});
  write_row(out, {{"P"}, number(t.P, 3), number(a.P, 3)});
  write_row(out, {{"S"}, number(t.S, 3), number(a.S, 3)});
  write_row(out, {});
  write_row(out, {{"SLAG CHEMISTRY"}});
  write_row(out, {{"Total Slag (MT)"}, number(input.slag_mass, 3)});
  write_row(out, {{"Slag/Metal Ratio"}, number(input.slag_mass / input.T, 3)});
  write_row(out, {{"Basicity"}, number(input.basicity, 3)});
  write_row(out, {{"Mn/Fe Ratio (Ores Blend)"}, number(input.mn_fe_ratio, 3)});
  write_row(out, {{"MnO in Slag (%)"}, number(slag_share_pct(input.MnO_slag, input.slag_mass), 2)});
  write_row(out, {});
  write_row(out, {{"MATERIAL BALANCE"}});
  write_row(out, {{"Material"}, {"Weight (MT)"}, {"Cost/MT"}, {"Total Cost"}});
  for (const auto& line : input.lines) {
    write_row(out, {{line.name},
                    number(line.weight, 3),
                    number(line.cost_per_mt, 2),
                    number(line.weight * line.cost_per_mt, 2)});
  }
  write_row(out, {{"Grand Total"}, {""}, {""}, number(input.grand_total, 2)});
}

std::string csv_report(const ReportInput& input) {
  std::ostringstream out;
  write_csv_report(input, out);
  return out.str();
}

}  // namespace smeltwise::calculation
