// The CSV report round trip: any material names and any numbers in, a report out that an RFC 4180
// reader (written here, independently of the writer) parses back into exactly the rows and cells
// of the report: the fixed labels, every name as given (behind an apostrophe where a spreadsheet
// would take it for a formula) and every number as the C library prints it with the report's
// decimals.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/csv_report.hpp"
#include "chemistry/constants.hpp"
#include "fuzz_check.hpp"

using smeltwise::fuzz::check;
using Row = std::vector<std::string>;

namespace {

// RFC 4180: records end with CR LF (the last one included); fields are separated by commas; a
// field is bare (no comma, quote, CR or LF) or enclosed in quotes with quotes doubled inside.
// nullopt for any text that breaks these rules.
std::optional<std::vector<Row>> read_rfc4180(std::string_view text) {
  std::vector<Row> records;
  std::size_t i = 0;
  while (i < text.size()) {
    Row record;
    while (true) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        ++i;
        while (true) {
          if (i >= text.size()) return std::nullopt;  // unterminated quote
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          field += text[i++];
        }
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
          if (text[i] == '"') return std::nullopt;  // a quote inside a bare field
          field += text[i++];
        }
      }
      record.push_back(std::move(field));
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      if (text.substr(i, 2) != "\r\n") return std::nullopt;  // junk after a field, or no CR LF
      i += 2;
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

std::string printed(double value, int decimals) {
  char buf[400];
  const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  check(n > 0 && static_cast<std::size_t>(n) < sizeof buf, "snprintf fits");
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string guarded(const std::string& name) {
  const bool formula = !name.empty() && (name[0] == '=' || name[0] == '+' || name[0] == '-' ||
                                         name[0] == '@' || name[0] == '\t' || name[0] == '\r');
  return formula ? "'" + name : name;
}

double number(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return in.ConsumeFloatingPointInRange<double>(0.0, 1000.0);  // the usual magnitudes
    case 1:
      return in.ConsumeFloatingPointInRange<double>(-1.0, 1.0);  // rounding to -0.000 and 0.005
    case 2: {
      double value = 0.0;  // any bit pattern: infinities, NaN, subnormals, the largest doubles
      const auto bytes = in.ConsumeBytes<std::uint8_t>(sizeof value);
      if (bytes.size() == sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
      return value;
    }
    default:
      return in.ConsumeFloatingPoint<double>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  smeltwise::calculation::ReportInput r;
  r.targets = {number(in), number(in), number(in), number(in), number(in), number(in)};
  r.achieved.Mn = number(in);
  r.achieved.Fe = number(in);
  r.achieved.Si = number(in);
  r.achieved.C = number(in);
  r.achieved.P = number(in);
  r.achieved.S = number(in);
  r.T = number(in);
  r.slag_mass = number(in);
  r.basicity = number(in);
  r.mn_fe_ratio = number(in);
  r.MnO_slag = number(in);
  r.grand_total = number(in);
  const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 8);
  for (std::size_t k = 0; k < n; ++k) {
    smeltwise::optimiser::ChargeLine line;
    line.name = in.ConsumeRandomLengthString(64);
    line.weight = number(in);
    line.cost_per_mt = number(in);
    r.lines.push_back(std::move(line));
  }
  if (in.remaining_bytes() > 0) r.lines.push_back({in.ConsumeRemainingBytesAsString(), 1.0, 1.0});

  const std::string report = smeltwise::calculation::csv_report(r);
  const auto records = read_rfc4180(report);
  check(records.has_value(), "the report is RFC 4180", report);

  const auto& t = r.targets;
  const auto& a = r.achieved;
  const double mno_pct =
      r.slag_mass > smeltwise::chemistry::EPS ? r.MnO_slag / r.slag_mass * 100.0 : 0.0;
  std::vector<Row> expected{{"METAL COMPOSITION"},
                            {"Element", "Target %", "Achieved %"},
                            {"Mn", printed(t.Mn, 3), printed(a.Mn, 3)},
                            {"Fe", printed(t.Fe, 3), printed(a.Fe, 3)},
                            {"Si", printed(t.Si, 3), printed(a.Si, 3)},
                            {"C", printed(t.C, 3), printed(a.C, 3)},
                            {"P", printed(t.P, 3), printed(a.P, 3)},
                            {"S", printed(t.S, 3), printed(a.S, 3)},
                            {""},
                            {"SLAG CHEMISTRY"},
                            {"Total Slag (MT)", printed(r.slag_mass, 3)},
                            {"Slag/Metal Ratio", printed(r.slag_mass / r.T, 3)},
                            {"Basicity", printed(r.basicity, 3)},
                            {"Mn/Fe Ratio (Ores Blend)", printed(r.mn_fe_ratio, 3)},
                            {"MnO in Slag (%)", printed(mno_pct, 2)},
                            {""},
                            {"MATERIAL BALANCE"},
                            {"Material", "Weight (MT)", "Cost/MT", "Total Cost"}};
  for (const auto& line : r.lines) {
    expected.push_back({guarded(line.name), printed(line.weight, 3), printed(line.cost_per_mt, 2),
                        printed(line.weight * line.cost_per_mt, 2)});
  }
  expected.push_back({"Grand Total", "", "", printed(r.grand_total, 2)});

  check(records->size() == expected.size(), "the report has 19 + n rows", report);
  for (std::size_t k = 0; k < expected.size(); ++k) {
    check((*records)[k] == expected[k], "every cell reads back as written", report);
  }
  return 0;
}
