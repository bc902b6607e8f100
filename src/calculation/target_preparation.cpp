/*
 * Turns the texts of the target panel into the numbers the calculation works with. prepare_target
 * reads the fields, derives Fe and fills the Target, then validate_optimization_inputs warns about
 * it and may change its C in place. Replacement texts for the panel come back beside the numbers,
 * and warnings_box puts the collected warnings into one box.
 */
#include "calculation/target_preparation.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "common/number_text.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::calculation {

InputsCheck validate_optimization_inputs(chemistry::Product product, chemistry::Target& target) {
  InputsCheck check;
  // The values are copied before the clamp, so the warnings judge C as entered: a C of 0 gives
  // both the low warning and the correction.
  const std::array<std::pair<std::string_view, double>, 6> keys{{{"Mn", target.Mn},
                                                                 {"Si", target.Si},
                                                                 {"Fe", target.Fe},
                                                                 {"C", target.C},
                                                                 {"P", target.P},
                                                                 {"S", target.S}}};
  for (const auto& [key, value] : keys) {
    if (value <= 0) check.warnings.push_back("Target " + std::string(key) + " may be too low");
  }

  const bool simn = product == chemistry::Product::hc_simn;
  const double low = simn ? 1.0 : 6.0;
  const double high = simn ? 2.0 : 7.0;
  if (target.C < low || target.C > high) {
    // An HC FeMn target of 7.5 becomes 7.0, and one of 5 becomes 6.0.
    const double c = std::max(low, std::min(high, target.C));
    target.C = c;
    check.clamped_c = c;
    check.warnings.push_back("C% corrected to " + fixed(c, 2) +
                             (simn ? "% (HC SiMn saturation range: 1.0-2.0%)"
                                   : "% (HC FeMn saturation range: 6.0-7.0%)"));
  }
  return check;
}

PreparedTarget prepare_target(chemistry::Product product, const entry::FieldTexts& targets,
                              std::ostream& console) {
  // Every field of the panel is read, "Fe %" too, although its old value is replaced below.
  std::array<double, chemistry::TARGET_COLUMNS.size()> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = entry::read_float(entry::text_of(targets, chemistry::TARGET_COLUMNS[i]), console);
  }
  const double total_mt =
      entry::read_float(entry::text_of(targets, chemistry::CHARGE_LABEL), console);

  // The values below are picked by position, so a reordered column list must stop the build
  // instead of mixing up elements.
  static_assert(chemistry::TARGET_COLUMNS[0] == "Mn %" && chemistry::TARGET_COLUMNS[2] == "Si %" &&
                chemistry::TARGET_COLUMNS[3] == "C %" && chemistry::TARGET_COLUMNS[4] == "P %" &&
                chemistry::TARGET_COLUMNS[5] == "S %" &&
                chemistry::TARGET_COLUMNS[6] == "S.Basicity");
  const double mn = values[0];
  const double si = values[2];
  const double c = values[3];
  const double p = values[4];
  const double s = values[5];
  // Mn 75, Si 1, C 7, P 0.2 and S 0.05 leave 16.75 % Fe; entries adding up to more than 100 give 0
  // and not a negative Fe. C counts here as typed, since the clamp comes later.
  const double fe = std::max(0.0, 100.0 - (mn + si + c + p + s));

  PreparedTarget prepared;
  prepared.T = total_mt == 0.0 ? 1.0 : total_mt;
  prepared.fe_text = fixed(fe, 2);
  // The member order differs from the panel's: Fe stands third, after Si.
  prepared.target = chemistry::Target{mn, si, fe, c, p, s, values[6]};
  InputsCheck check = validate_optimization_inputs(product, prepared.target);
  // Without a clamp c_text stays empty, which tells the caller that C was not changed.
  if (check.clamped_c) prepared.c_text = fixed(*check.clamped_c, 2);
  prepared.warnings = std::move(check.warnings);
  return prepared;
}

Box warnings_box(const std::vector<std::string>& warnings) {
  std::string text = "Warnings:\n\n";
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    if (i > 0) text += '\n';
    text += "\u2022 " + warnings[i];
  }
  return Box{Box::Kind::warning, "Validation Warnings", std::move(text)};
}

}  // namespace smeltwise::calculation
