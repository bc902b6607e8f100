// The sheet file: what a valid sheet yields, the start values of absent targets, how JSON numbers
// become field texts, every refusal with its message, the round trip through sheet_to_json, and
// the example sheets that ship with the program.
#include "sheet/sheet.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "chemistry/constants.hpp"
#include "entry/derived_columns.hpp"
#include "support/wake_up_alarm.hpp"

namespace smeltwise::sheet {
namespace {

using chemistry::Product;
using entry::FieldTexts;
namespace fs = std::filesystem;

// The example sheet that smeltwise-cli --help shows.
constexpr const char* DESCRIBED_SHEET = R"({"product": "HC FeMn",
 "targets": {"Mn %": "75", "Si %": "1.5", "C %": "7.0", "P %": "0.20", "S %": "0.05", "S.Basicity": "0.6", "Total MT": "1.0"},
 "ores": [{"Ore Name": "Ore A", "Mois%": "8", "MnO2 %": "55", "Fe2O3 %": "6", "SiO2 %": "5", "Cost/MT": "210"}],
 "reductants_fluxes": [{"Reductants & Fluxs Names": "Coke", "Moi %": "8", "Ash %": "12", "FC %": "85", "SiO2 %": "50", "Cost/MT": "320"}]})";

Sheet parsed(std::string_view json) {
  auto sheet = parse_sheet(json);
  EXPECT_TRUE(sheet.has_value()) << sheet.error();
  return sheet ? sheet.value() : Sheet{};
}

// A row with every column of the grid, empty except for `cells`.
FieldTexts full_row(std::span<const std::string_view> columns, const FieldTexts& cells) {
  FieldTexts row;
  for (const auto title : columns) row.emplace(std::string(title), "");
  for (const auto& [title, text] : cells) row[title] = text;
  return row;
}

TEST(ParseSheet, DescribedSheetGivesTheFieldTextsWithEveryColumnPresent) {
  const Sheet sheet = parsed(DESCRIBED_SHEET);
  EXPECT_EQ(sheet.product, Product::hc_femn);
  const FieldTexts targets{{"Mn %", "75"},        {"Fe %", ""},       {"Si %", "1.5"},
                           {"C %", "7.0"},        {"P %", "0.20"},    {"S %", "0.05"},
                           {"S.Basicity", "0.6"}, {"Total MT", "1.0"}};
  EXPECT_EQ(sheet.targets, targets);
  ASSERT_EQ(sheet.ores.size(), 1U);
  EXPECT_EQ(sheet.ores[0], full_row(chemistry::ORE_COLUMNS, {{"Ore Name", "Ore A"},
                                                             {"Mois%", "8"},
                                                             {"MnO2 %", "55"},
                                                             {"Fe2O3 %", "6"},
                                                             {"SiO2 %", "5"},
                                                             {"Cost/MT", "210"}}));
  ASSERT_EQ(sheet.reductants_fluxes.size(), 1U);
  EXPECT_EQ(sheet.reductants_fluxes[0],
            full_row(chemistry::RF_COLUMNS, {{"Reductants & Fluxs Names", "Coke"},
                                             {"Moi %", "8"},
                                             {"Ash %", "12"},
                                             {"FC %", "85"},
                                             {"SiO2 %", "50"},
                                             {"Cost/MT", "320"}}));
}

// A sheet is the fields as they stand: derived columns that disagree with the oxides, a ratio
// that does not follow from them, texts such as "12." or "." and names with spaces are kept.
TEST(ParseSheet, KeepsTextsAsTheyStandWithoutRecalculating) {
  const Sheet sheet = parsed(R"({"ores": [
      {"Ore Name": "  Ore, with \"quotes\"  ", "MnO %": "60", "Mn %": "12.", "Mn/Fe": "999.999",
       "Fe %": ".", "Cost/MT": ".5"},
      {},
      {"Ore Name": "Only a name"}]})");
  ASSERT_EQ(sheet.ores.size(), 3U);
  EXPECT_EQ(sheet.ores[0].at("Ore Name"), "  Ore, with \"quotes\"  ");
  EXPECT_EQ(sheet.ores[0].at("Mn %"), "12.");
  EXPECT_EQ(sheet.ores[0].at("Mn/Fe"), "999.999");
  EXPECT_EQ(sheet.ores[0].at("Fe %"), ".");
  EXPECT_EQ(sheet.ores[0].at("Cost/MT"), ".5");
  EXPECT_EQ(sheet.ores[1], full_row(chemistry::ORE_COLUMNS, {}));
  EXPECT_EQ(sheet.ores[2].at("Ore Name"), "Only a name");
  EXPECT_TRUE(sheet.reductants_fluxes.empty());
}

TEST(ParseSheet, AnyNumberOfRowsIsTaken) {
  std::string json = R"({"reductants_fluxes": [)";
  for (int i = 0; i < 25; ++i) {
    if (i > 0) json += ",";
    json += R"({"Reductants & Fluxs Names": "Flux )" + std::to_string(i) + R"(", "CaO %": "50"})";
  }
  json += "]}";
  const Sheet sheet = parsed(json);
  ASSERT_EQ(sheet.reductants_fluxes.size(), 25U);
  EXPECT_EQ(sheet.reductants_fluxes[24].at("Reductants & Fluxs Names"), "Flux 24");
}

// ---- Start values of absent targets ----

struct StartCase {
  const char* name;
  const char* json;
  Product product;
  FieldTexts targets;
};

std::ostream& operator<<(std::ostream& os, const StartCase& row) { return os << row.name; }

class AbsentTargets : public ::testing::TestWithParam<StartCase> {};

TEST_P(AbsentTargets, KeepWhatTheWindowShowsAtStartForTheProduct) {
  const StartCase& row = GetParam();
  const Sheet sheet = parsed(row.json);
  EXPECT_EQ(sheet.product, row.product);
  EXPECT_EQ(sheet.targets, row.targets);
}

const FieldTexts FEMN_START{{"Mn %", "75"},        {"Fe %", ""},       {"Si %", "1.5"},
                            {"C %", "7.0"},        {"P %", "0.20"},    {"S %", "0.05"},
                            {"S.Basicity", "0.6"}, {"Total MT", "1.0"}};
