#include "optimiser/charge_model.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "chemistry/constants.hpp"
#include "chemistry/energy.hpp"

namespace smeltwise::optimiser {
namespace {

using chemistry::MW_FRAC;
using chemistry::Product;

// Per-material coefficients shared by several rows. Each is formed left to right as written so
// that every backend sees the same bits.
struct MaterialTerms {
  double mn_metal, fe_metal, si_metal, p_metal;
  double c_net;                 // fixed carbon less (1 + excess) x carbon for reduction
  double c_fixed, c_reduction;  // fixed carbon, and the carbon its reduction takes (no excess)
  double b, ac, mo, sl, mgO;
};

MaterialTerms terms_of(const chemistry::Contributions& k, const chemistry::RecoveryRates& R,
                       double carbon_factor) {
  MaterialTerms t{};
  t.mn_metal = k.Mn * R.Mn;
  t.fe_metal = k.Fe * R.Fe;
  t.si_metal = k.Si * R.Si;
  t.p_metal = k.P * R.P;
  const double r = chemistry::reduction_carbon(k, R);
  t.c_net = k.C - carbon_factor * r;
  t.c_fixed = k.C;
  t.c_reduction = r;
  t.b = k.CaO + k.MgO;
  t.ac = k.SiO2 - k.Si_from_SiO2 * R.Si / MW_FRAC.SiO2 + k.Al2O3;
  t.mo = ((1 - R.Mn) / MW_FRAC.MnO) * (k.Mn_from_MnO + k.Mn_from_MnO2);
  t.sl = chemistry::slag_made(k, R);
  t.mgO = k.MgO;
  return t;
}

using Coefficient = std::function<double(const MaterialTerms&)>;

// Builds one row over the weight variables; exact zeros are not stored.
class RowBuilder {
 public:
  RowBuilder(lp::MPSolver& solver, const std::vector<lp::MPVariable*>& x,
             const std::vector<MaterialTerms>& terms, const std::vector<bool>& given,
             const std::string& prefix)
      : solver_(solver), x_(x), terms_(terms), given_(given), prefix_(prefix) {}

  lp::MPConstraint* row(double lb, double ub, const Coefficient& coefficient) {
    lp::MPConstraint* c = solver_.MakeRowConstraint(lb, ub);
    for (std::size_t j = 0; j < x_.size(); ++j) {
      const double a = coefficient(terms_[j]);
      if (a == 0.0) continue;
      // A variable given for two materials carries both of their terms.
      c->SetCoefficient(x_[j], given_[j] ? c->GetCoefficient(x_[j]) + a : a);
    }
    return c;
  }

  lp::MPVariable* deviation(const char* name) {
    return solver_.MakeNumVar(0.0, lp::MPSolver::infinity(), prefix_ + name);
  }

  [[nodiscard]] lp::MPSolver& solver() const { return solver_; }

