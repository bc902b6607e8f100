/*
 * Sends log records through a spdlog logger that make_logger sets up with one layout, threshold
 * and flush rule. The three level methods go through write, which hands the text to the current
 * logger. Changing the sinks replaces that logger with a new one built the same way, so the layout
 * does not depend on the destination. The process-wide instance is created on the first call to
 * process_spdlog.
 */
#include "log/spdlog_log.hpp"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <array>
#include <string_view>
#include <utility>

namespace smeltwise::log {
namespace {

// spdlog's own level names are lower case and compiled into the library, hence a flag of ours.
class UpperLevelFlag final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm& /*time*/,
              spdlog::memory_buf_t& dest) override {
    static constexpr std::array<std::string_view, 7> NAMES{"TRACE", "DEBUG",    "INFO", "WARNING",
                                                           "ERROR", "CRITICAL", "OFF"};
    // spdlog numbers its levels from trace at 0 to off at 6, so warn, which is 3, gives WARNING;
    // NAMES must stay in that order.
    const auto index = static_cast<std::size_t>(msg.level);
    const std::string_view name = index < NAMES.size() ? NAMES[index] : "UNKNOWN";
    dest.append(name.data(), name.data() + name.size());
  }
  // When a logger has several sinks, spdlog clones the formatter for them, and its custom flags
  // with it.
  [[nodiscard]] std::unique_ptr<custom_flag_formatter> clone() const override {
    return std::make_unique<UpperLevelFlag>();
  }
};

std::shared_ptr<spdlog::logger> make_logger(std::vector<spdlog::sink_ptr> sinks) {
  auto logger = std::make_shared<spdlog::logger>("smeltwise", sinks.begin(), sinks.end());
  auto formatter = std::make_unique<spdlog::pattern_formatter>();
  // The flag must be added before set_pattern, which looks up %* while it compiles the pattern.
  formatter->add_flag<UpperLevelFlag>('*').set_pattern("%Y-%m-%d %H:%M:%S,%e - %* - %v");
  logger->set_formatter(std::move(formatter));
  logger->set_level(spdlog::level::info);
  logger->flush_on(spdlog::level::info);
  return logger;
}

}  // namespace

SpdlogLog::SpdlogLog(std::vector<spdlog::sink_ptr> sinks)
    : logger_(make_logger(std::move(sinks))) {}

void SpdlogLog::info(std::string_view message) { write(spdlog::level::info, message); }
void SpdlogLog::warning(std::string_view message) { write(spdlog::level::warn, message); }
void SpdlogLog::error(std::string_view message) { write(spdlog::level::err, message); }

void SpdlogLog::set_sinks(std::vector<spdlog::sink_ptr> sinks) {
  logger_ = make_logger(std::move(sinks));
}

void SpdlogLog::write(spdlog::level::level_enum level, std::string_view message) {
  // Passed as a plain string view: the message is never read as a format string.
  logger_->log(level, spdlog::string_view_t(message.data(), message.size()));
}

spdlog::sink_ptr stream_sink(std::ostream& out) {
  return std::make_shared<spdlog::sinks::ostream_sink_mt>(out, /*force_flush=*/true);
}

spdlog::sink_ptr stderr_sink() { return std::make_shared<spdlog::sinks::stderr_sink_mt>(); }

SpdlogLog& process_spdlog() {
  static SpdlogLog log({stderr_sink()});
  return log;
}

}  // namespace smeltwise::log
