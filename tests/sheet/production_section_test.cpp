// The "production" section of a sheet: what it yields through both readers of the sheet (the
// quick one and the full parser, which an escape in a text hands the sheet to), every refusal
// with its place, the round trip through sheet_to_json, and its faults listed by the window's
// check with the rest.
#include "sheet/production_section.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sheet/sheet.hpp"

namespace smeltwise::sheet {
namespace {

using chemistry::MetalTapped;
using chemistry::MonthProduction;
using chemistry::SlagTapped;
using Json = nlohmann::ordered_json;

constexpr std::nullopt_t NONE = std::nullopt;

// Three ore rows and two reductant/flux rows, the first ore's name written with an escape when
// `escaped`, then the given "production" value.
std::string sheet_with(const std::string& production, bool escaped = false) {
  return std::string(R"({"ores": [{"Ore Name": ")") + (escaped ? "Ore \\u0041" : "Ore A") +
         R"(", "MnO2 %": "55"}, {}, {"Ore Name": "Ore C"}],
 "reductants_fluxes": [{"Reductants & Fluxs Names": "Coke"}, {}],
 "production": )" +
         production + "}";
}

class ProductionReaders : public ::testing::TestWithParam<bool> {};

// The keys of the metal and slag in any order, integers and exponents as numbers, a row with
// nothing given and a row charged with 0 kept apart.
TEST_P(ProductionReaders, GiveTheMonthOverBothGrids) {
  const auto sheet = parse_sheet(sheet_with(R"({"ores": [{"charged_mt": 1234.5}, {},
      {"charged_mt": 0}], "reductants_fluxes": [{"charged_mt": 310}],
   "metal": {"C %": 6.9, "mt": 950, "Mn %": 76.2, "Fe %": 14.8, "Si %": 0.9, "P %": 0.21},
   "slag": {"mt": 820, "MnO %": 18.5, "FeO %": 0.5, "SiO2 %": 28},
   "energy_mwh": 2.45e3})",
                                            GetParam()));
  ASSERT_TRUE(sheet.has_value()) << sheet.error();
  MonthProduction expected;
  expected.ores_charged_mt = {1234.5, NONE, 0.0};
  expected.rfs_charged_mt = {310.0};
  expected.metal = MetalTapped{950.0, 76.2, 14.8, 0.9, 0.21, 6.9};
  expected.slag = SlagTapped{820.0, 18.5, 0.5, 28.0};
  expected.energy_mwh = 2450.0;
  EXPECT_EQ(sheet->production, expected);
  EXPECT_EQ(sheet->ores.size(), 3u);
  EXPECT_EQ(sheet->reductants_fluxes.size(), 2u);
}

// The section is read once the grids are known, wherever it stands in the file.
TEST_P(ProductionReaders, HoldTheEntriesAgainstGridsThatComeAfterTheSection) {
  const std::string name = GetParam() ? "Ore \\u0041" : "Ore A";
  const auto sheet = parse_sheet(R"({"production": {"ores": [{}, {}, {"charged_mt": 12}]},
      "ores": [{"Ore Name": ")" + name +
                                 R"("}, {}, {}]})");
  ASSERT_TRUE(sheet.has_value()) << sheet.error();
  EXPECT_EQ(sheet->production.ores_charged_mt,
            (std::vector<std::optional<double>>{NONE, NONE, 12.0}));
  EXPECT_TRUE(sheet->production.rfs_charged_mt.empty());
  EXPECT_FALSE(sheet->production.metal);
}

INSTANTIATE_TEST_SUITE_P(QuickAndFull, ProductionReaders, ::testing::Bool());

