// The sheet's "furnace" section: read over the product's defaults, written with only what
// differs, refused with the place named.
#include "sheet/furnace_section.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sheet/sheet.hpp"

namespace smeltwise::sheet {
namespace {

using chemistry::FurnaceSettings;
using chemistry::Product;

// The expected settings start as the product's defaults, with just the members the sheet names
// changed. Comparing the whole struct then shows a value read into the wrong member and a default
// lost on the way alike.
TEST(FurnaceSection, ReadsOverTheProductsDefaults) {
  const auto sheet = parse_sheet(R"({"product": "HC SiMn", "furnace": {
      "recovery": {"Mn": 0.78, "Fe": 0.97},
      "carbon_excess": 0.2,
      "windows": {"Mn": {"low": 0.98}, "slag_mt": {"low": 0.6, "high": 1.2}},
      "penalties": {"MnO": 1e5, "slag": 250},
      "entry_ranges": {"Mn": {"high": 69}, "Si": {"high": 18}}}})");
  ASSERT_TRUE(sheet) << sheet.error();
  // The section is held as an optional, so its presence is settled before the comparison at the
  // end dereferences it.
  ASSERT_TRUE(sheet->furnace);
  FurnaceSettings expected = chemistry::default_furnace_settings(Product::hc_simn);
  expected.recovery.Mn = 0.78;
  expected.recovery.Fe = 0.97;
  expected.carbon_excess = 0.2;
  // The sheet gives this window's low end alone, so the default high end has to survive. The slag
  // window below is given both ends and is replaced whole.
  expected.mn_window.low = 0.98;
  expected.slag_window = {0.6, 1.2};
  expected.penalties.mno = 1e5;
  expected.penalties.slag = 250;
  // In the entry ranges only the high ends are given. A reader that built a fresh range from each
  // object would lose the default low ends and fail the comparison.
  expected.entry.Mn.high = 69;
  expected.entry.Si.high = 18;
  EXPECT_EQ(*sheet->furnace, expected);
}

// A missing section leaves the optional empty rather than filled with the defaults, and the writer
// adds no section of its own.
TEST(FurnaceSection, SheetWithoutItHasNoSettings) {
  const auto sheet = parse_sheet(R"({"product": "HC FeMn"})");
  ASSERT_TRUE(sheet);
  EXPECT_FALSE(sheet->furnace);
  EXPECT_EQ(sheet_to_json(*sheet).find("furnace"), std::string::npos);
}

// Only what differs is written, and what is written reads back as the same settings; whatever
// the order of the keys in the file, the section may stand anywhere in it.
TEST(FurnaceSection, RoundTripWritesOnlyWhatDiffers) {
  // This sheet is built by hand instead of parsed, so the product is set first and the targets are
  // started from it.
  Sheet sheet;
  sheet.product = Product::hc_femn;
  sheet.targets = start_targets(sheet.product);
  FurnaceSettings s = chemistry::default_furnace_settings(Product::hc_femn);
  // Settings equal to the defaults differ in nothing, so no section is written at all. Such a
  // sheet therefore reads back with no settings, not with a copy of the defaults.
  sheet.furnace = s;
  EXPECT_EQ(sheet_to_json(sheet).find("furnace"), std::string::npos);

  // One member changes in each of three groups. The Fe window's high end goes from its default
  // 1.25 to 1.3 while its low end stays, so only "high" may appear under "Fe".
  s.recovery.Mn = 0.78;
  s.fe_window.high = 1.3;
  s.entry.Mn.high = 80;
  sheet.furnace = s;
  const std::string json = sheet_to_json(sheet);
  const auto doc = nlohmann::ordered_json::parse(json);
  // Both sides are parsed before they are compared, so spacing does not count. The comparison
  // covers the whole section: a default written needlessly fails it just as a missing change does.
  EXPECT_EQ(doc["furnace"], nlohmann::ordered_json::parse(R"({
      "recovery": {"Mn": 0.78}, "windows": {"Fe": {"high": 1.3}},
      "entry_ranges": {"Mn": {"high": 80}}})"));
  const auto back = parse_sheet(json);
  ASSERT_TRUE(back) << back.error();
  // An empty optional is never equal to a value, so this line also checks that the section came
  // back at all.
  EXPECT_EQ(back->furnace, s);

  // The section stands before the product here. A sheet that names no product is read as HC FeMn,
  // so the reader must not settle on a set of defaults as soon as it meets the section; it has to
  // wait for the product.
  const auto first =
      parse_sheet(R"({"furnace": {"recovery": {"Mn": 0.78}}, "product": "HC SiMn"})");
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->furnace->recovery.Mn, 0.78);
  EXPECT_EQ(first->furnace->recovery.S, 0.08);  // HC SiMn's default, although read before it
}

