// The furnace settings reach the model: the defaults build exactly the model of a sheet without
// settings, and each changed setting moves the charge so that the changed row holds at the
// charge that comes back from a real solve.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "chemistry/constants.hpp"
#include "chemistry/furnace_settings.hpp"
#include "optimiser/charge_balance.hpp"
#include "optimiser/charge_cases.hpp"
#include "optimiser/charge_fixtures.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/model_list.hpp"
#include "optimiser/optimize.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::optimiser {
namespace {

using fixtures::Case;
using fixtures::femn_case;
using fixtures::simn_case;

using chemistry::Contributions;
using chemistry::FurnaceSettings;
using chemistry::Material;
using chemistry::MW_FRAC;
using chemistry::Product;
using chemistry::RecoveryRates;
using chemistry::STOICH_C;
using chemistry::Target;

constexpr double TOL = 1e-6;  // relative slack for the engine's feasibility tolerance

using fixtures::Balance;
using fixtures::balance_of;

ChargeResult solve(const Case& c) {
  std::ostringstream console;
  testing::RecordingLog log;
  return optimize(c.ores, c.rfs, c.target, c.panel, {console, log, default_solver_factory()});
}

// The product's defaults, given or not, make the very same arrays, bit for bit.
TEST(FurnaceSettingsModel, DefaultsBuildTheModelOfASheetWithoutSettings) {
  for (const Case& c : {femn_case(), simn_case()}) {
    const MaterialLists lists = compose_material_lists(c.ores, c.rfs);
    const RecoveryRates rec =
        chemistry::current_recovery(c.panel.product, c.target.Mn, c.target.Si);
    const ChargeModelArrays bare =
        charge_model_arrays({lists.lp_mats, rec, c.target, c.panel.product, 100});
    const ChargeModelArrays given =
        charge_model_arrays({lists.lp_mats,
                             rec,
                             c.target,
                             c.panel.product,
                             100,
                             {},
                             chemistry::default_furnace_settings(c.panel.product)});
    EXPECT_EQ(bare.column_names, given.column_names);
    EXPECT_EQ(bare.form.start, given.form.start);
    EXPECT_EQ(bare.form.index, given.form.index);
    EXPECT_EQ(bare.form.value, given.form.value);
    EXPECT_EQ(bare.form.col_lo, given.form.col_lo);
    EXPECT_EQ(bare.form.col_up, given.form.col_up);
    EXPECT_EQ(bare.form.cost, given.form.cost);
    EXPECT_EQ(bare.form.row_lo, given.form.row_lo);
    EXPECT_EQ(bare.form.row_up, given.form.row_up);
  }
}

struct SettingRow {
  const char* name;
  Case (*make)();
  std::function<void(FurnaceSettings&)> change;
  // What the changed model holds at its optimum; `T` is 100 MT.
  std::function<void(const Balance&, const FurnaceSettings&, const Target&)> holds;
};

std::ostream& operator<<(std::ostream& os, const SettingRow& row) { return os << row.name; }

class SettingMovesTheCharge : public ::testing::TestWithParam<SettingRow> {};

TEST_P(SettingMovesTheCharge, AsTheChangedModelSays) {
  const SettingRow& row = GetParam();
  Case c = row.make();
  const ChargeResult before = solve(c);
  FurnaceSettings settings = chemistry::default_furnace_settings(c.panel.product);
  row.change(settings);
  c.panel.furnace = settings;
  const ChargeResult after = solve(c);
  ASSERT_TRUE(before.success);
  ASSERT_TRUE(after.success);
  EXPECT_EQ(after.backend, "CBC");

  bool moved = before.lines.size() != after.lines.size();
  for (std::size_t i = 0; !moved && i < after.lines.size(); ++i) {
    moved = std::fabs(before.lines[i].weight - after.lines[i].weight) > 1e-6;
  }
  EXPECT_TRUE(moved) << "the setting left the charge as it was";

  const RecoveryRates R =
      chemistry::recovery_rates(settings, c.panel.product, c.target.Mn, c.target.Si);
  std::vector<Material> model_list = c.ores;
  model_list.insert(model_list.end(), c.rfs.begin(), c.rfs.end());
  row.holds(balance_of(after, model_list, R), settings, c.target);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, SettingMovesTheCharge, ::testing::Values(
  // Less Mn reaches the metal, so more ore is charged for the same metal.
  SettingRow{"mn_recovery", femn_case, [](FurnaceSettings& s) { s.recovery.Mn = 0.78; },
             [](const Balance& b, const FurnaceSettings&, const Target& t) {
               EXPECT_NEAR(b.mn, t.Mn / 100 * 100, 1e-4);
             }},
  // The carbon row binds: fixed carbon covers the reduction with the new excess and the metal.
  SettingRow{"carbon_excess", femn_case, [](FurnaceSettings& s) { s.carbon_excess = 0.4; },
             [](const Balance& b, const FurnaceSettings& s, const Target& t) {
               EXPECT_NEAR(b.c_supply, (1 + s.carbon_excess) * b.c_red + t.C / 100 * 100, 1e-4);
             }},
  SettingRow{"basicity_window", femn_case,
             [](FurnaceSettings& s) { s.basicity_window = {1.1, 1.2}; },
             [](const Balance& b, const FurnaceSettings& s, const Target& t) {
               ASSERT_GT(b.acid, 0.0);
               EXPECT_GE(b.basic / b.acid, s.basicity_window.low * t.S_Basicity * (1 - TOL));
               EXPECT_LE(b.basic / b.acid, s.basicity_window.high * t.S_Basicity * (1 + TOL));
             }},
  // A SiMn Mn rate given replaces the stepped one (0.9 for Mn 62 %).
  SettingRow{"simn_mn_recovery", simn_case, [](FurnaceSettings& s) { s.recovery.Mn = 0.8; },
             [](const Balance& b, const FurnaceSettings&, const Target& t) {
               EXPECT_GE(b.mn, 0.99 * t.Mn * (1 - TOL));
               EXPECT_LE(b.mn, 1.01 * t.Mn * (1 + TOL));
             }},
  SettingRow{"simn_slag_window", simn_case, [](FurnaceSettings& s) { s.slag_window = {1.0, 1.05}; },
             [](const Balance& b, const FurnaceSettings& s, const Target&) {
               EXPECT_GE(b.slag, s.slag_window.low * 100 * (1 - TOL));
               EXPECT_LE(b.slag, s.slag_window.high * 100 * (1 + TOL));
             }}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace smeltwise::optimiser
