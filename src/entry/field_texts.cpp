#include "entry/field_texts.hpp"

namespace smeltwise::entry {

std::string_view text_of(const FieldTexts& row, std::string_view title) {
  const auto it = row.find(title);
  return it == row.end() ? std::string_view{} : std::string_view{it->second};
}

}  // namespace smeltwise::entry
