/*
 * Turns the words after "duplex" into a plan of two linked furnaces and an exit code. run_duplex
 * parses the words first; a line it cannot use ends in refuse_usage and a call for help in
 * print_help, both before a sheet is loaded. Otherwise a DuplexCommand prepares the FeMn sheet,
 * then the SiMn sheet, hands both to plan::plan_duplex, writes the workbook if one is asked for
 * and then prints the report. Failures of a sheet and of the plan go through one printer, fail,
 * whose return value becomes the exit code.
 */
#include "cli/duplex_command.hpp"

#include <fmt/format.h>

#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

#include "calculation/why_report.hpp"
#include "cli/cli_report.hpp"
#include "cli/duplex_report.hpp"
#include "cli/shared_options.hpp"
#include "entry/read_float.hpp"
#include "plan/duplex_figures.hpp"
#include "plan/duplex_furnaces.hpp"
#include "plan/duplex_plan.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::cli {
namespace {

// What parse hands to DuplexCommand. With help set the two sheet paths are still empty, because
// parse returns before it fills them, so help has to be looked at first.
struct DuplexArguments {
  std::string femn, simn;
  // Leaving --share out and typing "--share best" end in the same nullopt.
  std::optional<double> share;  // nullopt: the best
  bool json = false;
  bool help = false;
  // Holds a path when --xlsx was given, and serves parse as the mark that the option was seen.
  std::optional<std::string> xlsx;
};

// A share as typed: "best", or a number from 0 to 1.
Result<std::optional<double>> read_share(const std::string& text) {
  using R = Result<std::optional<double>>;
  // An exact, lower-case match; any other spelling is read as a number. A successful result that
  // holds nullopt means the best share, while a failed result means the text cannot be used.
  if (text == "best") return R::ok(std::nullopt);
  const std::optional<double> value = entry::parse_decimal(text);
  // The test for a missing value stands first, so the dereferences after it are valid. NaN would
  // pass both comparisons, since each is false for it, hence isfinite. Both ends belong to the
  // range: 0 and 1 pass, while 40 is refused as above 1, so a percentage typed as such is not
  // taken for forty times the slag.
  if (!value || !std::isfinite(*value) || *value < 0 || *value > 1)
    return R::fail("--share takes \"best\" or a share from 0 to 1 (0.4 for 40 %), not \"" + text +
                   "\"");
  return R::ok(*value);
}

// Walks the words once from left to right, sorting them into sheets and options, and checks what
// depends on the whole line after the loop. A bad option ends the walk at once, so an unknown
// option is refused even when help was asked for before it. The log file's path is needed just for
// the check that the workbook does not land on it.
Result<DuplexArguments> parse(const std::vector<std::string>& args,
                              const std::filesystem::path& log_file) {
  using R = Result<DuplexArguments>;
  DuplexArguments parsed;
  std::vector<std::string> sheets;
  // Needed beside parsed.share: "--share best" leaves that field empty, so a second --share after
  // it could not be noticed from the field alone.
  bool share_seen = false;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Sheets may stand before, between or after the options. Their order is kept, and their number
    // is judged after the loop so that the message can tell how many were given.
    if (!is_option(arg, options_end)) {
      sheets.push_back(arg);
      continue;
    }
    // True means the word is used up, so the branches below see duplex's own options and the
    // unknown ones.
    if (read_shared_option(arg, options_end, parsed.help, parsed.json)) continue;
    // Fetches an option's value in either spelling: "--share 0.4" takes the next word,
    // "--share=0.4" the text after the sign. It captures by reference because the first spelling
    // advances i, which makes the loop step over the value. Call it once per option: a second call
    // in that spelling would swallow another word.
    const auto value = [&](const std::string& name) -> Result<std::string> {
      if (arg == name) {
        // Guards the index below: with three words and the option at i = 2, i + 1 is 3 and there
        // is no word left to take.
        if (i + 1 >= args.size()) return Result<std::string>::fail(name + " needs a value");
        // The next word is taken as it stands, even when it begins with a dash, so "--share -1"
        // reaches read_share and gets the message about the range instead of one about an unknown
        // option.
        return Result<std::string>::ok(args[++i]);
      }
      // Skips the name and the "=": "--share" has 7 characters, so the value of "--share=0.4"
      // starts at index 8. For a bare "--share=" index 8 equals the length; substr then gives an
      // empty text without throwing, and the next check refuses it.
      std::string v = arg.substr(name.size() + 1);
      if (v.empty()) return Result<std::string>::fail(name + " needs a value");
      return Result<std::string>::ok(std::move(v));
    };
    // The "=" in the prefix test keeps longer words such as "--shares" out of this branch; they
    // end in the unknown option message.
    if (arg == "--share" || arg.rfind("--share=", 0) == 0) {
      if (share_seen) return R::fail("--share is given more than once");
      share_seen = true;
      auto text = value("--share");
      if (!text) return R::fail(text.error());
      auto share = read_share(*text);
      if (!share) return R::fail(share.error());
      // The result's value is itself an optional, so for "best" this stores nullopt and leaves the
      // choice to the planner.
      parsed.share = *share;
    } else if (arg == "--xlsx" || arg.rfind("--xlsx=", 0) == 0) {
      // No separate flag is needed here as for --share, since an accepted --xlsx gives the field a
      // value.
      if (parsed.xlsx) return R::fail("--xlsx is given more than once");
      auto path = value("--xlsx");
      // The helper fails for one reason, a missing value, so this fixed text loses nothing of its
      // message.
      if (!path) return R::fail("--xlsx needs a file name");
      parsed.xlsx = std::move(path).value();
    } else {
      return R::fail("unknown option \"" + arg + "\" (duplex takes --share, --json and --xlsx)");
    }
  }
  // Has to stand before the count of the sheets: help is usually asked for without any, and the
  // count would refuse it.
  if (parsed.help) return R::ok(std::move(parsed));
  if (sheets.size() != 2)
    return R::fail(
        fmt::format("duplex takes two sheets, the HC FeMn furnace's and the HC SiMn "
                    "furnace's ({} given)",
                    sheets.size()));
  // The count above makes both indexes valid. Position alone decides which furnace a sheet stands
  // for; run passes the product that belongs to the position along with the path.
  parsed.femn = sheets[0];
  parsed.simn = sheets[1];
  if (parsed.xlsx) {
    // Done before anything is planned or written, since a workbook written over an input would
    // destroy the sheet. Both sheets are compared, whichever furnace they belong to.
    for (const std::string& sheet : sheets) {
      if (same_file(sheet, *parsed.xlsx))
        return R::fail("the workbook \"" + *parsed.xlsx + "\" would overwrite the sheet");
    }
    // An empty log path is skipped, so same_file is not asked about a file without a name.
    if (!log_file.empty() && same_file(log_file, *parsed.xlsx))
      return R::fail("the workbook \"" + *parsed.xlsx + "\" would overwrite the log file");
  }
  return R::ok(std::move(parsed));
}

