// What smeltwise-cli says of itself: the usage lines every refusal of a command line ends with,
// and the whole --help text (the sheet format, the outputs and the exit codes).
#pragma once

#include <string>
#include <string_view>

namespace smeltwise::cli {

inline constexpr std::string_view USAGE =
    "usage: smeltwise-cli solve SHEET.json [--json] [--csv REPORT.csv] [--xlsx REPORT.xlsx]\n"
    "                     [--csv-semicolon REPORT.csv] [--why] [--why-csv WHY.csv] [--verbose]\n"
    "                     [--batch KG [--batch-step KG] [--batch-base ores|batch]]\n"
    "       smeltwise-cli reconcile SHEET.json [--json] [--verbose]\n"
    "       smeltwise-cli duplex FEMN.json SIMN.json [--share U|best] [--json] [--xlsx FILE]\n"
    "       smeltwise-cli sweep SHEET.json --price NAME --from A --to B [--json]\n"
    "       smeltwise-cli scenarios SHEET.json [--json]\n"
    "       smeltwise-cli --help\n"
    "       smeltwise-cli --version\n";

// The text of --help: usage, the sheet format, the outputs and the exit codes.
[[nodiscard]] std::string help_text();

}  // namespace smeltwise::cli
