#include "plan/price_sweep.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "chemistry/constants.hpp"
#include "chemistry/energy.hpp"
#include "common/number_text.hpp"
#include "lp/linear_solver.hpp"
#include "lp/warm_clp_backend.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/model_list.hpp"
#include "optimiser/optimize.hpp"

namespace smeltwise::plan {
namespace {

using optimiser::MaterialContributions;

// A walk never takes more solves than this, however the ranging behaves.
constexpr int MAX_SOLVES = 20000;
// How far past a range's end the next solve stands, relative to the price: far enough that the
// engine's tolerances see the new charge as the better one, near enough that no real piece
// fits in between. Grown while the charge does not change, so that a stretch of ties where the
// ranging reports no width cannot hold the walk.
constexpr double FIRST_STEP = 1e-8;
constexpr double WIDEST_STEP = 1e-4;
constexpr int BISECTIONS = 60;

// Two charges are one when no weight differs by more than the engine's own tolerance.
bool same_charge(const std::vector<double>& a, const std::vector<double>& b, double T) {
  const double tolerance = 1e-6 * std::max(1.0, T);
  if (a.size() != b.size()) return false;
  for (std::size_t j = 0; j < a.size(); ++j) {
    if (std::abs(a[j] - b[j]) > tolerance) return false;
  }
  return true;
}

std::string price_text(double p) { return shortest(p); }

// The model of the setup on a warm engine, with the swept price as the cost of one variable.
class SweptModel {
 public:
  SweptModel(const SweepSetup& setup, std::optional<std::size_t> material)
      : lists_(optimiser::compose_material_lists(setup.ores, setup.rfs)),
        solver_("sweep", std::make_unique<lp::WarmClpBackend>()),
        material_(material) {
    chemistry::FurnaceSettings furnace =
        setup.furnace.value_or(chemistry::default_furnace_settings(setup.product));
    rec_ = chemistry::recovery_rates(furnace, setup.product, setup.target.Mn, setup.target.Si);
    const chemistry::EnergySettings energy = furnace.energy;
    // Swept, the energy's price is the cost of one variable holding the charge's kWh; the
    // objective is the optimiser's own at every price.
    if (!material_) furnace.energy.price_per_kwh = 0.0;
    std::vector<optimiser::VariableBound> bounds;
    for (const optimiser::MaterialLimit& limit : setup.limits)
      bounds.push_back(optimiser::bound_of(limit));
    const optimiser::ChargeModelInputs inputs{lists_.lp_mats, rec_,   setup.target, setup.product,
                                              setup.T,        bounds, furnace};
    x_ = optimiser::build_charge_model(solver_, inputs);
    // The LP's objective leaves out the energy no charge of this tonnage changes (the metal's
    // heat, the losses, the metal's carbon); the sweep adds it back at its price, so that its
    // objective is the one Why This Charge adds up and its kWh the charge's whole estimate.
    fixed_kwh_ = chemistry::metal_energy(setup.T, setup.T * (setup.target.C / 100), energy).total();
    energy_price_ = energy.price_per_kwh;
    if (material_) {
      swept_ = x_[*material_];
      base_cost_ =
          solver_.Objective().GetCoefficient(swept_) - lists_.lp_mats[*material_].first->cost;
    } else {
      swept_ = solver_.MakeNumVar(-lp::MPSolver::infinity(), lp::MPSolver::infinity(), "kwh");
      lp::MPConstraint* row = solver_.MakeRowConstraint(0.0, 0.0);
      row->SetCoefficient(swept_, 1.0);
      for (std::size_t j = 0; j < x_.size(); ++j) {
        const auto& [m, k] = lists_.lp_mats[j];
        const double kwh = chemistry::material_energy(*m, k, rec_, energy).total();
        if (kwh != 0.0) row->SetCoefficient(x_[j], -kwh);
      }
    }
    solver_.set_time_limit(optimiser::TIME_LIMIT_MS);
    solver_.set_cost_ranging(true);
  }

