#include "common/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "common/concat.hpp"
#include "common/terminal_text.hpp"
#include "common/utf8.hpp"

// The calls to the system (descriptors, links, signals, the replace of a file) are kept in one
// block per system below, POSIX and Windows, with the same functions; what follows is plain C++.

namespace smeltwise {
namespace {

namespace fs = std::filesystem;

std::string reason_of(int code) { return code != 0 ? std::strerror(code) : "unknown error"; }

// The scratch files to remove should the process be stopped, one per slot; a slot is empty
// (nullptr) or names a file that exists (UTF-8). Read by the signal handler, so only atomics.
constexpr std::size_t SLOTS = 4;
std::array<std::atomic<const char*>, SLOTS> pending_removals{};
int armed_slots = 0;

// A short name for the file the report is first written to: the start of the report's own
// name (whole UTF-8 characters), so a leftover is recognisable, and never near the system's
// limit on a name's length. Its last six characters are "XXXXXX", for the system to make unique.
std::string scratch_name(const std::string& file_name) {
  constexpr std::size_t KEPT = 32;
  std::size_t cut = 0;
  while (cut < file_name.size()) {
    const std::size_t length = std::max<std::size_t>(1, utf8_sequence_at(file_name, cut).length);
    if (cut + length > KEPT) break;
    cut += length;
  }
  return concat({".", std::string_view(file_name).substr(0, cut), ".XXXXXX"});
}

// What a path names in the end, and how it is reached.
struct Destination {
  fs::path target;            // the last link's target, or the path itself
  bool system_link = false;   // a link in /dev or /proc was followed on the way
  std::optional<int> own_fd;  // one of this process's descriptors, by number
};

// Bytes for a terminal: control characters escaped, CR LF line ends kept as they are.
std::string for_terminal(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at <= bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    out += terminal_safe(bytes.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) break;
    out += "\r\n";
    at = end + 2;
  }
  return out;
}

FileText failed(FileText::Status status, int code = 0) {
  FileText result;
  result.status = status;
  if (code != 0) result.reason = reason_of(code);
  return result;
}

// Reads an open file of `size` bytes straight into place, then whatever a growing file added
// since, up to one byte past the limit. `read_some(into, room)` is the system's read: the bytes
// read, 0 at the end, below 0 on an error (errno set).
template <typename ReadSome>
FileText read_open_file(std::size_t size, std::size_t limit, ReadSome read_some) {
  constexpr std::size_t CHUNK = 65536;
  FileText result;
  std::string& text = result.text;
  text.resize(size + 1);
  std::size_t held = 0;
  while (held <= limit) {
    if (held == text.size()) text.resize(std::min(held + CHUNK, limit + 1));
    const long long n = read_some(text.data() + held, text.size() - held);
    if (n < 0) return failed(FileText::Status::read_error, errno);
    if (n == 0) break;
    held += static_cast<std::size_t>(n);
  }
  text.resize(held);
  if (held > limit) return failed(FileText::Status::too_large);
  return result;
}

#ifndef _WIN32
// ---- POSIX -------------------------------------------------------------------------------------

constexpr std::array<int, 3> STOP_SIGNALS{SIGINT, SIGTERM, SIGHUP};
std::array<bool, STOP_SIGNALS.size()> handler_installed{};

extern "C" void remove_pending_and_stop(int sig) {
  for (auto& slot : pending_removals) {
    if (const char* path = slot.load()) ::unlink(path);
  }
  // The signal, blocked while this runs, then ends the process as it would have without us.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(sig, &plain, nullptr);
  ::raise(sig);
}

void install_stop_handlers() {
  for (std::size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
    struct sigaction current {};
    if (::sigaction(STOP_SIGNALS[i], nullptr, &current) != 0) continue;
    // Only where the signal would end the process at once: the program's own handling stays.
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction ours {};
    ours.sa_handler = remove_pending_and_stop;
    sigemptyset(&ours.sa_mask);
    for (const int other : STOP_SIGNALS) sigaddset(&ours.sa_mask, other);
    handler_installed[i] = ::sigaction(STOP_SIGNALS[i], &ours, nullptr) == 0;
  }
}

void remove_stop_handlers() {
  for (std::size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
    if (!handler_installed[i]) continue;
    handler_installed[i] = false;
    struct sigaction current {};
    if (::sigaction(STOP_SIGNALS[i], nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != remove_pending_and_stop) {
      continue;  // replaced meanwhile by someone else: theirs stays
    }
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(STOP_SIGNALS[i], &plain, nullptr);
  }
}

// Whether `path` is a symbolic link; not following it.
bool is_link(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The number N of ".../fd/N" when `path` names one of this process's own open descriptors:
// /dev/fd/N, /proc/self/fd/N or /proc/{pid}/fd/N.
std::optional<int> own_descriptor(const fs::path& path) {
  const fs::path folder = path.parent_path();
  const std::string self = "/proc/" + std::to_string(::getpid()) + "/fd";
  if (folder != "/dev/fd" && folder != "/proc/self/fd" && folder != self) return std::nullopt;
  const std::string name = path.filename().string();
  if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int fd = std::atoi(name.c_str());
  if (::fcntl(fd, F_GETFD) == -1) return std::nullopt;
  return fd;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

mode_t mode_for(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Opens what is already there for writing in place; -1 and errno on failure.
int open_in_place(const fs::path& path, const Destination& where) {
  if (where.own_fd) {
    // What the standard streams still hold comes first.
    std::fflush(nullptr);
    return ::fcntl(*where.own_fd, F_DUPFD_CLOEXEC, 0);
  }
  return ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
}

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

int close_file(int fd) { return ::close(fd); }

std::optional<std::string> replace_whole(const fs::path& target, std::string_view bytes,
                                         const std::string& shown) {
  const auto cannot_open = [&](int code) {
    return "Cannot open '" + shown + "' for writing: " + reason_of(code);
  };
  const auto write_error = [&](int code) {
    return "Error writing '" + shown + "': " + reason_of(code) +
           ". Nothing was saved; the file is left as it was.";
  };
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string name = (folder / scratch_name(target.filename().string())).string();
  std::vector<char> temp(name.begin(), name.end());
  temp.push_back('\0');

  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return cannot_open(errno);
  RemovedOnSignal removal(temp.data());
  const auto discard = [&](int code) {
    ::unlink(temp.data());
    removal.release();
    return write_error(code);
  };
  if (::fchmod(fd, mode_for(target)) != 0 || !write_all(fd, bytes) || ::fsync(fd) != 0) {
    const int code = errno;
    ::close(fd);
    return discard(code);
  }
  if (::close(fd) != 0) return discard(errno);
  if (::rename(temp.data(), target.c_str()) != 0) return discard(errno);
  removal.release();
  return std::nullopt;
}

FileText read_regular(const fs::path& path, std::size_t limit) {
  // Opening a fifo without O_NONBLOCK waits for a writer; with it, nothing waits.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int code = errno;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
      return failed(FileText::Status::not_a_file);  // a socket cannot be opened at all
    }
    return failed(FileText::Status::cannot_open, code);
  }
  struct stat info {};
  FileText result;
  if (::fstat(fd, &info) != 0) {
    result = failed(FileText::Status::read_error, errno);
  } else if (S_ISDIR(info.st_mode)) {
    result = failed(FileText::Status::folder);
  } else if (!S_ISREG(info.st_mode)) {
    result = failed(FileText::Status::not_a_file);
  } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    result = failed(FileText::Status::too_large);
  } else {
    result = read_open_file(static_cast<std::size_t>(info.st_size), limit,
                            [fd](char* into, std::size_t room) -> long long {
                              ssize_t n = 0;
                              do {
                                n = ::read(fd, into, room);
                              } while (n < 0 && errno == EINTR);
                              return n;
                            });
  }
  ::close(fd);
  return result;
}

std::optional<fs::path> make_scratch(const fs::path& folder, std::string_view stem,
                                     std::string_view suffix, std::string& error) {
  const std::string name = (folder / (std::string(stem) + "XXXXXX" + std::string(suffix))).string();
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = ::mkstemps(buffer.data(), static_cast<int>(suffix.size()));
  if (fd < 0) {
    error = reason_of(errno);
    return std::nullopt;
  }
  ::close(fd);
  return fs::path(buffer.data());
}

fs::path system_scratch_folder() { return "/tmp"; }

#else
// ---- Windows -----------------------------------------------------------------------------------

// The path's UTF-8 bytes: the names the Windows block passes around are UTF-8.
std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

fs::path path_of_utf8(const std::string& text) { return {std::u8string(text.begin(), text.end())}; }

// The C runtime knows SIGINT (Ctrl+C) and SIGTERM; a console window closed ends the process
// without a signal.
constexpr std::array<int, 2> STOP_SIGNALS{SIGINT, SIGTERM};
std::array<bool, STOP_SIGNALS.size()> handler_installed{};

extern "C" void remove_pending_and_stop(int sig) {
  // The runtime calls this on a thread of its own, so converting the name is allowed here.
  static wchar_t wide[32768];
  for (auto& slot : pending_removals) {
    const char* path = slot.load();
    if (path != nullptr && ::MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 32768) > 0) {
      ::_wunlink(wide);
    }
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void install_stop_handlers() {
  for (std::size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
    const auto before = std::signal(STOP_SIGNALS[i], remove_pending_and_stop);
    if (before == SIG_ERR) continue;
    // Only where the signal would end the process at once: the program's own handling stays.
    if (before != SIG_DFL) {
      std::signal(STOP_SIGNALS[i], before);
      continue;
    }
    handler_installed[i] = true;
  }
}

void remove_stop_handlers() {
  for (std::size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
    if (!handler_installed[i]) continue;
    handler_installed[i] = false;
    const auto current = std::signal(STOP_SIGNALS[i], SIG_DFL);
    // Replaced meanwhile by someone else: theirs stays.
    if (current != SIG_ERR && current != remove_pending_and_stop) {
      std::signal(STOP_SIGNALS[i], current);
    }
  }
}

std::string last_error_text() { return std::system_category().message(int(::GetLastError())); }

bool is_link(const fs::path& path) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(path, ec));
}

// A file name cannot reach one of this process's descriptors on Windows.
std::optional<int> own_descriptor(const fs::path& /*path*/) { return std::nullopt; }

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1U << 30));
    const int n = ::_write(fd, bytes.data(), chunk);
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int open_in_place(const fs::path& path, const Destination& /*where*/) {
  return ::_wopen(path.c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY | _O_NOINHERIT);
}

