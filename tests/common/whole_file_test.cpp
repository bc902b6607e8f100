// A report written whole or not at all: a failure part-way leaves the old file as it was and no
// partial file, where writing in place had left a well-formed report cut before its end.
#include "common/whole_file.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/wake_up_alarm.hpp"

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

// A relative target is read from the folder of the link that names it, at every hop, never
// from the working folder.
TEST_F(WholeFile, ARelativeLinkTargetIsFoundFromTheLinksFolder) {
  const fs::path real = folder_ / "relative_real.csv";
  fs::create_directories(folder_ / "sub");
  const fs::path direct = folder_ / "direct.csv";
  const fs::path inner = folder_ / "sub" / "inner.csv";
  const fs::path outer = folder_ / "outer.csv";
  fs::create_symlink("relative_real.csv", direct);
  fs::create_symlink("../relative_real.csv", inner);
  fs::create_symlink("sub/inner.csv", outer);
  ASSERT_NE(fs::current_path(), folder_);
  for (const fs::path& link : {direct, outer}) {
    std::ofstream(real) << "old";
    EXPECT_EQ(write_whole_file(link, "new from " + link.filename().string()), std::nullopt);
    EXPECT_EQ(read_file(real), "new from " + link.filename().string());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(inner));
  }
  for (const char* stray : {"relative_real.csv", "sub/inner.csv"}) {
    EXPECT_FALSE(fs::exists(fs::current_path() / stray)) << stray;
  }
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

// A name close to the system's limit of 255 bytes could be written, but its scratch name, the
// whole name with a dot before and a random part after, was too long to make.
TEST_F(WholeFile, ANameNearTheLengthLimitIsWritten) {
  for (const std::string& name :
       {std::string(250, 'r') + ".csv", std::string(255, 'r'), [] {
          std::string accents;  // 2-byte characters: a shortened name keeps whole ones
          for (int i = 0; i < 125; ++i) accents += "\xC3\xA9";
          return accents;
        }()}) {
    const fs::path file = folder_ / name;
    ASSERT_EQ(write_whole_file(file, "report"), std::nullopt) << name.size();
    ASSERT_EQ(write_whole_file(file, "second report"), std::nullopt) << name.size();
    EXPECT_EQ(read_file(file), "second report");
    EXPECT_EQ(names(), std::vector<std::string>{name});
    fs::remove(file);
  }
}

// How a report path can name a descriptor the shell opened for this process.
struct DescriptorPath {
  const char* why;
  std::function<fs::path(int fd, const fs::path& folder)> path;
};

void PrintTo(const DescriptorPath& form, std::ostream* out) { *out << form.why; }

class WriteThroughDescriptor : public WholeFile,
                               public ::testing::WithParamInterface<DescriptorPath> {};

