#include "entry/field_texts.hpp"

#include <mutex>
#include <set>

namespace smeltwise::entry {

std::string_view interned_title(std::string_view title) {
  // A set's elements never move, so the views stay valid for the program's life. Rows are built
  // on more than one thread (the window and its calculation), hence the lock.
  static std::mutex lock;
  static std::set<std::string, std::less<>> titles;
  const std::scoped_lock hold(lock);
  auto it = titles.find(title);
  if (it == titles.end()) it = titles.emplace(title).first;
  return *it;
}

std::string_view text_of(const FieldTexts& row, std::string_view title) {
  const auto it = row.find(title);
  return it == row.end() ? std::string_view{} : std::string_view{it->second};
}

}  // namespace smeltwise::entry
