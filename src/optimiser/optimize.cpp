#include "optimiser/optimize.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "chemistry/constants.hpp"
#include "common/number_text.hpp"
#include "common/terminal_text.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/greedy_fallback.hpp"
#include "optimiser/infeasibility.hpp"
#include "optimiser/model_list.hpp"
#include "optimiser/objective_terms.hpp"
#include "optimiser/quoted_names.hpp"
#include "optimiser/sensitivity.hpp"

namespace smeltwise::optimiser {
namespace {

void write_start_block(std::ostream& out, const std::vector<chemistry::Material>& ores,
                       const std::vector<chemistry::Material>& rfs) {
  out << "=== OPTIMIZATION START ===\n";
  out << "Ores: " << ores.size() << ", RF: " << rfs.size() << '\n';
  if (!rfs.empty()) {
    std::vector<std::string> names;
    names.reserve(rfs.size());
    for (const auto& m : rfs) names.push_back(m.name);
    out << "RF materials: " << quoted_name_list(names) << '\n';
  }
  out << '\n';
  out.flush();
}

// Which reductants/fluxes bring lime or magnesia, and what a unit of basic oxide costs in each.
// Kept on every solve: users read the block on the console to see which materials count as flux.
void write_flux_debug(std::ostream& out, std::span<const MaterialContributions> rf_ct) {
  // Made whole, then written at once: a thousand materials are two thousand lines.
  std::string block = "=== FLUX MATERIALS DEBUG ===\nTotal flux materials: ";
  block += std::to_string(rf_ct.size());
  block += '\n';
  for (const auto& [m, k] : rf_ct) {
    block += terminal_safe(m->name);
    block += ": CaO=";
    block += fixed(k.CaO, 3);
    block += ", MgO=";
    block += fixed(k.MgO, 3);
    block += ", Cost=";
    block += shortest(m->cost);
    block += '\n';
    // Either oxide above 0.01 is enough. At a cost of 50 with CaO 0.5 and MgO 0.05, the line shows
    // 50 / 0.55, or 90.9.
    if (k.CaO > 0.01 || k.MgO > 0.01) {
      block += "  -> Flux material! CaO+MgO=";
      block += fixed(k.CaO + k.MgO, 3);
      block += ", Cost_per_basicity=";
      block += fixed(m->cost / (k.CaO + k.MgO + 1e-09), 1);
      block += '\n';
    }
  }
  block += '\n';
  out << block;
  out.flush();
}

// One backend of the chain: nullopt when it yields no charge, for whatever reason. Throws on an
// engine or model error; the caller logs it.
std::optional<ChargeResult> solve_on(std::string_view backend, const ChargeModelInputs& inputs,
                                     const OptimizeServices& services) {
  const std::unique_ptr<lp::MPSolver> solver = services.solvers(backend);
  if (!solver) return std::nullopt;

  const ChargeModelHandles model = build_charge_model_handles(*solver, inputs);
  const std::vector<lp::MPVariable*>& x = model.x;
  solver->set_time_limit(TIME_LIMIT_MS);
  solver->set_cost_ranging(services.explain);
  const lp::MPSolver::ResultStatus status = solver->Solve();
  if (status == lp::MPSolver::ABNORMAL || status == lp::MPSolver::MODEL_INVALID) {
    if (!solver->error().empty()) throw std::runtime_error(solver->error());
    return std::nullopt;
  }
  if (status != lp::MPSolver::OPTIMAL && status != lp::MPSolver::FEASIBLE) return std::nullopt;

  // A weight that is not a number must never reach the charge, nor be dropped as if it were 0.
  for (const lp::MPVariable* v : x) {
    if (!std::isfinite(v->solution_value())) {
      throw std::runtime_error("solution value of " + v->name() + " is not finite");
    }
  }
  ChargeResult result;
  for (std::size_t j = 0; j < x.size(); ++j) {
    const double weight = x[j]->solution_value();
    if (weight > chemistry::EPS) {
      const chemistry::Material& m = *inputs.lp_mats[j].first;
      result.lines.push_back({m.name, weight, m.cost, j});
    }
  }
  if (result.lines.empty()) return std::nullopt;

  services.log.info(fmt::format("LP solved with {}: {} materials", backend, result.lines.size()));
  for (const ChargeLine& line : result.lines) result.total_cost += line.weight * line.cost_per_mt;
  services.log.info("Optimization complete. Cost: " + fixed(result.total_cost, 2));
  result.success = true;
  result.bounds = inputs.bounds;
  result.backend = std::string(backend);
  if (services.explain) {
    result.why = ChargeWhy{charge_sensitivity(inputs, model, *solver), {}};
    std::vector<double> weights;
    weights.reserve(x.size());
    for (const lp::MPVariable* v : x) weights.push_back(v->solution_value());
    result.why->objective = objective_terms(inputs, weights);
  }
  return result;
}

// Takes no record: the second solve of an explanation is no event of the calculation.
class SilentLog final : public log::Log {
 public:
  void info(std::string_view) override {}
  void warning(std::string_view) override {}
  void error(std::string_view) override {}
};

// The charge the backend chain finds with the energy's price at 0, valued under `inputs` (the
// priced model); nullopt when no backend yields one.
std::optional<UnpricedCharge> unpriced_charge(const ChargeModelInputs& inputs,
                                              const OptimizeServices& services) {
  ChargeModelInputs unpriced = inputs;
  if (!unpriced.furnace) return std::nullopt;
  unpriced.furnace->energy.price_per_kwh = 0;
  SilentLog silent;
  const OptimizeServices quiet{services.console, silent, services.solvers, false};
  for (const std::string_view backend : BACKEND_CHAIN) {
    std::optional<ChargeResult> found;
    try {
      found = solve_on(backend, unpriced, quiet);
    } catch (...) {
      continue;  // as the chain skips a failing backend, so does the second solve
    }
    if (!found) continue;
    UnpricedCharge u;
    u.terms = objective_terms(inputs, weights_by_position(found->lines, inputs.lp_mats.size()));
    u.materials_cost = u.terms.materials;
    u.kwh_per_mt = u.terms.kwh / inputs.T;
    u.energy_cost = u.terms.energy.value_or(0.0);
    u.objective = u.terms.total;
    return u;
  }
  return std::nullopt;
}

}  // namespace

SolverFactory default_solver_factory() {
  return [](std::string_view backend_id) { return lp::MPSolver::CreateSolver(backend_id); };
}

ChargeResult optimize(const std::vector<chemistry::Material>& ores,
                      const std::vector<chemistry::Material>& rfs, const chemistry::Target& target,
                      const PanelInputs& panel, const OptimizeServices& services) {
  std::ostream& console = services.console;
  write_start_block(console, ores, rfs);

  const double T = panel.T;
  if (ores.empty()) return {};

  const chemistry::FurnaceSettings furnace =
      panel.furnace.value_or(chemistry::default_furnace_settings(panel.product));
  const chemistry::RecoveryRates rec =
      chemistry::recovery_rates(furnace, panel.product, target.Mn, target.Si);
  const MaterialLists lists = compose_material_lists(ores, rfs);
  write_flux_debug(console, lists.rf_ct());

  std::vector<VariableBound> bounds;
  bool bounded = false;
  for (const MaterialLimit& limit : panel.limits) {
    bounds.push_back(bound_of(limit));
    bounded = bounded || bounds.back() != VariableBound{};
  }
  if (!bounded) bounds.clear();
  const ChargeModelInputs inputs{lists.lp_mats, rec, target, panel.product, T, bounds, furnace};
  for (const std::string_view backend : BACKEND_CHAIN) {
    try {
      if (auto result = solve_on(backend, inputs, services)) {
        if (result->why && result->why->objective && result->why->objective->energy)
          result->why->unpriced = unpriced_charge(inputs, services);
        return std::move(*result);
      }
    } catch (const std::exception& e) {
      services.log.warning(fmt::format("{} failed: {}", backend, e.what()));
    } catch (...) {
      services.log.warning(fmt::format("{} failed: unknown error", backend));
    }
  }

  services.log.warning("All LP solvers failed, trying greedy fallback");
  ChargeResult result = greedy_fallback(lists.ore_ct(), lists.rf_ct(), rec, target, T, services.log,
                                        inputs.bounds, furnace.carbon_excess);
  if (result.success) result.bounds = inputs.bounds;
  if (services.explain) {
    InfeasibilityExplanation explanation = explain_infeasibility(inputs);
    if (result.success && explanation.refused.empty())
      add_charge_misses(inputs, result.lines, explanation);
    result.why = ChargeWhy{{}, std::move(explanation)};
    if (result.success) {
      // The rules know nothing of the objective; this is what the optimiser would weigh for it.
      result.why->objective =
          objective_terms(inputs, weights_by_position(result.lines, inputs.lp_mats.size()));
    }
  }
  return result;
}

}  // namespace smeltwise::optimiser