const FieldTexts SIMN_START{{"Mn %", "62"},         {"Fe %", ""},       {"Si %", "16"},
                            {"C %", "2.0"},         {"P %", "0.25"},    {"S %", "0.05"},
                            {"S.Basicity", "0.70"}, {"Total MT", "1.0"}};

FieldTexts with(FieldTexts texts, const FieldTexts& changes) {
  for (const auto& [title, text] : changes) texts[title] = text;
  return texts;
}

std::string start_name(const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Products, AbsentTargets, ::testing::Values(
  StartCase{"empty_sheet_is_hc_femn",  "{}",                                         Product::hc_femn, FEMN_START},
  StartCase{"hc_femn_no_targets",      R"({"product": "HC FeMn"})",                  Product::hc_femn, FEMN_START},
  StartCase{"hc_simn_no_targets",      R"({"product": "HC SiMn", "targets": {}})",   Product::hc_simn, SIMN_START},
  StartCase{"hc_simn_some_targets",    R"({"product": "HC SiMn", "targets": {"Mn %": "60", "Total MT": "25"}})",
                                       Product::hc_simn, with(SIMN_START, {{"Mn %", "60"}, {"Total MT", "25"}})},
  // An emptied field stays empty: only an absent key takes the start value.
  StartCase{"empty_text_stays_empty",  R"({"targets": {"Mn %": "", "S %": " 0.05 "}})",
                                       Product::hc_femn, with(FEMN_START, {{"Mn %", ""}, {"S %", " 0.05 "}})},
  StartCase{"fe_is_kept_as_given",     R"({"targets": {"Fe %": "16.25"}})",
                                       Product::hc_femn, with(FEMN_START, {{"Fe %", "16.25"}})}
), start_name);
// clang-format on

TEST(StartTargets, AreThePresetsWithFeEmptyAndOneTonne) {
  EXPECT_EQ(start_targets(Product::hc_femn), FEMN_START);
  EXPECT_EQ(start_targets(Product::hc_simn), SIMN_START);
}

// ---- JSON numbers ----

// A number stands for the text it is written with, so a sheet saved by hand with numbers reads
// exactly as the same sheet with texts would: "0.20" keeps its zero, an exponent stays one.
TEST(ParseSheet, NumbersStandForTheTextTheyAreWrittenWith) {
  const Sheet sheet =
      parsed(R"({"targets": {"Mn %": 75, "P %": 0.20, "Total MT": 5e2, "S %": 5.0E-2},
      "ores": [{"Ore Name": 7, "MnO2 %": 55.50, "Cost/MT": 210, "Mn/Fe": 0}]})");
  EXPECT_EQ(sheet.targets.at("Mn %"), "75");
  EXPECT_EQ(sheet.targets.at("P %"), "0.20");
  EXPECT_EQ(sheet.targets.at("Total MT"), "5e2");
  EXPECT_EQ(sheet.targets.at("S %"), "5.0E-2");
  EXPECT_EQ(sheet.ores[0].at("Ore Name"), "7");
  EXPECT_EQ(sheet.ores[0].at("MnO2 %"), "55.50");
  EXPECT_EQ(sheet.ores[0].at("Cost/MT"), "210");
  EXPECT_EQ(sheet.ores[0].at("Mn/Fe"), "0");
}

TEST(ParseSheet, NumbersGoThroughTheFieldRulesLikeTexts) {
  EXPECT_EQ(parse_sheet(R"({"ores": [{"Cost/MT": 1000}]})").error(),
            "ores, row 1, column \"Cost/MT\": the text \"1000\" is refused (a grid field takes up "
            "to three digits, optionally a point and up to three decimals; no sign, space, comma "
            "or exponent)");
  EXPECT_EQ(parse_sheet(R"({"ores": [{"MnO %": 1e1}]})").error(),
            "ores, row 1, column \"MnO %\": the text \"1e1\" is refused (a grid field takes up "
            "to three digits, optionally a point and up to three decimals; no sign, space, comma "
            "or exponent)");
  EXPECT_FALSE(parse_sheet(R"({"targets": {"Mn %": -75}})").has_value());
}

// ---- Refusals ----

struct RefusalCase {
  const char* name;
  const char* json;
  std::string message;
};

std::ostream& operator<<(std::ostream& os, const RefusalCase& row) { return os << row.name; }

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, NameWhatIsWrongAndWhere) {
  const RefusalCase& row = GetParam();
  const auto sheet = parse_sheet(row.json);
  ASSERT_FALSE(sheet.has_value());
  EXPECT_EQ(sheet.error(), row.message);
}

std::string refusal_name(const ::testing::TestParamInfo<RefusalCase>& info) {
  return info.param.name;
}

constexpr const char* GRID_RULE =
    " is refused (a grid field takes up to three digits, optionally a point and up to three "
    "decimals; no sign, space, comma or exponent)";
constexpr const char* TARGET_RULE =
    " is refused (a target field takes up to three digits, optionally a point and up to three "
    "decimals, optionally followed by e or E, a sign and one or two digits)";

std::string refused(const std::string& where, const std::string& rule) { return where + rule; }
// The refusal with `hint` put inside its closing parenthesis.
std::string with_hint(std::string refusal, const std::string& hint) {
  refusal.insert(refusal.size() - 1, hint);
  return refusal;
}

const std::string ORE_TITLES =
    "\"Ore Name\", \"VM%\", \"Mois%\", \"MnO %\", \"MnO2 %\", \"FeO %\", \"Fe2O3 %\", \"Mn %\", "
    "\"Fe %\", \"SiO2 %\", \"Si %\", \"Al2O3 %\", \"CaO %\", \"MgO %\", \"P2O5 %\", \"P %\", "
    "\"SO3 %\", \"S %\", \"Mn/Fe\", \"Cost/MT\"";
const std::string RF_TITLES =
    "\"Reductants & Fluxs Names\", \"Moi %\", \"VM %\", \"Ash %\", \"FC %\", \"SiO2 %\", "
    "\"Si %\", \"FeO %\", \"Fe2O3 %\", \"Fe %\", \"P2O5 %\", \"P %\", \"SO3 %\", \"S %\", "
    "\"Al2O3 %\", \"CaO %\", \"MgO %\", \"Cost/MT\"";
