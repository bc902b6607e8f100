#include "cli/run_cli.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "calculation/batch_recipe.hpp"
#include "calculation/calculation.hpp"
#include "calculation/charge_results.hpp"
#include "calculation/csv_report.hpp"
#include "calculation/target_preparation.hpp"
#include "calculation/why_report.hpp"
#include "calculation/workbook_groups.hpp"
#include "calculation/xlsx_report.hpp"
#include "chemistry/furnace_settings.hpp"
#include "chemistry/product.hpp"
#include "cli/batch_report.hpp"
#include "cli/cli_report.hpp"
#include "cli/diagnostics.hpp"
#include "cli/duplex_command.hpp"
#include "cli/reconcile_command.hpp"
#include "cli/scenarios_command.hpp"
#include "cli/shared_options.hpp"
#include "cli/sweep_command.hpp"
#include "common/number_text.hpp"
#include "common/terminal_text.hpp"
#include "common/trim.hpp"
#include "common/whole_file.hpp"
#include "entry/keystroke_rules.hpp"
#include "entry/read_float.hpp"
#include "log/log.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::cli {
namespace {

constexpr std::string_view USAGE =
    "usage: smeltwise-cli solve SHEET.json [--json] [--csv REPORT.csv] [--xlsx REPORT.xlsx]\n"
    "                     [--csv-semicolon REPORT.csv] [--why] [--why-csv WHY.csv] [--verbose]\n"
    "                     [--batch KG [--batch-step KG] [--batch-base ores|batch]]\n"
    "       smeltwise-cli reconcile SHEET.json [--json] [--verbose]\n"
    "       smeltwise-cli duplex FEMN.json SIMN.json [--share U|best] [--json] [--xlsx FILE]\n"
    "       smeltwise-cli sweep SHEET.json --price NAME --from A --to B [--json]\n"
    "       smeltwise-cli scenarios SHEET.json [--json]\n"
    "       smeltwise-cli --help\n"
    "       smeltwise-cli --version\n";

struct Arguments {
  bool help = false;
  bool json = false;
  bool reconcile = false;  // the month of the sheet's "production" section, not a charge
  std::string sheet;
  std::optional<std::string> csv;
  std::optional<std::string> xlsx;
  std::optional<std::string> csv_semicolon;  // the report for decimal-comma spreadsheets
  bool why = false;
  std::optional<std::string> why_csv;
  bool verbose = false;  // the diagnostics also on standard error
  // The batch sheet: given with --batch; the step and the base only with it.
  std::optional<calculation::BatchRequest> batch;
};

// A weight in kg of --batch or --batch-step: a decimal number above 0, at most MAX_BATCH_KG.
Result<double> batch_kg(const std::string& option, const std::string& text) {
  const auto value = entry::parse_decimal(trim(text));
  if (!value || !(*value > 0) || *value > calculation::MAX_BATCH_KG) {
    return Result<double>::fail(option + " needs a weight in kg above 0 and at most " +
                                fixed(calculation::MAX_BATCH_KG, 0) + " (not \"" + text + "\")");
  }
  return Result<double>::ok(*value);
}

log::Log& console_log(const CliServices& services) {
  return services.console_log != nullptr ? *services.console_log : services.log;
}

// Whether two paths name one file, also when neither exists yet.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  const auto full = [](const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path.lexically_normal();
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
  };
  return full(a) == full(b);
}

// The value of an option given as "--name FILE" or "--name=FILE"; fails when it is missing.
Result<std::string> option_file(const std::vector<std::string>& args, std::size_t& i,
                                const std::string& name) {
  const std::string& arg = args[i];
  std::string path;
  if (arg == name) {
    if (i + 1 >= args.size()) return Result<std::string>::fail(name + " needs a file name");
    path = args[++i];
  } else {
    path = arg.substr(name.size() + 1);
  }
  if (path.empty()) return Result<std::string>::fail(name + " needs a file name");
  return Result<std::string>::ok(std::move(path));
}

