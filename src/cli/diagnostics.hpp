// Where the command-line program's diagnostics go. A command-line user reads the report alone:
// the console lines of the road (the optimiser's trace, unreadable numbers) and the log records
// go to the log file, and with --verbose to standard error as well, the console lines as they
// are and the records in the log file's layout.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "log/log.hpp"

namespace smeltwise::cli {

class Diagnostics {
 public:
  // `records` takes the log records and `console_lines` each console line as an INFO record;
  // both are the process log in the program. With `echo`, both also go to `err`, which must
  // outlive this object.
  Diagnostics(log::Log& records, log::Log& console_lines, std::ostream& err, bool echo);
  ~Diagnostics();
  Diagnostics(const Diagnostics&) = delete;
  Diagnostics& operator=(const Diagnostics&) = delete;

  // The stream to hand the road as its console; each line ending in '\n' is passed on at once,
  // an unfinished last line when this object goes.
  [[nodiscard]] std::ostream& console() { return console_; }
  // The log to hand the road.
  [[nodiscard]] log::Log& log() { return *log_; }

 private:
  class LineBuffer final : public std::streambuf {
   public:
    explicit LineBuffer(Diagnostics& owner) : owner_(owner) {}
    void finish();

   protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

   private:
    Diagnostics& owner_;
    std::string line_;
  };

  void console_line(const std::string& line);

  log::Log& console_lines_;
  std::ostream& err_;
  bool echo_;
  std::unique_ptr<log::Log> log_;
  LineBuffer buffer_;
  std::ostream console_;
};

}  // namespace smeltwise::cli