TEST(ProductionSection, RoundTripWritesOnlyWhatIsGiven) {
  auto sheet = parse_sheet(sheet_with("{}"));
  ASSERT_TRUE(sheet.has_value()) << sheet.error();
  Sheet s = sheet.value();
  s.production.ores_charged_mt = {NONE, 1234.5, 0.30000000000000004};
  s.production.rfs_charged_mt = {310.0, NONE};
  s.production.metal = MetalTapped{950.25, 76.2, 14.8, 0.9, 0.21, 6.9};

  const std::string json = sheet_to_json(s);
  const Json doc = Json::parse(json);
  EXPECT_EQ(doc["production"], Json::parse(R"({
      "ores": [{}, {"charged_mt": 1234.5}, {"charged_mt": 0.30000000000000004}],
      "reductants_fluxes": [{"charged_mt": 310}],
      "metal": {"mt": 950.25, "Mn %": 76.2, "Fe %": 14.8, "Si %": 0.9, "P %": 0.21, "C %": 6.9}})"))
      << json;
  // Written after the furnace settings, the last of the sections.
  EXPECT_EQ(std::prev(doc.end()).key(), "production");
  const auto back = parse_sheet(json);
  ASSERT_TRUE(back.has_value()) << back.error();
  MonthProduction expected = s.production;
  expected.rfs_charged_mt.pop_back();
  EXPECT_EQ(back->production, expected);

  s.production = {};
  s.production.slag = SlagTapped{0.0, 18.5, 0.5, 28.0};
  s.production.energy_mwh = 2450.0;
  const Json slag_only = Json::parse(sheet_to_json(s));
  EXPECT_EQ(slag_only["production"],
            Json::parse(R"({"slag": {"mt": 0, "MnO %": 18.5, "FeO %": 0.5, "SiO2 %": 28},
                            "energy_mwh": 2450})"));
  const auto slag_back = parse_sheet(sheet_to_json(s));
  ASSERT_TRUE(slag_back.has_value()) << slag_back.error();
  EXPECT_EQ(slag_back->production, s.production);
}

// A figure typed in a form its number would not show ("27.0", "0.20", ".5") is written as that
// text and comes back as typed; one its number shows is written as the number, as before. A kept
// text that no longer reads as its figure is not written.
TEST(ProductionSection, KeepsTheTextsTheFiguresWereTypedWith) {
  auto sheet = parse_sheet(sheet_with("{}"));
  ASSERT_TRUE(sheet.has_value()) << sheet.error();
  Sheet s = sheet.value();
  s.production.ores_charged_mt = {2700.0, 0.5};
  s.production.texts.ores_charged = {{0, "2700.0"}, {1, ".5"}};
  s.production.metal = MetalTapped{950.0, 76.2, 14.8, 0.9, 0.2, 27.0};
  s.production.texts.metal = {"", "", "", "", "0.20", "27.0"};
  s.production.energy_mwh = 2450.0;
  s.production.texts.energy = "2449";  // stale: no longer the figure

  const std::string json = sheet_to_json(s);
  EXPECT_EQ(Json::parse(json)["production"], Json::parse(R"({
      "ores": [{"charged_mt": "2700.0"}, {"charged_mt": ".5"}],
      "metal": {"mt": 950, "Mn %": 76.2, "Fe %": 14.8, "Si %": 0.9, "P %": "0.20", "C %": "27.0"},
      "energy_mwh": 2450})"))
      << json;
  const auto back = parse_sheet(json);
  ASSERT_TRUE(back.has_value()) << back.error();
  MonthProduction expected = s.production;
  expected.texts.energy.clear();
  EXPECT_EQ(back->production, expected);
  EXPECT_EQ(chemistry::figure_text(back->production.metal->C, back->production.texts.metal[5]),
            "27.0");
  EXPECT_EQ(chemistry::figure_text(back->production.metal->mt, back->production.texts.metal[0]),
            "950");
}

