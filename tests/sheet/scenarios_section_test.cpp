// The "scenarios" section read through the whole sheet reader (both JSON readers feed it) and
// written back.
#include "sheet/scenarios_section.hpp"

#include <gtest/gtest.h>

#include <string>

#include "sheet/sheet.hpp"

namespace smeltwise::sheet {
namespace {

// Two grid rows to name: one ore, one reductant. The ore's name written with an escape when
// `escaped`, which hands the sheet from the quick reader to the full parser.
std::string sheet_with(const std::string& scenarios, bool escaped = false) {
  return std::string(R"({"ores": [{"Ore Name": ")") + (escaped ? "Ore \\u0041" : "Ore A") +
         R"(", "MnO2 %": "55", "Cost/MT": "210"}],
             "reductants_fluxes": [{"Reductants & Fluxs Names": "Coke", "FC %": "85",
                                    "Cost/MT": "320"}],
             "scenarios": )" +
         scenarios + "}";
}

struct Refused {
  const char* why;
  std::string scenarios;
  std::string message;
};

class ScenariosRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(ScenariosRefused, NameThePlace) {
  const auto sheet = parse_sheet(sheet_with(GetParam().scenarios));
  ASSERT_FALSE(sheet);
  EXPECT_EQ(sheet.error(), GetParam().message);
  // The window's check lists the same fault.
  const SheetCheck check = check_sheet(sheet_with(GetParam().scenarios), {7, 6});
  ASSERT_EQ(check.faults.size(), 1U);
  EXPECT_EQ(check.faults[0], GetParam().message);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ScenariosRefused, ::testing::Values(
  Refused{"not a list", R"({"name": "A"})",
          R"(scenarios: expected a list of scenarios, each an object with the keys "name", "prices" and "price_per_kwh", found an object)"},
  Refused{"a number", "5",
          R"(scenarios: expected a list of scenarios, each an object with the keys "name", "prices" and "price_per_kwh", found a number)"},
  Refused{"entry not an object", R"(["A"])",
          R"(scenarios, scenario 1: expected an object with the keys "name", "prices" and "price_per_kwh", found a text)"},
  Refused{"no name", R"([{"prices": {}}])",
          R"(scenarios, scenario 1: "name" is missing (every scenario has a name))"},
  Refused{"empty name", R"([{"name": "  "}])", R"(scenarios, scenario 1, "name": the name is empty)"},
  Refused{"name twice", R"([{"name": "A"}, {"name": "A "}])",
          R"(scenarios, scenario 2, "name": the name "A" is also that of scenario 1 (each scenario has a name of its own))"},
  Refused{"unknown key", R"([{"name": "A", "note": "x"}])",
          R"(scenarios, scenario 1 ("A"): unknown key "note" (the keys are "name", "prices" and "price_per_kwh"))"},
  Refused{"no such row", R"([{"name": "A", "prices": {"Ore B": 100}}])",
          R"(scenarios, scenario 1 ("A"), "prices", "Ore B": no grid row is named "Ore B")"},
  Refused{"bad text", R"([{"name": "A", "prices": {"Coke": "ten %"}}])",
          R"(scenarios, scenario 1 ("A"), "prices", "Coke": the text "ten %" is neither a price nor a change in percent (a number, or one such as "+10%" or "-5 %"))"},
  Refused{"negative price", R"([{"name": "A", "prices": {"Coke": -5}}])",
          R"(scenarios, scenario 1 ("A"), "prices", "Coke": expected a price of 0 to 1000000000 per MT, found -5)"},
  Refused{"percent below -100", R"([{"name": "A", "prices": {"Coke": "-150%"}}])",
          R"(scenarios, scenario 1 ("A"), "prices", "Coke": expected a change of -100 % to +1000 %, found -150%)"},
  Refused{"price a list", R"([{"name": "A", "prices": {"Coke": [1]}}])",
          R"(scenarios, scenario 1 ("A"), "prices", "Coke": expected a price (a number) or a change in percent (a text such as "+10%"), found a list)"},
  Refused{"energy too dear", R"([{"name": "A", "price_per_kwh": 12}])",
          R"(scenarios, scenario 1 ("A"), "price_per_kwh": expected 0 to 10 per kWh, found 12)"},
  Refused{"energy as text", R"([{"name": "A", "price_per_kwh": "0.1"}])",
          R"(scenarios, scenario 1 ("A"), "price_per_kwh": expected a number, found a text)"}),
  [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.why)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
  });
// clang-format on

class ScenarioReaders : public ::testing::TestWithParam<bool> {};

TEST_P(ScenarioReaders, ReadEveryFormAndWriteItBack) {
  const auto sheet = parse_sheet(sheet_with(R"([
      {"name": "Coke +10 %", "prices": {"Coke": "+10%"}, "price_per_kwh": 0.09},
      {"price_per_kwh": 0, "name": "Cheap ore", "prices": {"Ore A": 120, "Coke": " -5 % "}},
      {"name": "Typed price", "prices": {"Ore A": "199.5"}}])",
                                            GetParam()));
  ASSERT_TRUE(sheet) << sheet.error();
  using K = plan::PriceChange::Kind;
  const std::vector<plan::Scenario> expected{
      {"Coke +10 %", {{"Coke", {K::percent, 10}}}, 0.09},
      {"Cheap ore", {{"Ore A", {K::price, 120}}, {"Coke", {K::percent, -5}}}, 0.0},
      {"Typed price", {{"Ore A", {K::price, 199.5}}}, std::nullopt}};
  EXPECT_EQ(sheet->scenarios, expected);

  const auto again = parse_sheet(sheet_to_json(*sheet));
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->scenarios, expected);
  EXPECT_NE(sheet_to_json(*sheet).find(R"("Coke": "+10%")"), std::string::npos);
  // No scenarios, no section.
  Sheet none = *sheet;
  none.scenarios.clear();
  EXPECT_EQ(sheet_to_json(none).find("scenarios"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(QuickAndFull, ScenarioReaders, ::testing::Bool());

}  // namespace
}  // namespace smeltwise::sheet