 private:
  lp::MPSolver& solver_;
  const std::vector<lp::MPVariable*>& x_;
  const std::vector<MaterialTerms>& terms_;
  const std::vector<bool>& given_;
  const std::string& prefix_;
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

// The hard rows as they are made, two per window (floor, then ceiling) or one.
using WindowRows = std::vector<HardWindow>;

// The last two rows made are a window's floor and ceiling.
void name_window(lp::MPSolver& solver, WindowRows& windows, const std::string& what,
                 Measure measure, double low, double high, int rows_after) {
  const auto& rows = solver.constraints();
  const std::size_t at = rows.size() - static_cast<std::size_t>(rows_after);
  windows.push_back({what + " floor", measure, true, low, rows[at - 2].get()});
  windows.push_back({what + " ceiling", measure, false, high, rows[at - 1].get()});
}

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
void add_metal_rows(RowBuilder& rows, const Aims& a, PenaltyVariables& p, WindowRows& w) {
  const double inf = lp::MPSolver::infinity();
  const auto mn = [](const MaterialTerms& m) { return m.mn_metal; };
  const auto fe = [](const MaterialTerms& m) { return m.fe_metal; };
  const auto si = [](const MaterialTerms& m) { return m.si_metal; };
  const chemistry::FurnaceSettings& f = a.furnace;
  // Percent of the metal, for naming a row's limit.
  const auto pct = [&a](double mass) { return mass / a.T * 100; };
  p.mn = add_soft_window(
      rows, metal_window("mn_lo", "mn_hi", a.mn_mass, f.mn_window.low, f.mn_window.high, mn));
  name_window(rows.solver(), w, "Mn", Measure::mn, pct(a.mn_mass * f.mn_window.low),
              pct(a.mn_mass * f.mn_window.high), 1);
  p.fe = add_soft_window(
      rows, metal_window("fe_lo", "fe_hi", a.fe_mass, f.fe_window.low, f.fe_window.high, fe));
  name_window(rows.solver(), w, "Fe", Measure::fe, pct(a.fe_mass * f.fe_window.low),
              pct(a.fe_mass * f.fe_window.high), 1);

  // Fixed carbon for reduction with its excess plus the carbon dissolved in the metal.
  w.push_back({"Carbon supply", Measure::carbon, true, pct(a.c_metal),
               rows.row(a.c_metal, inf, [](const MaterialTerms& m) { return m.c_net; })});
  // At most k times the need: fixed carbon - k x (1 + excess) x reduction carbon <= k x metal C.
  if (const std::optional<double> k = f.carbon_ceiling) {
    const double factor = 1 + f.carbon_excess;
    w.push_back({"Carbon ceiling", Measure::carbon_ratio, false, *k,
                 rows.row(-inf, *k * a.c_metal, [k = *k, factor](const MaterialTerms& m) {
                   return m.c_fixed - k * factor * m.c_reduction;
                 })});
  }
  const double p_ceiling = a.p_mass + f.p_allowance * a.T;
  w.push_back({"P ceiling", Measure::p, false, pct(p_ceiling),
               rows.row(-inf, p_ceiling, [](const MaterialTerms& m) { return m.p_metal; })});

  if (!a.simn) {
    const double si_ceiling = a.si_mass + f.si_allowance * a.T;
    w.push_back(
        {"Si ceiling", Measure::si, false, pct(si_ceiling), rows.row(-inf, si_ceiling, si)});
  } else {
    SoftWindow window =
        metal_window("si_lo", "si_hi", a.si_mass, f.si_window.low, f.si_window.high, si);
    window.deviations_first = true;
    p.si = add_soft_window(rows, window);
    name_window(rows.solver(), w, "Si", Measure::si, pct(a.si_mass * f.si_window.low),
                pct(a.si_mass * f.si_window.high), 1);
  }
}

// Slag basicity (CaO + MgO) / (SiO2 left in the slag + Al2O3) within its window around the aim,
// the MgO share, the slag mass window of HC SiMn and the MnO floor.
void add_slag_rows(RowBuilder& rows, const Aims& a, PenaltyVariables& p, WindowRows& w) {
  const double inf = lp::MPSolver::infinity();
  const double bas = a.bas;
  const double low = a.furnace.basicity_window.low;
  const double high = a.furnace.basicity_window.high;
  p.bas = add_soft_window(rows,
                          {"bas_lo", "bas_hi", 0.0, 0.0, 0.0,
                           [bas, low](const MaterialTerms& m) { return m.b - low * bas * m.ac; },
                           [bas, high](const MaterialTerms& m) { return m.b - high * bas * m.ac; },
                           [bas](const MaterialTerms& m) { return m.b - bas * m.ac; }});
  name_window(rows.solver(), w, "Basicity", Measure::basicity, low * bas, high * bas, 1);

  p.mgO = {rows.deviation("mgO_lo"), rows.deviation("mgO_hi")};
  const double mgO_target = a.mgO_target;
  balance(
      rows, 0.0, [mgO_target](const MaterialTerms& m) { return m.mgO - mgO_target * m.sl; }, p.mgO);

  if (a.simn) {
    rows.row(a.furnace.slag_window.low * a.T, inf, [](const MaterialTerms& m) { return m.sl; });
    rows.row(-inf, a.furnace.slag_window.high * a.T, [](const MaterialTerms& m) { return m.sl; });
    name_window(rows.solver(), w, "Slag", Measure::slag, a.furnace.slag_window.low * a.T,
                a.furnace.slag_window.high * a.T, 0);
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
                   const std::vector<bool>& given, const PenaltyVariables& p, const Aims& aims) {
  const chemistry::PenaltyWeights& weights = aims.furnace.penalties;
  const bool simn = aims.simn;
  lp::MPObjective* objective = solver.MutableObjective();
  const chemistry::EnergySettings& energy = aims.furnace.energy;
  const bool priced = energy.price_per_kwh > 0;
  for (std::size_t j = 0; j < x.size(); ++j) {
    double a = weights.slag * terms[j].sl + in.lp_mats[j].first->cost;
    // The energy's part that depends on the charge; the metal's heat and losses are the same
    // for every charge of T tonnes and move no weight.
    if (priced) {
      const auto& [m, k] = in.lp_mats[j];
      a += energy.price_per_kwh * chemistry::material_energy(*m, k, in.rec, energy).total();
    }
    if (a == 0.0) continue;
    // A given variable already carries its own model's cost: the furnaces' costs add up.
    objective->SetCoefficient(x[j], given[j] ? objective->GetCoefficient(x[j]) + a : a);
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
  return build_charge_model_handles(solver, in).x;
}

ChargeModelHandles build_charge_model_handles(lp::MPSolver& solver, const ChargeModelInputs& in) {
  const chemistry::FurnaceSettings furnace =
      in.furnace.value_or(chemistry::default_furnace_settings(in.product));
  const double carbon_factor = 1 + furnace.carbon_excess;
  std::vector<MaterialTerms> terms;
  terms.reserve(in.lp_mats.size());
  for (const auto& [m, k] : in.lp_mats) terms.push_back(terms_of(k, in.rec, carbon_factor));

  std::vector<lp::MPVariable*> x;
  std::vector<bool> given(in.lp_mats.size(), false);
  x.reserve(in.lp_mats.size());
  for (std::size_t j = 0; j < in.lp_mats.size(); ++j) {
    if (j < in.given_weights.size() && in.given_weights[j] != nullptr) {
      x.push_back(in.given_weights[j]);
      given[j] = true;
      continue;
    }
    const VariableBound bound = j < in.bounds.size() ? in.bounds[j] : VariableBound{};
    const double upper =
        bound.upper_kind == BoundKind::none ? solver.solver_infinity() : bound.upper;
    x.push_back(solver.MakeNumVar(bound.lower, upper, in.name_prefix + "x_" + std::to_string(j)));
  }

  const Aims aims = aims_of(in, furnace);
  RowBuilder rows(solver, x, terms, given, in.name_prefix);
  PenaltyVariables penalties;
  ChargeModelHandles handles;
  add_metal_rows(rows, aims, penalties, handles.windows);
  add_slag_rows(rows, aims, penalties, handles.windows);
  set_objective(solver, in, x, terms, given, penalties, aims);

  const auto both = [](Deviations d) { return std::vector<lp::MPVariable*>{d.under, d.over}; };
  handles.soft_targets.push_back({"Mn target", both(penalties.mn)});
  handles.soft_targets.push_back({"Fe target", both(penalties.fe)});
  if (aims.simn) handles.soft_targets.push_back({"Si target", both(penalties.si)});
  handles.soft_targets.push_back({"basicity target", both(penalties.bas)});
  handles.soft_targets.push_back({"MgO share", both(penalties.mgO)});
  handles.soft_targets.push_back({"MnO share", {penalties.mno_slack}});
  handles.x = std::move(x);
  return handles;
}

double ChargeMeasures::of(Measure m) const {
  switch (m) {
    case Measure::mn:
      return mn_pct;
    case Measure::fe:
      return fe_pct;
    case Measure::si:
      return si_pct;
    case Measure::carbon:
      return carbon_pct;
    case Measure::p:
      return p_pct;
    case Measure::basicity:
      return basicity;
    case Measure::slag:
      return slag_mt;
    case Measure::carbon_ratio:
      return carbon_ratio;
  }
  return 0.0;
}

ChargeMeasures measure_charge(const ChargeModelInputs& in, const std::vector<double>& weights) {
  const double carbon_factor =
      1 + in.furnace.value_or(chemistry::default_furnace_settings(in.product)).carbon_excess;
  double mn = 0, fe = 0, si = 0, c = 0, p = 0, b = 0, ac = 0, sl = 0, fixed = 0, reduction = 0;
  double mgO = 0, mo = 0;
  for (std::size_t j = 0; j < in.lp_mats.size() && j < weights.size(); ++j) {
    const MaterialTerms t = terms_of(in.lp_mats[j].second, in.rec, carbon_factor);
    const double w = weights[j];
    mn += t.mn_metal * w;
    fe += t.fe_metal * w;
    si += t.si_metal * w;
    c += t.c_net * w;
    p += t.p_metal * w;
    b += t.b * w;
    ac += t.ac * w;
    sl += t.sl * w;
    fixed += t.c_fixed * w;
    reduction += t.c_reduction * w;
    mgO += t.mgO * w;
    mo += t.mo * w;
  }
  const double pct = 100 / in.T;
  ChargeMeasures m;
  m.mn_pct = mn * pct;
  m.fe_pct = fe * pct;
  m.si_pct = si * pct;
  m.carbon_pct = c * pct;
  m.p_pct = p * pct;
  m.acid_mt = ac;
  m.basicity = ac > chemistry::EPS ? b / ac : 0.0;
  m.slag_mt = sl;
  m.carbon_need_mt = carbon_factor * reduction + in.T * (in.target.C / 100);
  m.carbon_ratio = m.carbon_need_mt > chemistry::EPS ? fixed / m.carbon_need_mt : 0.0;
  m.mn_mt = mn;
  m.fe_mt = fe;
  m.si_mt = si;
  m.basic_mt = b;
  m.mgO_mt = mgO;
  m.mno_mt = mo;
  m.carbon_fixed_mt = fixed;
  m.carbon_reduction_mt = reduction;
  return m;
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
