/*
 * Drives the duplex command in-process through run_cli on the example sheets and checks what a
 * caller sees: the exit code, the JSON or readable text, and the workbook written to disk. Every
 * test goes through run, which builds a new log and new streams, so no output carries over between
 * calls. Tests that need a faulty or altered sheet write a changed copy of an example into a
 * scratch folder and pass its path. The HC FeMn sheet comes first on the command line and the HC
 * SiMn sheet second.
 */
#include "cli/duplex_command.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_cli.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::cli {
namespace {

namespace fs = std::filesystem;
using Doc = nlohmann::json;

// Resolved from the source directory fixed at build time, so the tests find the sheets whatever
// the working directory.
std::string example(const char* name) {
  return (fs::path(SMELTWISE_SOURCE_DIR) / "examples" / name).string();
}

struct DuplexRun {
  int code = -1;
  std::string out, err;
};

DuplexRun run(const std::vector<std::string>& args) {
  smeltwise::testing::RecordingLog log;
  std::ostringstream out, err;
  DuplexRun r;
  r.code = run_cli(args, out, err, CliServices{log});
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The folder is shared by all tests here and is not emptied, so each file needs a name of its own;
// an existing file is reused or overwritten.
fs::path scratch(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / "smeltwise_duplex_cli";
  fs::create_directories(dir);
  return dir / name;
}

// A sheet file of the example `name` with the changes `edit` makes to its JSON.
std::string edited_example(const char* name, const std::string& as,
                           const std::function<void(Doc&)>& edit) {
  std::ifstream in(example(name));
  Doc doc = Doc::parse(in);
  edit(doc);
  const fs::path path = scratch(as);
  // The stream is a temporary that closes at the end of this statement, so the sheet is fully on
  // disk before its path is handed to the command.
  std::ofstream(path) << doc.dump(1);
  return path.string();
}

TEST(DuplexCommand, JsonDocumentHoldsThePlanAndBothFurnaces) {
  const DuplexRun r = run({"duplex", example("hc_femn.json"), example("hc_simn.json"), "--json"});
  ASSERT_EQ(r.code, EXIT_CHARGE_FOUND) << r.err;
  const Doc d = Doc::parse(r.out);
  EXPECT_EQ(d["status"], "ok");
  EXPECT_EQ(d["share_given"], false);
  // With no --share given, the planned share must be the best one found.
  EXPECT_EQ(d["share"], d["best_share"]);
  for (const char* furnace : {"femn", "simn"}) {
    for (const char* key : {"lines", "total_cost", "assessment", "energy"})
      EXPECT_TRUE(d[furnace].contains(key)) << furnace << " " << key;
  }
  const Doc& lines = d["simn"]["lines"];
  const auto slag = std::find_if(lines.begin(), lines.end(), [](const Doc& l) {
    return l["name"] == "Slag from the HC FeMn furnace";
  });
  // Has to stop the test here: the checks below dereference slag, which is no valid element if the
  // line was not found.
  ASSERT_NE(slag, lines.end());
  EXPECT_EQ((*slag)["cost_per_mt"], 0.0);
  // The slag is charged at no cost, and the weight in the HC SiMn charge must be the tonnage
  // reported as sent.
  EXPECT_DOUBLE_EQ((*slag)["weight"].get<double>(), d["slag_to_simn"]["mt"].get<double>());
  double share_sum = 0;
  for (const char* oxide : {"MnO", "FeO", "SiO2", "CaO", "MgO", "Al2O3"})
    share_sum += d["slag_to_simn"]["oxide_shares_pct"][oxide].get<double>();
  EXPECT_NEAR(share_sum, 100.0, 1e-9);
  EXPECT_NEAR(d["plan"]["materials_cost"].get<double>(),
              d["femn"]["total_cost"].get<double>() + d["simn"]["total_cost"].get<double>(), 1e-9);
  // Gain is separate minus joint, so a positive figure means the joint plan is cheaper: 100 apart
  // and 90 together give 10.
  EXPECT_NEAR(d["gain"]["objective"].get<double>(),
              d["separate"]["objective"].get<double>() - d["plan"]["objective"].get<double>(),
              1e-9);
  EXPECT_GE(d["curve"].size(), 101U);
  for (const char* key : {"share", "objective", "materials_cost"})
    EXPECT_TRUE(d["curve"][0].contains(key)) << key;
}

TEST(DuplexCommand, ShareGivenIsPlannedAtThatShare) {
  const DuplexRun r =
      run({"duplex", example("hc_femn.json"), example("hc_simn.json"), "--share=0.25", "--json"});
  ASSERT_EQ(r.code, EXIT_CHARGE_FOUND) << r.err;
  const Doc d = Doc::parse(r.out);
  // 0.25 is exact in binary, so the comparison needs no tolerance.
  EXPECT_EQ(d["share"], 0.25);
  EXPECT_EQ(d["share_given"], true);
}

TEST(DuplexCommand, ReadableReportShowsBothFurnacesTheSlagAndTheGain) {
  const DuplexRun r = run({"duplex", example("hc_femn.json"), example("hc_simn.json")});
  ASSERT_EQ(r.code, EXIT_CHARGE_FOUND) << r.err;
  for (const char* text : {"Smeltwise charge for HC FeMn", "Smeltwise charge for HC SiMn",
                           "Slag Sent to the HC SiMn Furnace", "Joint Plan Against Separate Plan",
                           "Best share: ", "Slag from the HC FeMn furnace", "Cost Against Share",
                           "more in materials"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }
}

// Each way the command ends without a plan, with its code and what names the fault.
TEST(DuplexCommand, EndsWithoutAPlanSayingWhy) {
  const std::string femn = example("hc_femn.json");
  const std::string simn = example("hc_simn.json");
  const std::string bad_mn =
      edited_example("hc_simn.json", "bad_mn.json", [](Doc& d) { d["targets"]["Mn %"] = "80"; });
  // Targets are edited as text, not numbers. This larger HC FeMn target is paired with share 1 in
  // the no_charge_at_share case.
  const std::string big_femn = edited_example("hc_femn.json", "big_femn.json",
                                              [](Doc& d) { d["targets"]["Total MT"] = "5"; });
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* status;
    const char* says;
  };
  const std::vector<Case> cases{
      {"sheets_swapped", {simn, femn}, EXIT_BAD_SHEET, "error", "HC FeMn sheet"},
      {"missing_file", {femn, "/nonexistent/simn.json"}, EXIT_BAD_SHEET, "error", "HC SiMn sheet"},
      {"entry_rule", {femn, bad_mn}, EXIT_BAD_SHEET, "error", "bad_mn.json\": Please Enter Mn"},
      {"no_charge_at_share",
       {big_femn, simn, "--share", "1"},
       EXIT_NO_SOLUTION,
       "no_solution",
       "the HC SiMn furnace"},
      {"share_out_of_range", {femn, simn, "--share", "1.5"}, EXIT_USAGE, "error", "--share"},
      {"one_sheet", {femn}, EXIT_USAGE, "error", "two sheets"},
      {"workbook_over_sheet",
       {femn, simn, "--xlsx", femn},
       EXIT_USAGE,
       "error",
       "would overwrite the sheet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{"duplex"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Added to every case, so even usage errors must leave a parseable JSON document on standard
    // output.
    args.push_back("--json");
    const DuplexRun r = run(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    const Doc d = Doc::parse(r.out);
    EXPECT_EQ(d["status"], c.status);
    EXPECT_NE(d["message"].get<std::string>().find(c.says), std::string::npos) << d["message"];
  }
}

// The workbook holds both charges, the slag, the comparison and the curve.
TEST(DuplexCommand, WorkbookIsWritten) {
  const fs::path book = scratch("plan.xlsx");
  // Clears a workbook left by an earlier run; otherwise the existence check could pass on the old
  // file.
  fs::remove(book);
  const DuplexRun r =
      run({"duplex", example("hc_femn.json"), example("hc_simn.json"), "--xlsx", book.string()});
  ASSERT_EQ(r.code, EXIT_CHARGE_FOUND) << r.err;
  ASSERT_TRUE(fs::exists(book));
  std::ifstream in(book, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An xlsx file is a zip archive, and those begin with the bytes PK.
  EXPECT_EQ(bytes.substr(0, 2), "PK");
  EXPECT_NE(r.out.find("Saved: Report exported successfully!"), std::string::npos);
}

}  // namespace
}  // namespace smeltwise::cli
