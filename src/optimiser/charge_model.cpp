#include "optimiser/charge_model.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "chemistry/constants.hpp"

namespace smeltwise::optimiser {
namespace {

using chemistry::MW_FRAC;
using chemistry::Product;
using chemistry::STOICH_C;

// Per-material coefficients shared by several rows. Each is formed left to right as written so
// that every backend sees the same bits.
struct MaterialTerms {
  double mn_metal, fe_metal, si_metal, p_metal;
  double c_net;  // fixed carbon less (1 + excess) x carbon for reduction
  double b, ac, mo, sl, mgO;
};

MaterialTerms terms_of(const chemistry::Contributions& k, const chemistry::RecoveryRates& R,
                       double carbon_factor) {
  MaterialTerms t{};
  t.mn_metal = k.Mn * R.Mn;
  t.fe_metal = k.Fe * R.Fe;
  t.si_metal = k.Si * R.Si;
  t.p_metal = k.P * R.P;
  const double r = STOICH_C.MnO * k.Mn_from_MnO * R.Mn + STOICH_C.MnO2 * k.Mn_from_MnO2 * R.Mn +
                   STOICH_C.FeO * k.Fe_from_FeO * R.Fe + STOICH_C.Fe2O3 * k.Fe_from_Fe2O3 * R.Fe +
                   STOICH_C.SiO2 * k.Si_from_SiO2 * R.Si;
  t.c_net = k.C - carbon_factor * r;
  t.b = k.CaO + k.MgO;
  t.ac = k.SiO2 - k.Si_from_SiO2 * R.Si / MW_FRAC.SiO2 + k.Al2O3;
  t.mo = ((1 - R.Mn) / MW_FRAC.MnO) * (k.Mn_from_MnO + k.Mn_from_MnO2);
  t.sl = t.b + t.ac + (1 - R.Fe) * k.Fe / MW_FRAC.FeO + t.mo;
  t.mgO = k.MgO;
  return t;
}

using Coefficient = std::function<double(const MaterialTerms&)>;

// Builds one row over the weight variables; exact zeros are not stored.
class RowBuilder {
 public:
  RowBuilder(lp::MPSolver& solver, const std::vector<lp::MPVariable*>& x,
             const std::vector<MaterialTerms>& terms)
      : solver_(solver), x_(x), terms_(terms) {}

  lp::MPConstraint* row(double lb, double ub, const Coefficient& coefficient) {
    lp::MPConstraint* c = solver_.MakeRowConstraint(lb, ub);
    for (std::size_t j = 0; j < x_.size(); ++j) {
      const double a = coefficient(terms_[j]);
      if (a != 0.0) c->SetCoefficient(x_[j], a);
    }
    return c;
  }

  lp::MPVariable* deviation(const char* name) {
    return solver_.MakeNumVar(0.0, lp::MPSolver::infinity(), name);
  }

