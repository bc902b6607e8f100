// Reading the target panel for a calculation: Fe by difference, the warnings in record order,
// the carbon clamp of each product and the warning box's text.
#include "calculation/target_preparation.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace smeltwise::calculation {
namespace {

using chemistry::Product;
using entry::FieldTexts;
using testing::ElementsAre;
using testing::IsEmpty;

// The other shares add up to 75 + 1.5 + 7.0 + 0.2 + 0.05 = 83.75, which leaves Fe 16.25. Carbon
// sits exactly on the upper saturation bound, so a test that changes nothing sees no clamp. The
// map comes back by value, so each test edits its own copy.
FieldTexts femn_defaults() {
  return {{"Mn %", "75"},  {"Fe %", ""},    {"Si %", "1.5"},       {"C %", "7.0"},
          {"P %", "0.20"}, {"S %", "0.05"}, {"S.Basicity", "0.6"}, {"Total MT", "1.0"}};
}

// These shares add up to 80.30, leaving Fe 19.70. Carbon of 2.0 is again the product's upper
// bound, which still counts as inside.
FieldTexts simn_defaults() {
  return {{"Mn %", "62"},  {"Fe %", ""},    {"Si %", "16"},         {"C %", "2.0"},
          {"P %", "0.25"}, {"S %", "0.05"}, {"S.Basicity", "0.70"}, {"Total MT", "1.0"}};
}

TEST(PrepareTarget, FeMnDefaultsGiveFeByDifferenceAndNoWarning) {
  std::ostringstream console;
  const PreparedTarget p = prepare_target(Product::hc_femn, femn_defaults(), console);
  EXPECT_EQ(p.fe_text, "16.25");
  EXPECT_EQ(p.c_text, std::nullopt);
  EXPECT_THAT(p.warnings, IsEmpty());
  EXPECT_EQ(p.T, 1.0);
  // Target lists Si before Fe, unlike the panel. Fe is written as the full expression because the
  // comparison is exact: the target keeps the unrounded difference, while fe_text holds it to two
  // decimals.
  EXPECT_EQ(p.target, (chemistry::Target{75, 1.5, 100.0 - (75 + 1.5 + 7.0 + 0.2 + 0.05), 7.0, 0.2,
                                         0.05, 0.6}));
  EXPECT_EQ(console.str(), "");
}

TEST(PrepareTarget, SiMnDefaultsGiveFeByDifferenceAndNoWarning) {
  std::ostringstream console;
  const PreparedTarget p = prepare_target(Product::hc_simn, simn_defaults(), console);
  EXPECT_EQ(p.fe_text, "19.70");
  EXPECT_EQ(p.c_text, std::nullopt);
  EXPECT_THAT(p.warnings, IsEmpty());
  EXPECT_EQ(p.target.S_Basicity, 0.70);
}

// The entry rule admits 7.0 to 7.5 while the saturation range ends at 7.0.
TEST(PrepareTarget, FeMnCarbonAboveSaturationIsClampedAfterFeUsedTheTypedValue) {
  FieldTexts targets = femn_defaults();
  targets["C %"] = "7.3";
  std::ostringstream console;
  const PreparedTarget p = prepare_target(Product::hc_femn, targets, console);
  // 100 - (75 + 1.5 + 7.3 + 0.2 + 0.05) = 15.95. Had the clamp come first, Fe would read 16.25.
  // The shares of the finished target therefore add up to 99.70, not 100.
  EXPECT_EQ(p.fe_text, "15.95");
  EXPECT_EQ(p.c_text, "7.00");
  EXPECT_EQ(p.target.C, 7.0);
  EXPECT_THAT(p.warnings,
              ElementsAre("C% corrected to 7.00% (HC FeMn saturation range: 6.0-7.0%)"));
  EXPECT_EQ(
      warnings_box(p.warnings),
      (Box{Box::Kind::warning, "Validation Warnings",
           "Warnings:\n\n\u2022 C% corrected to 7.00% (HC FeMn saturation range: 6.0-7.0%)"}));
}

TEST(PrepareTarget, EmptyCarbonWarnsTwiceAndTakesTheLowerSaturationBound) {
  FieldTexts femn = femn_defaults();
  femn["C %"] = "";
  std::ostringstream console;
  const PreparedTarget f = prepare_target(Product::hc_femn, femn, console);
  // An empty carbon counts as 0, so Fe is 100 - 76.75 = 23.25. That 0 first draws the low warning
  // and is then raised to 6.00, which is why both messages appear and in this order.
  EXPECT_EQ(f.fe_text, "23.25");
  EXPECT_EQ(f.c_text, "6.00");
  EXPECT_EQ(f.target.C, 6.0);
  EXPECT_THAT(f.warnings,
              ElementsAre("Target C may be too low",
                          "C% corrected to 6.00% (HC FeMn saturation range: 6.0-7.0%)"));

  FieldTexts simn = simn_defaults();
  // A text of blanks is treated like an empty one.
  simn["C %"] = " ";
  const PreparedTarget s = prepare_target(Product::hc_simn, simn, console);
  EXPECT_EQ(s.c_text, "1.00");
  EXPECT_EQ(s.target.C, 1.0);
  EXPECT_THAT(s.warnings,
              ElementsAre("Target C may be too low",
                          "C% corrected to 1.00% (HC SiMn saturation range: 1.0-2.0%)"));
  // Both calls wrote to this one stream, so neither the empty nor the blank text was reported as
  // unreadable.
  EXPECT_EQ(console.str(), "");
}

TEST(PrepareTarget, WarningsFollowRecordOrderAndBasicityHasNone) {
  const FieldTexts targets{{"Mn %", ""}, {"Si %", "0"},  {"C %", "7"},        {"P %", ""},
                           {"S %", "0"}, {"Fe %", "33"}, {"S.Basicity", "0"}, {"Total MT", ""}};
  std::ostringstream console;
  const PreparedTarget p = prepare_target(Product::hc_femn, targets, console);
  // Only carbon is above 0, so Fe is 100 - 7 = 93. The typed 33 is ignored. Carbon of 7 is within
  // the FeMn range and adds no warning, and an empty share warns just as a typed 0 does.
  EXPECT_EQ(p.fe_text, "93.00");
  EXPECT_THAT(p.warnings, ElementsAre("Target Mn may be too low", "Target Si may be too low",
                                      "Target P may be too low", "Target S may be too low"));
  EXPECT_EQ(p.target.Mn, 0.0);
  EXPECT_EQ(p.target.S_Basicity, 0.0);
}

TEST(PrepareTarget, FeByDifferenceNeverGoesBelowZero) {
  FieldTexts targets = femn_defaults();
  targets["Mn %"] = "95";
  targets["Si %"] = "9";
  std::ostringstream console;
  const PreparedTarget p = prepare_target(Product::hc_femn, targets, console);
  // The shares add up to 95 + 9 + 7 + 0.2 + 0.05 = 111.25, so the difference would be -11.25. It
  // is held at 0, and that 0 then raises the Fe warning.
  EXPECT_EQ(p.fe_text, "0.00");
  EXPECT_EQ(p.target.Fe, 0.0);
  EXPECT_THAT(p.warnings, ElementsAre("Target Fe may be too low"));
}

TEST(PrepareTarget, TotalMtOfZeroOrEmptyOrUnreadableIsOneTonne) {
  // The fallback depends on the value read, not on the spelling: "0.000" reads as zero, and "."
  // does not read and counts as zero too.
  for (const char* text : {"", "0", "0.0", "0.000", "   ", "."}) {
    FieldTexts targets = femn_defaults();
    targets["Total MT"] = text;
    std::ostringstream console;
    // The quotes in the failure message tell the empty text from the blank one.
    EXPECT_EQ(prepare_target(Product::hc_femn, targets, console).T, 1.0) << "'" << text << "'";
  }
  // A comma between thousands is dropped and an exponent is accepted.
  const std::pair<const char*, double> read[] = {{"2.5", 2.5}, {"1,000", 1000.0}, {"5e3", 5000.0}};
  for (const auto& [text, T] : read) {
    FieldTexts targets = femn_defaults();
    targets["Total MT"] = text;
    std::ostringstream console;
    EXPECT_EQ(prepare_target(Product::hc_femn, targets, console).T, T) << "'" << text << "'";
  }
}

// Takes the first quoted text of each console line. On a line without quotes both searches give
// npos, and the unsigned arithmetic wraps so that substr returns the whole line; a stray message
// thus fails the comparison instead of vanishing.
std::vector<std::string> quoted_texts(const std::string& console) {
  std::vector<std::string> out;
  std::istringstream lines(console);
  for (std::string line; std::getline(lines, line);) {
    const auto open = line.find('\'');
    const auto close = line.find('\'', open + 1);
    out.push_back(line.substr(open + 1, close - open - 1));
  }
  return out;
}

// Every panel field is read, the old "Fe %" too, in panel order and then "Total MT"; a text
// that does not read counts as 0 from here on.
TEST(PrepareTarget, UnreadableTextsWarnOnTheConsoleInPanelOrder) {
  // Each text is different so that the console shows which field it came from; sulphur has "x."
  // because "s." belongs to silicon.
  const FieldTexts targets{{"Mn %", "m."},       {"Fe %", "f."},    {"Si %", "s."},
                           {"C %", "c."},        {"P %", "p."},     {"S %", "x."},
                           {"S.Basicity", "b."}, {"Total MT", "t."}};
  std::ostringstream console;
  const PreparedTarget p = prepare_target(Product::hc_simn, targets, console);
  EXPECT_THAT(quoted_texts(console.str()),
              ElementsAre("m.", "f.", "s.", "c.", "p.", "x.", "b.", "t."));
  // rfind from position 0 can match only at the start, so this checks a prefix and leaves the
  // reason after the colon open.
  EXPECT_EQ(console.str().rfind("Warning: Could not convert 'm.' to float: ", 0), 0u);
  // With every share counted as 0, Fe takes the full 100, the tonnage falls back to 1 and carbon
  // rises to the SiMn lower bound.
  EXPECT_EQ(p.fe_text, "100.00");
  EXPECT_EQ(p.T, 1.0);
  EXPECT_EQ(p.target.C, 1.0);
}

TEST(ValidateOptimizationInputs, ClampsOnlyOutsideTheProductsSaturationRange) {
  struct Case {
    Product product;
    double c_in;
    std::optional<double> clamped;
  };
  // Both bounds belong to the range: 6.0 and 7.0 pass unchanged for FeMn, while 5.99 moves up to
  // 6.0 and 7.5 down to 7.0.
  for (const Case& c :
       {Case{Product::hc_femn, 7.0, std::nullopt}, Case{Product::hc_femn, 6.0, std::nullopt},
        Case{Product::hc_femn, 5.99, 6.0}, Case{Product::hc_femn, 7.5, 7.0},
        Case{Product::hc_simn, 1.0, std::nullopt}, Case{Product::hc_simn, 2.0, std::nullopt},
        Case{Product::hc_simn, 2.5, 2.0}, Case{Product::hc_simn, 0.5, 1.0}}) {
    // The check changes this target in place, so it is built afresh for each case. Its other
    // figures stay the same, leaving carbon as the one thing that varies within a product.
    chemistry::Target target{62, 16, 19.7, c.c_in, 0.25, 0.05, 0.7};
    const InputsCheck check = validate_optimization_inputs(c.product, target);
    EXPECT_EQ(check.clamped_c, c.clamped) << c.c_in;
    // clamped_c is set only when the value moved; otherwise the target must still hold the carbon
    // it was given.
    EXPECT_EQ(target.C, c.clamped.value_or(c.c_in));
    EXPECT_EQ(check.warnings.size(), c.clamped ? 1u : 0u);
  }
}

TEST(WarningsBox, ListsEachWarningOnItsOwnLine) {
  // A blank line follows the heading, and line breaks stand only between the bullets, so the text
  // does not end in one.
  EXPECT_EQ(warnings_box({"Target Mn may be too low", "Target C may be too low"}).text,
            "Warnings:\n\n\u2022 Target Mn may be too low\n\u2022 Target C may be too low");
}

}  // namespace
}  // namespace smeltwise::calculation
