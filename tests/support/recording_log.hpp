// A log that keeps every record it is given, for tests that check what a unit logged.
// Inside namespace smeltwise, GoogleTest's own namespace must be spelled ::testing.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "log/log.hpp"

namespace smeltwise::testing {

enum class LogLevel { info, warning, error };

struct LogRecord {
  LogLevel level = LogLevel::info;
  std::string message;

  friend bool operator==(const LogRecord&, const LogRecord&) = default;
  // For readable assertion failures: "WARNING: CBC failed: ...".
  friend std::ostream& operator<<(std::ostream& out, const LogRecord& record);
};

class RecordingLog : public log::Log {
 public:
  void info(std::string_view message) override;
  void warning(std::string_view message) override;
  void error(std::string_view message) override;

  [[nodiscard]] const std::vector<LogRecord>& records() const { return records_; }
  // The messages alone, in order.
  [[nodiscard]] std::vector<std::string> messages() const;
  // Each record as the log file shows it after the time stamp: "INFO - message".
  [[nodiscard]] std::vector<std::string> lines() const;
  void clear() { records_.clear(); }

 private:
  std::vector<LogRecord> records_;
};

}  // namespace smeltwise::testing
