// The result types of one optimisation, shared by everything that shows or writes a charge.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "optimiser/charge_why.hpp"
#include "optimiser/material_limits.hpp"

namespace smeltwise::optimiser {

struct ChargeLine {
  std::string name;
  double weight = 0.0;  // MT
  double cost_per_mt = 0.0;
  // Position of the line's material in the model list (ores, then reductants/fluxes), so that
  // lines of same-named materials keep their own analysis. npos when unknown.
  std::size_t source = npos;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  friend bool operator==(const ChargeLine&, const ChargeLine&) = default;
};

// The backend a charge of the greedy fallback names, a rule-based charge.
inline constexpr std::string_view GREEDY_BACKEND = "greedy";

struct ChargeResult {
  bool success = false;
  std::vector<ChargeLine> lines;  // never empty on success, in result order
  double total_cost = 0.0;        // sum of weight x cost per MT
  std::string backend;            // backend id that produced the charge, GREEDY_BACKEND, or ""
  // The bounds each weight variable had, in model-list order (empty: none had any), so that a
  // line at its bound can be told apart and the limit named.
  std::vector<VariableBound> bounds;
  // What the user should know about how the charge meets the material limits (the greedy
  // fallback says where it could not), shown with the charge.
  std::vector<std::string> warnings;
  // Filled when the optimiser was asked to explain: the sensitivity of an LP charge, or why no
  // LP charge exists.
  std::optional<ChargeWhy> why;
};

}  // namespace smeltwise::optimiser
