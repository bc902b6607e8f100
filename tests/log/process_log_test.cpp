// The process log: the record layout on standard error and in the file, appending across runs,
// and the fall-back to standard error alone when the folder or file cannot be made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "log/log.hpp"
#include "log/log_setup.hpp"

namespace smeltwise::log {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::SizeIs;

// Three groups: time, level and message. With the whole match that makes four entries in a match
// result, the number records_of tests for.
const std::regex RECORD(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3}) - (INFO|WARNING|ERROR) - (.*))");

// The line feed at the end of the text yields no extra empty line, but a blank line in the middle
// is kept and would then fail as a record.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Reads in binary so that the bytes can be compared with the captured output. A file that cannot
// be opened gives an empty string, so it shows up in the caller's comparison rather than here.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// "LEVEL - message" of each line, after checking that the line has the full record layout.
std::vector<std::string> records_of(const std::string& text) {
  std::vector<std::string> records;
  for (const auto& line : lines_of(text)) {
    std::smatch m;
    EXPECT_TRUE(std::regex_match(line, m, RECORD)) << "not a record: '" << line << "'";
    // A line that does not match leaves m empty. The line is then kept whole, so the caller's
    // matcher shows it as well. The time is dropped because it differs from run to run:
    // info("first run") comes back as "INFO - first run".
    records.push_back(m.size() == 4 ? m[2].str() + " - " + m[3].str() : line);
  }
  return records;
}

// Gives each test a folder of its own. The log is shared by the whole process, so whatever a test
// sets up has to be undone before the next one starts.
class ProcessLog : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("smeltwise_log_" + std::to_string(::getpid()) + "_" + info->name());
    // Clears what an earlier run with the same process id may have left behind, since a leftover
    // log file would be appended to.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Comes before the folder is removed, so that the log no longer writes to a file in it, and so
    // that the next test starts without a setup.
    reset_process_log();
    // With an error code, remove_all reports a failed removal here instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(ProcessLog, WithoutSetupRecordsGoToStandardErrorInTheRecordLayout) {
  testing::internal::CaptureStderr();
  process_log().info("Application startup complete");
  process_log().warning("a warning");
  process_log().error("an error");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(records_of(err), ElementsAre("INFO - Application startup complete",
                                           "WARNING - a warning", "ERROR - an error"));
}

TEST_F(ProcessLog, SetupCreatesTheFolderAndWritesTheSameLinesToFileAndStandardError) {
  // Neither level exists yet, so setup has to create both.
  const fs::path folder = dir_ / "Local" / "Smeltwise";
  const auto file = setup_process_log(folder);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(*file, folder / "varkel_calculator.log");

  // Starts after setup, so the capture holds just the three records and can be compared with the
  // whole file.
  testing::internal::CaptureStderr();
  process_log().info("Application startup complete");
  process_log().warning("Optimization failed - {} {:.2f} %s");
  process_log().error("Greedy fallback failed: x");
  const std::string err = testing::internal::GetCapturedStderr();

  // The log is still set up at this point, so the records must reach the file without waiting for
  // a reset.
  const std::string in_file = read_file(*file);
  // Equal to the byte, which includes the milliseconds of each record's time.
  EXPECT_EQ(in_file, err);
  // Braces and percent signs in a message are text, never a format.
  EXPECT_THAT(records_of(in_file), ElementsAre("INFO - Application startup complete",
                                               "WARNING - Optimization failed - {} {:.2f} %s",
                                               "ERROR - Greedy fallback failed: x"));
  // A closing line feed lets the next run's first record start on a line of its own.
  EXPECT_EQ(in_file.back(), '\n');
}

// The command-line program's log: the file alone, standard error stays quiet.
TEST_F(ProcessLog, FileOnlySetupWritesTheFileAndNothingToStandardError) {
  const auto file = setup_process_log(dir_ / "quiet", LogEcho::file_only);
  ASSERT_TRUE(file.has_value());
  testing::internal::CaptureStderr();
  process_log().info("Starting calculation process");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "");
  EXPECT_THAT(records_of(read_file(*file)), ElementsAre("INFO - Starting calculation process"));
}

TEST_F(ProcessLog, ASecondRunAppendsAndKeepsEarlierLines) {
  const fs::path folder = dir_ / "logs";
  fs::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the old line is in the file before
  // setup opens it.
  std::ofstream(folder / "varkel_calculator.log") << "line of an older run\n";

  ASSERT_TRUE(setup_process_log(folder).has_value());
  process_log().info("first run");
  reset_process_log();
  process_log().info("between runs, standard error only");
  ASSERT_TRUE(setup_process_log(folder).has_value());
  process_log().info("second run");

  const auto lines = lines_of(read_file(folder / "varkel_calculator.log"));
  // Exactly three: the record logged after the reset must not be in the file.
  ASSERT_THAT(lines, SizeIs(3));
  EXPECT_EQ(lines[0], "line of an older run");
  // Only the two new lines are checked as records, because the older one does not have that
  // layout. The line feeds are put back since lines_of removed them.
  EXPECT_THAT(records_of(lines[1] + "\n" + lines[2] + "\n"),
              ElementsAre("INFO - first run", "INFO - second run"));
}

