// The batch sheet's recipe against figures worked out by hand: the rounding at the scale's step,
// the wet and dry kg, a base of ores against a base of the whole batch, the batches per MT of
// metal, and the rounded batch judged as every charge is.
#include "calculation/batch_recipe.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/worked_example.hpp"

namespace smeltwise::calculation {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

chemistry::Material wet(chemistry::Material m, std::string name, double moisture) {
  m.name = std::move(name);
  m.Moi = moisture;
  return m;
}

// Two ores (8 % and no moisture) and two reductants/fluxes (10 % and 2 %) for T = 2 MT of metal:
// 1.3 + 0.9 MT of ore, 0.85 MT of coke, 0.123 MT of limestone, 3.173 MT in all.
struct Fixture {
  Fixture() {
    ores = {wet(testing::worked_example_ore(), "Ore A", 0.08),
            wet(testing::worked_example_ore(), "Ore B", 0.0)};
    chemistry::Material stone;
    stone.group = chemistry::Group::rf;
    stone.CaO = 0.52;
    rfs = {wet(testing::free_coke(), "Coke", 0.10), wet(stone, "Limestone", 0.02)};
    lines = {{"Ore A", 1.3, 150, 0},
             {"Ore B", 0.9, 150, 1},
             {"Coke", 0.85, 0, 2},
             {"Limestone", 0.123, 40, 3}};
    target.Mn = 75;
    target.Fe = 16.25;
    target.Si = 1.5;
    target.C = 7.0;
    target.P = 0.2;
    target.S = 0.05;
    target.S_Basicity = 0.6;
    for (const auto& [element, aim] :
         {std::pair{"Mn", 75.0}, {"Fe", 16.25}, {"Si", 1.5}, {"C", 7.0}, {"P", 0.2}, {"S", 0.05}}) {
      shown.composition.push_back({element, aim, aim});
    }
  }
  [[nodiscard]] Result<BatchRecipe> recipe(const BatchRequest& request) const {
    return batch_recipe({chemistry::Product::hc_femn, target, shown, ores, rfs, lines, T, furnace},
                        request);
  }

