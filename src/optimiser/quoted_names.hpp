// Material names as the console's name lists write them: ['Coke', 'Quartz'].
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace smeltwise::optimiser {

// The name between single quotes, or between double quotes when it holds a single quote and no
// double quote. Backslash, the enclosing quote and control characters are escaped (\\, \', \n,
// \r, \t, \xNN), as are bytes that are not UTF-8, so a name can never break the line or the list.
[[nodiscard]] std::string quoted_name(std::string_view name);

// "[" + the quoted names separated by ", " + "]".
[[nodiscard]] std::string quoted_name_list(const std::vector<std::string>& names);

}  // namespace smeltwise::optimiser