bool is_terminal(int fd) { return ::_isatty(fd) != 0; }

int close_file(int fd) { return ::_close(fd); }

// Opens a new file named after `pattern` with its "XXXXXX" made unique; -1 and errno on failure.
int create_unique(std::string& pattern, std::size_t suffix_length) {
  static std::mt19937_64 draw{std::random_device{}()};
  constexpr std::string_view DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz";
  const std::size_t at = pattern.size() - suffix_length - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = 0; i < 6; ++i) pattern[at + i] = DIGITS[draw() % DIGITS.size()];
    const int fd =
        ::_wopen(path_of_utf8(pattern).c_str(),
                 _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::optional<std::string> replace_whole(const fs::path& target, std::string_view bytes,
                                         const std::string& shown) {
  const auto write_error = [&](const std::string& reason) {
    return "Error writing '" + shown + "': " + reason +
           ". Nothing was saved; the file is left as it was.";
  };
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temp = utf8_of(folder / path_of_utf8(scratch_name(utf8_of(target.filename()))));
  const int fd = create_unique(temp, 0);
  if (fd < 0) return "Cannot open '" + shown + "' for writing: " + reason_of(errno);
  RemovedOnSignal removal(temp);
  const fs::path temp_path = path_of_utf8(temp);
  const auto discard = [&](const std::string& reason) {
    ::_wunlink(temp_path.c_str());
    removal.release();
    return write_error(reason);
  };
  if (!write_all(fd, bytes) || ::_commit(fd) != 0) {
    const int code = errno;
    ::_close(fd);
    return discard(reason_of(code));
  }
  if (::_close(fd) != 0) return discard(reason_of(errno));
  // An existing file keeps its attributes and permissions through ReplaceFileW; a new one is
  // moved into place.
  std::error_code ec;
  const bool existing = fs::exists(target, ec);
  const BOOL moved = existing ? ::ReplaceFileW(target.c_str(), temp_path.c_str(), nullptr,
                                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                              : ::MoveFileExW(temp_path.c_str(), target.c_str(),
                                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (moved == 0) return discard(last_error_text());
  removal.release();
  return std::nullopt;
}

FileText read_regular(const fs::path& path, std::size_t limit) {
  // Asked first: opening a device such as CON would wait on the console.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_directory(status)) return failed(FileText::Status::folder);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    return failed(FileText::Status::not_a_file);
  }
  const int fd = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return failed(FileText::Status::cannot_open, errno);
  FileText result;
  struct _stat64 info {};
  if (::_fstat64(fd, &info) != 0) {
    result = failed(FileText::Status::read_error, errno);
  } else if ((info.st_mode & _S_IFMT) != _S_IFREG) {
    result = failed(FileText::Status::not_a_file);
  } else if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    result = failed(FileText::Status::too_large);
  } else {
    result = read_open_file(static_cast<std::size_t>(info.st_size), limit,
                            [fd](char* into, std::size_t room) -> long long {
                              const auto want =
                                  static_cast<unsigned>(std::min<std::size_t>(room, 1U << 30));
                              return ::_read(fd, into, want);
                            });
  }
  ::_close(fd);
  return result;
}

std::optional<fs::path> make_scratch(const fs::path& folder, std::string_view stem,
                                     std::string_view suffix, std::string& error) {
  std::string pattern =
      utf8_of(folder / path_of_utf8(std::string(stem) + "XXXXXX" + std::string(suffix)));
  const int fd = create_unique(pattern, suffix.size());
  if (fd < 0) {
    error = reason_of(errno);
    return std::nullopt;
  }
  ::_close(fd);
  return path_of_utf8(pattern);
}

fs::path system_scratch_folder() {
  std::error_code ec;
  fs::path folder = fs::temp_directory_path(ec);
  return ec ? fs::path(".") : folder;
}

#endif
// ---- end of the systems' blocks ----------------------------------------------------------------

// Writes into what is already there: a device, a pipe, or the file behind a system link. Not
// truncated when it is one of this process's own descriptors, whose place (after the text the
// process printed, or the end of a file opened for appending) is where the report belongs.
std::optional<std::string> write_through(const fs::path& path, const Destination& where,
                                         std::string_view bytes, const std::string& shown) {
  const int fd = open_in_place(path, where);
  if (fd < 0) return "Cannot open '" + shown + "' for writing: " + reason_of(errno);
  if (!write_all(fd, is_terminal(fd) ? std::string_view(for_terminal(bytes)) : bytes)) {
    const int code = errno;
    close_file(fd);
    return "Error writing '" + shown + "': " + reason_of(code);
  }
  if (close_file(fd) != 0) return "Error writing '" + shown + "': " + reason_of(errno);
  return std::nullopt;
}

bool lies_in_system_folder(const fs::path& absolute) {
  auto part = absolute.begin();
  if (part == absolute.end() || *part != "/") return false;
  ++part;
  return part != absolute.end() && (*part == "dev" || *part == "proc");
}

Destination destination(const fs::path& path) {
  Destination found{path, false, std::nullopt};
  std::error_code ec;
  fs::path at = fs::absolute(path, ec);
  if (ec) return found;
  // As many links as the system itself follows before it gives up.
  for (int hop = 0; hop < 40 && is_link(at); ++hop) {
    if (lies_in_system_folder(at)) found.system_link = true;
    if (auto fd = own_descriptor(at)) {
      found.own_fd = fd;
      return found;
    }
    // The link of another process's descriptor names no path to go on with; it is opened as is.
    if (found.system_link && at.parent_path().filename() == "fd") return found;
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) return found;
    at = next.is_absolute() ? next : at.parent_path() / next;
    found.target = at;
  }
  return found;
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

RemovedOnSignal::RemovedOnSignal(std::string path) : path_(std::move(path)) {
  for (std::size_t i = 0; i < SLOTS; ++i) {
    const char* expected = nullptr;
    if (pending_removals[i].compare_exchange_strong(expected, path_.c_str())) {
      slot_ = static_cast<int>(i);
      break;
    }
  }
  if (slot_ >= 0 && armed_slots++ == 0) install_stop_handlers();
}

RemovedOnSignal::~RemovedOnSignal() { release(); }

void RemovedOnSignal::release() {
  if (slot_ < 0) return;
  pending_removals[static_cast<std::size_t>(slot_)].store(nullptr);
  slot_ = -1;
  if (--armed_slots == 0) remove_stop_handlers();
}

std::optional<std::string> write_whole_file(const fs::path& path, std::string_view bytes) {
  const std::string shown = path.string();
  const Destination where = destination(path);
  if (where.own_fd || where.system_link) return write_through(path, where, bytes, shown);

  std::error_code ec;
  const fs::file_status status = fs::status(where.target, ec);
  if (fs::is_directory(status))
    return "Cannot open '" + shown + "' for writing: " + reason_of(EISDIR);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // A device or a pipe keeps no content to protect, and must never be replaced by a file.
    return write_through(path, where, bytes, shown);
  }
  return replace_whole(where.target, bytes, shown);
}

FileText read_regular_file(const fs::path& path, std::size_t limit) {
  return read_regular(path, limit);
}

std::optional<fs::path> make_scratch_file(const fs::path& folder, std::string_view stem,
                                          std::string_view suffix, std::string& error) {
  return make_scratch(folder, stem, suffix, error);
}

std::optional<fs::path> scratch_folder(std::string& error) {
  fs::path folder = system_scratch_folder();
  for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
    if (auto value = environment(name)) {
      folder = *value;
      break;
    }
  }
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return folder;
  error = ec ? ec.message() : reason_of(ENOTDIR);
  return std::nullopt;
}

}  // namespace smeltwise
