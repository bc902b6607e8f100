// A log for the window tests that keeps every record, so a test can check what was logged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "log/log.hpp"

namespace smeltwise::ui::testing {

class RecordingLog final : public log::Log {
 public:
  void info(std::string_view message) override {
    records.push_back("INFO - " + std::string(message));
  }
  void warning(std::string_view message) override {
    records.push_back("WARNING - " + std::string(message));
  }
  void error(std::string_view message) override {
    records.push_back("ERROR - " + std::string(message));
  }
  std::vector<std::string> records;  // "LEVEL - message", in order
};

}  // namespace smeltwise::ui::testing
