#include "common/terminal_text.hpp"

#include <cstdio>

#include "common/utf8.hpp"

namespace smeltwise {
namespace {

void append_escape(std::string& out, const char* form, unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, form, value);
  out += buffer;
}

void append_control(std::string& out, char32_t code) {
  switch (code) {
    case '\r':
      out += "\\r";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    default:
      append_escape(out, "\\u%04X", static_cast<unsigned>(code));
  }
}

bool is_control(char32_t code) {
  return (code < 0x20 && code != '\n' && code != '\t') || (code >= 0x7F && code <= 0x9F);
}

// Whether text[at..] is the beginning of a UTF-8 sequence that more bytes could complete.
bool incomplete_sequence(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
  } else {
    return false;
  }
  if (text.size() - at >= length) return false;
  for (std::size_t k = at + 1; k < text.size(); ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return false;
  }
  return true;
}

// Escapes `text` into `out`; with `hold` set, an incomplete sequence at the end is left out and
// its position returned, else text.size().
std::size_t escape_into(std::string& out, std::string_view text, bool hold) {
  std::size_t i = 0;
  while (i < text.size()) {
    // A run of plain printable ASCII (and the layout's line feeds and tabs) goes over whole.
    std::size_t plain = i;
    while (plain < text.size()) {
      const auto c = static_cast<unsigned char>(text[plain]);
      if (!((c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t')) break;
      ++plain;
    }
    out.append(text.substr(i, plain - i));
    i = plain;
    if (i == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (is_control(byte)) {
        append_control(out, byte);
      } else {
        out += static_cast<char>(byte);
      }
      ++i;
      continue;
    }
    const Utf8Sequence sequence = utf8_sequence_at(text, i);
    if (sequence.length == 0) {
      if (hold && incomplete_sequence(text, i)) return i;
      append_escape(out, "\\x%02X", byte);
      ++i;
      continue;
    }
    if (is_control(sequence.code)) {
      append_control(out, sequence.code);
    } else {
      out.append(text.substr(i, sequence.length));
    }
    i += sequence.length;
  }
  return text.size();
}

}  // namespace

std::string terminal_safe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  escape_into(out, text, false);
  return out;
}

TerminalSafeBuf::~TerminalSafeBuf() {
  flush_pending();
  pass_on(line_.size());
  target_->pubsync();
}

bool TerminalSafeBuf::put(std::string_view text) {
  line_.append(text);
  // Whole lines go on in blocks: an unbuffered target (standard error) would otherwise take one
  // system call per inserted piece, or per line of a console block a thousand lines long. A
  // writer sharing the target (the log) flushes this stream first.
  if (line_.size() < BLOCK_BYTES) return !failed_;
  const std::size_t end = line_.rfind('\n');
  return end == std::string::npos ? !failed_ : pass_on(end + 1);
}

bool TerminalSafeBuf::pass_on(std::size_t count) {
  if (count > 0) {
    const auto size = static_cast<std::streamsize>(count);
    if (target_->sputn(line_.data(), size) != size) failed_ = true;
    line_.erase(0, count);
  }
  return !failed_;
}

bool TerminalSafeBuf::flush_pending() {
  if (pending_.empty()) return !failed_;
  std::string out;
  escape_into(out, pending_, false);
  pending_.clear();
  return put(out);
}

TerminalSafeBuf::int_type TerminalSafeBuf::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char c = traits_type::to_char_type(ch);
  return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize TerminalSafeBuf::xsputn(const char* data, std::streamsize count) {
  std::string_view text(data, static_cast<std::size_t>(count));
  std::string joined;
  if (!pending_.empty()) {
    joined = pending_;
    joined.append(text);
    pending_.clear();
    text = joined;
  }
  std::string out;
  out.reserve(text.size());
  const std::size_t held = escape_into(out, text, true);
  pending_.assign(text.substr(held));
  return put(out) ? count : 0;
}

int TerminalSafeBuf::sync() {
  // A flush does not cut a sequence: its end may still come.
  if (!pass_on(line_.size())) return -1;
  return target_->pubsync();
}

}  // namespace smeltwise
