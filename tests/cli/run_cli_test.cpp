// smeltwise-cli run in-process: the example sheets solved by the LP, the JSON document and the
// readable report, every way the command ends (bad sheet, failed rule, no ores, no solution),
// the CSV report and its failure, and the command line itself.
#include "cli/run_cli.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calculation/csv_report.hpp"
#include "chemistry/constants.hpp"
#include "common/number_text.hpp"
#include "support/fake_solvers.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::cli {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Doc = nlohmann::json;

struct CliRun {
  int code = -1;
  std::string out;
  std::string err;
};

std::string example(const char* name) {
  return (fs::path(SMELTWISE_SOURCE_DIR) / "examples" / name).string();
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every backend of the chain reports the model infeasible, so the greedy fallback decides.
optimiser::SolverFactory all_infeasible() {
  return [](std::string_view) {
    return smeltwise::testing::scripted_solver(
        smeltwise::testing::reports(lp::SolveOutcome::Status::infeasible));
  };
}

// Lines of a text, split on '\n'.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

class Cli : public ::testing::Test {
 protected:
  CliRun run(const std::vector<std::string>& args,
             optimiser::SolverFactory solvers = optimiser::default_solver_factory()) {
    std::ostringstream out;
    std::ostringstream err;
    CliServices services{log, std::move(solvers)};
    services.console_log = &console;
    CliRun result;
    result.code = run_cli(args, out, err, services);
    result.out = out.str();
    result.err = err.str();
    return result;
  }

  // Stdout must hold exactly one JSON document: parse() refuses anything after it.
  static Doc document(const CliRun& result) {
    try {
      return Doc::parse(result.out);
    } catch (const std::exception& ex) {
      ADD_FAILURE() << "stdout is not one JSON document: " << ex.what() << "\n" << result.out;
      return Doc();
    }
  }

  // A file in the test's own temporary folder.
  static fs::path temp_path(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path folder =
        fs::path(::testing::TempDir()) / "cli_tests" / info->test_suite_name() / info->name();
    fs::create_directories(folder);
    return folder / name;
  }

  static std::string write_sheet(const std::string& json, const std::string& name = "sheet.json") {
    const fs::path path = temp_path(name);
    std::ofstream(path, std::ios::binary) << json;
    return path.string();
  }

  // The example sheet with some target texts changed.
  static std::string example_with_targets(
      const char* name, const std::vector<std::pair<std::string, std::string>>& changes) {
    nlohmann::ordered_json sheet = nlohmann::ordered_json::parse(read_file(example(name)));
    for (const auto& [title, text] : changes) sheet["targets"][title] = text;
    return write_sheet(sheet.dump(2), std::string("changed_") + name);
  }

  smeltwise::testing::RecordingLog log;
  smeltwise::testing::RecordingLog console;  // the console lines, as the log file takes them
};

// ---- The example sheets ----

struct ExampleCase {
  const char* file;
  const char* product;
  double mn, si, fe, c, basicity;  // the targets the optimiser works to
  const char* warning;             // the one plausibility warning, or nullptr
};

std::ostream& operator<<(std::ostream& os, const ExampleCase& row) { return os << row.file; }

class ExampleSheets : public Cli, public ::testing::WithParamInterface<ExampleCase> {};

// The examples are meant to show the LP at work: a greedy charge here would mean the furnace
// windows cannot be met with these analyses.
TEST_P(ExampleSheets, AreSolvedByTheLpWithinTheFurnaceWindows) {
  const ExampleCase& ex = GetParam();
  const CliRun result = run({"solve", example(ex.file), "--json"});
  ASSERT_EQ(result.code, EXIT_CHARGE_FOUND) << result.err;
  const Doc doc = document(result);

  EXPECT_EQ(doc["status"], "ok");
  EXPECT_EQ(doc["product"], ex.product);
  EXPECT_EQ(doc["backend"], "CBC");
  if (ex.warning == nullptr) {
    EXPECT_EQ(doc["warnings"], Doc::array());
  } else {
    EXPECT_EQ(doc["warnings"], Doc::array({ex.warning}));
  }
  const Doc& targets = doc["targets"];
  EXPECT_EQ(targets.size(), 7U);
  EXPECT_EQ(targets["Mn"], ex.mn);
  EXPECT_EQ(targets["Si"], ex.si);
  EXPECT_NEAR(targets["Fe"].get<double>(), ex.fe, 1e-12);
  EXPECT_EQ(targets["C"], ex.c);
  EXPECT_EQ(targets["S"], 0.05);
  EXPECT_EQ(targets["S.Basicity"], ex.basicity);
  EXPECT_EQ(doc["total_mt"], 1.0);

  const Doc& lines = doc["lines"];
  ASSERT_FALSE(lines.empty());
  double sum = 0;
  for (const auto& line : lines) {
    EXPECT_GT(line["weight"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(line["total_cost"].get<double>(),
                     line["weight"].get<double>() * line["cost_per_mt"].get<double>());
    sum += line["total_cost"].get<double>();
  }
  EXPECT_NEAR(doc["total_cost"].get<double>(), sum, 1e-9);
  const Doc& a = doc["assessment"];
  EXPECT_NEAR(a["grand_total"].get<double>(), sum, 1e-9);

  // The assessment uses the optimiser's recovery rates, so the charge sits inside the model's
  // hard windows (with a hair of solver tolerance).
  const Doc& achieved = a["achieved"];
  EXPECT_GE(achieved["Mn"].get<double>(), 0.99 * ex.mn - 1e-6);
  EXPECT_LE(achieved["Mn"].get<double>(), 1.01 * ex.mn + 1e-6);
  EXPECT_GE(achieved["Fe"].get<double>(), 0.75 * ex.fe - 1e-6);
  EXPECT_LE(achieved["Fe"].get<double>(), 1.25 * ex.fe + 1e-6);
  EXPECT_EQ(achieved["C"].get<double>(), ex.c);
  EXPECT_GE(a["basicity"].get<double>(), 0.95 * ex.basicity - 1e-6);
  EXPECT_LE(a["basicity"].get<double>(), 1.05 * ex.basicity + 1e-6);
  if (std::string(ex.product) == "HC SiMn") {
    EXPECT_GE(achieved["Si"].get<double>(), 0.9 * ex.si - 1e-6);
    EXPECT_LE(achieved["Si"].get<double>(), 1.1 * ex.si + 1e-6);
    EXPECT_GE(a["slag_mass"].get<double>(), 0.8 - 1e-6);
    EXPECT_LE(a["slag_mass"].get<double>(), 1.1 + 1e-6);
  } else {
    EXPECT_LE(achieved["Si"].get<double>(), ex.si + 0.5 + 1e-6);
  }
  double shares = 0;
  for (const auto& [oxide, share] : a["oxide_shares_pct"].items()) shares += share.get<double>();
  EXPECT_NEAR(shares, 100.0, 1e-9);
  EXPECT_DOUBLE_EQ(a["mno_in_slag_pct"].get<double>(), a["oxide_shares_pct"]["MnO"].get<double>());

  // Console lines are diagnostics: the log's, never in the document nor, unasked, on stderr.
  EXPECT_THAT(console.messages(), Contains("=== OPTIMIZATION START ==="));
  EXPECT_THAT(result.out, Not(HasSubstr("===")));
  EXPECT_EQ(result.err, "");

  const auto messages = log.messages();
  EXPECT_THAT(messages, Contains("Starting calculation process"));
  EXPECT_THAT(messages, Contains(std::string("Product selected: ") + ex.product));
  EXPECT_THAT(messages,
              Contains("LP solved with CBC: " + std::to_string(lines.size()) + " materials"));
  EXPECT_THAT(messages, Contains("Optimization successful - total cost: " +
                                 fixed(doc["total_cost"].get<double>(), 2)));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Examples, ExampleSheets, ::testing::Values(
  ExampleCase{"hc_femn.json", "HC FeMn", 75, 1.5, 16.25, 7.0, 0.6, nullptr},
  // The default MnO floor of HC SiMn cannot be met at its Mn recovery and slag floor.
  ExampleCase{"hc_simn.json", "HC SiMn", 62, 16,  19.70, 2.0, 0.7,
              "MnO in the slag 11.12 % is below its minimum of 13.00 %: a conflict of settings, "
              "the Mn recovery 0.9 leaves at most 11.12 % MnO in a slag of at least 0.8 MT per MT "
              "of metal"}
), [](const auto& info) { return std::string(info.param.product == std::string("HC FeMn") ? "hc_femn" : "hc_simn"); });
// clang-format on

// The readable report holds the results window's three sections with its decimals; the Fe
// row's target is the Fe by difference that the field held when the row was drawn.
TEST_F(Cli, ReportShowsTheThreeSectionsWithTheWindowsDecimals) {
  const Doc doc = document(run({"solve", example("hc_femn.json"), "--json"}));
  const CliRun result = run({"solve", example("hc_femn.json")});
  ASSERT_EQ(result.code, EXIT_CHARGE_FOUND) << result.err;
  EXPECT_THAT(result.out, Not(HasSubstr("===")));
  const std::vector<std::string> lines = lines_of(result.out);
  EXPECT_EQ(lines.at(0),
            "Smeltwise charge for HC FeMn, 1.000 MT of metal, found by the LP backend CBC");

  const Doc& achieved = doc["assessment"]["achieved"];
  const std::vector<std::pair<std::string, std::string>> targets{{"Mn", "75.000"}, {"Fe", "16.250"},
                                                                 {"Si", "1.500"},  {"C", "7.000"},
                                                                 {"P", "0.200"},   {"S", "0.050"}};
  auto metal = std::find(lines.begin(), lines.end(), "Metal Composition");
  ASSERT_NE(metal, lines.end());
  EXPECT_EQ(words_of(*(metal + 1)),
            (std::vector<std::string>{"Element", "Target", "%", "Achieved", "%"}));
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto& [element, target] = targets[i];
    EXPECT_EQ(
        words_of(*(metal + 2 + static_cast<std::ptrdiff_t>(i))),
        (std::vector<std::string>{element, target, fixed(achieved[element].get<double>(), 3)}));
  }

  const Doc& a = doc["assessment"];
  EXPECT_THAT(lines,
              Contains("  Total Slag: " + fixed(a["slag_mass"].get<double>(), 3) +
                       " MT   Slag/Metal Ratio: " + fixed(a["slag_metal_ratio"].get<double>(), 3) +
                       "   Basicity: " + fixed(a["basicity"].get<double>(), 3) +
                       "   Mn/Fe: " + fixed(a["mn_fe_ratio"].get<double>(), 3)));
  for (const char* oxide : {"CaO", "MgO", "SiO2", "Al2O3", "MnO", "FeO"}) {
    const std::vector<std::string> expected{oxide,
                                            fixed(a["oxide_shares_pct"][oxide].get<double>(), 2)};
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return words_of(l) == expected;
    })) << oxide;
  }

  auto balance = std::find(lines.begin(), lines.end(), "Calculated Material Balance");
  ASSERT_NE(balance, lines.end());
  EXPECT_EQ(words_of(*(balance + 1)),
            (std::vector<std::string>{"Material", "Weight", "(MT)", "Cost/MT", "Total", "Cost"}));
  std::ptrdiff_t row = 2;
  for (const auto& line : doc["lines"]) {
    const std::string& text = *(balance + row++);
    const std::string name = line["name"];
    EXPECT_EQ(text.substr(0, 2 + name.size()), "  " + name);
    const auto words = words_of(text);
    ASSERT_GE(words.size(), 3U);
    EXPECT_EQ(std::vector<std::string>(words.end() - 3, words.end()),
              (std::vector<std::string>{fixed(line["weight"].get<double>(), 3),
                                        fixed(line["cost_per_mt"].get<double>(), 2),
                                        fixed(line["total_cost"].get<double>(), 2)}));
  }
  EXPECT_EQ(words_of(*(balance + row)),
            (std::vector<std::string>{"Grand", "Total", fixed(a["grand_total"].get<double>(), 2)}));
  EXPECT_EQ(lines.back(), "Warnings: none");
}

