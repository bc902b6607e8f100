// The limits of the target values the charge model can take: each open field at and just past
// its limit, for both products, and the order against the product's own ranges. Past these
// limits the LP engine aborted the whole process (bounds of 1e100 and more).
#include "calculation/target_limits.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calculation/entry_rules.hpp"
#include "chemistry/product.hpp"

namespace smeltwise::calculation {
namespace {

using chemistry::Product;
using entry::FieldTexts;

// Only the fields that matter for the limits vary from row to row. They are kept as text so that
// forms such as "1000.e3" and "999e99" are read the way an entry would be.
struct LimitCase {
  const char* name;
  Product product;
  const char* mn;
  const char* si;
  const char* basicity;
  const char* total_mt;
  const char* message;  // "" when the targets pass
};

std::ostream& operator<<(std::ostream& os, const LimitCase& row) { return os << row.name; }

class TargetLimitsTable : public testing::TestWithParam<LimitCase> {};

// The limits are tested through check_entry_rules, not by calling them directly. This also shows
// that the entry rules apply them, and that a product range is reported first: Mn 70 in SiMn hides
// an excessive Si and Total MT.
TEST_P(TargetLimitsTable, EntryRulesRefuseWhatTheModelCannotTake) {
  const LimitCase& row = GetParam();
  const bool simn = row.product == Product::hc_simn;
  // The fields outside the row must pass for either product, or they would hide the limit under
  // test. P 0.25 and S 0.05 suit both, but C has to follow the product: 2.0 is outside the 7 to
  // 7.5 of FeMn, and 7.0 outside the 1.8 to 2 of SiMn.
  const FieldTexts targets{{"Mn %", row.mn},
                           {"Fe %", ""},
                           {"Si %", row.si},
                           {"C %", simn ? "2.0" : "7.0"},
                           {"P %", "0.25"},
                           {"S %", "0.05"},
                           {"S.Basicity", row.basicity},
                           {"Total MT", row.total_mt}};
  const std::optional<Box> box = check_entry_rules(row.product, targets);
  if (std::string(row.message).empty()) {
    EXPECT_FALSE(box.has_value()) << box->text;
  } else {
    // Ends the test when nothing was refused, before the optional is dereferenced.
    ASSERT_TRUE(box.has_value());
    // A range of the furnace settings ("between") can be widened there; the model's own limits
    // ("up to") cannot.
    const bool range = std::string(row.message).find(" between ") != std::string::npos;
    // "Please Enter Total MT from 0.001 up to 1000000" does not contain "between", so its box must
    // carry a false flag, while the one for Mn "between 58 to 66" must carry a true one.
    EXPECT_EQ(*box, (Box{Box::Kind::error, "Validation Error", row.message, range}));
  }
}

std::string row_name(const testing::TestParamInfo<LimitCase>& info) { return info.param.name; }

constexpr Product FEMN = Product::hc_femn;
// The Si limit is tried on SiMn, mostly at Mn 59.5. There neither Si range applies, so 100 passes
// and 100.001 meets the model's own limit; in FeMn the range of 1.4 to 1.5 would refuse both
// first. The later rows fix the order Si, basicity, Total MT. A Total MT of 0 passes although it
// is below 0.001.
constexpr Product SIMN = Product::hc_simn;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Limits, TargetLimitsTable, testing::Values(
  LimitCase{"total_mt_at_limit",          FEMN, "75",   "1.5",     "0.6",     "1e6",     ""},
  LimitCase{"total_mt_at_limit_written",  FEMN, "75",   "1.5",     "0.6",     "1000.e3", ""},
  LimitCase{"total_mt_past_limit",        FEMN, "75",   "1.5",     "0.6",     "1.001e6", "Please Enter Total MT up to 1000000"},
  LimitCase{"total_mt_largest_text",      FEMN, "75",   "1.5",     "0.6",     "999e99",  "Please Enter Total MT up to 1000000"},
  LimitCase{"total_mt_simn",              SIMN, "62",   "16",      "0.7",     "999.999e99", "Please Enter Total MT up to 1000000"},
  LimitCase{"total_mt_empty",             FEMN, "75",   "1.5",     "0.6",     "",        ""},
  LimitCase{"total_mt_zero_is_one_mt",    FEMN, "75",   "1.5",     "0.6",     "0",       ""},
  LimitCase{"total_mt_at_lowest",         FEMN, "75",   "1.5",     "0.6",     "0.001",   ""},
  LimitCase{"total_mt_below_lowest",      FEMN, "75",   "1.5",     "0.6",     "0.000999", "Please Enter Total MT from 0.001 up to 1000000"},
  LimitCase{"total_mt_drowned_in_tolerances", FEMN, "75", "1.5",   "0.6",     "1e-8",    "Please Enter Total MT from 0.001 up to 1000000"},
  LimitCase{"total_mt_where_the_engine_aborts", SIMN, "62", "16",  "0.7",     "1e-25",   "Please Enter Total MT from 0.001 up to 1000000"},
  LimitCase{"total_mt_not_a_number",      FEMN, "75",   "1.5",     "0.6",     "e99",     ""},
  LimitCase{"si_gap_at_limit",            SIMN, "59.5", "100",     "0.7",     "1.0",     ""},
  LimitCase{"si_gap_past_limit",          SIMN, "59.5", "100.001", "0.7",     "1.0",     "Please Enter Si up to 100"},
  LimitCase{"si_gap_largest_text",        SIMN, "59.5", "999e99",  "0.7",     "1.0",     "Please Enter Si up to 100"},
  LimitCase{"si_without_mn",              SIMN, "",     "999e99",  "0.7",     "1.0",     "Please Enter Si up to 100"},
  LimitCase{"basicity_at_limit",          FEMN, "75",   "1.5",     "100",     "1.0",     ""},
  LimitCase{"basicity_past_limit",        FEMN, "75",   "1.5",     "100.001", "1.0",     "Please Enter S.Basicity up to 100"},
  LimitCase{"si_before_basicity",         SIMN, "59.5", "1e3",     "1e3",     "1.0",     "Please Enter Si up to 100"},
  LimitCase{"basicity_before_total_mt",   SIMN, "62",   "16",      "1e3",     "1e9",     "Please Enter S.Basicity up to 100"},
  LimitCase{"product_range_comes_first",  SIMN, "70",   "1e3",     "0.7",     "1e9",     "Please Enter Mn between 58 to 66"}
), row_name);
// clang-format on

}  // namespace
}  // namespace smeltwise::calculation