// The command line, or the reason it is not understood.
Result<Arguments> parse_arguments(const std::vector<std::string>& args,
                                  const std::filesystem::path& log_file) {
  Arguments parsed;
  if (args.empty()) return Result<Arguments>::fail("no command given");
  const auto is_help = [](const std::string& arg) {
    return arg == "--help" || arg == "-h" || arg == "help";
  };
  const std::string& command = args.front();
  // "--json --help" asks for the help as JSON, as "--help --json" does.
  if (is_help(command) || (command == "--json" && args.size() > 1 && is_help(args[1]))) {
    parsed.help = true;
    return Result<Arguments>::ok(parsed);
  }
  // "reconcile SHEET.json [--json]": one sheet, no report files.
  parsed.reconcile = command == "reconcile";
  if (command != "solve" && !parsed.reconcile) {
    return Result<Arguments>::fail(
        "unknown command \"" + command +
        "\" (the commands are solve, reconcile, duplex, sweep and scenarios)");
  }
  bool options_end = false;
  std::optional<std::string> sheet;
  calculation::BatchRequest batch;
  std::set<std::string> batch_seen;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (is_option(arg, options_end)) {
      if (read_shared_option(arg, options_end, parsed.help, parsed.json)) continue;
      if (arg == "--verbose" || arg == "-v") {
        parsed.verbose = true;
      } else if (parsed.reconcile) {
        return Result<Arguments>::fail("unknown option \"" + arg +
                                       "\" (reconcile takes --json and --verbose only)");
      } else if (arg == "--csv" || arg.rfind("--csv=", 0) == 0) {
        std::string path;
        if (arg == "--csv") {
          if (i + 1 >= args.size()) return Result<Arguments>::fail("--csv needs a file name");
          path = args[++i];
        } else {
          path = arg.substr(6);
        }
        if (path.empty()) return Result<Arguments>::fail("--csv needs a file name");
        if (parsed.csv) return Result<Arguments>::fail("--csv is given more than once");
        parsed.csv = std::move(path);
      } else if (arg == "--xlsx" || arg.rfind("--xlsx=", 0) == 0) {
        std::string path;
        if (arg == "--xlsx") {
          if (i + 1 >= args.size()) return Result<Arguments>::fail("--xlsx needs a file name");
          path = args[++i];
        } else {
          path = arg.substr(7);
        }
        if (path.empty()) return Result<Arguments>::fail("--xlsx needs a file name");
        if (parsed.xlsx) return Result<Arguments>::fail("--xlsx is given more than once");
        parsed.xlsx = std::move(path);
      } else if (arg == "--csv-semicolon" || arg.rfind("--csv-semicolon=", 0) == 0) {
        auto path = option_file(args, i, "--csv-semicolon");
        if (!path) return Result<Arguments>::fail(path.error());
        if (parsed.csv_semicolon)
          return Result<Arguments>::fail("--csv-semicolon is given more than once");
        parsed.csv_semicolon = std::move(path).value();
      } else if (arg == "--batch" || arg.rfind("--batch=", 0) == 0 || arg == "--batch-step" ||
                 arg.rfind("--batch-step=", 0) == 0 || arg == "--batch-base" ||
                 arg.rfind("--batch-base=", 0) == 0) {
        const std::string name = arg.substr(0, arg.find('='));
        std::string value;
        if (arg == name) {
          if (i + 1 >= args.size()) return Result<Arguments>::fail(name + " needs a value");
          value = args[++i];
        } else {
          value = arg.substr(name.size() + 1);
        }
        if (!batch_seen.insert(name).second)
          return Result<Arguments>::fail(name + " is given more than once");
        if (name == "--batch-base") {
          const auto base = calculation::batch_base_of(value);
          if (!base)
            return Result<Arguments>::fail("--batch-base is ores or batch (not \"" + value + "\")");
          batch.base = *base;
        } else {
          auto kg = batch_kg(name, value);
          if (!kg) return Result<Arguments>::fail(kg.error());
          (name == "--batch" ? batch.base_kg : batch.step_kg) = kg.value();
        }
      } else if (arg == "--why") {
        parsed.why = true;
      } else if (arg == "--why-csv" || arg.rfind("--why-csv=", 0) == 0) {
        auto path = option_file(args, i, "--why-csv");
        if (!path) return Result<Arguments>::fail(path.error());
        if (parsed.why_csv) return Result<Arguments>::fail("--why-csv is given more than once");
        parsed.why_csv = std::move(path).value();
      } else {
        return Result<Arguments>::fail("unknown option \"" + arg + "\"");
      }
      continue;
    }
    if (sheet)
      return Result<Arguments>::fail("more than one sheet given (\"" + *sheet + "\" and \"" + arg +
                                     "\")");
    sheet = arg;
  }
  if (parsed.help) return Result<Arguments>::ok(parsed);
  if (!sheet) return Result<Arguments>::fail("no sheet file given");
  if (!batch_seen.empty()) {
    if (!batch_seen.count("--batch")) {
      return Result<Arguments>::fail(*batch_seen.begin() + " needs --batch KG");
    }
    if (batch.step_kg > batch.base_kg) {
      return Result<Arguments>::fail("--batch-step " + chemistry::setting_text(batch.step_kg) +
                                     " is larger than the batch of " +
                                     chemistry::setting_text(batch.base_kg) + " kg");
    }
    parsed.batch = batch;
  }
  if (parsed.reconcile) {
    parsed.sheet = std::move(*sheet);
    return Result<Arguments>::ok(std::move(parsed));
  }
  // Writing the report over the sheet would destroy the input it was made from.
  std::error_code ec;
  if (parsed.csv && std::filesystem::equivalent(*sheet, *parsed.csv, ec)) {
    return Result<Arguments>::fail("the CSV report \"" + *parsed.csv +
                                   "\" would overwrite the sheet");
  }
  // Nor may it replace the log that records this very run.
  if (parsed.csv && !log_file.empty() && std::filesystem::equivalent(log_file, *parsed.csv, ec)) {
    return Result<Arguments>::fail("the CSV report \"" + *parsed.csv +
                                   "\" would overwrite the log file");
  }
  if (parsed.xlsx && same_file(*sheet, *parsed.xlsx)) {
    return Result<Arguments>::fail("the workbook \"" + *parsed.xlsx +
                                   "\" would overwrite the sheet");
  }
  if (parsed.xlsx && !log_file.empty() && same_file(log_file, *parsed.xlsx)) {
    return Result<Arguments>::fail("the workbook \"" + *parsed.xlsx +
                                   "\" would overwrite the log file");
  }
  // Both reports in one file would leave only the one written last.
  if (parsed.xlsx && parsed.csv && same_file(*parsed.csv, *parsed.xlsx)) {
    return Result<Arguments>::fail("the workbook \"" + *parsed.xlsx +
                                   "\" and the CSV report are the same file");
  }
  // The decimal-comma report likewise, nor either other report of this run.
  if (parsed.csv_semicolon) {
    const std::string& path = *parsed.csv_semicolon;
    if (same_file(*sheet, path))
      return Result<Arguments>::fail("the decimal-comma CSV report \"" + path +
                                     "\" would overwrite the sheet");
    if (!log_file.empty() && same_file(log_file, path))
      return Result<Arguments>::fail("the decimal-comma CSV report \"" + path +
                                     "\" would overwrite the log file");
    if (parsed.csv && same_file(*parsed.csv, path))
      return Result<Arguments>::fail("--csv and --csv-semicolon name the same file");
    if (parsed.xlsx && same_file(*parsed.xlsx, path))
      return Result<Arguments>::fail("--xlsx and --csv-semicolon name the same file");
  }
  // The why tables may replace neither the sheet, nor the log, nor a report of this run.
  if (parsed.why_csv) {
    if (same_file(*sheet, *parsed.why_csv))
      return Result<Arguments>::fail("the why report \"" + *parsed.why_csv +
                                     "\" would overwrite the sheet");
    if (!log_file.empty() && same_file(log_file, *parsed.why_csv))
      return Result<Arguments>::fail("the why report \"" + *parsed.why_csv +
                                     "\" would overwrite the log file");
    if (parsed.csv && same_file(*parsed.csv, *parsed.why_csv))
      return Result<Arguments>::fail("--csv and --why-csv name the same file");
    if (parsed.xlsx && same_file(*parsed.xlsx, *parsed.why_csv))
      return Result<Arguments>::fail("--xlsx and --why-csv name the same file");
    if (parsed.csv_semicolon && same_file(*parsed.csv_semicolon, *parsed.why_csv))
      return Result<Arguments>::fail("--csv-semicolon and --why-csv name the same file");
  }
  parsed.sheet = std::move(*sheet);
  return Result<Arguments>::ok(std::move(parsed));
}