const std::string TARGET_TITLES =
    "\"Mn %\", \"Fe %\", \"Si %\", \"C %\", \"P %\", \"S %\", \"S.Basicity\", \"Total MT\"";
const std::string KEYS =
    "\"product\", \"targets\", \"ores\", \"reductants_fluxes\", \"limits\", \"furnace\", "
    "\"production\", \"scenarios\"";

// clang-format off
const std::vector<RefusalCase> REFUSALS{
  {"unknown_product",      R"({"product": "LC FeMn"})",
                           "product: unknown product \"LC FeMn\" (expected \"HC FeMn\", \"HC SiMn\")"},
  {"product_spelled_case", R"({"product": "hc femn"})",
                           "product: unknown product \"hc femn\" (expected \"HC FeMn\", \"HC SiMn\")"},
  {"product_not_text",     R"({"product": null})",         "product: expected a text, found null"},
  {"unknown_top_key",      R"({"product": "HC FeMn", "notes": "x"})",
                           ("Unknown key \"notes\" in the sheet (the keys are " + KEYS + ")")},
  {"top_level_list",       R"([1, 2])",
                           ("The sheet must be a JSON object with the keys " + KEYS + ", found a list")},
  {"unknown_target",       R"({"targets": {"Mn": "75"}})",
                           ("targets: unknown target \"Mn\" (the targets are " + TARGET_TITLES + ")")},
  {"targets_not_object",   R"({"targets": ["75"]})",       "targets: expected an object of target texts, found a list"},
  // A file holds the texts as they stand: the decimal comma the window reads is refused here,
  // with the text to write.
  {"refused_target",       R"({"targets": {"Si %": "1,5"}})",
                           with_hint(refused("targets, \"Si %\": the text \"1,5\"", TARGET_RULE),
                                     "; write the decimal point as a point: \"1.5\"")},
  {"decimal_comma_cell",   R"({"ores": [{"MnO %": "45,5"}]})",
                           with_hint(refused("ores, row 1, column \"MnO %\": the text \"45,5\"", GRID_RULE),
                                     "; write the decimal point as a point: \"45.5\"")},
  {"thousands_group_cell", R"({"ores": [{"Cost/MT": "1,234"}]})",
                           with_hint(refused("ores, row 1, column \"Cost/MT\": the text \"1,234\"", GRID_RULE),
                                     "; write the decimal point as a point")},
  {"target_exponent_3",    R"({"targets": {"Total MT": "1e100"}})",
                           refused("targets, \"Total MT\": the text \"1e100\"", TARGET_RULE)},
  {"target_true",          R"({"targets": {"C %": true}})",
                           "targets, \"C %\": expected a text or a number, found true"},
  {"ores_not_list",        R"({"ores": {"Ore Name": "A"}})", "ores: expected a list of rows, found an object"},
  {"ore_row_not_object",   R"({"ores": [{}, "Ore A"]})",   "ores, row 2: expected an object of column texts, found a text"},
  {"unknown_ore_column",   R"({"ores": [{"Ore Name": "A"}, {"MnO2%": "50"}]})",
                           ("ores, row 2: unknown column \"MnO2%\" (the columns are " + ORE_TITLES + ")")},
  {"rf_column_in_ore",     R"({"ores": [{"FC %": "80"}]})",
                           ("ores, row 1: unknown column \"FC %\" (the columns are " + ORE_TITLES + ")")},
  {"unknown_rf_column",    R"({"reductants_fluxes": [{"Ore Name": "Coke"}]})",
                           ("reductants_fluxes, row 1: unknown column \"Ore Name\" (the columns are " + RF_TITLES + ")")},
  {"refused_ore_cell",     R"({"ores": [{"Ore Name": "A"}, {"Ore Name": "B"}, {"Ore Name": "C", "MnO2 %": "55.5555"}]})",
                           refused("ores, row 3, column \"MnO2 %\": the text \"55.5555\"", GRID_RULE)},
  {"refused_ratio_cell",   R"({"ores": [{"Mn/Fe": "1000"}]})",
                           refused("ores, row 1, column \"Mn/Fe\": the text \"1000\"", GRID_RULE)},
  {"refused_rf_cell",      R"({"reductants_fluxes": [{"Reductants & Fluxs Names": "Coke", "FC %": " 85"}]})",
                           refused("reductants_fluxes, row 1, column \"FC %\": the text \" 85\"", GRID_RULE)},
  {"negative_cost",        R"({"reductants_fluxes": [{"Cost/MT": "-5"}]})",
                           refused("reductants_fluxes, row 1, column \"Cost/MT\": the text \"-5\"", GRID_RULE)},
  {"cell_null",            R"({"ores": [{"SiO2 %": null}]})",
                           "ores, row 1, column \"SiO2 %\": expected a text or a number, found null"},
  {"cell_list",            R"({"reductants_fluxes": [{"CaO %": ["50"]}]})",
                           "reductants_fluxes, row 1, column \"CaO %\": expected a text or a number, found a list"},
  // The last of two equal keys would otherwise win without a word.
  {"repeated_target",      R"({"targets": {"Mn %": "75", "Mn %": "70"}})",
                           "The key \"Mn %\" appears twice in targets; each key may be given once"},
  {"repeated_column",      R"({"ores": [{}, {"Cost/MT": "1", "Cost/MT": "2"}]})",
                           "The key \"Cost/MT\" appears twice in ores, row 2; each key may be given once"},
  {"repeated_top_key",     R"({"ores": [], "ores": []})",
                           "The key \"ores\" appears twice in the sheet; each key may be given once"},
  // Found by fuzzing: a number beyond a double was refused without saying where it stood.
  {"target_number_overflow", R"({"targets": {"Mn %": 9e999}})",
                           "targets, \"Mn %\": the number 9e999 is too large to read"},
  {"cell_number_overflow", R"({"ores": [{"Ore Name": "A", "MnO %": -1E400}]})",
                           "ores, row 1, column \"MnO %\": the number -1E400 is too large to read"},
  {"sheet_number_overflow", "1e309",  "The sheet: the number 1e309 is too large to read"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sheet, Refusals, ::testing::ValuesIn(REFUSALS), refusal_name);

TEST(ParseSheet, BadJsonIsRefusedWithTheParsersPlace) {
  for (const char* json :
       {"", "{", R"({"product": "HC FeMn",})", "{'product': 'HC FeMn'}", "{} {}", "\x7f"}) {
    const auto sheet = parse_sheet(json);
    ASSERT_FALSE(sheet.has_value()) << json;
    EXPECT_EQ(sheet.error().rfind("The sheet is not valid JSON: parse error at line ", 0), 0U)
        << sheet.error();
  }
}

// Text that is not UTF-8 was refused with the raw byte in the message (a UTF-16 file: "last
// read: '\xFF'"); it is now named as such, with the byte written in hex and its place.
TEST(ParseSheet, InvalidUtf8IsRefusedAsNotUtf8WithTheByteInHex) {
  const auto sheet = parse_sheet("{\"ores\": [{\"Ore Name\": \"Ore \xC3\"}]}");
  ASSERT_FALSE(sheet.has_value());
  EXPECT_EQ(sheet.error(),
            "The sheet is not UTF-8 text: the byte 0xC3 at line 1, column 29 starts no UTF-8 "
            "character");
  EXPECT_EQ(parse_sheet("{}\n\xff").error(),
            "The sheet is not UTF-8 text: the byte 0xFF at line 2, column 1 starts no UTF-8 "
            "character");
  EXPECT_EQ(parse_sheet(std::string_view("{\"product\": \"HC\0FeMn\"}", 22)).error(),
            "The sheet is not UTF-8 text: the byte 0x00 at line 1, column 16 is a zero byte");
}

// UTF-16 encodes the same text; for a plain JSON sheet the encoding shows in its first bytes.
std::string encoded(std::string_view text, bool big_endian, int width, bool bom) {
  std::string out;
  const auto put = [&](unsigned code) {
    for (int k = 0; k < width; ++k) {
      const int shift = big_endian ? 8 * (width - 1 - k) : 8 * k;
      out += static_cast<char>((code >> shift) & 0xFF);
    }
  };
  if (bom) put(0xFEFF);
  for (const char c : text) put(static_cast<unsigned char>(c));
  return out;
}

TEST(ParseSheet, SheetsInUtf16OrUtf32SaySoWithoutRawBytes) {
  const std::string json = R"({"product": "HC SiMn"})";
  struct Case {
    bool big_endian;
    int width;
    bool bom;
    const char* seems;
  };
  for (const Case& c :
       {Case{false, 2, true, "UTF-16 (little-endian)"}, Case{true, 2, true, "UTF-16 (big-endian)"},
        Case{false, 2, false, "UTF-16 (little-endian)"},
        Case{true, 2, false, "UTF-16 (big-endian)"}, Case{false, 4, true, "UTF-32 (little-endian)"},
        Case{true, 4, true, "UTF-32 (big-endian)"}}) {
    const auto sheet = parse_sheet(encoded(json, c.big_endian, c.width, c.bom));
    ASSERT_FALSE(sheet.has_value());
    EXPECT_EQ(sheet.error(), std::string("The sheet is not UTF-8 text: it seems to be ") + c.seems +
                                 "; save it as UTF-8");
  }
}

// ---- Limits ----

// Nested brackets cost time and memory with the square of their depth (2.2 s and 538 MB for
// 20 KB); they are refused at a depth no sheet needs, before the parser sees them.
TEST(SheetLimits, DeepNestingIsRefusedWithItsPlace) {
  const std::string deep = "{\"ores\": " + std::string(20000, '[') + std::string(20000, ']') + "}";
  EXPECT_EQ(parse_sheet(deep).error(),
            "The sheet nests lists and objects more than 32 deep at line 1, column 41 (a sheet "
            "needs three)");
  // Brackets inside a text do not count.
  const std::string in_text = R"({"ores": [{"Ore Name": ")" + std::string(100, '[') + R"("}]})";
  EXPECT_TRUE(parse_sheet(in_text).has_value());
  std::string at_limit = std::string(32, '[') + std::string(32, ']');
  EXPECT_EQ(parse_sheet(at_limit).error(),
            "The sheet must be a JSON object with the keys \"product\", \"targets\", \"ores\", "
            "\"reductants_fluxes\", \"limits\", \"furnace\", \"production\", \"scenarios\", "
            "found a list");
}

TEST(SheetLimits, ALongTextOrNumberIsRefusedWithItsPlace) {
  const std::string name(MAX_TEXT_BYTES, 'x');
  EXPECT_TRUE(parse_sheet(R"({"ores": [{"Ore Name": ")" + name + R"("}]})").has_value());
  EXPECT_EQ(parse_sheet("{\"ores\": [{\"Ore Name\": \"" + name + "x\"}]}").error(),
            "The sheet holds a text or number of more than 4096 bytes at line 1, column 24 (a "
            "field holds at most 4096 bytes)");
  // An escaped quote does not end the text.
  EXPECT_FALSE(parse_sheet("{\"ores\": [{\"Ore Name\": \"\\\"" + name + "\"}]}").has_value());
  EXPECT_EQ(
      parse_sheet("{\"targets\": {\"Mn %\": 1" + std::string(MAX_TEXT_BYTES, '0') + "}}").error(),
      "The sheet holds a text or number of more than 4096 bytes at line 1, column 22 (a "
      "field holds at most 4096 bytes)");
}

struct EscapedName {
  const char* why;
  const char* escape;     // one character as a JSON writer escapes it
  const char* character;  // the same in UTF-8
  std::size_t count;
  bool taken;
};

std::ostream& operator<<(std::ostream& os, const EscapedName& row) { return os << row.why; }

class EscapedNames : public ::testing::TestWithParam<EscapedName> {};

// Many JSON writers save every letter beyond ASCII as a \u escape: the text is measured as it
// reads, so 683 e-acute (1366 bytes, 4098 as written) are a name like any other.
TEST_P(EscapedNames, AreMeasuredAsTheyRead) {
  const EscapedName& row = GetParam();
  std::string written;
  std::string read;
  for (std::size_t i = 0; i < row.count; ++i) {
    written += row.escape;
    read += row.character;
  }
  const auto sheet = parse_sheet(R"({"ores": [{"Ore Name": ")" + written + R"("}]})");
  if (row.taken) {
    ASSERT_TRUE(sheet.has_value()) << sheet.error();
    EXPECT_EQ(entry::text_of(sheet->ores.at(0), "Ore Name"), read);
  } else {
    ASSERT_FALSE(sheet.has_value());
    EXPECT_EQ(sheet.error(),
              "The sheet holds a text or number of more than 4096 bytes at line 1, column 24 (a "
              "field holds at most 4096 bytes)");
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sheet, EscapedNames, ::testing::Values(
  EscapedName{"e-acute, a third of the limit",    "\\u00e9",       "\u00e9",     683,  true},
  EscapedName{"e-acute at the limit",             "\\u00E9",       "\u00e9",     2048, true},
  EscapedName{"e-acute past the limit",           "\\u00e9",       "\u00e9",     2049, false},
  EscapedName{"ASCII escaped at the limit",       "\\u0041",       "A",          4096, true},
  EscapedName{"ASCII escaped past the limit",     "\\u0041",       "A",          4097, false},
  EscapedName{"three-byte letters at the limit",  "\\u20ac",       "\u20ac",     1365, true},
  EscapedName{"three-byte letters past the limit","\\u20ac",       "\u20ac",     1366, false},
  EscapedName{"surrogate pairs at the limit",     "\\ud83d\\ude00", "\U0001F600", 1024, true},
  EscapedName{"surrogate pairs past the limit",   "\\ud83d\\ude00", "\U0001F600", 1025, false},
  EscapedName{"short escapes past the limit",     "\\n",           "\n",         4097, false}));
// clang-format on

// 100,000 empty rows took 456 MB as a document and rows of text maps.
TEST(SheetLimits, RowsPastTheLimitAreRefusedNamingTheGrid) {
  std::string rows;
  for (std::size_t r = 0; r < MAX_ROWS; ++r) rows += r == 0 ? "{}" : ",{}";
  const auto at_limit = parse_sheet("{\"ores\": [" + rows + "]}");
  ASSERT_TRUE(at_limit.has_value()) << at_limit.error();
  EXPECT_EQ(at_limit->ores.size(), MAX_ROWS);
  EXPECT_EQ(parse_sheet("{\"reductants_fluxes\": [" + rows + ",{}]}").error(),
            "reductants_fluxes: more than 5000 rows (a sheet holds at most 5000 rows in each "
            "grid)");
}

// The sections read whole as JSON values stop at a count no real sheet reaches: full limits and
// a full month's production for grids of the largest size still read, and what the sections
// hold counts together.
TEST(SheetLimits, SectionsReadWholeStopPastTheirLimit) {
  std::string rows;
  std::string limits;
  std::string charged;
  for (std::size_t r = 0; r < MAX_ROWS; ++r) {
    rows += r == 0 ? "{}" : ",{}";
    limits += std::string(r == 0 ? "" : ",") +
              R"({"min_mt": 0.1, "max_mt": 0.8, "stock_mt": 5, "current_mt": 0.2})";
    charged += std::string(r == 0 ? "" : ",") + R"({"charged_mt": 120})";
  }
  const auto full = parse_sheet(
      R"({"ores": [)" + rows + R"(], "reductants_fluxes": [)" + rows +
      R"(], "limits": {"ores": [)" + limits + R"(], "reductants_fluxes": [)" + limits +
      R"(]}, "furnace": {"recovery": {"Mn": 0.78, "Fe": 0.97}},
      "production": {"ores": [)" +
      charged + R"(], "reductants_fluxes": [)" + charged +
      R"(], "metal": {"mt": 950, "Mn %": 76.2, "Fe %": 14.8, "Si %": 0.9, "P %": 0.21, "C %": 6.9},
      "slag": {"mt": 820, "MnO %": 18.5, "FeO %": 0.5, "SiO2 %": 28}, "energy_mwh": 2450}})");
  ASSERT_TRUE(full.has_value()) << full.error();
  EXPECT_EQ(full->limits.ores.size(), MAX_ROWS);
  EXPECT_EQ(full->production.rfs_charged_mt.size(), MAX_ROWS);

  std::string many = "{}";
  for (std::size_t i = 0; i < MAX_SECTION_VALUES; ++i) many += ",{}";
  const std::string limit_text =
      "more than 80000 values (a sheet's \"limits\", \"furnace\", \"production\" and "
      "\"scenarios\" hold at "
      "most that many)";
  EXPECT_EQ(parse_sheet(R"({"limits": {"ores": [)" + many + "]}}").error(),
            "limits: " + limit_text);
  const std::string half = many.substr(0, many.size() / 2 + 1);
  EXPECT_EQ(parse_sheet(R"({"limits": {"ores": [)" + half + R"(]}, "production": {"ores": [)" +
                        half + "]}}")
                .error(),
            "production: " + limit_text);
}

TEST(SheetLimits, AFileLargerThanAnySheetIsNotReadToItsEnd) {
  // A sparse file: its size without the disk space.
  const fs::path big = fs::path(::testing::TempDir()) / "sheet_larger_than_any.json";
  { std::ofstream(big) << ' '; }
  fs::resize_file(big, MAX_SHEET_BYTES + 1);
  const auto large = load_sheet(big);
  fs::remove(big);
  ASSERT_FALSE(large.has_value());
  EXPECT_EQ(large.error(), "Cannot read the sheet " + big.string() +
                               ": it is larger than 16777216 bytes, more than any sheet holds");
  EXPECT_EQ(parse_sheet(std::string(MAX_SHEET_BYTES + 1, ' ')).error(),
            "The sheet is larger than 16777216 bytes, more than any sheet holds");
}

// A fifo as the sheet kept the program waiting for a writer that never came; a device such as
// /dev/zero never ends. Only a plain file is read. The alarm turns a wait into a failed test.
TEST(SheetLimits, OnlyAPlainFileIsReadAsASheet) {
  const fs::path fifo = fs::path(::testing::TempDir()) / "sheet_fifo.json";
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const smeltwise::testing::WakeUpAlarm alarm;  // until the test ends
  const auto from_fifo = load_sheet(fifo);
  const auto from_device = load_sheet("/dev/zero");
  const SheetCheck checked = check_sheet_file(fifo, {7, 6});
  fs::remove(fifo);
  ASSERT_FALSE(from_fifo.has_value());
  EXPECT_EQ(from_fifo.error(), "Cannot read the sheet " + fifo.string() +
                                   ": it is not a plain file (a pipe, a device or a socket)");
  ASSERT_FALSE(from_device.has_value());
  EXPECT_EQ(from_device.error(),
            "Cannot read the sheet /dev/zero: it is not a plain file (a pipe, a device or a "
            "socket)");
  EXPECT_FALSE(checked.sheet.has_value());
  EXPECT_EQ(checked.faults, std::vector<std::string>{from_fifo.error()});
}

// Faults are reported in the order the parts are checked, whatever their order in the file.
TEST(ParseSheet, TheFirstFaultIsThatOfTheFirstPartChecked) {
  EXPECT_EQ(parse_sheet(R"({"ores": [{"MnO %": "x"}], "product": "LC FeMn"})").error(),
            "product: unknown product \"LC FeMn\" (expected \"HC FeMn\", \"HC SiMn\")");
  EXPECT_EQ(parse_sheet(R"({"product": "LC", "colour": 1})").error(),
            "Unknown key \"colour\" in the sheet (the keys are \"product\", \"targets\", "
            "\"ores\", \"reductants_fluxes\", \"limits\", \"furnace\", \"production\", "
            "\"scenarios\")");
  EXPECT_EQ(
      parse_sheet(R"({"reductants_fluxes": [1], "ores": [{"x": 1}], "targets": {"Mn %": null}})")
          .error(),
      "targets, \"Mn %\": expected a text or a number, found null");
  EXPECT_EQ(parse_sheet(R"({"reductants_fluxes": [1], "ores": [{"Mn %": "1"}, {"x": 1}]})").error(),
            "ores, row 2: unknown column \"x\" (the columns are \"Ore Name\", \"VM%\", \"Mois%\", "
            "\"MnO %\", \"MnO2 %\", \"FeO %\", \"Fe2O3 %\", \"Mn %\", \"Fe %\", \"SiO2 %\", "
            "\"Si %\", \"Al2O3 %\", \"CaO %\", \"MgO %\", \"P2O5 %\", \"P %\", \"SO3 %\", "
            "\"S %\", \"Mn/Fe\", \"Cost/MT\")");
  // A JSON fault anywhere comes first; a repeated key deep inside an unknown part too.
  EXPECT_EQ(parse_sheet(R"({"product": "LC", "x": [{"a": 1, "a": 2}]})").error(),
            "The key \"a\" appears twice in x, row 1; each key may be given once");
  // Targets given before the product still start from that product's presets.
  const auto simn = parse_sheet(R"({"targets": {"Mn %": "60"}, "product": "HC SiMn"})");
  ASSERT_TRUE(simn.has_value());
  EXPECT_EQ(simn->targets.at("Si %"), "16");
  EXPECT_EQ(simn->targets.at("Mn %"), "60");
}

TEST(ParseSheet, ByteOrderMarkIsAccepted) {
  const Sheet sheet = parsed("\xEF\xBB\xBF{\"product\": \"HC SiMn\"}");
  EXPECT_EQ(sheet.product, Product::hc_simn);
}

// ---- Saving ----

TEST(SheetToJson, RoundTripGivesTheSameSheet) {
  Sheet sheet;
  sheet.product = Product::hc_simn;
  sheet.targets = with(SIMN_START, {{"Mn %", ""}, {"Fe %", "19.70"}, {"Total MT", " 2.5e1"}});
  sheet.ores = {full_row(chemistry::ORE_COLUMNS, {{"Ore Name", "Ore \"A\", Ä"},
                                                  {"MnO2 %", "55."},
                                                  {"Mn/Fe", "."},
                                                  {"Cost/MT", "999.999"}}),
                full_row(chemistry::ORE_COLUMNS, {})};
  sheet.reductants_fluxes = {
      full_row(chemistry::RF_COLUMNS, {{"Reductants & Fluxs Names", "Coke"}, {"FC %", "85"}})};

  const std::string json = sheet_to_json(sheet);
  const Sheet back = parsed(json);
  EXPECT_EQ(back.product, sheet.product);
  EXPECT_EQ(back.targets, sheet.targets);
  EXPECT_EQ(back.ores, sheet.ores);
  EXPECT_EQ(back.reductants_fluxes, sheet.reductants_fluxes);
}

TEST(SheetToJson, LeavesOutEmptyCellsButWritesEveryTarget) {
  Sheet sheet;
  sheet.targets = with(FEMN_START, {{"Mn %", ""}});
  sheet.ores = {full_row(chemistry::ORE_COLUMNS, {{"Ore Name", "A"}, {"Cost/MT", "210"}})};
  const std::string json = sheet_to_json(sheet);
  EXPECT_EQ(json,
            "{\n"
            "  \"product\": \"HC FeMn\",\n"
            "  \"targets\": {\n"
            "    \"Mn %\": \"\",\n"
            "    \"Fe %\": \"\",\n"
            "    \"Si %\": \"1.5\",\n"
            "    \"C %\": \"7.0\",\n"
            "    \"P %\": \"0.20\",\n"
            "    \"S %\": \"0.05\",\n"
            "    \"S.Basicity\": \"0.6\",\n"
            "    \"Total MT\": \"1.0\"\n"
            "  },\n"
            "  \"ores\": [\n"
            "    {\n"
            "      \"Ore Name\": \"A\",\n"
            "      \"Cost/MT\": \"210\"\n"
            "    }\n"
            "  ],\n"
            "  \"reductants_fluxes\": []\n"
            "}\n");
}

// ---- Files ----

std::filesystem::path temp_file(const std::string& name, const std::string& bytes) {
  const auto path = std::filesystem::path(::testing::TempDir()) / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(LoadSheet, ReadsAFile) {
  const auto path = temp_file("sheet_test_load.json", DESCRIBED_SHEET);
  const auto sheet = load_sheet(path);
  ASSERT_TRUE(sheet.has_value()) << sheet.error();
  EXPECT_EQ(sheet->ores.at(0).at("Ore Name"), "Ore A");
}

TEST(LoadSheet, AMissingFileOrAFolderFailsWithTheReason) {
  const auto missing = std::filesystem::path(::testing::TempDir()) / "sheet_test_missing.json";
  std::filesystem::remove(missing);
  const auto sheet = load_sheet(missing);
  ASSERT_FALSE(sheet.has_value());
  EXPECT_EQ(sheet.error(),
            "Cannot open the sheet " + missing.string() + ": No such file or directory");

  const auto folder = load_sheet(::testing::TempDir());
  ASSERT_FALSE(folder.has_value());
  EXPECT_NE(folder.error().find("it is a folder"), std::string::npos) << folder.error();
}

// The row after the grid's recalculation of its derived columns.
FieldTexts recalculated(FieldTexts row, std::span<const std::string_view> columns,
                        std::optional<std::string_view> ratio_column) {
  for (auto& [title, text] : entry::recalc_from_oxides(row, columns, ratio_column)) {
    row[title] = text;
  }
  return row;
}

// The examples show a user what the window holds after typing the analyses: every derived
// column must be what the grid itself would write, so a recalculation changes nothing.
TEST(ExampleSheets, LoadAndHoldTheDerivedColumnsTheGridWrites) {
  for (const char* name : {"hc_femn.json", "hc_simn.json"}) {
    SCOPED_TRACE(name);
    const auto sheet = load_sheet(std::filesystem::path(SMELTWISE_SOURCE_DIR) / "examples" / name);
    ASSERT_TRUE(sheet.has_value()) << sheet.error();
    EXPECT_GE(sheet->ores.size(), 3U);
    EXPECT_GE(sheet->reductants_fluxes.size(), 5U);
    for (const auto& row : sheet->ores) {
      EXPECT_EQ(recalculated(row, chemistry::ORE_COLUMNS, "Mn/Fe"), row) << row.at("Ore Name");
      EXPECT_FALSE(row.at("Mn/Fe").empty()) << row.at("Ore Name");
    }
    for (const auto& row : sheet->reductants_fluxes) {
      EXPECT_EQ(recalculated(row, chemistry::RF_COLUMNS, std::nullopt), row)
          << row.at("Reductants & Fluxs Names");
    }
  }
  EXPECT_EQ(
      load_sheet(std::filesystem::path(SMELTWISE_SOURCE_DIR) / "examples/hc_simn.json")->product,
      Product::hc_simn);
}

// The window's check: every refused place at once, rows the grids cannot hold, and a sheet
// that passes is the sheet parse_sheet gives.
constexpr GridRows WINDOW_GRIDS{7, 6};

std::string rows_of(int n, const std::string& row) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i > 0 ? ", " : "") + row;
  return out;
}