// The energy's price and coefficients and the carbon ceiling read and write like the others;
// a sheet without a ceiling has none, and none is written.
TEST(FurnaceSection, EnergyAndCarbonCeilingRoundTrip) {
  // The energy keys carry their unit, as in "loss_kwh_per_mt", where the members have the bare
  // name, as in loss. Reader and writer both have to map between the two.
  const auto sheet = parse_sheet(R"({"product": "HC SiMn", "furnace": {
      "carbon_ceiling": 1.3,
      "energy": {"price_per_kwh": 0.08, "loss_kwh_per_mt": 520, "mno2_kwh_per_mt": -700}}})");
  ASSERT_TRUE(sheet) << sheet.error();
  FurnaceSettings expected = chemistry::default_furnace_settings(Product::hc_simn);
  // The defaults hold no ceiling, so the one found in the parsed settings can only have come from
  // the sheet.
  EXPECT_FALSE(expected.carbon_ceiling);
  expected.carbon_ceiling = 1.3;
  expected.energy.price_per_kwh = 0.08;
  expected.energy.loss = 520;
  expected.energy.mno2 = -700;
  EXPECT_EQ(sheet->furnace, expected);

  const auto doc = nlohmann::ordered_json::parse(sheet_to_json(*sheet));
  // ordered_json compares objects with their keys in order. The sheet gave the loss before the
  // MnO2 heat and the expected text has them the other way round, because the writer follows its
  // own order and not that of the file read.
  EXPECT_EQ(doc["furnace"], nlohmann::ordered_json::parse(R"({"carbon_ceiling": 1.3,
      "energy": {"price_per_kwh": 0.08, "mno2_kwh_per_mt": -700, "loss_kwh_per_mt": 520}})"));
  // Only the ceiling is cleared in the copy. The energy settings still differ from the defaults,
  // so the section is still written and the check below looks for the ceiling's key inside it.
  Sheet without = *sheet;
  without.furnace->carbon_ceiling.reset();
  EXPECT_EQ(
      nlohmann::ordered_json::parse(sheet_to_json(without))["furnace"].count("carbon_ceiling"), 0U);
}

// One row ties a key of the file to the coefficient it stands for. The pointer to member lets a
// single test body set any of the coefficients in the expected settings.
struct EnergyKeyRow {
  const char* key;
  double chemistry::EnergySettings::*member;
  // A value outside the range would be refused on reading, and one equal to a default would be
  // left out on writing; either would fail the row without saying anything about the mapping. For
  // example, -740 for the MnO2 heat lies within -1000 to -500.
  double value;  // within the key's range, and no product's default
};

// GoogleTest finds this operator through the row's namespace and prints the key in its messages;
// without it a failing row would show as raw bytes.
std::ostream& operator<<(std::ostream& os, const EnergyKeyRow& row) { return os << row.key; }

class EnergyKeys : public ::testing::TestWithParam<EnergyKeyRow> {};