// A C of 7.3 passes the entry rule and is clamped to 7.00: the warning travels with the result,
// and both the Target record and the C row show the clamped value.
TEST_F(Cli, ClampedCarbonIsWarnedAndUsedEverywhere) {
  const std::string sheet = example_with_targets("hc_femn.json", {{"C %", "7.3"}});
  const std::string warning = "C% corrected to 7.00% (HC FeMn saturation range: 6.0-7.0%)";

  const CliRun json = run({"solve", sheet, "--json"});
  ASSERT_EQ(json.code, EXIT_CHARGE_FOUND) << json.err;
  const Doc doc = document(json);
  EXPECT_EQ(doc["warnings"], Doc::array({warning}));
  EXPECT_EQ(doc["targets"]["C"], 7.0);
  EXPECT_EQ(doc["assessment"]["achieved"]["C"], 7.0);
  // Fe by difference takes the C as entered, before the clamp.
  EXPECT_NEAR(doc["targets"]["Fe"].get<double>(), 15.95, 1e-12);

  const CliRun text = run({"solve", sheet});
  ASSERT_EQ(text.code, EXIT_CHARGE_FOUND) << text.err;
  const auto lines = lines_of(text.out);
  const auto row_of = [&](const std::string& element) {
    for (const auto& line : lines) {
      const auto words = words_of(line);
      if (words.size() == 3 && words[0] == element) return words;
    }
    return std::vector<std::string>{};
  };
  EXPECT_EQ(row_of("C"), (std::vector<std::string>{"C", "7.000", "7.000"}));
  EXPECT_EQ(row_of("Fe").at(1), "15.950");
  EXPECT_EQ(lines.back(), "  \u2022 " + warning);
  EXPECT_EQ(lines.at(lines.size() - 2), "Warnings:");
}

// When no backend yields a charge the greedy fallback's charge is reported, and named.
TEST_F(Cli, GreedyChargeIsReportedAsSuch) {
  const CliRun json = run({"solve", example("hc_femn.json"), "--json"}, all_infeasible());
  ASSERT_EQ(json.code, EXIT_CHARGE_FOUND) << json.err;
  const Doc doc = document(json);
  EXPECT_EQ(doc["status"], "ok");
  EXPECT_EQ(doc["backend"], "greedy");
  EXPECT_THAT(log.messages(), Contains("All LP solvers failed, trying greedy fallback"));

  const CliRun text = run({"solve", example("hc_femn.json")}, all_infeasible());
  EXPECT_EQ(text.code, EXIT_CHARGE_FOUND);
  EXPECT_THAT(text.out,
              ::testing::StartsWith("Smeltwise charge for HC FeMn, 1.000 MT of metal, found by the "
                                    "greedy fallback"));
  // The Fe row still shows the Fe by difference as its target: the achieved Fe is written into
  // the field only after that row.
  const std::string fe = fixed(doc["assessment"]["achieved"]["Fe"].get<double>(), 3);
  ASSERT_NE(fe, "16.250");
  EXPECT_THAT(lines_of(text.out), Contains(::testing::ResultOf(
                                      words_of, std::vector<std::string>{"Fe", "16.250", fe})));
}

// The rules choose by the materials' own costs; with a price per kWh the report says that the
// charge does not weigh it.
TEST_F(Cli, GreedyChargeSaysItIgnoresThePriceOfEnergy) {
  nlohmann::ordered_json sheet = nlohmann::ordered_json::parse(read_file(example("hc_femn.json")));
  sheet["furnace"] = {{"energy", {{"price_per_kwh", 0.08}}}};
  const CliRun priced = run({"solve", write_sheet(sheet.dump(2))}, all_infeasible());
  ASSERT_EQ(priced.code, EXIT_CHARGE_FOUND) << priced.err;
  EXPECT_THAT(priced.out, HasSubstr("found by the greedy fallback (no LP backend found a charge "
                                    "within the furnace windows; it does not weigh the price of "
                                    "electric energy)\n"));
  const CliRun unpriced = run({"solve", example("hc_femn.json")}, all_infeasible());
  EXPECT_THAT(unpriced.out, Not(HasSubstr("price of electric energy")));
}

// ---- Commands that end without a charge ----

struct FailureCase {
  const char* name;
  std::string sheet;  // JSON text; "" for a file that does not exist
  int code;
  Doc document;  // the --json document; its message for a missing file is checked apart
};

std::ostream& operator<<(std::ostream& os, const FailureCase& row) { return os << row.name; }

class Failures : public Cli, public ::testing::WithParamInterface<FailureCase> {};

Doc failure(const char* status, const char* title, const std::string& message,
            std::vector<std::string> warnings = {}) {
  return Doc{{"status", status}, {"title", title}, {"message", message}, {"warnings", warnings}};
}

const char* const NO_DATA = "No Data: No valid materials found. Please check your input data.";
const char* const BARREN_ORE =
    R"("ores": [{"Ore Name": "Barren quartz", "SiO2 %": "90", "Cost/MT": "20"}])";

TEST_P(Failures, EndWithTheBoxThatEndsTheCommand) {
  const FailureCase& row = GetParam();
  const std::string path =
      row.sheet.empty() ? temp_path("missing.json").string() : write_sheet(row.sheet);
  const bool fake = row.code == EXIT_NO_SOLUTION;

  const CliRun json =
      fake ? run({"solve", path, "--json"}, all_infeasible()) : run({"solve", path, "--json"});
  EXPECT_EQ(json.code, row.code) << json.err;
  Doc doc = document(json);
  const std::string message = doc.value("message", "");
  if (row.sheet.empty()) {
    EXPECT_EQ(message, "Cannot open the sheet " + path + ": No such file or directory");
    doc["message"] = row.document["message"];
  }
  EXPECT_EQ(doc, row.document);

  // Without --json nothing goes to stdout; the messages shown go to stderr, the ending one last.
  const CliRun text = fake ? run({"solve", path}, all_infeasible()) : run({"solve", path});
  EXPECT_EQ(text.code, row.code);
  EXPECT_EQ(text.out, "");
  EXPECT_THAT(text.err, EndsWith(row.document["title"].get<std::string>() + ": " + message + "\n"));
  for (const auto& note : row.document["warnings"]) {
    EXPECT_THAT(text.err, HasSubstr(note.get<std::string>()));
  }
}

std::string failure_name(const ::testing::TestParamInfo<FailureCase>& info) {
  return info.param.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cli, Failures, ::testing::Values(
  FailureCase{"entry_rule", R"({"targets": {"Mn %": "80"}, "ores": [{"Ore Name": "A", "MnO %": "60"}]})",
              EXIT_BAD_SHEET, failure("error", "Validation Error", "Please Enter Mn between 64 to 76")},
  FailureCase{"simn_entry_rule", R"({"product": "HC SiMn", "targets": {"Mn %": "60", "Si %": "11.9"}})",
              EXIT_BAD_SHEET, failure("error", "Validation Error", "For Mn 60%+, Please Enter Si between 12 to 17")},
  // Past these limits the LP engine aborted the process; the model is never built for them.
  FailureCase{"total_mt_limit", std::string(R"({"targets": {"Total MT": "999e99"}, "ores": [{"Ore Name": "A", "MnO %": "60", "Cost/MT": "100"}]})"),
              EXIT_BAD_SHEET, failure("error", "Validation Error", "Please Enter Total MT up to 1000000")},
  FailureCase{"simn_si_limit", R"({"product": "HC SiMn", "targets": {"Mn %": "59.5", "Si %": "999e99"},
                                  "ores": [{"Ore Name": "A", "MnO %": "60", "Cost/MT": "100"}]})",
              EXIT_BAD_SHEET, failure("error", "Validation Error", "Please Enter Si up to 100")},
  FailureCase{"ore_cost_rule", R"({"ores": [{"Ore Name": "Ore A", "MnO2 %": "55"}]})",
              EXIT_BAD_SHEET, failure("error", "Validation Error", "Please Enter Cost For Optimization for ore: Ore A")},
  FailureCase{"rf_cost_rule", R"({"ores": [{"Ore Name": "Ore A", "MnO2 %": "55", "Cost/MT": "200"}],
                                  "reductants_fluxes": [{"FC %": "80"}]})",
              EXIT_BAD_SHEET, failure("error", "Validation Error", "Please Enter Cost For Optimization for material: Unnamed Material")},
  // The builder's box comes first, then why the row was left out, then the command ends as the
  // window's does.
  FailureCase{"no_usable_row", R"({"ores": [{"Ore Name": "Named only", "Cost/MT": "100"}]})",
              EXIT_BAD_SHEET, failure("error", "Error", "No ores provided",
                                      {NO_DATA, "Ore row 1 'Named only' is left out: it has no oxide above 0"})},
  FailureCase{"no_ore_but_flux", R"({"reductants_fluxes": [{"Reductants & Fluxs Names": "Lime", "CaO %": "90", "Cost/MT": "50"}]})",
              EXIT_BAD_SHEET, failure("error", "Error", "No ores provided")},
  FailureCase{"refused_cell", R"({"ores": [{"Ore Name": "A", "MnO %": "60.5555"}]})",
              EXIT_BAD_SHEET, failure("error", "Sheet Error", "ores, row 1, column \"MnO %\": the text \"60.5555\" is refused "
                                      "(a grid field takes up to three digits, optionally a point and up to three decimals; "
                                      "no sign, space, comma or exponent)")},
  FailureCase{"unknown_product", R"({"product": "LC FeMn"})",
              EXIT_BAD_SHEET, failure("error", "Sheet Error", "product: unknown product \"LC FeMn\" (expected \"HC FeMn\", \"HC SiMn\")")},
  FailureCase{"bad_json", R"({"product": "HC FeMn",})",
              EXIT_BAD_SHEET, failure("error", "Sheet Error", "The sheet is not valid JSON: parse error at line 1, column 23: "
                                      "syntax error while parsing object key - unexpected '}'; expected string literal")},
  FailureCase{"missing_file", "", EXIT_BAD_SHEET, failure("error", "Sheet Error", "(checked apart)")},
  // An ore without manganese: every backend infeasible and nothing the greedy fallback can use.
  FailureCase{"no_solution", std::string("{") + BARREN_ORE + "}",
              EXIT_NO_SOLUTION, failure("no_solution", "Error", "No solution found")},
  // A recovery that leaves no Mn for the metal would weigh the charge without bound.
  FailureCase{"furnace_mn_recovery_zero", std::string(R"({"furnace": {"recovery": {"Mn": 0}}, )") + BARREN_ORE + "}",
              EXIT_BAD_SHEET, failure("error", "Sheet Error", "furnace, \"recovery\", \"Mn\": 0 is outside 0.3 to 1")},
  // No stock of the only ore: the greedy charge is coke alone, a metal without Mn, which is no
  // charge; the greedy fallback's warning says why.
  FailureCase{"charge_without_mn", R"({"ores": [{"Ore Name": "Karoo", "MnO %": "60", "Cost/MT": "100"}],
                                      "reductants_fluxes": [{"Reductants & Fluxs Names": "Coke", "FC %": "85", "Cost/MT": "300"}],
                                      "limits": {"ores": [{"stock_mt": 0}]}})",
              EXIT_NO_SOLUTION, failure("no_solution", "Error", "No valid solution found: the charge makes no Mn",
                                        {"The greedy fallback could not meet the Mn need within the material limits: 0.000 of 0.750 MT of Mn"})},
  // Warnings shown before the end travel with the failure.
  FailureCase{"no_solution_after_clamp", std::string(R"({"targets": {"C %": "7.3"}, )") + BARREN_ORE + "}",
              EXIT_NO_SOLUTION, failure("no_solution", "Error", "No solution found",
                                        {"C% corrected to 7.00% (HC FeMn saturation range: 6.0-7.0%)"})}
), failure_name);
// clang-format on

// The batch sheet of --batch: the document's "batch" object with its keys in order, a line per
// charge line in its order, each kg on the scale's step and its dry kg below it, the batches
// for Total MT; the readable report ends with the same table.
TEST_F(Cli, BatchSheetInTheDocumentAndTheReport) {
  const CliRun json = run({"solve", example("hc_simn.json"), "--json", "--batch", "800",
                           "--batch-step", "25", "--batch-base", "batch"});
  ASSERT_EQ(json.code, EXIT_CHARGE_FOUND) << json.err;
  const Doc doc = document(json);
  const Doc& batch = doc["batch"];
  std::vector<std::string> keys;
  const nlohmann::ordered_json in_order = nlohmann::ordered_json::parse(json.out);
  for (const auto& [key, value] : in_order["batch"].items()) keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre("base_kg", "base", "step_kg", "lines", "batches_per_mt", "batches",
                                "assessment", "warnings"));
  EXPECT_EQ(batch["base_kg"], 800.0);
  EXPECT_EQ(batch["base"], "batch");
  EXPECT_EQ(batch["step_kg"], 25.0);
  ASSERT_EQ(batch["lines"].size(), doc["lines"].size());
  double kg = 0;
  for (std::size_t i = 0; i < batch["lines"].size(); ++i) {
    const Doc& line = batch["lines"][i];
    EXPECT_EQ(line["name"], doc["lines"][i]["name"]);
    const double weight = line["kg"].get<double>();
    EXPECT_DOUBLE_EQ(std::fmod(weight, 25.0), 0.0) << weight;
    EXPECT_LE(line["kg_dry"].get<double>(), weight);
    kg += weight;
  }
  // The whole batch is 800 kg give or take the rounding of its lines.
  EXPECT_NEAR(kg, 800.0, 12.5 * static_cast<double>(batch["lines"].size()));
  EXPECT_DOUBLE_EQ(batch["batches"].get<double>(),
                   batch["batches_per_mt"].get<double>() * doc["total_mt"].get<double>());
  // The rounded batch per MT of metal weighs what the charge weighs per MT, in batches.
  EXPECT_NEAR(
      kg * batch["batches_per_mt"].get<double>() / 1000,
      [&] {
        double mt = 0;
        for (const auto& line : doc["lines"]) mt += line["weight"].get<double>();
        return mt / doc["total_mt"].get<double>();
      }(),
      1e-9);
  EXPECT_TRUE(batch["assessment"].contains("achieved"));
  EXPECT_TRUE(batch["warnings"].is_array());

  const CliRun text = run({"solve", example("hc_femn.json"), "--batch", "1000"});
  ASSERT_EQ(text.code, EXIT_CHARGE_FOUND) << text.err;
  EXPECT_THAT(text.out, HasSubstr("\nBatch Sheet (1000 kg of ores per batch, weighed to 5 kg)\n"
                                  "  Material                      kg as charged  kg dry\n"));
  EXPECT_THAT(text.out, HasSubstr("  Batches per MT of metal: "));
}