TEST(CheckSheet, AValidSheetIsTheSheetParseSheetGives) {
  const SheetCheck check = check_sheet(DESCRIBED_SHEET, WINDOW_GRIDS);
  ASSERT_TRUE(check.sheet.has_value());
  EXPECT_TRUE(check.faults.empty());
  EXPECT_EQ(check.fault_count, 0U);
  EXPECT_EQ(sheet_to_json(*check.sheet), sheet_to_json(parsed(DESCRIBED_SHEET)));
}

TEST(CheckSheet, ListsEveryRefusedPlaceInTheOrderOfTheFile) {
  const SheetCheck check = check_sheet(
      R"({"product": "HC FeMn", "targets": {"Mn %": "7,5", "Colour": "red", "C %": "1e999x"},
          "ores": [{"Ore Name": "A", "MnO %": "-1", "Moisture": "5"}, {"Cost/MT": "2 10"}],
          "reductants_fluxes": [{"FC %": null}]})",
      WINDOW_GRIDS);
  EXPECT_FALSE(check.sheet.has_value());
  const std::vector<std::string> expected{
      "targets, \"Mn %\": the text \"7,5\" is refused (a target field takes up to three digits, "
      "optionally a point and up to three decimals, optionally followed by e or E, a sign and "
      "one or two digits; write the decimal point as a point: \"7.5\")",
      "targets: unknown target \"Colour\" (the targets are \"Mn %\", \"Fe %\", \"Si %\", "
      "\"C %\", \"P %\", \"S %\", \"S.Basicity\", \"Total MT\")",
      "targets, \"C %\": the text \"1e999x\" is refused (a target field takes up to three "
      "digits, optionally a point and up to three decimals, optionally followed by e or E, a "
      "sign and one or two digits)",
      "ores, row 1, column \"MnO %\": the text \"-1\" is refused (a grid field takes up to three "
      "digits, optionally a point and up to three decimals; no sign, space, comma or exponent)",
      "ores, row 1: unknown column \"Moisture\" (the columns are \"Ore Name\", \"VM%\", "
      "\"Mois%\", \"MnO %\", \"MnO2 %\", \"FeO %\", \"Fe2O3 %\", \"Mn %\", \"Fe %\", \"SiO2 %\", "
      "\"Si %\", \"Al2O3 %\", \"CaO %\", \"MgO %\", \"P2O5 %\", \"P %\", \"SO3 %\", \"S %\", "
      "\"Mn/Fe\", \"Cost/MT\")",
      "ores, row 2, column \"Cost/MT\": the text \"2 10\" is refused (a grid field takes up to "
      "three digits, optionally a point and up to three decimals; no sign, space, comma or "
      "exponent)",
      "reductants_fluxes, row 1, column \"FC %\": expected a text or a number, found null"};
  EXPECT_EQ(check.faults, expected);
  EXPECT_EQ(check.fault_count, expected.size());
}

