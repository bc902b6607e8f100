/*
 * Carries a month from the sheet file to the printed report: load, check for a production section,
 * reconcile, then print as text or JSON. Each step needs the one before it, and a failure leaves
 * through refuse with EXIT_BAD_SHEET before any report is begun.
 */
#include "cli/reconcile_command.hpp"

#include "calculation/reconcile.hpp"
#include "cli/cli_report.hpp"
#include "cli/reconcile_report.hpp"
#include "cli/run_cli.hpp"
#include "cli/shared_options.hpp"
#include "entry/read_float.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::cli {
int run_reconcile(const std::string& sheet_path, bool json, std::ostream& out, std::ostream& err,
                  std::ostream& console) {
  const auto loaded = sheet::load_sheet(sheet_path);
  if (!loaded) return refuse(EXIT_BAD_SHEET, "Sheet Error", loaded.error(), json, out, err);
  const sheet::Sheet& sheet = loaded.value();
  if (sheet.production.empty()) {
    return refuse(EXIT_BAD_SHEET, "Reconcile Error",
                  "The sheet has no \"production\" section: give the month's tonnes charged, the "
                  "metal tapped and its analysis (see smeltwise-cli --help)",
                  json, out, err);
  }
  // The targets enter the calculation as numbers, so their entries are read first; reader and
  // calculation share the console stream.
  const double mn = entry::read_float(entry::text_of(sheet.targets, "Mn %"), console);
  const double si = entry::read_float(entry::text_of(sheet.targets, "Si %"), console);
  const auto reconciled = calculation::reconcile(
      {sheet.product, sheet.ores, sheet.reductants_fluxes, sheet.production, sheet.furnace, mn, si},
      console);
  if (!reconciled)
    return refuse(EXIT_BAD_SHEET, "Reconcile Error", reconciled.error(), json, out, err);
  if (json) {
    out << dump_document(reconcile_json(reconciled.value(), sheet.product));
  } else {
    out << reconcile_text(reconciled.value(), sheet.product);
  }
  // Zero here means a month reconciled. When the report cannot be written, run_cli puts
  // EXIT_OUTPUT_FAILED in place of this code alone.
  return EXIT_CHARGE_FOUND;
}

}  // namespace smeltwise::cli
