/*
 * Pins down the product names, the target texts each product starts with, and that the entry rule
 * accepts those texts.
 */
#include "chemistry/product.hpp"

#include <gtest/gtest.h>

#include "entry/keystroke_rules.hpp"

namespace smeltwise::chemistry {
namespace {

// Parsing is exact: a different case, a trailing space or a missing inner space gives no product,
// not the nearest one.
TEST(ProductTest, NamesRoundTripAndNothingElseParses) {
  for (const Product p : {Product::hc_femn, Product::hc_simn}) {
    EXPECT_EQ(parse_product(product_name(p)), p);
  }
  EXPECT_EQ(product_name(Product::hc_femn), "HC FeMn");
  EXPECT_EQ(product_name(Product::hc_simn), "HC SiMn");
  for (const char* other : {"", "hc femn", "HC FeMn ", "HCSiMn", "FeMn"}) {
    EXPECT_FALSE(parse_product(other).has_value()) << other;
  }
}

// Arrays compare element by element, so the order counts as much as the values. The values are
// texts, and "0.70" would not equal "0.7".
TEST(ProductTest, PresetsInWriteOrder) {
  using Field = std::pair<std::string_view, std::string_view>;
  const std::array<Field, 6> femn{{{"Mn %", "75"},
                                   {"Si %", "1.5"},
                                   {"C %", "7.0"},
                                   {"P %", "0.20"},
                                   {"S %", "0.05"},
                                   {"S.Basicity", "0.6"}}};
  const std::array<Field, 6> simn{{{"Mn %", "62"},
                                   {"Si %", "16"},
                                   {"C %", "2.0"},
                                   {"P %", "0.25"},
                                   {"S %", "0.05"},
                                   {"S.Basicity", "0.70"}}};
  EXPECT_EQ(presets(Product::hc_femn), femn);
  EXPECT_EQ(presets(Product::hc_simn), simn);
}

// A preset the target rule refused would leave its field empty after the write.
TEST(ProductTest, EveryPresetPassesTheTargetRule) {
  for (const Product p : {Product::hc_femn, Product::hc_simn}) {
    // Presets added later are covered by themselves, since the loop takes whatever presets
    // returns.
    for (const auto& [title, text] : presets(p)) {
      EXPECT_TRUE(entry::validate_target(text)) << title;
    }
  }
}

}  // namespace
}  // namespace smeltwise::chemistry
