#include "optimiser/charge_model.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "chemistry/constants.hpp"

namespace smeltwise::optimiser {
namespace {

using chemistry::MW_FRAC;
using chemistry::Product;
using chemistry::STOICH_C;

// Penalty per MT of deviation, by product.
struct ObjectiveWeights {
  double fe, mno_slack, mn, si, bas, mgO, slag;
};
constexpr ObjectiveWeights FEMN_WEIGHTS{1000000, 1000000, 500000, 0, 200000, 100000, 500};
constexpr ObjectiveWeights SIMN_WEIGHTS{1000000, 100000, 500000, 500000, 200000, 100000, 500};

// Per-material coefficients shared by several rows. Each is formed left to right as written so
// that every backend sees the same bits.
struct MaterialTerms {
  double mn_metal, fe_metal, si_metal, p_metal;
  double c_net;  // fixed carbon less 1.15 x carbon for reduction
  double b, ac, mo, sl, mgO;
};

MaterialTerms terms_of(const chemistry::Contributions& k, const chemistry::RecoveryRates& R) {
  MaterialTerms t{};
  t.mn_metal = k.Mn * R.Mn;
  t.fe_metal = k.Fe * R.Fe;
  t.si_metal = k.Si * R.Si;
  t.p_metal = k.P * R.P;
  const double r = STOICH_C.MnO * k.Mn_from_MnO * R.Mn + STOICH_C.MnO2 * k.Mn_from_MnO2 * R.Mn +
                   STOICH_C.FeO * k.Fe_from_FeO * R.Fe + STOICH_C.Fe2O3 * k.Fe_from_Fe2O3 * R.Fe +
                   STOICH_C.SiO2 * k.Si_from_SiO2 * R.Si;
  t.c_net = k.C - 1.15 * r;
  t.b = k.CaO + k.MgO;
  t.ac = k.SiO2 - k.Si_from_SiO2 * R.Si / MW_FRAC.SiO2 + k.Al2O3;
  t.mo = ((1 - R.Mn) / MW_FRAC.MnO) * (k.Mn_from_MnO + k.Mn_from_MnO2);
  t.sl = t.b + t.ac + (1 - R.Fe) * k.Fe / MW_FRAC.FeO + t.mo;
  t.mgO = k.MgO;
  return t;
}

// Builds one row over the weight variables; exact zeros are not stored.
class RowBuilder {
 public:
  RowBuilder(lp::MPSolver& solver, const std::vector<lp::MPVariable*>& x,
             const std::vector<MaterialTerms>& terms)
      : solver_(solver), x_(x), terms_(terms) {}

  template <class Coefficient>
  lp::MPConstraint* row(double lb, double ub, Coefficient coefficient) {
    lp::MPConstraint* c = solver_.MakeRowConstraint(lb, ub);
    for (std::size_t j = 0; j < x_.size(); ++j) {
      const double a = coefficient(terms_[j]);
      if (a != 0.0) c->SetCoefficient(x_[j], a);
    }
    return c;
  }