// What the window's dialogs and fields do, without a window: boxes are kept for the report,
// target writes pass the target field's keystroke rule into the program's copy of the panel,
// and there is no progress animation to wait for.
class CliHooks final : public calculation::CalculationHooks {
 public:
  explicit CliHooks(entry::FieldTexts targets) : targets_(std::move(targets)) {}

  void show_box(const Box& /*box*/) override {}  // the outcome lists every box in order
  void write_target(const std::string& title, const std::string& text) override {
    targets_[title] = entry::validate_target(text) ? text : std::string();
  }
  bool run_progress() override { return true; }

  [[nodiscard]] const entry::FieldTexts& targets() const { return targets_; }

 private:
  entry::FieldTexts targets_;
};

std::string box_line(const Box& box) { return box.title + ": " + box.text; }

// Boxes that interrupted the command before the one that ended it (the builder's "No Data" or
// "Data Error"), the warnings box excluded: its texts travel as warnings.
std::vector<Box> interrupting_boxes(const calculation::CalculationOutcome& outcome) {
  std::vector<Box> boxes;
  const Box warnings = calculation::warnings_box(outcome.warnings);
  for (std::size_t i = 0; i < outcome.boxes.size(); ++i) {
    const Box& box = outcome.boxes[i];
    const bool is_final =
        outcome.final_box && i + 1 == outcome.boxes.size() && box == *outcome.final_box;
    const bool is_warnings = !outcome.warnings.empty() && box == warnings;
    if (!is_final && !is_warnings) boxes.push_back(box);
  }
  return boxes;
}

// Writes the CSV report whole or not at all; the error text on failure, as the window's "Export
// Error" box shows it.
std::optional<std::string> write_report(const std::string& path,
                                        const calculation::ReportInput& input,
                                        const calculation::CsvDialect& dialect) {
  try {
    return write_whole_file(path, calculation::csv_report(input, dialect));
  } catch (const std::exception& ex) {
    return "Error writing '" + path + "': " + ex.what();
  }
}

// Writes the workbook whole or not at all; the error text on failure, as the window's "Export
// Error" box shows it.
std::optional<std::string> write_workbook(const std::string& path,
                                          const calculation::ReportInput& input,
                                          const calculation::ChargeResults& shown, double T,
                                          const calculation::WorkbookTitle& title,
                                          const std::optional<optimiser::ChargeWhy>& why) {
  try {
    return calculation::write_xlsx_report(path, input, calculation::workbook_groups(shown, T, why),
                                          title);
  } catch (const std::exception& ex) {
    return "Error writing '" + path + "': " + ex.what();
  }
}

class Command {
 public:
  Command(Arguments args, std::ostream& out, std::ostream& err, const CliServices& services)
      : args_(std::move(args)),
        out_(out),
        err_(err),
        services_(services),
        diagnostics_(services.log, console_log(services), err,
                     args_.verbose && !services.log_on_stderr) {}

  int run() {
    auto loaded = sheet::load_sheet(args_.sheet);
    if (!loaded) return fail(EXIT_BAD_SHEET, "error", "Sheet Error", loaded.error(), {});
    sheet::Sheet sheet = std::move(loaded).value();

    // The rows move into the input; a sheet of a thousand rows is not copied.
    calculation::CalculationInput input;
    input.product = sheet.product;
    input.targets = sheet.targets;
    input.ore_rows = std::move(sheet.ores);
    input.rf_rows = std::move(sheet.reductants_fluxes);
    input.limits = std::move(sheet.limits);
    input.furnace = sheet.furnace;
    furnace_ = sheet.furnace;

    CliHooks hooks(sheet.targets);
    optimiser::OptimizeServices optimise{diagnostics_.console(), diagnostics_.log(),
                                         services_.solvers};
    // The workbook holds what the optimiser weighed, as the window's does.
    optimise.explain = args_.why || args_.why_csv.has_value() || args_.xlsx.has_value();
    const calculation::CalculationOutcome outcome =
        calculation::run_calculation(std::move(input), hooks, optimise);

    std::vector<std::string> notes;  // interrupting boxes, then the validation warnings
    for (const Box& box : interrupting_boxes(outcome)) {
      err_ << box_line(box) << '\n';
      notes.push_back(box_line(box));
    }
    notes.insert(notes.end(), outcome.warnings.begin(), outcome.warnings.end());

    switch (outcome.status) {
      case calculation::CalculationOutcome::Status::solved:
        return solved(sheet.product, outcome, hooks);
      case calculation::CalculationOutcome::Status::no_solution: {
        const Box box =
            outcome.final_box.value_or(Box{Box::Kind::error, "Error", "No solution found"});
        why_ = outcome.result.why;
        return fail(EXIT_NO_SOLUTION, "no_solution", box.title, box.text, notes, outcome.warnings);
      }
      case calculation::CalculationOutcome::Status::stopped: {
        const Box box = outcome.final_box.value_or(
            Box{Box::Kind::error, "Error", "The calculation stopped without a message"});
        return fail(EXIT_BAD_SHEET, "error", box.title, box.text, notes, outcome.warnings);
      }
      case calculation::CalculationOutcome::Status::cancelled:
        break;
    }
    // No progress window can be closed here, so a cancelled run means the road itself broke.
    return fail(EXIT_INTERNAL, "error", "Error", "The calculation was cancelled", notes,
                outcome.warnings);
  }

 private:
  // A command that ends without a charge. `warnings` are the validation warnings a text-mode
  // run still owes the user (the interrupting boxes are already on stderr).
  int fail(int code, std::string_view status, std::string_view title, std::string_view message,
           const std::vector<std::string>& notes, const std::vector<std::string>& warnings = {}) {
    const std::optional<std::string> why_error = write_why_csv();
    if (args_.json) {
      Json doc = json_failure(status, title, message, notes);
      if (args_.why && why_) doc["why"] = why_json(*why_);
      out_ << dump_document(doc);
    } else {
      for (const auto& warning : warnings) err_ << "Warning: " << warning << '\n';
      err_ << title << ": " << message << '\n';
      if (args_.why && why_) out_ << why_text(calculation::why_report(*why_));
    }
    if (why_error) err_ << "Export Error: " << *why_error << '\n';
    return code;
  }

