// Trimming of field texts: the entry fields and pasted cells carry ASCII text, and surrounding
// white space never belongs to a value.
#pragma once

#include <string_view>

namespace smeltwise {

// True for space, tab, line feed, vertical tab, form feed and carriage return.
[[nodiscard]] bool is_ascii_space(char c);

// `text` without leading and trailing ASCII white space.
[[nodiscard]] std::string_view trim(std::string_view text);

}  // namespace smeltwise
