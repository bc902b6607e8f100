#include "common/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace smeltwise {
namespace {

namespace fs = std::filesystem;

std::string reason_of(int code) { return code != 0 ? std::strerror(code) : "unknown error"; }

// The file the bytes are meant for: a link's target, so that the link itself stays.
fs::path destination(const fs::path& path) {
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    fs::path real = fs::weakly_canonical(path, ec);
    if (!ec) return real;
  }
  return path;
}

mode_t mode_for(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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

}  // namespace

std::optional<std::string> write_whole_file(const fs::path& path, std::string_view bytes) {
  const std::string shown = path.string();
  const auto cannot_open = [&](int code) {
    return "Cannot open '" + shown + "' for writing: " + reason_of(code);
  };
  const auto write_error = [&](int code) {
    return "Error writing '" + shown + "': " + reason_of(code) +
           ". Nothing was saved; the file is left as it was.";
  };

  const fs::path target = destination(path);
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (fs::is_directory(status)) return cannot_open(EISDIR);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    // A device or a pipe keeps no content to protect, and must never be replaced by a file.
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return cannot_open(errno);
    if (!write_all(fd, bytes)) {
      const int code = errno;
      ::close(fd);
      return "Error writing '" + shown + "': " + reason_of(code);
    }
    if (::close(fd) != 0) return "Error writing '" + shown + "': " + reason_of(errno);
    return std::nullopt;
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string name = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> temp(name.begin(), name.end());
  temp.push_back('\0');

  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return cannot_open(errno);
  const auto discard = [&](int code) {
    ::unlink(temp.data());
    return write_error(code);
  };
  if (::fchmod(fd, mode_for(target)) != 0 || !write_all(fd, bytes) || ::fsync(fd) != 0) {
    const int code = errno;
    ::close(fd);
    return discard(code);
  }
  if (::close(fd) != 0) return discard(errno);
  if (::rename(temp.data(), target.c_str()) != 0) return discard(errno);
  return std::nullopt;
}

}  // namespace smeltwise
