// Reading a sheet's text into the event reader: the size, encoding and shape limits first, the
// quick reader for plain sheets, the full parser where the quick reader gives up.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sheet/sheet.hpp"
#include "sheet/sheet_reader.hpp"

namespace smeltwise::sheet::detail {

// A text read to its end by a reader, or the fault that stopped the reading (a limit, the
// encoding, the JSON itself).
struct Reading {
  std::unique_ptr<SheetReader> reader;
  std::string stop;
};

// Reads `json_text` with a reader that holds the rows against `capacity`. The quick reader first;
// the full parser where it gives up, whose words the messages keep.
[[nodiscard]] Reading read_text(std::string_view json_text, GridRows capacity);

}  // namespace smeltwise::sheet::detail
