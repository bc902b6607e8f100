// Reading a sheet file from disk: only a plain file, at most MAX_SHEET_BYTES, with the system's
// reason when it cannot be read.
#pragma once

#include <filesystem>
#include <string>

#include "common/result.hpp"

namespace smeltwise::sheet::detail {

// The whole file as text; an unreadable file fails with the system's reason, naming the file. A
// folder, a pipe, a device or a socket is refused as such, and so is a file larger than a sheet.
[[nodiscard]] Result<std::string> read_sheet_file(const std::filesystem::path& path);

}  // namespace smeltwise::sheet::detail
