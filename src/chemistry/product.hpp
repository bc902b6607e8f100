// The two products, the target panel's titles and each product's preset targets.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace smeltwise::chemistry {

enum class Product { hc_femn, hc_simn };

inline constexpr std::array<std::string_view, 2> PRODUCTS{"HC FeMn", "HC SiMn"};
inline constexpr std::array<std::string_view, 7> TARGET_COLUMNS{"Mn %", "Fe %", "Si %",      "C %",
                                                                "P %",  "S %",  "S.Basicity"};
inline constexpr std::string_view CHARGE_LABEL = "Total MT";

[[nodiscard]] std::string_view product_name(Product product);
// nullopt for any text other than the two product names.
[[nodiscard]] std::optional<Product> parse_product(std::string_view name);

// The six preset fields, in the order they are written when the product is picked.
[[nodiscard]] std::array<std::pair<std::string_view, std::string_view>, 6> presets(Product product);

}  // namespace smeltwise::chemistry
