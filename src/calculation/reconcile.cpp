/*
 * Works a month's production back into furnace settings: from the tonnes charged and the metal,
 * slag and energy measured, it finds the recoveries, the carbon excess and the heat loss. The
 * entry point checks the figures, builds the materials and pairs them with their tonnes, then
 * fills one Reconciliation that the helpers share and extend. The order matters: recoveries go
 * into the settings first, because the carbon balance and then the heat loss read their rates back
 * from those settings. A value found outside its setting's range is reported as a warning and
 * today's value stays, while input that cannot be counted fails the whole run.
 */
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
  // Points into the built materials, which must outlive the list of charged rows; reconcile keeps
  // both as locals.
  const Material* material = nullptr;
  // Amounts per MT of material, so each balance multiplies them by mt.
  Contributions k;
  double mt = 0;
};

// Why the material table left grid row r out, from its note ("Ore row 2 'A' is left out: it has
// no oxide above 0").
std::string left_out_reason(const std::vector<std::string>& notes, const std::string& label) {
  // The match rests on the exact wording of the builder's notes and on the label being made the
  // same way; if either changes, the general reason below is given instead.
  const std::string prefix = label + " is left out: ";
  for (const std::string& note : notes) {
    if (note.starts_with(prefix)) return note.substr(prefix.size());
  }
  return "it has no usable analysis";
}

// One grid's view of the month, held by reference only. The tonnes are indexed by grid row, while
// materials[i] came from grid row grid_rows[i].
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
  // A shorter list of tonnes is fine, the rows past its end counting as not charged. A longer one
  // is refused, naming the first row too many: 7 tonnages for 5 rows name row 6.
  if (g.charged.size() > g.rows.size()) {
    return fmt::format("{} row {}: tonnes are charged for a row the grid does not have (it has {})",
                       g.layout.warning_label, g.rows.size() + 1, g.rows.size());
  }
  for (std::size_t r = 0; r < g.charged.size(); ++r) {
    // A blank tonnage means the row was not charged.
    if (!g.charged[r]) continue;
    const double mt = *g.charged[r];
    const std::string label = grid_row_label(g.layout, g.rows, r);
    // Infinities and NaN are refused first, as NaN would slip through both comparisons.
    if (!std::isfinite(mt) || mt < 0 || mt > chemistry::MAX_MONTH_FIGURE) {
      return fmt::format("{}: the MT charged {} is not a number from 0 to {}", label,
                         chemistry::setting_text(mt),
                         chemistry::setting_text(chemistry::MAX_MONTH_FIGURE));
    }
    // Zero is skipped before the material is looked up, so a row without a usable analysis does no
    // harm as long as nothing of it was charged.
    if (mt == 0) continue;
    const Material* material = nullptr;
    // Rows left out of the table shift the positions: if the second of three rows is left out,
    // grid_rows is {0, 2} and row index 2 is found at material 1.
    for (std::size_t i = 0; i < g.grid_rows.size(); ++i) {
      if (g.grid_rows[i] == r) material = &g.materials[i];
    }
    // Tonnes without an analysis would be missing from each balance, so the month is refused, not
    // counted in part.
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
  // Has to pass before anything else runs, since the later steps read the metal without testing
  // that it is there.
  if (!month.metal) {
    return std::string("The metal tapped is missing: give its MT and its Mn, Fe, Si, P and C %");
  }
  const chemistry::MetalTapped& m = *month.metal;
  // The tonnage must be above 0 because the figures per MT of metal divide by it.
  if (!std::isfinite(m.mt) || m.mt <= 0 || m.mt > chemistry::MAX_MONTH_FIGURE) {
    return "Metal tapped: " + chemistry::setting_text(m.mt) + " MT is not a tonnage above 0";
  }
  for (const auto& [key, value] : std::array<std::pair<std::string_view, double>, 5>{
           {{"Mn %", m.Mn}, {"Fe %", m.Fe}, {"Si %", m.Si}, {"P %", m.P}, {"C %", m.C}}}) {
    if (auto fault = percent_fault("Metal tapped", key, value)) return fault;
  }
  // The slag is optional and may be 0 MT; without it recoveries are still found, but no closure.
  if (const auto& s = month.slag) {
    if (!std::isfinite(s->mt) || s->mt < 0 || s->mt > chemistry::MAX_MONTH_FIGURE) {
      return "Slag tapped: " + chemistry::setting_text(s->mt) + " MT is not a tonnage of 0 or more";
    }
    for (const auto& [key, value] : std::array<std::pair<std::string_view, double>, 3>{
             {{"MnO %", s->MnO}, {"FeO %", s->FeO}, {"SiO2 %", s->SiO2}}}) {
      if (auto fault = percent_fault("Slag tapped", key, value)) return fault;
    }
  }
  // Optional as well, but a figure of 0 is refused, not read as not metered.
  if (const auto& mwh = month.energy_mwh;
      mwh && (!std::isfinite(*mwh) || *mwh <= 0 || *mwh > chemistry::MAX_MONTH_FIGURE)) {
    return "Energy metered: " + chemistry::setting_text(*mwh) + " MWh is not a figure above 0";
  }
  return std::nullopt;
}

