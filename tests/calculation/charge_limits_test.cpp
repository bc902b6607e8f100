// The limits on the calculation's road: refused before anything is built with the row named,
// then carried from grid rows to the materials built from them, rows left out said so.
#include "calculation/charge_limits.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace smeltwise::calculation {
namespace {

using optimiser::ChargeLimits;
using optimiser::ChargeLine;
using optimiser::MaterialLimit;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::nullopt_t NONE = std::nullopt;

// The arguments follow the member order of MaterialLimit, so they can't be swapped freely. The
// fourth is today's weight for the row, and it stays empty unless a test gives one.
MaterialLimit limit(std::optional<double> min, std::optional<double> max,
                    std::optional<double> stock, std::optional<double> current = std::nullopt) {
  return {min, max, stock, current};
}

// An empty name is the only difference between a row that is built and one that is left out, since
// the other fields stay readable.
entry::FieldTexts ore_row(const std::string& name) {
  return {{"Ore Name", name}, {"MnO %", "50"}, {"Cost/MT", "100"}};
}
entry::FieldTexts rf_row(const std::string& name) {
  return {{"Reductants & Fluxs Names", name}, {"FC %", "80"}, {"Cost/MT", "300"}};
}

// One limits object is changed step by step: each fault is cleared before the next is expected,
// because the check returns a single box.
TEST(CheckLimits, NamesTheFirstRowWhoseLimitNoWeightCanMeet) {
  const std::vector<entry::FieldTexts> ores{ore_row("A"), ore_row("")};
  const std::vector<entry::FieldTexts> rfs{rf_row("Coke")};
  ChargeLimits limits;
  // Default limits hold no entry for the rows of either grid, and that passes: a row without an
  // entry has no limit.
  EXPECT_EQ(check_limits(limits, ores, rfs), std::nullopt);

  // Two faults stand at once. The ore row is reported although the reductant was set first, so
  // ores are checked before reductants and fluxes. Rows are counted from 1, and the nameless ore
  // row is given by number alone.
  limits.reductants_fluxes = {limit(NONE, NONE, -1.0)};
  limits.ores = {limit(NONE, NONE, NONE), limit(2.0, 1.0, NONE)};
  EXPECT_EQ(check_limits(limits, ores, rfs),
            (Box{Box::Kind::error, "Validation Error",
                 "Ore row 2: the minimum 2.0 MT is above the maximum 1.0 MT"}));
  limits.ores.clear();
  EXPECT_EQ(check_limits(limits, ores, rfs),
            (Box{Box::Kind::error, "Validation Error",
                 "Reductant/Flux row 1 'Coke': the stock -1.0 MT is below 0"}));
  limits.reductants_fluxes.clear();
  limits.production_mt_per_month = -5.0;
  EXPECT_EQ(check_limits(limits, ores, rfs),
            (Box{Box::Kind::error, "Validation Error",
                 "The production rate -5.0 MT per month is not a number of 0 or more"}));
  // A limit far past any plant is refused here too, as a sheet of an older version may hold one.
  limits.production_mt_per_month = std::nullopt;
  // Stock equals the minimum, so the only fault is the size, and of the two oversized figures the
  // minimum is named.
  limits.ores = {limit(1e101, NONE, 1e101)};
  EXPECT_EQ(
      check_limits(limits, ores, rfs),
      (Box{Box::Kind::error, "Validation Error",
           "Ore row 1 'A': the minimum 1e+101 MT is above the largest limit, 1000000000 MT"}));
  limits.ores.clear();
  limits.production_mt_per_month = 2e9;
  EXPECT_EQ(check_limits(limits, ores, rfs),
            (Box{Box::Kind::error, "Validation Error",
                 "The production rate 2000000000.0 MT per month is above the largest limit, "
                 "1000000000 MT per month"}));
}

// Row 2 of the ores has no name and is left out, so the ore of row 3 is the model's second
// material and the coke its third.
struct Road {
  std::vector<entry::FieldTexts> ores{ore_row("A"), ore_row(""), ore_row("C")};
  std::vector<entry::FieldTexts> rfs{rf_row("Coke")};
  // Filled in the constructor body, because build_materials also needs a stream for its console
  // text, which these tests drop.
  chemistry::BuildOutcome built;
  Road() {
    std::ostringstream console;
    built = chemistry::build_materials(ores, rfs, console);
  }
};

TEST(ApplyLimits, FollowTheRowsToTheirMaterialsInModelListOrder) {
  Road road;
  // These are grid rows counted from 0, with row 1 missing. The expectations below rest on this
  // mapping, so the test stops here if it differs.
  ASSERT_EQ(road.built.ore_grid_rows, (std::vector<std::size_t>{0, 2}));
  ChargeLimits limits;
  // Entries go by grid row, not by material. The left-out row's entry is empty, so nothing is lost
  // and no note is due.
  limits.ores = {limit(0.1, NONE, NONE, 0.4), limit(NONE, NONE, NONE), limit(NONE, 3.0, NONE)};
  limits.reductants_fluxes = {limit(NONE, NONE, 9.0, 0.3)};
  const AppliedLimits applied = apply_limits(limits, road.built, road.ores, road.rfs);
  EXPECT_THAT(applied.model_limits,
              ElementsAre(limits.ores[0], limits.ores[2], limits.reductants_fluxes[0]));
  ASSERT_TRUE(applied.current_lines.has_value());
  // The last figure is the place in the model's list: coke is 2 there, though it is row 0 of its
  // own grid. Ore C has no weight today and gets no line.
  EXPECT_THAT(*applied.current_lines,
              ElementsAre(ChargeLine{"A", 0.4, 100, 0}, ChargeLine{"Coke", 0.3, 300, 2}));
  EXPECT_THAT(applied.notes, IsEmpty());
}

TEST(ApplyLimits, RowsLeftOutKeepNoLimitsAndStopTheComparisonWithANote) {
  Road road;
  ChargeLimits limits;
  // The left-out row carries both a minimum and a weight for today, hence two separate notes. The
  // lists are shorter than the grids, and materials without an entry get an empty limit.
  limits.ores = {limit(NONE, NONE, NONE, 0.4), limit(0.5, NONE, NONE, 1.0)};
  const AppliedLimits applied = apply_limits(limits, road.built, road.ores, road.rfs);
  EXPECT_THAT(applied.model_limits, ElementsAre(limits.ores[0], MaterialLimit{}, MaterialLimit{}));
  // Row 1 still has its 0.4 MT, but that is only part of today's 1.4 MT, so no partial charge is
  // returned.
  EXPECT_FALSE(applied.current_lines.has_value());
  EXPECT_THAT(applied.notes,
              ElementsAre("Ore row 2 is left out, so its limits are not applied",
                          "Ore row 2 is left out, so today's charge is not compared"));
}

TEST(ApplyLimits, TodaysChargeOfZeroWeightsIsNoCharge) {
  Road road;
  ChargeLimits limits;
  // Zero is a given weight here, not a missing one, yet the result is the same as with no weights
  // at all.
  limits.ores = {limit(NONE, NONE, NONE, 0.0)};
  EXPECT_FALSE(apply_limits(limits, road.built, road.ores, road.rfs).current_lines.has_value());
}

}  // namespace
}  // namespace smeltwise::calculation

