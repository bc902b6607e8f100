// An LP whose cost falls without end is told apart from one without a charge: a credit per kWh
// that pays more than a pure graphite costs makes the charge model unbounded (settings built here
// in code: the settings table keeps such values out of a sheet), and the optimiser names the
// graphite. A limit on it, or a model without any charge, is not unbounded.
#include "optimiser/unbounded_charge.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chemistry/furnace_settings.hpp"
#include "chemistry/recovery.hpp"
#include "optimiser/charge_cases.hpp"
#include "optimiser/model_list.hpp"
#include "optimiser/optimize.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::optimiser {
namespace {

using ::testing::Contains;
using ::testing::Field;
using ::testing::HasSubstr;

chemistry::Material graphite() {
  return {.name = "Graphite", .cost = 900, .group = chemistry::Group::rf, .FC = 1.0};
}

// The FeMn case with graphite, its excess carbon credited at `credit` kWh per MT at 10 per kWh.
fixtures::Case credited(double credit) {
  fixtures::Case c = fixtures::femn_case();
  c.rfs.push_back(graphite());
  chemistry::FurnaceSettings s = chemistry::default_furnace_settings(c.panel.product);
  s.energy.excess_carbon = credit;
  s.energy.price_per_kwh = 10;
  c.panel.furnace = s;
  return c;
}

struct Row {
  const char* why;
  double credit;
  std::optional<double> graphite_max;  // MT
  bool unbounded;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.why; }

class UnboundedLp : public ::testing::TestWithParam<Row> {};

TEST_P(UnboundedLp, IsNamedOnlyWhenTheCostFallsWithoutEnd) {
  const Row& r = GetParam();
  fixtures::Case c = credited(r.credit);
  // Ores, then coke, limestone, dolomite, graphite.
  c.panel.limits.resize(c.ores.size() + c.rfs.size());
  c.panel.limits.back().max_mt = r.graphite_max;
  std::ostringstream console;
  testing::RecordingLog log;
  const ChargeResult result =
      optimize(c.ores, c.rfs, c.target, c.panel, {console, log, default_solver_factory(), true});

  ASSERT_EQ(result.unbounded.has_value(), r.unbounded);
  ASSERT_TRUE(result.why && result.why->explanation.has_value() == r.unbounded);
  if (!r.unbounded) {
    EXPECT_NE(result.backend, "greedy");
    return;
  }
  EXPECT_EQ(result.backend, "greedy");
  const UnboundedCharge& u = *result.unbounded;
  ASSERT_EQ(u.materials.size(), 1U);
  const UnboundedMaterial& m = u.materials.front();
  EXPECT_EQ(m.name, "Graphite");
  EXPECT_NEAR(m.share, 1.0, 1e-6);
  EXPECT_DOUBLE_EQ(m.cost_per_mt, 900);
  // All its carbon is beyond the need, and the slag surcharge has no slag to charge for.
  EXPECT_DOUBLE_EQ(m.kwh_per_mt, r.credit);
  EXPECT_NEAR(m.objective_per_mt, 900 + 10 * r.credit, 1e-6);
  EXPECT_NEAR(u.slope_per_mt, m.objective_per_mt, 1e-3);
  EXPECT_DOUBLE_EQ(u.price_per_kwh, 10);
  EXPECT_EQ(result.why->explanation->unbounded.has_value(), true);
  EXPECT_THAT(log.messages(),
              Contains("LP unbounded: more of Graphite lowers the cost without end"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Credits, UnboundedLp,
    ::testing::Values(  //  why                                    credit   graphite_max  unbounded
        Row{"credit_paying_more_than_the_graphite_costs",          -10000,  std::nullopt, true},
        Row{"credit_just_above_its_cost",                          -95,     std::nullopt, true},
        Row{"credit_below_its_cost_is_only_cheap_carbon",          -85,     std::nullopt, false},
        Row{"a_maximum_stops_it",                                  -10000,  5.0,          false}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

// No charge at all is no cheapest charge missed: the model is infeasible, not unbounded.
TEST(UnboundedChargeModel, ModelWithoutAnyChargeIsNotUnbounded) {
  fixtures::Case c = credited(-10000);
  c.target.P = 0.0;  // the ores' phosphorus alone breaks the P ceiling
  std::ostringstream console;
  const chemistry::RecoveryRates rec =
      chemistry::recovery_rates(*c.panel.furnace, c.panel.product, c.target.Mn, c.target.Si);
  const MaterialLists lists = compose_material_lists(c.ores, c.rfs);
  const ChargeModelInputs inputs{lists.lp_mats, rec, c.target,       c.panel.product,
                                 c.panel.T,     {},  c.panel.furnace};
  EXPECT_FALSE(find_unbounded_charge(inputs).has_value());
  const chemistry::Target target = fixtures::femn_target();
  const ChargeModelInputs feasible{lists.lp_mats, rec, target,         c.panel.product,
                                   c.panel.T,     {},  c.panel.furnace};
  EXPECT_TRUE(find_unbounded_charge(feasible).has_value());
}

}  // namespace
}  // namespace smeltwise::optimiser
