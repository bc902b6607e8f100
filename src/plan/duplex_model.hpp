// One linear program for both furnaces of a duplex plant at a slag share u: the HC FeMn
// furnace's whole charge model, and the HC SiMn furnace's whole charge model with, for every
// FeMn material, one more material "slag of it" (u times what a tonne of it leaves in the slag,
// cost 0) whose weight is that FeMn material's own weight variable. The objective is the sum of
// both furnaces' objectives; every coefficient stays linear in the weights.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chemistry/furnace_settings.hpp"
#include "chemistry/material.hpp"
#include "chemistry/product.hpp"
#include "chemistry/recovery.hpp"
#include "chemistry/target.hpp"
#include "lp/linear_solver.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/material_limits.hpp"
#include "optimiser/model_list.hpp"
#include "optimiser/optimize.hpp"

namespace smeltwise::plan {

// One furnace as its sheet sets it: the model list (its materials are the caller's and must
// outlive this), the recoveries, the Target, the Total MT, the weight bounds and the settings.
struct FurnaceModel {
  chemistry::Product product = chemistry::Product::hc_femn;
  optimiser::MaterialLists lists;
  chemistry::RecoveryRates rec;
  chemistry::Target target;
  double T = 1.0;
  std::vector<optimiser::VariableBound> bounds;  // model-list order; empty: none
  chemistry::FurnaceSettings furnace;

  // The charge model of this furnace alone, its variable names after `prefix`.
  [[nodiscard]] optimiser::ChargeModelInputs inputs(const std::string& prefix = {}) const;
};

struct DuplexModel {
  FurnaceModel femn;
  FurnaceModel simn;
};

// The variables of the joint model: the FeMn weights, the SiMn furnace's own weights (its own
// materials, in its model-list order) and the handles of both blocks.
struct DuplexHandles {
  optimiser::ChargeModelHandles femn;
  optimiser::ChargeModelHandles simn;  // x: own weights, then the FeMn weights again
  std::size_t simn_own = 0;
};

// Adds the joint model at `share` (0 to 1) to an empty `solver`: the FeMn block (names
// "femn_x_0", "femn_mn_lo", ...), then the SiMn block ("simn_...").
DuplexHandles build_duplex_model(lp::MPSolver& solver, const DuplexModel& model, double share);

// The outcome of one solve over the backend chain.
struct ShareSolution {
  enum class Status { solved, no_charge };
  Status status = Status::no_charge;
  double share = 0;
  double objective = 0;        // both furnaces' objectives together
  std::vector<double> femn_x;  // FeMn model-list order
  std::vector<double> simn_x;  // SiMn model-list order (its own materials)
  std::string backend;         // the backend that solved it
  [[nodiscard]] bool solved() const { return status == Status::solved; }
};

// The joint model at `share` on each backend of the chain in turn (no greedy fallback): the first
// optimal or feasible answer. With `femn_held` the FeMn weights are held at those values (the
// separate plan: the SiMn furnace planned after the FeMn furnace). A backend that throws or
// fails counts as no answer; never throws.
[[nodiscard]] ShareSolution solve_share(const DuplexModel& model, double share,
                                        const optimiser::SolverFactory& solvers,
                                        const std::vector<double>* femn_held = nullptr);

// One furnace's charge model alone on the backend chain: its weights, or nullopt when no backend
// yields a charge. `objective` is set to the model's objective.
[[nodiscard]] std::optional<std::vector<double>> solve_alone(
    const FurnaceModel& furnace, const optimiser::SolverFactory& solvers,
    double* objective = nullptr);

}  // namespace smeltwise::plan
