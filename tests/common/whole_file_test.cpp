// A report written whole or not at all: a failure part-way leaves the old file as it was and no
// partial file, where writing in place had left a well-formed report cut before its end.
#include "common/whole_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace smeltwise {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::StartsWith;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::path(::testing::TempDir()) / "whole_file" / info->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // Names in the folder, so a leftover temporary file shows.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      out.push_back(entry.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path folder_;
};

TEST_F(WholeFile, ReplacesTheContentAndKeepsThePermissions) {
  const fs::path file = folder_ / "report.csv";
  std::ofstream(file) << "old report, longer than the new one\n";
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(write_whole_file(file, "new\r\n"), std::nullopt);
  EXPECT_EQ(read_file(file), "new\r\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(names(), std::vector<std::string>{"report.csv"});
}

TEST_F(WholeFile, ANewFileGetsThePermissionsOfAPlainCreate) {
  const fs::path file = folder_ / "new.csv";
  const mode_t mask = ::umask(022);
  EXPECT_EQ(write_whole_file(file, "x"), std::nullopt);
  ::umask(mask);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST_F(WholeFile, ALinkStaysALinkAndItsTargetIsReplaced) {
  const fs::path real = folder_ / "real.csv";
  const fs::path link = folder_ / "link.csv";
  std::ofstream(real) << "old";
  fs::create_symlink(real, link);
  EXPECT_EQ(write_whole_file(link, "new"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_file(real), "new");
}

// Replacing a device through a link to it would put a plain file where the device was.
TEST_F(WholeFile, ADeviceIsWrittenInPlaceAndStaysADevice) {
  const fs::path link = folder_ / "null.csv";
  fs::create_symlink("/dev/null", link);
  EXPECT_EQ(write_whole_file(link, "report"), std::nullopt);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  const fs::path full = folder_ / "full.csv";
  fs::create_symlink("/dev/full", full);
  EXPECT_EQ(write_whole_file(full, "report"),
            "Error writing '" + full.string() + "': No space left on device");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(names(), (std::vector<std::string>{"full.csv", "null.csv"}));
}

TEST_F(WholeFile, AFolderThatIsMissingCannotBeOpened) {
  const fs::path file = folder_ / "missing" / "report.csv";
  EXPECT_EQ(write_whole_file(file, "x"),
            "Cannot open '" + file.string() + "' for writing: No such file or directory");
  EXPECT_EQ(write_whole_file(folder_, "x"),
            "Cannot open '" + folder_.string() + "' for writing: Is a directory");
}

// A file size limit stops the write part-way, as a full disk does.
TEST_F(WholeFile, AWriteStoppedPartWayLeavesTheOldFileAndNoPart) {
  const fs::path file = folder_ / "report.csv";
  std::ofstream(file) << "the old report\n";
  const std::string big(4096, 'x');

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const auto error = write_whole_file(file, big);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_TRUE(error.has_value());
  EXPECT_THAT(*error, StartsWith("Error writing '" + file.string() + "': File too large"));
  EXPECT_THAT(*error, EndsWith("Nothing was saved; the file is left as it was."));
  EXPECT_EQ(read_file(file), "the old report\n");
  EXPECT_EQ(names(), std::vector<std::string>{"report.csv"});
}

}  // namespace
}  // namespace smeltwise
