/*
 * Builds the joint linear program and solves it, or one furnace's program alone, on each backend
 * in turn. The two blocks are tied together by variables, not by extra constraints: the FeMn block
 * is built first, and its weight variables are handed to the SiMn block as the weights of the slag
 * entries. Each attempt gets a fresh solver, and the weights are copied out before that solver is
 * destroyed. An exception, a failed status or a value that is not finite moves on to the next
 * backend.
 */
#include "plan/duplex_model.hpp"

#include <cmath>
#include <exception>
#include <memory>
#include <string_view>

#include "plan/slag_transfer.hpp"

namespace smeltwise::plan {
namespace {

// The material every "slag of" entry of the SiMn block stands for: cost 0, an ore (its Mn is
// MnO), dry, without volatile matter. Only its cost and those fields are read.
const chemistry::Material& slag_carrier() {
  // Static, because the SiMn list keeps a pointer to it for every slag entry; the address has to
  // stay valid beyond this call.
  static const chemistry::Material carrier = slag_material({});
  return carrier;
}

// Solves `solver` as the charge does: only an optimal or a feasible status is an answer.
bool solved_on(lp::MPSolver& solver) {
  solver.set_time_limit(optimiser::TIME_LIMIT_MS);
  const lp::MPSolver::ResultStatus status = solver.Solve();
  return status == lp::MPSolver::OPTIMAL || status == lp::MPSolver::FEASIBLE;
}

// Reads the first `count` variables; `count` must not exceed the size of `x`.
std::vector<double> values_of(const std::vector<lp::MPVariable*>& x, std::size_t count) {
  std::vector<double> v;
  v.reserve(count);
  for (std::size_t j = 0; j < count; ++j) v.push_back(x[j]->solution_value());
  return v;
}

// One NaN or infinity is enough to reject an answer, even if the solver called it optimal.
bool all_finite(const std::vector<double>& v) {
  for (double a : v)
    if (!std::isfinite(a)) return false;
  return true;
}

}  // namespace

optimiser::ChargeModelInputs FurnaceModel::inputs(const std::string& prefix) const {
  optimiser::ChargeModelInputs in{lists.lp_mats, rec, target, product, T, bounds, furnace};
  in.name_prefix = prefix;
  return in;
}

DuplexHandles build_duplex_model(lp::MPSolver& solver, const DuplexModel& model, double share) {
  DuplexHandles handles;
  // This block must come first: the SiMn block below reuses the weight variables it creates.
  handles.femn = optimiser::build_charge_model_handles(solver, model.femn.inputs("femn_"));

  std::vector<optimiser::MaterialContributions> simn_mats = model.simn.lists.lp_mats;
  // Recorded before the slag entries are added, so it marks where the furnace's own weights end.
  handles.simn_own = simn_mats.size();
  // A null entry stands for one of the furnace's own materials, which has no weight variable
  // given. The list must stay in step with simn_mats: with 5 own and 8 FeMn materials, both end at
  // 13 entries.
  std::vector<lp::MPVariable*> given(simn_mats.size(), nullptr);
  const auto& femn_mats = model.femn.lists.lp_mats;
  simn_mats.reserve(simn_mats.size() + femn_mats.size());
  for (std::size_t i = 0; i < femn_mats.size(); ++i) {
    // The share scales the coefficients, not the weight. If a tonne of a material leaves 0.4 t of
    // slag, then at share 0.5 the entry brings 0.2 t per tonne charged. Making the share a
    // variable would multiply two unknowns, and the model would no longer be linear.
    simn_mats.emplace_back(&slag_carrier(),
                           scaled(slag_contributions(femn_mats[i].second, model.femn.rec), share));
    given.push_back(handles.femn.x[i]);
  }
  optimiser::ChargeModelInputs simn{simn_mats,          model.simn.rec, model.simn.target,
                                    model.simn.product, model.simn.T,   model.simn.bounds,
                                    model.simn.furnace};
  simn.given_weights = std::move(given);
  simn.name_prefix = "simn_";
  handles.simn = optimiser::build_charge_model_handles(solver, simn);
  return handles;
}

ShareSolution solve_share(const DuplexModel& model, double share,
                          const optimiser::SolverFactory& solvers,
                          const std::vector<double>* femn_held) {
  ShareSolution solution;
  solution.share = share;
  // The try block sits inside the loop, so a backend that throws costs one attempt and not the
  // whole solve.
  for (const std::string_view backend : optimiser::BACKEND_CHAIN) {
    try {
      const std::unique_ptr<lp::MPSolver> solver = solvers(backend);
      if (!solver) continue;
      const DuplexHandles h = build_duplex_model(*solver, model, share);
      // Equal lower and upper bounds fix each FeMn weight, which leaves the SiMn weights as the
      // free choice.
      if (femn_held != nullptr) {
        for (std::size_t i = 0; i < h.femn.x.size() && i < femn_held->size(); ++i)
          h.femn.x[i]->SetBounds((*femn_held)[i], (*femn_held)[i]);
      }
      if (!solved_on(*solver)) continue;
      std::vector<double> femn = values_of(h.femn.x, h.femn.x.size());
      // Stops at simn_own. The FeMn weights repeated behind it are left out, so simn_x matches the
      // SiMn model list position by position.
      std::vector<double> simn = values_of(h.simn.x, h.simn_own);
      if (!all_finite(femn) || !all_finite(simn) || !std::isfinite(solver->Objective().Value()))
        continue;
      // The solution is filled in only after every check has passed, so a rejected attempt leaves
      // no values behind.
      solution.status = ShareSolution::Status::solved;
      solution.objective = solver->Objective().Value();
      solution.femn_x = std::move(femn);
      solution.simn_x = std::move(simn);
      solution.backend = std::string(backend);
      return solution;
    } catch (const std::exception&) {
      // A backend that breaks down yields no charge at this share; the next one is tried.
    } catch (...) {
    }
  }
  // No backend gave an answer: the status is still no_charge, and the share is set so that the
  // curve can place the point.
  return solution;
}

std::optional<std::vector<double>> solve_alone(const FurnaceModel& furnace,
                                               const optimiser::SolverFactory& solvers,
                                               double* objective) {
  for (const std::string_view backend : optimiser::BACKEND_CHAIN) {
    try {
      const std::unique_ptr<lp::MPSolver> solver = solvers(backend);
      if (!solver) continue;
      const std::vector<lp::MPVariable*> x =
          optimiser::build_charge_model(*solver, furnace.inputs());
      if (!solved_on(*solver)) continue;
      std::vector<double> weights = values_of(x, x.size());
      if (!all_finite(weights)) continue;
      // Written on success only; after nullopt the caller's value is unchanged.
      if (objective != nullptr) *objective = solver->Objective().Value();
      return weights;
    } catch (const std::exception&) {
    } catch (...) {
    }
  }
  return std::nullopt;
}

}  // namespace smeltwise::plan
