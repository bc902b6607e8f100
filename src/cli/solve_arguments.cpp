/*
 * Turns the words after the program's name into Arguments, or into the first reason found to
 * refuse them. parse_arguments settles the command, reads the remaining words in one pass, and
 * only then checks what depends on the whole line: the sheet, the batch options among themselves,
 * and the report paths against the sheet, the log and each other. A request for help skips those
 * later checks. No file is opened here; the file system is asked only whether two paths name the
 * same file.
 */
#include "cli/solve_arguments.hpp"

#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "cli/shared_options.hpp"
#include "common/number_text.hpp"
#include "common/trim.hpp"
#include "entry/keystroke_rules.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::cli {
namespace {

// A weight in kg of --batch or --batch-step: a decimal number above 0, at most MAX_BATCH_KG.
Result<double> batch_kg(const std::string& option, const std::string& text) {
  const auto value = entry::parse_decimal(trim(text));
  // Written as !(value > 0) so that a NaN is refused along with 0 and negative numbers;
  // MAX_BATCH_KG itself is accepted.
  if (!value || !(*value > 0) || *value > calculation::MAX_BATCH_KG) {
    return Result<double>::fail(option + " needs a weight in kg above 0 and at most " +
                                fixed(calculation::MAX_BATCH_KG, 0) + " (not \"" + text + "\")");
  }
  return Result<double>::ok(*value);
}

// The value of an option given as "--name FILE" or "--name=FILE"; fails when it is missing.
Result<std::string> option_file(const std::vector<std::string>& args, std::size_t& i,
                                const std::string& name) {
  // The caller must have matched the word already: it is either `name` itself or starts with
  // `name` and "=".
  const std::string& arg = args[i];
  std::string path;
  if (arg == name) {
    if (i + 1 >= args.size()) return Result<std::string>::fail(name + " needs a file name");
    // Moves the caller's index on, so its loop does not read the file name as a sheet. The next
    // word is taken as it is, even when it starts with "-".
    path = args[++i];
  } else {
    // Skips the name and the "=": for "--why-csv=a.csv" the name has 9 characters and substr(10)
    // gives "a.csv".
    path = arg.substr(name.size() + 1);
  }
  // Catches both "--why-csv=" and an empty word after the option.
  if (path.empty()) return Result<std::string>::fail(name + " needs a file name");
  return Result<std::string>::ok(std::move(path));
}

}  // namespace

