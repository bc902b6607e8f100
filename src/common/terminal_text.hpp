// Text bound for a terminal: control characters escaped, so that a name or a path taken from a
// file can neither forge a line nor send the terminal a command (retitle it, move the cursor,
// ring the bell). Line feeds and tabs pass: the program's own layout uses them.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace smeltwise {

// The text with every control character other than line feed and tab escaped: CR as \r,
// backspace as \b, form feed as \f, the rest of C0, DEL and C1 as \u00XX (upper-case hex, so
// ESC is \u001B); a byte that starts no well-formed UTF-8 sequence as \xNN. The escapes are
// also valid inside a JSON string.
[[nodiscard]] std::string terminal_safe(std::string_view text);

// A stream buffer that escapes, as terminal_safe does, everything written through it before
// it reaches `target`, in blocks of whole lines of at least BLOCK_BYTES (the rest on a flush). A
// UTF-8 sequence split across writes is kept until it is complete; what is still incomplete at the
// end is escaped by flush_pending() or the destructor.
class TerminalSafeBuf final : public std::streambuf {
 public:
  static constexpr std::size_t BLOCK_BYTES = 8192;

  explicit TerminalSafeBuf(std::streambuf* target) : target_(target) {}
  TerminalSafeBuf(const TerminalSafeBuf&) = delete;
  TerminalSafeBuf& operator=(const TerminalSafeBuf&) = delete;
  ~TerminalSafeBuf() override;

  // Escapes and passes on a held incomplete sequence; false when the target refused bytes.
  bool flush_pending();

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  bool put(std::string_view text);
  // Writes the first `count` bytes of line_ to the target.
  bool pass_on(std::size_t count);

  std::streambuf* target_;
  std::string line_;     // escaped text not yet passed on: the start of a line
  std::string pending_;  // the start of a UTF-8 sequence whose last bytes have not come yet
  bool failed_ = false;
};

// An ostream over another one's buffer, through a TerminalSafeBuf.
class TerminalSafeStream final : public std::ostream {
 public:
  explicit TerminalSafeStream(std::ostream& target) : std::ostream(nullptr), buf_(target.rdbuf()) {
    rdbuf(&buf_);
  }

  // Passes on what is held and flushes the target; false when any byte could not be written.
  bool finish() {
    if (!buf_.flush_pending()) setstate(std::ios::badbit);
    flush();
    return !fail();
  }

 private:
  TerminalSafeBuf buf_;
};

}  // namespace smeltwise
