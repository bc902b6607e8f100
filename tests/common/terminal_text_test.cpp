// Control characters on their way to a terminal: a name holding ESC, BEL or CR must not reach
// it raw, whether written whole or in pieces that split a UTF-8 sequence.
#include "common/terminal_text.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace smeltwise {
namespace {

struct EscapeCase {
  const char* why;
  std::string_view text;
  std::string_view shown;
};

class TerminalSafe : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(TerminalSafe, EscapesControlsAndKeepsTheRest) {
  EXPECT_EQ(terminal_safe(GetParam().text), GetParam().shown) << GetParam().why;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, TerminalSafe, ::testing::Values(
    EscapeCase{"plain text",                 "Ore A, 55 %",                "Ore A, 55 %"},
    EscapeCase{"line feed and tab are layout", "a\tb\nc",                  "a\tb\nc"},
    EscapeCase{"colour sequence",            "\x1b[31mRed",                "\\u001B[31mRed"},
    EscapeCase{"terminal title",             "\x1b]0;owned\x07",           "\\u001B]0;owned\\u0007"},
    EscapeCase{"carriage return forges a line", "Coke\rGrand Total",       "Coke\\rGrand Total"},
    EscapeCase{"backspace and form feed",    "a\bb\fc",                    "a\\bb\\fc"},
    EscapeCase{"NUL and DEL",                std::string_view("a\0b\x7f", 4), "a\\u0000b\\u007F"},
    EscapeCase{"C1 CSI as UTF-8",            "a\xC2\x9B" "2J",             "a\\u009B2J"},
    EscapeCase{"no-break space stays",       "a\xC2\xA0" "b",              "a\xC2\xA0" "b"},
    EscapeCase{"letters of other scripts",   "Mn\xC3\xA9\xE2\x82\xAC",     "Mn\xC3\xA9\xE2\x82\xAC"},
    EscapeCase{"byte that is not UTF-8",     "a\xFF" "b",                  "a\\xFFb"},
    EscapeCase{"truncated sequence at end",  "a\xE2\x82",                  "a\\xE2\\x82"}
));
// clang-format on

// Streams write in pieces; a sequence cut between two writes is still one character.
TEST(TerminalSafeStream, JoinsSequencesSplitAcrossWritesAndEscapesControls) {
  std::ostringstream target;
  {
    TerminalSafeStream out(target);
    out << "Ore \xC3";
    out << "\xA9 \xC2";
    out.flush();  // a flush does not cut the pending sequence
    out << "\x9B" << '\x1b' << "[0m\n";
    out << "end \xE2\x82";  // never completed
    EXPECT_TRUE(out.finish());
  }
  EXPECT_EQ(target.str(), "Ore \xC3\xA9 \\u009B\\u001B[0m\nend \\xE2\\x82");
}

// A target that refuses bytes makes the stream fail, so the writer can tell.
TEST(TerminalSafeStream, ReportsATargetThatRefusesBytes) {
  struct Refusing : std::streambuf {
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
  } refusing;
  std::ostream target(&refusing);
  TerminalSafeStream out(target);
  out << "charge";
  EXPECT_FALSE(out.finish());
}

// Standard error is unbuffered: every piece passed on would be a system call of its own, and a
// thousand-material run wrote its console block in thousands of them. Text is held until a block
// of whole lines is full or the stream is flushed.
TEST(TerminalSafeStream, PassesBlocksOfWholeLinesOnAndTheRestOnAFlush) {
  struct Recording : std::streambuf {
    std::vector<std::string> writes;
    std::streamsize xsputn(const char* data, std::streamsize count) override {
      writes.emplace_back(data, static_cast<std::size_t>(count));
      return count;
    }
  } recording;
  std::ostream target(&recording);
  TerminalSafeStream out(target);
  out << "Ores: " << 500 << ", RF: " << 500 << '\n' << "Total ";
  EXPECT_TRUE(recording.writes.empty());
  out.flush();
  EXPECT_EQ(recording.writes, (std::vector<std::string>{"Ores: 500, RF: 500\nTotal "}));

  const std::string line = std::string(99, 'x') + '\n';
  std::size_t lines = 0;
  while (recording.writes.size() == 1) {
    out << line;
    ++lines;
  }
  // One write for the whole block, which ends with the line that filled it.
  EXPECT_GE(lines * 100, TerminalSafeBuf::BLOCK_BYTES);
  EXPECT_LT((lines - 1) * 100, TerminalSafeBuf::BLOCK_BYTES);
  EXPECT_EQ(recording.writes.back().size(), lines * 100);
  out << "flux";
  out.flush();
  EXPECT_EQ(recording.writes.back(), "flux");
}

}  // namespace
}  // namespace smeltwise