 private:
  lp::MPSolver& solver_;
  const std::vector<lp::MPVariable*>& x_;
  const std::vector<MaterialTerms>& terms_;
};

// The amounts under and over an aim that the objective charges for.
struct Deviations {
  lp::MPVariable* under = nullptr;
  lp::MPVariable* over = nullptr;
};

// A row held at `aim` by its two deviations: row + under - over = aim.
void balance(RowBuilder& rows, double aim, const Coefficient& coefficient, Deviations d) {
  lp::MPConstraint* c = rows.row(aim, aim, coefficient);
  c->SetCoefficient(d.under, 1);
  c->SetCoefficient(d.over, -1);
}

// A quantity kept inside a hard window and drawn towards its aim: the row "at least `lower`",
// the row "at most `upper`", then the balance at `aim`. The variables of a model come in a fixed
// order, so where the deviations are created (before the window or just before the balance) is
// part of the model.
struct SoftWindow {
  const char* under_name;
  const char* over_name;
  double lower, upper, aim;
  Coefficient lower_row, upper_row, aim_row;
  bool deviations_first = false;
};

Deviations add_soft_window(RowBuilder& rows, const SoftWindow& w) {
  Deviations d;
  if (w.deviations_first) d = {rows.deviation(w.under_name), rows.deviation(w.over_name)};
  rows.row(w.lower, lp::MPSolver::infinity(), w.lower_row);
  rows.row(-lp::MPSolver::infinity(), w.upper, w.upper_row);
  if (!w.deviations_first) d = {rows.deviation(w.under_name), rows.deviation(w.over_name)};
  balance(rows, w.aim, w.aim_row, d);
  return d;
}

// A metal element's window: the same row, `low` to `high` times the target mass, aimed at it.
SoftWindow metal_window(const char* under_name, const char* over_name, double mass, double low,
                        double high, const Coefficient& metal) {
  return {under_name, over_name, mass * low, mass * high, mass, metal, metal, metal};
}

// What the objective charges for besides the material costs and the slag.
struct PenaltyVariables {
  Deviations mn, fe, si, bas, mgO;
  lp::MPVariable* mno_slack = nullptr;
};

// The target masses and aims of one model, and the furnace that sets its windows.
struct Aims {
  double mn_mass, fe_mass, si_mass, p_mass, c_metal, bas, mgO_target, mno_min_pct, T;
  bool simn;
  const chemistry::FurnaceSettings& furnace;
};

Aims aims_of(const ChargeModelInputs& in, const chemistry::FurnaceSettings& furnace) {
  const auto& t = in.target;
  const double T = in.T;
  const bool simn = in.product == Product::hc_simn;
  return {t.Mn / 100 * T,
          t.Fe / 100 * T,
          t.Si / 100 * T,
          t.P / 100 * T,
          T * (t.C / 100),
          target_basicity(t),
          furnace.mgO_share,
          furnace.mno_min_share,
          T,
          simn,
          furnace};
}

// Mn and Fe windows, the carbon supply, the P ceiling, and Si: a ceiling for HC FeMn, a window
// for HC SiMn.
void add_metal_rows(RowBuilder& rows, const Aims& a, PenaltyVariables& p) {
  const double inf = lp::MPSolver::infinity();
  const auto mn = [](const MaterialTerms& m) { return m.mn_metal; };
  const auto fe = [](const MaterialTerms& m) { return m.fe_metal; };
  const auto si = [](const MaterialTerms& m) { return m.si_metal; };
  const chemistry::FurnaceSettings& f = a.furnace;
  p.mn = add_soft_window(
      rows, metal_window("mn_lo", "mn_hi", a.mn_mass, f.mn_window.low, f.mn_window.high, mn));
  p.fe = add_soft_window(
      rows, metal_window("fe_lo", "fe_hi", a.fe_mass, f.fe_window.low, f.fe_window.high, fe));

  // Fixed carbon for reduction with its excess plus the carbon dissolved in the metal.
  rows.row(a.c_metal, inf, [](const MaterialTerms& m) { return m.c_net; });
  rows.row(-inf, a.p_mass + f.p_allowance * a.T, [](const MaterialTerms& m) { return m.p_metal; });

  if (!a.simn) {
    rows.row(-inf, a.si_mass + f.si_allowance * a.T, si);
  } else {
    SoftWindow window =
        metal_window("si_lo", "si_hi", a.si_mass, f.si_window.low, f.si_window.high, si);
    window.deviations_first = true;
    p.si = add_soft_window(rows, window);
  }
}

// Slag basicity (CaO + MgO) / (SiO2 left in the slag + Al2O3) within its window around the aim,
// the MgO share, the slag mass window of HC SiMn and the MnO floor.
void add_slag_rows(RowBuilder& rows, const Aims& a, PenaltyVariables& p) {
  const double inf = lp::MPSolver::infinity();
  const double bas = a.bas;
  const double low = a.furnace.basicity_window.low;
  const double high = a.furnace.basicity_window.high;
  p.bas = add_soft_window(rows,
                          {"bas_lo", "bas_hi", 0.0, 0.0, 0.0,
                           [bas, low](const MaterialTerms& m) { return m.b - low * bas * m.ac; },
                           [bas, high](const MaterialTerms& m) { return m.b - high * bas * m.ac; },
                           [bas](const MaterialTerms& m) { return m.b - bas * m.ac; }});

  p.mgO = {rows.deviation("mgO_lo"), rows.deviation("mgO_hi")};
  const double mgO_target = a.mgO_target;
  balance(
      rows, 0.0, [mgO_target](const MaterialTerms& m) { return m.mgO - mgO_target * m.sl; }, p.mgO);

  if (a.simn) {
    rows.row(a.furnace.slag_window.low * a.T, inf, [](const MaterialTerms& m) { return m.sl; });
    rows.row(-inf, a.furnace.slag_window.high * a.T, [](const MaterialTerms& m) { return m.sl; });
  }

  p.mno_slack = rows.deviation("mno_slack");
  const double mno_min_pct = a.mno_min_pct;
  lp::MPConstraint* mno_min = rows.row(
      0.0, inf, [mno_min_pct](const MaterialTerms& m) { return m.mo - mno_min_pct * m.sl; });
  mno_min->SetCoefficient(p.mno_slack, 1);
}

void charge_both(lp::MPObjective& objective, Deviations d, double weight) {
  objective.SetCoefficient(d.under, weight);
  objective.SetCoefficient(d.over, weight);
}

// Material cost plus the slag penalty per MT of each material, then the product's penalties.
void set_objective(lp::MPSolver& solver, const ChargeModelInputs& in,
                   const std::vector<lp::MPVariable*>& x, const std::vector<MaterialTerms>& terms,
                   const PenaltyVariables& p, const Aims& aims) {
  const chemistry::PenaltyWeights& weights = aims.furnace.penalties;
  const bool simn = aims.simn;
  lp::MPObjective* objective = solver.MutableObjective();
  for (std::size_t j = 0; j < x.size(); ++j) {
    const double a = weights.slag * terms[j].sl + in.lp_mats[j].first.cost;
    if (a != 0.0) objective->SetCoefficient(x[j], a);
  }
  charge_both(*objective, p.fe, weights.fe);
  objective->SetCoefficient(p.mno_slack, weights.mno);
  charge_both(*objective, p.mn, weights.mn);
  if (simn) charge_both(*objective, p.si, weights.si);
  charge_both(*objective, p.bas, weights.basicity);
  charge_both(*objective, p.mgO, weights.mgO);
  objective->SetMinimization();
}

// A solver that only holds a model; used to read the model back as arrays.
class HoldOnlyBackend final : public lp::Backend {
 public:
  lp::SolveOutcome solve(const lp::ModelView&) override { return {}; }
};

}  // namespace

std::vector<lp::MPVariable*> build_charge_model(lp::MPSolver& solver, const ChargeModelInputs& in) {
  const chemistry::FurnaceSettings furnace =
      in.furnace.value_or(chemistry::default_furnace_settings(in.product));
  const double carbon_factor = 1 + furnace.carbon_excess;
  std::vector<MaterialTerms> terms;
  terms.reserve(in.lp_mats.size());
  for (const auto& [m, k] : in.lp_mats) terms.push_back(terms_of(k, in.rec, carbon_factor));

  std::vector<lp::MPVariable*> x;
  x.reserve(in.lp_mats.size());
  for (std::size_t j = 0; j < in.lp_mats.size(); ++j) {
    const VariableBound bound = j < in.bounds.size() ? in.bounds[j] : VariableBound{};
    const double upper =
        bound.upper_kind == BoundKind::none ? solver.solver_infinity() : bound.upper;
    x.push_back(solver.MakeNumVar(bound.lower, upper, "x_" + std::to_string(j)));
  }

  const Aims aims = aims_of(in, furnace);
  RowBuilder rows(solver, x, terms);
  PenaltyVariables penalties;
  add_metal_rows(rows, aims, penalties);
  add_slag_rows(rows, aims, penalties);
  set_objective(solver, in, x, terms, penalties, aims);
  return x;
}

ChargeModelArrays charge_model_arrays(const ChargeModelInputs& inputs, double engine_infinity) {
  lp::MPSolver solver("charge_model", std::make_unique<HoldOnlyBackend>());
  (void)build_charge_model(solver, inputs);
  ChargeModelArrays a;
  for (const auto& v : solver.variables()) a.column_names.push_back(v->name());
  a.form = lp::make_column_form(
      {solver.variables(), solver.constraints(), solver.Objective(), solver.time_limit()},
      engine_infinity);
  return a;
}

}  // namespace smeltwise::optimiser
