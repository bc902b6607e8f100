/*
 * Converts a Product to its name and back through PRODUCTS, so entry 0 must stay the name of
 * hc_femn and entry 1 that of hc_simn.
 */
#include "chemistry/product.hpp"

namespace smeltwise::chemistry {

std::string_view product_name(Product product) {
  return product == Product::hc_femn ? PRODUCTS[0] : PRODUCTS[1];
}

// The match is exact: "hc femn" or a trailing blank gives nullopt.
std::optional<Product> parse_product(std::string_view name) {
  if (name == PRODUCTS[0]) return Product::hc_femn;
  if (name == PRODUCTS[1]) return Product::hc_simn;
  return std::nullopt;
}

std::array<std::pair<std::string_view, std::string_view>, 6> presets(Product product) {
  if (product == Product::hc_femn) {
    return {{{"Mn %", "75"},
             {"Si %", "1.5"},
             {"C %", "7.0"},
             {"P %", "0.20"},
             {"S %", "0.05"},
             {"S.Basicity", "0.6"}}};
  }
  return {{{"Mn %", "62"},
           {"Si %", "16"},
           {"C %", "2.0"},
           {"P %", "0.25"},
           {"S %", "0.05"},
           {"S.Basicity", "0.70"}}};
}

}  // namespace smeltwise::chemistry
