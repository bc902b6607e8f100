// How one furnace runs: the recoveries to the metal, the carbon excess, the windows and
// allowances of the metal, the slag's basicity window, MgO share, MnO floor and mass window,
// the penalty weights of the soft targets and the target ranges the entry rules accept. The
// defaults are the values of a typical furnace for each product; a plant calibrates them
// against its own balance.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/energy.hpp"
#include "chemistry/product.hpp"
#include "chemistry/recovery.hpp"
#include "chemistry/target.hpp"

namespace smeltwise::chemistry {

// A range from `low` to `high`, both ends included.
struct Window {
  double low = 0, high = 0;
  friend bool operator==(const Window&, const Window&) = default;
};

// Fractions of each element that report to the metal. For HC SiMn, Mn and Si are stepped by
// the target's Mn and Si (current_recovery) unless a rate is set here.
struct RecoverySettings {
  std::optional<double> Mn, Si;
  double Fe = 0, P = 0, S = 0;
  friend bool operator==(const RecoverySettings&, const RecoverySettings&) = default;
};

// HC SiMn's rates by target: Mn by the target's Mn (64 % and more, 60 % and more, below 60 %),
// Si by the target's Si (16 %, 15 %, 14 % and more, below 14 %).
struct RecoverySteps {
  double mn_64 = 0, mn_60 = 0, mn_below_60 = 0;
  double si_16 = 0, si_15 = 0, si_14 = 0, si_below_14 = 0;
  friend bool operator==(const RecoverySteps&, const RecoverySteps&) = default;
};

// Objective cost per MT of deviation from each soft target, and per MT of slag.
struct PenaltyWeights {
  double mn = 0, fe = 0, si = 0, mno = 0, basicity = 0, mgO = 0, slag = 0;
  friend bool operator==(const PenaltyWeights&, const PenaltyWeights&) = default;
};

// Target values the entry rules accept, in percent. HC FeMn reads `Si`; HC SiMn reads
// `Si_mn_58_59` for a Mn of 58 to 59 % and `Si` for a Mn of 60 % and more.
struct EntryRanges {
  Window Mn, Si, Si_mn_58_59, C, P;
  friend bool operator==(const EntryRanges&, const EntryRanges&) = default;
};

struct FurnaceSettings {
  RecoverySettings recovery;
  RecoverySteps steps;       // HC SiMn only
  double carbon_excess = 0;  // over the carbon the reduction needs, as a fraction
  // Fixed carbon charged at most this multiple of the need (the reduction's with its excess,
  // plus the metal's); nullopt for no ceiling.
  std::optional<double> carbon_ceiling;
  // Metal windows as multiples of the target mass; the Si window is HC SiMn's.
  Window mn_window, fe_window, si_window;
  // HC FeMn's Si ceiling and both products' P ceiling: tonnes per tonne of metal above target.
  double si_allowance = 0, p_allowance = 0;
  Window basicity_window;  // multiples of the target basicity
  double mgO_share = 0;    // aim of MgO in the slag, as a fraction
  double mno_min_share = 0;
  Window slag_window;        // HC SiMn: tonnes of slag per tonne of metal
  double mgO_tolerance = 0;  // a miss of the MgO aim beyond this is reported
  PenaltyWeights penalties;
  EntryRanges entry;
  EnergySettings energy;

