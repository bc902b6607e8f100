// What `smeltwise-cli reconcile` prints for a month reconciled: the readable table of each
// element and the energy lines, or the JSON document of --json.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "calculation/reconcile.hpp"
#include "chemistry/product.hpp"

namespace smeltwise::cli {

// The element table (charged, in the metal, recovery, today's setting, in the slag, closure),
// the energy lines, what putting the values into the settings changes, and the warnings.
[[nodiscard]] std::string reconcile_text(const calculation::Reconciliation& r,
                                         chemistry::Product product);

// {"status": "ok", "recovery", "charged_mt", "in_metal_mt", each {"Mn", "Fe", "Si", "P"};
//  "in_slag_mt", "closure", "unaccounted_mt" the same or null without the slag (P null within
//  them); "kwh_per_mt", "loss_kwh_per_mt" or null; "settings" (the sheet's "furnace" section
//  with the values found put in); "changes"; "warnings"}. A recovery none is charged of is null.
[[nodiscard]] nlohmann::ordered_json reconcile_json(const calculation::Reconciliation& r,
                                                    chemistry::Product product);

}  // namespace smeltwise::cli