TEST(CheckSheet, RowsPastTheGridsAreRefusedOncePerGrid) {
  const std::string ore = R"({"Ore Name": "A", "MnO %": "40"})";
  const std::string rf = R"({"Reductants & Fluxs Names": "Coke", "FC %": "85"})";
  const auto sheet = [&](int ores, int rfs) {
    return R"({"ores": [)" + rows_of(ores, ore) + R"(], "reductants_fluxes": [)" +
           rows_of(rfs, rf) + "]}";
  };
  const SheetCheck full = check_sheet(sheet(7, 6), WINDOW_GRIDS);
  ASSERT_TRUE(full.sheet.has_value());
  EXPECT_EQ(full.sheet->ores.size(), 7U);
  EXPECT_EQ(full.sheet->reductants_fluxes.size(), 6U);

  const SheetCheck over = check_sheet(sheet(9, 7), WINDOW_GRIDS);
  EXPECT_FALSE(over.sheet.has_value());
  EXPECT_EQ(over.faults,
            (std::vector<std::string>{
                "ores, rows 8 to 9: the sheet has 9 rows, more than the 7 the grid holds",
                "reductants_fluxes, rows 7 to 7: the sheet has 7 rows, more than the 6 the grid "
                "holds"}));
  // The command-line program takes them: its limit is far above the grids'.
  EXPECT_TRUE(parse_sheet(sheet(9, 7)).has_value());
}