  // Writes the why tables when asked to; the error text on failure. Without an explanation
  // (the command stopped before the optimiser) there is nothing to write and nothing is.
  std::optional<std::string> write_why_csv() {
    if (!args_.why_csv || !why_) return std::nullopt;
    try {
      return write_whole_file(*args_.why_csv, calculation::why_csv(calculation::why_report(*why_)));
    } catch (const std::exception& ex) {
      return "Error writing '" + *args_.why_csv + "': " + ex.what();
    }
  }

  int solved(chemistry::Product product, const calculation::CalculationOutcome& outcome,
             CliHooks& hooks) {
    const entry::FieldTexts& targets = hooks.targets();
    std::optional<calculation::TodaysCharge> today;
    if (outcome.current_lines) {
      today = calculation::TodaysCharge{*outcome.current_lines, outcome.production_mt_per_month};
    }
    const calculation::ResultsOutcome shown = calculation::charge_results(
        product, outcome.target, targets, outcome.ores, outcome.rfs, outcome.result.lines,
        outcome.T, diagnostics_.console(), furnace_, today, &outcome.result);
    if (!shown.shows_results()) {
      // A success without charge lines, or with lines that are no valid charge, is no charge at
      // all; one that cannot be assessed is a charge without a report.
      const bool no_lines = outcome.result.lines.empty() || shown.no_valid_charge;
      // Lines that are no valid charge come with the optimiser's word on why (a Mn need the
      // limits leave unmet).
      std::vector<std::string> notes = outcome.warnings;
      if (shown.no_valid_charge) {
        notes.insert(notes.end(), outcome.result.warnings.begin(), outcome.result.warnings.end());
      }
      return fail(no_lines ? EXIT_NO_SOLUTION : EXIT_REPORT_FAILED,
                  no_lines ? "no_solution" : "error", shown.box->title, shown.box->text, notes,
                  notes);
    }

    SolvedCharge charge;
    charge.product = product;
    charge.warnings = outcome.warnings;
    charge.warnings.insert(charge.warnings.end(), outcome.result.warnings.begin(),
                           outcome.result.warnings.end());
    charge.warnings.insert(charge.warnings.end(), shown.results->plausibility.begin(),
                           shown.results->plausibility.end());
    charge.target = outcome.target;
    charge.T = outcome.T;
    charge.result = outcome.result;
    charge.shown = *shown.results;
    if (shown.current_failure) charge.warnings.push_back(*shown.current_failure);
    hooks.write_target("Fe %", charge.shown.fe_text);

    why_ = outcome.result.why;
    std::optional<std::string> export_error;
    bool csv_failed = false;
    bool semicolon_failed = false;
    bool workbook_failed = false;
    if (args_.csv || args_.xlsx || args_.csv_semicolon) {
      // The report's target column reads the fields as they stand at export, Fe written back.
      const calculation::ReportTargets report_targets = calculation::read_report_targets(
          [&](std::string_view title) { return std::string(entry::text_of(targets, title)); },
          diagnostics_.console());
      const calculation::ReportInput report = calculation::make_report_input(
          report_targets, outcome.result.lines, outcome.T, charge.shown.assessment);
      if (args_.csv) {
        export_error = write_report(*args_.csv, report, calculation::PLAIN_CSV);
        csv_failed = export_error.has_value();
      }
      if (args_.csv_semicolon) {
        // Written also when another report failed: each file is the user's.
        if (auto failed =
                write_report(*args_.csv_semicolon, report, calculation::DECIMAL_COMMA_CSV)) {
          export_error = export_error ? *export_error + "\n" + *failed : *failed;
          semicolon_failed = true;
        }
      }
      if (args_.xlsx) {
        // The workbook is written also when the CSV report failed: each file is the user's.
        const calculation::WorkbookTitle title{
            std::string(chemistry::product_name(product)),
            std::filesystem::path(args_.sheet).filename().string(),
            calculation::local_date_text(std::time(nullptr)),
            calculation::charge_method(outcome.result.backend)};
        if (auto failed =
                write_workbook(*args_.xlsx, report, charge.shown, outcome.T, title, why_)) {
          export_error = export_error ? *export_error + "\n" + *failed : *failed;
          workbook_failed = true;
        }
      }
    }
    bool why_failed = false;
    if (auto failed = write_why_csv()) {
      export_error = export_error ? *export_error + "\n" + *failed : *failed;
      why_failed = true;
    }

    // The batch sheet of the charge: a batch that cannot be made leaves the charge standing.
    std::optional<calculation::BatchRecipe> batch;
    std::optional<std::string> batch_error;
    if (args_.batch) {
      Result<calculation::BatchRecipe> made =
          calculation::batch_recipe({product, outcome.target, charge.shown, outcome.ores,
                                     outcome.rfs, outcome.result.lines, outcome.T, furnace_},
                                    *args_.batch);
      if (made) {
        batch = std::move(made).value();
      } else {
        batch_error = made.error();
      }
    }

    if (args_.json) {
      Json doc = json_report(charge);
      if (args_.why && why_) doc["why"] = why_json(*why_);
      if (batch) doc["batch"] = batch_json(*batch);
      if (batch_error && !export_error) {
        Json failed = json_failure("error", "Batch Error", *batch_error, charge.warnings);
        for (auto& [key, value] : doc.items()) {
          if (!failed.contains(key)) failed[key] = value;
        }
        doc = std::move(failed);
      }
      if (export_error) {
        // The charge stands, but the command did not do all it was asked: say so first.
        Json failed = json_failure("error", "Export Error", *export_error, charge.warnings);
        for (auto& [key, value] : doc.items()) {
          if (!failed.contains(key)) failed[key] = value;
        }
        doc = std::move(failed);
      }
      out_ << dump_document(doc);
    } else {
      out_ << text_report(charge);
      if (args_.why && why_) out_ << why_text(calculation::why_report(*why_));
      if (batch) out_ << '\n' << batch_text(*batch, outcome.T);
    }

    // Each file written is confirmed, also when the other one failed.
    if (args_.csv && !csv_failed) {
      (args_.json ? err_ : out_) << "Saved: Report exported successfully! (" << *args_.csv << ")\n";
    }
    if (args_.csv_semicolon && !semicolon_failed) {
      (args_.json ? err_ : out_) << "Saved: Report exported successfully! (" << *args_.csv_semicolon
                                 << ")\n";
    }
    if (args_.xlsx && !workbook_failed) {
      (args_.json ? err_ : out_) << "Saved: Report exported successfully! (" << *args_.xlsx
                                 << ")\n";
    }
    if (args_.why_csv && why_ && !why_failed) {
      (args_.json ? err_ : out_) << "Saved: Why tables exported (" << *args_.why_csv << ")\n";
    }
    if (batch_error) err_ << "Batch Error: " << *batch_error << '\n';
    if (export_error) err_ << "Export Error: " << *export_error << '\n';
    return export_error || batch_error ? EXIT_REPORT_FAILED : EXIT_CHARGE_FOUND;
  }

