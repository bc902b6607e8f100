// Where the program's own files lie: "Read Me.txt", the logo and the example sheets.
#pragma once

#include <filesystem>

#include "log/log_setup.hpp"

namespace smeltwise::log {

// The installed data folder as seen from the folder of an installed executable
// ("../share/smeltwise" for the usual bin/ and share/ layout).
[[nodiscard]] std::filesystem::path installed_data_folder(const std::filesystem::path& executable);

// The application folder: next to the executable in a development run; for a packaged build
// the installed data folder when it exists, else next to the executable (a program copied
// together with its files into one folder still finds them). Touches the file system only to
// see whether the installed data folder is a directory.
[[nodiscard]] std::filesystem::path application_folder(RunMode mode,
                                                       const std::filesystem::path& executable);

}  // namespace smeltwise::log
