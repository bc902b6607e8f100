// The duplex plan: the two furnaces' charges found together at a slag share, the best share
// (a sweep of the shares and a refinement around the best), the separate plan at the same
// share (the FeMn furnace optimised alone, the SiMn furnace after it with the FeMn charge held),
// what planning together gains, and the plan's cost against the share. The window and the
// command-line program show this and compute nothing of their own.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "calculation/charge_results.hpp"
#include "chemistry/material.hpp"
#include "optimiser/charge.hpp"
#include "optimiser/optimize.hpp"
#include "plan/duplex_furnaces.hpp"
#include "plan/duplex_model.hpp"
#include "plan/slag_transfer.hpp"

namespace smeltwise::plan {

// The sweep solves at SWEEP_STEPS + 1 shares, 0 to 1; the refinement every REFINE_STEP around
// the best of them, up to one sweep step either side.
inline constexpr int SWEEP_STEPS = 100;
inline constexpr double REFINE_STEP = 0.001;

// Below this Mn share the slag sent is leaner than a FeMn furnace run for a rich slag makes.
inline constexpr double RICH_SLAG_MN_PCT = 30.0;

// One share of the curve; the figures are nullopt where no LP charge exists at it.
struct CurvePoint {
  double share = 0;
  std::optional<double> objective;
  std::optional<double> materials_cost;
};

// One furnace's charge in a plan and what its results show (assessment, energy, warnings).
struct FurnacePlan {
  std::vector<optimiser::ChargeLine> lines;
  double total_cost = 0;  // the materials', the slag at cost 0
  calculation::ChargeResults results;
};

// The plant's way today, at the same share.
struct SeparatePlan {
  double objective = 0;
  double materials_cost = 0;
  double femn_total_cost = 0;
  double simn_total_cost = 0;
  std::optional<double> energy_cost;  // both furnaces, when either prices energy
};

// Separate less joint: above 0 where planning together does better.
struct PlanGain {
  double objective = 0;
  double materials_cost = 0;
  // Materials and energy together; set when energy is priced.
  std::optional<double> money;
};

struct DuplexPlan {
  double share = 0;
  bool share_given = false;
  double best_share = 0;
  double best_objective = 0;
  FurnacePlan femn;
  FurnacePlan simn;  // its lines hold the slag sent as a line named SLAG_LINE_NAME, cost 0
  // The SiMn furnace's ores with the slag sent as one more ore row after them, and its
  // reductants/fluxes: the materials the SiMn lines count with.
  std::vector<chemistry::Material> simn_ores, simn_rfs;
  SlagMasses slag_sent;  // at the share, MT
  chemistry::Material slag;
  double objective = 0;
  double materials_cost = 0;
  std::optional<double> energy_cost;
  std::optional<SeparatePlan> separate;  // nullopt: the SiMn furnace has no charge after it
  std::optional<PlanGain> gain;          // with the separate plan
  std::vector<CurvePoint> curve;         // by share: the sweep and the refinement
  // What a planner should read beside the figures: the gain in words where money and
  // objective part ways, a slag leaner than a rich-slag furnace makes.
  std::vector<std::string> notes;
  std::string backend;
};

struct DuplexOutcome {
  std::optional<DuplexPlan> plan;
  std::optional<PlanFailure> failure;  // set instead of plan
  // The failure is that no LP charge exists (at the share, or at any), not a sheet's fault.
  bool no_solution = false;
};

struct PlanOptions {
  std::optional<double> share;  // 0 to 1; nullopt: the best share
};

// Plans both furnaces. No LP charge (at the share given, or at any share) fails with "Error" /
// "No solution found: ..." naming the furnace whose windows cannot be met, with the charge
// model's why of that furnace. Results that cannot be assessed fail as the results window would
// ("Popup Error"). Console lines of the results to `console`.
[[nodiscard]] DuplexOutcome plan_duplex(const PreparedFurnace& femn, const PreparedFurnace& simn,
                                        const PlanOptions& options,
                                        const optimiser::SolverFactory& solvers,
                                        std::ostream& console);

// The best share of `model`: the least objective of the sweep, refined. nullopt when no share
// has an LP charge. `curve` (when given) receives every share solved, by share.
[[nodiscard]] std::optional<ShareSolution> best_share(const DuplexModel& model,
                                                      const optimiser::SolverFactory& solvers,
                                                      std::vector<CurvePoint>* curve = nullptr);

// The materials cost of a joint solution: both furnaces' weights times their costs.
[[nodiscard]] double materials_cost(const DuplexModel& model, const ShareSolution& solution);

}  // namespace smeltwise::plan