// How an element is charged, tapped and found in the slag, and its rate among the recoveries.
struct ElementSource {
  const char* name;
  // Pointers to members let one loop in reconcile serve all the elements; this one picks the
  // amount per MT of material.
  double Contributions::*charged;
  double chemistry::MetalTapped::*in_metal_pct;
  double chemistry::SlagTapped::*in_slag_pct;  // nullptr: the slag analysis does not give it
  // The element's share of the oxide's mass, which turns slag oxide into element. It goes unread
  // when in_slag_pct is null, hence the 0.0 for P.
  double element_in_oxide;
  double chemistry::RecoveryRates::*rate;
};

using chemistry::MetalTapped;
using chemistry::RecoveryRates;
using chemistry::SlagTapped;
// Mn must stay first: reconcile takes the front element as Mn when it refuses a month without any.
// The names also serve as keys into the recovery settings.
constexpr std::array<ElementSource, 4> ELEMENTS{{
    {"Mn", &Contributions::Mn, &MetalTapped::Mn, &SlagTapped::MnO, chemistry::MW_FRAC.MnO,
     &RecoveryRates::Mn},
    {"Fe", &Contributions::Fe, &MetalTapped::Fe, &SlagTapped::FeO, chemistry::MW_FRAC.FeO,
     &RecoveryRates::Fe},
    {"Si", &Contributions::Si, &MetalTapped::Si, &SlagTapped::SiO2, chemistry::MW_FRAC.SiO2,
     &RecoveryRates::Si},
    {"P", &Contributions::P, &MetalTapped::P, nullptr, 0.0, &RecoveryRates::P},
}};

