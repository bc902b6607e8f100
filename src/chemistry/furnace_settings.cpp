/*
 * Describes a furnace's settings as a table of fields, one table per product, and checks and words
 * the settings by walking it. A field carries its key path, label, limits and a pair of functions
 * that read and write one number inside FurnaceSettings, so the walks need not know the struct.
 * settings_fault() tests the limits before it compares window ends; target_window_fault() also
 * needs a target and finds its window in the same table. recovery_rates() stands apart from the
 * table and turns settings and a target into the rates. Faults point into the tables, which live
 * as long as the program.
 */
#include "chemistry/furnace_settings.hpp"

#include <cmath>
#include <string>

#include "common/number_text.hpp"
#include "entry/read_float.hpp"

namespace smeltwise::chemistry {
namespace {

using Path = std::array<std::string_view, 3>;
using Value = std::optional<double>;

// Limits on what a setting can mean: a rate or share is a fraction, a window a multiple of its
// aim, a penalty a cost per MT that keeps the objective's coefficients of a size the engine
// handles, a target range a percentage.
constexpr double MAX_MULTIPLE = 10;
constexpr double MAX_PENALTY = 1e9;
constexpr double MAX_PCT = 100;

// The member to reach is a template argument, so the two lambdas capture nothing. The setter
// ignores an empty value: a plain field has no unset state, and its old number stays.
template <double FurnaceSettings::*M>
SettingField plain(Path path, std::string_view label, double lowest, double highest) {
  return {path,
          label,
          lowest,
          highest,
          [](const FurnaceSettings& s) -> Value { return s.*M; },
          [](FurnaceSettings& s, Value v) {
            if (v) s.*M = *v;
          }};
}

// Unlike plain(), the setter stores an empty value too, which clears the rate. Whether that is
// allowed depends on `optional`: where it is false, settings_fault() answers an unset rate with "a
// value is needed".
template <std::optional<double> RecoverySettings::*M>
SettingField stepped_rate(Path path, std::string_view label, Window range, bool optional) {
  SettingField f{path,
                 label,
                 range.low,
                 range.high,
                 [](const FurnaceSettings& s) { return s.recovery.*M; },
                 [](FurnaceSettings& s, Value v) { s.recovery.*M = v; }};
  f.optional = optional;
  f.unset_meaning = "stepped by the target (below)";
  return f;
}

// Always optional, for both products: clearing it passes settings_fault(), and a set value must
// lie within the two limits.
SettingField carbon_ceiling() {
  SettingField f{{"carbon_ceiling"},
                 "Carbon ceiling",
                 MIN_CARBON_CEILING,
                 MAX_CARBON_CEILING,
                 [](const FurnaceSettings& s) { return s.carbon_ceiling; },
                 [](FurnaceSettings& s, Value v) { s.carbon_ceiling = v; }};
  f.optional = true;
  f.unset_meaning = "none";
  return f;
}

// The path has two keys and its third stays empty, which field_place() takes as the end of the
// path and is_end() never matches. An energy coefficient is therefore not mistaken for one end of
// a window.
template <double EnergySettings::*M>
SettingField energy(std::string_view key, std::string_view label, double lowest, double highest) {
  return {{"energy", key},
          label,
          lowest,
          highest,
          [](const FurnaceSettings& s) -> Value { return s.energy.*M; },
          [](FurnaceSettings& s, Value v) {
            if (v) s.energy.*M = *v;
          }};
}

// The price of a kWh beyond this is no power bill.
constexpr double HIGHEST_PRICE_PER_KWH = 10;
// A furnace's cooling water, shell and electrodes, with what the other coefficients leave out,
// stay well below this per MT of metal (the whole of a SiMn furnace's power is 3500-4500).
constexpr double MAX_HEAT_LOSS_KWH_PER_MT = 3000;

// What each coefficient can be in a real furnace, kWh per MT of its quantity. The reductions
// and the credits are heats of reaction, known to a few percent: their ranges keep room for a
// furnace's own calibration and refuse a misplaced digit. The heats of slag, metal, water,
// carbonates and excess carbon and the heat loss are 0 or more (0 leaves a term out), up to
// about twice the most a furnace shows. No coefficient can then pay the optimiser for charging
// more of a material: the only credits are per MT of Mn and Fe, which the metal windows bound.
void add_energy_fields(std::vector<SettingField>& f) {
  using E = EnergySettings;
  f.push_back(
      energy<&E::price_per_kwh>("price_per_kwh", "Energy price per kWh", 0, HIGHEST_PRICE_PER_KWH));
  f.push_back(energy<&E::mn>("mn_kwh_per_mt", "kWh per MT of Mn reduced", 1000, 2000));
  // The whole range is negative, so neither 0 nor a positive figure is accepted: this term cannot
  // be switched off or turned into a cost. The Fe2O3 range below is negative too but does include
  // 0.
  f.push_back(energy<&E::mno2>("mno2_kwh_per_mt", "kWh per MT of Mn charged as MnO2", -1000, -500));
  f.push_back(energy<&E::feo>("feo_kwh_per_mt", "kWh per MT of Fe from FeO", 500, 1200));
  f.push_back(energy<&E::fe2o3>("fe2o3_kwh_per_mt", "kWh per MT of Fe from Fe2O3", -200, 0));
  f.push_back(energy<&E::si>("si_kwh_per_mt", "kWh per MT of Si reduced", 5000, 9000));
  f.push_back(energy<&E::slag>("slag_kwh_per_mt", "kWh per MT of slag", 0, 1000));
  f.push_back(energy<&E::metal>("metal_kwh_per_mt", "kWh per MT of metal", 0, 1000));
  f.push_back(energy<&E::water>("water_kwh_per_mt", "kWh per MT of water", 0, 1500));
  f.push_back(energy<&E::ore_vm>("ore_vm_kwh_per_mt", "kWh per MT of ore volatiles", 0, 2500));
  f.push_back(energy<&E::excess_carbon>("excess_carbon_kwh_per_mt", "kWh per MT of excess carbon",
                                        0, 6000));
  f.push_back(energy<&E::loss>("loss_kwh_per_mt", "Heat loss, kWh per MT of metal", 0,
                               MAX_HEAT_LOSS_KWH_PER_MT));
}

// For the rates that must always have a number. An empty value leaves the old rate in place, where
// stepped_rate() would clear it.
template <double RecoverySettings::*M>
SettingField rate(Path path, std::string_view label, Window range) {
  return {path,
          label,
          range.low,
          range.high,
          [](const FurnaceSettings& s) -> Value { return s.recovery.*M; },
          [](FurnaceSettings& s, Value v) {
            if (v) s.recovery.*M = *v;
          }};
}

// Two member pointers are chained, first the window and then its end, so one template serves both
// ends of every multiple-of-aim window. Each end is limited on its own here; that low does not
// exceed high is left to settings_fault().
template <Window FurnaceSettings::*W, double Window::*End>
SettingField window_end(Path path, std::string_view label, double highest) {
  return {path,
          label,
          0,
          highest,
          [](const FurnaceSettings& s) -> Value { return s.*W.*End; },
          [](FurnaceSettings& s, Value v) {
            if (v) s.*W.*End = *v;
          }};
}

template <double RecoverySteps::*M>
SettingField step(Path path, std::string_view label, Window range) {
  return {path,
          label,
          range.low,
          range.high,
          [](const FurnaceSettings& s) -> Value { return s.steps.*M; },
          [](FurnaceSettings& s, Value v) {
            if (v) s.steps.*M = *v;
          }};
}

template <double PenaltyWeights::*M>
SettingField penalty(Path path, std::string_view label) {
  return {path,
          label,
          0,
          MAX_PENALTY,
          [](const FurnaceSettings& s) -> Value { return s.penalties.*M; },
          [](FurnaceSettings& s, Value v) {
            if (v) s.penalties.*M = *v;
          }};
}

// The same chaining as window_end(), one level deeper in the entry ranges. The limits are
// percentages from 0 to 100, not multiples of an aim.
template <Window EntryRanges::*R, double Window::*End>
SettingField entry_end(Path path, std::string_view label) {
  return {path,
          label,
          0,
          MAX_PCT,
          [](const FurnaceSettings& s) -> Value { return s.entry.*R.*End; },
          [](FurnaceSettings& s, Value v) {
            if (v) s.entry.*R.*End = *v;
          }};
}

// Builds one product's table. The order matters in two ways: settings_fault() reports the first
// fault it meets, and it pairs a window's ends only when the "high" field directly follows the
// "low" one. A field put between the two would silently end that comparison. A setting left out of
// a product's table is neither checked nor listed among the differences for that product.
std::vector<SettingField> fields_of(Product product) {
  const bool simn = product == Product::hc_simn;
  using FS = FurnaceSettings;
  std::vector<SettingField> f;
  const Window si_range = simn ? SIMN_SI_RECOVERY : FEMN_SI_RECOVERY;
  // `simn` doubles as the `optional` flag: HC SiMn may leave the Mn and Si rates unset because its
  // steps supply them, while HC FeMn has no steps and must have a number.
  f.push_back(
      stepped_rate<&RecoverySettings::Mn>({"recovery", "Mn"}, "Mn recovery", MN_RECOVERY, simn));
  f.push_back(rate<&RecoverySettings::Fe>({"recovery", "Fe"}, "Fe recovery", FE_RECOVERY));
  f.push_back(
      stepped_rate<&RecoverySettings::Si>({"recovery", "Si"}, "Si recovery", si_range, simn));
  f.push_back(rate<&RecoverySettings::P>({"recovery", "P"}, "P recovery", P_RECOVERY));
  f.push_back(rate<&RecoverySettings::S>({"recovery", "S"}, "S recovery", S_RECOVERY));
  if (simn) {
    using RS = RecoverySteps;
    const Window mn = MN_RECOVERY;
    f.push_back(step<&RS::mn_64>({"recovery_steps", "Mn_64"}, "Mn recovery from 64 % Mn", mn));
    f.push_back(step<&RS::mn_60>({"recovery_steps", "Mn_60"}, "Mn recovery from 60 % Mn", mn));
    f.push_back(
        step<&RS::mn_below_60>({"recovery_steps", "Mn_below_60"}, "Mn recovery below 60 % Mn", mn));
    f.push_back(
        step<&RS::si_16>({"recovery_steps", "Si_16"}, "Si recovery from 16 % Si", si_range));
    f.push_back(
        step<&RS::si_15>({"recovery_steps", "Si_15"}, "Si recovery from 15 % Si", si_range));
    f.push_back(
        step<&RS::si_14>({"recovery_steps", "Si_14"}, "Si recovery from 14 % Si", si_range));
    f.push_back(step<&RS::si_below_14>({"recovery_steps", "Si_below_14"},
                                       "Si recovery below 14 % Si", si_range));
  }
  f.push_back(plain<&FS::carbon_excess>({"carbon_excess"}, "Carbon excess", 0, 1));
  f.push_back(carbon_ceiling());
  f.push_back(window_end<&FS::mn_window, &Window::low>({"windows", "Mn", "low"}, "Mn window low",
                                                       MAX_MULTIPLE));
  f.push_back(window_end<&FS::mn_window, &Window::high>({"windows", "Mn", "high"}, "Mn window high",
                                                        MAX_MULTIPLE));
  f.push_back(window_end<&FS::fe_window, &Window::low>({"windows", "Fe", "low"}, "Fe window low",
                                                       MAX_MULTIPLE));
  f.push_back(window_end<&FS::fe_window, &Window::high>({"windows", "Fe", "high"}, "Fe window high",
                                                        MAX_MULTIPLE));
  if (simn) {
    f.push_back(window_end<&FS::si_window, &Window::low>({"windows", "Si", "low"}, "Si window low",
                                                         MAX_MULTIPLE));
    f.push_back(window_end<&FS::si_window, &Window::high>({"windows", "Si", "high"},
                                                          "Si window high", MAX_MULTIPLE));
  }
  f.push_back(window_end<&FS::basicity_window, &Window::low>({"windows", "basicity", "low"},
                                                             "Basicity window low", MAX_MULTIPLE));
  f.push_back(window_end<&FS::basicity_window, &Window::high>(
      {"windows", "basicity", "high"}, "Basicity window high", MAX_MULTIPLE));
  if (simn) {
    f.push_back(window_end<&FS::slag_window, &Window::low>({"windows", "slag_mt", "low"},
                                                           "Slag window low", MAX_MULTIPLE));
    f.push_back(window_end<&FS::slag_window, &Window::high>({"windows", "slag_mt", "high"},
                                                            "Slag window high", MAX_MULTIPLE));
  }
  // HC FeMn has an allowance for Si where HC SiMn has a Si window, a Si penalty and recovery
  // steps, so each table shows just the form its product uses.
  if (!simn) f.push_back(plain<&FS::si_allowance>({"allowances", "Si"}, "Si allowance", 0, 1));
  f.push_back(plain<&FS::p_allowance>({"allowances", "P"}, "P allowance", 0, 1));
  f.push_back(plain<&FS::mgO_share>({"slag", "MgO"}, "MgO share", 0, 1));
  f.push_back(plain<&FS::mgO_tolerance>({"slag", "MgO_tolerance"}, "MgO tolerance", 0, 1));
  f.push_back(plain<&FS::mno_min_share>({"slag", "MnO_min"}, "MnO minimum share", 0, 1));
  f.push_back(penalty<&PenaltyWeights::mn>({"penalties", "Mn"}, "Mn penalty"));
  f.push_back(penalty<&PenaltyWeights::fe>({"penalties", "Fe"}, "Fe penalty"));
  if (simn) f.push_back(penalty<&PenaltyWeights::si>({"penalties", "Si"}, "Si penalty"));
  f.push_back(penalty<&PenaltyWeights::mno>({"penalties", "MnO"}, "MnO penalty"));
  f.push_back(penalty<&PenaltyWeights::basicity>({"penalties", "basicity"}, "Basicity penalty"));
  f.push_back(penalty<&PenaltyWeights::mgO>({"penalties", "MgO"}, "MgO penalty"));
  f.push_back(penalty<&PenaltyWeights::slag>({"penalties", "slag"}, "Slag penalty"));
  f.push_back(entry_end<&EntryRanges::Mn, &Window::low>({"entry_ranges", "Mn", "low"},
                                                        "Mn entry range low"));
  f.push_back(entry_end<&EntryRanges::Mn, &Window::high>({"entry_ranges", "Mn", "high"},
                                                         "Mn entry range high"));
  // Both products use the key "Si", but under different labels: for HC SiMn it is the range from
  // 60 % Mn up, beside a second range for 58-59 % Mn, and for HC FeMn it is the sole Si range.
  if (simn) {
    f.push_back(entry_end<&EntryRanges::Si_mn_58_59, &Window::low>(
        {"entry_ranges", "Si_Mn_58_59", "low"}, "Si entry range (Mn 58-59%) low"));
    f.push_back(entry_end<&EntryRanges::Si_mn_58_59, &Window::high>(
        {"entry_ranges", "Si_Mn_58_59", "high"}, "Si entry range (Mn 58-59%) high"));
    f.push_back(entry_end<&EntryRanges::Si, &Window::low>({"entry_ranges", "Si", "low"},
                                                          "Si entry range (Mn 60%+) low"));
    f.push_back(entry_end<&EntryRanges::Si, &Window::high>({"entry_ranges", "Si", "high"},
                                                           "Si entry range (Mn 60%+) high"));
  } else {
    f.push_back(entry_end<&EntryRanges::Si, &Window::low>({"entry_ranges", "Si", "low"},
                                                          "Si entry range low"));
    f.push_back(entry_end<&EntryRanges::Si, &Window::high>({"entry_ranges", "Si", "high"},
                                                           "Si entry range high"));
  }
  f.push_back(
      entry_end<&EntryRanges::C, &Window::low>({"entry_ranges", "C", "low"}, "C entry range low"));
  f.push_back(entry_end<&EntryRanges::C, &Window::high>({"entry_ranges", "C", "high"},
                                                        "C entry range high"));
  f.push_back(
      entry_end<&EntryRanges::P, &Window::low>({"entry_ranges", "P", "low"}, "P entry range low"));
  f.push_back(entry_end<&EntryRanges::P, &Window::high>({"entry_ranges", "P", "high"},
                                                        "P entry range high"));
  add_energy_fields(f);
  return f;
}

// The match is on the third key alone, so it is true for window ends and entry range ends alike.
// Shorter paths have an empty third key and match neither "low" nor "high".
bool is_end(const SettingField& field, std::string_view end) { return field.path[2] == end; }

// "Mn window low" -> "Mn window".
std::string_view window_label(std::string_view low_label) {
  // Cuts the last four characters without looking at them, so the label passed in must end in "
  // low". A low field with another ending would give a mangled name in the fault texts.
  return low_label.substr(0, low_label.size() - std::string_view(" low").size());
}

}  // namespace

// Every default here should lie within the limits of fields_of(), since settings_fault() tests
// these numbers like typed ones. Members that a product's table leaves out, such as the Si window
// of HC FeMn, may still be filled.
FurnaceSettings default_furnace_settings(Product product) {
  FurnaceSettings s;
  const bool simn = product == Product::hc_simn;
  s.recovery.Fe = 0.9;
  s.recovery.P = 0.8;
  if (simn) {
    s.recovery.S = 0.08;  // Mn and Si follow the target's steps
  } else {
    s.recovery.Mn = 0.82;
    s.recovery.Si = 0.1;
    s.recovery.S = 0.05;
  }
  // Filled by position, as are the penalties and entry ranges below: moving a member in the struct
  // would hand its number to another one without an error from the compiler.
  s.steps = {0.92, 0.9, 0.88, 0.6, 0.57, 0.54, 0.5};
  s.carbon_excess = 0.15;
  s.mn_window = {0.99, 1.01};
  s.fe_window = {0.75, 1.25};
  s.si_window = {0.9, 1.1};
  s.si_allowance = 0.005;
  s.p_allowance = 0.001;
  s.basicity_window = {0.95, 1.05};
  s.mgO_share = simn ? 0.1 : 0.08;
  s.mno_min_share = simn ? 0.13 : 0.28;
  s.slag_window = {0.8, 1.1};
  s.mgO_tolerance = 0.02;
  s.energy = default_energy_settings(product);
  s.penalties = simn ? PenaltyWeights{500000, 1000000, 500000, 100000, 200000, 100000, 500}
                     : PenaltyWeights{500000, 1000000, 0, 1000000, 200000, 100000, 500};
  if (simn) {
    s.entry = {{58, 66}, {12, 17}, {12, 13}, {1.8, 2.0}, {0.2, 0.3}};
  } else {
    s.entry = {{64, 76}, {1.4, 1.5}, {}, {7.0, 7.5}, {0.2, 0.3}};
  }
  return s;
}

// Rates are settled in layers: first the target's step for HC SiMn or the default for HC FeMn,
// then a rate set by hand, which wins over either. A target of 62 % Mn and 15.5 % Si takes mn_60
// and si_15, unless recovery.Mn or recovery.Si is set.
RecoveryRates recovery_rates(const FurnaceSettings& settings, Product product, double mn_target,
                             double si_target) {
  RecoveryRates rates;
  if (product == Product::hc_simn) {
    const RecoverySteps& k = settings.steps;
    // Tested from the highest step down, with each bound belonging to the step above it: exactly
    // 64 takes mn_64, and 63.9 takes mn_60. A NaN target fails every comparison and lands on the
    // lowest step.
    rates.Mn = mn_target >= 64 ? k.mn_64 : mn_target >= 60 ? k.mn_60 : k.mn_below_60;
    rates.Si = si_target >= 16   ? k.si_16
               : si_target >= 15 ? k.si_15
               : si_target >= 14 ? k.si_14
                                 : k.si_below_14;
  } else {
    // HC FeMn has no steps; settings_fault() refuses a rate left unset.
    const RecoverySettings defaults = default_furnace_settings(product).recovery;
    // The defaults for HC FeMn hold both rates, 0.82 and 0.1, so the 0 is not reached; it merely
    // spares an unchecked read of an optional.
    rates.Mn = defaults.Mn.value_or(0);
    rates.Si = defaults.Si.value_or(0);
  }
  if (settings.recovery.Mn) rates.Mn = *settings.recovery.Mn;
  if (settings.recovery.Si) rates.Si = *settings.recovery.Si;
  rates.Fe = settings.recovery.Fe;
  rates.P = settings.recovery.P;
  rates.S = settings.recovery.S;
  rates.C = 1.0;
  return rates;
}

// For targets still in the form of text. HC FeMn returns before either text is read, so nothing is
// written to the console for it; the zeros passed on are not used, as its rates do not depend on
// the target.
RecoveryRates recovery_rates(const FurnaceSettings& settings, Product product,
                             std::string_view mn_text, std::string_view si_text,
                             std::ostream& console) {
  if (product != Product::hc_simn) return recovery_rates(settings, product, 0.0, 0.0);
  // Two separate statements fix the order of reading, so anything written to the console about the
  // Mn text comes before anything about the Si text.
  const double mn_target = entry::read_float(mn_text, console);
  const double si_target = entry::read_float(si_text, console);
  return recovery_rates(settings, product, mn_target, si_target);
}

// Both tables are built on the first call and then kept unchanged. Callers may hold the reference,
// and pointers to its fields, for the rest of the run; the faults returned below rely on this.
const std::vector<SettingField>& setting_fields(Product product) {
  static const std::vector<SettingField> femn = fields_of(Product::hc_femn);
  static const std::vector<SettingField> simn = fields_of(Product::hc_simn);
  return product == Product::hc_simn ? simn : femn;
}

// Joins the keys in quotes and stops at the first empty one: the keys windows, Mn and low become
// "windows", "Mn", "low", while a path of one key gives that key alone. Blanking the last key of a
// copy thus names the whole window.
std::string field_place(const SettingField& field) {
  std::string out;
  for (const std::string_view key : field.path) {
    if (key.empty()) break;
    if (!out.empty()) out += ", ";
    out += '"';
    out += key;
    out += '"';
  }
  return out;
}

// Returns the first fault only, in table order, or nothing when the settings hold. All single
// values are tested before any pair, because the second loop reads window ends without asking
// whether they are set.
std::optional<SettingsFault> settings_fault(const FurnaceSettings& settings, Product product) {
  const std::vector<SettingField>& fields = setting_fields(product);
  for (const SettingField& field : fields) {
    const Value v = field.get(settings);
    if (!v && field.optional) continue;
    SettingsFault fault{&field, std::string(field.label), field_place(field), {}};
    if (!v) {
      fault.text = "a value is needed";
    } else if (!std::isfinite(*v) || *v < field.lowest || *v > field.highest) {
      fault.text = setting_text(*v) + " is outside " + setting_text(field.lowest) + " to " +
                   setting_text(field.highest);
    } else {
      continue;
    }
    return fault;
  }
  for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
    // Only neighbours in the table are compared, so this relies on the order kept in fields_of().
    // Writing the bound as i + 1 < size also keeps an empty table from wrapping below zero.
    if (!is_end(fields[i], "low") || !is_end(fields[i + 1], "high")) continue;
    // Safe to dereference: no window or range end is optional, so an unset one has already
    // returned from the first loop.
    const double low = *fields[i].get(settings);
    const double high = *fields[i + 1].get(settings);
    if (low > high) {
      // Works on a copy, since the table is shared. With the Mn window at 1.2 to 1.1, the place
      // reads "windows", "Mn" and the text says the low end 1.2 lies above the high end 1.1, while
      // the pointer still leads to the low field. Equal ends are no fault.
      SettingField window = fields[i];
      window.path[2] = {};
      return SettingsFault{
          &fields[i], std::string(window_label(fields[i].label)), field_place(window),
          "the low end " + setting_text(low) + " lies above the high end " + setting_text(high)};
    }
  }
  return std::nullopt;
}