  Arguments args_;
  std::optional<optimiser::ChargeWhy> why_;
  std::ostream& out_;
  std::ostream& err_;
  const CliServices& services_;
  Diagnostics diagnostics_;
  std::optional<chemistry::FurnaceSettings> furnace_;
};

}  // namespace

std::string help_text() {
  return std::string(USAGE) + R"(
Plans the cheapest furnace charge for the sheet, exactly as the Calculate button of the
Smeltwise window does, without windows and without the progress animation: the entry rules of
the product, the cost rule, the material table, Fe by difference, the warnings and the carbon
clamp, the LP optimiser (backends SCIP, GLOP, CBC in turn; those not built in are skipped) with
the greedy fallback, and the assessment of the charge.

Options
  --json          print exactly one JSON document on stdout instead of the readable report
                  (with --help: {"status": "ok", "help": this text})
  --csv FILE      also write the CSV report to FILE (as EXPORT TO EXCEL right after the
                  results window opened: the Fe target is the achieved Fe). FILE is replaced
                  once the whole report is written; a failed write leaves it as it was.
                  /dev/stdout, a pipe or a device is written to directly (control
                  characters escaped on a terminal).
  --xlsx FILE     also write the same report as an Excel workbook to FILE, one worksheet
                  named after the product: numbers as number cells with the report's
                  decimals as their format, names as text cells (never formulas). Written
                  like --csv: whole or not at all.
  --csv-semicolon FILE
                  also write the same report as CSV for spreadsheets that take a comma for
                  the decimal mark (as set up in German, French and many other languages):
                  ";" between cells, "," as the decimal mark (such numbers are quoted),
                  UTF-8 with a byte-order mark. Written like --csv: whole or not at all.
  --why           also say why: for an LP charge, the price at which each material left out
                  would enter, the price range over which each material in the charge keeps
                  the charge's make-up, and what one step of each hard window costs (per 0.1 %
                  of Mn, Fe, Si or C, per 0.01 % of P, per 0.01 of basicity, per 0.1 MT of
                  slag; for the sheet's Total MT; a figure that includes the penalty of a
                  missed soft target says so); when no LP charge exists, the windows that
                  break, the nearest values the materials reach, and a set of windows that
                  cannot hold together (a long set told by count and kind, e.g. "1958
                  reductant/flux minimums of 0.001 MT", with the first few named; --json and
                  --why-csv list every member), or, when the LP's cost falls without end,
                  which material a price pays to charge without end. With --json the document
                  gains a "why" section, whose "explanation" also holds "conflict_groups"
                  ([{"kind", "grid", "count", "low_mt", "high_mt", "text"}]) and "unbounded".
  --why-csv FILE  write those tables to FILE as CSV (numbers at full precision)
  --batch KG      also print the batch sheet for the furnace crew: each material's kg per
                  batch as charged (wet, as the scale weighs it) rounded to the scale's
                  step, and dry, in the charge's line order; the batches per MT of metal
                  and for the sheet's Total MT; the rounded batch scaled to one MT of metal,
                  assessed and judged like any charge (a rounding that leaves a window of
                  the furnace is warned). KG is the batch's base: the kg of ores per batch
                  (default) or of the whole batch. With --json the document gains "batch":
                  {"base_kg", "base", "step_kg", "lines" [{"name", "kg", "kg_dry"}],
                  "batches_per_mt", "batches", "assessment" (as the charge's), "warnings"}.
                  A batch that cannot be made (no ore in the charge, every ore rounding to
                  0 kg) is "Batch Error: ..." on stderr and exit code 1.
  --batch-step KG the scale's step (default 5 kg), no larger than the batch
  --batch-base ores|batch
                  what KG weighs: the ores alone (default) or the whole batch
  -v, --verbose   also print the diagnostic lines and the log records on stderr (they go to
                  the log file in any case)
  -h, --help      print this text
  --version       print the program's version (alone on the command line)

Output
  Readable report (default): the furnace settings that differ from the defaults, "Metal
  Composition" (Element, Target %, Achieved %), "Slag Chemistry" (Total Slag, Slag/Metal
  Ratio, Basicity, Mn/Fe, oxide shares of the slag in %), "Electric Energy" (kWh per MT of
  metal, kWh in all, with a price per kWh the energy's cost and the charge cost plus it, and
  each term in kWh and kWh per MT), "Calculated Material Balance"
  (Material, Weight (MT), Cost/MT, Total Cost, Grand Total), "Against Today's Charge" when the
  sheet gives today's charge, the method that found the charge
  and the warnings: the validation warnings, then what looks implausible about the charge
  (carbon charged more than half above the need or short of it, metal elements adding up to
  more than 100.5 % or less than 97 %, a window or soft target of the furnace missed). The Target % column
  shows the target fields as the results window does: the Fe row holds the Fe by difference,
  the C row the C after the clamp.
  JSON (--json), on success:
    {"status": "ok", "product", "backend" (the LP backend id, or "greedy"), "warnings",
     "furnace_settings" (only when a setting differs from its default: the texts listed
     before the readable report),
     "targets" (the target record the optimiser used: Mn, Si, Fe, C, P, S, S.Basicity),
     "total_mt", "lines" ([{"name", "weight", "cost_per_mt", "total_cost"}] in result order;
     a line at a limit of the sheet also has "at_limit": "min", "max" or "stock"),
     "total_cost", "assessment" {"achieved" {Mn, Fe, Si, C, P, S}, "slag_mass",
     "slag_metal_ratio", "basicity", "mn_fe_ratio", "mno_slag_mass", "mno_in_slag_pct",
     "oxides" (MT in the slag), "oxide_shares_pct", "grand_total"},
     "energy" {"kwh", "kwh_per_mt", "price_per_kwh" (null without a price), "cost" (null
     without a price), "terms" {"mn_reduction", "mno2_credit", "fe_reduction",
     "si_reduction", "slag", "metal", "water", "ore_volatiles", "excess_carbon", "losses"}
     (kWh each, adding up to "kwh")},
     "unbounded" (only when no LP backend gave a charge because the LP's cost falls without
     end: {"text", "materials" [{"name", "share", "objective_per_mt", "cost_per_mt",
     "kwh_per_mt"}], "slope_per_mt", "price_per_kwh"}),
     "current" (only with today's charge in the sheet's limits): {"lines", "total_cost",
     "assessment" {"achieved", "slag_mass", "basicity", "mn_fe_ratio", "grand_total"},
     "saving" (today's cost less the optimised one: the materials', and with a price of
     energy the energy's too), "saving_per_mt" (per MT of metal), "saving_per_month" (null
     without a production rate), "misses" (the furnace windows today's charge lies outside, as
     the report's "Today's charge misses:" line names them), "warnings" (what else the judge of
     every charge finds in today's charge), "energy" {"kwh", "kwh_per_mt", "cost" (null
     without a price)}, "energy_cost_saving" (today's energy cost less the optimised one, part
     of "saving"; null without a price)}}
    Numbers are written at full double precision.
  JSON on failure:
    {"status": "error" | "no_solution", "title", "message", "warnings"}
    with the title and text of the message that ended the command, e.g. "Validation Error" /
    "Please Enter Mn between 64 to 76", "Error" / "No ores provided", "Error" / "No solution
    found", "Sheet Error" / why the sheet cannot be read. "warnings" lists the validation
    warnings and any message shown before the final one (e.g. "No Data: ...").
    When a CSV report or the workbook cannot be written the document carries the whole charge, but its
    "status" is "error" with the title "Export Error".

