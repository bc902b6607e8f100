// The electric energy a charge takes in the furnace, estimated from what each tonne of it brings
// in: the reduction of the Mn, Fe and Si that reach the metal, the credit of the higher Mn oxide,
// the heat of the slag and the metal tapped, the water and carbonates driven off, the carbon
// burnt beyond the reduction and the furnace's own losses. Every term is linear in the weights,
// so the charge model can price it.
#pragma once

#include "chemistry/material.hpp"
#include "chemistry/product.hpp"
#include "chemistry/recovery.hpp"

namespace smeltwise::chemistry {

// kWh per MT of the named quantity, and the price of a kWh (0: energy is not priced).
struct EnergySettings {
  double price_per_kwh = 0;
  double mn = 0;             // Mn reduced to the metal (MnO + C)
  double mno2 = 0;           // Mn charged as MnO2, taken to MnO by CO (a credit)
  double feo = 0;            // Fe reduced from FeO
  double fe2o3 = 0;          // Fe reduced from Fe2O3
  double si = 0;             // Si reduced to the metal
  double slag = 0;           // slag tapped
  double metal = 0;          // metal tapped
  double water = 0;          // moisture evaporated
  double ore_vm = 0;         // an ore's volatile matter, taken as carbonate CO2
  double excess_carbon = 0;  // fixed carbon beyond the reduction and the metal
  double loss = 0;           // per MT of metal: cooling water, shell, electrodes
  friend bool operator==(const EnergySettings&, const EnergySettings&) = default;
};

// The coefficients of a typical furnace making `product`, at no price.
[[nodiscard]] EnergySettings default_energy_settings(Product product);

// kWh of each term; for one tonne of a material, or for a whole charge.
struct EnergyTerms {
  double mn_reduction = 0, mno2_credit = 0, fe_reduction = 0, si_reduction = 0, slag = 0, metal = 0,
         water = 0, ore_volatiles = 0, excess_carbon = 0, losses = 0;

  [[nodiscard]] double total() const;
  // Adds `other` scaled by `factor`, term by term.
  void add(const EnergyTerms& other, double factor);
  friend bool operator==(const EnergyTerms&, const EnergyTerms&) = default;
};

// Carbon the reduction of one tonne of the material takes to bring its Mn, Fe and Si to the
// metal (one C per O removed, no excess), MT per MT as charged.
[[nodiscard]] double reduction_carbon(const Contributions& k, const RecoveryRates& R);

// Slag one tonne of the material makes: its CaO, MgO, Al2O3, the SiO2 left unreduced and the
// MnO and FeO that miss the metal, MT per MT as charged.
[[nodiscard]] double slag_made(const Contributions& k, const RecoveryRates& R);

// The energy terms of one tonne of `m` as charged, whose contributions are `k`. Moisture counts
// at most the whole tonne; volatile matter counts for ores only, on the dry part.
[[nodiscard]] EnergyTerms material_energy(const Material& m, const Contributions& k,
                                          const RecoveryRates& R, const EnergySettings& e);

// A charge whose fixed carbon falls short of its reduction and the metal's carbon burns none
// beyond them: its excess-carbon term is set to 0, never a credit for the carbon it lacks.
// `carbon_beyond` is the charge's fixed carbon less its reduction carbon and the metal's carbon,
// MT. The LP's charges always carry the carbon they need, so the linear term it prices is the
// same figure for them.
void no_credit_below_need(EnergyTerms& terms, double carbon_beyond);

// The terms a charge takes whatever its make-up, for T MT of metal holding `c_metal` MT of
// carbon: the metal's heat, the losses, and the metal's carbon, which is no excess.
[[nodiscard]] EnergyTerms metal_energy(double T, double c_metal, const EnergySettings& e);

}  // namespace smeltwise::chemistry