// A command-line user reads the report alone; --verbose also shows what the log file gets: the
// console lines as they are and the records in the log file's layout, in the order written.
TEST_F(Cli, DiagnosticsGoToTheLogAndWithVerboseAlsoToStandardError) {
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "--json" : "text");
    std::vector<std::string> args{"solve", example("hc_femn.json")};
    if (json) args.emplace_back("--json");
    log.clear();
    console.clear();
    const CliRun quiet = run(args);
    ASSERT_EQ(quiet.code, EXIT_CHARGE_FOUND) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    EXPECT_THAT(console.messages(), Contains("=== OPTIMIZATION START ==="));
    EXPECT_THAT(log.messages(), Contains("Starting calculation process"));
    const std::vector<std::string> console_lines = console.messages();

    args.emplace_back("--verbose");
    const CliRun verbose = run(args);
    ASSERT_EQ(verbose.code, EXIT_CHARGE_FOUND) << verbose.err;
    EXPECT_EQ(verbose.out, quiet.out);
    const std::vector<std::string> err_lines = lines_of(verbose.err);
    std::vector<std::string> echoed_console;
    std::vector<std::string> echoed_records;
    const std::regex record(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} - (INFO|WARNING|ERROR) - (.*)$)");
    for (const std::string& line : err_lines) {
      std::smatch m;
      if (std::regex_match(line, m, record)) {
        echoed_records.push_back(m[2]);
      } else {
        echoed_console.push_back(line);
      }
    }
    EXPECT_EQ(echoed_console, console_lines);
    EXPECT_THAT(echoed_records, Contains("Starting calculation process"));
    EXPECT_THAT(echoed_records, Contains(::testing::StartsWith("Optimization successful")));
    // The first record comes before the optimiser's first line, as they were written.
    const auto first_record = std::find_if(err_lines.begin(), err_lines.end(), [&](const auto& l) {
      return std::regex_match(l, record);
    });
    const auto start = std::find(err_lines.begin(), err_lines.end(), "=== OPTIMIZATION START ===");
    EXPECT_LT(first_record, start);
  }
}

// Messages are no diagnostics: a failed run says why on stderr also without --verbose.
TEST_F(Cli, AFailedRunStillSaysWhyOnStandardError) {
  const CliRun result = run({"solve", write_sheet(R"({"targets": {"Mn %": "80"}})")});
  EXPECT_EQ(result.code, EXIT_BAD_SHEET);
  EXPECT_EQ(result.err, "Validation Error: Please Enter Mn between 64 to 76\n");
}

TEST_F(Cli, NoSolutionIsLoggedAsTheWindowLogsIt) {
  const CliRun result =
      run({"solve", write_sheet(std::string("{") + BARREN_ORE + "}"), "--json"}, all_infeasible());
  EXPECT_EQ(result.code, EXIT_NO_SOLUTION);
  using smeltwise::testing::LogLevel;
  using smeltwise::testing::LogRecord;
  EXPECT_THAT(
      log.records(),
      ElementsAre(LogRecord{LogLevel::info, "Starting calculation process"},
                  LogRecord{LogLevel::info, "Product selected: HC FeMn"},
                  LogRecord{LogLevel::info, "Starting optimization process"},
                  LogRecord{LogLevel::warning, "All LP solvers failed, trying greedy fallback"},
                  LogRecord{LogLevel::error, "Optimization failed - no solution found"}));
}

// The real solvers agree: no manganese, no charge within the Mn window.
TEST_F(Cli, NoSolutionWithTheBuiltInSolvers) {
  const CliRun result = run({"solve", write_sheet(std::string("{") + BARREN_ORE + "}"), "--json"});
  EXPECT_EQ(result.code, EXIT_NO_SOLUTION);
  EXPECT_EQ(document(result), failure("no_solution", "Error", "No solution found"));
}

// ---- CSV report ----

// The report holds what EXPORT TO EXCEL writes right after the results window opened: the
// targets as the panel holds them then, so the Fe target is the achieved Fe in three decimals.
// The greedy charge misses the Fe by difference, which tells the two Fe values apart.
TEST_F(Cli, CsvReportIsWrittenWithTheAchievedFeAsItsTarget) {
  const fs::path csv = temp_path("report.csv");
  std::ofstream(csv) << std::string(10000, 'x');  // an older, longer file is replaced whole
  const CliRun result =
      run({"solve", example("hc_femn.json"), "--json", "--csv", csv.string()}, all_infeasible());
  ASSERT_EQ(result.code, EXIT_CHARGE_FOUND) << result.err;
  const Doc doc = document(result);
  EXPECT_THAT(result.err,
              HasSubstr("Saved: Report exported successfully! (" + csv.string() + ")\n"));

  const Doc& a = doc["assessment"];
  const Doc& achieved = a["achieved"];
  const std::string fe = fixed(achieved["Fe"].get<double>(), 3);
  ASSERT_NE(fe, "16.250");
  calculation::ReportInput input;
  input.targets = {75, std::stod(fe), 1.5, 7.0, 0.2, 0.05};
  for (const auto& line : doc["lines"]) {
    input.lines.push_back({line["name"].get<std::string>(), line["weight"].get<double>(),
                           line["cost_per_mt"].get<double>()});
  }
  const auto number = [](const Doc& value) { return value.get<double>(); };
  input.T = number(doc["total_mt"]);
  input.slag_mass = number(a["slag_mass"]);
  input.basicity = number(a["basicity"]);
  input.mn_fe_ratio = number(a["mn_fe_ratio"]);
  input.MnO_slag = number(a["mno_slag_mass"]);
  input.achieved = {number(achieved["Mn"]), number(achieved["Si"]), number(achieved["P"]),
                    number(achieved["S"]),  number(achieved["Fe"]), number(achieved["C"])};
  input.grand_total = number(a["grand_total"]);

  const std::string bytes = read_file(csv);
  EXPECT_EQ(bytes, calculation::csv_report(input));
  EXPECT_THAT(bytes, HasSubstr("\r\nFe," + fe + "," + fe + "\r\n"));
  EXPECT_THAT(bytes, HasSubstr("\r\nC,7.000,7.000\r\n"));
}

TEST_F(Cli, CsvOptionTakesTheEqualsFormAndTheTextReportConfirmsTheExport) {
  const fs::path csv = temp_path("report.csv");
  const CliRun result = run({"solve", "--csv=" + csv.string(), example("hc_femn.json")});
  ASSERT_EQ(result.code, EXIT_CHARGE_FOUND) << result.err;
  EXPECT_THAT(result.out,
              EndsWith("Saved: Report exported successfully! (" + csv.string() + ")\n"));
  EXPECT_THAT(
      read_file(csv),
      ::testing::StartsWith("METAL COMPOSITION\r\nElement,Target %,Achieved %\r\nMn,75.000,"));
}

// A report that cannot be written is no success: exit 1 with the reason, while the charge
// itself is still printed so that nothing computed is lost.
TEST_F(Cli, CsvThatCannotBeWrittenFailsWithExportError) {
  const fs::path csv = temp_path("no such folder") / "report.csv";
  const std::string reason =
      "Cannot open '" + csv.string() + "' for writing: No such file or directory";

  const CliRun json = run({"solve", example("hc_femn.json"), "--json", "--csv", csv.string()});
  EXPECT_EQ(json.code, EXIT_REPORT_FAILED);
  const Doc doc = document(json);
  EXPECT_EQ(doc["status"], "error");
  EXPECT_EQ(doc["title"], "Export Error");
  EXPECT_EQ(doc["message"], reason);
  EXPECT_EQ(doc["backend"], "CBC");
  EXPECT_FALSE(doc["lines"].empty());
  EXPECT_THAT(json.err, HasSubstr("Export Error: " + reason + "\n"));
  EXPECT_THAT(json.err, Not(HasSubstr("Saved")));

  const CliRun text = run({"solve", example("hc_femn.json"), "--csv", csv.string()});
  EXPECT_EQ(text.code, EXIT_REPORT_FAILED);
  EXPECT_THAT(text.out, HasSubstr("Calculated Material Balance"));
  EXPECT_THAT(text.out, Not(HasSubstr("Saved")));
  EXPECT_THAT(text.err, EndsWith("Export Error: " + reason + "\n"));
  EXPECT_FALSE(fs::exists(csv));
}

// The workbook beside the CSV report: both written, both confirmed, the workbook a real one.
// Its cells are read back by the CTest check xlsx_read_back.
TEST_F(Cli, WorkbookIsWrittenBesideTheCsvReport) {
  const fs::path csv = temp_path("report.csv");
  const fs::path xlsx = temp_path("report.xlsx");
  const CliRun text =
      run({"solve", example("hc_simn.json"), "--xlsx", xlsx.string(), "--csv", csv.string()});
  EXPECT_EQ(text.code, EXIT_CHARGE_FOUND) << text.err;
  EXPECT_THAT(text.out,
              EndsWith("Saved: Report exported successfully! (" + csv.string() +
                       ")\nSaved: Report exported successfully! (" + xlsx.string() + ")\n"));
  EXPECT_THAT(read_file(xlsx), ::testing::StartsWith(std::string("PK\x03\x04", 4)));
  EXPECT_THAT(read_file(csv), ::testing::StartsWith("METAL COMPOSITION\r\n"));

  const CliRun json = run({"solve", example("hc_simn.json"), "--json", "--xlsx", xlsx.string()});
  EXPECT_EQ(json.code, EXIT_CHARGE_FOUND);
  EXPECT_EQ(document(json)["status"], "ok");
  EXPECT_THAT(json.err, HasSubstr("Saved: Report exported successfully! (" + xlsx.string() + ")"));
}

// The report for decimal-comma spreadsheets beside the plain one: the same rows with ";" and
// ",", after a byte-order mark; the plain report keeps its bytes. Both are confirmed.
TEST_F(Cli, DecimalCommaReportIsWrittenBesideThePlainOne) {
  const fs::path csv = temp_path("report.csv");
  const fs::path semicolon = temp_path("report-de.csv");
  const CliRun text = run({"solve", example("hc_femn.json"), "--csv", csv.string(),
                           "--csv-semicolon", semicolon.string()});
  ASSERT_EQ(text.code, EXIT_CHARGE_FOUND) << text.err;
  EXPECT_THAT(text.out,
              EndsWith("Saved: Report exported successfully! (" + csv.string() +
                       ")\nSaved: Report exported successfully! (" + semicolon.string() + ")\n"));
  const std::string plain = read_file(csv);
  const std::string comma = read_file(semicolon);
  EXPECT_THAT(plain, ::testing::StartsWith("METAL COMPOSITION\r\nElement,Target %,Achieved %\r\n"
                                           "Mn,75.000,"));
  EXPECT_THAT(comma, ::testing::StartsWith("\xEF\xBB\xBFMETAL COMPOSITION\r\n"
                                           "Element;Target %;Achieved %\r\nMn;\"75,000\";\""));
  // Cell for cell the same report: only the separator, the decimal mark and the quotes differ.
  std::string back = comma.substr(3);
  back.erase(std::remove(back.begin(), back.end(), '"'), back.end());
  for (char& ch : back) {
    if (ch == ',') ch = '.';
    if (ch == ';') ch = ',';
  }
  EXPECT_EQ(back, plain);

  // Alone, and with --json: confirmed on standard error.
  const CliRun json =
      run({"solve", example("hc_femn.json"), "--json", "--csv-semicolon=" + semicolon.string()});
  EXPECT_EQ(json.code, EXIT_CHARGE_FOUND);
  EXPECT_THAT(json.err,
              HasSubstr("Saved: Report exported successfully! (" + semicolon.string() + ")"));
  EXPECT_EQ(read_file(semicolon), comma);
}

