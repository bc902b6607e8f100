// Files read and written whole. A report goes to a new file in the same folder, which replaces
// the old one only once every byte is written and on disk: a failure part-way (a full disk, a file
// size limit, the program being stopped) leaves the old file as it was and no partial file
// behind. A sheet is read only from a plain file, never from something that could keep the reader
// waiting.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace smeltwise {

// Writes `bytes` as the content of `path`. An existing file keeps its permissions; a new one
// gets those a plain create would give. A symbolic link is followed, so the file it names is
// replaced and the link stays. Written through in place, never replaced: a device or a pipe
// (/dev/null, a fifo), which keeps no content and must never become a plain file, and whatever a
// link of the system names (/dev/stdout, /dev/fd/N, /proc/self/fd/N), which is the file the
// shell opened for this process: one of this process's own descriptors is written at its place,
// after what the process printed there before. Bytes bound for a terminal have their control
// characters escaped (terminal_text.hpp), the CR LF line ends excepted. Returns nothing on success,
// else the message: "Cannot open '{path}' for writing: {reason}" when no file could be made in
// the folder, "Error writing '{path}': {reason}. Nothing was saved; the file is left as it was."
// after a failed write, or "Error writing '{path}': {reason}" when writing through failed.
[[nodiscard]] std::optional<std::string> write_whole_file(const std::filesystem::path& path,
                                                          std::string_view bytes);

// The content of a plain file, read without waiting on anything that is not one.
struct FileText {
  enum class Status {
    ok,
    cannot_open,  // the system refused to open it; `reason` says why
    folder,
    not_a_file,  // a pipe, a device or a socket: reading it could wait forever
    too_large,   // more than the limit that was given
    read_error,  // `reason` says why
  };
  Status status = Status::ok;
  std::string text;    // the bytes, when ok
  std::string reason;  // the system's words, for cannot_open and read_error
};

// Reads the whole of the regular file at `path` (a link to one is followed), but never more than
// `limit` bytes plus one, so a file that grows while it is read still ends.
[[nodiscard]] FileText read_regular_file(const std::filesystem::path& path, std::size_t limit);

// Makes a new, empty file in `folder` named "{stem}{six characters}{suffix}", the six chosen so
// that no other file has that name. Nothing when it cannot be made; `error` then says why.
[[nodiscard]] std::optional<std::filesystem::path> make_scratch_file(
    const std::filesystem::path& folder, std::string_view stem, std::string_view suffix,
    std::string& error);

// The folder for scratch files: the first of TMPDIR, TMP, TEMP and TEMPDIR that is set and not
// empty, else the system's own (/tmp; on Windows the user's temporary folder). An empty variable
// counts as not set, as a shell's `TMPDIR= command` means. Nothing when the folder chosen is not a
// folder; `error` then holds the system's reason.
[[nodiscard]] std::optional<std::filesystem::path> scratch_folder(std::string& error);

// While an instance lives, the file it names is removed should SIGINT, SIGTERM or SIGHUP end the
// process, so that a report stopped part-way leaves no scratch file behind; the signal then ends
// the process as it would have. A signal the program handles or ignores itself is left alone.
class RemovedOnSignal {
 public:
  explicit RemovedOnSignal(std::string path);
  ~RemovedOnSignal();
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

  // Called once the file has gone by other means (removed, or renamed into place).
  void release();

 private:
  std::string path_;
  int slot_ = -1;
};

}  // namespace smeltwise
