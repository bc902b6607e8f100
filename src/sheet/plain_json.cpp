#include "sheet/plain_json.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "sheet/sheet.hpp"

namespace smeltwise::sheet::detail {
namespace {

// A quick reader for the plain JSON that sheets are made of: texts without escapes, numbers
// of ordinary size, no byte-order mark, nothing past the sheet's limits of nesting and length
// (so a text it reads needs no check of its shape). It sends the reader the very events the full
// parser sends, in the same order. Anything else (an escape, a long or negative-zero number, a
// fault of any kind) makes it give up, and the text is checked and read again by the full
// parser, whose words the messages keep.
class PlainJson {
 public:
  PlainJson(std::string_view text, SheetReader& reader) : text_(text), reader_(reader) {}

  // True when the whole text was read and every event taken.
  bool read() {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") return false;
    skip_space();
    if (!value(0)) return false;
    skip_space();
    return at_ == text_.size();
  }

 private:
  void skip_space() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++at_;
    }
  }

  // A text between quotes, at the opening quote; false for an escape or a control character.
  bool text(std::string& out) {
    const std::size_t start = ++at_;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        if (at_ - start > MAX_TEXT_BYTES) return false;
        out.assign(text_.substr(start, at_ - start));
        ++at_;
        return true;
      }
      if (c == '\\' || c < 0x20) return false;
      ++at_;
    }
    return false;
  }

  bool number() {
    const std::size_t start = at_;
    if (text_[at_] == '-') ++at_;
    const std::size_t digits_start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    const std::size_t digits = at_ - digits_start;
    if (digits == 0 || (digits > 1 && text_[digits_start] == '0')) return false;
    bool is_float = false;
    if (at_ < text_.size() && text_[at_] == '.') {
      is_float = true;
      const std::size_t frac = ++at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      if (at_ == frac) return false;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      is_float = true;
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      const std::size_t exp = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      if (at_ == exp) return false;
    }
    if (at_ - start > MAX_TEXT_BYTES) return false;
    const std::string literal(text_.substr(start, at_ - start));
    if (!is_float) {
      // Integers as the full parser gives them: their value written out again.
      if (digits > 18 || literal == "-0") return false;
      if (literal.front() == '-') return reader_.number_integer(std::stoll(literal));
      return reader_.number_unsigned(std::stoull(literal));
    }
    // A number beyond a double is the full parser's to report.
    if (!std::isfinite(std::strtod(literal.c_str(), nullptr))) return false;
    return reader_.number_float(0.0, literal);
  }

  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool value(std::size_t depth) {
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    switch (c) {
      // A list or object here would be nested depth + 1 deep.
      case '{':
        return depth < MAX_NESTING && object(depth);
      case '[':
        return depth < MAX_NESTING && array(depth);
      case '"': {
        std::string out;
        return text(out) && reader_.string(out);
      }
      case 't':
        return literal("true") && reader_.boolean(true);
      case 'f':
        return literal("false") && reader_.boolean(false);
      case 'n':
        return literal("null") && reader_.null();
      default:
        return (c == '-' || (c >= '0' && c <= '9')) && number();
    }
  }

  bool object(std::size_t depth) {
    ++at_;
    if (!reader_.start_object(0)) return false;
    skip_space();
    if (at_ < text_.size() && text_[at_] == '}') {
      ++at_;
      return reader_.end_object();
    }
    while (true) {
      if (at_ >= text_.size() || text_[at_] != '"') return false;
      if (!text(name_) || !reader_.key(name_)) return false;
      skip_space();
      if (at_ >= text_.size() || text_[at_] != ':') return false;
      ++at_;
      skip_space();
      if (!value(depth + 1)) return false;
      skip_space();
      if (at_ >= text_.size()) return false;
      if (text_[at_] == '}') {
        ++at_;
        return reader_.end_object();
      }
      if (text_[at_] != ',') return false;
      ++at_;
      skip_space();
    }
  }

  bool array(std::size_t depth) {
    ++at_;
    if (!reader_.start_array(0)) return false;
    skip_space();
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return reader_.end_array();
    }
    while (true) {
      if (!value(depth + 1)) return false;
      skip_space();
      if (at_ >= text_.size()) return false;
      if (text_[at_] == ']') {
        ++at_;
        return reader_.end_array();
      }
      if (text_[at_] != ',') return false;
      ++at_;
      skip_space();
    }
  }

  std::string_view text_;
  SheetReader& reader_;
  std::size_t at_ = 0;
  std::string name_;  // the key being read, its room kept from key to key
};

}  // namespace

bool read_plain_json(std::string_view text, SheetReader& reader) {
  return PlainJson(text, reader).read();
}

}  // namespace smeltwise::sheet::detail