// A decimal-comma report that cannot be written is an "Export Error" and keeps neither other
// report from being written.
TEST_F(Cli, DecimalCommaReportThatCannotBeWrittenFailsWithExportError) {
  const fs::path csv = temp_path("report.csv");
  const fs::path semicolon = temp_path("no such folder") / "report.csv";
  const CliRun result = run({"solve", example("hc_femn.json"), "--csv-semicolon",
                             semicolon.string(), "--csv", csv.string()});
  EXPECT_EQ(result.code, EXIT_REPORT_FAILED);
  EXPECT_THAT(result.err, EndsWith("Export Error: Cannot open '" + semicolon.string() +
                                   "' for writing: No such file or directory\n"));
  EXPECT_THAT(result.out, HasSubstr("Saved: Report exported successfully! (" + csv.string() + ")"));
  EXPECT_THAT(result.out, Not(HasSubstr(semicolon.string())));
  EXPECT_FALSE(fs::exists(semicolon));
}

// A workbook that cannot be written is an "Export Error" like the CSV report's, and does not
// keep the CSV report from being written.
TEST_F(Cli, WorkbookThatCannotBeWrittenFailsWithExportError) {
  const fs::path csv = temp_path("report.csv");
  const fs::path xlsx = temp_path("no such folder") / "report.xlsx";
  const std::string reason =
      "Cannot open '" + xlsx.string() + "' for writing: No such file or directory";
  const CliRun json = run(
      {"solve", example("hc_femn.json"), "--json", "--csv", csv.string(), "--xlsx", xlsx.string()});
  EXPECT_EQ(json.code, EXIT_REPORT_FAILED);
  const Doc doc = document(json);
  EXPECT_EQ(doc["status"], "error");
  EXPECT_EQ(doc["title"], "Export Error");
  EXPECT_EQ(doc["message"], reason);
  EXPECT_FALSE(doc["lines"].empty());
  EXPECT_THAT(json.err, EndsWith("Saved: Report exported successfully! (" + csv.string() +
                                 ")\nExport Error: " + reason + "\n"));
  EXPECT_TRUE(fs::exists(csv));
  EXPECT_FALSE(fs::exists(xlsx));

  // Both failing: both reasons, nothing confirmed.
  const fs::path csv_nowhere = temp_path("no such folder") / "report.csv";
  const CliRun both = run(
      {"solve", example("hc_femn.json"), "--csv", csv_nowhere.string(), "--xlsx", xlsx.string()});
  EXPECT_EQ(both.code, EXIT_REPORT_FAILED);
  EXPECT_THAT(both.err, EndsWith("Export Error: Cannot open '" + csv_nowhere.string() +
                                 "' for writing: No such file or directory\n" + reason + "\n"));
  EXPECT_THAT(both.out, Not(HasSubstr("Saved")));
}

// A write stopped part-way (here by a file size limit, as by a full disk) used to leave a
// well-formed report lacking only its "Grand Total" where the old file had been.
TEST_F(Cli, CsvWriteStoppedPartWayLeavesTheOldFileAsItWas) {
  const fs::path csv = temp_path("report.csv");
  std::ofstream(csv) << "the old report\n";

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 300;  // the report is about 900 bytes
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const CliRun result = run({"solve", example("hc_femn.json"), "--csv", csv.string()});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(result.code, EXIT_REPORT_FAILED);
  EXPECT_THAT(result.err, EndsWith("Export Error: Error writing '" + csv.string() +
                                   "': File too large. Nothing was saved; the file is left as "
                                   "it was.\n"));
  EXPECT_THAT(result.out, Not(HasSubstr("Saved")));
  EXPECT_EQ(read_file(csv), "the old report\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(csv.parent_path()), fs::directory_iterator()), 1);
}

// ---- Standard output and the terminal ----

// Standard output that refuses bytes (a full disk, a closed descriptor): the command used to
// exit 0 and say nothing.
TEST_F(Cli, UnwritableStandardOutputIsReportedAndIsNoSuccess) {
  struct Refusing : std::streambuf {
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
  } refusing;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"solve", example("hc_femn.json")},
        {"solve", example("hc_femn.json"), "--json"},
        {"--help"}}) {
    std::ostream out(&refusing);
    std::ostringstream err;
    const int code = run_cli(args, out, err, CliServices{log});
    EXPECT_EQ(code, EXIT_OUTPUT_FAILED) << args.back();
    EXPECT_THAT(err.str(), EndsWith("smeltwise-cli: cannot write to standard output\n"));
  }
  // A command that failed already keeps its own code, and the lost output is still told.
  std::ostream out(&refusing);
  std::ostringstream err;
  const std::string sheet = write_sheet(R"({"targets": {"Mn %": "80"}})");
  EXPECT_EQ(run_cli({"solve", sheet, "--json"}, out, err, CliServices{log}), EXIT_BAD_SHEET);
  EXPECT_THAT(err.str(), EndsWith("smeltwise-cli: cannot write to standard output\n"));
}

// Names come from the sheet file; ESC, BEL or CR in one went raw to the terminal, where it could
// forge a line of the report or retitle the window. The JSON document escapes them itself.
TEST_F(Cli, ControlCharactersInNamesReachNoTerminalRaw) {
  std::string sheet = read_file(example("hc_femn.json"));
  const std::string name = "Dolomite";
  const std::string forged = "Dolo\\u001b]0;owned\\u0007mite\\rGrand Total";
  ASSERT_NE(sheet.find('"' + name + '"'), std::string::npos);
  sheet.replace(sheet.find('"' + name + '"'), name.size() + 2, '"' + forged + '"');
  const std::string path = write_sheet(sheet);

  const CliRun text = run({"solve", path, "--verbose"});
  ASSERT_EQ(text.code, EXIT_CHARGE_FOUND) << text.err;
  for (const std::string* stream : {&text.out, &text.err}) {
    EXPECT_EQ(stream->find_first_of("\x1b\x07\r"), std::string::npos) << *stream;
  }
  EXPECT_THAT(text.out, HasSubstr("Dolo\\u001B]0;owned\\u0007mite\\rGrand Total"));
  EXPECT_THAT(text.err, HasSubstr("Dolo\\u001B]0;owned\\u0007mite\\rGrand Total: CaO="));
  // The log file takes the same line escaped.
  EXPECT_THAT(console.messages(),
              Contains(HasSubstr("Dolo\\u001B]0;owned\\u0007mite\\rGrand Total: CaO=")));

  const CliRun json = run({"solve", path, "--json"});
  ASSERT_EQ(json.code, EXIT_CHARGE_FOUND);
  const Doc doc = document(json);
  bool found = false;
  for (const auto& line : doc["lines"]) {
    found = found || line["name"] == "Dolo\x1b]0;owned\amite\rGrand Total";
  }
  EXPECT_TRUE(found) << json.out;
}

// ---- The command line ----

// The sheet's furnace settings reach the charge, and the report says which differ; a furnace
// that cannot be used is the sheet's fault.
TEST_F(Cli, FurnaceSettingsOfTheSheetAreUsedAndListed) {
  nlohmann::ordered_json sheet = nlohmann::ordered_json::parse(read_file(example("hc_femn.json")));
  const CliRun plain = run({"solve", example("hc_femn.json"), "--json"});
  sheet["furnace"] = {{"recovery", {{"Mn", 0.78}, {"Fe", 0.97}}}};
  const std::string changed = write_sheet(sheet.dump(2));

  const CliRun text = run({"solve", changed});
  ASSERT_EQ(text.code, EXIT_CHARGE_FOUND) << text.err;
  EXPECT_NE(text.out.find("Furnace settings (where they differ from the defaults)\n"
                          "  Mn recovery 0.78 (default 0.82)\n"
                          "  Fe recovery 0.97 (default 0.9)\n\n"
                          "Metal Composition\n"),
            std::string::npos)
      << text.out;

  const Doc doc = document(run({"solve", changed, "--json"}));
  EXPECT_EQ(doc["furnace_settings"],
            Doc::array({"Mn recovery 0.78 (default 0.82)", "Fe recovery 0.97 (default 0.9)"}));
  const Doc plain_doc = document(plain);
  EXPECT_FALSE(plain_doc.contains("furnace_settings"));
  // Less Mn to the metal: more Mn charged for the same 75 % Mn.
  double mn_before = 0, mn_after = 0;
  for (const auto& line : plain_doc["lines"]) mn_before += line["weight"].get<double>();
  for (const auto& line : doc["lines"]) mn_after += line["weight"].get<double>();
  EXPECT_NE(mn_before, mn_after);
  EXPECT_NEAR(doc["assessment"]["achieved"]["Mn"].get<double>(), 75, 1e-6);

  sheet["furnace"] = {{"windows", {{"Mn", {{"low", 1.02}}}}}};
  const CliRun bad = run({"solve", write_sheet(sheet.dump(2), "bad.json")});
  EXPECT_EQ(bad.code, EXIT_BAD_SHEET);
  EXPECT_NE(bad.err.find("Sheet Error: furnace, \"windows\", \"Mn\": the low end 1.02 lies above "
                         "the high end 1.01"),
            std::string::npos)
      << bad.err;
}

// The energy group and object, with and without a price; a ceiling and a price are listed
// among the settings that differ, the ceiling's default as "none".
TEST_F(Cli, ElectricEnergyIsReportedWithItsTermsAndItsPrice) {
  const CliRun text = run({"solve", example("hc_simn.json")});
  ASSERT_EQ(text.code, EXIT_CHARGE_FOUND) << text.err;
  const std::size_t slag = text.out.find("Slag Chemistry\n");
  const std::size_t energy = text.out.find("Electric Energy\n  kWh per MT of metal: ");
  const std::size_t balance = text.out.find("Calculated Material Balance\n");
  ASSERT_NE(energy, std::string::npos) << text.out;
  EXPECT_LT(slag, energy);
  EXPECT_LT(energy, balance);
  EXPECT_EQ(text.out.find("Energy cost"), std::string::npos);

  const Doc plain = document(run({"solve", example("hc_simn.json"), "--json"}));
  const Doc& e = plain["energy"];
  EXPECT_TRUE(e["price_per_kwh"].is_null());
  EXPECT_TRUE(e["cost"].is_null());
  double sum = 0;
  std::vector<std::string> keys;
  for (const auto& [key, kwh] : e["terms"].items()) {
    keys.push_back(key);
    sum += kwh.get<double>();
  }
  EXPECT_THAT(keys, ::testing::UnorderedElementsAre("mn_reduction", "mno2_credit", "fe_reduction",
                                                    "si_reduction", "slag", "metal", "water",
                                                    "ore_volatiles", "excess_carbon", "losses"));
  EXPECT_NEAR(sum, e["kwh"].get<double>(), 1e-9 * sum);
  EXPECT_GT(e["kwh_per_mt"].get<double>(), 2500);
  EXPECT_LT(e["kwh_per_mt"].get<double>(), 6000);

  nlohmann::ordered_json sheet = nlohmann::ordered_json::parse(read_file(example("hc_simn.json")));
  sheet["furnace"] = {{"carbon_ceiling", 1.3}, {"energy", {{"price_per_kwh", 0.08}}}};
  const std::string priced_sheet = write_sheet(sheet.dump(2));
  const Doc priced = document(run({"solve", priced_sheet, "--json"}));
  EXPECT_EQ(priced["energy"]["price_per_kwh"], 0.08);
  EXPECT_NEAR(priced["energy"]["cost"].get<double>(), 0.08 * priced["energy"]["kwh"].get<double>(),
              1e-9);
  EXPECT_EQ(priced["furnace_settings"], Doc::array({"Carbon ceiling 1.3 (default none)",
                                                    "Energy price per kWh 0.08 (default 0)"}));
  const CliRun priced_text = run({"solve", priced_sheet});
  EXPECT_THAT(priced_text.out, HasSubstr("  Price per kWh: 0.0800\n  Energy cost: "));
  EXPECT_THAT(priced_text.out, HasSubstr("  Charge cost plus energy: "));
}