// Catches a window that is fine as a multiple but impossible for this target, which the limits in
// the table cannot see. With a Mn target of 78 % and a window of 0.99 to 1.3, the metal could hold
// 77.22 to 101.4 % Mn, so the window is reported. Windows are tried in the order Mn, Fe, then Si
// for HC SiMn, and the first over 100 % is returned.
std::optional<SettingsFault> target_window_fault(const FurnaceSettings& settings, Product product,
                                                 const Target& target) {
  // Holds a reference into `settings`, not a copy, so these entries must not outlive the call.
  struct MetalWindow {
    std::string_view element;
    const Window& window;
    double target_pct;
  };
  std::vector<MetalWindow> windows{{"Mn", settings.mn_window, target.Mn},
                                   {"Fe", settings.fe_window, target.Fe}};
  if (product == Product::hc_simn) windows.push_back({"Si", settings.si_window, target.Si});
  for (const MetalWindow& w : windows) {
    const double high = w.window.high * w.target_pct;
    // Exactly 100 % passes. Written as a negated comparison, it also passes over a NaN product, so
    // a target that is not a number is not reported here.
    if (!(high > MAX_PCT)) continue;
    const SettingField* low_end = nullptr;
    for (const SettingField& field : setting_fields(product)) {
      if (field.path[0] == "windows" && field.path[1] == w.element && is_end(field, "low")) {
        low_end = &field;
      }
    }
    if (low_end == nullptr) continue;  // every metal window has its ends in the table
    // A copy again, so that blanking the end does not touch the shared table; `low_end` keeps
    // pointing at the table's own field, which outlives this call.
    SettingField place = *low_end;
    place.path[2] = {};
    return SettingsFault{low_end, std::string(window_label(low_end->label)), field_place(place),
                         setting_text(w.window.low) + " to " + setting_text(w.window.high) +
                             " times the target's " + fixed(w.target_pct, 2) + " % " +
                             std::string(w.element) + " is its window " +
                             fixed(w.window.low * w.target_pct, 3) + " to " + fixed(high, 3) +
                             " %, above 100 % of the metal"};
  }
  return std::nullopt;
}

