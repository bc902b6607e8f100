#include "lp/farkas.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "lp/point_check.hpp"

namespace smeltwise::lp {
namespace {

double slack_of(double bound) { return FEASIBILITY_TOLERANCE * std::max(1.0, std::abs(bound)); }

// The proof with the ray taken as `sign` x ray, or nullopt.
std::optional<InfeasibilityProof> oriented(const MPSolver& solver, const std::vector<double>& ray,
                                           const std::vector<double>& weight, double sign) {
  const auto& rows = solver.constraints();
  const auto& vars = solver.variables();
  InfeasibilityProof proof;
  proof.row_weight.resize(rows.size());
  proof.variable_weight.resize(vars.size());
  double row_min = 0.0;
  double bridged = 0.0;  // what the tolerances could bridge
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double v = sign * ray[i];
    proof.row_weight[i] = v;
    if (v == 0.0) continue;
    const double bound = v > 0 ? rows[i]->lb() : rows[i]->ub();
    if (!std::isfinite(bound)) return std::nullopt;
    row_min += v * bound;
    bridged += std::abs(v) * slack_of(bound);
  }
  double box_max = 0.0;
  double widest = 0.0;
  for (std::size_t j = 0; j < vars.size(); ++j) {
    const double w = sign * weight[j];
    proof.variable_weight[j] = w;
    if (w == 0.0) continue;
    const double bound = w > 0 ? vars[j]->ub() : vars[j]->lb();
    if (!std::isfinite(bound)) return std::nullopt;
    box_max += w * bound;
    widest = std::max(widest, std::abs(w) * slack_of(bound));
  }
  // A basic solution breaks at most one bound per basic variable, and there are as many of
  // those as rows.
  bridged += static_cast<double>(rows.size()) * widest;
  proof.gap = row_min - box_max - bridged;
  if (!(proof.gap > 0.0)) return std::nullopt;
  return proof;
}

}  // namespace

std::optional<InfeasibilityProof> infeasibility_proof(const MPSolver& solver,
                                                      const std::vector<double>& ray) {
  const auto& rows = solver.constraints();
  if (ray.size() != rows.size()) return std::nullopt;
  std::vector<double> weight(solver.variables().size(), 0.0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (ray[i] == 0.0) continue;
    for (const auto& [col, a] : rows[i]->terms())
      weight[static_cast<std::size_t>(col)] += ray[i] * a;
  }
  // Engines differ in the ray's sign; either orientation that proves the case will do.
  if (auto proof = oriented(solver, ray, weight, 1.0)) return proof;
  return oriented(solver, ray, weight, -1.0);
}

}  // namespace smeltwise::lp
