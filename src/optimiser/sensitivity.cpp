#include "optimiser/sensitivity.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "chemistry/constants.hpp"

namespace smeltwise::optimiser {
namespace {

double activity(const lp::MPConstraint& row, const lp::MPSolver& solver) {
  double sum = 0.0;
  for (const auto& [col, a] : row.terms()) sum += a * solver.variables()[col]->solution_value();
  return sum;
}

// CLP's primal tolerance is 1e-7 per row; the rows are in MT, which grow with the tonnage.
double tolerance(double T) { return 1e-7 * std::max(1.0, T); }

std::vector<std::string> missed_targets(const ChargeModelHandles& model, double T) {
  std::vector<std::string> missed;
  for (const SoftTarget& target : model.soft_targets) {
    const bool off = std::any_of(target.deviations.begin(), target.deviations.end(),
                                 [&](const lp::MPVariable* v) {
                                   return v != nullptr && v->solution_value() > tolerance(T);
                                 });
    if (off) missed.push_back(target.name);
  }
  return missed;
}

// The objective's change for one step of the window's limit. A row of MT whose bound is the
// limit's share of T moves by step % of T; the slag rows hold the limit itself; a basicity row
// holds the limit as the coefficient of the acid oxides, so its step moves the row by that acid
// mass.
double cost_per_step(const HardWindow& w, double dual, const ChargeMeasures& measures, double T) {
  const double step = measure_step(w.measure).size;
  switch (w.measure) {
    case Measure::slag:
      return dual * step;
    case Measure::basicity:
      return dual * measures.acid_mt * step;
    case Measure::carbon_ratio:
      // The ceiling's multiple stands on the carbon need as the basicity's on the acid oxides.
      return dual * measures.carbon_need_mt * step;
    default:
      return dual * step / 100 * T;
  }
}

MaterialSensitivity material_row(const MaterialContributions& material, const lp::MPVariable& x,
                                 bool ranges) {
  MaterialSensitivity m;
  m.name = material.first->name;
  m.cost_per_mt = material.first->cost;
  m.weight = x.solution_value();
  m.in_charge = m.weight > chemistry::EPS;
  if (!m.in_charge) {
    // A column at zero that is basic has no reduced cost: it sits at its entering price.
    const double enters = m.cost_per_mt - std::max(0.0, x.reduced_cost());
    if (enters > 0) m.enters_at_or_below = enters;
    return m;
  }
  if (!ranges) return m;
  const lp::CostRange r = x.cost_range();
  // A range reaching down to a price of 0 or less has no lower end among real prices.
  if (std::isfinite(r.decrease) && m.cost_per_mt - r.decrease > 0)
    m.keeps_makeup_from = m.cost_per_mt - r.decrease;
  if (std::isfinite(r.increase)) m.keeps_makeup_to = m.cost_per_mt + r.increase;
  return m;
}

// The user limits among the bounds of x_j, each with what easing it by a tonne saves. The reduced
// cost is the objective's change per tonne more of the material; a weight pushed against its
// maximum has it at or below zero, one held up by its minimum at or above zero.
void add_limit_rows(const std::string& name, const VariableBound& bound, const lp::MPVariable& x,
                    double T, std::vector<LimitSensitivity>& out) {
  const double weight = x.solution_value();
  const double reduced = x.reduced_cost();
  const auto at = [&](double limit) { return std::abs(weight - limit) <= tolerance(T); };
  if (bound.lower_kind != BoundKind::none) {
    LimitSensitivity row{name, bound_kind_name(bound.lower_kind), bound.lower, at(bound.lower)};
    if (row.binding) row.saving_per_mt = std::max(0.0, reduced);
    out.push_back(std::move(row));
  }
  if (bound.upper_kind != BoundKind::none) {
    LimitSensitivity row{name, bound_kind_name(bound.upper_kind), bound.upper, at(bound.upper)};
    if (row.binding) row.saving_per_mt = std::max(0.0, -reduced);
    out.push_back(std::move(row));
  }
}

}  // namespace

MeasureStep measure_step(Measure m) {
  switch (m) {
    case Measure::mn:
      return {0.1, "0.1 % Mn"};
    case Measure::fe:
      return {0.1, "0.1 % Fe"};
    case Measure::si:
      return {0.1, "0.1 % Si"};
    case Measure::carbon:
      return {0.1, "0.1 % C"};
    case Measure::p:
      return {0.01, "0.01 % P"};
    case Measure::basicity:
      return {0.01, "0.01 basicity"};
    case Measure::slag:
      return {0.1, "0.1 MT slag"};
    case Measure::carbon_ratio:
      return {0.1, "0.1 x carbon need"};
  }
  return {};
}

std::string measure_name(Measure m) {
  switch (m) {
    case Measure::mn:
      return "Mn";
    case Measure::fe:
      return "Fe";
    case Measure::si:
      return "Si";
    case Measure::carbon:
      return "C";
    case Measure::p:
      return "P";
    case Measure::basicity:
      return "Basicity";
    case Measure::slag:
      return "Slag";
    case Measure::carbon_ratio:
      return "Carbon/need";
  }
  return {};
}

std::string measure_unit(Measure m) {
  if (m == Measure::basicity || m == Measure::carbon_ratio) return "";
  if (m == Measure::slag) return "MT";
  return "%";
}

std::optional<ChargeSensitivity> charge_sensitivity(const ChargeModelInputs& inputs,
                                                    const ChargeModelHandles& model,
                                                    const lp::MPSolver& solver) {
  if (!solver.duals_available()) return std::nullopt;
  ChargeSensitivity s;
  s.ranges_available = solver.cost_ranging_available();
  if (inputs.furnace) s.energy_price_per_kwh = inputs.furnace->energy.price_per_kwh;
  std::vector<double> weights;
  weights.reserve(model.x.size());
  for (std::size_t j = 0; j < model.x.size(); ++j) {
    s.materials.push_back(material_row(inputs.lp_mats[j], *model.x[j], s.ranges_available));
    weights.push_back(model.x[j]->solution_value());
    if (j < inputs.bounds.size())
      add_limit_rows(inputs.lp_mats[j].first->name, inputs.bounds[j], *model.x[j], inputs.T,
                     s.limits);
  }

  const ChargeMeasures measures = measure_charge(inputs, weights);
  s.missed_targets = missed_targets(model, inputs.T);
  for (const HardWindow& w : model.windows) {
    WindowSensitivity row;
    row.window = w.name;
    row.step = measure_step(w.measure).text;
    const double dual = w.row->dual_value();
    const double bound = w.floor ? w.row->lb() : w.row->ub();
    // A row off its bound has no dual; a row at it may have none either (a degenerate optimum),
    // and binds all the same.
    row.binding =
        std::abs(activity(*w.row, solver) - bound) <= tolerance(inputs.T) || std::abs(dual) > 1e-7;
    row.cost_per_step = row.binding ? cost_per_step(w, dual, measures, inputs.T) : 0.0;
    if (row.cost_per_step != 0.0) row.includes_penalties = s.missed_targets;
    s.windows.push_back(std::move(row));
  }
  return s;
}

}  // namespace smeltwise::optimiser
