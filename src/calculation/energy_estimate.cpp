/*
 * Estimates the electric energy of a charge and prepares its figures for display. The estimate
 * starts with the energy of the metal, adds each line's share by weight, and keeps a running
 * carbon balance that settles the excess carbon at the end. The other functions read the finished
 * estimate or its terms; the cost figures appear only when energy has a price.
 */
#include "calculation/energy_estimate.hpp"

#include <cmath>
#include <string>

#include "calculation/assessment.hpp"
#include "chemistry/furnace_settings.hpp"

namespace smeltwise::calculation {

Result<ChargeEnergy> charge_energy(const std::vector<chemistry::Material>& ores,
                                   const std::vector<chemistry::Material>& rfs,
                                   const std::vector<optimiser::ChargeLine>& lines, double T,
                                   double c_pct, const chemistry::RecoveryRates& rec,
                                   const chemistry::EnergySettings& settings) {
  if (!(T > 0.0) || !std::isfinite(T)) {
    return Result<ChargeEnergy>::fail("Metal tonnage must be a number above 0");
  }
  ChargeEnergy e;
  // The percentage becomes tonnes: 10 MT of metal at 7 % C hold 0.7 MT of carbon.
  const double c_metal = T * (c_pct / 100);
  e.terms = chemistry::metal_energy(T, c_metal, settings);
  // Starts below zero by the carbon the metal takes up. Each line then adds its carbon less what
  // its own reduction uses. With 0.7 in the metal, 5 MT of a reductant at 0.8 C per MT add 4.0,
  // and 20 MT of an ore needing 0.15 per MT take 3.0, which leaves 0.3.
  double carbon_beyond = -c_metal;
  for (const optimiser::ChargeLine& line : lines) {
    // Lines refer to materials by name; one found in neither list fails the estimate, since
    // skipping it would understate the energy.
    const chemistry::Material* m = line_material(line, ores, rfs);
    if (m == nullptr) {
      return Result<ChargeEnergy>::fail("Unknown material in charge: '" + line.name + "'");
    }
    const chemistry::Contributions k = chemistry::compose_contributions(*m);
    e.terms.add(chemistry::material_energy(*m, k, rec, settings), line.weight);
    carbon_beyond += (k.C - chemistry::reduction_carbon(k, rec)) * line.weight;
  }
  // Has to wait for the last line, because a carbon balance taken halfway depends on the order of
  // the lines, and has to come before the total, which is taken from these terms.
  chemistry::no_credit_below_need(e.terms, carbon_beyond);
  e.kwh = e.terms.total();
  e.kwh_per_mt = e.kwh / T;
  // A price of 0 leaves both price and cost empty, not 0. The later code tells unpriced energy by
  // that, and so shows no cost.
  if (settings.price_per_kwh > 0) {
    e.price_per_kwh = settings.price_per_kwh;
    e.cost = settings.price_per_kwh * e.kwh;
  }
  return Result<ChargeEnergy>::ok(e);
}

// Gives two rows for unpriced energy and five for priced. A charge cost of 12000 with energy at
// 3000 ends in a row of 15000.
std::vector<EnergyFigure> energy_figures(const ChargeEnergy& e, double charge_cost) {
  std::vector<EnergyFigure> figures{{"kWh per MT of metal", e.kwh_per_mt, 1},
                                    {"kWh in all", e.kwh, 1}};
  if (e.price_per_kwh && e.cost) {
    figures.push_back({"Price per kWh", *e.price_per_kwh, 4});
    figures.push_back({"Energy cost", *e.cost, 2});
    figures.push_back({"Charge cost plus energy", charge_cost + *e.cost, 2});
  }
  return figures;
}

// Gives nothing without a price above 0, as the heat is then not charged a second time, and
// nothing for a surcharge that is no longer the default.
std::optional<std::string> slag_heat_note(std::optional<double> price_per_kwh, double slag_weight,
                                          bool default_weight) {
  if (!price_per_kwh || !(*price_per_kwh > 0) || !default_weight) return std::nullopt;
  return "The slag surcharge of " + chemistry::setting_text(slag_weight) +
         " per MT of slag stands for the slag's cost, its heat among it; with energy priced at " +
         chemistry::setting_text(*price_per_kwh) +
         " per kWh, the slag's heat now counts a second time, in the energy. Furnace Settings "
         "can lower the surcharge (Slag penalty).";
}

// Each row holds a label to show, a key and the figure; the order is also the order in which
// largest_energy_term looks through them.
std::vector<EnergyTermRow> energy_term_rows(const chemistry::EnergyTerms& t) {
  return {{"Mn reduction", "mn_reduction", t.mn_reduction},
          {"Higher oxide credit (MnO2)", "mno2_credit", t.mno2_credit},
          {"Fe reduction", "fe_reduction", t.fe_reduction},
          {"Si reduction", "si_reduction", t.si_reduction},
          {"Slag heat", "slag", t.slag},
          {"Metal heat", "metal", t.metal},
          {"Water", "water", t.water},
          {"Carbonates (ore volatiles)", "ore_volatiles", t.ore_volatiles},
          {"Excess carbon", "excess_carbon", t.excess_carbon},
          {"Losses", "losses", t.losses}};
}

// Compares sizes without their sign, so a credit of -300 outranks a term of 250, and the row
// returned keeps its sign. The strict comparison leaves the earlier row in place on a tie. Taking
// the front is sound because the list of terms is fixed and not empty.
EnergyTermRow largest_energy_term(const chemistry::EnergyTerms& terms) {
  const std::vector<EnergyTermRow> rows = energy_term_rows(terms);
  EnergyTermRow largest = rows.front();
  for (const EnergyTermRow& row : rows) {
    if (std::fabs(row.kwh) > std::fabs(largest.kwh)) largest = row;
  }
  return largest;
}

}  // namespace smeltwise::calculation
