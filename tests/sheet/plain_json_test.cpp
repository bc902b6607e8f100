// The quick reader on its own: a plain sheet is read by it to the end, with the very sheet and
// faults the full parser gives, and anything it does not read (an escape, a byte-order mark, a
// number it cannot give as the full parser does, nesting past the limit, broken JSON) makes it
// give up, so the full parser reads the text again. A quick reader that gave up on every text
// would still load every sheet, only slowly: this is where that shows.
#include "sheet/plain_json.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sheet/sheet.hpp"
#include "sheet/sheet_reader.hpp"

namespace smeltwise::sheet::detail {
namespace {

struct PlainCase {
  const char* name;
  std::string text;
  bool quick;  // read to its end by the quick reader
};

void PrintTo(const PlainCase& row, std::ostream* out) { *out << row.name; }

std::string nested(std::size_t depth) {
  return R"({"limits": )" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

class QuickReader : public testing::TestWithParam<PlainCase> {};

TEST_P(QuickReader, ReadsPlainSheetsAsTheFullParserDoesAndGivesUpOnTheRest) {
  const PlainCase& row = GetParam();
  SheetReader quick;
  ASSERT_EQ(read_plain_json(row.text, quick), row.quick);
  if (!row.quick) return;

  SheetReader full;
  ASSERT_TRUE(Json::sax_parse(row.text, &full)) << full.error();
  EXPECT_EQ(quick.faults(), full.faults());
  EXPECT_EQ(quick.fault_count(), full.fault_count());
  EXPECT_EQ(quick.section_faults(), full.section_faults());
  Result<Sheet> from_quick = quick.finish();
  Result<Sheet> from_full = full.finish();
  ASSERT_EQ(from_quick.has_value(), from_full.has_value());
  if (!from_full) {
    EXPECT_EQ(from_quick.error(), from_full.error());
    return;
  }
  EXPECT_EQ(sheet_to_json(from_quick.value()), sheet_to_json(from_full.value()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sheet, QuickReader, testing::Values(
  PlainCase{"DescribedSheet",
            R"({"product": "HC FeMn",
 "targets": {"Mn %": "75", "Si %": "1.5", "C %": "7.0", "P %": "0.20", "Total MT": "1.0"},
 "ores": [{"Ore Name": "Ore A", "MnO2 %": "55", "Cost/MT": "210"}, {}],
 "reductants_fluxes": [{"Reductants & Fluxs Names": "Coke", "FC %": "85"}]})",             true},
  PlainCase{"NumbersAsWritten",
            R"({"targets": {"Mn %": 75, "C %": 7.0, "P %": 0.20, "Total MT": 2.5e1},
 "ores": [{"Ore Name": "Ä", "MnO2 %": 55.5}]})",                                              true},
  PlainCase{"SectionsReadWhole",
            R"({"limits": {"ores": [{"min_mt": 0.2, "max_mt": 0.8}], "production_mt_per_month": 12000},
 "ores": [{"Ore Name": "A"}], "furnace": {"recovery": {"Mn": 0.78}}})",                       true},
  PlainCase{"ProductionReadWhole",
            R"({"ores": [{"Ore Name": "A"}, {}], "production": {"ores": [{"charged_mt": 1234.5}, {}],
 "reductants_fluxes": [], "metal": {"mt": 950, "Mn %": 76.2, "Fe %": 14.8, "Si %": 0.9, "P %": 0.21,
 "C %": 6.9}, "slag": {"mt": 820, "MnO %": 18.5, "FeO %": 0.5, "SiO2 %": 28}, "energy_mwh": 2450}})", true},
  PlainCase{"ProductionRefused",
            R"({"production": {"ores": [{"charged_mt": 1e-400}], "metal": {"mt": 1}}})",          true},
  PlainCase{"RefusedTextsAndKinds",
            R"({"product": "LC", "targets": {"Mn %": "-1", "X": null},
 "ores": [{"MnO2 %": true, "Nope": "1"}, 3], "limits": {"ores": [{"min_mt": -1}]}})",           true},
  PlainCase{"NegativeIntegerAndEmptyLists",
            R"({"targets": {"Mn %": -5}, "ores": [], "reductants_fluxes": []})",             true},
  PlainCase{"NestedToTheLimit",      nested(MAX_NESTING),                                    true},
  PlainCase{"NestedPastTheLimit",    nested(MAX_NESTING + 1),                                false},
  PlainCase{"EscapeInAText",         R"({"ores": [{"Ore Name": "Ore \u0041"}]})",            false},
  PlainCase{"EscapeInAKey",          R"({"pro\u0064uct": "HC FeMn"})",                       false},
  PlainCase{"ByteOrderMark",         "\xEF\xBB\xBF{}",                                       false},
  PlainCase{"NegativeZero",          R"({"targets": {"Mn %": -0}})",                         false},
  PlainCase{"NineteenDigits",        R"({"targets": {"Mn %": 1234567890123456789}})",        false},
  PlainCase{"BeyondADouble",         R"({"targets": {"Mn %": 1e999}})",                      false},
  PlainCase{"LeadingZero",           R"({"targets": {"Mn %": 01}})",                         false},
  PlainCase{"ControlCharInText",     "{\"ores\": [{\"Ore Name\": \"A\tB\"}]}",               false},
  PlainCase{"TextPastTheLimit",
            R"({"ores": [{"Ore Name": ")" + std::string(MAX_TEXT_BYTES + 1, 'a') + R"("}]})", false},
  PlainCase{"TrailingText",          R"({} x)",                                              false},
  PlainCase{"MissingComma",          R"({"product": "HC FeMn" "ores": []})",                 false},
  PlainCase{"KeyGivenTwice",         R"({"product": "HC FeMn", "product": "HC SiMn"})",      false}),
  [](const testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace smeltwise::sheet::detail
