// The entry rules of the Calculate command: each product's range table, row by row, with the
// bounds, the skipped rules and the order in which a failure is reported; and the cost rule.
#include "calculation/entry_rules.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chemistry/constants.hpp"

namespace smeltwise::calculation {
namespace {

using chemistry::Product;
using entry::FieldTexts;

// One row holds the five texts as they would be typed, not numbers, because blank cells, lone
// points and exponent forms are cases of their own. Fe, basicity and Total MT are missing here
// since the test gives them the same text in each row.
struct EntryCase {
  const char* name;
  Product product;
  const char* mn;
  const char* si;
  const char* c;
  const char* p;
  const char* s;
  const char* message;  // "" when every rule passes
};

// GoogleTest prints a parameter through this operator when a row fails; without it the struct
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const EntryCase& row) { return os << row.name; }

class EntryRulesTable : public testing::TestWithParam<EntryCase> {};

// Each row goes through check_entry_rules as a full set of target fields, without furnace
// settings, so the tables pin the ranges that hold when none are given. Rows with several bad
// values fix the order of the rules: only the first failure is reported, as in
// mn_reported_before_si, where all five texts are out of range and the box speaks of Mn alone.
TEST_P(EntryRulesTable, FirstFailingRuleGivesItsValidationErrorBox) {
  const EntryCase& row = GetParam();
  // The basicity text does not read as a number and Total MT is negative in each row, yet the
  // passing rows expect no box. They thereby also pin that neither text is refused by the entry
  // rules.
  const FieldTexts targets{
      {"Mn %", row.mn}, {"Fe %", "16.25"}, {"Si %", row.si},           {"C %", row.c},
      {"P %", row.p},   {"S %", row.s},    {"S.Basicity", "not read"}, {"Total MT", "-1"}};
  const std::optional<Box> box = check_entry_rules(row.product, targets);
  // The message is wrapped in a string because comparing two const char pointers with == would
  // compare addresses, not text.
  if (std::string(row.message).empty()) {
    EXPECT_FALSE(box.has_value()) << box->text;
  } else {
    // The assertion has to end the test here when no box came back, because the comparison below
    // dereferences the optional.
    ASSERT_TRUE(box.has_value());
    // Every refusal but the fixed S is one of the entry ranges the furnace settings hold.
    const bool range = !std::string(row.message).starts_with("Please Enter S as");
    // The whole box is compared, so a right text under a wrong title or with a wrong range flag
    // still fails. For "Please Enter S as 0.05" the flag must be false, for "Please Enter Mn
    // between 64 to 76" it must be true.
    EXPECT_EQ(*box, (Box{Box::Kind::error, "Validation Error", row.message, range}));
  }
}

// GoogleTest needs these names to be unique within one instantiation and free of spaces and
// punctuation. Both tables may hold a row called defaults_pass, because the prefixes HcFeMn and
// HcSiMn keep the full test names apart.
std::string row_name(const testing::TestParamInfo<EntryCase>& info) { return info.param.name; }

constexpr Product FEMN = Product::hc_femn;
constexpr Product SIMN = Product::hc_simn;

// clang-format off
INSTANTIATE_TEST_SUITE_P(HcFeMn, EntryRulesTable, testing::Values(
  EntryCase{"defaults_pass",          FEMN, "75",   "1.5",  "7.0",  "0.20", "0.05", ""},
  EntryCase{"mn_lower_bound",         FEMN, "64",   "1.5",  "7.0",  "0.2",  "0.05", ""},
  EntryCase{"mn_upper_bound",         FEMN, "76",   "1.4",  "7.5",  "0.3",  "0.05", ""},
  EntryCase{"mn_below",               FEMN, "63.9", "1.5",  "7.0",  "0.2",  "0.05", "Please Enter Mn between 64 to 76"},
  EntryCase{"mn_above",               FEMN, "76.1", "1.5",  "7.0",  "0.2",  "0.05", "Please Enter Mn between 64 to 76"},
  EntryCase{"si_below",               FEMN, "75",   "1.39", "7.0",  "0.2",  "0.05", "Please Enter Si between 1.4 to 1.5"},
  EntryCase{"si_above",               FEMN, "75",   "1.51", "7.0",  "0.2",  "0.05", "Please Enter Si between 1.4 to 1.5"},
  EntryCase{"c_below",                FEMN, "75",   "1.5",  "6.99", "0.2",  "0.05", "Please Enter C between 7 & 7.5"},
  EntryCase{"c_above",                FEMN, "75",   "1.5",  "7.51", "0.2",  "0.05", "Please Enter C between 7 & 7.5"},
  EntryCase{"p_below",                FEMN, "75",   "1.5",  "7.3",  "0.19", "0.05", "Please Enter P between 0.2 to 0.3"},
  EntryCase{"p_above",                FEMN, "75",   "1.5",  "7.3",  "0.31", "0.05", "Please Enter P between 0.2 to 0.3"},
  EntryCase{"s_written_longer",       FEMN, "75",   "1.5",  "7.0",  "0.2",  "0.050", ""},
  EntryCase{"s_pasted_within_tol",    FEMN, "75",   "1.5",  "7.0",  "0.2",  "500.001e-4", ""},
  EntryCase{"s_above",                FEMN, "75",   "1.5",  "7.0",  "0.2",  "0.051", "Please Enter S as 0.05"},
  EntryCase{"s_below",                FEMN, "75",   "1.5",  "7.0",  "0.2",  "0.049", "Please Enter S as 0.05"},
  EntryCase{"all_empty_skip_all",     FEMN, "",     "",     "",     "",     "",     ""},
  EntryCase{"blank_texts_skip",       FEMN, "  ",   "\t",   " ",    "",     "",     ""},
  EntryCase{"surrounding_space_read", FEMN, " 63 ", "1.5",  "7.0",  "0.2",  "0.05", "Please Enter Mn between 64 to 76"},
  EntryCase{"lone_point_skips_rule",  FEMN, ".",    "1.5",  "7.0",  "0.2",  "0.05", ""},
  EntryCase{"bare_exponent_skips",    FEMN, "75",   "e5",   "7.0",  "0.2",  "0.05", ""},
  EntryCase{"exponent_form_read",     FEMN, "6.4e1","1.5",  "7.0",  "0.2",  "0.05", ""},
  EntryCase{"mn_reported_before_si",  FEMN, "50",   "9",    "9",    "9",    "9",    "Please Enter Mn between 64 to 76"},
  EntryCase{"si_reported_before_c",   FEMN, "75",   "9",    "9",    "9",    "9",    "Please Enter Si between 1.4 to 1.5"},
  EntryCase{"c_reported_before_p",    FEMN, "",     "",     "9",    "9",    "9",    "Please Enter C between 7 & 7.5"},
  EntryCase{"p_reported_before_s",    FEMN, "",     "",     "",     "9",    "9",    "Please Enter P between 0.2 to 0.3"},
  EntryCase{"simn_values_fail_femn",  FEMN, "62",   "16",   "2.0",  "0.25", "0.05", "Please Enter Mn between 64 to 76"}
), row_name);

INSTANTIATE_TEST_SUITE_P(HcSiMn, EntryRulesTable, testing::Values(
  EntryCase{"defaults_pass",          SIMN, "62",   "16",   "2.0",  "0.25", "0.05", ""},
  EntryCase{"mn_lower_bound",         SIMN, "58",   "12",   "1.8",  "0.2",  "0.05", ""},
  EntryCase{"mn_upper_bound",         SIMN, "66",   "17",   "2",    "0.3",  "0.05", ""},
  EntryCase{"mn_below",               SIMN, "57.9", "12.5", "2.0",  "0.25", "0.05", "Please Enter Mn between 58 to 66"},
  EntryCase{"mn_above",               SIMN, "66.1", "16",   "2.0",  "0.25", "0.05", "Please Enter Mn between 58 to 66"},
  EntryCase{"mn58_59_si_too_high",    SIMN, "58.5", "14",   "2.0",  "0.25", "0.05", "For Mn 58-59%, Please Enter Si between 12 to 13"},
  EntryCase{"mn58_59_si_too_low",     SIMN, "58",   "11.9", "2.0",  "0.25", "0.05", "For Mn 58-59%, Please Enter Si between 12 to 13"},
  EntryCase{"mn59_si13_passes",       SIMN, "59",   "13",   "2.0",  "0.25", "0.05", ""},
  EntryCase{"mn59_si_above_13",       SIMN, "59",   "13.1", "2.0",  "0.25", "0.05", "For Mn 58-59%, Please Enter Si between 12 to 13"},
  EntryCase{"mn59_5_any_si",          SIMN, "59.5", "20",   "2.0",  "0.25", "0.05", ""},
  EntryCase{"mn59_99_any_si",         SIMN, "59.99","1",    "2.0",  "0.25", "0.05", ""},
  EntryCase{"mn60_si_too_low",        SIMN, "60",   "11.9", "2.0",  "0.25", "0.05", "For Mn 60%+, Please Enter Si between 12 to 17"},
  EntryCase{"mn60_si_too_high",       SIMN, "66",   "17.1", "2.0",  "0.25", "0.05", "For Mn 60%+, Please Enter Si between 12 to 17"},
  EntryCase{"mn60_si_bounds",         SIMN, "60",   "12",   "2.0",  "0.25", "0.05", ""},
  EntryCase{"mn_empty_skips_si_rules",SIMN, "",     "20",   "2.0",  "0.25", "0.05", ""},
  EntryCase{"si_empty_skips_si_rules",SIMN, "58.5", "",     "2.0",  "0.25", "0.05", ""},
  EntryCase{"si_point_skips_si_rules",SIMN, "60",   ".",    "2.0",  "0.25", "0.05", ""},
  EntryCase{"c_below",                SIMN, "62",   "16",   "1.79", "0.25", "0.05", "Please Enter C between 1.8 to 2"},
  EntryCase{"c_above",                SIMN, "62",   "16",   "2.01", "0.25", "0.05", "Please Enter C between 1.8 to 2"},
  EntryCase{"p_below",                SIMN, "62",   "16",   "2.0",  "0.19", "0.05", "Please Enter P between 0.2 to 0.3"},
  EntryCase{"p_above",                SIMN, "62",   "16",   "2.0",  "0.31", "0.05", "Please Enter P between 0.2 to 0.3"},
  EntryCase{"s_off",                  SIMN, "62",   "16",   "2.0",  "0.25", "0.06", "Please Enter S as 0.05"},
  EntryCase{"s_empty_skips",          SIMN, "62",   "16",   "2.0",  "0.25", "",     ""},
  EntryCase{"si_reported_before_c",   SIMN, "62",   "18",   "9",    "9",    "9",    "For Mn 60%+, Please Enter Si between 12 to 17"},
  EntryCase{"femn_values_fail_simn",  SIMN, "75",   "1.5",  "7.0",  "0.2",  "0.05", "Please Enter Mn between 58 to 66"}
), row_name);
// clang-format on

TEST(SafeFloat, ReadsTrimmedNumbersAndGivesNoValueForTheRest) {
  // The expected values here and below are exact in binary, so plain equality on doubles is
  // enough. Both the space and the tab around the number are trimmed.
  EXPECT_EQ(safe_float(" 7.25\t"), 7.25);
  EXPECT_EQ(safe_float("6.4e1"), 64.0);
  // Digits may be missing on one side of the point but not on both: "12." and ".5" read, while a
  // lone "." gives no value.
  EXPECT_EQ(safe_float("12."), 12.0);
  EXPECT_EQ(safe_float(".5"), 0.5);
  // An empty optional, rather than 0, is what lets the rules tell a skipped field from a value.
  // Read as 0, an empty Mn would be refused as below 64, but the row all_empty_skip_all expects it
  // to pass.
  EXPECT_EQ(safe_float(""), std::nullopt);
  EXPECT_EQ(safe_float(" \t "), std::nullopt);
  EXPECT_EQ(safe_float("."), std::nullopt);
  // An exponent without digits in front of it is no number, which is why the rows with "e5" skip
  // their rule.
  EXPECT_EQ(safe_float("e5"), std::nullopt);
  // No thousands separator or currency sign is removed for the entry rules.
  EXPECT_EQ(safe_float("1,000"), std::nullopt);
  EXPECT_EQ(safe_float("$5"), std::nullopt);
}

// Builds a complete ore row: each ore column starts as empty text, then the name, one chosen cell
// and the cost are written over it. A test therefore states just the cells it is about, and what
// it leaves out is blank rather than absent.
FieldTexts ore(std::string name, std::string column, std::string text, std::string cost = "") {
  FieldTexts row;
  for (const auto title : chemistry::ORE_COLUMNS) row.emplace(std::string(title), "");
  row["Ore Name"] = std::move(name);
  // With no column given, no cell is filled; without this check the text would be stored under an
  // empty title.
  if (!column.empty()) row[column] = std::move(text);
  row["Cost/MT"] = std::move(cost);
  return row;
}

// The counterpart of ore() for reductants and fluxes. It starts from their own column list and
// stores the name under their own title, so a row built with the wrong helper would carry its name
// where the rule does not look for it.
FieldTexts rf(std::string name, std::string column, std::string text, std::string cost = "") {
  FieldTexts row;
  for (const auto title : chemistry::RF_COLUMNS) row.emplace(std::string(title), "");
  row["Reductants & Fluxs Names"] = std::move(name);
  if (!column.empty()) row[column] = std::move(text);
  row["Cost/MT"] = std::move(cost);
  return row;
}

// The fourth member is left at its default, unlike in the range table above, where the test sets
// it from the message.
Box cost_box(const std::string& text) { return Box{Box::Kind::error, "Validation Error", text}; }

// A row asks for a cost only once it holds data, and neither its name nor its cost counts as data.
// The four rows have one or the other, so nothing is refused; empty lists pass as well.
TEST(CostRule, NameOrCostAloneMakesNoData) {
  EXPECT_EQ(check_costs({ore("Only a name", "", ""), ore("", "", "", "120")},
                        {rf("Coke", "", ""), rf("", "", "", "5")}),
            std::nullopt);
  EXPECT_EQ(check_costs({}, {}), std::nullopt);
}

// The first ore has its cost and is passed over; the second has an analysis cell but no cost and
// stops the check. Its name is padded with spaces in the row and appears trimmed in the message.
// The coke row lacks a cost too, but one box is returned and the ores are looked at first.
TEST(CostRule, OreRowWithAnalysisAndNoCostStops) {
  EXPECT_EQ(check_costs({ore("Good", "MnO %", "40", "100"), ore("  Comilog A ", "SiO2 %", "5")},
                        {rf("Coke", "FC %", "85")}),
            cost_box("Please Enter Cost For Optimization for ore: Comilog A"));
}

// A grid leaves 0.000 in the derived cells of an unnamed row once an oxide cell loses focus.
TEST(CostRule, DerivedCellsCountAndAnUnnamedRowIsNamedForTheMessage) {
  // The rule looks at whether a cell has text, not at its value: "0.000" is numerically zero and
  // still makes the row one that needs a cost.
  EXPECT_EQ(check_costs({ore("", "Mn %", "0.000")}, {}),
            cost_box("Please Enter Cost For Optimization for ore: Unnamed Ore"));
  EXPECT_EQ(check_costs({ore("X", "Mn/Fe", "0.000")}, {}),
            cost_box("Please Enter Cost For Optimization for ore: X"));
}

// With the ores in order, the reductant is named, under the word "material" and its own
// placeholder, since a name of one space counts as no name.
TEST(CostRule, ReductantRowsComeAfterAllOreRows) {
  EXPECT_EQ(check_costs({ore("Ore 1", "MnO %", "40", "100")}, {rf(" ", "Moi %", "5")}),
            cost_box("Please Enter Cost For Optimization for material: Unnamed Material"));
  // Ore 2 and Lime both lack a cost. The ore is reported, so the lists are not walked side by
  // side.
  EXPECT_EQ(check_costs({ore("Ore 1", "MnO %", "40", "100"), ore("Ore 2", "VM%", "1")},
                        {rf("Lime", "CaO %", "90")}),
            cost_box("Please Enter Cost For Optimization for ore: Ore 2"));
}

// Shows where the line runs between a cost that is given and one that is not: "0" and "." are
// accepted as text, three spaces are not.
TEST(CostRule, AnyCostTextPassesButABlankOneDoesNot) {
  // The builder drops rows with a cost of 0 or one that does not read; this rule only asks for one.
  EXPECT_EQ(check_costs({ore("Ore", "MnO %", "40", "0")}, {rf("Coke", "FC %", "85", ".")}),
            std::nullopt);
  EXPECT_EQ(check_costs({ore("Ore", "MnO %", "40", "   ")}, {}),
            cost_box("Please Enter Cost For Optimization for ore: Ore"));
  // Blank text in an analysis cell is no data either, so this row needs no cost although it has a
  // name.
  EXPECT_EQ(check_costs({ore("Ore", "MnO %", " \t", "")}, {}), std::nullopt);
}

// These rows are built by hand instead of with ore() and rf(), which fill in each title of their
// list. They have no "Cost/MT" entry at all, and the missing cell must lead to the same refusal as
// a blank one.
TEST(CostRule, RowsWithoutSomeTitlesReadThoseCellsAsEmpty) {
  EXPECT_EQ(check_costs({FieldTexts{{"Ore Name", "Short"}, {"CaO %", "3"}}}, {}),
            cost_box("Please Enter Cost For Optimization for ore: Short"));
  EXPECT_EQ(check_costs({}, {FieldTexts{{"Reductants & Fluxs Names", "Q"}, {"Si %", "1"}}}),
            cost_box("Please Enter Cost For Optimization for material: Q"));
}

// The furnace's entry ranges replace the product's: real grades reach 80 % Mn in FeMn and
// 69 % Mn with 18 % Si in SiMn. The messages name the ranges in force.
TEST(EntryRulesRanges, FollowTheFurnaceSettings) {
  // P and S are fixed at values inside their ranges, so a refusal below can come only from Mn, Si
  // or C. Basicity and Total MT are left out entirely, and the passing cases show that absent
  // fields are not refused.
  const auto targets = [](const char* mn, const char* si, const char* c) {
    return FieldTexts{{"Mn %", mn}, {"Si %", si}, {"C %", c}, {"P %", "0.2"}, {"S %", "0.05"}};
  };
  chemistry::FurnaceSettings femn = chemistry::default_furnace_settings(Product::hc_femn);
  // Only the upper bound moves; the lower one stays at 64, so the message further down reads "64
  // to 80".
  femn.entry.Mn.high = 80;
  femn.entry.C = {6.5, 7.5};
  // Mn 80 and C 6.5 sit exactly on the new bounds and pass, so changed ranges include their ends
  // just as the default ones do.
  EXPECT_EQ(check_entry_rules(Product::hc_femn, targets("80", "1.5", "6.5"), femn), std::nullopt);
  EXPECT_EQ(check_entry_rules(Product::hc_femn, targets("80.5", "1.5", "7"), femn)->text,
            "Please Enter Mn between 64 to 80");
  EXPECT_EQ(check_entry_rules(Product::hc_femn, targets("75", "1.5", "6.4"), femn)->text,
            "Please Enter C between 6.5 & 7.5");

  // The same settings object is widened step by step from here on, so the order of these checks
  // matters. The grade of 69 % Mn and 18 % Si first fails on Mn, then on Si once Mn may reach 69,
  // and passes when Si may reach 18.
  chemistry::FurnaceSettings simn = chemistry::default_furnace_settings(Product::hc_simn);
  EXPECT_EQ(check_entry_rules(Product::hc_simn, targets("69", "18", "2"), simn)->text,
            "Please Enter Mn between 58 to 66");
  simn.entry.Mn.high = 69;
  EXPECT_EQ(check_entry_rules(Product::hc_simn, targets("69", "18", "2"), simn)->text,
            "For Mn 60%+, Please Enter Si between 12 to 17");
  simn.entry.Si.high = 18;
  EXPECT_EQ(check_entry_rules(Product::hc_simn, targets("69", "18", "2"), simn), std::nullopt);
  // The Si range for Mn 58 to 59 is a setting apart from the general one. At Mn 58.5 the value 13
  // would pass the default 12 to 13, but is refused against 11.5 to 12.5, even though the general
  // upper bound still stands at 18.
  simn.entry.Si_mn_58_59 = {11.5, 12.5};
  EXPECT_EQ(check_entry_rules(Product::hc_simn, targets("58.5", "13", "2"), simn)->text,
            "For Mn 58-59%, Please Enter Si between 11.5 to 12.5");
}

}  // namespace
}  // namespace smeltwise::calculation