  friend bool operator==(const FurnaceSettings&, const FurnaceSettings&) = default;
};

// The values the charge model has always used for `product`.
[[nodiscard]] FurnaceSettings default_furnace_settings(Product product);

// The rates of `settings`: for HC SiMn's Mn and Si where no rate is set, the settings' steps by
// the target's `mn_target` % Mn and `si_target` % Si.
[[nodiscard]] RecoveryRates recovery_rates(const FurnaceSettings& settings, Product product,
                                           double mn_target, double si_target);

// The same from the "Mn %" and "Si %" texts as they stand (read as current_recovery reads them,
// console lines included).
[[nodiscard]] RecoveryRates recovery_rates(const FurnaceSettings& settings, Product product,
                                           std::string_view mn_text, std::string_view si_text,
                                           std::ostream& console);

// One setting as the dialog, the sheet and the messages name it.
struct SettingField {
  std::array<std::string_view, 3> path;  // sheet keys below "furnace", unused ones empty
  std::string_view label;                // "Mn recovery"
  double lowest = 0, highest = 0;        // accepted values, both included
  // nullopt only for a rate HC SiMn steps by its target.
  std::optional<double> (*get)(const FurnaceSettings&) = nullptr;
  void (*set)(FurnaceSettings&, std::optional<double>) = nullptr;
  bool optional = false;  // may be left unset (the SiMn steps, the carbon ceiling)
  // What an unset optional field means, as the dialog shows it in the empty field.
  std::string_view unset_meaning = {};
};

// The settings `product` reads, in dialog and sheet order.
[[nodiscard]] const std::vector<SettingField>& setting_fields(Product product);

// The path of a field as the sheet's messages name it: "recovery, \"Mn\"".
[[nodiscard]] std::string field_place(const SettingField& field);

// The recoveries a real furnace shows, which the settings take. Below about 0.3 of its Mn, Fe
// or P a furnace would not be run, and the figures of such a month are more likely wrong than
// the furnace; a Mn rate near 0 would also ask for a charge without bound, since every charge
// is weighed by the Mn it brings to the metal. No Mn, Fe or P rate passes 1. S goes mostly to
// the slag and the gas. HC FeMn sends most of its Si to the slag by design (its Si is a
// ceiling); HC SiMn reduces about half of it, never all: SiO and the slag's SiO2 take the rest.
inline constexpr Window MN_RECOVERY{0.3, 1};
inline constexpr Window FE_RECOVERY{0.3, 1};
inline constexpr Window P_RECOVERY{0.3, 1};
inline constexpr Window S_RECOVERY{0, 0.5};
inline constexpr Window FEMN_SI_RECOVERY{0.01, 0.5};
inline constexpr Window SIMN_SI_RECOVERY{0.2, 0.9};

// The carbon ceiling a furnace can take, as a multiple of the carbon need: below 1 the ceiling
// would refuse the carbon the reduction itself needs.
inline constexpr double MIN_CARBON_CEILING = 1.0;
inline constexpr double MAX_CARBON_CEILING = 10.0;

// A setting that cannot be used, and where it stands.
struct SettingsFault {
  const SettingField* field = nullptr;  // for a window, its low end
  std::string name;                     // "Mn recovery", "Mn window"
  std::string place;                    // the sheet keys: "\"windows\", \"Mn\""
  std::string text;                     // "1.2 is outside 0 to 1"
  [[nodiscard]] std::string message() const { return name + ": " + text; }
};

// The first fault of `settings` for `product` in field order: a value missing or outside its
// accepted range, then a window whose low end lies above its high end. nullopt when all are
// sound.
[[nodiscard]] std::optional<SettingsFault> settings_fault(const FurnaceSettings& settings,
                                                          Product product);

// A metal window, set as multiples of the target, that reaches above 100 % of the metal for
// `target` (percent, Fe by difference): the Mn and Fe windows, and HC SiMn's Si window, in that
// order. Settings and target meet only in a calculation, so this is checked there. nullopt when
// every window lies within the metal.
[[nodiscard]] std::optional<SettingsFault> target_window_fault(const FurnaceSettings& settings,
                                                               Product product,
                                                               const Target& target);

// A number as the settings show it: the shortest text that reads back the same, without a
// trailing ".0" (64, 0.82, 1000000).
[[nodiscard]] std::string setting_text(double value);

// "Mn recovery 0.78 (default 0.82)" for each setting that differs from the product's default,
// in field order; `stepped` gives the defaults of stepped rates for the calculation's target.
[[nodiscard]] std::vector<std::string> setting_differences(const FurnaceSettings& settings,
                                                           Product product,
                                                           const RecoveryRates& stepped);

}  // namespace smeltwise::chemistry
