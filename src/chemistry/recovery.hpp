// Fraction of each element that reports to the metal, by product and (for HC SiMn) by target.
#pragma once

#include <ostream>
#include <string_view>

#include "chemistry/product.hpp"

namespace smeltwise::chemistry {

struct RecoveryRates {
  double Mn = 0, Fe = 0, Si = 0, P = 0, S = 0, C = 0;
  friend bool operator==(const RecoveryRates&, const RecoveryRates&) = default;
};

// The rates for a target of `mn_target` % Mn and `si_target` % Si; only HC SiMn steps by them.
[[nodiscard]] RecoveryRates current_recovery(Product product, double mn_target, double si_target);

// The same from the "Mn %" and "Si %" texts as they stand, read with read_float (its console line
// included) for HC SiMn; for HC FeMn they are not read at all.
[[nodiscard]] RecoveryRates current_recovery(Product product, std::string_view mn_text,
                                             std::string_view si_text, std::ostream& console);

}  // namespace smeltwise::chemistry
