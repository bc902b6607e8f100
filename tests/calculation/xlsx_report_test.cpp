// The workbook writer's refusals and failures: each says why, and none leaves a file behind or
// touches the old one. What the workbook holds is read back by a real reader in the CTest check
// xlsx_read_back.
#include "calculation/xlsx_report.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace smeltwise::calculation {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

WorkbookTitle title_of(std::string product) {
  return {std::move(product), "june.json", "2027-01-03 14:05", "LP backend CBC"};
}
using ::testing::StartsWith;

struct NameCase {
  const char* why;
  std::string given;
  std::string expected;
};

std::ostream& operator<<(std::ostream& os, const NameCase& row) { return os << row.why; }

class WorksheetName : public ::testing::TestWithParam<NameCase> {};

TEST_P(WorksheetName, IsOneExcelAccepts) {
  EXPECT_EQ(worksheet_name(GetParam().given), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, WorksheetName, ::testing::Values(
    NameCase{"product_name_kept",        "HC FeMn",                       "HC FeMn"},
    NameCase{"forbidden_characters",     "a[b]c:d*e?f/g\\h",              "a_b_c_d_e_f_g_h"},
    NameCase{"control_characters",       "a\tb\x01" "c",                  "a_b_c"},
    NameCase{"apostrophes_at_the_ends",  "''quoted''",                    "quoted"},
    NameCase{"apostrophe_inside_kept",   "Ore's",                         "Ore's"},
    NameCase{"cut_to_31_characters",     std::string(40, 'x'),            std::string(31, 'x')},
    NameCase{"cut_between_letters",      std::string(30, 'x') + "\xC3\xA9\xC3\xA9", std::string(30, 'x') + "\xC3\xA9"},
    NameCase{"apostrophe_left_by_cut",   std::string(30, 'x') + "'y",     std::string(30, 'x')},
    NameCase{"empty",                    "",                              "Report"},
    NameCase{"only_apostrophes",         "'''",                           "Report"},
    NameCase{"reserved_History",         "history",                       "Report"},
    NameCase{"not_utf8",                 "Ore \xFF",                      "Report"}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

// Readers take "_x0041_" for an escaped "A"; a name holding it literally must read back as typed.
TEST(StoredText, EscapesTheUnderscoreOfLiteralEscapes) {
  EXPECT_EQ(stored_text("Ore _x0041_ B"), "Ore _x005F_x0041_ B");
  EXPECT_EQ(stored_text("_x00e9__x00E9_"), "_x005F_x00e9__x005F_x00E9_");
  EXPECT_EQ(stored_text("_x005F_"), "_x005F_x005F_");
  // Not an escape: too short, not hex, upper-case X, no closing underscore.
  for (const char* kept : {"_x004_", "_x00G1_", "_X0041_", "_x0041", "a_b", "_", ""}) {
    EXPECT_EQ(stored_text(kept), kept);
  }
}

ReportInput small_report(std::vector<optimiser::ChargeLine> lines) {
  ReportInput in;
  in.targets = ReportTargets{75, 16.25, 1.5, 7, 0.2, 0.05};
  in.achieved = AchievedMetal{74.2567, 1.1, 0.19, 0.0123, 16.1234, 7.0};
  in.T = 1.0;
  in.slag_mass = 0.5;
  in.lines = std::move(lines);
  for (const auto& line : in.lines) in.grand_total += line.weight * line.cost_per_mt;
  return in;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class XlsxReport : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::path(::testing::TempDir()) / "xlsx_report" / info->name();
    scratch_ = folder_ / "tmp";
    fs::remove_all(folder_);
    fs::create_directories(scratch_);
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) old_tmpdir_ = old;
    ::setenv("TMPDIR", scratch_.c_str(), 1);
  }
  void TearDown() override {
    if (old_tmpdir_) {
      ::setenv("TMPDIR", old_tmpdir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  static std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
      out.push_back(entry.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path folder_;
  fs::path scratch_;  // the temporary folder the writer is given
  std::optional<std::string> old_tmpdir_;
};

TEST_F(XlsxReport, MakesAZipAndLeavesNoScratchFile) {
  const Result<std::string> bytes =
      xlsx_report(small_report({{"=1+2", 1.0, 10.0}}), {}, title_of("HC FeMn"));
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_THAT(*bytes, StartsWith(std::string("PK\x03\x04", 4)));
  EXPECT_TRUE(names(scratch_).empty());
}

// The grid only takes UTF-8, but a name that is not would make a workbook no reader opens. The
// cell is named where it stands: the title block's six rows, then the report's (its second line
// in row 20 of the report).
TEST_F(XlsxReport, NameThatIsNotUtf8IsRefusedNamingItsCell) {
  const Result<std::string> bytes = xlsx_report(
      small_report({{"Coke", 1.0, 10.0}, {"Ore \xFF", 1.0, 10.0}}), {}, title_of("HC FeMn"));
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), "The text for cell A26 is not UTF-8 text");
  EXPECT_TRUE(names(scratch_).empty());
}

TEST_F(XlsxReport, NameLongerThanACellHoldsIsRefused) {
  const Result<std::string> bytes =
      xlsx_report(small_report({{std::string(32768, 'x'), 1.0, 10.0}}), {}, title_of("HC FeMn"));
  ASSERT_FALSE(bytes);
  EXPECT_THAT(bytes.error(), StartsWith("Cannot write cell A25: "));
  EXPECT_THAT(bytes.error(), HasSubstr("32,767 characters"));
  EXPECT_TRUE(names(scratch_).empty());
}

TEST_F(XlsxReport, MissingTemporaryFolderIsSaid) {
  ::setenv("TMPDIR", (folder_ / "gone").c_str(), 1);
  const Result<std::string> bytes =
      xlsx_report(small_report({{"Coke", 1.0, 10.0}}), {}, title_of("HC FeMn"));
  ASSERT_FALSE(bytes);
  EXPECT_THAT(bytes.error(), StartsWith("Cannot find the temporary folder"));
}

// `TMPDIR= smeltwise-cli ...` set the variable empty, which was taken as a folder named "" that
// does not exist; an empty variable counts as not set.
TEST_F(XlsxReport, AnEmptyTemporaryFolderVariableMeansTheSystemsFolder) {
  ::setenv("TMPDIR", "", 1);
  const Result<std::string> bytes =
      xlsx_report(small_report({{"Coke", 1.0, 10.0}}), {}, title_of("HC FeMn"));
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_THAT(*bytes, StartsWith(std::string("PK\x03\x04", 4)));
}

// Stopped while the workbook was being made (Ctrl+C, a shutdown), the program left its scratch
// file in the temporary folder. The stop is made to fall in the middle of the work: a file size
// limit stops a write there with SIGXFSZ, whose handler sends the stop signal.
TEST_F(XlsxReport, AStopSignalPartWayRemovesTheScratchFile) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, [](int) { ::raise(SIGTERM); });
    struct rlimit limited {};
    ::getrlimit(RLIMIT_FSIZE, &limited);
    limited.rlim_cur = 200;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    (void)xlsx_report(small_report({{"Coke", 1.0, 10.0}}), {}, title_of("HC FeMn"));
    ::_exit(0);  // not reached when the stop signal ends the process
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(names(scratch_).empty());
}

TEST_F(XlsxReport, WritesTheWorkbookAsTheFile) {
  const fs::path file = folder_ / "report.xlsx";
  const ReportInput input = small_report({{"Coke", 1.0, 10.0}});
  EXPECT_EQ(write_xlsx_report(file, input, {}, title_of("HC SiMn")), std::nullopt);
  EXPECT_THAT(read_file(file), StartsWith(std::string("PK\x03\x04", 4)));
  EXPECT_EQ(names(folder_), (std::vector<std::string>{"report.xlsx", "tmp"}));
  EXPECT_TRUE(names(scratch_).empty());
}

// A workbook that cannot be made leaves the old file as it was.
TEST_F(XlsxReport, RefusedWorkbookKeepsTheOldFile) {
  const fs::path file = folder_ / "report.xlsx";
  std::ofstream(file, std::ios::binary) << "the old report";
  const std::optional<std::string> failed =
      write_xlsx_report(file, small_report({{"Ore \xFF", 1.0, 10.0}}), {}, title_of("HC FeMn"));
  ASSERT_TRUE(failed);
  EXPECT_EQ(*failed,
            "Error writing '" + file.string() + "': The text for cell A25 is not UTF-8 text");
  EXPECT_EQ(read_file(file), "the old report");
  EXPECT_EQ(names(folder_), (std::vector<std::string>{"report.xlsx", "tmp"}));
}

TEST_F(XlsxReport, MissingFolderIsSaid) {
  const fs::path file = folder_ / "missing" / "report.xlsx";
  const std::optional<std::string> failed =
      write_xlsx_report(file, small_report({{"Coke", 1.0, 10.0}}), {}, title_of("HC FeMn"));
  ASSERT_TRUE(failed);
  EXPECT_EQ(*failed, "Cannot open '" + file.string() + "' for writing: No such file or directory");
  EXPECT_TRUE(names(scratch_).empty());
}

// The title block names the method as the reports do and a sheet not saved yet as "Untitled".
TEST(WorkbookTitleBlock, SaysProductSheetDateAndMethod) {
  EXPECT_EQ(charge_method("CBC"), "LP backend CBC");
  EXPECT_EQ(charge_method("greedy"), "greedy fallback (rule-based)");
  const std::vector<ReportRow> rows = title_rows({"HC SiMn", "", "2027-01-03 14:05", "x"});
  ASSERT_EQ(rows.size(), 6U);
  std::vector<std::string> texts;
  for (const ReportRow& row : rows) texts.push_back(row.cells.empty() ? "" : row.cells[0].text);
  EXPECT_EQ(texts, (std::vector<std::string>{"SMELTWISE CHARGE REPORT", "Product: HC SiMn",
                                             "Sheet: Untitled", "Date: 2027-01-03 14:05",
                                             "Method: x", ""}));
  EXPECT_EQ(rows[0].kind, ReportRow::Kind::title);
  EXPECT_EQ(rows[5].kind, ReportRow::Kind::blank);
  // Local time as the clock shows it (the test machine's zone, whatever it is).
  std::tm noon{};
  noon.tm_year = 2027 - 1900;
  noon.tm_mon = 0;
  noon.tm_mday = 3;
  noon.tm_hour = 12;
  noon.tm_min = 7;
  noon.tm_isdst = -1;
  EXPECT_EQ(local_date_text(std::mktime(&noon)), "2027-01-03 12:07");
}

}  // namespace
}  // namespace smeltwise::calculation
