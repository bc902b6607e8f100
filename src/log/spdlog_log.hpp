// The Log that writes through spdlog in the program's record layout
// ("2025-03-01 09:15:02,417 - INFO - message"), and the instance behind process_log().
#pragma once

#include <spdlog/common.h>
#include <spdlog/logger.h>

#include <memory>
#include <ostream>
#include <vector>

#include "log/log.hpp"

namespace smeltwise::log {

class SpdlogLog final : public Log {
 public:
  // Threshold INFO; every record is flushed at once so a crash loses nothing.
  explicit SpdlogLog(std::vector<spdlog::sink_ptr> sinks);

  void info(std::string_view message) override;
  void warning(std::string_view message) override;
  void error(std::string_view message) override;

  // Later records go to these sinks instead.
  void set_sinks(std::vector<spdlog::sink_ptr> sinks);

 private:
  void write(spdlog::level::level_enum level, std::string_view message);
  std::shared_ptr<spdlog::logger> logger_;
};

// A destination that writes each record, in the same layout, to `out`, which must outlive it.
[[nodiscard]] spdlog::sink_ptr stream_sink(std::ostream& out);

// The standard error destination, without colour codes.
[[nodiscard]] spdlog::sink_ptr stderr_sink();

// The instance that process_log() returns; it starts with the standard error sink alone.
[[nodiscard]] SpdlogLog& process_spdlog();

}  // namespace smeltwise::log
