// Writing a file whole or not at all: the bytes go to a new file in the same folder, which
// replaces the old one only once every byte is written and on disk. A failure part-way (a full
// disk, a file size limit) leaves the old file as it was and no partial file behind.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace smeltwise {

// Writes `bytes` as the content of `path`. An existing file keeps its permissions; a new one
// gets those a plain create would give. A symbolic link is followed, so the file it names is
// replaced and the link stays. A device or a pipe (/dev/null, a fifo) is written directly: it
// keeps no content and must never be replaced by a plain file. Returns nothing on success, else the
// message: "Cannot open '{path}' for writing: {reason}" when no file could be made in the folder,
// or "Error writing '{path}': {reason}. Nothing was saved; the file is left as it was." after a
// failed write.
[[nodiscard]] std::optional<std::string> write_whole_file(const std::filesystem::path& path,
                                                          std::string_view bytes);

}  // namespace smeltwise
