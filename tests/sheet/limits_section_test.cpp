// The "limits" section of a sheet: what it yields through both readers of the sheet (the quick
// one and the full parser, which an escape in a text hands the sheet to), every refusal with its
// place, and the round trip through sheet_to_json.
#include "sheet/limits_section.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sheet/sheet.hpp"

namespace smeltwise::sheet {
namespace {

using optimiser::ChargeLimits;
using optimiser::MaterialLimit;

// Stands for a limit that is not given, which differs from a limit of 0.
constexpr std::nullopt_t NONE = std::nullopt;

// The order of the arguments is that of the members of MaterialLimit, which the braces below fill
// by position. Reordering those members would silently swap limits, since all four have the same
// type.
MaterialLimit limit(std::optional<double> min, std::optional<double> max,
                    std::optional<double> stock, std::optional<double> current = std::nullopt) {
  return {min, max, stock, current};
}

// Three ore rows and two reductant/flux rows, the first ore's name written with an escape when
// `escaped`, then the given "limits" value.
std::string sheet_with(const std::string& limits, bool escaped = false) {
  // The doubled backslash puts a JSON escape into the text, which decodes to the letter A. Both
  // forms thus hold the same name "Ore A", but the escaped one goes to the full parser. The limits
  // are pasted in unchecked, so a row can pass a list or a text where an object belongs.
  return std::string(R"({"ores": [{"Ore Name": ")") + (escaped ? "Ore \\u0041" : "Ore A") +
         R"(", "MnO2 %": "55"}, {}, {"Ore Name": "Ore C"}],
 "reductants_fluxes": [{"Reductants & Fluxs Names": "Coke"}, {}],
 "limits": )" +
         limits + "}";
}

// The parameter is passed on as `escaped`: false keeps the sheet with the quick reader, true sends
// it to the full parser.
class LimitsReaders : public ::testing::TestWithParam<bool> {};

TEST_P(LimitsReaders, GiveOneEntryPerRowWithEveryKeyOptional) {
  const auto sheet = parse_sheet(sheet_with(R"({"ores": [{"min_mt": 0.2, "max_mt": 0.8,
   "stock_mt": 5, "current_mt": 0.5}, {}, {"stock_mt": 1e1}],
   "reductants_fluxes": [{"current_mt": 0.35}], "production_mt_per_month": 12000})",
                                            GetParam()));
  ASSERT_TRUE(sheet.has_value()) << sheet.error();
  ChargeLimits expected;
  // Entries belong to grid rows by position, so the empty second entry has to stay for the stock
  // of 1e1, read as 10, to reach row 3.
  expected.ores = {limit(0.2, 0.8, 5.0, 0.5), limit(NONE, NONE, NONE), limit(NONE, NONE, 10.0)};
  // The grid has two rows here and the sheet gives one entry. A shorter list is accepted and is
  // not padded to the grid's length.
  expected.reductants_fluxes = {limit(NONE, NONE, NONE, 0.35)};
  expected.production_mt_per_month = 12000.0;
  EXPECT_EQ(sheet->limits, expected);
  EXPECT_EQ(sheet->ores.size(), 3u);
}

// Each value is valid by itself; the refusal comes from comparing 0.9 with 0.8. The message counts
// rows from 1, so the second entry is row 2.
TEST_P(LimitsReaders, RefuseAMinimumAboveTheMaximumNamingTheRow) {
  const auto sheet =
      parse_sheet(sheet_with(R"({"ores": [{}, {"min_mt": 0.9, "max_mt": 0.8}]})", GetParam()));
  ASSERT_FALSE(sheet.has_value());
  EXPECT_EQ(sheet.error(), "limits, ores, row 2: the minimum 0.9 MT is above the maximum 0.8 MT");
}

// Bool() yields false and true, so every test of the fixture runs once through each reader.
INSTANTIATE_TEST_SUITE_P(QuickAndFull, LimitsReaders, ::testing::Bool());

// The middle field is the bare value of "limits", which sheet_with places into a sheet of three
// ore rows and two reductant/flux rows. "more_than_rows" depends on that count of two.
struct Refusal {
  const char* name;
  const char* limits;
  const char* message;
};

class LimitsRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(LimitsRefusals, NameWhatIsWrongAndWhere) {
  // These sheets carry no escape; the refusal under both readers is covered by the fixture above.
  const auto sheet = parse_sheet(sheet_with(GetParam().limits));
  ASSERT_FALSE(sheet.has_value());
  // Exact equality also fixes how numbers are printed: -2 is reported as -2.0. Where two limits
  // are at fault, as with a minimum and a stock of 1e308, the message names the minimum alone.
  EXPECT_EQ(sheet.error(), GetParam().message);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sheet, LimitsRefusals, ::testing::Values(
  Refusal{"section_is_text",    R"("none")",
          "limits: expected an object of limits, found a text"},
  Refusal{"section_is_list",    R"([])",
          "limits: expected an object with the keys \"ores\", \"reductants_fluxes\" and \"production_mt_per_month\", found a list"},
  Refusal{"unknown_key",        R"({"coke": []})",
          "limits: unknown key \"coke\" (the keys are \"ores\", \"reductants_fluxes\" and \"production_mt_per_month\")"},
  Refusal{"grid_not_list",      R"({"ores": {}})",
          "limits, ores: expected a list of entries, one per grid row, found an object"},
  Refusal{"more_than_rows",     R"({"reductants_fluxes": [{}, {}, {}]})",
          "limits, reductants_fluxes: 3 entries for 2 grid rows (one entry per row of the grid)"},
  Refusal{"entry_not_object",   R"({"ores": [{}, null]})",
          "limits, ores, row 2: expected an object of limits, found null"},
  Refusal{"unknown_entry_key",  R"({"ores": [{"max": 1}]})",
          "limits, ores, row 1: unknown key \"max\" (the keys are \"min_mt\", \"max_mt\", \"stock_mt\" and \"current_mt\")"},
  Refusal{"text_value",         R"({"ores": [{"max_mt": "0.8"}]})",
          "limits, ores, row 1, \"max_mt\": expected a number of 0 or more, found a text"},
  Refusal{"negative_value",     R"({"reductants_fluxes": [{"stock_mt": -2}]})",
          "limits, reductants_fluxes, row 1, \"stock_mt\": -2.0 is below 0"},
  Refusal{"minimum_over_stock", R"({"ores": [{"min_mt": 2, "stock_mt": 1.5}]})",
          "limits, ores, row 1: the minimum 2.0 MT is above the stock 1.5 MT"},
  // Limits far above and below any plant: the LP engine aborted the process on bounds of 1e100
  // and more while explaining a sheet without a charge.
  Refusal{"minimum_huge",       R"({"ores": [{"min_mt": 1e101}]})",
          "limits, ores, row 1: the minimum 1e+101 MT is above the largest limit, 1000000000 MT"},
  Refusal{"minimum_and_stock_largest_double", R"({"ores": [{}, {"min_mt": 1e308, "stock_mt": 1e308}]})",
          "limits, ores, row 2: the minimum 1e+308 MT is above the largest limit, 1000000000 MT"},
  Refusal{"maximum_just_past",  R"({"reductants_fluxes": [{"max_mt": 1000000000.5}]})",
          "limits, reductants_fluxes, row 1: the maximum 1000000000.5 MT is above the largest limit, 1000000000 MT"},
  Refusal{"stock_below_a_gram", R"({"ores": [{"stock_mt": 9e-7}]})",
          "limits, ores, row 1: the stock 9e-07 MT is below the smallest limit above 0, 1e-06 MT"},
  Refusal{"current_huge",       R"({"ores": [{"current_mt": 1e30}]})",
          "limits, ores, row 1: the current weight 1e+30 MT is above the largest limit, 1000000000 MT"},
  Refusal{"minimum_underflows", R"({"ores": [{"min_mt": 1e-400}]})",
          "limits, ores, row 1, \"min_mt\": the number 1e-400 is out of range"},
  Refusal{"rate_huge",          R"({"production_mt_per_month": 1e12})",
          "limits, \"production_mt_per_month\": 1000000000000.0 MT per month is above the largest limit, 1000000000 MT per month"},
  Refusal{"rate_not_number",    R"({"production_mt_per_month": true})",
          "limits, \"production_mt_per_month\": expected a number of 0 or more, found true"},
  Refusal{"repeated_key",       R"({"ores": [{"min_mt": 1, "min_mt": 2}]})",
          "The key \"min_mt\" appears twice in limits, \"ores\", row 1; each key may be given once"}),
  [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(LimitsSection, RoundTripKeepsEveryLimitAndLeavesOutEmptyEntriesAtTheEnd) {
  auto sheet = parse_sheet(sheet_with("{}"));
  ASSERT_TRUE(sheet.has_value()) << sheet.error();
  Sheet s = sheet.value();
  // The empty first entry must be written to keep the second on its row, while the empty last one
  // can go. The maximum 0.30000000000000004 is a double next to 0.3, so a writer that rounded its
  // digits would fail the comparison at the end.
  s.limits.ores = {limit(NONE, NONE, NONE), limit(0.1, 0.30000000000000004, 7.25, 0.2),
                   limit(NONE, NONE, NONE)};
  s.limits.reductants_fluxes = {limit(NONE, NONE, NONE)};
  s.limits.production_mt_per_month = 9500.5;

  const std::string json = sheet_to_json(s);
  // The search includes line breaks and indentation, so it depends on the writer's layout. It
  // shows the empty entry standing directly before the one with limits.
  EXPECT_NE(json.find(R"("ores": [
      {},
      {
        "min_mt": 0.1,)"),
            std::string::npos)
      << json;
  // A list of nothing but empty entries must not be written with one. The six spaces match an
  // entry inside "limits", which lies one level deeper than a row of the grid of the same name.
  EXPECT_EQ(json.find(R"("reductants_fluxes": [
      {})"),
            std::string::npos)
      << json;
  const auto back = parse_sheet(json);
  ASSERT_TRUE(back.has_value()) << back.error();
  // The round trip drops the trailing empty entries: three ore entries come back as two, and the
  // single empty reductant/flux entry as an empty list.
  ChargeLimits expected = s.limits;
  expected.ores.pop_back();
  expected.reductants_fluxes.clear();
  EXPECT_EQ(back->limits, expected);
}

// The sheet read here does have the section, as an empty object. It counts as no limits, so
// writing leaves the key out altogether.
TEST(LimitsSection, ASheetWithoutLimitsIsWrittenWithoutTheSection) {
  auto sheet = parse_sheet(sheet_with("{}"));
  ASSERT_TRUE(sheet.has_value()) << sheet.error();
  EXPECT_TRUE(sheet->limits.empty());
  EXPECT_EQ(sheet_to_json(sheet.value()).find("limits"), std::string::npos);
}

}  // namespace
}  // namespace smeltwise::sheet
