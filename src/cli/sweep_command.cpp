/*
 * Walks one price over a range and prints the result as a table or as one JSON document. run_sweep
 * checks the arguments, loads the sheet, calculates it once, prepares the sweep from that run and
 * then walks the price. Each stage is tested before the next uses its value, and the first failure
 * ends the command through refuse. sweep_json and sweep_text both take the finished sweep and only
 * format it.
 */
#include "cli/sweep_command.hpp"

#include "cli/cli_report.hpp"
#include "cli/plan_options.hpp"
#include "cli/shared_options.hpp"
#include "cli/text_table.hpp"
#include "common/number_text.hpp"
#include "plan/quiet_road.hpp"
#include "plan/sheet_input.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::cli {
namespace {

// The separator depends on text still being empty, so the first entry gets none: two lines give "A
// 1.500, B 0.250", and no lines give an empty cell.
std::string charge_text(const std::vector<plan::SweepLine>& lines) {
  std::string text;
  for (const plan::SweepLine& line : lines)
    text += (text.empty() ? "" : ", ") + line.name + " " + fixed(line.weight, 3);
  return text;
}

}  // namespace

// Numbers go in unrounded, unlike in sweep_text. The status is fixed because run_sweep sends
// failures to refuse and calls this only with a finished sweep.
Json sweep_json(const plan::PriceSweep& sweep) {
  Json doc = Json::object();
  doc["status"] = "ok";
  doc["price"] = sweep.price;
  doc["from"] = sweep.from;
  doc["to"] = sweep.to;
  Json pieces = Json::array();
  for (const plan::SweepPiece& piece : sweep.pieces) {
    Json p = Json::object();
    p["from"] = piece.from;
    p["to"] = piece.to;
    Json lines = Json::array();
    for (const plan::SweepLine& line : piece.lines)
      lines.push_back(Json{{"name", line.name}, {"weight", line.weight}});
    p["lines"] = std::move(lines);
    p["objective_from"] = piece.objective_from;
    p["objective_to"] = piece.objective_to;
    p["materials_cost_from"] = piece.materials_cost_from;
    p["materials_cost_to"] = piece.materials_cost_to;
    p["swept_weight"] = piece.swept_weight;
    pieces.push_back(std::move(p));
  }
  doc["pieces"] = std::move(pieces);
  Json gaps = Json::array();
  for (const plan::SweepGap& gap : sweep.gaps)
    gaps.push_back(Json{{"from", gap.from}, {"to", gap.to}, {"why", gap.why}});
  doc["gaps"] = std::move(gaps);
  return doc;
}

std::string sweep_text(const plan::PriceSweep& sweep) {
  // One flag switches the title, units, headings and decimals together, so the swept column is
  // read as kWh or as MT throughout.
  const bool energy = sweep.energy();
  std::string text = "Price Sweep: " + (energy ? std::string("energy price") : sweep.price) +
                     " from " + shortest(sweep.from) + " to " + shortest(sweep.to) +
                     (energy ? " per kWh" : " per MT") + " (today " + shortest(sweep.today) + "; " +
                     shortest(sweep.T) + " MT of metal)\n";
  // The headings are the first row, so table counts them in the column widths. Their order must
  // match the cells pushed below and the alignments.
  std::vector<std::vector<std::string>> rows{
      {"From", "To", energy ? "Charge kWh" : "Swept MT",
       energy ? "kWh per MT metal" : "MT per MT metal", "Objective from", "Objective to",
       "Materials cost from", "Materials cost to", "Charge (MT)"}};
  for (const plan::SweepPiece& p : sweep.pieces) {
    // Energy prices get four decimals because two would hide small steps: 0.0525 would read 0.05.
    rows.push_back(
        {fixed(p.from, energy ? 4 : 2), fixed(p.to, energy ? 4 : 2), fixed(p.swept_weight, 3),
         fixed(p.swept_weight / sweep.T, 3), fixed(p.objective_from, 2), fixed(p.objective_to, 2),
         fixed(p.materials_cost_from, 2), fixed(p.materials_cost_to, 2), charge_text(p.lines)});
  }
  // table takes its number of columns from this list, so a cell added to the rows without an entry
  // here would be dropped.
  const std::vector<Align> align{Align::right, Align::right, Align::right,
                                 Align::right, Align::right, Align::right,
                                 Align::right, Align::right, Align::left};
  text += table(rows, align, "  ");
  for (const plan::SweepGap& gap : sweep.gaps)
    text += "No LP charge from " + shortest(gap.from) + " to " + shortest(gap.to) + ": " + gap.why +
            "\n";
  return text;
}

int run_sweep(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
              const CliServices& services) {
  // Taken from the raw arguments, because a command line that fails to parse must still be refused
  // in the form the caller asked for.
  const bool json = mentions_json(args);
  auto parsed = parse_plan_arguments(args, "sweep", {"--price", "--from", "--to"});
  // A request for help is let through without the three options.
  if (parsed && !parsed->help) {
    // The first option missing in this order is the one named: with only --from given, the message
    // is "sweep needs --price".
    for (const char* needed : {"--price", "--from", "--to"}) {
      if (parsed->values.count(needed) == 0) {
        // The failure replaces the parsed arguments, so the check below handles it like a parse
        // error. The loop must stop here, since parsed no longer holds values to look in.
        parsed = Result<PlanArguments>::fail(std::string("sweep needs ") + needed);
        break;
      }
    }
  }
  if (!parsed) return refuse(EXIT_USAGE, "Usage Error", parsed.error(), json, out, err);
  // Whoever asked for JSON reads JSON, also for the help.
  if (parsed->help) return print_help(help_text(), parsed->json, out);
  // at() finds both keys because the loop above has already refused a command line without them.
  const auto from = option_number(parsed->values.at("--from"));
  const auto to = option_number(parsed->values.at("--to"));
  if (!from || !to)
    return refuse(EXIT_USAGE, "Usage Error",
                  "--from and --to need numbers (\"" + parsed->values.at("--from") + "\", \"" +
                      parsed->values.at("--to") + "\")",
                  json, out, err);

  // The sheet is read only once the command line is known to be usable, so a usage error is
  // reported first.
  const auto loaded = sheet::load_sheet(parsed->sheet);
  if (!loaded) return refuse(EXIT_BAD_SHEET, "Sheet Error", loaded.error(), json, out, err);
  // The console is built on err, which keeps out for the report alone.
  const plan::QuietRun run = plan::run_quietly(
      plan::input_of(loaded.value()), {console_of(services, err), services.log, services.solvers});
  const auto setup = plan::sweep_setup(run);
  if (!setup) return refuse(EXIT_BAD_SHEET, "Sweep Error", setup.error(), json, out, err);
  // The two ends are not compared here; a range that sweep_price refuses comes back as its error.
  const auto sweep = plan::sweep_price(setup.value(), parsed->values.at("--price"), *from, *to);
  if (!sweep) return refuse(EXIT_USAGE, "Sweep Error", sweep.error(), json, out, err);
  if (json) {
    out << dump_document(sweep_json(sweep.value()));
  } else {
    out << sweep_text(sweep.value());
  }
  // Gaps in the range do not change the exit code; they appear only in the report.
  return EXIT_CHARGE_FOUND;
}

}  // namespace smeltwise::cli
