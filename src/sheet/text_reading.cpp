/*
 * Turns a sheet's text into either a filled reader or a message: each return sets one side of the
 * Reading and leaves the other empty.
 */
#include "sheet/text_reading.hpp"

#include <utility>

#include "sheet/plain_json.hpp"
#include "sheet/text_checks.hpp"

namespace smeltwise::sheet::detail {

Reading read_text(std::string_view json_text, GridRows capacity) {
  if (json_text.size() > MAX_SHEET_BYTES) {
    return {nullptr, "The sheet is larger than " + std::to_string(MAX_SHEET_BYTES) +
                         " bytes, more than any sheet holds"};
  }
  if (auto fault = encoding_fault(json_text)) return {nullptr, *fault};
  {
    // It keeps within the limits the shape check enforces; when it gives up, the check runs.
    auto quick = std::make_unique<SheetReader>(capacity);
    if (read_plain_json(json_text, *quick)) return {std::move(quick), {}};
  }
  if (auto fault = shape_fault(json_text)) return {nullptr, *fault};
  // A new reader, since the one the quick reader gave up on may already hold part of the sheet.
  auto reader = std::make_unique<SheetReader>(capacity);
  // Success means only that the text was read to its end; faults in the content wait in the
  // reader.
  if (!Json::sax_parse(json_text, reader.get())) {
    return {nullptr, reader->error().empty() ? "The sheet is not valid JSON" : reader->error()};
  }
  return {std::move(reader), {}};
}

}  // namespace smeltwise::sheet::detail