Reconcile
  smeltwise-cli reconcile SHEET.json [--json] reconciles the month of the sheet's
  "production" section (see the sheet format) against its grids and furnace settings: for
  Mn, Fe, Si and P the tonnes charged (from the materials' analyses, as the charge model
  counts them), the tonnes in the metal tapped and the recovery (in metal / charged) beside
  today's setting; with the slag tapped also the tonnes in the slag (Mn from MnO, Fe from
  FeO, Si from SiO2), the closure ((metal + slag) / charged) and the tonnes unaccounted
  (dust, fume, prills, stock); with the MWh metered the kWh per MT of metal and the heat
  loss per MT that makes the energy estimate of the month's charge (with the recoveries
  put into the settings) equal to the energy metered. A recovery outside the range of its
  furnace setting (see "furnace" below), a heat loss below 0 or above 3000 kWh per MT, and
  an energy that rounds to 0.0 kWh per MT (then no heat loss is found) are shown, warned of
  and not put in; a closure outside 0.9-1.05 and a metal analysis over 100 % are warned of.
  The month's carbon: the fixed carbon charged (MT and kg per MT of metal), the carbon the
  reduction of the Mn, Fe and Si to the metal takes with the recoveries put in, the metal's
  carbon, the carbon excess that fits ((charged - metal) / reduction - 1, the factor the
  charge model's carbon supply row uses) beside today's, the carbon charged against today's
  need, and per reductant its kg of fixed carbon and kg as charged per MT of metal (the coke
  rate). An excess below 0, above the settings' 0 to 1, with no fixed carbon charged, with
  a metal of 0 % C or counted with a Mn, Fe or Si recovery kept at today's (the month's is
  not put in) is warned of and not put in.
  The readable table is printed, then what putting the values into the furnace settings
  changes (for HC SiMn a Mn and a Si rate replace the steps).
  JSON (--json): {"status": "ok", "product", "metal_mt", "recovery", "todays_settings",
    "charged_mt", "in_metal_mt" (each {"Mn", "Fe", "Si", "P"}; a recovery of an element not
    charged is null), "in_slag_mt", "closure", "unaccounted_mt" (the same, or null without
    the slag; P null within them), "kwh_per_mt", "loss_kwh_per_mt" (null without the MWh, or when none is found),
    "carbon" {"charged_mt", "charged_kg_per_mt", "reduction_mt", "metal_mt",
    "excess_found" (null without fixed carbon charged), "excess_setting", "ratio_to_need",
    "reductants": [{"name", "carbon_kg_per_mt", "kg_per_mt"}]},
    "settings" (the sheet's "furnace" section with the values found put in), "changes",
    "warnings"}. A sheet without a production section, or a month that cannot be reconciled
    (no metal tapped, nothing charged, tonnes charged of a row the material table leaves out),
    gives {"status": "error", "title": "Reconcile Error", "message", "warnings"} and exit 2.

)" + duplex_help_text() +
         R"(
Sweep
  smeltwise-cli sweep SHEET.json --price NAME --from A --to B [--json] walks one price from A
  to B: NAME is a material's name as its grid row gives it (per MT, 0 to 1000000000), or kWh
  for the energy price (per kWh, 0 to 10, the furnace setting's range). The sheet is calculated
  as solve does it, then the LP is solved at A, CLP's cost ranging says how far that charge
  stays optimal, the next solve stands just past that end, and so on to B: the pieces of the
  range within which the charge stays the same, exactly, not sampled. Within a piece the
  optimiser's objective (as --why adds it up: materials, energy at its price, slag
  surcharge, penalties) is linear in the price and its slope is the swept weight (the
  material's MT, or for kWh the charge's whole kWh, as solve shows it). A range that starts above its end or
  leaves its bounds, and a name no material (or two) has, are refused ("Sweep Error", exit
  64). Readable table (default): each piece's range, the swept weight and it per MT of metal,
  the objective and the materials cost at both ends, and the charge; then the stretches
  without an LP charge and why.
  JSON (--json): {"status": "ok", "price", "from", "to", "pieces": [{"from", "to", "lines"
    ([{"name", "weight"}], the materials above 0 MT in model-list order), "objective_from",
    "objective_to", "materials_cost_from", "materials_cost_to", "swept_weight"}], "gaps":
    [{"from", "to", "why"}]}: the pieces cover A to B in order (neighbours share their ends)
    except where "gaps" says why not.

