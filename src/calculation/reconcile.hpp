// A month of production reconciled: from the tonnes charged, the metal and slag tapped and the
// energy metered, the furnace's own recoveries of Mn, Fe, Si and P, how much of each element is
// found again, and the heat loss per MT of metal that makes the energy estimate of that month's
// charge equal to the energy metered. The values found can be put into the furnace settings.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "chemistry/furnace_settings.hpp"
#include "chemistry/product.hpp"
#include "chemistry/production.hpp"
#include "common/result.hpp"
#include "entry/field_texts.hpp"

namespace smeltwise::calculation {

// A closure (metal and slag against what was charged) outside this is reported.
inline constexpr double LOWEST_PLAUSIBLE_CLOSURE = 0.9;
inline constexpr double HIGHEST_PLAUSIBLE_CLOSURE = 1.05;

struct ElementReconciliation {
  std::string element;  // "Mn", "Fe", "Si", "P"
  double charged_mt = 0;
  double in_metal_mt = 0;
  std::optional<double> recovery;  // none when none of it was charged
  double setting = 0;              // the rate the furnace settings give today
  // With the slag tapped: the element in it, metal and slag against what was charged, and the
  // tonnes found in neither (dust, fume, prills, stock). None without the slag, and for P,
  // which the slag analysis does not give.
  std::optional<double> in_slag_mt, closure, unaccounted_mt;
};

// One reductant row of the month's charge: its carbon and its tonnes per MT of metal tapped.
struct ReductantCarbon {
  std::string name;
  double carbon_kg_per_mt = 0;  // fixed carbon, kg per MT of metal
  double kg_per_mt = 0;         // as charged (the coke rate), kg per MT of metal
};

// The month's carbon, counted as the charge model's carbon supply row counts it, with the
// recoveries the settings hold after the month's are put in and T = the metal tapped.
struct CarbonReconciliation {
  double charged_mt = 0;  // fixed carbon charged: the contributions' C times the tonnes
  double charged_kg_per_mt = 0;
  double reduction_mt = 0;  // carbon the reduction of the Mn, Fe and Si to the metal takes
  double metal_mt = 0;      // carbon of the metal: its MT times its C %
  // (charged - metal) / reduction - 1: the excess the supply row multiplies the reduction by,
  // which gives back the carbon charged. None when no fixed carbon is charged.
  std::optional<double> excess_found;
  double excess_setting = 0;  // today's carbon excess
  // Carbon charged against today's need, (1 + today's excess) x reduction + metal; 0 without a
  // need.
  double ratio_to_need = 0;
  std::vector<ReductantCarbon> reductants;  // the charged rows with fixed carbon, in grid order
};

struct Reconciliation {
  std::vector<ElementReconciliation> elements;  // Mn, Fe, Si, P
  double metal_mt = 0;
  // With the energy metered: the metered kWh per MT of metal and the heat loss that makes the
  // estimate of the month's charge, with the recoveries `settings` holds, equal to it (none for
  // an energy that rounds to 0.0 kWh per MT: no furnace's month). The loss is the one put in.
  std::optional<double> kwh_per_mt;
  std::optional<double> loss_kwh_per_mt;
  double loss_setting = 0;  // the heat loss the settings give today
  CarbonReconciliation carbon;
  // Today's settings with the recoveries found (to four decimals; for HC SiMn a Mn and a Si
  // rate, which replace the steps) and then the heat loss fitted to the rates put in (to two
  // decimals) put in, each only where it lies in its setting's range: a recovery outside the
  // range a furnace shows, or a heat loss below 0, is shown and warned of, and today's stays.
  // The carbon excess found goes in likewise (to four decimals), but not when it is below 0 or
  // above its setting's range, when no fixed carbon is charged or the metal holds no C (its
  // analysis lacks it), or when a Mn, Fe or Si recovery stays at today's in place of the month's.
  chemistry::FurnaceSettings settings;
  // What putting `settings` in changes, one text per setting: "Mn recovery 0.82 -> 0.78".
  std::vector<std::string> changes;
  // Never silent: every figure a plant should check, with what to check; rows left out.
  std::vector<std::string> warnings;
};

struct ReconcileInput {
  chemistry::Product product = chemistry::Product::hc_femn;
  const std::vector<entry::FieldTexts>& ore_rows;
  const std::vector<entry::FieldTexts>& rf_rows;
  const chemistry::MonthProduction& month;
  // The sheet's furnace settings; nullopt for the product's defaults.
  std::optional<chemistry::FurnaceSettings> furnace = std::nullopt;
  // The target's Mn and Si (percent), which step today's HC SiMn rates where none is set.
  double target_mn = 0, target_si = 0;
};

// Refused, with what to give or mend: no metal tapped; nothing charged, or no Mn charged; a
// charged row that the material table leaves out (no name, no analysis, no cost), named with
// why; a tonnage that is not a number of 0 or more; tonnes given for rows past the grid's.
// Console lines of the material table go to `console`.
[[nodiscard]] Result<Reconciliation> reconcile(const ReconcileInput& input, std::ostream& console);

}  // namespace smeltwise::calculation