  std::vector<chemistry::Material> ores;
  std::vector<chemistry::Material> rfs;
  std::vector<optimiser::ChargeLine> lines;
  double T = 2.0;
  chemistry::Target target;
  ChargeResults shown;
  std::optional<chemistry::FurnaceSettings> furnace;
};

struct RecipeCase {
  const char* why;
  BatchRequest request;
  std::vector<double> kg;      // Ore A, Ore B, Coke, Limestone as charged
  std::vector<double> kg_dry;  // the same less moisture
  double batches_per_mt;
  bool limestone_left_out;
};

std::ostream& operator<<(std::ostream& os, const RecipeCase& row) { return os << row.why; }

class Recipe : public ::testing::TestWithParam<RecipeCase> {};

// By hand: a base of ores scales the charge by 1000 / 2200; of the whole batch by 1000 / 3173.
// Ore A 590.909 kg rounds to 590 at 5 kg and to 600 at 25 or 200 kg; limestone 55.909 kg to 55,
// to 50 and to nothing. Batches per MT: the base's 1100 kg per MT of metal over the rounded
// base (1000 kg; 1005 kg for the whole batch: 410 + 285 + 270 + 40; 500 kg of ores: twice the
// batches).
// clang-format off
INSTANTIATE_TEST_SUITE_P(HandWorked, Recipe, ::testing::Values(
    RecipeCase{"ores_1000_kg_step_5",   {1000, BatchBase::ores, 5},   {590, 410, 385, 55}, {542.8, 410, 346.5, 53.9}, 1.1, false},
    RecipeCase{"ores_1000_kg_step_25",  {1000, BatchBase::ores, 25},  {600, 400, 375, 50}, {552, 400, 337.5, 49},     1.1, false},
    RecipeCase{"ores_1000_kg_step_200", {1000, BatchBase::ores, 200}, {600, 400, 400, 0},  {552, 400, 360, 0},        1.1, true},
    RecipeCase{"batch_1000_kg_step_5",  {1000, BatchBase::batch, 5},  {410, 285, 270, 40}, {377.2, 285, 243, 39.2},   3173.0 / 2 / 1005, false},
    RecipeCase{"ores_500_kg_step_2_5",  {500, BatchBase::ores, 2.5},  {295, 205, 192.5, 27.5}, {271.4, 205, 173.25, 26.95}, 2.2, false}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

TEST_P(Recipe, RoundsEachMaterialAtTheStep) {
  const RecipeCase& row = GetParam();
  const Fixture f;
  const Result<BatchRecipe> made = f.recipe(row.request);
  ASSERT_TRUE(made) << made.error();
  const BatchRecipe& r = made.value();
  ASSERT_EQ(r.lines.size(), 4U);
  double kg = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r.lines[i].name, f.lines[i].name);
    EXPECT_NEAR(r.lines[i].kg, row.kg[i], 1e-9) << r.lines[i].name;
    EXPECT_NEAR(r.lines[i].kg_dry, row.kg_dry[i], 1e-9) << r.lines[i].name;
    kg += row.kg[i];
  }
  EXPECT_NEAR(r.kg, kg, 1e-9);
  EXPECT_NEAR(r.batches_per_mt, row.batches_per_mt, 1e-12);
  EXPECT_NEAR(r.batches, row.batches_per_mt * 2, 1e-12);
  // The rounded batch as the charge of one MT of metal.
  EXPECT_NEAR(r.per_mt_lines[0].weight, row.kg[0] * row.batches_per_mt / 1000, 1e-12);
  const bool warned =
      !r.warnings.empty() && r.warnings.front().rfind("Limestone (55.9 kg) rounds to 0 kg", 0) == 0;
  EXPECT_EQ(warned, row.limestone_left_out) << ::testing::PrintToString(r.warnings);
}

// Rounding that takes the coke's carbon below the need is warned by the judge; the same batch
// weighed at a fine step is not. Ore W's 2 MT per MT of metal need 0.2662 MT of fixed carbon
// (0.3132 MT of coke); the charge takes 0.32 MT, 160 kg per 1000 kg of ore. At a step of 150 kg
// the ore rounds to 1050 kg and the coke to 150 kg: 2000 / 1050 batches per MT of metal bring
// 2/7 MT of coke, 0.243 MT of carbon, short of the need.
TEST(BatchJudged, ARoundingThatLeavesTheCarbonShortIsWarned) {
  Fixture f;
  f.ores = {testing::worked_example_ore()};
  f.rfs = {testing::free_coke()};
  f.lines = {{"Ore W", 2.0, 150, 0}, {"Coke K", 0.32, 0, 1}};
  f.T = 1.0;
  const auto carbon_short = HasSubstr("short of the");
  const Result<BatchRecipe> fine = f.recipe({1000, BatchBase::ores, 5});
  ASSERT_TRUE(fine) << fine.error();
  EXPECT_EQ(fine->lines[1].kg, 160);
  EXPECT_THAT(fine->warnings, Not(Contains(carbon_short)));
  const Result<BatchRecipe> coarse = f.recipe({1000, BatchBase::ores, 150});
  ASSERT_TRUE(coarse) << coarse.error();
  EXPECT_EQ(coarse->lines[0].kg, 1050);
  EXPECT_EQ(coarse->lines[1].kg, 150);
  EXPECT_THAT(coarse->warnings, Contains(carbon_short));
  // The assessment is of the rounded batch per MT of metal: 2 MT of ore, 2/7 MT of coke.
  EXPECT_NEAR(coarse->per_mt_lines[0].weight, 2.0, 1e-12);
  EXPECT_NEAR(coarse->per_mt_lines[1].weight, 2.0 / 7, 1e-12);
  EXPECT_NEAR(coarse->assessment.carbon_charged, 2.0 / 7 * 0.85, 1e-12);
}

TEST(BatchRefused, SaysWhy) {
  const Fixture f;
  struct Case {
    BatchRequest request;
    const char* says;
  };
  for (const Case& c : std::vector<Case>{
           {{0, BatchBase::ores, 5}, "The batch must weigh more than 0"},
           {{-5, BatchBase::ores, 5}, "The batch must weigh more than 0"},
           {{1000, BatchBase::ores, 0}, "The scale's step must be more than 0"},
           {{1000, BatchBase::ores, std::nan("")}, "The scale's step must be more than 0"},
           {{200000, BatchBase::ores, 5}, "at most 100000 kg"},
           {{10, BatchBase::ores, 20},
            "The scale's step of 20 kg is larger than the batch of 10 kg"},
       }) {
    const Result<BatchRecipe> made = f.recipe(c.request);
    ASSERT_FALSE(made);
    EXPECT_THAT(made.error(), HasSubstr(c.says));
  }
  Fixture no_ore = f;
  no_ore.lines = {{"Coke", 0.85, 0, 2}};
  EXPECT_EQ(no_ore.recipe({}).error(), "The charge holds no ore to weigh");
  // Every ore rounds to nothing: three ores of 15 kg each at a step of 45 kg.
  Fixture tiny = f;
  tiny.ores.push_back(wet(testing::worked_example_ore(), "Ore C", 0.0));
  tiny.lines = {{"Ore A", 1.0, 150, 0}, {"Ore B", 1.0, 150, 1}, {"Ore C", 1.0, 150, 2}};
  EXPECT_THAT(tiny.recipe({45, BatchBase::ores, 45}).error(),
              HasSubstr("Every material of the batch's base rounds to 0 kg"));
}

TEST(BatchBaseNames, RoundTrip) {
  for (const BatchBase base : {BatchBase::ores, BatchBase::batch})
    EXPECT_EQ(batch_base_of(batch_base_name(base)), base);
  EXPECT_EQ(batch_base_of("Ores"), std::nullopt);
}

}  // namespace
}  // namespace smeltwise::calculation