Scenarios
  smeltwise-cli scenarios SHEET.json [--json] calculates the sheet as it stands (the base) and
  each scenario of its "scenarios" section (see the sheet format), every one as solve does it,
  and sets them side by side: the weight of every material, the materials cost, the energy
  (kWh and, when priced, its cost), the cost per MT of metal (materials and priced energy)
  and each scenario's difference to the base. A scenario that finds no LP charge (none
  meets the windows and limits, or only the greedy fallback found one) says so in its column;
  one naming a row the sheet no longer has, or making a price of 0 (which the cost rule
  leaves out), says that. A sheet without scenarios, or one that fails its entry or
  cost rule as it stands (as solve refuses it), exits 2.
  JSON (--json): {"status": "ok", "base": {"name": "Base", "status", "lines" ([{"name",
    "weight"}], every material of the model list; every column with a charge holds the same
    rows, those any column's model holds, in grid order), "total_cost", "energy" {"kwh", "cost"
    (null without a price)}, "cost_per_mt"}, "scenarios": [{"name", "status", "lines",
    "total_cost", "energy", "cost_per_mt", "difference" ({"lines", "total_cost", "energy",
    "cost_per_mt"}, the scenario less the base; null when either has no LP charge)}]}. A
    column's "status" is "ok", "no_lp_charge" or "error"; the last two carry a "message", no
    lines and null figures.

  Standard output holds the report alone; standard error the messages (why the command
  failed, the warnings of a failed run, an export that failed). The diagnostic lines (the
  optimiser's trace, a number that could not be read) and the log records are appended to
  varkel_calculator.log (next to the program in a build tree, else in the user's data folder),
  each diagnostic line as an INFO record; with --verbose they are also printed on stderr.

Sheet file (UTF-8 JSON in a plain file, not a pipe or a device; every key optional)
  {"product": "HC FeMn",
   "targets": {"Mn %": "75", "Si %": "1.5", "C %": "7.0", "P %": "0.20", "S %": "0.05",
               "S.Basicity": "0.6", "Total MT": "1.0"},
   "ores": [{"Ore Name": "Ore A", "Mois%": "8", "MnO2 %": "55", "Fe2O3 %": "6",
             "SiO2 %": "5", "Cost/MT": "210"}],
   "reductants_fluxes": [{"Reductants & Fluxs Names": "Coke", "Moi %": "8", "Ash %": "12",
                          "FC %": "85", "SiO2 %": "50", "Cost/MT": "320"}],
   "furnace": {"recovery": {"Mn": 0.78, "Fe": 0.97}}}
  product   "HC FeMn" (the default) or "HC SiMn".
  targets   "Mn %", "Fe %", "Si %", "C %", "P %", "S %", "S.Basicity", "Total MT". An absent
            target keeps what the window shows at start for the product (its presets, "Fe %"
            empty, "Total MT" "1.0"). "Fe %" is replaced by the Fe by difference.
  ores      rows of the ore grid, keyed by its column titles: "Ore Name", "VM%", "Mois%",
            "MnO %", "MnO2 %", "FeO %", "Fe2O3 %", "Mn %", "Fe %", "SiO2 %", "Si %",
            "Al2O3 %", "CaO %", "MgO %", "P2O5 %", "P %", "SO3 %", "S %", "Mn/Fe", "Cost/MT".
  reductants_fluxes
            rows of the reductant/flux grid: "Reductants & Fluxs Names", "Moi %", "VM %",
            "Ash %", "FC %", "SiO2 %", "Si %", "FeO %", "Fe2O3 %", "Fe %", "P2O5 %", "P %",
            "SO3 %", "S %", "Al2O3 %", "CaO %", "MgO %", "Cost/MT".
  limits    optional: {"ores": [{"min_mt": 0.2, "max_mt": 0.8, "stock_mt": 5.0,
            "current_mt": 0.6}, {}, ...], "reductants_fluxes": [...],
            "production_mt_per_month": 12000}. One entry per grid row in grid order, every key
            optional, numbers of 0 or from 0.000001 up to 1000000000 in MT for the sheet's Total
            MT: the least and most of the material the charge may take, the stock on hand (a
            second maximum) and today's charge. With today's charge the report adds "Against
            Today's Charge" and the saving per MT of metal (and per month at the production
            rate, in the same range), and names the furnace windows today's charge misses. A
            minimum above the maximum or the stock is refused. The limits of a row that is left
            out are not applied, and today's charge is then not compared; the warnings say so.
  furnace   the furnace settings that differ from the product's defaults, all numbers:
            "recovery" {"Mn", "Fe", "Si", "P", "S"} (fractions to the metal, as a real
            furnace shows them: Mn, Fe and P 0.3 to 1, S 0 to 0.5, Si 0.01 to 0.5 for HC FeMn
            and 0.2 to 0.9 for HC SiMn; for HC SiMn a Mn or Si rate replaces the one stepped
            by the target), "recovery_steps" {"Mn_64", "Mn_60", "Mn_below_60", "Si_16",
            "Si_15", "Si_14", "Si_below_14"} (HC SiMn: the rates stepped by the target's Mn or
            Si, in the ranges of the Mn and Si rates), "carbon_excess" (0.15),
            "windows" {"Mn", "Fe", "Si" (HC SiMn), "basicity", "slag_mt" (HC SiMn): {"low",
            "high"}} (multiples of the aim; slag in MT per MT of metal; a metal window that
            reaches above 100 % of the metal for the target is refused by solve), "allowances" {"Si"
            (HC FeMn), "P"} (MT per MT above the target), "slag" {"MgO", "MgO_tolerance",
            "MnO_min"} (fractions), "penalties" {"Mn", "Fe", "Si" (HC SiMn), "MnO",
            "basicity", "MgO", "slag"} (per MT), "entry_ranges" {"Mn", "Si", "Si_Mn_58_59"
            (HC SiMn), "C", "P": {"low", "high"}} (percent), "carbon_ceiling" (absent: none;
            1 to 10: fixed carbon charged at most that multiple of the carbon the charge
            needs), "energy" {"price_per_kwh" (0, no price, to 10; a price adds the energy's
            cost to what the optimiser minimises), "mn_kwh_per_mt", "mno2_kwh_per_mt",
            "feo_kwh_per_mt", "fe2o3_kwh_per_mt", "si_kwh_per_mt", "slag_kwh_per_mt",
            "metal_kwh_per_mt", "water_kwh_per_mt", "ore_vm_kwh_per_mt",
            "excess_carbon_kwh_per_mt", "loss_kwh_per_mt"} (kWh per MT of Mn reduced, 1000 to
            2000; of Mn as MnO2, -1000 to -500; of Fe from FeO, 500 to 1200; of Fe from Fe2O3,
            -200 to 0; of Si reduced, 5000 to 9000; of slag and of metal, 0 to 1000; of water,
            0 to 1500; of ore volatiles, 0 to 2500; of carbon beyond the need, 0 to 6000; the
            heat loss per MT of metal, 0 to 3000; defaults HC FeMn 1389, -749, 803, -62, 6820,
            510, 410, 830, 1130, 4100, 350; HC SiMn the same but slag 560, metal 500, loss
            450). Settings that differ are listed
            before the report, e.g. Mn recovery 0.78 (default 0.82). A key the product does
            not read, a value outside its range or a window whose low end exceeds its high end
            is refused.
  production
            optional, the month that `reconcile` reads: {"ores": [{"charged_mt": 1234.5}, {},
            ...], "reductants_fluxes": [...], "metal": {"mt": 950, "Mn %": 76.2, "Fe %":
            14.8, "Si %": 0.9, "P %": 0.21, "C %": 6.9}, "slag": {"mt": 820, "MnO %": 18.5,
            "FeO %": 0.5, "SiO2 %": 28}, "energy_mwh": 2450}. Rows by position as in
            "limits"; "slag" and "energy_mwh" optional; a metal or slag given needs all its
            keys; tonnes 0 to 1000000000, the metal's above 0, percentages 0 to 100, MWh
            above 0. The solve command does not read it.
  scenarios optional, what `scenarios` compares: [{"name": "Coke +10 %", "prices":
            {"Metallurgical coke 40-80 mm": "+10%", "Volta Coast siliceous ore": 120},
            "price_per_kwh": 0.09}, ...]. Prices by grid row name (every row of that name): a
            number (or a text holding one) is the new price per MT, 0 to 1000000000; a text
            such as "+10%" or "-5 %" a change in percent, -100 to +1000. "price_per_kwh" 0
            to 10. Each scenario has a name of its own; a name no grid row has is refused.
            The solve command does not read it.
  A value is the field's text as typed; a JSON number stands for the text it is written with
  (0.20 is "0.20", 210 is "210"). An absent column is an empty field. Limits no real sheet
  reaches: 16 MiB per file, 5000 rows per grid, 4096 bytes per text, nesting 32 deep.
  Every text must be one the window's field would take: a grid number has up to three digits,
  optionally a point and up to three decimals (so at most 999.999, no sign); a target the same,
  optionally followed by e or E, a sign and one or two digits. A sheet holds the fields as they
  stand: nothing is recalculated on load, so element columns and "Mn/Fe" are kept as given.
  Unknown keys or columns, repeated keys, and values that are not texts or numbers are refused.

Exit codes
  0   a charge was found (and the CSV reports and the workbook written, when asked for)
  1   a charge was found, but a CSV report or the workbook could not be written ("Export Error: ..." on
      stderr; the report is still printed), or the charge could not be assessed
      ("Popup Error: ...")
  2   the sheet cannot be used: unreadable file, bad JSON, unknown product, key or column, a
      text a field would refuse, a failed entry rule or cost rule, no usable ore
  3   no solution found
  64  the command line is not understood, or --csv, --csv-semicolon, --xlsx or --why-csv names
      the sheet itself or the log file, or two of them name the same file
  70  an internal failure (a fault of the program, not of the sheet)
  74  standard output could not be written (full disk, closed output); a command that failed
      for another reason keeps that reason's code
  Control characters in the readable report and the messages (in names, texts and paths) are
  written escaped: \r, \b, \f, \u00XX, and \xNN for a byte that is not UTF-8.
)";
}

