// Texts joined end to end into one string, sized once. GCC 12's optimiser misreads the
// `"x" + std::string(y) + "z"` form (a literal before a temporary string) as an overlapping copy
// and warns under -Wrestrict in a Release build; joins of that shape are written with this.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace smeltwise {

[[nodiscard]] std::string concat(std::initializer_list<std::string_view> parts);

}  // namespace smeltwise
