/*
 * Pins down when a comma in an entered number may be taken as the decimal point. The first table
 * sends a text and a field rule through read_decimal_comma and compares the returned text together
 * with the reading; the text changes only in rows read as point. The later tests look at what
 * follows from a reading: the replacement that is offered, what a grid cell receives after a
 * paste, and how refused values are worded for the user. A RefusedText of the kind paste_text
 * returns is also what refused_paste_message takes, so label, text and ambiguity flag have to stay
 * intact between them.
 */
#include "entry/decimal_comma.hpp"

#include <gtest/gtest.h>

#include <string>

#include "entry/keystroke_rules.hpp"
#include "entry/refused_paste.hpp"

namespace smeltwise::entry {
namespace {

using R = CommaReading;

// One row of the table: rule and text go in, kept and reading are expected back. Where reading is
// not point, kept repeats text exactly, spaces included.
struct CommaCase {
  // Serves only the printout of a case, because the rule is given as a function's address; keep it
  // in step with rule by hand.
  const char* rule_name;
  FieldRule rule;
  std::string text;
  std::string kept;
  CommaReading reading;
};

// GoogleTest finds this overload through the argument's namespace. PrintToString puts quotes
// around the text, so the spaces in " 75,5 " can be seen.
void PrintTo(const CommaCase& c, std::ostream* os) {
  *os << c.rule_name << " " << testing::PrintToString(c.text);
}

class DecimalCommaTable : public testing::TestWithParam<CommaCase> {};

TEST_P(DecimalCommaTable, ReadsTheCommaAsThePointOnlyWhereNothingElseCanBeMeant) {
  const CommaCase& c = GetParam();
  // The parentheses around CommaText{...} are needed: braces alone do not stop the macro from
  // splitting its arguments at the comma.
  EXPECT_EQ(read_decimal_comma(c.text, c.rule), (CommaText{c.kept, c.reading}));
}

// Takes at most three digits on each side of the point, with no sign and no space. So "12,12"
// becomes "12.12", while "1234,5" stays as it is, since "1234.5" would be refused too.
constexpr FieldRule kGrid = &validate_grid_numeric;
constexpr FieldRule kTarget = &validate_target;
// Has no limit of three digits before the point, so "2700,5" becomes "2700.5" here although the
// grid rule leaves "1234,5" alone. A group of three digits after the comma stays ambiguous, as in
// "2,700".
constexpr FieldRule kAny = &reads_as_decimal;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DecimalCommaTable, testing::Values(
    CommaCase{"grid",   kGrid,   "45,5",      "45.5",      R::point},
    CommaCase{"grid",   kGrid,   "0,12",      "0.12",      R::point},
    CommaCase{"grid",   kGrid,   "0,125",     "0.125",     R::point},    // a leading 0 is no thousands group
    CommaCase{"grid",   kGrid,   "7,",        "7.",        R::point},
    CommaCase{"grid",   kGrid,   ",5",        ".5",        R::point},
    CommaCase{"grid",   kGrid,   "999,999",   "999,999",   R::ambiguous},
    CommaCase{"grid",   kGrid,   "45.5",      "45.5",      R::as_given},
    CommaCase{"grid",   kGrid,   "1,234",     "1,234",     R::ambiguous},
    CommaCase{"grid",   kGrid,   "12,125",    "12,125",    R::ambiguous},
    CommaCase{"grid",   kGrid,   "12,12",     "12.12",     R::point},    // two decimals: no thousands group
    CommaCase{"grid",   kGrid,   "1.234,5",   "1.234,5",   R::as_given}, // a point as well: left to the rule
    CommaCase{"grid",   kGrid,   "45 %",      "45 %",      R::as_given},
    CommaCase{"grid",   kGrid,   "1,2,3",     "1,2,3",     R::as_given},
    CommaCase{"grid",   kGrid,   "1234,5",    "1234,5",    R::as_given}, // no point could stand there either
    CommaCase{"grid",   kGrid,   "1,2345",    "1,2345",    R::as_given},
    CommaCase{"grid",   kGrid,   ",",         ",",         R::as_given}, // no digit: no number
    CommaCase{"grid",   kGrid,   "-1,5",      "-1,5",      R::as_given},
    CommaCase{"target", kTarget, "75,5",      "75.5",      R::point},
    CommaCase{"target", kTarget, " 75,5 ",    " 75.5 ",    R::point},    // the field keeps its spaces
    CommaCase{"target", kTarget, "1,5e-3",    "1.5e-3",    R::point},
    CommaCase{"target", kTarget, "1,234e1",   "1.234e1",   R::point},    // no spreadsheet groups an exponent form
    CommaCase{"target", kTarget, " 1,234",    " 1,234",    R::ambiguous},
    CommaCase{"target", kTarget, "1,5e",      "1,5e",      R::as_given},
    CommaCase{"any",    kAny,    "2700,5",    "2700.5",    R::point},
    CommaCase{"any",    kAny,    "27,0",      "27.0",      R::point},
    CommaCase{"any",    kAny,    "2,700",     "2,700",     R::ambiguous},
    CommaCase{"any",    kAny,    "-2,700",    "-2,700",    R::ambiguous},
    CommaCase{"any",    kAny,    "2,7e3",     "2.7e3",     R::point},
    CommaCase{"any",    kAny,    "2.700,5",   "2.700,5",   R::as_given}));
// clang-format on

TEST(ReadsAsDecimal, TakesEmptyAndNumbersOnly) {
  // Blank text passes although it holds no number, so a true result does not promise a value to
  // convert.
  EXPECT_TRUE(reads_as_decimal(""));
  EXPECT_TRUE(reads_as_decimal("  "));
  EXPECT_TRUE(reads_as_decimal(" 1e9 "));
  EXPECT_FALSE(reads_as_decimal("27,0"));
  EXPECT_FALSE(reads_as_decimal("."));
  EXPECT_FALSE(reads_as_decimal("2700 MT"));
}

TEST(WithPointInstead, SuggestsThePointOnlyForAClearDecimalComma) {
  EXPECT_EQ(with_point_instead("45,5", kGrid), "45.5");
  // An empty result means there is nothing to suggest. It does not tell the reasons apart: no
  // comma, an ambiguous one, or a text the rule refuses anyway.
  EXPECT_EQ(with_point_instead("45.5", kGrid), "");
  EXPECT_EQ(with_point_instead("1,234", kGrid), "");
  EXPECT_EQ(with_point_instead("45 %", kGrid), "");
}

struct PastedCase {
  std::string text;
  // Empty both for an empty cell and for a refused one, which is why refused is checked
  // separately.
  std::string write;
  bool refused;
  // Compared only when refused is true; in the other rows it has no effect.
  bool ambiguous;
};

void PrintTo(const PastedCase& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class PasteTextTable : public testing::TestWithParam<PastedCase> {};

// What a grid cell holds after a paste, and which pasted texts are named as refused.
TEST_P(PasteTextTable, WritesTheReadTextOrNamesTheRefusal) {
  const PastedCase& c = GetParam();
  const PastedText pasted = paste_text("MANGANESE ORES row 1, MnO %", c.text, kGrid);
  EXPECT_EQ(pasted.write, c.write);
  // Must be an ASSERT: the next step dereferences the optional, which is only valid when a refusal
  // is present.
  ASSERT_EQ(pasted.refused.has_value(), c.refused);
  if (c.refused) {
    // The refusal has to carry the label and the pasted text unchanged, so that the user can
    // recognise the value.
    EXPECT_EQ(*pasted.refused, (RefusedText{"MANGANESE ORES row 1, MnO %", c.text, c.ambiguous}));
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, PasteTextTable, testing::Values(
    PastedCase{"45,5",    "45.5",  false, false},
    PastedCase{"0,125",   "0.125", false, false},
    PastedCase{"45.5",    "45.5",  false, false},
    PastedCase{"",        "",      false, false},   // an empty cell clears its field, nothing refused
    PastedCase{"1,234",   "",      true,  true},
    PastedCase{"12,125",  "",      true,  true},
    PastedCase{"1.234,5", "",      true,  false},
    PastedCase{"45 %",    "",      true,  false},
    PastedCase{"1,2,3",   "",      true,  false},
    PastedCase{"1000",    "",      true,  false}));
// clang-format on

TEST(RefusedPasteMessage, NamesEachFieldAndBothReadingsOfAnAmbiguousText) {
  EXPECT_EQ(refused_paste_message({}), "");
  EXPECT_EQ(refused_paste_message({{"MANGANESE ORES row 1, MnO %", "45 %", false}}),
            "A pasted value could not be read and was not taken:\n"
            "MANGANESE ORES row 1, MnO %: '45 %'");
  // The second argument counts values that found no field. It adds a closing sentence of its own
  // and does not affect the plural of the heading, which follows the two refused entries.
  EXPECT_EQ(refused_paste_message({{"MANGANESE ORES row 1, MnO %", "45 %", false},
                                   {"MANGANESE ORES row 2, Cost/MT", "1,234", true}},
                                  2),
            "Pasted values could not be read and were not taken:\n"
            "MANGANESE ORES row 1, MnO %: '45 %'\n"
            "MANGANESE ORES row 2, Cost/MT: '1,234' (a thousands separator or a decimal comma: "
            "write 1234 or 1.234)\n"
            "2 pasted values had no field to go to and were not taken.");
  EXPECT_EQ(refused_paste_message({}, 1),
            "1 pasted value had no field to go to and was not taken.");
}

}  // namespace
}  // namespace smeltwise::entry
