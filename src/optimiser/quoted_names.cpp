/*
 * Builds the quoted text in one pass over the name's code points, copying the printable ones
 * unchanged and escaping the rest. The list form quotes each name by the same path and joins the
 * results.
 */
#include "optimiser/quoted_names.hpp"

#include <cstdio>

#include "common/utf8.hpp"

namespace smeltwise::optimiser {
namespace {

void append_hex(std::string& out, const char* prefix, unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%s%0*x", prefix, digits, value);
  out += buffer;
}

}  // namespace

std::string quoted_name(std::string_view name) {
  const bool has_single = name.find('\'') != std::string_view::npos;
  const bool has_double = name.find('"') != std::string_view::npos;
  // A name with both kinds of quote falls back to single quotes: its single quotes are then
  // escaped and its double quotes stay as they are.
  const char quote = (has_single && !has_double) ? '"' : '\'';

  std::string out(1, quote);
  for (std::size_t i = 0; i < name.size();) {
    const Utf8Sequence sequence = utf8_sequence_at(name, i);
    const char32_t cp = sequence.code;
    const std::size_t n = sequence.length;
    // Length 0 marks a byte that begins no valid sequence; stepping over just that byte keeps the
    // loop moving.
    if (n == 0) {
      append_hex(out, "\\x", static_cast<unsigned char>(name[i]), 2);
      ++i;
      continue;
    }
    if (cp == '\\' || cp == static_cast<char32_t>(quote)) {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\r') {
      out += "\\r";
    } else if (cp == '\t') {
      out += "\\t";
    } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD) {
      // Written from the code point, not its bytes: a no-break space, C2 A0 in UTF-8, becomes one
      // \xa0.
      append_hex(out, "\\x", static_cast<unsigned>(cp), 2);
    } else if (cp == 0x2028 || cp == 0x2029) {
      append_hex(out, "\\u", static_cast<unsigned>(cp), 4);
    } else {
      out.append(name.substr(i, n));
    }
    i += n;
  }
  out += quote;
  return out;
}

std::string quoted_name_list(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += quoted_name(names[i]);
  }
  out += ']';
  return out;
}

}  // namespace smeltwise::optimiser
