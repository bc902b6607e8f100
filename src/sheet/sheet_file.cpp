/*
 * Loads a sheet from disk in two steps: read_sheet_file takes in the whole file or words a refusal
 * that names it, and load_sheet hands the text on to parse_sheet unchanged.
 */
#include "sheet/sheet_file.hpp"

#include <exception>
#include <utility>

#include "common/whole_file.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::sheet {
namespace detail {

// Only a plain file is read: a fifo or a terminal would keep the reader waiting for bytes that
// may never come.
Result<std::string> read_sheet_file(const std::filesystem::path& path) {
  FileText file = read_regular_file(path, MAX_SHEET_BYTES);
  const std::string shown = path.string();
  // Only cannot_open and read_error quote file.reason; the other refusals state their cause
  // themselves.
  switch (file.status) {
    case FileText::Status::ok:
      return Result<std::string>::ok(std::move(file.text));
    case FileText::Status::cannot_open:
      return Result<std::string>::fail("Cannot open the sheet " + shown + ": " + file.reason);
    case FileText::Status::folder:
      return Result<std::string>::fail("Cannot read the sheet " + shown + ": it is a folder");
    case FileText::Status::not_a_file:
      return Result<std::string>::fail("Cannot read the sheet " + shown +
                                       ": it is not a plain file (a pipe, a device or a socket)");
    case FileText::Status::too_large:
      return Result<std::string>::fail("Cannot read the sheet " + shown + ": it is larger than " +
                                       std::to_string(MAX_SHEET_BYTES) +
                                       " bytes, more than any sheet holds");
    case FileText::Status::read_error:
      // Leaves the switch for the return below, so a status without a case of its own would also
      // end in a failure.
      break;
  }
  return Result<std::string>::fail("Cannot read the sheet " + shown + ": " + file.reason);
}

}  // namespace detail

Result<Sheet> load_sheet(const std::filesystem::path& path) {
  try {
    Result<std::string> text = detail::read_sheet_file(path);
    // Passed on as it is, since the message already names the file; errors from parse_sheet name
    // places inside the sheet instead.
    if (!text) return Result<Sheet>::fail(text.error());
    return parse_sheet(text.value());
  } catch (const std::exception& ex) {
    return Result<Sheet>::fail("Cannot read the sheet " + path.string() + ": " + ex.what());
  }
}

}  // namespace smeltwise::sheet
