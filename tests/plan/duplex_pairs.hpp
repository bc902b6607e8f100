// Sheet pairs for the duplex plan's tests: the two example sheets as they stand, as 25 MT
// furnaces, and with limits and furnace settings of their own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "plan/duplex_furnaces.hpp"
#include "plan/example_sheets.hpp"
#include "sheet/sheet.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::plan::testing {

// Both furnaces prepared; they stay in place (the models point into them).
struct FurnacePair {
  std::unique_ptr<PreparedFurnace> femn, simn;
};

inline FurnacePair prepare_pair(const sheet::Sheet& femn, const sheet::Sheet& simn) {
  smeltwise::testing::RecordingLog log;
  std::ostringstream console;
  FurnacePreparation f = prepare_furnace(femn, "femn", chemistry::Product::hc_femn, console, log);
  FurnacePreparation s = prepare_furnace(simn, "simn", chemistry::Product::hc_simn, console, log);
  EXPECT_TRUE(f.furnace && s.furnace);
  FurnacePair pair;
  if (f.furnace) pair.femn = std::make_unique<PreparedFurnace>(std::move(*f.furnace));
  if (s.furnace) pair.simn = std::make_unique<PreparedFurnace>(std::move(*s.furnace));
  return pair;
}

struct PairCase {
  const char* name;
  std::function<void(sheet::Sheet& femn, sheet::Sheet& simn)> change;
};

inline void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

inline FurnacePair prepare_case(const PairCase& c) {
  sheet::Sheet femn = example_sheet("hc_femn.json");
  sheet::Sheet simn = example_sheet("hc_simn.json");
  c.change(femn, simn);
  return prepare_pair(femn, simn);
}

inline const std::vector<PairCase>& pair_cases() {
  static const std::vector<PairCase> cases{
      {"examples", [](sheet::Sheet&, sheet::Sheet&) {}},
      {"twenty_five_mt",
       [](sheet::Sheet& f, sheet::Sheet& s) {
         f.targets["Total MT"] = "25";
         s.targets["Total MT"] = "25";
       }},
      // A furnace run for a richer slag, a cap on the dearest ore, a wider SiMn slag window and
      // priced energy in the SiMn furnace.
      {"limits_and_settings",
       [](sheet::Sheet& f, sheet::Sheet& s) {
         chemistry::FurnaceSettings fs = chemistry::default_furnace_settings(f.product);
         fs.recovery.Mn = 0.7;
         f.furnace = fs;
         f.limits.ores = {{std::nullopt, 1.0, std::nullopt, std::nullopt}};
         chemistry::FurnaceSettings ss = chemistry::default_furnace_settings(s.product);
         ss.slag_window = {0.8, 1.2};
         ss.energy.price_per_kwh = 0.05;
         s.furnace = ss;
         s.limits.ores = {{std::nullopt, 1.0, std::nullopt, std::nullopt}};
       }},
  };
  return cases;
}

}  // namespace smeltwise::plan::testing