namespace {

int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const CliServices& services) {
  const bool json = mentions_json(args);
  try {
    // The plan commands read their own options, --verbose aside: their console lines and log
    // records go to the log as solve's do, and with --verbose to stderr as well.
    if (!args.empty() &&
        (args.front() == "duplex" || args.front() == "sweep" || args.front() == "scenarios")) {
      std::vector<std::string> rest;
      bool verbose = false;
      for (auto arg = args.begin() + 1; arg != args.end(); ++arg) {
        if (*arg == "--verbose" || *arg == "-v") {
          verbose = true;
        } else {
          rest.push_back(*arg);
        }
      }
      Diagnostics diagnostics(services.log, console_log(services), err,
                              verbose && !services.log_on_stderr);
      CliServices quiet{diagnostics.log(),    services.solvers,       services.log_file,
                        services.console_log, services.log_on_stderr, &diagnostics.console()};
      if (args.front() == "duplex") return run_duplex(rest, out, err, quiet);
      return args.front() == "sweep" ? run_sweep(rest, out, err, quiet)
                                     : run_scenarios(rest, out, err, quiet);
    }
    auto parsed = parse_arguments(args, services.log_file);
    if (!parsed) {
      return refuse_usage(parsed.error(),
                          std::string(USAGE) +
                              "Run smeltwise-cli --help for the sheet format and the exit codes.\n",
                          json, out, err);
    }
    // Whoever asked for JSON reads JSON, also for the help.
    if (parsed->help) return print_help(help_text(), json, out);
    if (parsed->reconcile) {
      Diagnostics diagnostics(services.log, console_log(services), err,
                              parsed->verbose && !services.log_on_stderr);
      return run_reconcile(parsed->sheet, parsed->json, out, err, diagnostics.console());
    }
    Command command(std::move(parsed).value(), out, err, services);
    return command.run();
  } catch (const std::exception& ex) {
    // Nothing in the road throws by design; should something still do, say it plainly.
    err << "Error: " << ex.what() << '\n';
    if (json) out << dump_document(json_failure("error", "Error", ex.what(), {}));
    return EXIT_INTERNAL;
  }
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const CliServices& services) {
  TerminalSafeStream safe_out(out);
  TerminalSafeStream safe_err(err);
  // Diagnostics held back in a block come out before any report text that follows them.
  safe_out.tie(&safe_err);
  const int code = run_command(args, safe_out, safe_err, services);
  // A report that never reached its reader is no success, whatever the command found.
  errno = 0;
  const bool written = safe_out.finish() && out.flush();
  const int reason = errno;
  if (!written) {
    safe_err << "smeltwise-cli: cannot write to standard output"
             << (reason != 0 ? std::string(": ") + std::strerror(reason) : std::string()) << '\n';
  }
  safe_err.finish();
  if (!written && code == EXIT_CHARGE_FOUND) return EXIT_OUTPUT_FAILED;
  return code;
}

}  // namespace smeltwise::cli
