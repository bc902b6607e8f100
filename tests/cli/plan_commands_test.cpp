// The sweep and scenarios commands run in-process: their JSON keys, and what they refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_cli.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::cli {
namespace {

// Runs whole commands inside the test process and checks the exit code, standard output and
// standard error that a user would see. Arguments pass through run_command into run_cli, and what
// comes back is parsed as JSON or searched as text. Sheets come from the examples folder, either
// as they stand or changed in memory and written to a temporary file first. Successful runs are
// checked for key order and for figures that must agree with each other, refused ones for their
// exit code, title and message. No state is carried from one run to the next, so the tests can run
// in any order.
std::string example(const std::string& file) {
  return (std::filesystem::path(SMELTWISE_SOURCE_DIR) / "examples" / file).string();
}

struct CliRun {
  int code = 0;
  std::string out, err;
};

// Builds a fresh log and fresh streams for every call, so nothing printed by an earlier run can
// show up in a later result. The log's records are dropped on return; callers judge diagnostics by
// err alone.
CliRun run_command(const std::vector<std::string>& args) {
  smeltwise::testing::RecordingLog log;
  std::ostringstream out, err;
  CliRun r;
  r.code = run_cli(args, out, err, CliServices{log});
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Whoever asks a command for its help with --json reads JSON, as solve's --help answers.
TEST(PlanCommands, AnswerTheirHelpInJsonWhenAsked) {
  for (const char* command : {"sweep", "scenarios", "duplex", "reconcile"}) {
    SCOPED_TRACE(command);
    // The plain help is run first because its output is the expected value for the JSON form
    // below, so rewording the help needs no change here.
    const CliRun text = run_command({command, "--help"});
    ASSERT_EQ(text.code, EXIT_CHARGE_FOUND) << text.err;
    const CliRun json = run_command({command, "--help", "--json"});
    ASSERT_EQ(json.code, EXIT_CHARGE_FOUND) << json.err;
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["status"], "ok");
    EXPECT_EQ(doc["help"], text.out);
  }
}

// The plan commands' console lines are diagnostics as solve's are: in the log, on stderr only
// with --verbose; the document is the same either way.
TEST(PlanCommands, PrintTheirDiagnosticsOnlyWhenAskedTo) {
  const std::vector<std::vector<std::string>> commands{
      {"sweep", example("hc_femn.json"), "--price", "Volta Coast siliceous ore", "--from", "0",
       "--to", "400", "--json"},
      {"duplex", example("hc_femn.json"), example("hc_simn.json"), "--json"}};
  // Taken by copy because the table is const and the loop body appends an option to the arguments.
  for (std::vector<std::string> args : commands) {
    SCOPED_TRACE(args.front());
    const CliRun quiet = run_command(args);
    ASSERT_EQ(quiet.code, EXIT_CHARGE_FOUND) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    // Added only after the quiet run, so the two runs differ in this one option and their
    // documents can be compared byte for byte.
    args.emplace_back("--verbose");
    const CliRun verbose = run_command(args);
    ASSERT_EQ(verbose.code, EXIT_CHARGE_FOUND) << verbose.err;
    EXPECT_EQ(verbose.out, quiet.out);
    // The text starts at the separator after the time stamp, which changes from run to run.
    EXPECT_THAT(verbose.err, ::testing::HasSubstr(" - INFO - Starting calculation process\n"));
    // The sweep runs the optimiser of solve, whose trace is a console line.
    if (args.front() == "sweep") {
      EXPECT_THAT(verbose.err, ::testing::HasSubstr("\n=== OPTIMIZATION START ===\n"));
    }
  }
}

// Takes ordered_json because plain nlohmann::json sorts its keys by name, which would hide the
// order the command wrote them in.
std::vector<std::string> keys_of(const nlohmann::ordered_json& j) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  return keys;
}