void check_element(const ElementReconciliation& e, std::vector<std::string>& warnings) {
  // No recovery means practically none of the element was charged. That deserves a warning only if
  // the metal still holds some.
  if (!e.recovery) {
    if (e.in_metal_mt > 0) {
      warnings.push_back(fmt::format(
          "{0}: none is charged, yet the metal holds {1} MT of it; no {0} recovery is found and "
          "today's {2} stays; check the analyses of the materials charged",
          e.element, fixed(e.in_metal_mt, 3), chemistry::setting_text(e.setting)));
    }
    return;
  }
  // A closure exists only with a slag analysis, and the unaccounted tonnes are set along with it,
  // so they can be read here. With 100 MT charged, 75 in the metal and 15 in the slag, the closure
  // is 0.9 and 10 MT are unaccounted for; over 1 the tonnes are negative and the text flips their
  // sign.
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

// The field of the settings table at `path` (its unused keys empty).
const chemistry::SettingField& field_at(chemistry::Product product,
                                        const std::array<std::string_view, 3>& path) {
  const std::vector<chemistry::SettingField>& fields = chemistry::setting_fields(product);
  for (const chemistry::SettingField& field : fields) {
    if (field.path == path) return field;
  }
  return fields.front();  // every path asked for is one of the table's
}

// Both ends belong to the range, and NaN falls outside it.
bool in_range(const chemistry::SettingField& field, double value) {
  return value >= field.lowest && value <= field.highest;
}

// Puts `value` into `field` of the settings, which the caller has found in its range, and says
// what changed.
void put_setting(Reconciliation& out, const chemistry::SettingField& field, double value,
                 double today) {
  field.set(out.settings, value);
  // A value equal to today's is not listed as a change.
  if (value != today) {
    out.changes.push_back(fmt::format("{} {} -> {}", field.label, chemistry::setting_text(today),
                                      chemistry::setting_text(value)));
  }
}

// A recovery found outside what its setting takes: shown, said, and kept out of the settings.
std::string recovery_not_put_in(const ElementReconciliation& e,
                                const chemistry::SettingField& field, chemistry::Product product) {
  // Call only for an element with a recovery; the optional is read without a test.
  const double r = *e.recovery;
  const std::string kept = fmt::format("; it is not put into the settings (today's {} stays)",
                                       chemistry::setting_text(e.setting));
  // Above 1 is physically impossible, so it gets its own text before the comparison with the
  // furnace's range.
  if (r > 1) {
    return fmt::format(
        "{0} recovery {1} is above 1: more {0} was tapped than charged; check the tonnes charged "
        "and the {0} of the metal and of the materials{2}",
        e.element, fixed(r, 3), kept);
  }
  return fmt::format(
      "{0} recovery {1} lies {2} the {3} to {4} a furnace making {5} shows; check the tonnes "
      "charged, the metal tapped and its {0} %{6}",
      e.element, fixed(r, 4), r < field.lowest ? "below" : "above",
      chemistry::setting_text(field.lowest), chemistry::setting_text(field.highest),
      chemistry::product_name(product), kept);
}

// The month's carbon against what the metal and its reduction took, with the rates the settings
// now hold; the excess found goes into the settings where a furnace can run with it, and only
// where those rates are the month's own: with a Mn, Fe or Si rate kept at today's in place of
// the month's, the reduction counted is not the one that made the metal tapped (a metal typed in
// thousands of MT leaves every rate out and would put in an excess of the reduction alone).
void reconcile_carbon(Reconciliation& out, const ReconcileInput& in,
                      const std::vector<Charged>& charged,
                      const std::vector<std::string>& reduction_rates_kept) {
  const chemistry::MetalTapped& metal = *in.month.metal;
  // Read from out.settings, not from the rates at the start, so the recoveries just put in count
  // here. This is why the call must follow the recovery loop.
  const chemistry::RecoveryRates rates =
      chemistry::recovery_rates(out.settings, in.product, in.target_mn, in.target_si);
  CarbonReconciliation& c = out.carbon;
  // Kept before put_setting can overwrite it, for the need and the messages below.
  c.excess_setting = out.settings.carbon_excess;
  for (const Charged& row : charged) {
    c.charged_mt += row.k.C * row.mt;
    c.reduction_mt += chemistry::reduction_carbon(row.k, rates) * row.mt;
    // Only reductants and fluxes that bring carbon are listed, in kg per MT of metal: 200 MT with
    // 0.8 MT of C per MT, over 500 MT of metal, show 320 kg of C and 400 kg of material.
    if (row.material->group == chemistry::Group::rf && row.k.C > 0) {
      c.reductants.push_back(
          {row.material->name, row.k.C * row.mt * 1000 / metal.mt, row.mt * 1000 / metal.mt});
    }
  }
  c.charged_kg_per_mt = c.charged_mt * 1000 / metal.mt;
  c.metal_mt = metal.mt * (metal.C / 100);
  // The need is counted with today's excess, not the one found, so the ratio tells how far the
  // month ran from the current setting.
  const double need = (1 + c.excess_setting) * c.reduction_mt + c.metal_mt;
  c.ratio_to_need = need > chemistry::EPS ? c.charged_mt / need : 0.0;

  const std::string kept = "; no carbon excess is put into the settings (today's " +
                           chemistry::setting_text(c.excess_setting) + " stays)";
  // Leaves excess_found unset: with no carbon charged the formula would only give a meaningless
  // negative excess.
  if (!(c.charged_mt > chemistry::EPS)) {
    out.warnings.push_back(
        "No fixed carbon is charged: the carbon the reduction (" + fixed(c.reduction_mt, 3) +
        " MT) and the metal (" + fixed(c.metal_mt, 3) +
        " MT) take must come from the reductants; check that their tonnes charged and their FC % "
        "are given" +
        kept);
    return;
  }
  if (!(c.reduction_mt > chemistry::EPS)) return;  // a month without Mn is refused before
  // Solves the need formula for the excess. With 130 MT charged, 35 in the metal and 80 for the
  // reduction it gives 95 / 80 - 1 = 0.1875, and 1.1875 * 80 + 35 returns the 130.
  const double excess = (c.charged_mt - c.metal_mt) / c.reduction_mt - 1;
  c.excess_found = excess;
  const chemistry::SettingField& field = field_at(in.product, {"carbon_excess", {}, {}});
  // Rounded to four decimals for the setting, while excess_found keeps the full figure.
  const double value = std::round(excess * 1e4) / 1e4;
  // The branches run from the most basic doubt to the least and the first that applies speaks
  // alone; only the last one changes the setting.
  if (excess < 0) {
    out.warnings.push_back(
        "Carbon excess found " + fixed(excess, 4) + " is below 0: the " + fixed(c.charged_mt, 3) +
        " MT of fixed carbon charged is less than the metal's " + fixed(c.metal_mt, 3) +
        " MT and its reduction's " + fixed(c.reduction_mt, 3) +
        " MT need; check the reductants' FC % and moisture, their tonnes charged and the metal's "
        "C %" +
        kept);
  } else if (!(metal.C > 0)) {
    out.warnings.push_back(
        "The metal tapped holds no C, yet high-carbon metal is saturated with it: the carbon "
        "excess found " +
        fixed(excess, 4) + " counts none for the metal; check the metal's C %" + kept);
  } else if (!reduction_rates_kept.empty()) {
    std::string rates_kept;
    for (const std::string& rate : reduction_rates_kept) {
      rates_kept += (rates_kept.empty() ? "" : ", ") + rate;
    }
    out.warnings.push_back("Carbon excess found " + fixed(excess, 4) +
                           " counts the reduction with recoveries that are not the month's (" +
                           rates_kept +
                           "); mend the month's figures those recoveries come from first" + kept);
  } else if (!in_range(field, value)) {
    out.warnings.push_back(
        "Carbon excess found " + fixed(excess, 4) + " lies above the " +
        chemistry::setting_text(field.lowest) + " to " + chemistry::setting_text(field.highest) +
        " the settings take: the carbon charged is " + fixed(c.ratio_to_need, 3) +
        " times today's need; check the reductants' FC %, their tonnes "
        "charged and the metal tapped" +
        kept);
  } else {
    put_setting(out, field, value, c.excess_setting);
  }
}

// The heat loss per MT that makes the estimate of the month's charge, with the recoveries the
// settings now hold, the energy metered; put in only where a furnace can have it. The loss
// shown is the loss put in: fitted to the very rates that go into the settings, so that
// calculating the month's charge with them gives back the energy metered.
void fit_heat_loss(Reconciliation& out, const ReconcileInput& in,
                   const std::vector<Charged>& charged,
                   const std::vector<std::string>& kept_rates) {
  const chemistry::MetalTapped& metal = *in.month.metal;
  // The caller has made sure that an energy figure is given.
  const double mwh = *in.month.energy_mwh;
  // 1750 MWh over 500 MT of metal are 3500 kWh per MT.
  out.kwh_per_mt = mwh * 1000 / metal.mt;
  // Compares the texts as shown, so a small figure above 0, such as 0.04, is caught too because it
  // would print as 0.0. The loss then stays unset.
  if (fixed(*out.kwh_per_mt, 1) == fixed(0.0, 1)) {
    out.warnings.push_back(fmt::format(
        "Energy metered {} MWh is 0.0 kWh per MT of the {} MT of metal: no furnace makes metal "
        "on so little; check that it is the month's MWh; no heat loss is found from it",
        chemistry::setting_text(mwh), fixed(metal.mt, 3)));
    return;
  }
  const chemistry::RecoveryRates rates =
      chemistry::recovery_rates(out.settings, in.product, in.target_mn, in.target_si);
  // A copy with the loss set to 0, so the estimate holds each term but the one being sought and
  // the settings themselves stay untouched.
  chemistry::EnergySettings without_loss = out.settings.energy;
  without_loss.loss = 0;
  const double c_metal = metal.mt * (metal.C / 100);
  chemistry::EnergyTerms estimate = chemistry::metal_energy(metal.mt, c_metal, without_loss);
  // Starts at minus the metal's carbon and gains each row's carbon less its reduction carbon. With
  // 130 MT charged, 80 for the reduction and 35 in the metal it ends at 15 MT; below 0 the charge
  // is short of carbon.
  double carbon_beyond = -c_metal;
  for (const Charged& c : charged) {
    estimate.add(chemistry::material_energy(*c.material, c.k, rates, without_loss), c.mt);
    carbon_beyond += (c.k.C - chemistry::reduction_carbon(c.k, rates)) * c.mt;
  }
  // As the estimate of every charge counts it, so that the settings found give the month back.
  chemistry::no_credit_below_need(estimate, carbon_beyond);
  // What the meter shows beyond the estimate is taken as loss: 1,750,000 kWh metered less
  // 1,600,000 estimated, over 500 MT, gives 300 kWh per MT. The total must be taken after the
  // credit has been settled above.
  const double loss = (mwh * 1000 - estimate.total()) / metal.mt;
  out.loss_kwh_per_mt = loss;
  // Unlike the carbon excess, the loss may still be put in when a recovery was kept at today's
  // value; the warning says which rates it rests on.
  if (!kept_rates.empty()) {
    std::string rates_kept;
    for (const std::string& kept : kept_rates) {
      rates_kept += (rates_kept.empty() ? "" : ", ") + kept;
    }
    out.warnings.push_back(
        "Heat loss " + fixed(loss, 1) +
        " kWh per MT is fitted to the recoveries put into the settings: " + rates_kept);
  }
  const chemistry::SettingField& field = field_at(in.product, {"energy", "loss_kwh_per_mt", {}});
  const double value = std::round(loss * 100) / 100;
  // Tested before rounding, so a loss of -0.001, which would round to zero, is still refused.
  if (loss < 0) {
    out.warnings.push_back(
        "Heat loss " + fixed(loss, 1) +
        " kWh per MT is below 0: the estimate of the month's charge alone exceeds the energy "
        "metered; check the MWh metered, the tonnes charged and the coefficients of the "
        "electric energy; it is not put into the settings (today's " +
        chemistry::setting_text(out.loss_setting) + " stays)");
  } else if (!in_range(field, value)) {
    out.warnings.push_back(
        "Heat loss " + fixed(loss, 1) + " kWh per MT lies above the " +
        chemistry::setting_text(field.highest) +
        " a furnace loses: the energy metered is far above the estimate of the month's charge; "
        "check the MWh metered, the tonnes charged and the coefficients of the electric energy; "
        "it is not put into the settings (today's " +
        chemistry::setting_text(out.loss_setting) + " stays)");
  } else {
    put_setting(out, field, value, out.loss_setting);
  }
}

}  // namespace