// Each key reads into its own coefficient, and that coefficient alone is written back under
// the same key: a key read into or written from its neighbour shows here.
TEST_P(EnergyKeys, ReadIntoTheirOwnCoefficientAndWriteItBack) {
  const EnergyKeyRow& row = GetParam();
  // Each product brings its own defaults, so the mapping and the rule of writing only differences
  // are checked over both.
  for (const Product product : {Product::hc_femn, Product::hc_simn}) {
    // Doubled braces are fmt's way to write a literal brace. For the row "mn_kwh_per_mt" the
    // section becomes an object "energy" holding that one key with the value 1400.
    const std::string section =
        fmt::format(R"({{"energy": {{"{}": {}}}}})", row.key, chemistry::setting_text(row.value));
    // The section goes in as an argument, so fmt copies its braces as they are and does not read
    // them as placeholders.
    const auto sheet = parse_sheet(fmt::format(R"({{"product": "{}", "furnace": {}}})",
                                               chemistry::product_name(product), section));
    ASSERT_TRUE(sheet) << sheet.error();
    FurnaceSettings expected = chemistry::default_furnace_settings(product);
    // The member access binds before the pointer to member, so this picks the row's coefficient
    // within expected.energy. All other settings stay at their defaults, and a value that landed
    // in a neighbour makes two members differ.
    expected.energy.*row.member = row.value;
    EXPECT_EQ(sheet->furnace, expected);
    const auto doc = nlohmann::ordered_json::parse(sheet_to_json(*sheet));
    // The same text serves as input and as expected output, which holds only because it names a
    // single value that differs from the default.
    EXPECT_EQ(doc["furnace"], nlohmann::ordered_json::parse(section));
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(AllTwelve, EnergyKeys, ::testing::Values(
  EnergyKeyRow{"price_per_kwh",            &chemistry::EnergySettings::price_per_kwh, 0.07},
  EnergyKeyRow{"mn_kwh_per_mt",            &chemistry::EnergySettings::mn,            1400},
  EnergyKeyRow{"mno2_kwh_per_mt",          &chemistry::EnergySettings::mno2,          -740},
  EnergyKeyRow{"feo_kwh_per_mt",           &chemistry::EnergySettings::feo,           810},
  EnergyKeyRow{"fe2o3_kwh_per_mt",         &chemistry::EnergySettings::fe2o3,         -60},
  EnergyKeyRow{"si_kwh_per_mt",            &chemistry::EnergySettings::si,            6800},
  EnergyKeyRow{"slag_kwh_per_mt",          &chemistry::EnergySettings::slag,          520},
  EnergyKeyRow{"metal_kwh_per_mt",         &chemistry::EnergySettings::metal,         420},
  EnergyKeyRow{"water_kwh_per_mt",         &chemistry::EnergySettings::water,         840},
  EnergyKeyRow{"ore_vm_kwh_per_mt",        &chemistry::EnergySettings::ore_vm,        1120},
  EnergyKeyRow{"excess_carbon_kwh_per_mt", &chemistry::EnergySettings::excess_carbon, 4000},
  EnergyKeyRow{"loss_kwh_per_mt",          &chemistry::EnergySettings::loss,          380}
), [](const auto& info) { return std::string(info.param.key); });
// clang-format on

// Text in the file goes through the plain reader or the full parser; both give the same.
TEST(FurnaceSection, EscapedTextReadsTheSameSettings) {
  const auto plain = parse_sheet(R"({"furnace": {"recovery": {"Fe": 0.97}}})");
  // In a raw string C++ leaves the escape as six characters, so it is the sheet's parser that
  // turns it into the letter e and arrives at the key "Fe".
  const auto escaped = parse_sheet(R"({"furnace": {"recovery": {"F\u0065": 0.97}}})");
  ASSERT_TRUE(plain);
  ASSERT_TRUE(escaped) << escaped.error();
  EXPECT_EQ(plain->furnace, escaped->furnace);
}

// The name becomes the suffix of the test's name, so it must be unique among the rows and made of
// letters, digits and underscores. The message is the complete error text.
struct RefusalRow {
  const char* name;
  const char* json;
  const char* message;
};

// Failure messages then show the row's short name instead of its three pointers.
std::ostream& operator<<(std::ostream& os, const RefusalRow& row) { return os << row.name; }

class FurnaceRefusals : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(FurnaceRefusals, NameThePlace) {
  // A row without a product is read as HC FeMn, and its defaults take part in the checks.
  // "window_inverted" gives just a low end of 1.3, which is refused against the default high end
  // of 1.25.
  const auto sheet = parse_sheet(GetParam().json);
  ASSERT_FALSE(sheet);
  // The text is compared whole, so the path to the key, the number as printed and the ends of the
  // range are all fixed by the rows. Changing a range or the list of keys means changing the rows
  // that quote it.
  EXPECT_EQ(sheet.error(), GetParam().message);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, FurnaceRefusals, ::testing::Values(
  RefusalRow{"rate_above_one",  R"({"furnace": {"recovery": {"Mn": 1.2}}})",
             "furnace, \"recovery\", \"Mn\": 1.2 is outside 0.3 to 1"},
  RefusalRow{"rate_negative",   R"({"furnace": {"recovery": {"S": -0.5}}})",
             "furnace, \"recovery\", \"S\": -0.5 is outside 0 to 0.5"},
  RefusalRow{"window_inverted", R"({"furnace": {"windows": {"Fe": {"low": 1.3}}}})",
             "furnace, \"windows\", \"Fe\": the low end 1.3 lies above the high end 1.25"},
  RefusalRow{"range_inverted",  R"({"furnace": {"entry_ranges": {"C": {"low": 8, "high": 7.5}}}})",
             "furnace, \"entry_ranges\", \"C\": the low end 8 lies above the high end 7.5"},
  RefusalRow{"unknown_key",     R"({"furnace": {"colour": 1}})",
             "furnace: unknown key \"colour\" for HC FeMn (the keys are \"recovery\", \"carbon_excess\", "
             "\"carbon_ceiling\", \"windows\", \"allowances\", \"slag\", \"penalties\", \"entry_ranges\", "
             "\"energy\")"},
  RefusalRow{"price_too_dear",  R"({"furnace": {"energy": {"price_per_kwh": 11}}})",
             "furnace, \"energy\", \"price_per_kwh\": 11 is outside 0 to 10"},
  RefusalRow{"price_negative",  R"({"furnace": {"energy": {"price_per_kwh": -0.1}}})",
             "furnace, \"energy\", \"price_per_kwh\": -0.1 is outside 0 to 10"},
  RefusalRow{"kwh_too_large",   R"({"furnace": {"energy": {"si_kwh_per_mt": 30000}}})",
             "furnace, \"energy\", \"si_kwh_per_mt\": 30000 is outside 5000 to 9000"},
  // A heat that pays the optimiser for charging wet sand or pure graphite is no furnace's.
  RefusalRow{"water_heat_negative", R"({"furnace": {"energy": {"water_kwh_per_mt": -10000}}})",
             "furnace, \"energy\", \"water_kwh_per_mt\": -10000 is outside 0 to 1500"},
  RefusalRow{"excess_carbon_credit", R"({"furnace": {"energy": {"excess_carbon_kwh_per_mt": -10000}}})",
             "furnace, \"energy\", \"excess_carbon_kwh_per_mt\": -10000 is outside 0 to 6000"},
  RefusalRow{"heat_loss_negative", R"({"furnace": {"energy": {"loss_kwh_per_mt": -27.44}}})",
             "furnace, \"energy\", \"loss_kwh_per_mt\": -27.44 is outside 0 to 3000"},
  RefusalRow{"credit_turned_cost", R"({"furnace": {"energy": {"mno2_kwh_per_mt": 749}}})",
             "furnace, \"energy\", \"mno2_kwh_per_mt\": 749 is outside -1000 to -500"},
  RefusalRow{"recovery_near_zero", R"({"furnace": {"recovery": {"Fe": 0.001}}})",
             "furnace, \"recovery\", \"Fe\": 0.001 is outside 0.3 to 1"},
  RefusalRow{"energy_unknown",  R"({"furnace": {"energy": {"kwh": 1}}})",
             "furnace, \"energy\": unknown key \"kwh\" for HC FeMn (the keys are \"price_per_kwh\", "
             "\"mn_kwh_per_mt\", \"mno2_kwh_per_mt\", \"feo_kwh_per_mt\", \"fe2o3_kwh_per_mt\", "
             "\"si_kwh_per_mt\", \"slag_kwh_per_mt\", \"metal_kwh_per_mt\", \"water_kwh_per_mt\", "
             "\"ore_vm_kwh_per_mt\", \"excess_carbon_kwh_per_mt\", \"loss_kwh_per_mt\")"},
  // Below 1 the ceiling would refuse the carbon the reduction itself needs.
  RefusalRow{"ceiling_below_need", R"({"furnace": {"carbon_ceiling": 0.9}})",
             "furnace, \"carbon_ceiling\": 0.9 is outside 1 to 10"},
  RefusalRow{"ceiling_too_high", R"({"furnace": {"carbon_ceiling": 12}})",
             "furnace, \"carbon_ceiling\": 12 is outside 1 to 10"},
  RefusalRow{"ceiling_null",    R"({"furnace": {"carbon_ceiling": null}})",
             "furnace, \"carbon_ceiling\": expected a number, found null"},
  RefusalRow{"other_product",   R"({"product": "HC FeMn", "furnace": {"windows": {"slag_mt": {"low": 1}}}})",
             "furnace, \"windows\": unknown key \"slag_mt\" for HC FeMn (the keys are \"Mn\", \"Fe\", \"basicity\")"},
  RefusalRow{"text_value",      R"({"furnace": {"recovery": {"Mn": "0.8"}}})",
             "furnace, \"recovery\", \"Mn\": expected a number, found a text"},
  // A number too close to 0 for a double is a number out of range, not a text.
  RefusalRow{"rate_underflows", R"({"furnace": {"recovery": {"Mn": 1e-400}}})",
             "furnace, \"recovery\", \"Mn\": the number 1e-400 is out of range"},
  RefusalRow{"null_value",      R"({"furnace": {"carbon_excess": null}})",
             "furnace, \"carbon_excess\": expected a number, found null"},
  RefusalRow{"group_number",    R"({"furnace": {"recovery": 0.8}})",
             "furnace, \"recovery\": expected an object of settings, found a number"},
  RefusalRow{"group_list",      R"({"furnace": {"windows": {"Mn": [0.9, 1.1]}}})",
             "furnace, \"windows\", \"Mn\": expected an object of settings, found a list"},
  RefusalRow{"section_list",    R"({"furnace": [1]})",
             "furnace: expected an object of settings, found a list"},
  RefusalRow{"section_number",  R"({"furnace": 3})",
             "furnace: expected an object of settings, found a number"},
  RefusalRow{"repeated_key",    R"({"furnace": {"recovery": {"Mn": 0.8, "Mn": 0.7}}})",
             "The key \"Mn\" appears twice in furnace, \"recovery\"; each key may be given once"},
  // The grids' faults are checked before the furnace's.
  RefusalRow{"grid_first",      R"({"furnace": {"recovery": {"Mn": 2}}, "ores": [{"MnO %": "x"}]})",
             "ores, row 1, column \"MnO %\": the text \"x\" is refused (a grid field takes up to three "
             "digits, optionally a point and up to three decimals; no sign, space, comma or exponent)"}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace smeltwise::sheet