 private:
  lp::MPSolver& solver_;
  const std::vector<lp::MPVariable*>& x_;
  const std::vector<MaterialTerms>& terms_;
};

// A solver that only holds a model; used to read the model back as arrays.
class HoldOnlyBackend final : public lp::Backend {
 public:
  lp::SolveOutcome solve(const lp::ModelView&) override { return {}; }
};

}  // namespace

double target_basicity(const chemistry::Target& target) {
  return target.S_Basicity <= 0 ? 0.6 : target.S_Basicity;
}

std::vector<lp::MPVariable*> build_charge_model(lp::MPSolver& solver, const ChargeModelInputs& in) {
  const double inf = solver.solver_infinity();
  const auto& R = in.rec;
  const auto& t = in.target;
  const double T = in.T;
  const bool simn = in.product == Product::hc_simn;

  const double mn_mass = t.Mn / 100 * T;
  const double fe_mass = t.Fe / 100 * T;
  const double si_mass = t.Si / 100 * T;
  const double p_mass = t.P / 100 * T;
  const double c_metal = T * (t.C / 100);
  const double bas = target_basicity(t);
  const double mgO_target = simn ? 0.1 : 0.08;
  const double mno_min_pct = simn ? 0.13 : 0.28;
  const ObjectiveWeights& weights = simn ? SIMN_WEIGHTS : FEMN_WEIGHTS;

  std::vector<MaterialTerms> terms;
  terms.reserve(in.lp_mats.size());
  for (const auto& [m, k] : in.lp_mats) terms.push_back(terms_of(k, R));

  std::vector<lp::MPVariable*> x;
  x.reserve(in.lp_mats.size());
  for (std::size_t j = 0; j < in.lp_mats.size(); ++j) {
    x.push_back(solver.MakeNumVar(0.0, inf, "x_" + std::to_string(j)));
  }
  RowBuilder rows(solver, x, terms);
  auto deviation = [&](const char* name) { return solver.MakeNumVar(0.0, inf, name); };

  // Mn: hard window of 99 % to 101 %, then the balance with its deviations.
  rows.row(mn_mass * 0.99, inf, [](const MaterialTerms& m) { return m.mn_metal; });
  rows.row(-inf, mn_mass * 1.01, [](const MaterialTerms& m) { return m.mn_metal; });
  lp::MPVariable* mn_lo = deviation("mn_lo");
  lp::MPVariable* mn_hi = deviation("mn_hi");
  lp::MPConstraint* mn_balance =
      rows.row(mn_mass, mn_mass, [](const MaterialTerms& m) { return m.mn_metal; });
  mn_balance->SetCoefficient(mn_lo, 1);
  mn_balance->SetCoefficient(mn_hi, -1);

  // Fe: hard window of 75 % to 125 %, then the balance.
  rows.row(fe_mass * 0.75, inf, [](const MaterialTerms& m) { return m.fe_metal; });
  rows.row(-inf, fe_mass * 1.25, [](const MaterialTerms& m) { return m.fe_metal; });
  lp::MPVariable* fe_lo = deviation("fe_lo");
  lp::MPVariable* fe_hi = deviation("fe_hi");
  lp::MPConstraint* fe_balance =
      rows.row(fe_mass, fe_mass, [](const MaterialTerms& m) { return m.fe_metal; });
  fe_balance->SetCoefficient(fe_lo, 1);
  fe_balance->SetCoefficient(fe_hi, -1);

  // Fixed carbon for reduction with 15 % excess plus the carbon dissolved in the metal.
  rows.row(c_metal, inf, [](const MaterialTerms& m) { return m.c_net; });
  rows.row(-inf, p_mass + 0.001 * T, [](const MaterialTerms& m) { return m.p_metal; });

  lp::MPVariable* si_lo = nullptr;
  lp::MPVariable* si_hi = nullptr;
  if (!simn) {
    rows.row(-inf, si_mass + 0.005 * T, [](const MaterialTerms& m) { return m.si_metal; });
  } else {
    si_lo = deviation("si_lo");
    si_hi = deviation("si_hi");
    rows.row(si_mass * 0.9, inf, [](const MaterialTerms& m) { return m.si_metal; });
    rows.row(-inf, si_mass * 1.1, [](const MaterialTerms& m) { return m.si_metal; });
    lp::MPConstraint* si_balance =
        rows.row(si_mass, si_mass, [](const MaterialTerms& m) { return m.si_metal; });
    si_balance->SetCoefficient(si_lo, 1);
    si_balance->SetCoefficient(si_hi, -1);
  }

  // Slag basicity (CaO + MgO) / (SiO2 left in the slag + Al2O3).
  rows.row(0.0, inf, [bas](const MaterialTerms& m) { return m.b - 0.95 * bas * m.ac; });
  rows.row(-inf, 0.0, [bas](const MaterialTerms& m) { return m.b - 1.05 * bas * m.ac; });
  lp::MPVariable* bas_lo = deviation("bas_lo");
  lp::MPVariable* bas_hi = deviation("bas_hi");
  lp::MPConstraint* bas_balance =
      rows.row(0.0, 0.0, [bas](const MaterialTerms& m) { return m.b - bas * m.ac; });
  bas_balance->SetCoefficient(bas_lo, 1);
  bas_balance->SetCoefficient(bas_hi, -1);

  // MgO share of the slag.
  lp::MPVariable* mgO_lo = deviation("mgO_lo");
  lp::MPVariable* mgO_hi = deviation("mgO_hi");
  lp::MPConstraint* mgO_share = rows.row(
      0.0, 0.0, [mgO_target](const MaterialTerms& m) { return m.mgO - mgO_target * m.sl; });
  mgO_share->SetCoefficient(mgO_lo, 1);
  mgO_share->SetCoefficient(mgO_hi, -1);

  if (simn) {
    rows.row(0.8 * T, inf, [](const MaterialTerms& m) { return m.sl; });
    rows.row(-inf, 1.1 * T, [](const MaterialTerms& m) { return m.sl; });
  }

  lp::MPVariable* mno_slack = deviation("mno_slack");
  lp::MPConstraint* mno_min = rows.row(
      0.0, inf, [mno_min_pct](const MaterialTerms& m) { return m.mo - mno_min_pct * m.sl; });
  mno_min->SetCoefficient(mno_slack, 1);

  lp::MPObjective* objective = solver.MutableObjective();
  for (std::size_t j = 0; j < x.size(); ++j) {
    const double a = weights.slag * terms[j].sl + in.lp_mats[j].first.cost;
    if (a != 0.0) objective->SetCoefficient(x[j], a);
  }
  objective->SetCoefficient(fe_lo, weights.fe);
  objective->SetCoefficient(fe_hi, weights.fe);
  objective->SetCoefficient(mno_slack, weights.mno_slack);
  objective->SetCoefficient(mn_lo, weights.mn);
  objective->SetCoefficient(mn_hi, weights.mn);
  if (simn) {
    objective->SetCoefficient(si_lo, weights.si);
    objective->SetCoefficient(si_hi, weights.si);
  }
  objective->SetCoefficient(bas_lo, weights.bas);
  objective->SetCoefficient(bas_hi, weights.bas);
  objective->SetCoefficient(mgO_lo, weights.mgO);
  objective->SetCoefficient(mgO_hi, weights.mgO);
  objective->SetMinimization();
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