// One run of the command for arguments that passed parse. It owns the arguments but keeps
// references to the streams and the services, so these have to outlive it. run is the one entry;
// prepare and fail work for it on the same members.
class DuplexCommand {
 public:
  DuplexCommand(DuplexArguments args, std::ostream& out, std::ostream& err,
                const CliServices& services)
      : args_(std::move(args)), out_(out), err_(err), services_(services) {}

  // Stops at the first failure, except that of the export: when the workbook cannot be written the
  // report is still printed, and the failure shows in the exit code. Each path prints one outcome,
  // so with --json `out` receives a single document.
  int run() {
    // An empty result has already been printed and has set code_, so there is just the code to
    // return. The second sheet is then not loaded: with two bad sheets the user sees the error of
    // the first.
    std::optional<plan::PreparedFurnace> femn = prepare(args_.femn, chemistry::Product::hc_femn);
    if (!femn) return code_;
    std::optional<plan::PreparedFurnace> simn = prepare(args_.simn, chemistry::Product::hc_simn);
    if (!simn) return code_;

    services_.log.info("Starting duplex plan");
    // The share goes over as parsed, so nullopt leaves it to the planner to settle. Both
    // dereferences are valid because the checks above returned on an empty furnace.
    const plan::DuplexOutcome outcome =
        plan::plan_duplex(*femn, *simn, plan::PlanOptions{args_.share}, services_.solvers,
                          console_of(services_, err_));
    if (!outcome.plan) {
      // Read without a check of its own: an outcome without a plan must carry a failure.
      const plan::PlanFailure& f = *outcome.failure;
      services_.log.error("Duplex plan failed - " + f.message);
      // One flag picks both the exit code and the status word, so a script reading the code and
      // one reading the document get the same answer.
      return fail(outcome.no_solution ? EXIT_NO_SOLUTION : EXIT_REPORT_FAILED,
                  outcome.no_solution ? "no_solution" : "error", f);
    }
    const plan::DuplexPlan& plan = *outcome.plan;
    services_.log.info(fmt::format("Duplex plan at a slag share of {}: objective {:.2f}",
                                   plan::share_percent(plan.share), plan.objective));

    // Stays empty in two cases: no workbook was asked for, or it was written. The confirmation
    // further down therefore tests args_.xlsx as well.
    std::optional<std::string> export_error;
    // The workbook comes before the report because the JSON document carries the outcome of the
    // export in its status, and that must be known before the document is printed.
    if (args_.xlsx) {
      // A failure can arrive in two ways, as a returned text or as an exception. Building the
      // workbook's contents also stands inside the try, so an exception there costs the export and
      // not the report; both ways end in export_error and are treated alike from here on.
      try {
        export_error = calculation::write_xlsx_workbook(
            *args_.xlsx, plan::duplex_workbook(plan, *femn, *simn, console_of(services_, err_)));
      } catch (const std::exception& ex) {
        export_error = "Error writing '" + *args_.xlsx + "': " + ex.what();
      }
    }
    if (args_.json) {
      Json doc = duplex_json(plan, *femn, *simn);
      if (export_error) {
        // The failure's fields are set first and the plan's are filled in behind them. A key that
        // both have keeps the failure's value, so "status" reads "error" and not the "ok" of
        // duplex_json, while all the figures of the plan stay in the document.
        Json failed = json_failure("error", "Export Error", *export_error, {});
        for (auto& [key, value] : doc.items())
          if (!failed.contains(key)) failed[key] = value;
        // The plan's document is replaced after the loop and not before, because the loop still
        // reads from it.
        doc = std::move(failed);
      }
      out_ << dump_document(doc);
    } else {
      out_ << duplex_text(plan, *femn, *simn);
    }
    // With --json this line goes to `err`, since text after the document on `out` would break a
    // program that parses it. In the readable form it closes the report.
    if (args_.xlsx && !export_error) {
      (args_.json ? err_ : out_) << "Saved: Report exported successfully! (" << *args_.xlsx
                                 << ")\n";
    }
    // Told on `err` in both forms and turned into the exit code, so a caller notices the missing
    // workbook although the plan on `out` is complete.
    if (export_error) {
      err_ << "Export Error: " << *export_error << '\n';
      return EXIT_REPORT_FAILED;
    }
    return EXIT_CHARGE_FOUND;
  }