// Rows with nothing given are nothing to write: no section at all.
TEST(ProductionSection, NothingGivenIsWrittenWithoutTheSection) {
  auto sheet = parse_sheet(sheet_with("{}"));
  ASSERT_TRUE(sheet.has_value()) << sheet.error();
  EXPECT_TRUE(sheet->production.empty());
  EXPECT_EQ(sheet_to_json(sheet.value()).find("production"), std::string::npos);

  Sheet s = sheet.value();
  s.production.ores_charged_mt = {NONE, NONE};
  s.production.rfs_charged_mt = {NONE};
  EXPECT_TRUE(production_to_json(s.production).is_null());
  EXPECT_EQ(sheet_to_json(s).find("production"), std::string::npos);

  const auto without = parse_sheet(R"({"ores": [{"Ore Name": "A"}]})");
  ASSERT_TRUE(without.has_value()) << without.error();
  EXPECT_EQ(without->production, MonthProduction{});
}

// A month of one figure alone is a month given, and saving the sheet keeps it: the energy
// metered typed before anything else must not be lost on save.
TEST(ProductionSection, AnyOneFigureAloneIsKeptOnSave) {
  auto sheet = parse_sheet(sheet_with("{}"));
  ASSERT_TRUE(sheet.has_value()) << sheet.error();
  const std::pair<const char*, void (*)(MonthProduction&)> figures[] = {
      {"ore charged",
       [](MonthProduction& m) {
         m.ores_charged_mt = {NONE, 12.5};
       }},
      {"reductant charged", [](MonthProduction& m) { m.rfs_charged_mt = {3.0}; }},
      {"metal", [](MonthProduction& m) { m.metal = MetalTapped{950, 76, 15, 1, 0.2, 6.9}; }},
      {"slag",
       [](MonthProduction& m) {
         m.slag = SlagTapped{820, 18.5, 0.5, 28};
       }},
      {"energy", [](MonthProduction& m) { m.energy_mwh = 2450.0; }},
  };
  for (const auto& [name, give] : figures) {
    Sheet s = sheet.value();
    give(s.production);
    EXPECT_FALSE(s.production.empty()) << name;
    const auto back = parse_sheet(sheet_to_json(s));
    ASSERT_TRUE(back.has_value()) << name << ": " << back.error();
    EXPECT_EQ(back->production, s.production) << name;
  }
}

struct Refusal {
  const char* name;
  const char* production;
  const char* message;
};

void PrintTo(const Refusal& row, std::ostream* out) { *out << row.name; }

class ProductionRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(ProductionRefusals, NameWhatIsWrongAndWhereThroughBothReaders) {
  for (const bool escaped : {false, true}) {
    const auto sheet = parse_sheet(sheet_with(GetParam().production, escaped));
    ASSERT_FALSE(sheet.has_value()) << (escaped ? "full parser" : "quick reader");
    EXPECT_EQ(sheet.error(), GetParam().message) << (escaped ? "full parser" : "quick reader");
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sheet, ProductionRefusals, ::testing::Values(
  Refusal{"metal_without_carbon", R"({"metal": {"mt": 950, "Mn %": 76.2, "Fe %": 14.8, "Si %": 0.9, "P %": 0.21}})",
          "production, \"metal\": \"C %\" is missing (a metal given needs all of \"mt\", \"Mn %\", \"Fe %\", \"Si %\", \"P %\" and \"C %\")"},
  Refusal{"slag_without_oxides",  R"({"slag": {"mt": 820, "MnO %": 18.5}})",
          "production, \"slag\": \"FeO %\" and \"SiO2 %\" are missing (a slag given needs all of \"mt\", \"MnO %\", \"FeO %\" and \"SiO2 %\")"},
  Refusal{"slag_empty",           R"({"slag": {}})",
          "production, \"slag\": \"mt\", \"MnO %\", \"FeO %\" and \"SiO2 %\" are missing (a slag given needs all of \"mt\", \"MnO %\", \"FeO %\" and \"SiO2 %\")"},
  Refusal{"unknown_key",          R"({"coke": []})",
          "production: unknown key \"coke\" (the keys are \"ores\", \"reductants_fluxes\", \"metal\", \"slag\" and \"energy_mwh\")"},
  // A key the metal does not know comes before the keys it misses.
  Refusal{"unknown_metal_key",    R"({"metal": {"mt": 950, "Mn": 76.2}})",
          "production, \"metal\": unknown key \"Mn\" (the keys are \"mt\", \"Mn %\", \"Fe %\", \"Si %\", \"P %\" and \"C %\")"},
  Refusal{"unknown_row_key",      R"({"ores": [{}, {"mt": 5}]})",
          "production, ores, row 2: unknown key \"mt\" (the key is \"charged_mt\")"},
  // A figure kept as typed is read strictly, as the file holds it: a decimal comma is refused.
  Refusal{"text_with_comma",      R"({"ores": [{"charged_mt": "1234,5"}]})",
          "production, ores, row 1, \"charged_mt\": the text \"1234,5\" is not a number (write the decimal point as a point: \"1234.5\")"},
  Refusal{"text_not_a_number",    R"({"energy_mwh": "2450 MWh"})",
          "production, \"energy_mwh\": the text \"2450 MWh\" is not a number"},
  Refusal{"text_underflows",      R"({"energy_mwh": "1e-400"})",
          "production, \"energy_mwh\": the text \"1e-400\" is out of range"},
  Refusal{"text_out_of_range",    R"({"metal": {"C %": "127.0"}})",
          "production, \"metal\", \"C %\": expected 0 to 100 %, found 127"},
  Refusal{"null_value",           R"({"slag": {"mt": null}})",
          "production, \"slag\", \"mt\": expected a number, found null"},
  Refusal{"negative_tonnes",      R"({"reductants_fluxes": [{"charged_mt": -5}]})",
          "production, reductants_fluxes, row 1, \"charged_mt\": expected 0 to 1000000000 MT, found -5"},
  Refusal{"tonnes_past_largest",  R"({"ores": [{"charged_mt": 1.5e9}]})",
          "production, ores, row 1, \"charged_mt\": expected 0 to 1000000000 MT, found 1500000000"},
  // Every recovery is counted per MT of metal: a month without metal reconciles nothing.
  Refusal{"metal_mt_zero",        R"({"metal": {"mt": 0, "Mn %": 76.2, "Fe %": 14.8, "Si %": 0.9, "P %": 0.21, "C %": 6.9}})",
          "production, \"metal\", \"mt\": expected more than 0 and up to 1000000000 MT, found 0"},
  Refusal{"percent_above_100",    R"({"slag": {"mt": 820, "MnO %": 18.5, "FeO %": 0.5, "SiO2 %": 100.5}})",
          "production, \"slag\", \"SiO2 %\": expected 0 to 100 %, found 100.5"},
  Refusal{"percent_negative",     R"({"metal": {"P %": -0.2}})",
          "production, \"metal\", \"P %\": expected 0 to 100 %, found -0.2"},
  Refusal{"percent_underflows",   R"({"metal": {"mt": 950, "Mn %": 1e-400}})",
          "production, \"metal\", \"Mn %\": the number 1e-400 is out of range"},
  Refusal{"tonnes_underflow",     R"({"ores": [{"charged_mt": 1e-400}]})",
          "production, ores, row 1, \"charged_mt\": the number 1e-400 is out of range"},
  Refusal{"tonnes_overflow",      R"({"ores": [{"charged_mt": 1e999}]})",
          "production, ores, row 1, \"charged_mt\": the number 1e999 is too large to read"},
  Refusal{"more_than_rows",       R"({"reductants_fluxes": [{}, {}, {"charged_mt": 1}]})",
          "production, reductants_fluxes, row 3: 3 entries for 2 grid rows (one entry per row of the grid)"},
  Refusal{"list_not_list",        R"({"ores": {"charged_mt": 1}})",
          "production, ores: expected a list of entries, one per grid row, found an object"},
  Refusal{"entry_not_object",     R"({"ores": [{}, 5]})",
          "production, ores, row 2: expected an object with the key \"charged_mt\", found a number"},
  Refusal{"metal_not_object",     R"({"metal": [950]})",
          "production, \"metal\": expected an object with the keys \"mt\", \"Mn %\", \"Fe %\", \"Si %\", \"P %\" and \"C %\", found a list"},
  Refusal{"energy_zero",          R"({"energy_mwh": 0})",
          "production, \"energy_mwh\": expected more than 0 and up to 1000000000 MWh, found 0"},
  Refusal{"energy_not_number",    R"({"energy_mwh": true})",
          "production, \"energy_mwh\": expected a number, found true"},
  Refusal{"section_text",         R"("none")",
          "production: expected an object with the keys \"ores\", \"reductants_fluxes\", \"metal\", \"slag\" and \"energy_mwh\", found a text"},
  Refusal{"section_number",       R"(12)",
          "production: expected an object with the keys \"ores\", \"reductants_fluxes\", \"metal\", \"slag\" and \"energy_mwh\", found a number"},
  Refusal{"section_list",         R"([{"charged_mt": 1}])",
          "production: expected an object with the keys \"ores\", \"reductants_fluxes\", \"metal\", \"slag\" and \"energy_mwh\", found a list"},
  Refusal{"repeated_key",         R"({"metal": {"mt": 950, "mt": 960}})",
          "The key \"mt\" appears twice in production, \"metal\"; each key may be given once"}),
  [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The window's check lists the section's fault with the grids' and the other sections'; while a
// part before the grids is refused, the rows are no longer kept and the entries are held
// against the grids the window has.
TEST(ProductionSection, TheWindowsCheckListsItsFaultWithTheRest) {
  constexpr GridRows WINDOW_GRIDS{7, 6};
  const SheetCheck listed = check_sheet(
      R"({"ores": [{"Ore Name": "A", "MnO %": "x"}],
          "limits": {"ores": [{"min_mt": 2, "max_mt": 1}]},
          "production": {"metal": {"mt": 0}}})",
      WINDOW_GRIDS);
  EXPECT_FALSE(listed.sheet.has_value());
  ASSERT_EQ(listed.faults.size(), 3U);
  EXPECT_EQ(listed.fault_count, 3U);
  EXPECT_EQ(listed.faults[0].rfind("ores, row 1, column \"MnO %\"", 0), 0U) << listed.faults[0];
  EXPECT_EQ(listed.faults[1].rfind("limits, ores, row 1", 0), 0U) << listed.faults[1];
  EXPECT_EQ(listed.faults[2],
            "production, \"metal\", \"mt\": expected more than 0 and up to 1000000000 MT, found 0");

  const std::string entries = R"({}, {}, {"charged_mt": 4})";
  const SheetCheck refused_target = check_sheet(R"({"targets": {"Mn %": "x"}, "ores": [{}],
          "production": {"ores": [)" + entries + "]}}",
                                                WINDOW_GRIDS);
  ASSERT_EQ(refused_target.faults.size(), 1U) << refused_target.faults.back();
  EXPECT_EQ(refused_target.faults[0].rfind("targets, \"Mn %\"", 0), 0U);

  const SheetCheck kept = check_sheet(
      R"({"ores": [{}], "production": {"ores": [)" + entries + R"(], "energy_mwh": 2450}})",
      WINDOW_GRIDS);
  EXPECT_EQ(kept.faults, std::vector<std::string>{"production, ores, row 2: 3 entries for 1 grid "
                                                  "row (one entry per row of the grid)"});

  const SheetCheck fits = check_sheet(
      R"({"ores": [{}, {}, {}], "production": {"ores": [)" + entries + R"(], "energy_mwh": 2450}})",
      WINDOW_GRIDS);
  ASSERT_TRUE(fits.sheet.has_value()) << fits.faults.front();
  EXPECT_EQ(fits.sheet->production.energy_mwh, 2450.0);
  EXPECT_EQ(fits.sheet->production.ores_charged_mt,
            (std::vector<std::optional<double>>{NONE, NONE, 4.0}));
}

}  // namespace
}  // namespace smeltwise::sheet
