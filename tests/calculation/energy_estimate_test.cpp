// The energy of a charge as every report shows it: a charge short of carbon burns none beyond
// its reduction and its metal, so it earns no credit from the excess-carbon term.
#include "calculation/energy_estimate.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "chemistry/energy.hpp"
#include "support/worked_example.hpp"

namespace smeltwise::calculation {
namespace {

using smeltwise::testing::FEMN_RATES;

TEST(ChargeEnergy, CountsNoExcessCarbonBelowTheNeed) {
  const chemistry::Material coke = smeltwise::testing::free_coke();
  const auto example = smeltwise::testing::worked_example();
  const chemistry::EnergySettings e =
      chemistry::default_energy_settings(chemistry::Product::hc_femn);
  // The ore's reduction takes 2 x (0.2184 x 0.40 x 0.82 + 0.2149 x 0.05 x 0.9 + 0.8545 x 0.0467 x
  // 0.1) = 0.1706 MT of carbon; the metal holds 0.07 MT.
  constexpr double REDUCTION = 0.170616723527542;
  constexpr double C_METAL = 0.07;
  struct Row {
    const char* why;
    double coke_mt;
    double excess_kwh;
  };
  const std::vector<Row> rows{
      {"no carbon at all", 0.0, 0.0},
      {"carbon 76 % short of the need", 0.25 * 0.24 / 0.85, 0.0},
      {"carbon just short of reduction and metal", (REDUCTION + C_METAL - 1e-6) / 0.85, 0.0},
      {"carbon beyond reduction and metal", 0.6, 4100 * (0.6 * 0.85 - REDUCTION - C_METAL)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    std::vector<optimiser::ChargeLine> lines = example.lines;
    if (row.coke_mt > 0) lines.push_back({"Coke K", row.coke_mt, 0.0});
    const auto energy = charge_energy(example.ores, {coke}, lines, 1.0, 7.0, FEMN_RATES, e);
    ASSERT_TRUE(energy.has_value()) << energy.error();
    EXPECT_NEAR(energy->terms.excess_carbon, row.excess_kwh, 1e-9);
    EXPECT_NEAR(energy->kwh, energy->terms.total(), 1e-9);
  }
}

}  // namespace
}  // namespace smeltwise::calculation