// The why figures say that they include the energy's cost when a price is set, and the ceiling
// is one of the windows.
TEST_F(Cli, WhyFiguresIncludeThePricedEnergyAndTheCeiling) {
  nlohmann::ordered_json sheet = nlohmann::ordered_json::parse(read_file(example("hc_femn.json")));
  const CliRun unpriced = run({"solve", example("hc_femn.json"), "--why"});
  EXPECT_THAT(unpriced.out, Not(HasSubstr("electric energy at")));
  EXPECT_THAT(unpriced.out, Not(HasSubstr("Carbon ceiling")));
  sheet["furnace"] = {{"carbon_ceiling", 2}, {"energy", {{"price_per_kwh", 0.1}}}};
  const CliRun priced = run({"solve", write_sheet(sheet.dump(2)), "--why"});
  ASSERT_EQ(priced.code, EXIT_CHARGE_FOUND) << priced.err;
  EXPECT_THAT(priced.out, HasSubstr("the charge cost, the electric energy at 0.1 per kWh, the slag "
                                    "surcharge and the penalties of missed soft targets."));
  EXPECT_THAT(priced.out, HasSubstr("Carbon ceiling"));
  EXPECT_THAT(priced.out, HasSubstr("0.1 x carbon need"));
}

// What the optimiser weighed, in the JSON: the terms add up to the total and the priced energy is
// the results' own energy cost; with a price, the charge found without it is valued beside it,
// and the slag surcharge's note stands with the energy while the surcharge is at its default.
TEST_F(Cli, WhyWeighsTheObjectiveAndSetsTheUnpricedChargeBesideIt) {
  const auto keys = [](const Doc& object) {
    std::vector<std::string> out;
    for (const auto& [key, value] : object.items()) out.push_back(key);
    return out;
  };
  const auto penalties_sum = [](const Doc& objective) {
    double sum = objective["materials"].get<double>() + objective["slag_surcharge"].get<double>();
    if (!objective["energy"].is_null()) sum += objective["energy"].get<double>();
    for (const auto& [key, value] : objective["penalties"].items()) sum += value.get<double>();
    return sum;
  };

  const Doc plain = document(run({"solve", example("hc_femn.json"), "--json", "--why"}));
  const Doc& o = plain["why"]["objective"];
  EXPECT_THAT(keys(o), ::testing::UnorderedElementsAre("materials", "energy", "slag_surcharge",
                                                       "penalties", "total"));
  EXPECT_TRUE(o["energy"].is_null());
  EXPECT_THAT(keys(o["penalties"]),
              ::testing::UnorderedElementsAre("mn_deviation", "fe_deviation", "basicity_deviation",
                                              "mgo_share_deviation", "mno_shortfall"));
  EXPECT_NEAR(penalties_sum(o), o["total"].get<double>(), 1e-9 * o["total"].get<double>());
  EXPECT_NEAR(o["materials"].get<double>(), plain["total_cost"].get<double>(), 1e-9);
  EXPECT_FALSE(plain["why"].contains("unpriced"));
  EXPECT_EQ(plain["energy"]["notes"], Doc::array());

  nlohmann::ordered_json sheet = nlohmann::ordered_json::parse(read_file(example("hc_femn.json")));
  sheet["furnace"] = {{"energy", {{"price_per_kwh", 0.08}}}};
  const std::string priced_sheet = write_sheet(sheet.dump(2));
  const Doc priced = document(run({"solve", priced_sheet, "--json", "--why"}));
  const Doc& p = priced["why"]["objective"];
  EXPECT_NEAR(p["energy"].get<double>(), priced["energy"]["cost"].get<double>(), 1e-9);
  EXPECT_NEAR(penalties_sum(p), p["total"].get<double>(), 1e-9 * p["total"].get<double>());
  const Doc& u = priced["why"]["unpriced"];
  EXPECT_THAT(keys(u), ::testing::UnorderedElementsAre("materials_cost", "kwh_per_mt",
                                                       "energy_cost", "objective"));
  EXPECT_NEAR(u["materials_cost"].get<double>(), plain["total_cost"].get<double>(), 1e-6);
  EXPECT_NEAR(u["kwh_per_mt"].get<double>(), plain["energy"]["kwh_per_mt"].get<double>(), 1e-6);
  EXPECT_NEAR(u["energy_cost"].get<double>(), 0.08 * u["kwh_per_mt"].get<double>(), 1e-9);
  EXPECT_GE(u["objective"].get<double>(), p["total"].get<double>());
  ASSERT_EQ(priced["energy"]["notes"].size(), 1U);
  const std::string note = priced["energy"]["notes"][0].get<std::string>();
  EXPECT_THAT(note, HasSubstr("counts a second time"));

  const CliRun text = run({"solve", priced_sheet, "--why"});
  const std::size_t energy = text.out.find("Electric Energy\n");
  const std::size_t balance = text.out.find("Calculated Material Balance\n");
  const std::size_t in_energy = text.out.find("  " + note + "\n", energy);
  EXPECT_LT(in_energy, balance);
  EXPECT_NE(text.out.find(note, balance), std::string::npos) << "the why says it too";
  EXPECT_THAT(text.out, HasSubstr("\nObjective\n  Term "));
  EXPECT_THAT(text.out, HasSubstr("Found without the price of energy, the charge costs 903.29 in "
                                  "materials and takes 2095.1 kWh per MT (167.61 at 0.08 per "
                                  "kWh): 1070.90 in materials and energy, against this charge's "
                                  "1108.22;"));

  // A surcharge lowered from its default no longer counts the slag's heat twice.
  sheet["furnace"]["penalties"] = {{"slag", 300}};
  const Doc lowered = document(run({"solve", write_sheet(sheet.dump(2)), "--json", "--why"}));
  EXPECT_EQ(lowered["energy"]["notes"], Doc::array());
  EXPECT_DOUBLE_EQ(lowered["why"]["objective"]["slag_surcharge"].get<double>(),
                   300 * lowered["assessment"]["slag_mass"].get<double>());

  // The rule-based charge is weighed as the model would weigh it; there is no LP charge found
  // without the price to set beside it.
  const Doc greedy = document(run({"solve", priced_sheet, "--json", "--why"}, all_infeasible()));
  ASSERT_EQ(greedy["backend"], "greedy");
  EXPECT_NEAR(greedy["why"]["objective"]["materials"].get<double>(),
              greedy["total_cost"].get<double>(), 1e-9);
  // This charge is short of carbon: the objective counts no credit for the carbon it lacks.
  const double credit = std::min(0.0, greedy["energy"]["terms"]["excess_carbon"].get<double>());
  EXPECT_NEAR(greedy["why"]["objective"]["energy"].get<double>(),
              0.08 * (greedy["energy"]["kwh"].get<double>() - credit), 1e-9);
  EXPECT_FALSE(greedy["why"].contains("unpriced"));
}

// A month of the HC FeMn example: the recoveries come out as the metal and the charge give
// them, the settings as the sheet's "furnace" section with them put in; faults end in exit 2.
TEST_F(Cli, ReconcileReportsTheMonthAndRefusesWhatItCannotCount) {
  nlohmann::ordered_json sheet = nlohmann::ordered_json::parse(read_file(example("hc_femn.json")));
  sheet["furnace"] = {{"recovery", {{"S", 0.06}}}};
  sheet["production"] = nlohmann::ordered_json::parse(R"({
      "ores": [{"charged_mt": 10700}, {"charged_mt": 2970}, {"charged_mt": 7680},
               {"charged_mt": 8140}],
      "reductants_fluxes": [{"charged_mt": 7460}, {}, {}, {"charged_mt": 1950}],
      "metal": {"mt": 11400, "Mn %": 75.4, "Fe %": 16.1, "Si %": 1.1, "P %": 0.11, "C %": 6.9},
      "slag": {"mt": 9600, "MnO %": 31.5, "FeO %": 2.8, "SiO2 %": 30.5},
      "energy_mwh": 27400})");
  const std::string month = write_sheet(sheet.dump(2), "month.json");

  const Doc doc = document(run({"reconcile", month, "--json"}));
  ASSERT_EQ(doc["status"], "ok") << doc.dump(2);
  for (const char* e : {"Mn", "Fe", "Si", "P"}) {
    EXPECT_NEAR(doc["recovery"][e].get<double>(),
                doc["in_metal_mt"][e].get<double>() / doc["charged_mt"][e].get<double>(), 1e-12);
  }
  EXPECT_NEAR(doc["in_metal_mt"]["Mn"].get<double>(), 11400 * 0.754, 1e-9);
  EXPECT_NEAR(doc["in_slag_mt"]["Mn"].get<double>(), 9600 * 0.315 * chemistry::MW_FRAC.MnO, 1e-9);
  EXPECT_TRUE(doc["in_slag_mt"]["P"].is_null());
  EXPECT_NEAR(doc["kwh_per_mt"].get<double>(), 27400000.0 / 11400, 1e-9);
  EXPECT_TRUE(doc["loss_kwh_per_mt"].is_number());
  // The sheet's own setting stays beside the values found.
  EXPECT_EQ(doc["settings"]["recovery"]["S"], 0.06);
  EXPECT_NEAR(doc["settings"]["recovery"]["Mn"].get<double>(),
              std::round(doc["recovery"]["Mn"].get<double>() * 1e4) / 1e4, 1e-15);
  EXPECT_TRUE(doc["settings"]["energy"]["loss_kwh_per_mt"].is_number());
  // The month's carbon: the coke alone brings it, and the excess found gives it back.
  const auto& carbon = doc["carbon"];
  const double charged = carbon["charged_mt"].get<double>();
  EXPECT_NEAR(carbon["metal_mt"].get<double>(), 11400 * 0.069, 1e-9);
  EXPECT_NEAR(carbon["charged_kg_per_mt"].get<double>(), charged * 1000 / 11400, 1e-9);
  const double excess = carbon["excess_found"].get<double>();
  EXPECT_NEAR(
      excess,
      (charged - carbon["metal_mt"].get<double>()) / carbon["reduction_mt"].get<double>() - 1,
      1e-12);
  EXPECT_NEAR(carbon["ratio_to_need"].get<double>(),
              charged / (1.15 * carbon["reduction_mt"].get<double>() + 11400 * 0.069), 1e-12);
  ASSERT_EQ(carbon["reductants"].size(), 1U);
  EXPECT_EQ(carbon["reductants"][0]["name"], "Metallurgical coke 40-80 mm");
  EXPECT_NEAR(carbon["reductants"][0]["kg_per_mt"].get<double>(), 7460000.0 / 11400, 1e-9);
  EXPECT_NEAR(carbon["reductants"][0]["carbon_kg_per_mt"].get<double>(), charged * 1000 / 11400,
              1e-9);
  EXPECT_EQ(doc["settings"]["carbon_excess"], std::round(excess * 1e4) / 1e4);
  EXPECT_THAT(doc["changes"].get<std::vector<std::string>>(),
              ::testing::Contains("Carbon excess 0.15 -> 0.2256"));

  const CliRun text = run({"reconcile", month});
  EXPECT_EQ(text.code, EXIT_CHARGE_FOUND) << text.err;
  EXPECT_THAT(text.out, HasSubstr("  Element  Charged MT  In metal MT  Recovery  Today's setting  "
                                  "In slag MT  Closure\n"));
  EXPECT_THAT(text.out, HasSubstr("  Energy metered: 2403.5 kWh per MT of metal\n"));
  EXPECT_THAT(text.out, HasSubstr("  Mn recovery 0.82 -> 0.7828\n"));
  EXPECT_THAT(text.out, HasSubstr("  Carbon charged: 5868.036 MT, 514.7 kg per MT of metal "
                                  "(reduction 4146.136 MT, metal 786.600 MT)\n"));
  EXPECT_THAT(text.out, HasSubstr("  Carbon excess found: 0.2256 (today's setting 0.15); carbon "
                                  "charged 1.056 times today's need\n"));
  EXPECT_THAT(text.out, HasSubstr("    Metallurgical coke 40-80 mm                 514.7       "
                                  "                654.4\n"));

  // kWh typed where MWh are asked: no heat loss is found from it, and the text says so.
  nlohmann::ordered_json kwh_sheet = sheet;
  kwh_sheet["production"]["energy_mwh"] = 0.04;
  const std::string kwh_month = write_sheet(kwh_sheet.dump(2), "kwh_month.json");
  const CliRun kwh_text = run({"reconcile", kwh_month});
  EXPECT_EQ(kwh_text.code, EXIT_CHARGE_FOUND) << kwh_text.err;
  EXPECT_THAT(kwh_text.out, HasSubstr("  Energy metered: 0.0 kWh per MT of metal\n  Heat loss: "
                                      "none found (see the warnings)\n"));
  EXPECT_THAT(kwh_text.out, HasSubstr("Energy metered 0.04 MWh is 0.0 kWh per MT"));
  const Doc kwh_doc = document(run({"reconcile", kwh_month, "--json"}));
  EXPECT_TRUE(kwh_doc["loss_kwh_per_mt"].is_null());
  EXPECT_TRUE(kwh_doc["kwh_per_mt"].is_number());
  EXPECT_FALSE(kwh_doc["settings"].contains("energy"));

  const CliRun without = run({"reconcile", example("hc_femn.json"), "--json"});
  EXPECT_EQ(without.code, EXIT_BAD_SHEET);
  const Doc refused = document(without);
  EXPECT_EQ(refused["status"], "error");
  EXPECT_EQ(refused["title"], "Reconcile Error");
  sheet["production"].erase("metal");
  const CliRun no_metal = run({"reconcile", write_sheet(sheet.dump(2), "no_metal.json")});
  EXPECT_EQ(no_metal.code, EXIT_BAD_SHEET);
  EXPECT_THAT(no_metal.err, HasSubstr("Reconcile Error: The metal tapped is missing"));
  // The solve command reads the section as part of the sheet and plans the same charge.
  const CliRun solved = run({"solve", month, "--json"});
  EXPECT_EQ(solved.code, EXIT_CHARGE_FOUND) << solved.err;
  EXPECT_EQ(run({"reconcile", month, "--csv", "x.csv"}).code, EXIT_USAGE);
}