TEST(SweepCommand, JsonHasThePiecesInOrderCoveringTheRange) {
  // One limit is given as two arguments and the other with an equals sign, so both spellings are
  // exercised in one run.
  const CliRun r = run_command({"sweep", example("hc_femn.json"), "--price",
                                "Volta Coast siliceous ore", "--from", "0", "--to=400", "--json"});
  ASSERT_EQ(r.code, EXIT_CHARGE_FOUND) << r.err;
  const auto doc = nlohmann::ordered_json::parse(r.out);
  EXPECT_EQ(keys_of(doc),
            (std::vector<std::string>{"status", "price", "from", "to", "pieces", "gaps"}));
  EXPECT_EQ(doc["price"], "Volta Coast siliceous ore");
  // With a single piece the loop over neighbours below would check nothing, so at least two are
  // required.
  ASSERT_GT(doc["pieces"].size(), 1U);
  EXPECT_EQ(keys_of(doc["pieces"][0]),
            (std::vector<std::string>{"from", "to", "lines", "objective_from", "objective_to",
                                      "materials_cost_from", "materials_cost_to", "swept_weight"}));
  EXPECT_EQ(doc["pieces"][0]["from"], 0.0);
  EXPECT_EQ(doc["pieces"].back()["to"], 400.0);
  // Each piece must start exactly where the one before it ended. Together with the two end checks
  // this proves full cover: 0 to 150 and 150 to 400 pass, while 0 to 150 and 160 to 400 fail at i
  // = 1.
  for (std::size_t i = 1; i < doc["pieces"].size(); ++i)
    EXPECT_EQ(doc["pieces"][i]["from"], doc["pieces"][i - 1]["to"]);
  EXPECT_TRUE(doc["gaps"].empty());
}

// One refused command line. The field why becomes the test's name, so it must be unique and hold
// only letters, digits and underscores; says is a fragment of the message, not the whole of it.
struct Refused {
  const char* why;
  std::vector<std::string> args;
  int code;
  const char* title;
  const char* says;
};

class PlanCommandsRefuse : public ::testing::TestWithParam<Refused> {};

TEST_P(PlanCommandsRefuse, WithTheirTitleAndExitCode) {
  std::vector<std::string> args = GetParam().args;
  // FEMN in the table stands for the example sheet's path and is replaced wherever it is a whole
  // argument. The two_sheets row therefore passes the same path twice and is still refused.
  for (std::string& arg : args)
    if (arg == "FEMN") arg = example("hc_femn.json");
  // Appended to every row, so usage errors too must arrive as a parseable document; parse throws
  // on anything else and the test fails.
  args.push_back("--json");
  const CliRun r = run_command(args);
  EXPECT_EQ(r.code, GetParam().code);
  const auto doc = nlohmann::ordered_json::parse(r.out);
  EXPECT_EQ(doc["status"], "error");
  EXPECT_EQ(doc["title"], GetParam().title);
  EXPECT_NE(doc["message"].get<std::string>().find(GetParam().says), std::string::npos)
      << doc["message"];
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PlanCommandsRefuse, ::testing::Values(
  Refused{"no_price",       {"sweep", "FEMN", "--from", "0", "--to", "1"},                  EXIT_USAGE,     "Usage Error",     "sweep needs --price"},
  Refused{"from_no_number", {"sweep", "FEMN", "--price", "kWh", "--from", "x", "--to", "1"}, EXIT_USAGE,    "Usage Error",     "--from and --to need numbers"},
  Refused{"from_above_to",  {"sweep", "FEMN", "--price", "kWh", "--from", "2", "--to", "1"}, EXIT_USAGE,    "Sweep Error",     "starts above its end"},
  Refused{"unknown_option", {"sweep", "FEMN", "--step", "1"},                               EXIT_USAGE,     "Usage Error",     "unknown option \"--step\""},
  Refused{"no_sheet_file",  {"sweep", "/nonexistent.json", "--price", "kWh", "--from", "0", "--to", "1"}, EXIT_BAD_SHEET, "Sheet Error", "nonexistent"},
  Refused{"no_scenarios",   {"scenarios", "FEMN"},                                          EXIT_BAD_SHEET, "Scenarios Error", "no \"scenarios\" section"},
  Refused{"two_sheets",     {"scenarios", "FEMN", "FEMN"},                                  EXIT_USAGE,     "Usage Error",     "more than one sheet"}),
  [](const auto& info) { return std::string(info.param.why); });
