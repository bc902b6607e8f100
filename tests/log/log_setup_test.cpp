// Where the log goes: the run mode from the executable's place, and the folder for each mode
// and environment.
#include "log/log_setup.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace smeltwise::log {
namespace {

namespace fs = std::filesystem;

// The reader handed to log_folder receives just a variable name, so the variables it looks up have
// to live outside it, in this shared map.
std::map<std::string, std::string>& fake_env() {
  static std::map<std::string, std::string> env;
  return env;
}

// An unset variable gives nullopt, while one set to an empty string gives that empty string. The
// empty LOCALAPPDATA case needs the difference: log_folder itself has to pass over the empty
// value.
std::optional<std::string> read_fake_env(const char* name) {
  const auto it = fake_env().find(name);
  if (it == fake_env().end()) return std::nullopt;
  return it->second;
}

struct FolderCase {
  const char* name;
  RunMode mode;
  // The whole environment of the case; a name not listed here counts as unset.
  std::map<std::string, std::string> env;
  const char* expected;
};

std::ostream& operator<<(std::ostream& os, const FolderCase& row) { return os << row.name; }

class LogFolderTable : public testing::TestWithParam<FolderCase> {};

TEST_P(LogFolderTable, PicksTheFolderForModeAndEnvironment) {
  const FolderCase& row = GetParam();
  // Assigning replaces the whole map, so no variable of an earlier case remains.
  fake_env() = row.env;
  // For a packaged build the table fixes the order: LOCALAPPDATA if not empty, then XDG_DATA_HOME
  // if absolute, then .local/share under HOME, and last the executable's folder. A development run
  // ignores all three variables.
  EXPECT_EQ(log_folder(row.mode, "/opt/smeltwise/bin/smeltwise", read_fake_env),
            fs::path(row.expected));
}

#ifndef _WIN32
// clang-format off
INSTANTIATE_TEST_SUITE_P(Posix, LogFolderTable, testing::Values(
  FolderCase{"development_next_to_executable", RunMode::development, {{"LOCALAPPDATA", "/l"}, {"HOME", "/h"}}, "/opt/smeltwise/bin"},
  FolderCase{"packaged_localappdata",          RunMode::packaged,    {{"LOCALAPPDATA", "/l"}, {"XDG_DATA_HOME", "/x"}}, "/l/Smeltwise"},
  FolderCase{"packaged_empty_localappdata",    RunMode::packaged,    {{"LOCALAPPDATA", ""}, {"XDG_DATA_HOME", "/x"}}, "/x/Smeltwise"},
  FolderCase{"packaged_xdg_data_home",         RunMode::packaged,    {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/h"}}, "/x/data/Smeltwise"},
  FolderCase{"packaged_relative_xdg_ignored",  RunMode::packaged,    {{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}}, "/h/.local/share/Smeltwise"},
  FolderCase{"packaged_home",                  RunMode::packaged,    {{"HOME", "/home/u"}}, "/home/u/.local/share/Smeltwise"},
  FolderCase{"packaged_nothing_set",           RunMode::packaged,    {}, "/opt/smeltwise/bin"}
), [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });
// clang-format on
#endif

// A null reader acts like an environment with nothing set, even for a packaged build.
TEST(LogFolder, WithoutAnEnvironmentReaderUsesTheExecutablesFolder) {
  EXPECT_EQ(log_folder(RunMode::packaged, "/a/b/app", nullptr), fs::path("/a/b"));
}

class RunModeOf : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("smeltwise_mode_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left.
    fs::remove_all(root_);
    fs::create_directories(root_ / "build" / "bin");
    // The name begins with "build", so comparing paths as plain text would wrongly place it inside
    // the build tree.
    fs::create_directories(root_ / "build2");
    fs::create_directories(root_ / "elsewhere");
    fs::create_directory_symlink(root_ / "build", root_ / "elsewhere" / "link_into_build");
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form does not throw on a failed removal, and the link is removed without
    // following it.
    fs::remove_all(root_, ec);
  }
  fs::path root_;
};

TEST_F(RunModeOf, InsideTheBuildTreeIsADevelopmentRun) {
  const fs::path tree = root_ / "build";
  EXPECT_EQ(run_mode_of(tree / "bin" / "smeltwise", tree), RunMode::development);
  // Appending an empty path adds a trailing separator, which must not change the answer. The
  // executables named in these tests are not created; only their folders exist.
  EXPECT_EQ(run_mode_of(tree / "smeltwise", tree / ""), RunMode::development);
  // Through a link the executable's real place counts.
  EXPECT_EQ(run_mode_of(root_ / "elsewhere" / "link_into_build" / "smeltwise", tree),
            RunMode::development);
}

TEST_F(RunModeOf, OutsideTheBuildTreeIsAPackagedBuild) {
  const fs::path tree = root_ / "build";
  EXPECT_EQ(run_mode_of(root_ / "build2" / "smeltwise", tree), RunMode::packaged);
  // As text this path begins with the tree, so the ".." must be resolved before comparing.
  EXPECT_EQ(run_mode_of(tree / ".." / "elsewhere" / "smeltwise", tree), RunMode::packaged);
  EXPECT_EQ(run_mode_of(root_ / "smeltwise", tree), RunMode::packaged);
  // An empty tree path contains nothing, so the run counts as packaged.
  EXPECT_EQ(run_mode_of(tree / "bin" / "smeltwise", fs::path()), RunMode::packaged);
}

// This test program lives in the tree it was built in.
TEST(ExecutablePath, NamesThisProgramWhichRunsFromItsBuildTree) {
  const fs::path self = executable_path("ignored");
  EXPECT_TRUE(self.is_absolute());
  // Tied to the name of the test binary; renaming that target requires a change here.
  EXPECT_EQ(self.filename(), "log_tests");
  EXPECT_EQ(run_mode_of(self), RunMode::development);
  EXPECT_EQ(log_folder(run_mode_of(self), self, nullptr), self.parent_path());
}

}  // namespace
}  // namespace smeltwise::log