TEST_F(ProcessLog, FolderThatCannotBeMadeLeavesStandardErrorWithOneNotice) {
  std::ofstream(dir_ / "plain_file") << "not a folder";
  // A path below a plain file cannot be created, whatever rights the user has.
  const fs::path folder = dir_ / "plain_file" / "Smeltwise";

  testing::internal::CaptureStderr();
  EXPECT_EQ(setup_process_log(folder), std::nullopt);
  process_log().info("still logged");
  const std::string err = testing::internal::GetCapturedStderr();

  const auto records = records_of(err);
  ASSERT_THAT(records, SizeIs(2));
  // Only the start and the end of the notice are compared; the reason between them is left open.
  EXPECT_THAT(records[0],
              testing::StartsWith("WARNING - Cannot create log folder " + folder.string() + ": "));
  EXPECT_THAT(records[0], testing::EndsWith("; logging to standard error only"));
  EXPECT_EQ(records[1], "INFO - still logged");
  EXPECT_FALSE(fs::exists(folder));
}

// The folder comes from XDG_DATA_HOME or HOME: an ESC, BEL or line feed in it went raw to the
// terminal, where it could retitle the window or forge a record of its own.
TEST_F(ProcessLog, AFolderWithControlCharactersIsNamedEscaped) {
  std::ofstream(dir_ / "plain_file") << "not a folder";
  const fs::path folder =
      dir_ / "plain_file" / "data\x1b]0;owned\x07\n2025-03-01 09:15:02,417 - INFO - forged\t";

  testing::internal::CaptureStderr();
  EXPECT_EQ(setup_process_log(folder / "Smeltwise"), std::nullopt);
  const std::string err = testing::internal::GetCapturedStderr();

  // The line feed is not searched for, since the record itself ends in one. The count of one
  // record below covers it: a raw line feed in the folder name would give a second line.
  EXPECT_EQ(err.find_first_of("\x1b\x07\t"), std::string::npos) << err;
  const auto records = records_of(err);
  ASSERT_THAT(records, SizeIs(1));
  EXPECT_THAT(records[0],
              testing::StartsWith("WARNING - Cannot create log folder " + dir_.string() +
                                  "/plain_file/data\\u001B]0;owned\\u0007\\n2025-03-01 "
                                  "09:15:02,417 - INFO - forged\\t/Smeltwise: "));
}

TEST_F(ProcessLog, FileThatCannotBeOpenedLeavesStandardErrorWithOneNotice) {
  const fs::path folder = dir_ / "logs";
  // A folder in the file's place cannot be opened for appending, not even by root.
  fs::create_directories(folder / "varkel_calculator.log");

  testing::internal::CaptureStderr();
  EXPECT_EQ(setup_process_log(folder), std::nullopt);
  process_log().error("still logged");
  const std::string err = testing::internal::GetCapturedStderr();

  const auto records = records_of(err);
  ASSERT_THAT(records, SizeIs(2));
  // Compared in full, including the system's own wording of the error, so this depends on the
  // platform's message text.
  EXPECT_EQ(records[0], "WARNING - Cannot open log file " +
                            (folder / "varkel_calculator.log").string() +
                            ": Is a directory; logging to standard error only");
  EXPECT_EQ(records[1], "ERROR - still logged");
}

TEST_F(ProcessLog, AFailedSetupAfterAGoodOneStopsWritingTheOldFile) {
  const fs::path good = dir_ / "good";
  ASSERT_TRUE(setup_process_log(good).has_value());
  process_log().info("to the file");
  std::ofstream(dir_ / "blocker") << "x";
  testing::internal::CaptureStderr();
  // The failed setup must also let go of the file from the earlier good one; otherwise the next
  // record would still land there.
  EXPECT_EQ(setup_process_log(dir_ / "blocker" / "sub"), std::nullopt);
  process_log().info("not to the file");
  (void)testing::internal::GetCapturedStderr();
  // Read after the second record was logged, so finding only the first shows that the old file is
  // no longer written.
  EXPECT_THAT(records_of(read_file(good / "varkel_calculator.log")),
              ElementsAre("INFO - to the file"));
}

}  // namespace
}  // namespace smeltwise::log
