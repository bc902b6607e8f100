// The program's log: records of level INFO, WARNING and ERROR, written as
// "2025-03-01 09:15:02,417 - INFO - message" to "varkel_calculator.log" and to standard error.
// Core functions receive a Log& so tests can record what they write.
#pragma once

#include <string_view>

namespace smeltwise::log {

class Log {
 public:
  virtual ~Log() = default;
  virtual void info(std::string_view message) = 0;
  virtual void warning(std::string_view message) = 0;
  virtual void error(std::string_view message) = 0;
};

// The process-wide log. Before setup_process_log() has run it writes to standard error only.
[[nodiscard]] Log& process_log();

}  // namespace smeltwise::log
