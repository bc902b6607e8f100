// What `smeltwise-cli reconcile` prints for a month reconciled: the readable table of each
// element and the energy lines, or the JSON document of --json.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "calculation/reconcile.hpp"
#include "chemistry/product.hpp"

namespace smeltwise::cli {

// The month's carbon: charged, the reduction's and the metal's, the excess found beside
// today's and the carbon against today's need, then each reductant's kg of fixed carbon and kg
// as charged per MT of metal. Lines indented by two, ending in an empty line.
[[nodiscard]] std::string carbon_text(const calculation::CarbonReconciliation& carbon);

// The element table (charged, in the metal, recovery, today's setting, in the slag, closure),
// the energy lines, the carbon lines, what putting the values into the settings changes, and
// the warnings.
[[nodiscard]] std::string reconcile_text(const calculation::Reconciliation& r,
                                         chemistry::Product product);

// {"status": "ok", "recovery", "charged_mt", "in_metal_mt", each {"Mn", "Fe", "Si", "P"};
//  "in_slag_mt", "closure", "unaccounted_mt" the same or null without the slag (P null within
//  them); "kwh_per_mt", "loss_kwh_per_mt" or null; "carbon" {"charged_mt",
//  "charged_kg_per_mt", "reduction_mt", "metal_mt", "excess_found" (null without fixed carbon
//  charged), "excess_setting", "ratio_to_need", "reductants": [{"name", "carbon_kg_per_mt",
//  "kg_per_mt"}]}; "settings" (the sheet's "furnace" section with the values found put in);
//  "changes"; "warnings"}. A recovery none is charged of is null.
[[nodiscard]] nlohmann::ordered_json reconcile_json(const calculation::Reconciliation& r,
                                                    chemistry::Product product);

}  // namespace smeltwise::cli
