/*
 * Checks a material's shares against 100 % and words a warning for each sum that passes it. Shares
 * are stored as fractions and converted to percent before they are compared or printed; which ones
 * are summed together depends on the material's group and its ash.
 */
#include "chemistry/analysis_sums.hpp"

#include <fmt/format.h>

#include <initializer_list>

#include "chemistry/constants.hpp"

namespace smeltwise::chemistry {
namespace {

double percent_sum(std::initializer_list<double> fractions) {
  double sum = 0.0;
  for (double f : fractions) sum += f;
  return sum * 100.0;
}

double ore_oxides(const Material& m) {
  return percent_sum({m.MnO, m.MnO2, m.FeO, m.Fe2O3, m.SiO2, m.Al2O3, m.CaO, m.MgO, m.P2O5, m.SO3});
}

double rf_oxides(const Material& m) {
  return percent_sum({m.SiO2, m.FeO, m.Fe2O3, m.P2O5, m.SO3, m.Al2O3, m.CaO, m.MgO});
}

// Strictly above the allowance: 100.5 passes, 100.6 is over. A NaN sum compares false and so gives
// no warning.
bool over_the_whole(double percent) { return percent > 100.0 + SUM_ROUNDING_ALLOWANCE; }

void warn_if_over(std::vector<std::string>& out, const Material& m, std::string_view label,
                  std::string_view shares, std::string_view whole, double sum) {
  if (over_the_whole(sum)) {
    out.push_back(fmt::format("{} '{}': {} add up to {:.3f} % of the {}, more than 100 %", label,
                              m.name, shares, sum, whole));
  }
}

}  // namespace

std::vector<std::string> overfull_analysis_warnings(const Material& m, std::string_view label) {
  std::vector<std::string> out;
  if (over_the_whole(m.Moi * 100.0)) {
    out.push_back(fmt::format("{} '{}': moisture of {:.3f} % is more than 100 %", label, m.name,
                              m.Moi * 100));
  }
  if (m.group == Group::ore) {
    warn_if_over(out, m, label, "volatile matter and oxides", "dry ore",
                 m.VM * 100.0 + ore_oxides(m));
  } else if (m.Ash > ASH_OF_ITS_OWN) {
    // VM 0.10, Ash 0.12 and FC 0.80 make 102 %, which is reported; the ash's oxides get their own
    // sum, so one material can get both warnings.
    warn_if_over(out, m, label, "volatile matter, ash and fixed carbon", "dry material",
                 percent_sum({m.VM, m.Ash, m.FC}));
    warn_if_over(out, m, label, "the oxides of its ash", "ash", rf_oxides(m));
  } else {
    // Ash at or below the threshold still counts in this sum.
    warn_if_over(out, m, label, "volatile matter, fixed carbon and oxides", "dry material",
                 percent_sum({m.VM, m.Ash, m.FC}) + rf_oxides(m));
  }
  return out;
}

}  // namespace smeltwise::chemistry