 private:
  // Loads one sheet and has it prepared for the given product. It can fail at reading the file or
  // at the preparation; either way the message is printed and code_ is set before nullopt is
  // returned, and the caller prints nothing more. On success code_ is left as it was.
  std::optional<plan::PreparedFurnace> prepare(const std::string& path,
                                               chemistry::Product product) {
    // The quoted path goes into the load error and, as the label, into the preparation: with two
    // sheets on the line a message has to tell which one it means.
    const std::string label = "\"" + path + "\"";
    auto loaded = sheet::load_sheet(path);
    if (!loaded) {
      // The failure is filled by position: title, message, no warnings, no reasons. A change to
      // the order of PlanFailure's fields has to be followed here.
      code_ = fail(EXIT_BAD_SHEET, "error",
                   {"Sheet Error",
                    std::string(chemistry::product_name(product)) + " sheet " + label + ": " +
                        loaded.error(),
                    {},
                    std::nullopt});
      return std::nullopt;
    }
    plan::FurnacePreparation prepared =
        plan::prepare_furnace(*loaded, label, product, console_of(services_, err_), services_.log);
    if (!prepared.furnace) {
      // Relies on the same rule as the plan's outcome: a preparation without a furnace carries a
      // failure, which is passed on with its own title and warnings.
      code_ = fail(EXIT_BAD_SHEET, "error", *prepared.failure);
      return std::nullopt;
    }
    // A member of a local object is not moved from by a plain return, so std::move is what spares
    // the copy of the furnace here.
    return std::move(prepared.furnace);
  }

