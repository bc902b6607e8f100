#include "support/recording_log.hpp"

namespace smeltwise::testing {

std::ostream& operator<<(std::ostream& out, const LogRecord& record) {
  switch (record.level) {
    case LogLevel::info:
      out << "INFO";
      break;
    case LogLevel::warning:
      out << "WARNING";
      break;
    case LogLevel::error:
      out << "ERROR";
      break;
  }
  return out << ": " << record.message;
}

void RecordingLog::info(std::string_view message) {
  records_.push_back({LogLevel::info, std::string(message)});
}

void RecordingLog::warning(std::string_view message) {
  records_.push_back({LogLevel::warning, std::string(message)});
}

void RecordingLog::error(std::string_view message) {
  records_.push_back({LogLevel::error, std::string(message)});
}

std::vector<std::string> RecordingLog::messages() const {
  std::vector<std::string> out;
  out.reserve(records_.size());
  for (const auto& r : records_) out.push_back(r.message);
  return out;
}

}  // namespace smeltwise::testing