TEST_F(Cli, HelpExplainsUsageSheetFormatAndExitCodes) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"solve", "x.json", "--help"}}) {
    const CliRun result = run(args);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, help_text());
  }
  const std::string help = help_text();
  EXPECT_THAT(help, ::testing::StartsWith(
                        "usage: smeltwise-cli solve SHEET.json [--json] [--csv REPORT.csv] "
                        "[--xlsx REPORT.xlsx]\n"));
  for (const char* part :
       {"--json", "--csv FILE", "--xlsx FILE", "--csv-semicolon FILE", "Exit codes",
        "\"reductants_fluxes\"", "\"Total MT\"", "Export Error", "no solution found", "\"backend\"",
        "\"greedy\"", "smeltwise-cli reconcile SHEET.json [--json]", "\"production\"", "\"energy\"",
        "\"carbon_ceiling\"", "\"loss_kwh_per_mt\""}) {
    EXPECT_THAT(help, HasSubstr(part));
  }
  EXPECT_TRUE(log.records().empty());
}

// A script that asked for JSON got the plain help text, which no JSON reader takes.
TEST_F(Cli, HelpWithJsonIsOneJsonDocument) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--json", "--help"},
                                               {"--help", "--json"},
                                               {"solve", "x.json", "--json", "--help"},
                                               {"solve", "--help", "--json", "x.json"}}) {
    const CliRun result = run(args);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    const Doc doc = document(result);
    EXPECT_EQ(doc["status"], "ok");
    EXPECT_EQ(doc["help"], help_text());
  }
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* reason;
};

std::ostream& operator<<(std::ostream& os, const UsageCase& row) { return os << row.name; }

class UsageErrors : public Cli, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrors, ExitWithUsageAndCalculateNothing) {
  const UsageCase& row = GetParam();
  const CliRun result = run(row.args);
  EXPECT_EQ(result.code, EXIT_USAGE);
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, ::testing::StartsWith(std::string("smeltwise-cli: ") + row.reason +
                                                "\nusage: smeltwise-cli solve"));
  EXPECT_TRUE(log.records().empty());
}

std::string usage_name(const ::testing::TestParamInfo<UsageCase>& info) { return info.param.name; }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cli, UsageErrors, ::testing::Values(
  UsageCase{"nothing",         {},                                          "no command given"},
  UsageCase{"unknown_command", {"calculate", "x.json"},                     "unknown command \"calculate\" (the commands are solve, reconcile, duplex, sweep and scenarios)"},
  UsageCase{"no_sheet",        {"solve"},                                   "no sheet file given"},
  UsageCase{"two_sheets",      {"solve", "a.json", "b.json"},               "more than one sheet given (\"a.json\" and \"b.json\")"},
  UsageCase{"csv_no_file",     {"solve", "a.json", "--csv"},                "--csv needs a file name"},
  UsageCase{"csv_empty",       {"solve", "a.json", "--csv="},               "--csv needs a file name"},
  UsageCase{"csv_twice",       {"solve", "a.json", "--csv", "x", "--csv", "y"}, "--csv is given more than once"},
  UsageCase{"xlsx_no_file",    {"solve", "a.json", "--xlsx"},               "--xlsx needs a file name"},
  UsageCase{"xlsx_empty",      {"solve", "a.json", "--xlsx="},              "--xlsx needs a file name"},
  UsageCase{"xlsx_twice",      {"solve", "a.json", "--xlsx", "x", "--xlsx=y"}, "--xlsx is given more than once"},
  UsageCase{"xlsx_is_the_csv", {"solve", "a.json", "--csv", "r.x", "--xlsx", "./r.x"}, "the workbook \"./r.x\" and the CSV report are the same file"},
  UsageCase{"semicolon_no_file", {"solve", "a.json", "--csv-semicolon"},    "--csv-semicolon needs a file name"},
  UsageCase{"semicolon_empty", {"solve", "a.json", "--csv-semicolon="},     "--csv-semicolon needs a file name"},
  UsageCase{"semicolon_twice", {"solve", "a.json", "--csv-semicolon", "x", "--csv-semicolon=y"}, "--csv-semicolon is given more than once"},
  UsageCase{"semicolon_is_the_csv",  {"solve", "a.json", "--csv", "r.x", "--csv-semicolon", "./r.x"}, "--csv and --csv-semicolon name the same file"},
  UsageCase{"semicolon_is_the_xlsx", {"solve", "a.json", "--xlsx", "r.x", "--csv-semicolon=r.x"}, "--xlsx and --csv-semicolon name the same file"},
  UsageCase{"semicolon_is_the_why",  {"solve", "a.json", "--why-csv", "r.x", "--csv-semicolon", "r.x"}, "--csv-semicolon and --why-csv name the same file"},
  UsageCase{"batch_step_alone", {"solve", "a.json", "--batch-step", "5"},   "--batch-step needs --batch KG"},
  UsageCase{"batch_base_alone", {"solve", "a.json", "--batch-base=batch"},  "--batch-base needs --batch KG"},
  UsageCase{"batch_no_value",  {"solve", "a.json", "--batch"},              "--batch needs a value"},
  UsageCase{"batch_not_kg",    {"solve", "a.json", "--batch", "1,000"},     "--batch needs a weight in kg above 0 and at most 100000 (not \"1,000\")"},
  UsageCase{"batch_zero_step", {"solve", "a.json", "--batch", "900", "--batch-step=0"}, "--batch-step needs a weight in kg above 0 and at most 100000 (not \"0\")"},
  UsageCase{"batch_step_over", {"solve", "a.json", "--batch", "10", "--batch-step", "20"}, "--batch-step 20 is larger than the batch of 10 kg"},
  UsageCase{"batch_base_word", {"solve", "a.json", "--batch", "900", "--batch-base", "skip"}, "--batch-base is ores or batch (not \"skip\")"},
  UsageCase{"batch_twice",     {"solve", "a.json", "--batch", "900", "--batch=800"}, "--batch is given more than once"},
  UsageCase{"unknown_option",  {"solve", "a.json", "--loud"},               "unknown option \"--loud\""}
), usage_name);
// clang-format on

// A report written over the sheet would destroy the input it was made from.
TEST_F(Cli, RefusesToWriteTheReportOverTheSheet) {
  const std::string sheet = write_sheet(read_file(example("hc_femn.json")));
  const std::string before = read_file(sheet);
  const fs::path same = fs::path(sheet).parent_path() / "." / fs::path(sheet).filename();
  const CliRun result = run({"solve", sheet, "--csv", same.string()});
  EXPECT_EQ(result.code, EXIT_USAGE);
  EXPECT_THAT(result.err, HasSubstr("would overwrite the sheet"));
  EXPECT_EQ(read_file(sheet), before);
  EXPECT_TRUE(log.records().empty());
}

// The log of this very run would be lost; refused like the sheet itself.
TEST_F(Cli, RefusesToWriteTheReportOverTheLog) {
  const fs::path log_file = temp_path("varkel_calculator.log");
  std::ofstream(log_file) << "2025-03-01 09:15:02,417 - INFO - Application startup complete\n";
  const std::string before = read_file(log_file);
  const fs::path same = log_file.parent_path() / "." / log_file.filename();
  std::ostringstream out;
  std::ostringstream err;
  CliServices services{log};
  services.log_file = log_file;
  const int code =
      run_cli({"solve", example("hc_femn.json"), "--csv", same.string()}, out, err, services);
  EXPECT_EQ(code, EXIT_USAGE);
  EXPECT_THAT(err.str(), ::testing::StartsWith("smeltwise-cli: the CSV report \"" + same.string() +
                                               "\" would overwrite the log file\n"));
  EXPECT_EQ(read_file(log_file), before);
  EXPECT_TRUE(log.records().empty());
}

// The workbook is refused over the sheet and over the log like the CSV report.
TEST_F(Cli, RefusesToWriteTheWorkbookOverTheSheetOrTheLog) {
  const std::string sheet = write_sheet(read_file(example("hc_femn.json")));
  const std::string before = read_file(sheet);
  const fs::path same = fs::path(sheet).parent_path() / "." / fs::path(sheet).filename();
  const CliRun over_sheet = run({"solve", sheet, "--xlsx", same.string()});
  EXPECT_EQ(over_sheet.code, EXIT_USAGE);
  EXPECT_THAT(over_sheet.err,
              ::testing::StartsWith("smeltwise-cli: the workbook \"" + same.string() +
                                    "\" would overwrite the sheet\n"));
  EXPECT_EQ(read_file(sheet), before);

  const fs::path log_file = temp_path("varkel_calculator.log");
  std::ofstream(log_file) << "2025-03-01 09:15:02,417 - INFO - Application startup complete\n";
  const std::string log_before = read_file(log_file);
  std::ostringstream out;
  std::ostringstream err;
  CliServices services{log};
  services.log_file = log_file;
  const int code = run_cli({"solve", sheet, "--xlsx=" + log_file.string()}, out, err, services);
  EXPECT_EQ(code, EXIT_USAGE);
  EXPECT_THAT(err.str(),
              ::testing::StartsWith("smeltwise-cli: the workbook \"" + log_file.string() +
                                    "\" would overwrite the log file\n"));
  EXPECT_EQ(read_file(log_file), log_before);
  EXPECT_TRUE(log.records().empty());
}

// The decimal-comma report is refused over the sheet and over the log like the CSV report.
TEST_F(Cli, RefusesToWriteTheDecimalCommaReportOverTheSheetOrTheLog) {
  const std::string sheet = write_sheet(read_file(example("hc_femn.json")));
  const std::string before = read_file(sheet);
  const fs::path same = fs::path(sheet).parent_path() / "." / fs::path(sheet).filename();
  const CliRun over_sheet = run({"solve", sheet, "--csv-semicolon", same.string()});
  EXPECT_EQ(over_sheet.code, EXIT_USAGE);
  EXPECT_THAT(over_sheet.err,
              ::testing::StartsWith("smeltwise-cli: the decimal-comma CSV report \"" +
                                    same.string() + "\" would overwrite the sheet\n"));
  EXPECT_EQ(read_file(sheet), before);

  const fs::path log_file = temp_path("varkel_calculator.log");
  std::ofstream(log_file) << "2025-03-01 09:15:02,417 - INFO - Application startup complete\n";
  const std::string log_before = read_file(log_file);
  std::ostringstream out;
  std::ostringstream err;
  CliServices services{log};
  services.log_file = log_file;
  const int code =
      run_cli({"solve", sheet, "--csv-semicolon=" + log_file.string()}, out, err, services);
  EXPECT_EQ(code, EXIT_USAGE);
  EXPECT_THAT(err.str(),
              ::testing::StartsWith("smeltwise-cli: the decimal-comma CSV report \"" +
                                    log_file.string() + "\" would overwrite the log file\n"));
  EXPECT_EQ(read_file(log_file), log_before);
  EXPECT_TRUE(log.records().empty());
}

// A script that asked for JSON gets a JSON document even when the command line is wrong.
TEST_F(Cli, UsageErrorWithJsonStillPrintsOneDocument) {
  const CliRun result = run({"solve", "--json"});
  EXPECT_EQ(result.code, EXIT_USAGE);
  EXPECT_EQ(document(result), failure("error", "Usage Error", "no sheet file given"));
}

