#include "calculation/reconcile.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

#include "calculation/charge_limits.hpp"
#include "chemistry/constants.hpp"
#include "chemistry/energy.hpp"
#include "chemistry/grid_layout.hpp"
#include "chemistry/material_builder.hpp"
#include "common/number_text.hpp"

namespace smeltwise::calculation {
namespace {

using chemistry::Contributions;
using chemistry::GridLayout;
using chemistry::Material;

using Fail = Result<Reconciliation>;

// One material as charged over the month.
struct Charged {
  const Material* material = nullptr;
  Contributions k;
  double mt = 0;
};

// Why the material table left grid row r out, from its note ("Ore row 2 'A' is left out: it has
// no oxide above 0").
std::string left_out_reason(const std::vector<std::string>& notes, const std::string& label) {
  const std::string prefix = label + " is left out: ";
  for (const std::string& note : notes) {
    if (note.starts_with(prefix)) return note.substr(prefix.size());
  }
  return "it has no usable analysis";
}

struct Grid {
  const GridLayout& layout;
  const std::vector<entry::FieldTexts>& rows;
  const std::vector<std::optional<double>>& charged;
  const std::vector<Material>& materials;
  const std::vector<std::size_t>& grid_rows;
};

// The materials of one grid with their tonnes, or why the month cannot be counted.
std::optional<std::string> collect(const Grid& g, const std::vector<std::string>& notes,
                                   std::vector<Charged>& out) {
  if (g.charged.size() > g.rows.size()) {
    return fmt::format("{} row {}: tonnes are charged for a row the grid does not have (it has {})",
                       g.layout.warning_label, g.rows.size() + 1, g.rows.size());
  }
  for (std::size_t r = 0; r < g.charged.size(); ++r) {
    if (!g.charged[r]) continue;
    const double mt = *g.charged[r];
    const std::string label = grid_row_label(g.layout, g.rows, r);
    if (!std::isfinite(mt) || mt < 0 || mt > chemistry::MAX_MONTH_FIGURE) {
      return fmt::format("{}: the MT charged {} is not a number from 0 to {}", label,
                         chemistry::setting_text(mt),
                         chemistry::setting_text(chemistry::MAX_MONTH_FIGURE));
    }
    if (mt == 0) continue;
    const Material* material = nullptr;
    for (std::size_t i = 0; i < g.grid_rows.size(); ++i) {
      if (g.grid_rows[i] == r) material = &g.materials[i];
    }
    if (material == nullptr) {
      return fmt::format("{} is charged {} MT but cannot be counted: {}", label,
                         chemistry::setting_text(mt), left_out_reason(notes, label));
    }
    out.push_back({material, chemistry::compose_contributions(*material), mt});
  }
  return std::nullopt;
}

std::optional<std::string> percent_fault(std::string_view what, std::string_view key,
                                         double value) {
  if (std::isfinite(value) && value >= 0 && value <= 100) return std::nullopt;
  return fmt::format("{} {}: {} is not a percentage from 0 to 100", what, key,
                     chemistry::setting_text(value));
}

// What the month's metal, slag and energy figures hold that no balance can use.
std::optional<std::string> figures_fault(const chemistry::MonthProduction& month) {
  if (!month.metal) {
    return std::string("The metal tapped is missing: give its MT and its Mn, Fe, Si, P and C %");
  }
  const chemistry::MetalTapped& m = *month.metal;
  if (!std::isfinite(m.mt) || m.mt <= 0 || m.mt > chemistry::MAX_MONTH_FIGURE) {
    return "Metal tapped: " + chemistry::setting_text(m.mt) + " MT is not a tonnage above 0";
  }
  for (const auto& [key, value] : std::array<std::pair<std::string_view, double>, 5>{
           {{"Mn %", m.Mn}, {"Fe %", m.Fe}, {"Si %", m.Si}, {"P %", m.P}, {"C %", m.C}}}) {
    if (auto fault = percent_fault("Metal tapped", key, value)) return fault;
  }
  if (const auto& s = month.slag) {
    if (!std::isfinite(s->mt) || s->mt < 0 || s->mt > chemistry::MAX_MONTH_FIGURE) {
      return "Slag tapped: " + chemistry::setting_text(s->mt) + " MT is not a tonnage of 0 or more";
    }
    for (const auto& [key, value] : std::array<std::pair<std::string_view, double>, 3>{
             {{"MnO %", s->MnO}, {"FeO %", s->FeO}, {"SiO2 %", s->SiO2}}}) {
      if (auto fault = percent_fault("Slag tapped", key, value)) return fault;
    }
  }
  if (const auto& mwh = month.energy_mwh;
      mwh && (!std::isfinite(*mwh) || *mwh <= 0 || *mwh > chemistry::MAX_MONTH_FIGURE)) {
    return "Energy metered: " + chemistry::setting_text(*mwh) + " MWh is not a figure above 0";
  }
  return std::nullopt;
}

// How an element is charged, tapped and found in the slag, and its rate among the recoveries.
struct ElementSource {
  const char* name;
  double Contributions::*charged;
  double chemistry::MetalTapped::*in_metal_pct;
  double chemistry::SlagTapped::*in_slag_pct;  // nullptr: the slag analysis does not give it
  double element_in_oxide;
  double chemistry::RecoveryRates::*rate;
};

using chemistry::MetalTapped;
using chemistry::RecoveryRates;
using chemistry::SlagTapped;
constexpr std::array<ElementSource, 4> ELEMENTS{{
    {"Mn", &Contributions::Mn, &MetalTapped::Mn, &SlagTapped::MnO, chemistry::MW_FRAC.MnO,
     &RecoveryRates::Mn},
    {"Fe", &Contributions::Fe, &MetalTapped::Fe, &SlagTapped::FeO, chemistry::MW_FRAC.FeO,
     &RecoveryRates::Fe},
    {"Si", &Contributions::Si, &MetalTapped::Si, &SlagTapped::SiO2, chemistry::MW_FRAC.SiO2,
     &RecoveryRates::Si},
    {"P", &Contributions::P, &MetalTapped::P, nullptr, 0.0, &RecoveryRates::P},
}};

// HC FeMn sends most of the Si charged to the slag by design (its Si is a ceiling): a low Si
// recovery is its normal.
void check_element(const ElementReconciliation& e, chemistry::Product product,
                   std::vector<std::string>& warnings) {
  const bool low_is_normal = e.element == "Si" && product == chemistry::Product::hc_femn;
  if (!e.recovery) {
    if (e.in_metal_mt > 0) {
      warnings.push_back(fmt::format(
          "{0}: none is charged, yet the metal holds {1} MT of it; no {0} recovery is found and "
          "today's {2} stays; check the analyses of the materials charged",
          e.element, fixed(e.in_metal_mt, 3), chemistry::setting_text(e.setting)));
    }
    return;
  }
  const double r = *e.recovery;
  if (r > 1) {
    warnings.push_back(fmt::format(
        "{0} recovery {1} is above 1: more {0} was tapped than charged; check the tonnes charged "
        "and the {0} of the metal and of the materials",
        e.element, fixed(r, 3)));
  } else if (r < LOWEST_PLAUSIBLE_RECOVERY && !low_is_normal) {
    warnings.push_back(fmt::format(
        "{0} recovery {1} is below {2}; check the tonnes charged, the metal tapped and its {0} %",
        e.element, fixed(r, 3), chemistry::setting_text(LOWEST_PLAUSIBLE_RECOVERY)));
  }
  if (e.closure &&
      (*e.closure < LOWEST_PLAUSIBLE_CLOSURE || *e.closure > HIGHEST_PLAUSIBLE_CLOSURE)) {
    const bool short_of = *e.closure < LOWEST_PLAUSIBLE_CLOSURE;
    const std::string found =
        short_of ? fmt::format(
                       "{} MT of the {} charged is found in neither the metal nor the "
                       "slag (dust, fume, prills or stock)",
                       fixed(*e.unaccounted_mt, 3), e.element)
                 : fmt::format("{} MT more {} is found in the metal and the slag than was charged",
                               fixed(-*e.unaccounted_mt, 3), e.element);
    warnings.push_back(fmt::format(
        "{} closure {} lies outside {}-{}: {}; check the slag tapped, its analysis and the tonnes "
        "charged",
        e.element, fixed(*e.closure, 3), chemistry::setting_text(LOWEST_PLAUSIBLE_CLOSURE),
        chemistry::setting_text(HIGHEST_PLAUSIBLE_CLOSURE), found));
  }
}

// Puts `value` into the setting at `path` when it lies in the setting's range; says what
// changed, or why it was not put in.
void put_setting(Reconciliation& out, chemistry::Product product, std::string_view group,
                 std::string_view key, double value, double today) {
  for (const chemistry::SettingField& field : chemistry::setting_fields(product)) {
    if (field.path[0] != group || field.path[1] != key) continue;
    const bool mn = group == "recovery" && key == "Mn";
    const double lowest = mn ? chemistry::MIN_MN_RECOVERY : field.lowest;
    if (!(value >= lowest && value <= field.highest)) {
      out.warnings.push_back(
          fmt::format("{} {} is not put into the settings: it lies outside {} to {}", field.label,
                      chemistry::setting_text(value), chemistry::setting_text(lowest),
                      chemistry::setting_text(field.highest)));
      return;
    }
    field.set(out.settings, value);
    if (value != today) {
      out.changes.push_back(fmt::format("{} {} -> {}", field.label, chemistry::setting_text(today),
                                        chemistry::setting_text(value)));
    }
    return;
  }
}

}  // namespace

Result<Reconciliation> reconcile(const ReconcileInput& in, std::ostream& console) {
  const chemistry::MonthProduction& month = in.month;
  if (auto fault = figures_fault(month)) return Fail::fail(std::move(*fault));

  const chemistry::BuildOutcome built =
      chemistry::build_materials(in.ore_rows, in.rf_rows, console);
  if (built.box && built.box->kind == Box::Kind::error) return Fail::fail(built.box->text);
  std::vector<Charged> charged;
  for (const Grid& g : {Grid{chemistry::ORE_GRID, in.ore_rows, month.ores_charged_mt, built.ores,
                             built.ore_grid_rows},
                        Grid{chemistry::RF_GRID, in.rf_rows, month.rfs_charged_mt, built.rfs,
                             built.rf_grid_rows}}) {
    if (auto fault = collect(g, built.notes, charged)) return Fail::fail(std::move(*fault));
  }
  if (charged.empty()) {
    return Fail::fail("Nothing is charged: give the MT charged over the month of each material");
  }

  Reconciliation out;
  out.settings = in.furnace.value_or(chemistry::default_furnace_settings(in.product));
  out.warnings = built.notes;
  const chemistry::RecoveryRates today =
      chemistry::recovery_rates(out.settings, in.product, in.target_mn, in.target_si);
  const chemistry::MetalTapped& metal = *month.metal;
  out.metal_mt = metal.mt;

  chemistry::RecoveryRates found = today;
  for (const ElementSource& source : ELEMENTS) {
    ElementReconciliation e;
    e.element = source.name;
    for (const Charged& c : charged) e.charged_mt += c.k.*source.charged * c.mt;
    e.in_metal_mt = metal.mt * (metal.*source.in_metal_pct / 100);
    e.setting = today.*source.rate;
    if (e.charged_mt > chemistry::EPS) e.recovery = e.in_metal_mt / e.charged_mt;
    if (month.slag && source.in_slag_pct != nullptr) {
      e.in_slag_mt =
          month.slag->mt * ((*month.slag).*source.in_slag_pct / 100) * source.element_in_oxide;
      if (e.recovery) {
        e.closure = (e.in_metal_mt + *e.in_slag_mt) / e.charged_mt;
        e.unaccounted_mt = e.charged_mt - e.in_metal_mt - *e.in_slag_mt;
      }
    }
    out.elements.push_back(std::move(e));
  }
  if (!out.elements.front().recovery) {
    return Fail::fail("No Mn is charged: the materials charged bring no MnO or MnO2");
  }
  for (std::size_t i = 0; i < ELEMENTS.size(); ++i) {
    const ElementReconciliation& e = out.elements[i];
    check_element(e, in.product, out.warnings);
    if (e.recovery) found.*ELEMENTS[i].rate = *e.recovery;
  }
  const double sum = metal.Mn + metal.Fe + metal.Si + metal.P + metal.C;
  if (sum > 100) {
    out.warnings.push_back("The metal's analysis adds up to " + fixed(sum, 2) +
                           " %, more than 100 %; check the metal analysis");
  }

  out.loss_setting = out.settings.energy.loss;
  // The loss per MT that makes the estimate of the month's charge with `rates` the energy
  // metered.
  const auto fitted_loss = [&](const chemistry::RecoveryRates& rates) {
    chemistry::EnergySettings without_loss = out.settings.energy;
    without_loss.loss = 0;
    chemistry::EnergyTerms estimate =
        chemistry::metal_energy(metal.mt, metal.mt * (metal.C / 100), without_loss);
    for (const Charged& c : charged) {
      estimate.add(chemistry::material_energy(*c.material, c.k, rates, without_loss), c.mt);
    }
    return (*month.energy_mwh * 1000 - estimate.total()) / metal.mt;
  };
  if (month.energy_mwh) {
    out.kwh_per_mt = *month.energy_mwh * 1000 / metal.mt;
    out.loss_kwh_per_mt = fitted_loss(found);
    if (*out.loss_kwh_per_mt < 0) {
      out.warnings.push_back(
          "Heat loss " + fixed(*out.loss_kwh_per_mt, 1) +
          " kWh per MT is below 0: the estimate of the month's charge alone exceeds the energy "
          "metered; check the MWh metered, the tonnes charged and the coefficients of the "
          "electric energy");
    }
  }

  // The settings take the rates as a plant writes them, to the ten-thousandth, and the loss
  // fitted to those very rates, to the hundredth of a kWh: calculating the month's charge with
  // them gives back the energy metered to within that hundredth.
  for (const ElementReconciliation& e : out.elements) {
    if (!e.recovery) continue;
    put_setting(out, in.product, "recovery", e.element, std::round(*e.recovery * 1e4) / 1e4,
                e.setting);
  }
  if (month.energy_mwh) {
    const chemistry::RecoveryRates put =
        chemistry::recovery_rates(out.settings, in.product, in.target_mn, in.target_si);
    put_setting(out, in.product, "energy", "loss_kwh_per_mt",
                std::round(fitted_loss(put) * 100) / 100, out.loss_setting);
  }
  return Result<Reconciliation>::ok(std::move(out));
}

}  // namespace smeltwise::calculation