namespace smeltwise::calculation {
namespace {

// An empty error text marks a case that must be read; otherwise value is not looked at.
struct FieldCase {
  const char* text;
  std::optional<double> value;
  const char* error;  // "" when read
};

class ReadLimitField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ReadLimitField, EmptyIsNoLimitAndOnlyNumbersOfZeroOrMoreAreRead) {
  const auto read = read_limit_field(GetParam().text);
  if (std::string(GetParam().error).empty()) {
    ASSERT_TRUE(read.has_value()) << read.error();
    // Both sides are optionals: an empty field is a successful read that holds no number, which is
    // different from a failed read.
    EXPECT_EQ(*read, GetParam().value);
  } else {
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), GetParam().error);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, ReadLimitField, ::testing::Values(
  FieldCase{"",        std::nullopt, ""},
  FieldCase{"   ",     std::nullopt, ""},
  FieldCase{" 0.5 ",   0.5,          ""},
  FieldCase{"0",       0.0,          ""},
  FieldCase{"1e3",     1000.0,       ""},
  // A typed decimal comma is refused with the text to write; a paste reads it before this.
  FieldCase{"1,5",     std::nullopt, "'1,5' is not a number (write the decimal point as a point: 1.5)"},
  FieldCase{"2,700",   std::nullopt, "'2,700' is not a number (a thousands separator or a decimal "
                                     "comma: write it without the comma, or with a decimal point)"},
  FieldCase{"abc",     std::nullopt, "'abc' is not a number"},
  FieldCase{"1e999",   std::nullopt, "'1e999' is not a number"},
  FieldCase{"-2",      std::nullopt, "-2 is below 0"},
  // A number too close to 0 for a double is out of range, not silently 0.
  FieldCase{"1e-400",  std::nullopt, "1e-400 is out of range"},
  FieldCase{"0.0e-400", 0.0,         ""},
  FieldCase{"0e5",     0.0,          ""}));
// clang-format on

}  // namespace
}  // namespace smeltwise::calculation
