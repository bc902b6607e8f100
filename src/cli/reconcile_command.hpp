// `smeltwise-cli reconcile SHEET.json [--json] [--verbose]`: the month of the sheet's "production"
// section reconciled against its grids and furnace settings.
#pragma once

#include <ostream>
#include <string>

namespace smeltwise::cli {

// Prints the readable table, or with `json` one JSON document, on `out`; messages on `err`,
// console lines on `console`. A sheet that cannot be read, one without a production section and a
// month that cannot be reconciled give status "error" with the title and the message, and exit code
// EXIT_BAD_SHEET.
int run_reconcile(const std::string& sheet_path, bool json, std::ostream& out, std::ostream& err,
                  std::ostream& console);

}  // namespace smeltwise::cli
