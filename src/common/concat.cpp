/*
 * Sums the sizes before appending, so the string need not grow on the way; no parts give an empty
 * string.
 */
#include "common/concat.hpp"

namespace smeltwise {

std::string concat(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string joined;
  joined.reserve(size);
  for (const std::string_view part : parts) joined.append(part);
  return joined;
}

}  // namespace smeltwise