  // Prints one failure and gives `code` back, so a caller can report and return in one statement.
  // With --json all of it, warnings included, goes into one document on `out`. Otherwise the
  // warnings and the message go to `err`, and `out` gets the explanation if there is one.
  int fail(int code, std::string_view status, const plan::PlanFailure& f) {
    if (args_.json) {
      Json doc = json_failure(status, f.title, f.message, f.warnings);
      // The key is added when there are reasons to tell and is otherwise absent, not null, so
      // readers of the document have to test for it.
      if (f.why) doc["why"] = why_json(*f.why);
      out_ << dump_document(doc);
    } else {
      // Warnings go first, so that the message that ended the command stands below them.
      for (const auto& warning : f.warnings) err_ << "Warning: " << warning << '\n';
      err_ << f.title << ": " << f.message << '\n';
      if (f.why) out_ << why_text(calculation::why_report(*f.why));
    }
    return code;
  }

  DuplexArguments args_;
  std::ostream& out_;
  std::ostream& err_;
  const CliServices& services_;
  // Carries the exit code of a failed prepare to run, whose optional result has no room for it.
  // run reads it just after an empty result, so the starting value is not what ends up returned.
  int code_ = EXIT_CHARGE_FOUND;
};

}  // namespace

// Used in two places: run_duplex prints it alone for help on this command, and help_text sets it
// into the full help. The unindented heading and the closing line break suit that second place.
std::string duplex_help_text() {
  // A raw string, printed as typed; a closing parenthesis directly followed by a double quote
  // would end it, so that pair must stay out of the text. The options, the limits of the share,
  // the JSON keys and the exit codes are told here by hand and have to be changed together with
  // parse, run and duplex_json.
  return R"(Duplex plan
  smeltwise-cli duplex FEMN.json SIMN.json [--share U|best] [--json] [--xlsx FILE] plans an HC
  FeMn furnace and an HC SiMn furnace together: the FeMn furnace's slag, a share U of it (0 to
  1; default best), is charged to the SiMn furnace, and one linear program finds both charges,
  knowing what the slag is worth in the SiMn furnace. Each sheet goes through the checks of a
  single calculation (a failure names the sheet); the first must be HC FeMn, the second HC SiMn.
  The best share is the least objective of a sweep of the shares 0, 0.01, ..., 1 refined to
  0.001. The separate plan is today's way: the FeMn furnace optimised alone, then the SiMn
  furnace with its slag; the gain is separate less joint (objective, and money: materials, and
  energy where priced). The recoveries set how rich the slag is: with the default FeMn Mn
  recovery 0.82 it holds about a quarter Mn; a plant run for a rich slag (30-42 % Mn) sets a
  lower Mn recovery (about 0.6-0.75) in the FeMn sheet's furnace settings.
  Text: both furnaces' reports, the slag sent, the joint plan against the separate plan, the
  best share, notes, the cost against the share.
  --xlsx FILE: the plan as a workbook (both charges, the slag, the comparison, the curve).
  JSON (--json): {"status": "ok", "share", "share_given", "best_share", "femn", "simn" (each
    "lines", "total_cost", "assessment", "energy" as solve --json gives them, and "warnings";
    the SiMn lines hold "Slag from the HC FeMn furnace" at cost 0), "slag_to_simn" {"mt",
    "oxide_shares_pct" {"MnO", "FeO", "SiO2", "CaO", "MgO", "Al2O3"}, "P_pct", "S_pct"},
    "plan" {"materials_cost", "objective"}, "separate" {"materials_cost", "objective",
    "femn_total_cost", "simn_total_cost"} or null, "gain" {"objective", "materials_cost"},
    "curve" [{"share", "objective", "materials_cost"}] (null figures where no LP charge
    exists), "notes"}. A sheet that fails: status "error", exit 2; no LP charge at the share
    (or at any): status "no_solution" naming the furnace, with "why", exit 3.
)";
}

// Takes three ways out in order: a refused line, the help, a real run. The first two need no sheet
// on disk.
int run_duplex(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const CliServices& services) {
  auto parsed = parse(args, services.log_file);
  if (!parsed) {
    // After a failed parse there is no parsed json flag to go by, so the raw words are searched to
    // decide the form of the refusal.
    return refuse_usage(parsed.error(),
                        "usage: smeltwise-cli duplex FEMN.json SIMN.json [--share U|best] [--json] "
                        "[--xlsx FILE]\n",
                        mentions_json(args), out, err);
  }
  if (parsed->help) return print_help(duplex_help_text(), parsed->json, out);
  // The arguments are moved out here, so `parsed` must not be read afterwards. The streams and
  // services are the caller's and outlive this local object, as its references need.
  DuplexCommand command(std::move(parsed).value(), out, err, services);
  return command.run();
}

}  // namespace smeltwise::cli