// Drops a trailing ".0" so that whole numbers read as typed: "10.0" becomes "10" and "0.0" becomes
// "0", while "0.05" is left alone. The size test makes sure at least one character remains.
std::string setting_text(double value) {
  std::string text = shortest(value);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

std::vector<std::string> setting_differences(const FurnaceSettings& settings, Product product,
                                             const RecoveryRates& stepped) {
  const FurnaceSettings defaults = default_furnace_settings(product);
  std::vector<std::string> out;
  for (const SettingField& field : setting_fields(product)) {
    const Value value = field.get(settings);
    Value fallback = field.get(defaults);
    // The comparison is exact, and two unset values count as equal. A value that is unset where
    // the default has one is skipped as well, so the list never has to word a missing number.
    if (value == fallback || !value) continue;
    const bool stepped_rate = field.path[0] == "recovery";
    // Choosing between Mn and Si is enough: Fe, P and S always have a default, so they never get
    // here without a fallback. The first key must be exactly "recovery"; the fields under
    // "recovery_steps" have defaults of their own.
    if (!fallback && stepped_rate) fallback = field.path[1] == "Mn" ? stepped.Mn : stepped.Si;
    // What still has no fallback here is no recovery rate, and shows the field's own wording for
    // an unset value instead of a number.
    const std::string default_text =
        fallback ? setting_text(*fallback) : std::string(field.unset_meaning);
    out.push_back(std::string(field.label) + " " + setting_text(*value) + " (default " +
                  default_text + ")");
  }
  return out;
}

}  // namespace smeltwise::chemistry
