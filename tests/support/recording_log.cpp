/*
 * Appends each message with its level to one list, in call order, and renders that list as bare
 * messages or as level-prefixed text. Both prefixed forms take the level's name from level_name,
 * so they differ only in the separator.
 */
#include "support/recording_log.hpp"

namespace smeltwise::testing {

namespace {

std::string_view level_name(LogLevel level) {
  switch (level) {
    case LogLevel::info:
      return "INFO";
    case LogLevel::warning:
      return "WARNING";
    case LogLevel::error:
      return "ERROR";
  }
  // Reached only by a value outside the three enumerators.
  return "?";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const LogRecord& record) {
  return out << level_name(record.level) << ": " << record.message;
}

void RecordingLog::info(std::string_view message) {
  // The text is copied, since the view's characters may not outlive the call.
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

std::vector<std::string> RecordingLog::lines() const {
  std::vector<std::string> out;
  out.reserve(records_.size());
  for (const auto& r : records_)
    out.push_back(std::string(level_name(r.level)) + " - " + r.message);
  return out;
}

}  // namespace smeltwise::testing
