// The quick reader: the plain JSON that sheets are made of, read in one pass straight into the
// event reader, giving up on anything else so that the full parser reads it again.
#pragma once

#include <string_view>

#include "sheet/sheet_reader.hpp"

namespace smeltwise::sheet::detail {

// Sends `reader` the events of `text` as the full parser would, in the same order. True when the
// whole text was read and every event taken; false when the quick reader gave up (an escape, a
// byte-order mark, a long or negative-zero number, nesting or a text past the sheet's limits, a
// fault of any kind) or the reader stopped. After false, `reader` holds a partial reading and is
// not to be used again.
[[nodiscard]] bool read_plain_json(std::string_view text, SheetReader& reader);

}  // namespace smeltwise::sheet::detail