  lp::MPSolver::ResultStatus solve_at(double price) {
    solver_.MutableObjective()->SetCoefficient(swept_, base_cost_ + price);
    return solver_.Solve();
  }
  [[nodiscard]] bool ranged() const { return solver_.cost_ranging_available(); }
  [[nodiscard]] lp::CostRange range() const { return swept_->cost_range(); }
  // The objective at `price` of the swept price, the fixed energy included.
  [[nodiscard]] double objective(double price) const {
    return solver_.Objective().Value() + fixed_kwh_ * (material_ ? energy_price_ : price);
  }
  [[nodiscard]] double slope() const {
    return swept_->solution_value() + (material_ ? 0.0 : fixed_kwh_);
  }
  [[nodiscard]] const std::string& error() const { return solver_.error(); }
  [[nodiscard]] std::vector<double> weights() const {
    std::vector<double> w;
    w.reserve(x_.size());
    for (const lp::MPVariable* v : x_) w.push_back(v->solution_value());
    return w;
  }
  [[nodiscard]] const std::vector<MaterialContributions>& materials() const {
    return lists_.lp_mats;
  }
  // What the weights cost at `price` of the swept material.
  [[nodiscard]] double materials_cost(const std::vector<double>& w, double price) const {
    double sum = 0.0;
    for (std::size_t j = 0; j < w.size(); ++j) {
      const double cost = material_ && *material_ == j ? price : lists_.lp_mats[j].first->cost;
      sum += w[j] * cost;
    }
    return sum;
  }

