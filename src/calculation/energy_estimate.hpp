// The electric energy of a charge as the results show it: kWh in all and per MT of metal, each
// term of the estimate, and, when a price is set, what the energy costs and the charge with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/energy.hpp"
#include "chemistry/material.hpp"
#include "chemistry/recovery.hpp"
#include "common/result.hpp"
#include "optimiser/charge.hpp"

namespace smeltwise::calculation {

struct ChargeEnergy {
  chemistry::EnergyTerms terms;  // kWh of the whole charge
  double kwh = 0;                // the sum of the terms
  double kwh_per_mt = 0;         // per MT of metal
  // Set when the energy is priced: the price of a kWh, and price times kWh.
  std::optional<double> price_per_kwh;
  std::optional<double> cost;
};

// The energy of a charge of `lines` for T MT of metal (above 0) holding `c_pct` % carbon, each
// line counting with its own material (line_material). The "Excess carbon" term is the carbon
// burnt beyond the reduction and the metal, and 0 for a charge with less carbon than that. Fails
// on a line whose name matches no material.
[[nodiscard]] Result<ChargeEnergy> charge_energy(const std::vector<chemistry::Material>& ores,
                                                 const std::vector<chemistry::Material>& rfs,
                                                 const std::vector<optimiser::ChargeLine>& lines,
                                                 double T, double c_pct,
                                                 const chemistry::RecoveryRates& rec,
                                                 const chemistry::EnergySettings& settings);

// One figure of the energy group as every report shows it, with the decimals it is shown with.
struct EnergyFigure {
  std::string label;  // "kWh per MT of metal"
  double value = 0;
  int decimals = 0;
};

// kWh per MT of metal and kWh in all; when the energy is priced also the price per kWh, the
// energy's cost and `charge_cost` (the materials') plus it.
[[nodiscard]] std::vector<EnergyFigure> energy_figures(const ChargeEnergy& energy,
                                                       double charge_cost);

// With the energy priced and the slag surcharge at the product's default weight (`slag_weight`
// per MT of slag), the note that the surcharge, which stands for the slag's cost, now counts the
// slag's heat a second time beside the priced energy; nullopt otherwise. Words only: the model
// weighs what the settings say.
[[nodiscard]] std::optional<std::string> slag_heat_note(std::optional<double> price_per_kwh,
                                                        double slag_weight, bool default_weight);

// One term as the reports name it: its title, its key in the JSON report and its kWh.
struct EnergyTermRow {
  std::string_view title;  // "Mn reduction"
  std::string_view key;    // "mn_reduction"
  double kwh = 0;
};

// The ten terms in the order the reports list them.
[[nodiscard]] std::vector<EnergyTermRow> energy_term_rows(const chemistry::EnergyTerms& terms);

// The term of the largest size (a credit counts by its size), for saying where the power goes.
[[nodiscard]] EnergyTermRow largest_energy_term(const chemistry::EnergyTerms& terms);

}  // namespace smeltwise::calculation