// clang-format on

TEST(ScenariosCommand, JsonSetsEachScenarioBesideTheBase) {
  std::ifstream in(example("hc_femn.json"));
  auto sheet = nlohmann::ordered_json::parse(in);
  // The scenario sets a price per kWh that the base does not have, which is what the two energy
  // cost checks at the end rely on.
  sheet["scenarios"] = nlohmann::ordered_json::parse(
      R"([{"name": "Coke +10 %", "prices": {"Metallurgical coke 40-80 mm": "+10%"},
           "price_per_kwh": 0.09}])");
  const auto path = std::filesystem::temp_directory_path() / "smeltwise_scenarios_command.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the command reads it.
  std::ofstream(path) << sheet.dump();
  const CliRun r = run_command({"scenarios", path.string(), "--json"});
  // Removed before the first assertion, since a failing ASSERT returns at once and would leave the
  // file behind.
  std::filesystem::remove(path);
  ASSERT_EQ(r.code, EXIT_CHARGE_FOUND) << r.err;
  const auto doc = nlohmann::ordered_json::parse(r.out);
  EXPECT_EQ(keys_of(doc), (std::vector<std::string>{"status", "base", "scenarios"}));
  EXPECT_EQ(keys_of(doc["base"]), (std::vector<std::string>{"name", "status", "lines", "total_cost",
                                                            "energy", "cost_per_mt"}));
  const auto& s = doc["scenarios"][0];
  EXPECT_EQ(keys_of(s), (std::vector<std::string>{"name", "status", "lines", "total_cost", "energy",
                                                  "cost_per_mt", "difference"}));
  EXPECT_EQ(s["status"], "ok");
  // The difference is scenario minus base, so a dearer scenario is positive: 1040 against a base
  // of 1000 gives 40.
  EXPECT_DOUBLE_EQ(s["difference"]["total_cost"].get<double>(),
                   s["total_cost"].get<double>() - doc["base"]["total_cost"].get<double>());
  EXPECT_TRUE(doc["base"]["energy"]["cost"].is_null());
  EXPECT_FALSE(s["energy"]["cost"].is_null());
}

// A sheet whose targets fail the entry rule is refused as solve and sweep refuse it: no
// comparison of columns that were never calculated, reported as a success.
TEST(ScenariosCommand, ASheetThatFailsItsEntryRuleIsRefused) {
  std::ifstream in(example("hc_femn.json"));
  auto sheet = nlohmann::ordered_json::parse(in);
  // Outside the accepted 64 to 76. The scenario below changes only a price, so the refusal must
  // come from the base sheet.
  sheet["targets"]["Mn %"] = "90";
  sheet["scenarios"] =
      nlohmann::ordered_json::parse(R"([{"name": "Dear dolomite", "prices": {"Dolomite": 60}}])");
  const auto path = std::filesystem::temp_directory_path() / "smeltwise_scenarios_refused.json";
  std::ofstream(path) << sheet.dump();
  const CliRun r = run_command({"scenarios", path.string(), "--json"});
  std::filesystem::remove(path);
  EXPECT_EQ(r.code, EXIT_BAD_SHEET);
  const auto doc = nlohmann::ordered_json::parse(r.out);
  EXPECT_EQ(doc["status"], "error");
  EXPECT_EQ(doc["title"], "Scenarios Error");
  // The base sheet's own error, title included, is carried whole behind the command's prefix, so a
  // change to that rule's wording shows up here as well.
  EXPECT_EQ(doc["message"],
            "The sheet as it stands cannot be calculated: Validation Error: Please Enter Mn "
            "between 64 to 76");
}

}  // namespace
}  // namespace smeltwise::cli