// Fails on figures or rows that cannot be counted; doubtful results come back as warnings beside
// the settings. The caller's own settings are not changed, as the work is done on a copy.
Result<Reconciliation> reconcile(const ReconcileInput& in, std::ostream& console) {
  const chemistry::MonthProduction& month = in.month;
  if (auto fault = figures_fault(month)) return Fail::fail(std::move(*fault));

  const chemistry::BuildOutcome built =
      chemistry::build_materials(in.ore_rows, in.rf_rows, console);
  // Only an error box ends the run; the builder's notes go on as warnings further down.
  if (built.box && built.box->kind == Box::Kind::error) return Fail::fail(built.box->text);
  std::vector<Charged> charged;
  // Ores first, then reductants and fluxes, both into one list. The first row that cannot be
  // counted stops the run.
  for (const Grid& g : {Grid{chemistry::ORE_GRID, in.ore_rows, month.ores_charged_mt, built.ores,
                             built.ore_grid_rows},
                        Grid{chemistry::RF_GRID, in.rf_rows, month.rfs_charged_mt, built.rfs,
                             built.rf_grid_rows}}) {
    if (auto fault = collect(g, built.notes, charged)) return Fail::fail(std::move(*fault));
  }
  // Also reached when the tonnages are all blank or 0, as such rows are skipped.
  if (charged.empty()) {
    return Fail::fail("Nothing is charged: give the MT charged over the month of each material");
  }

  Reconciliation out;
  out.settings = in.furnace.value_or(chemistry::default_furnace_settings(in.product));
  out.warnings = built.notes;
  // Taken before any setting changes, so each element's setting is the rate the month is compared
  // with.
  const chemistry::RecoveryRates today =
      chemistry::recovery_rates(out.settings, in.product, in.target_mn, in.target_si);
  const chemistry::MetalTapped& metal = *month.metal;
  out.metal_mt = metal.mt;

  for (const ElementSource& source : ELEMENTS) {
    ElementReconciliation e;
    e.element = source.name;
    for (const Charged& c : charged) e.charged_mt += c.k.*source.charged * c.mt;
    e.in_metal_mt = metal.mt * (metal.*source.in_metal_pct / 100);
    e.setting = today.*source.rate;
    // With 500 MT of metal at 65 % Mn and 400 MT of Mn charged, the recovery is 325 / 400 =
    // 0.8125. Left unset when practically none is charged, which avoids dividing by 0.
    if (e.charged_mt > chemistry::EPS) e.recovery = e.in_metal_mt / e.charged_mt;
    if (month.slag && source.in_slag_pct != nullptr) {
      // 300 MT of slag at 20 % MnO hold about 46.5 MT of Mn. With the 325 MT in the metal and 400
      // charged, the closure is about 0.929 and some 28.5 MT are unaccounted for.
      e.in_slag_mt =
          month.slag->mt * ((*month.slag).*source.in_slag_pct / 100) * source.element_in_oxide;
      if (e.recovery) {
        e.closure = (e.in_metal_mt + *e.in_slag_mt) / e.charged_mt;
        e.unaccounted_mt = e.charged_mt - e.in_metal_mt - *e.in_slag_mt;
      }
    }
    out.elements.push_back(std::move(e));
  }
  // The front element is Mn, by the order of ELEMENTS. Without Mn the month gives no recovery
  // worth fitting, so this is a failure and not a warning.
  if (!out.elements.front().recovery) {
    return Fail::fail("No Mn is charged: the materials charged bring no MnO or MnO2");
  }
  for (const ElementReconciliation& e : out.elements) check_element(e, out.warnings);
  const double sum = metal.Mn + metal.Fe + metal.Si + metal.P + metal.C;
  // Only a sum over 100 is questioned, since a lower one may simply leave room for elements not
  // listed here.
  if (sum > 100) {
    out.warnings.push_back("The metal's analysis adds up to " + fixed(sum, 2) +
                           " %, more than 100 %; check the metal analysis");
  }

  // The settings take the rates as a plant writes them, to the ten-thousandth, each only within
  // the range a furnace shows; a rate outside it is shown and said, and today's stays.
  std::vector<std::string> kept_rates;
  std::vector<std::string> reduction_rates_kept;  // of the elements the carbon reduces
  for (const ElementReconciliation& e : out.elements) {
    // An element that was not charged keeps today's rate; it is not noted as kept, as
    // check_element has already spoken if the metal holds some.
    if (!e.recovery) continue;
    const chemistry::SettingField& field = field_at(in.product, {"recovery", e.element, {}});
    // The rounded value is the one tested and stored: 0.81254 becomes 0.8125.
    const double value = std::round(*e.recovery * 1e4) / 1e4;
    if (in_range(field, value)) {
      put_setting(out, field, value, e.setting);
    } else {
      out.warnings.push_back(recovery_not_put_in(e, field, in.product));
      kept_rates.push_back(fmt::format("{} at today's {} in place of the {} found", e.element,
                                       chemistry::setting_text(e.setting), fixed(*e.recovery, 4)));
      // P is left out, so a doubtful P recovery does not block the carbon excess, though the heat
      // loss still mentions it through kept_rates.
      if (e.element != "P") reduction_rates_kept.push_back(kept_rates.back());
    }
  }

  reconcile_carbon(out, in, charged, reduction_rates_kept);
  // Read before fit_heat_loss may replace it, so its messages and the list of changes can name
  // today's loss.
  out.loss_setting = out.settings.energy.loss;
  // Without metered energy the loss setting stays as it was and no energy figures are filled in.
  if (month.energy_mwh) fit_heat_loss(out, in, charged, kept_rates);
  return Result<Reconciliation>::ok(std::move(out));
}

}  // namespace smeltwise::calculation