Result<Arguments> parse_arguments(const std::vector<std::string>& args,
                                  const std::filesystem::path& log_file) {
  Arguments parsed;
  if (args.empty()) return Result<Arguments>::fail("no command given");
  // The bare word "help" counts only in the command's place; after a command it is read as a sheet
  // name.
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
  // The names of the batch options met so far, without their values: they reveal a repeated
  // option, and after the loop a step or base given without --batch.
  std::set<std::string> batch_seen;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (is_option(arg, options_end)) {
      if (read_shared_option(arg, options_end, parsed.help, parsed.json)) continue;
      if (arg == "--verbose" || arg == "-v") {
        parsed.verbose = true;
      } else if (parsed.reconcile) {
        // This branch stands ahead of the report, batch and why options, so reconcile refuses them
        // all; an option meant for both commands has to be matched before it.
        return Result<Arguments>::fail("unknown option \"" + arg +
                                       "\" (reconcile takes --json and --verbose only)");
      } else if (arg == "--csv" || arg.rfind("--csv=", 0) == 0) {
        // The prefix tested includes the "=", so "--csv-semicolon" does not land here.
        std::string path;
        if (arg == "--csv") {
          if (i + 1 >= args.size()) return Result<Arguments>::fail("--csv needs a file name");
          path = args[++i];
        } else {
          // "--csv=" has 6 characters, so "--csv=out.csv" gives "out.csv".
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
          // "--xlsx=" has 7 characters; the offset must follow the option's name if that changes.
          path = arg.substr(7);
        }
        if (path.empty()) return Result<Arguments>::fail("--xlsx needs a file name");
        if (parsed.xlsx) return Result<Arguments>::fail("--xlsx is given more than once");
        parsed.xlsx = std::move(path);
      } else if (arg == "--csv-semicolon" || arg.rfind("--csv-semicolon=", 0) == 0) {
        // option_file takes `i` by reference and steps over the file name when it is a word of its
        // own.
        auto path = option_file(args, i, "--csv-semicolon");
        if (!path) return Result<Arguments>::fail(path.error());
        if (parsed.csv_semicolon)
          return Result<Arguments>::fail("--csv-semicolon is given more than once");
        parsed.csv_semicolon = std::move(path).value();
      } else if (arg == "--batch" || arg.rfind("--batch=", 0) == 0 || arg == "--batch-step" ||
                 arg.rfind("--batch-step=", 0) == 0 || arg == "--batch-base" ||
                 arg.rfind("--batch-base=", 0) == 0) {
        // Without a "=" find returns npos and the whole word is the name; "--batch-step=50" gives
        // "--batch-step".
        const std::string name = arg.substr(0, arg.find('='));
        std::string value;
        if (arg == name) {
          if (i + 1 >= args.size()) return Result<Arguments>::fail(name + " needs a value");
          value = args[++i];
        } else {
          value = arg.substr(name.size() + 1);
        }
        // insert reports false for a name already in the set, so "--batch 500 --batch=600" is
        // refused although the two are spelled differently.
        if (!batch_seen.insert(name).second)
          return Result<Arguments>::fail(name + " is given more than once");
        if (name == "--batch-base") {
          const auto base = calculation::batch_base_of(value);
          if (!base)
            return Result<Arguments>::fail("--batch-base is ores or batch (not \"" + value + "\")");
          batch.base = *base;
        } else {
          // Only --batch and --batch-step reach this branch, and the name decides which of the two
          // weights is set.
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
    // Words that are not options end up here, including those starting with "-" after a "--".
    if (sheet)
      return Result<Arguments>::fail("more than one sheet given (\"" + *sheet + "\" and \"" + arg +
                                     "\")");
    sheet = arg;
  }
  // Help needs no sheet, so it returns before the checks below. A mistake met in the loop still
  // wins: "solve --unknown --help" is refused.
  if (parsed.help) return Result<Arguments>::ok(parsed);
  if (!sheet) return Result<Arguments>::fail("no sheet file given");
  if (!batch_seen.empty()) {
    // The set is sorted, so with both --batch-base and --batch-step given the message names
    // --batch-base.
    if (!batch_seen.count("--batch")) {
      return Result<Arguments>::fail(*batch_seen.begin() + " needs --batch KG");
    }
    // Compared only after the loop because --batch-step may stand before --batch. A step equal to
    // the batch is allowed.
    if (batch.step_kg > batch.base_kg) {
      return Result<Arguments>::fail("--batch-step " + chemistry::setting_text(batch.step_kg) +
                                     " is larger than the batch of " +
                                     chemistry::setting_text(batch.base_kg) + " kg");
    }
    parsed.batch = batch;
  }
  // reconcile accepts no report options, so it has no paths to compare.
  if (parsed.reconcile) {
    parsed.sheet = std::move(*sheet);
    return Result<Arguments>::ok(std::move(parsed));
  }
  // Writing the report over the sheet would destroy the input it was made from.
  std::error_code ec;
  // With an error_code, equivalent returns false instead of throwing when it cannot compare the
  // files, so a CSV file that does not exist yet passes.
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
  // An empty log_file skips the comparison with the log, here and in the checks below.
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
    // Each report is compared with the sheet, the log and the reports checked before it, which
    // covers every pair once. A further kind of report needs a comparison with all of these.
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
  // Moved only here, because the checks above still read *sheet.
  parsed.sheet = std::move(*sheet);
  return Result<Arguments>::ok(std::move(parsed));
}

}  // namespace smeltwise::cli