// `--csv /dev/stdout > out.txt` renamed a new file over out.txt: the report landed there, but
// everything the program printed after it went to the replaced file, which nobody could see.
// Written through the descriptor, the report sits where the shell's file stands, between what
// was printed before and after it, and the file is the same file.
TEST_P(WriteThroughDescriptor, TheReportGoesIntoTheOpenFileInItsPlace) {
  const fs::path shell_file = folder_ / "out.txt";
  const int fd = ::open(shell_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  struct stat before {};
  ASSERT_EQ(::fstat(fd, &before), 0);
  ASSERT_EQ(::write(fd, "printed before\n", 15), 15);

  const fs::path path = GetParam().path(fd, folder_);
  EXPECT_EQ(write_whole_file(path, "REPORT\r\n"), std::nullopt);
  EXPECT_EQ(::write(fd, "printed after\n", 14), 14);
  ::close(fd);

  EXPECT_EQ(read_file(shell_file), "printed before\nREPORT\r\nprinted after\n");
  struct stat after {};
  ASSERT_EQ(::stat(shell_file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  for (const std::string& name : names()) {
    EXPECT_TRUE(name == "out.txt" || name == "link.csv") << "left behind: " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WriteThroughDescriptor,
    ::testing::Values(DescriptorPath{"proc_self",
                                     [](int fd, const fs::path&) {
                                       return fs::path("/proc/self/fd") / std::to_string(fd);
                                     }},
                      DescriptorPath{"dev_fd",
                                     [](int fd, const fs::path&) {
                                       return fs::path("/dev/fd") / std::to_string(fd);
                                     }},
                      DescriptorPath{"proc_pid",
                                     [](int fd, const fs::path&) {
                                       return fs::path("/proc") / std::to_string(::getpid()) /
                                              "fd" / std::to_string(fd);
                                     }},
                      DescriptorPath{"user_link_to_proc",
                                     [](int fd, const fs::path& folder) {
                                       fs::path link = folder / "link.csv";
                                       fs::create_symlink(
                                           fs::path("/proc/self/fd") / std::to_string(fd), link);
                                       return link;
                                     }}),
    [](const auto& info) { return std::string(info.param.why); });

// A terminal shown a report with a name holding ESC or BEL obeyed them: it could be retitled,
// its cursor moved. Bytes bound for a terminal are escaped; the CR LF line ends stay.
TEST_F(WholeFile, ATerminalGetsControlCharactersEscaped) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    GTEST_SKIP() << "no pseudo-terminal here";
  }
  const std::string terminal = ::ptsname(master);
  // The terminal's own side held open in raw mode, so that it passes bytes unchanged.
  const int held = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(held, 0);
  struct termios raw {};
  ASSERT_EQ(::tcgetattr(held, &raw), 0);
  ::cfmakeraw(&raw);
  ASSERT_EQ(::tcsetattr(held, TCSANOW, &raw), 0);

  const fs::path link = folder_ / "tty.csv";
  fs::create_symlink(terminal, link);
  EXPECT_EQ(write_whole_file(link, "Ore \x1b]0;owned\x07,1.000\r\nA\rB\r\n"), std::nullopt);

  std::string seen;
  char buffer[256];
  struct pollfd ready {
    master, POLLIN, 0
  };
  while (::poll(&ready, 1, 200) == 1) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(held);
  ::close(master);
  EXPECT_EQ(seen, "Ore \\u001B]0;owned\\u0007,1.000\r\nA\\rB\r\n");
  EXPECT_TRUE(fs::is_symlink(link));
}

// Stopped while the report was being written (Ctrl+C, a shutdown), the program left its scratch
// file beside the report. The stop is made to fall in the middle of the write: a file size limit
// stops the write there with SIGXFSZ, whose handler sends the stop signal.
TEST_F(WholeFile, AStopSignalPartWayRemovesTheScratchFile) {
  const fs::path file = folder_ / "report.csv";
  std::ofstream(file) << "the old report\n";
  for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      static int signal_to_send = 0;
      signal_to_send = stop;
      std::signal(SIGXFSZ, [](int) { ::raise(signal_to_send); });
      struct rlimit limited {};
      ::getrlimit(RLIMIT_FSIZE, &limited);
      limited.rlim_cur = 1000;
      ::setrlimit(RLIMIT_FSIZE, &limited);
      (void)write_whole_file(file, std::string(4096, 'x'));
      ::_exit(0);  // not reached when the stop signal ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << "signal " << stop;
    EXPECT_EQ(names(), std::vector<std::string>{"report.csv"}) << "signal " << stop;
    EXPECT_EQ(read_file(file), "the old report\n");
  }
}

// The guard leaves a signal the program handles or ignores itself alone, and puts back the
// default it found.
TEST_F(WholeFile, AStopSignalThatIsHandledElsewhereIsLeftAlone) {
  const auto handler_of = [](int sig) {
    struct sigaction current {};
    ::sigaction(sig, nullptr, &current);
    return current.sa_handler;
  };
  ASSERT_EQ(handler_of(SIGINT), SIG_DFL);
  const auto saved = std::signal(SIGTERM, SIG_IGN);
  {
    RemovedOnSignal removal((folder_ / "scratch").string());
    EXPECT_EQ(handler_of(SIGTERM), SIG_IGN);
    EXPECT_NE(handler_of(SIGINT), SIG_DFL);  // armed while it lives
  }
  std::signal(SIGTERM, saved);
  EXPECT_EQ(handler_of(SIGINT), SIG_DFL);  // and given back after
}

// ---- Reading ----

// A fifo named as the sheet kept the program waiting for a writer forever; a device never ends.
// Neither is read: only a plain file is. The alarm turns a wait into a failed test.
TEST_F(WholeFile, OnlyAPlainFileIsRead) {
  const fs::path fifo = folder_ / "sheet.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const smeltwise::testing::WakeUpAlarm alarm;  // until the test ends
  const FileText from_fifo = read_regular_file(fifo, 100);
  const FileText from_device = read_regular_file("/dev/zero", 100);
  EXPECT_EQ(from_fifo.status, FileText::Status::not_a_file) << from_fifo.reason;
  EXPECT_EQ(from_device.status, FileText::Status::not_a_file) << from_device.reason;

  const fs::path plain = folder_ / "plain.json";
  std::ofstream(plain) << "{}";
  const fs::path link = folder_ / "link.json";
  fs::create_symlink(plain, link);
  const FileText from_link = read_regular_file(link, 100);
  EXPECT_EQ(from_link.status, FileText::Status::ok);
  EXPECT_EQ(from_link.text, "{}");
  EXPECT_EQ(read_regular_file(folder_, 100).status, FileText::Status::folder);
  const FileText missing = read_regular_file(folder_ / "missing.json", 100);
  EXPECT_EQ(missing.status, FileText::Status::cannot_open);
  EXPECT_EQ(missing.reason, "No such file or directory");
}

TEST_F(WholeFile, AFileLargerThanTheLimitIsNotRead) {
  const fs::path file = folder_ / "big.json";
  std::ofstream(file) << std::string(101, ' ');
  EXPECT_EQ(read_regular_file(file, 100).status, FileText::Status::too_large);
  const FileText at_limit = read_regular_file(file, 101);
  EXPECT_EQ(at_limit.status, FileText::Status::ok);
  EXPECT_EQ(at_limit.text.size(), 101U);
}

// ---- The scratch folder ----

// The workbook's scratch file: a new empty file each time, named after the stem and suffix
// given, and a clear reason when the folder is not there.
TEST_F(WholeFile, AScratchFileIsNewEmptyAndNamedAsAsked) {
  std::string error;
  const std::optional<fs::path> first = make_scratch_file(folder_, "report-", ".xlsx", error);
  const std::optional<fs::path> second = make_scratch_file(folder_, "report-", ".xlsx", error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_NE(*first, *second);
  for (const fs::path& made : {*first, *second}) {
    EXPECT_EQ(made.parent_path(), folder_);
    const std::string name = made.filename().string();
    EXPECT_EQ(name.size(), std::string("report-XXXXXX.xlsx").size()) << name;
    EXPECT_EQ(name.rfind("report-", 0), 0U) << name;
    EXPECT_EQ(made.extension(), ".xlsx");
    EXPECT_TRUE(fs::is_regular_file(made));
    EXPECT_EQ(fs::file_size(made), 0U);
  }
  EXPECT_EQ(make_scratch_file(folder_ / "missing", "report-", ".xlsx", error), std::nullopt);
  EXPECT_EQ(error, "No such file or directory");
}

struct ScratchCase {
  const char* why;
  std::vector<std::pair<const char*, const char*>> environment;  // unset where not listed
  std::optional<std::string> folder;  // "HERE" stands for the test's folder
};

void PrintTo(const ScratchCase& row, std::ostream* out) { *out << row.why; }

class ScratchFolder : public WholeFile, public ::testing::WithParamInterface<ScratchCase> {
 protected:
  void SetUp() override {
    WholeFile::SetUp();
    for (const char* name : VARIABLES) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name,
                          value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  static constexpr std::array<const char*, 4> VARIABLES{"TMPDIR", "TMP", "TEMP", "TEMPDIR"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// An empty TMPDIR (`TMPDIR= smeltwise-cli ...`) made the workbook fail for want of a folder.
TEST_P(ScratchFolder, IsTheFirstFolderSetAndNotEmpty) {
  const auto here = [&](std::string text) {
    const auto at = text.find("HERE");
    if (at != std::string::npos) text.replace(at, 4, folder_.string());
    return text;
  };
  for (const auto& [name, value] : GetParam().environment) ::setenv(name, here(value).c_str(), 1);
  std::string error;
  const std::optional<fs::path> found = scratch_folder(error);
  if (GetParam().folder) {
    ASSERT_TRUE(found.has_value()) << error;
    EXPECT_EQ(found->string(), here(*GetParam().folder));
  } else {
    EXPECT_EQ(found, std::nullopt);
    EXPECT_EQ(error, "No such file or directory");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Environment, ScratchFolder,
    ::testing::Values(
        ScratchCase{"none_set", {}, "/tmp"}, ScratchCase{"tmpdir", {{"TMPDIR", "HERE"}}, "HERE"},
        ScratchCase{"empty_tmpdir", {{"TMPDIR", ""}}, "/tmp"},
        ScratchCase{"empty_tmpdir_then_tmp", {{"TMPDIR", ""}, {"TMP", "HERE"}}, "HERE"},
        ScratchCase{"tmpdir_before_tmp", {{"TMPDIR", "HERE"}, {"TMP", "/nowhere"}}, "HERE"},
        ScratchCase{"missing_folder", {{"TMPDIR", "HERE/gone"}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.why); });

}  // namespace
}  // namespace smeltwise
