#include "cli/solve_command.hpp"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calculation/batch_recipe.hpp"
#include "calculation/calculation.hpp"
#include "calculation/charge_results.hpp"
#include "calculation/csv_report.hpp"
#include "calculation/headless_hooks.hpp"
#include "calculation/target_preparation.hpp"
#include "calculation/why_report.hpp"
#include "calculation/workbook_groups.hpp"
#include "calculation/xlsx_report.hpp"
#include "chemistry/furnace_settings.hpp"
#include "chemistry/product.hpp"
#include "cli/batch_report.hpp"
#include "cli/cli_report.hpp"
#include "cli/diagnostics.hpp"
#include "cli/shared_options.hpp"
#include "common/number_text.hpp"
#include "common/whole_file.hpp"
#include "entry/keystroke_rules.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::cli {
namespace {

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

    calculation::HeadlessHooks hooks(sheet.targets);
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
             calculation::HeadlessHooks& hooks) {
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

int run_solve(Arguments args, std::ostream& out, std::ostream& err, const CliServices& services) {
  Command command(std::move(args), out, err, services);
  return command.run();
}

}  // namespace smeltwise::cli
