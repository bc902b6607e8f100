// The application folder of each run mode in an installed layout (bin/ next to
// share/smeltwise/), including the layouts where the installed data folder is missing.
#include "log/application_folder.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace smeltwise::log {
namespace {

namespace fs = std::filesystem;

enum class DataFolder { missing, directory, plain_file };
enum class Expect { beside_executable, installed_data };

struct FolderCase {
  const char* name;
  RunMode mode;
  DataFolder data;
  Expect expected;
};

std::ostream& operator<<(std::ostream& os, const FolderCase& row) { return os << row.name; }

class ApplicationFolderTable : public testing::TestWithParam<FolderCase> {
 protected:
  void SetUp() override {
    prefix_ = fs::temp_directory_path() /
              ("smeltwise_app_folder_" + std::to_string(::getpid()) + "_" + GetParam().name);
    fs::remove_all(prefix_);
    fs::create_directories(prefix_ / "bin");
  }
  void TearDown() override { fs::remove_all(prefix_); }

  fs::path prefix_;
};

TEST_P(ApplicationFolderTable, PicksTheFolderThatHoldsTheProgramsFiles) {
  const FolderCase& row = GetParam();
  const fs::path executable = prefix_ / "bin" / "smeltwise";
  const fs::path data = installed_data_folder(executable);
  ASSERT_TRUE(data.string().starts_with(prefix_.string())) << data;
  fs::create_directories(data.parent_path());
  if (row.data == DataFolder::directory) fs::create_directories(data);
  if (row.data == DataFolder::plain_file) std::ofstream(data) << "not a folder";

  const fs::path expected = row.expected == Expect::installed_data ? data : prefix_ / "bin";
  EXPECT_EQ(application_folder(row.mode, executable), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, ApplicationFolderTable, testing::Values(
  FolderCase{"development_ignores_an_installed_data_folder", RunMode::development, DataFolder::directory,  Expect::beside_executable},
  FolderCase{"development_without_data_folder",              RunMode::development, DataFolder::missing,    Expect::beside_executable},
  FolderCase{"packaged_uses_the_installed_data_folder",      RunMode::packaged,    DataFolder::directory,  Expect::installed_data},
  FolderCase{"packaged_copied_into_one_folder",              RunMode::packaged,    DataFolder::missing,    Expect::beside_executable},
  FolderCase{"packaged_data_name_taken_by_a_file",           RunMode::packaged,    DataFolder::plain_file, Expect::beside_executable}
), [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });
// clang-format on

// With the usual install layout the data folder is share/smeltwise beside bin/, with no "bin/.."
// left in it, so the paths the window reports read as the installed ones.
TEST(InstalledDataFolder, IsShareSmeltwiseBesideBin) {
  EXPECT_EQ(installed_data_folder("/usr/bin/smeltwise"), fs::path("/usr/share/smeltwise"));
  EXPECT_EQ(installed_data_folder("/opt/x/bin/smeltwise-cli"), fs::path("/opt/x/share/smeltwise"));
}

}  // namespace
}  // namespace smeltwise::log
