// The LP charge optimiser: one linear program over all materials, solved on each backend of the
// chain in turn; the greedy fallback when none yields a charge.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/furnace_settings.hpp"
#include "chemistry/material.hpp"
#include "chemistry/product.hpp"
#include "chemistry/recovery.hpp"
#include "chemistry/target.hpp"
#include "log/log.hpp"
#include "lp/linear_solver.hpp"
#include "optimiser/charge.hpp"
#include "optimiser/material_limits.hpp"

namespace smeltwise::optimiser {

// "SCIP" and "GLOP" stay though no build has them: logs and users rely on every backend tried.
inline constexpr std::array<std::string_view, 3> BACKEND_CHAIN{"SCIP", "GLOP", "CBC"};
inline constexpr long long TIME_LIMIT_MS = 30000;

// Gives a solver for a backend id or nullptr when that backend is not available. May throw:
// the optimiser logs "{backend} failed: {error}" and goes on.
using SolverFactory = std::function<std::unique_ptr<lp::MPSolver>(std::string_view backend_id)>;
[[nodiscard]] SolverFactory default_solver_factory();

// What the optimiser takes from the window besides the Target. The recovery rates step by the
// Target's Mn and Si.
struct PanelInputs {
  chemistry::Product product = chemistry::Product::hc_femn;
  double T = 1.0;  // metal tonnage in MT, above 0: "Total MT" as the Calculate command read it
  // The limits of each material in model-list order (ores, then reductants/fluxes); a material
  // past the end has none. Checked beforehand with limit_fault.
  std::vector<MaterialLimit> limits = {};
  // The furnace settings of the sheet; nullopt for the product's defaults.
  std::optional<chemistry::FurnaceSettings> furnace = std::nullopt;
};

struct OptimizeServices {
  std::ostream& console;
  log::Log& log;
  SolverFactory solvers = default_solver_factory();
  // Also say why: the result's `why` holds the sensitivity of an LP charge (from the solve that
  // produced it, with its costs ranged) or, when no backend yields one, the explanation.
  bool explain = false;
};

// What one backend's solve status means for the chain: a charge to read; a model that has none
// for want of one (infeasible) or because its cost falls without end (unbounded); no answer
// within the time limit; or a failure of the engine or the model, which is logged.
enum class AttemptOutcome { charge, infeasible, unbounded, no_answer, failed };
[[nodiscard]] AttemptOutcome attempt_outcome(lp::MPSolver::ResultStatus status);

// Console lines go to services.console and log lines to services.log. Returns the first
// non-empty charge of the backend chain (its `backend` naming the id that solved it), or the
// greedy fallback's result; the unsuccessful result at once when `ores` is empty. A backend
// that fails or throws is logged and skipped, never passed on. When a backend found the LP
// unbounded and the model confirms it, the result's `unbounded` names the materials, with a
// warning in the log.
[[nodiscard]] ChargeResult optimize(const std::vector<chemistry::Material>& ores,
                                    const std::vector<chemistry::Material>& rfs,
                                    const chemistry::Target& target, const PanelInputs& panel,
                                    const OptimizeServices& services);

}  // namespace smeltwise::optimiser
