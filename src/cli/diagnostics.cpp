#include "cli/diagnostics.hpp"

#include <utility>

#include "common/terminal_text.hpp"
#include "log/spdlog_log.hpp"

namespace smeltwise::cli {
namespace {

// Every record to the log; with an echo, also to the standard error stream in the log's layout.
class EchoingLog final : public log::Log {
 public:
  EchoingLog(log::Log& log, std::ostream& err, bool echo) : log_(log) {
    if (echo) echo_ = std::make_unique<log::SpdlogLog>(std::vector{log::stream_sink(err)});
  }
  void info(std::string_view message) override {
    log_.info(message);
    if (echo_) echo_->info(message);
  }
  void warning(std::string_view message) override {
    log_.warning(message);
    if (echo_) echo_->warning(message);
  }
  void error(std::string_view message) override {
    log_.error(message);
    if (echo_) echo_->error(message);
  }

 private:
  log::Log& log_;
  std::unique_ptr<log::SpdlogLog> echo_;
};

}  // namespace

Diagnostics::Diagnostics(log::Log& records, log::Log& console_lines, std::ostream& err, bool echo)
    : console_lines_(console_lines),
      err_(err),
      echo_(echo),
      log_(std::make_unique<EchoingLog>(records, err, echo)),
      buffer_(*this),
      console_(&buffer_) {}

Diagnostics::~Diagnostics() { buffer_.finish(); }

void Diagnostics::console_line(const std::string& line) {
  // A name from the sheet travels in these lines; escaped, it can forge no record of the file.
  console_lines_.info(terminal_safe(line));
  if (echo_) err_ << line << '\n' << std::flush;
}

void Diagnostics::LineBuffer::finish() {
  if (line_.empty()) return;
  owner_.console_line(std::exchange(line_, std::string()));
}

Diagnostics::LineBuffer::int_type Diagnostics::LineBuffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char c = traits_type::to_char_type(ch);
  if (c == '\n') {
    owner_.console_line(std::exchange(line_, std::string()));
  } else {
    line_ += c;
  }
  return ch;
}

std::streamsize Diagnostics::LineBuffer::xsputn(const char* text, std::streamsize count) {
  for (std::streamsize i = 0; i < count; ++i) overflow(traits_type::to_int_type(text[i]));
  return count;
}

}  // namespace smeltwise::cli