// "--" ends the options, so a sheet whose name starts with a dash can still be given.
TEST_F(Cli, DoubleDashEndsTheOptions) {
  const fs::path folder = temp_path("");
  fs::copy_file(example("hc_femn.json"), folder / "-odd.json",
                fs::copy_options::overwrite_existing);
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  const CliRun dashed = run({"solve", "--json", "-odd.json"});
  const CliRun ended = run({"solve", "--json", "--", "-odd.json"});
  fs::current_path(before);
  EXPECT_EQ(dashed.code, EXIT_USAGE);
  EXPECT_EQ(ended.code, EXIT_CHARGE_FOUND) << ended.err;
}

// ---- Why this charge ----

// The "why" section comes with --why only: a plain run prints what it always printed.
TEST_F(Cli, WhySectionOnlyWhenAsked) {
  const Doc plain = document(run({"solve", example("hc_femn.json"), "--json"}));
  EXPECT_FALSE(plain.contains("why"));
  const CliRun result = run({"solve", example("hc_femn.json"), "--json", "--why"});
  ASSERT_EQ(result.code, EXIT_CHARGE_FOUND) << result.err;
  const Doc doc = document(result);
  ASSERT_TRUE(doc.contains("why"));
  const Doc& why = doc["why"];
  EXPECT_TRUE(why["explanation"].is_null());
  ASSERT_EQ(why["materials"].size(), 9U);
  for (const auto& m : why["materials"]) {
    SCOPED_TRACE(m["name"].get<std::string>());
    if (m["in_charge"].get<bool>()) {
      EXPECT_TRUE(m["enters_at_or_below"].is_null());
      EXPECT_GT(m["weight"].get<double>(), 0.0);
    } else {
      EXPECT_TRUE(m["keeps_makeup_from"].is_null() && m["keeps_makeup_to"].is_null());
    }
  }
  // Each charge line is a material in the charge, at the same weight to full precision.
  for (const auto& line : doc["lines"]) {
    const auto& materials = why["materials"];
    EXPECT_TRUE(std::any_of(materials.begin(), materials.end(), [&](const Doc& m) {
      return m["name"] == line["name"] && m["weight"] == line["weight"] && m["in_charge"];
    })) << line["name"];
  }
  const auto& windows = why["windows"];
  EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [](const Doc& w) {
    return w["window"] == "Carbon supply" && w["binding"];
  }));
}

TEST_F(Cli, WhyTablesInTheReadableReportAndAsCsv) {
  const fs::path csv = temp_path("why.csv");
  const CliRun result = run({"solve", example("hc_simn.json"), "--why", "--why-csv", csv.string()});
  ASSERT_EQ(result.code, EXIT_CHARGE_FOUND) << result.err;
  EXPECT_THAT(result.out, HasSubstr("\nWhy This Charge\n"));
  EXPECT_THAT(result.out, HasSubstr("Cost per step up"));
  EXPECT_THAT(result.out, HasSubstr("Saved: Why tables exported (" + csv.string() + ")"));
  const std::string file = read_file(csv);
  EXPECT_THAT(file,
              ::testing::StartsWith("Objective\r\nTerm,Amount,Unit,Weight (per unit),Cost\r\n"));
  EXPECT_THAT(file, HasSubstr("\r\nMaterials\r\nMaterial,In charge,Weight (MT),"));
  EXPECT_THAT(file, HasSubstr("\r\nWindows\r\nWindow,Binding,Cost per step up,Step,Note\r\n"));
}

// No LP charge: the windows that break, what the ore reaches and the set that conflicts.
TEST_F(Cli, ImpossibleMnWindowIsExplainedByName) {
  const std::string sheet = write_sheet(R"({"ores": [{"Ore Name": "Iron ore", "MnO %": "45",
      "Fe2O3 %": "20", "SiO2 %": "8", "Cost/MT": "180"}],
      "reductants_fluxes": [{"Reductants & Fluxs Names": "Coke", "FC %": "85", "Ash %": "12",
      "SiO2 %": "50", "Cost/MT": "400"}, {"Reductants & Fluxs Names": "Lime", "CaO %": "52",
      "Cost/MT": "60"}]})");
  const CliRun json = run({"solve", sheet, "--json", "--why"});
  ASSERT_EQ(json.code, EXIT_CHARGE_FOUND) << json.err;
  const Doc doc = document(json);
  EXPECT_EQ(doc["backend"], "greedy");
  const Doc& why = doc["why"];
  EXPECT_TRUE(why["materials"].empty());
  EXPECT_TRUE(why["windows"].empty());
  const Doc& e = why["explanation"];
  EXPECT_EQ(e["conflicting"], Doc::parse(R"(["Mn floor", "Fe ceiling"])"));
  ASSERT_FALSE(e["broken"].empty());
  for (const auto& b : e["broken"]) {
    EXPECT_TRUE(b.contains("low") && b.contains("high") && b["reachable"].is_number());
  }
  const CliRun text = run({"solve", sheet, "--why"});
  EXPECT_THAT(text.out, HasSubstr("reachable with these ores; window "));
  EXPECT_THAT(text.out, HasSubstr("These windows cannot hold together: Mn floor and Fe ceiling."));
}

// A conflict of many limits is told by count and kind in the readable report, whose table shows
// its first rows; the JSON and the why-CSV hold every member.
TEST_F(Cli, LongConflictIsToldByKindAndListedWholeInTheFiles) {
  nlohmann::ordered_json sheet = nlohmann::ordered_json::parse(read_file(example("hc_femn.json")));
  const nlohmann::ordered_json rfs = sheet["reductants_fluxes"];
  nlohmann::ordered_json grown = nlohmann::ordered_json::array();
  for (int i = 0; i < 40; ++i) {
    for (auto row : rfs) {
      row["Reductants & Fluxs Names"] =
          row["Reductants & Fluxs Names"].get<std::string>() + " #" + std::to_string(i);
      grown.push_back(row);
    }
  }
  sheet["reductants_fluxes"] = grown;
  nlohmann::ordered_json limits = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < grown.size(); ++i) limits.push_back({{"min_mt", 0.01}});
  sheet["limits"] = {{"reductants_fluxes", limits}};
  const std::string path = write_sheet(sheet.dump(2));
  const fs::path csv = temp_path("long_why.csv");

  const CliRun text = run({"solve", path, "--why", "--why-csv", csv.string()});
  ASSERT_EQ(text.code, EXIT_CHARGE_FOUND) << text.err;
  const CliRun json = run({"solve", path, "--json", "--why"});
  const Doc e = document(json)["why"]["explanation"];
  const auto& conflicting = e["conflicting"];
  ASSERT_GT(conflicting.size(), 20U);
  std::size_t minimums = 0;
  for (const auto& name : conflicting)
    minimums += name.get<std::string>().ends_with(" minimum 0.01 MT") ? 1 : 0;
  ASSERT_GT(minimums, 12U);
  const Doc& kinds = e["conflict_groups"];
  const auto group =
      std::find_if(kinds.begin(), kinds.end(), [](const Doc& g) { return g["kind"] == "min"; });
  ASSERT_NE(group, kinds.end());
  EXPECT_EQ((*group)["grid"], "reductants_fluxes");
  EXPECT_EQ((*group)["count"], minimums);
  const std::string told = std::to_string(minimums) + " reductant/flux minimums of 0.01 MT";
  EXPECT_EQ((*group)["text"], told);
  EXPECT_THAT(text.out, HasSubstr("windows and limits cannot hold together: "));
  EXPECT_THAT(text.out, HasSubstr(told + " ("));
  EXPECT_THAT(text.out, HasSubstr(" more rows (--json and --why-csv list every one)\n"));
  const std::string file = read_file(csv);
  for (const auto& name : conflicting)
    EXPECT_THAT(file, HasSubstr("\r\n" + name.get<std::string>() + "\r\n"));
}

// The explanation of a sheet without a charge took the LP engine to bounds and tonnages far from
// any plant, where it aborted the process without a word of JSON (a minimum of 1e101, a Total MT
// of 1e-25), or to a tonnage so small that its windows drowned in the engine's tolerances (1e-8:
// "No solution found" beside "every window can be met"). Such sheets end with the box that
// names the place, the document written.
TEST_F(Cli, WhyOnASheetPastTheRangesEndsWithTheBoxThatNamesThePlace) {
  const std::string iron_ore = R"("ores": [{"Ore Name": "Iron ore", "MnO %": "45",
      "Fe2O3 %": "20", "SiO2 %": "8", "Cost/MT": "180"}],
      "reductants_fluxes": [{"Reductants & Fluxs Names": "Coke", "FC %": "85", "Ash %": "12",
      "SiO2 %": "50", "Cost/MT": "400"}])";
  struct Case {
    const char* name;
    std::string extra;
    Doc document;
  };
  const std::vector<Case> cases{
      {"minimum_1e101", R"("limits": {"ores": [{"min_mt": 1e101}]})",
       failure("error", "Sheet Error",
               "limits, ores, row 1: the minimum 1e+101 MT is above the largest limit, "
               "1000000000 MT")},
      {"minimum_and_stock_1e308", R"("limits": {"ores": [{"min_mt": 1e308, "stock_mt": 1e308}]})",
       failure("error", "Sheet Error",
               "limits, ores, row 1: the minimum 1e+308 MT is above the largest limit, "
               "1000000000 MT")},
      {"total_mt_1e-25", R"("targets": {"Total MT": "1e-25"})",
       failure("error", "Validation Error", "Please Enter Total MT from 0.001 up to 1000000")},
      {"total_mt_1e-8", R"("targets": {"Total MT": "1e-8"})",
       failure("error", "Validation Error", "Please Enter Total MT from 0.001 up to 1000000")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sheet =
        write_sheet("{" + iron_ore + ", " + c.extra + "}", std::string(c.name) + ".json");
    const CliRun json = run({"solve", sheet, "--json", "--why"});
    EXPECT_EQ(json.code, EXIT_BAD_SHEET) << json.err;
    EXPECT_EQ(document(json), c.document);
  }
}

TEST_F(Cli, NoSolutionStillExplainsWithWhy) {
  const CliRun result =
      run({"solve", write_sheet(std::string("{") + BARREN_ORE + "}"), "--json", "--why"});
  EXPECT_EQ(result.code, EXIT_NO_SOLUTION);
  const Doc doc = document(result);
  EXPECT_EQ(doc["status"], "no_solution");
  ASSERT_TRUE(doc.contains("why"));
  EXPECT_TRUE(doc["why"]["explanation"].is_object());
}

TEST_F(Cli, WhyCsvMayNotReplaceTheSheetOrTheReport) {
  const std::string sheet = write_sheet(read_file(example("hc_femn.json")));
  EXPECT_EQ(run({"solve", sheet, "--why-csv", sheet}).code, EXIT_USAGE);
  const fs::path csv = temp_path("both.csv");
  const CliRun both = run({"solve", sheet, "--csv", csv.string(), "--why-csv", csv.string()});
  EXPECT_EQ(both.code, EXIT_USAGE);
  EXPECT_THAT(both.err, HasSubstr("--csv and --why-csv name the same file"));
  EXPECT_EQ(run({"solve", sheet, "--why-csv"}).code, EXIT_USAGE);
}

}  // namespace
}  // namespace smeltwise::cli