 private:
  optimiser::MaterialLists lists_;
  chemistry::RecoveryRates rec_;
  lp::MPSolver solver_;
  std::vector<lp::MPVariable*> x_;
  std::optional<std::size_t> material_;
  lp::MPVariable* swept_ = nullptr;
  double base_cost_ = 0.0;
  double fixed_kwh_ = 0.0;
  double energy_price_ = 0.0;  // the sheet's, when a material's price is swept
};

// The model-list position of the material named `price`, nullopt for the energy price.
Result<std::optional<std::size_t>> swept_material(const SweepSetup& setup,
                                                  const std::string& price) {
  using R = Result<std::optional<std::size_t>>;
  if (price == ENERGY_PRICE) return R::ok(std::nullopt);
  std::optional<std::size_t> found;
  std::string names;
  std::size_t j = 0;
  for (const auto* list : {&setup.ores, &setup.rfs}) {
    for (const chemistry::Material& m : *list) {
      if (m.name == price) {
        if (found)
          return R::fail("Two materials are named \"" + price +
                         "\": rename one to sweep its price");
        found = j;
      }
      names += (names.empty() ? "" : ", ") + ("\"" + m.name + "\"");
      ++j;
    }
  }
  if (!found)
    return R::fail("No material of the charge model is named \"" + price +
                   "\" (the materials are " + names + "; " + ENERGY_PRICE +
                   " sweeps the energy price)");
  return R::ok(found);
}

std::string range_fault(double from, double to, double top, const std::string& unit) {
  const std::string range = "0 to " + price_text(top) + " " + unit;
  if (!std::isfinite(from) || !std::isfinite(to)) return "The price range must be two numbers";
  if (from < 0 || to > top)
    return "The price range " + price_text(from) + " to " + price_text(to) + " lies outside " +
           range;
  if (from > to)
    return "The price range starts above its end (" + price_text(from) + " to " + price_text(to) +
           ")";
  return {};
}

void set_ends(SweepPiece& piece, const SweptModel& model, double solved_at, double objective) {
  piece.objective_from = objective + piece.swept_weight * (piece.from - solved_at);
  piece.objective_to = objective + piece.swept_weight * (piece.to - solved_at);
  piece.materials_cost_from = model.materials_cost(piece.weights, piece.from);
  piece.materials_cost_to = model.materials_cost(piece.weights, piece.to);
}

SweepPiece make_piece(const SweptModel& model, std::vector<double> weights, double from,
                      double to) {
  SweepPiece piece;
  piece.from = from;
  piece.to = to;
  for (std::size_t j = 0; j < weights.size(); ++j) {
    if (weights[j] > chemistry::EPS)
      piece.lines.push_back({model.materials()[j].first->name, weights[j]});
  }
  piece.weights = std::move(weights);
  piece.swept_weight = model.slope();
  return piece;
}

}  // namespace

std::vector<DemandPoint> demand_curve(const PriceSweep& sweep) {
  std::vector<DemandPoint> points;
  const double T = sweep.T > 0 ? sweep.T : 1.0;
  for (const SweepPiece& piece : sweep.pieces) {
    points.push_back({piece.from, piece.swept_weight / T});
    points.push_back({piece.to, piece.swept_weight / T});
  }
  return points;
}

Result<double> todays_price(const SweepSetup& setup, const std::string& price) {
  auto material = swept_material(setup, price);
  if (!material) return Result<double>::fail(material.error());
  if (!*material) {
    return Result<double>::ok(
        setup.furnace.value_or(chemistry::default_furnace_settings(setup.product))
            .energy.price_per_kwh);
  }
  const std::size_t j = **material;
  const std::size_t ores = setup.ores.size();
  return Result<double>::ok(j < ores ? setup.ores[j].cost : setup.rfs[j - ores].cost);
}

Result<PriceSweep> sweep_price(const SweepSetup& setup, const std::string& price, double from,
                               double to) {
  using R = Result<PriceSweep>;
  // A price of "-0" is the price 0: every figure then reads "0.0", never "-0.0".
  from += 0.0;
  to += 0.0;
  auto material = swept_material(setup, price);
  if (!material) return R::fail(material.error());
  const bool energy = !material->has_value();
  const std::string fault = energy ? range_fault(from, to, MAX_SWEPT_KWH_PRICE, "per kWh")
                                   : range_fault(from, to, MAX_SWEPT_PRICE, "per MT");
  if (!fault.empty()) return R::fail(fault);
  if (setup.ores.empty()) return R::fail("No ores provided");
  if (!(setup.T > 0) || !std::isfinite(setup.T))
    return R::fail("The Total MT must be above 0 to sweep a price");

  PriceSweep sweep;
  sweep.price = price;
  sweep.from = from;
  sweep.to = to;
  sweep.T = setup.T;
  sweep.today = todays_price(setup, price).value();
  SweptModel model(setup, *material);
  for (const MaterialContributions& m : model.materials()) sweep.materials.push_back(m.first->name);

  double p = from;
  double start = from;  // where the piece found next begins
  double step = FIRST_STEP;
  while (true) {
    if (++sweep.solves > MAX_SOLVES) {
      sweep.gaps.push_back({p, to,
                            "The walk stopped after " + std::to_string(MAX_SOLVES) +
                                " solves without reaching the end of the range"});
      break;
    }
    const lp::MPSolver::ResultStatus status = model.solve_at(p);
    if (status == lp::MPSolver::UNBOUNDED) {
      // A price low enough lets a material of negative cost grow without end; find where a
      // charge exists again.
      double lo = p;
      double hi = to;
      ++sweep.solves;
      if (model.solve_at(hi) == lp::MPSolver::UNBOUNDED) {
        sweep.gaps.push_back({p, to, "The LP is unbounded: the objective falls without end"});
        break;
      }
      for (int i = 0; i < BISECTIONS && hi - lo > 1e-12 * std::max(1.0, hi); ++i) {
        const double mid = lo + (hi - lo) / 2;
        ++sweep.solves;
        (model.solve_at(mid) == lp::MPSolver::UNBOUNDED ? lo : hi) = mid;
      }
      sweep.gaps.push_back({p, hi, "The LP is unbounded: the objective falls without end"});
      p = start = hi;
      continue;
    }
    if (status != lp::MPSolver::OPTIMAL) {
      std::string why;
      if (status == lp::MPSolver::INFEASIBLE) {
        why = "No charge meets the furnace windows and the limits";
      } else {
        why = "The LP engine found no charge at " + price_text(p) +
              (model.error().empty() ? std::string() : ": " + model.error());
      }
      sweep.gaps.push_back({p, to, std::move(why)});
      break;
    }
    std::vector<double> weights = model.weights();
    const double objective = model.objective(p);
    // Where CLP cannot range the cost (it could not confirm the basis at a tie), the charge is
    // known optimal at p alone, and the walk goes on just past it.
    const lp::CostRange range = model.ranged() ? model.range() : lp::CostRange{0.0, 0.0};
    const double end = std::isfinite(range.increase) ? std::min(to, p + range.increase) : to;
    const bool same = !sweep.pieces.empty() && sweep.pieces.back().to >= start &&
                      same_charge(sweep.pieces.back().weights, weights, setup.T);
    if (same) {
      SweepPiece& last = sweep.pieces.back();
      last.to = std::max(last.to, end);
      set_ends(last, model, p, objective);
      step = std::min(WIDEST_STEP, step * 4);
    } else {
      SweepPiece piece = make_piece(model, std::move(weights), start, std::max(start, end));
      set_ends(piece, model, p, objective);
      sweep.pieces.push_back(std::move(piece));
      step = FIRST_STEP;
    }
    const double reached = sweep.pieces.back().to;
    if (reached >= to) break;
    start = reached;
    p = std::min(to, std::max(p, reached) + step * std::max(1.0, std::abs(reached)));
  }
  return R::ok(std::move(sweep));
}

}  // namespace smeltwise::plan
