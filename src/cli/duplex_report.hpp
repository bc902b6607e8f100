// What `smeltwise-cli duplex` prints for a plan: the readable report and the JSON document.
#pragma once

#include <string>

#include "cli/cli_report.hpp"
#include "plan/duplex_furnaces.hpp"
#include "plan/duplex_plan.hpp"

namespace smeltwise::cli {

// Both furnaces' reports, the slag sent, the plan against the separate plan with the gain, the
// best share, the notes and the cost against the share in steps of a tenth.
[[nodiscard]] std::string duplex_text(const plan::DuplexPlan& plan,
                                      const plan::PreparedFurnace& femn,
                                      const plan::PreparedFurnace& simn);

// {"status": "ok", "share", "share_given", "best_share", "femn", "simn", "slag_to_simn",
//  "plan", "separate" (or null), "gain", "curve", "notes"}; "femn" and "simn" hold "lines",
// "total_cost", "assessment" and "energy" as the solve document does, and "warnings".
[[nodiscard]] Json duplex_json(const plan::DuplexPlan& plan, const plan::PreparedFurnace& femn,
                               const plan::PreparedFurnace& simn);

}  // namespace smeltwise::cli
