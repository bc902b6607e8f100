// Today's charge next to the optimised one: what it costs, what it achieves, and what the
// optimised charge saves per tonne of metal and per month.
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "calculation/assessment.hpp"
#include "chemistry/material.hpp"
#include "chemistry/product.hpp"
#include "common/result.hpp"
#include "entry/field_texts.hpp"
#include "optimiser/charge.hpp"

namespace smeltwise::calculation {

struct CurrentChargeComparison {
  std::vector<optimiser::ChargeLine> lines;  // today's charge, in model-list order
  double total_cost = 0;                     // of today's charge for T tonnes
  ChargeAssessment assessment;               // of today's charge
  double saving = 0;                         // today's cost less the optimised one, for T tonnes
  double saving_per_mt = 0;                  // per tonne of metal
  std::optional<double> saving_per_month;    // at the production rate, when one is given
};

// Assesses `current_lines` for T tonnes as the optimised charge is assessed (the "C %", and for
// HC SiMn the "Mn %" and "Si %" fields of `targets`) and sets the savings against
// `optimised_cost`. A negative saving means today's charge is the cheaper one (which happens
// when it breaks a window the optimised charge keeps). Fails as assess_charge does, or when T
// is not above 0.
[[nodiscard]] Result<CurrentChargeComparison> compare_current_charge(
    chemistry::Product product, const entry::FieldTexts& targets,
    const std::vector<chemistry::Material>& ores, const std::vector<chemistry::Material>& rfs,
    const std::vector<optimiser::ChargeLine>& current_lines, double T, double optimised_cost,
    std::optional<double> production_mt_per_month, std::ostream& console);

}  // namespace smeltwise::calculation