// The "limits" and "furnace" sections are read whole after the rest; their faults are listed
// with the grids' and with each other's, not only the first of them.
TEST(CheckSheet, ListsTheFaultsOfTheLimitsAndFurnaceSectionsWithTheRest) {
  const std::string sections =
      R"("limits": {"ores": [{"min_mt": 2, "max_mt": 1}]},
         "furnace": {"recovery": {"Fe": 1.5}}})";
  const SheetCheck alone =
      check_sheet(R"({"ores": [{"Ore Name": "A"}], )" + sections, WINDOW_GRIDS);
  EXPECT_FALSE(alone.sheet.has_value());
  ASSERT_EQ(alone.faults.size(), 2U);
  EXPECT_EQ(alone.fault_count, 2U);
  EXPECT_EQ(alone.faults[0].rfind("limits, ores, row 1", 0), 0U) << alone.faults[0];
  EXPECT_EQ(alone.faults[1].rfind("furnace, \"recovery\", \"Fe\"", 0), 0U) << alone.faults[1];

  const SheetCheck with_grid =
      check_sheet(R"({"ores": [{"Ore Name": "A", "MnO %": "x"}], )" + sections, WINDOW_GRIDS);
  ASSERT_EQ(with_grid.faults.size(), 3U);
  EXPECT_EQ(with_grid.faults[0].rfind("ores, row 1, column \"MnO %\"", 0), 0U);
  EXPECT_EQ(with_grid.faults[1], alone.faults[0]);
  EXPECT_EQ(with_grid.faults[2], alone.faults[1]);

  // A refused target before the grids: the limits are not refused for rows no longer kept.
  const SheetCheck with_target = check_sheet(
      R"({"targets": {"Mn %": "x"}, "ores": [{"Ore Name": "A"}],
          "limits": {"ores": [{"max_mt": 1}]}})",
      WINDOW_GRIDS);
  ASSERT_EQ(with_target.faults.size(), 1U) << with_target.faults.back();
  EXPECT_EQ(with_target.faults[0].rfind("targets, \"Mn %\"", 0), 0U);

  // Furnace settings are read over the product's defaults: not while the product is refused.
  const SheetCheck bad_product =
      check_sheet(R"({"product": "LC", "furnace": {"recovery": {"Fe": 1.5}}})", WINDOW_GRIDS);
  ASSERT_EQ(bad_product.faults.size(), 1U);
  EXPECT_EQ(bad_product.faults[0].rfind("product: unknown product", 0), 0U);
}