namespace smeltwise::cli {
namespace {

// ---- Material limits and today's charge ----

// The HC FeMn example for 10 MT with the given "limits" section.
std::string example_with_limits(const nlohmann::ordered_json& limits, const char* name) {
  nlohmann::ordered_json sheet = nlohmann::ordered_json::parse(read_file(example("hc_femn.json")));
  sheet["targets"]["Total MT"] = "10";
  sheet["limits"] = limits;
  const fs::path path = fs::path(::testing::TempDir()) / "cli_tests" / name;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << sheet.dump(2);
  return path.string();
}

double weight_in(const Doc& lines, const std::string& name) {
  double w = 0.0;
  for (const auto& line : lines) {
    if (line["name"] == name) w += line["weight"].get<double>();
  }
  return w;
}

// Karoo Ridge is the first ore; the free charge for 10 MT takes 8.9 MT of it.
TEST_F(Cli, LimitsBindAndTodaysChargeIsComparedWithTheSavings) {
  const nlohmann::ordered_json limits = {
      {"ores",
       {{{"max_mt", 5}, {"current_mt", 9.6}},
        {{"current_mt", 3}},
        {{"current_mt", 5}},
        {{"current_mt", 7}}}},
      {"reductants_fluxes", {{{"current_mt", 6.5}}, {{"current_mt", 1.6}}}},
      {"production_mt_per_month", 12000}};
  const std::string sheet = example_with_limits(limits, "limits_bind.json");
  const CliRun json = run({"solve", sheet, "--json"});
  ASSERT_EQ(json.code, EXIT_CHARGE_FOUND) << json.err;
  const Doc doc = document(json);
  EXPECT_NEAR(weight_in(doc["lines"], "Karoo Ridge high-grade oxide"), 5.0, 1e-6);
  for (const auto& line : doc["lines"]) {
    if (line["name"] == "Karoo Ridge high-grade oxide") {
      EXPECT_EQ(line["at_limit"], "max");
    } else {
      EXPECT_FALSE(line.contains("at_limit")) << line;
    }
  }

  const double today = 9.6 * 420 + 3 * 260 + 5 * 170 + 7 * 150 + 6.5 * 395 + 1.6 * 410;
  const Doc& current = doc["current"];
  ASSERT_TRUE(current.is_object()) << json.out;
  EXPECT_EQ(current["lines"].size(), 6u);
  EXPECT_NEAR(current["total_cost"].get<double>(), today, 1e-9);
  const double saving = today - doc["total_cost"].get<double>();
  EXPECT_NEAR(current["saving"].get<double>(), saving, 1e-9);
  EXPECT_NEAR(current["saving_per_mt"].get<double>(), saving / 10, 1e-9);
  EXPECT_NEAR(current["saving_per_month"].get<double>(), saving / 10 * 12000, 1e-6);
  EXPECT_GT(current["assessment"]["achieved"]["Mn"].get<double>(), 0.0);

  const CliRun text = run({"solve", sheet});
  ASSERT_EQ(text.code, EXIT_CHARGE_FOUND) << text.err;
  EXPECT_THAT(text.out, HasSubstr("Against Today's Charge\n"));
  EXPECT_THAT(text.out, HasSubstr("  Saving: " + fixed(saving, 2) + " for 10.000 MT, " +
                                  fixed(saving / 10, 2) + " per MT of metal, " +
                                  fixed(saving / 10 * 12000, 2) + " per month\n"));
}

// Today's charge is assessed with the sheet's furnace, as the optimised one is, and the windows it
// misses are named beside the saving.
TEST_F(Cli, TodaysChargeIsAssessedWithTheFurnaceAndNamesTheWindowsItMisses) {
  const nlohmann::ordered_json limits = {
      {"ores",
       {{{"max_mt", 5}, {"current_mt", 9.6}},
        {{"current_mt", 3}},
        {{"current_mt", 5}},
        {{"current_mt", 7}}}},
      {"reductants_fluxes", {{{"current_mt", 6.5}}, {{"current_mt", 1.6}}}}};
  const std::string plain = example_with_limits(limits, "today_plain.json");
  nlohmann::ordered_json sheet = nlohmann::ordered_json::parse(read_file(plain));
  sheet["furnace"] = {{"recovery", {{"Mn", 0.78}}}};
  const std::string furnace = write_sheet(sheet.dump(2), "today_furnace.json");

  const CliRun json = run({"solve", plain, "--json"});
  ASSERT_EQ(json.code, EXIT_CHARGE_FOUND) << json.err;
  const Doc doc = document(json);
  const Doc& current = doc["current"];
  const double mn = current["assessment"]["achieved"]["Mn"].get<double>();
  EXPECT_EQ(fixed(mn, 3), "76.094");
  ASSERT_TRUE(current["misses"].is_array()) << json.out;
  ASSERT_FALSE(current["misses"].empty());
  EXPECT_EQ(current["misses"][0], "Mn 76.09 % above its window 74.25-75.75 %");

  const CliRun text = run({"solve", plain});
  ASSERT_EQ(text.code, EXIT_CHARGE_FOUND) << text.err;
  EXPECT_THAT(text.out, HasSubstr(" per MT of metal\n  Today's charge misses: Mn 76.09 % above "
                                  "its window 74.25-75.75 %"));

  const Doc changed = document(run({"solve", furnace, "--json"}));
  EXPECT_NEAR(changed["current"]["assessment"]["achieved"]["Mn"].get<double>(), mn * 0.78 / 0.82,
              1e-9);
  EXPECT_EQ(current["warnings"],
            Doc::array({"MgO in the slag 4.40 % misses its aim of 8.00 % by more than 2.00 %"}));

  // Today's charge is judged as the optimised one is: with a quarter of its coke it falls short
  // of carbon, and both reports say so with the comparison.
  sheet["furnace"] = nlohmann::ordered_json::object();
  sheet["limits"]["reductants_fluxes"][0]["current_mt"] = 1.6;
  const std::string short_of_carbon = write_sheet(sheet.dump(2), "today_short.json");
  const Doc judged = document(run({"solve", short_of_carbon, "--json"}));
  ASSERT_TRUE(judged["current"]["warnings"].is_array()) << judged.dump();
  ASSERT_FALSE(judged["current"]["warnings"].empty()) << judged.dump();
  const std::string finding = judged["current"]["warnings"][0].get<std::string>();
  EXPECT_THAT(finding, ::testing::StartsWith("Carbon charged "));
  EXPECT_THAT(finding, HasSubstr(" short of the "));
  const CliRun judged_text = run({"solve", short_of_carbon});
  EXPECT_THAT(judged_text.out, HasSubstr("\n  Today's charge: " + finding + "\n"));
}

// A target text that does not read as a number is warned about where the Calculate command reads
// it, and again only where the results' target column reads the fields as they stand when drawn;
// the optimiser, the recoveries and today's charge take the command's Target. The charge and
// today's comparison are those of the example.
TEST_F(Cli, AnUnreadableTargetIsWarnedOnlyWhereTheFieldsAreRead) {
  struct Case {
    const char* file;
    const char* title;
    std::size_t warnings;  // by the command, then by the target column
  };
  const std::vector<Case> cases{{"hc_femn.json", "Total MT", 1},
                                {"hc_simn.json", "Total MT", 1},
                                {"hc_simn.json", "Si %", 2},
                                {"hc_femn.json", "P %", 2}};
  const std::string warning =
      "Warning: Could not convert '.' to float: could not convert string to float: '.'\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.title);
    nlohmann::ordered_json sheet = nlohmann::ordered_json::parse(read_file(example(c.file)));
    sheet["targets"][c.title] = ".";
    sheet["limits"] = {{"ores", {{{"current_mt", 0.6}}, {{"current_mt", 0.5}}}},
                       {"reductants_fluxes", {{{"current_mt", 0.4}}}},
                       {"production_mt_per_month", 12000}};
    const CliRun text = run({"solve", write_sheet(sheet.dump(2)), "--verbose"});
    ASSERT_EQ(text.code, EXIT_CHARGE_FOUND) << text.err;
    EXPECT_THAT(text.out, HasSubstr("Against Today's Charge\n"));
    std::size_t count = 0;
    for (std::size_t at = text.err.find(warning); at != std::string::npos;
         at = text.err.find(warning, at + 1)) {
      ++count;
    }
    EXPECT_EQ(count, c.warnings) << text.err;
  }
}

// The binding maximum is listed with its saving per tonne in the JSON "why" and in the readable
// report; the free stock of another ore is listed as free.
TEST_F(Cli, WhyNamesTheBindingLimitAndItsSaving) {
  const std::string sheet =
      example_with_limits({{"ores", {{{"max_mt", 5}}, {{"stock_mt", 100}}}}}, "why_limits.json");
  const CliRun json = run({"solve", sheet, "--json", "--why"});
  ASSERT_EQ(json.code, EXIT_CHARGE_FOUND) << json.err;
  const Doc doc = document(json);
  const Doc& limits = doc["why"]["limits"];
  ASSERT_EQ(limits.size(), 2U) << limits;
  EXPECT_EQ(limits[0]["name"], "Karoo Ridge high-grade oxide");
  EXPECT_EQ(limits[0]["kind"], "max");
  EXPECT_EQ(limits[0]["limit_mt"], 5.0);
  EXPECT_EQ(limits[0]["binding"], true);
  const double saving = limits[0]["saving_per_mt"].get<double>();
  EXPECT_GT(saving, 0.0);
  EXPECT_EQ(limits[1]["kind"], "stock");
  EXPECT_EQ(limits[1]["binding"], false);
  EXPECT_EQ(limits[1]["saving_per_mt"], 0.0);

  const CliRun text = run({"solve", sheet, "--why"});
  EXPECT_THAT(text.out, HasSubstr("\nLimits\n"));
  EXPECT_THAT(text.out, HasSubstr("Karoo Ridge high-grade oxide: maximum of 5 MT binds; one more "
                                  "tonne would save " +
                                  fixed(saving, 2) + ".\n"));
  const Doc plain = document(run({"solve", example("hc_femn.json"), "--json", "--why"}));
  EXPECT_TRUE(plain["why"]["limits"].empty());
}

// Stocks far below what the Mn of 10 MT needs: the conflict names them.
TEST_F(Cli, WhyNamesTheStocksThatConflict) {
  const nlohmann::ordered_json scarce = {{"stock_mt", 0.5}};
  const std::string sheet =
      example_with_limits({{"ores", {scarce, scarce, scarce, scarce}}}, "why_scarce.json");
  const CliRun json = run({"solve", sheet, "--json", "--why"});
  const Doc doc = document(json);
  ASSERT_TRUE(doc["why"]["explanation"].is_object()) << json.out;
  const Doc& conflicting = doc["why"]["explanation"]["conflicting"];
  EXPECT_TRUE(std::find(conflicting.begin(), conflicting.end(),
                        "Karoo Ridge high-grade oxide stock 0.50 MT") != conflicting.end())
      << conflicting;
}

TEST_F(Cli, WithoutARateTheSavingIsPerTonneOnlyAndWithoutTodaysChargeNoneIsShown) {
  const std::string sheet = example_with_limits(
      {{"reductants_fluxes", {{{"current_mt", 7}}}}, {"ores", {{{"current_mt", 20}}}}},
      "no_rate.json");
  const Doc doc = document(run({"solve", sheet, "--json"}));
  EXPECT_TRUE(doc["current"]["saving_per_month"].is_null());

  const std::string limits_only =
      example_with_limits({{"ores", {{{"stock_mt", 100}}}}}, "limits_only.json");
  const CliRun text = run({"solve", limits_only});
  EXPECT_EQ(text.code, EXIT_CHARGE_FOUND);
  EXPECT_THAT(text.out, Not(HasSubstr("Today")));
}

TEST_F(Cli, ALimitNoWeightCanMeetIsASheetError) {
  const std::string sheet = example_with_limits(
      {{"ores", {nlohmann::ordered_json::object(), {{"min_mt", 9}, {"stock_mt", 3}}}}},
      "bad_limit.json");
  const CliRun json = run({"solve", sheet, "--json"});
  EXPECT_EQ(json.code, EXIT_BAD_SHEET);
  EXPECT_EQ(document(json)["message"],
            "limits, ores, row 2: the minimum 9.0 MT is above the stock 3.0 MT");
}

// Today's charge without the row left out would be costed short: it is not compared, and the
// warnings say why; the limits of that row are not applied either.
TEST_F(Cli, TodaysWeightOnARowLeftOutIsNotComparedAndSaysSo) {
  nlohmann::ordered_json sheet = nlohmann::ordered_json::parse(read_file(example("hc_femn.json")));
  sheet["ores"][1]["Ore Name"] = "";
  sheet["limits"] = {{"ores", {{{"current_mt", 1}}, {{"current_mt", 1}, {"max_mt", 0.1}}}}};
  const CliRun json = run({"solve", write_sheet(sheet.dump())});
  ASSERT_EQ(json.code, EXIT_CHARGE_FOUND) << json.err;
  EXPECT_THAT(json.out, Not(HasSubstr("Today")));
  EXPECT_THAT(json.out, HasSubstr("Ore row 2 is left out, so its limits are not applied\n"));
  EXPECT_THAT(json.out, HasSubstr("Ore row 2 is left out, so today's charge is not compared\n"));
}

TEST_F(Cli, GreedyChargeSaysWhereTheLimitsLeaveItShort) {
  const std::string sheet = example_with_limits(
      {{"ores", {{{"max_mt", 0.5}}, {{"stock_mt", 0}}, {{"stock_mt", 0}}, {{"stock_mt", 0}}}}},
      "greedy_short.json");
  const CliRun json = run({"solve", sheet, "--json"}, all_infeasible());
  ASSERT_EQ(json.code, EXIT_CHARGE_FOUND) << json.err;
  const Doc doc = document(json);
  EXPECT_EQ(doc["backend"], "greedy");
  EXPECT_NEAR(weight_in(doc["lines"], "Karoo Ridge high-grade oxide"), 0.5, 1e-12);
  // The limits' warning comes first; what looks implausible about such a charge follows it.
  ASSERT_GE(doc["warnings"].size(), 1u) << json.out;
  EXPECT_THAT(doc["warnings"][0].get<std::string>(),
              ::testing::StartsWith("The greedy fallback could not meet the Mn need within the "
                                    "material limits: "));
}

}  // namespace
}  // namespace smeltwise::cli
