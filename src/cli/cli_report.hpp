// What smeltwise-cli prints for a charge: the readable report of the results window's three
// sections and the JSON documents of --json (success and failure).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "calculation/charge_results.hpp"
#include "calculation/why_report.hpp"
#include "chemistry/product.hpp"
#include "chemistry/target.hpp"
#include "optimiser/charge.hpp"

namespace smeltwise::cli {

using Json = nlohmann::ordered_json;

struct SolvedCharge {
  chemistry::Product product = chemistry::Product::hc_femn;
  // The "Validation Warnings" texts, then what looks implausible about the charge.
  std::vector<std::string> warnings;
  chemistry::Target target;  // the record the optimiser used, after the clamp
  double T = 1.0;
  optimiser::ChargeResult result;
  calculation::ChargeResults shown;  // what the results window shows for it
};

// The three result sections, the method that found the charge and the warnings.
[[nodiscard]] std::string text_report(const SolvedCharge& charge);

// {"status": "ok", "product", "backend", "warnings", "furnace_settings" (only when a setting
//  differs from its default), "targets", "total_mt", "lines", "total_cost", "assessment",
//  "energy" (kWh, kWh per MT, price and cost or null, the terms, the notes), "current" (today's
//  charge), "unbounded" (only when the LP's cost fell without end, unbounded_json)};
// numbers at full precision.
[[nodiscard]] Json json_report(const SolvedCharge& charge);

// The "assessment" object of the solve document: {"achieved", "slag_mass", "slag_metal_ratio",
// "basicity", "mn_fe_ratio", "mno_slag_mass", "mno_in_slag_pct", "oxides", "oxide_shares_pct",
// "grand_total"}.
[[nodiscard]] Json assessment_json(const calculation::ChargeAssessment& a, double slag_metal_ratio);

// {"status", "title", "message", "warnings"}.
[[nodiscard]] Json json_failure(std::string_view status, std::string_view title,
                                std::string_view message, const std::vector<std::string>& warnings);

// An LP whose cost falls without end: {"text", "materials" [{"name", "share", "objective_per_mt",
// "cost_per_mt", "kwh_per_mt"}], "slope_per_mt", "price_per_kwh"}.
[[nodiscard]] Json unbounded_json(const optimiser::UnboundedCharge& unbounded);

// The "why" section: {"materials", "windows", "limits", "explanation", "objective" (materials,
// energy, slag_surcharge, penalties by name, total; null without a charge), "unpriced" (only for
// an LP charge found with the energy priced)}, every figure at full precision; an open end or an
// absent price is null.
[[nodiscard]] Json why_json(const optimiser::ChargeWhy& why);

// The why tables and sentences as aligned plain text, under the heading "Why This Charge".
[[nodiscard]] std::string why_text(const calculation::WhyReport& report);

// One JSON document as printed: indented, UTF-8, ending with a line end.
[[nodiscard]] std::string dump_document(const Json& doc);

// A figure that may be missing: the number, or null.
[[nodiscard]] Json optional_json(const std::optional<double>& v);

}  // namespace smeltwise::cli
