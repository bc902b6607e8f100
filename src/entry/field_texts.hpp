// The texts of a row of entry fields, keyed by column title. A title that is absent reads as an
// empty field. Used for grid rows and for the target panel alike.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace smeltwise::entry {

// A column or target title held once for the whole program: a row refers to it instead of
// keeping a copy. Titles are the program's own words (column and target titles), a few dozen.
[[nodiscard]] std::string_view interned_title(std::string_view title);

// A map from title to text, kept as one sorted array: a sheet of a thousand rows holds some
// twenty thousand of these pairs, and one allocation per row (rather than one per field, and no
// copy of any title) keeps reading it fast and small. It reads like a std::map: sorted by title,
// one text per title, `find`, `at`, `operator[]`, `emplace` (which keeps an existing text),
// `insert_or_assign`, `erase`. A title must not be changed through an iterator.
class FieldTexts {
 public:
  using value_type = std::pair<std::string_view, std::string>;  // (interned title, text)
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;
  using size_type = std::size_t;

  FieldTexts() = default;
  // As a map's list: the first text of a title repeated is the one kept.
  FieldTexts(std::initializer_list<value_type> pairs) {
    entries_.reserve(pairs.size());
    for (const value_type& pair : pairs) emplace(pair.first, pair.second);
  }

  [[nodiscard]] iterator begin() { return entries_.begin(); }
  [[nodiscard]] iterator end() { return entries_.end(); }
  [[nodiscard]] const_iterator begin() const { return entries_.begin(); }
  [[nodiscard]] const_iterator end() const { return entries_.end(); }
  [[nodiscard]] size_type size() const { return entries_.size(); }
  [[nodiscard]] bool empty() const { return entries_.empty(); }

  [[nodiscard]] iterator find(std::string_view title) {
    const auto it = lower_bound(title);
    return it != entries_.end() && it->first == title ? it : entries_.end();
  }
  [[nodiscard]] const_iterator find(std::string_view title) const {
    const auto it = lower_bound(title);
    return it != entries_.end() && it->first == title ? it : entries_.end();
  }

  [[nodiscard]] const std::string& at(std::string_view title) const {
    const auto it = find(title);
    if (it == end()) throw std::out_of_range("no field titled " + std::string(title));
    return it->second;
  }
  [[nodiscard]] std::string& at(std::string_view title) {
    const auto it = find(title);
    if (it == end()) throw std::out_of_range("no field titled " + std::string(title));
    return it->second;
  }
  std::string& operator[](std::string_view title) {
    return emplace(title, std::string()).first->second;
  }

  // Adds the pair unless the title is there already; the text there stays.
  template <typename Title, typename Text>
  std::pair<iterator, bool> emplace(const Title& title, Text&& text) {
    const std::string_view key(title);
    const auto it = lower_bound(key);
    if (it != entries_.end() && it->first == key) return {it, false};
    // At the end in the common case: titles written in order, as a grid's columns are.
    return {entries_.emplace(it, interned_title(key), std::string(std::forward<Text>(text))), true};
  }
  template <typename Text>
  std::pair<iterator, bool> insert_or_assign(std::string_view title, Text&& text) {
    auto [it, added] = emplace(title, std::string());
    it->second = std::forward<Text>(text);
    return {it, added};
  }

  size_type erase(std::string_view title) {
    const auto it = find(title);
    if (it == end()) return 0;
    entries_.erase(it);
    return 1;
  }

  friend bool operator==(const FieldTexts&, const FieldTexts&) = default;

 private:
  [[nodiscard]] iterator lower_bound(std::string_view title) {
    return std::lower_bound(entries_.begin(), entries_.end(), title, before);
  }
  [[nodiscard]] const_iterator lower_bound(std::string_view title) const {
    return std::lower_bound(entries_.begin(), entries_.end(), title, before);
  }
  static bool before(const value_type& entry, std::string_view title) {
    return entry.first < title;
  }

  std::vector<value_type> entries_;  // sorted by title, titles unique
};

// The text under `title`, or "" when the row has no such field.
[[nodiscard]] std::string_view text_of(const FieldTexts& row, std::string_view title);

}  // namespace smeltwise::entry
