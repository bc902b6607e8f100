// The example sheets for the plan tests: as text (for copies with a section added or a price
// typed in), as loaded, and a sheet's text as the calculation input the commands make of it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "calculation/calculation.hpp"
#include "plan/sheet_input.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::plan::testing {

inline std::string example_text(const std::string& file) {
  std::ostringstream text;
  text << std::ifstream(std::filesystem::path(SMELTWISE_SOURCE_DIR) / "examples" / file).rdbuf();
  return text.str();
}

inline sheet::Sheet example_sheet(const char* name) {
  auto loaded = sheet::load_sheet(std::filesystem::path(SMELTWISE_SOURCE_DIR) / "examples" / name);
  EXPECT_TRUE(loaded) << loaded.error();
  return std::move(loaded).value();
}

inline calculation::CalculationInput input_of(const std::string& json) {
  auto sheet = sheet::parse_sheet(json);
  EXPECT_TRUE(sheet) << sheet.error();
  return plan::input_of(sheet.value());
}

}  // namespace smeltwise::plan::testing