TEST(CheckSheet, AFaultThatStopsTheReadingIsTheOnlyOneListed) {
  const SheetCheck bad_json = check_sheet(R"({"ores": [{"MnO %": "x"}], )", WINDOW_GRIDS);
  ASSERT_EQ(bad_json.faults.size(), 1U);
  EXPECT_EQ(bad_json.fault_count, 1U);
  EXPECT_EQ(bad_json.faults[0].rfind("The sheet is not valid JSON: ", 0), 0U) << bad_json.faults[0];
  const SheetCheck twice = check_sheet(R"({"product": "LC", "product": "HC FeMn"})", WINDOW_GRIDS);
  EXPECT_EQ(twice.faults, (std::vector<std::string>{"The key \"product\" appears twice in the "
                                                    "sheet; each key may be given once"}));
  const SheetCheck missing = check_sheet_file(
      std::filesystem::path(::testing::TempDir()) / "no such sheet.json", WINDOW_GRIDS);
  ASSERT_EQ(missing.faults.size(), 1U);
  EXPECT_NE(missing.faults[0].find("No such file or directory"), std::string::npos);
}

TEST(CheckSheet, ListsAtMostItsLimitAndCountsTheRest) {
  std::string cells;
  for (int i = 0; i < 130; ++i) cells += (i > 0 ? ", " : "") + std::string(R"({"MnO %": "x"})");
  const SheetCheck check = check_sheet(R"({"ores": [)" + cells + "]}", WINDOW_GRIDS);
  EXPECT_EQ(check.faults.size(), MAX_LISTED_FAULTS);
  EXPECT_EQ(check.fault_count, 131U);  // 130 refused texts and the rows past the grid
  EXPECT_EQ(check.faults.back().rfind("ores, row 100, column \"MnO %\"", 0), 0U);
}

TEST(CheckSheet, TheFirstFaultOfParseSheetIsUnchanged) {
  // The command-line program still names the first fault of the first part checked, also now
  // that the reader goes on past it.
  EXPECT_EQ(parse_sheet(R"({"ores": [{"MnO %": "x", "FeO %": "y"}], "product": "LC"})").error(),
            "product: unknown product \"LC\" (expected \"HC FeMn\", \"HC SiMn\")");
  EXPECT_EQ(parse_sheet(R"({"ores": [{"MnO %": "x", "FeO %": "y"}]})").error(),
            "ores, row 1, column \"MnO %\": the text \"x\" is refused (a grid field takes up to "
            "three digits, optionally a point and up to three decimals; no sign, space, comma or "
            "exponent)");
}

}  // namespace
}  // namespace smeltwise::sheet
