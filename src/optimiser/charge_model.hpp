// The charge linear program: weight variables, metal windows and balances, the carbon supply,
// the P and Si ceilings, the slag basicity, MgO and MnO terms, and the product's weighted
// objective. Built row by row onto any solver, or as plain arrays for a bare simplex engine. A
// model is a block: several can share one solver (and some weight variables), each adding its
// rows and its part of one objective.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "chemistry/furnace_settings.hpp"
#include "chemistry/product.hpp"
#include "chemistry/recovery.hpp"
#include "chemistry/target.hpp"
#include "lp/column_form.hpp"
#include "lp/linear_solver.hpp"
#include "optimiser/material_limits.hpp"
#include "optimiser/model_list.hpp"
#include "optimiser/target_basicity.hpp"

namespace smeltwise::optimiser {

// Everything one model depends on. `lp_mats` is the model list (ores, then reductants/fluxes).
struct ChargeModelInputs {
  const std::vector<MaterialContributions>& lp_mats;
  const chemistry::RecoveryRates& rec;
  const chemistry::Target& target;
  chemistry::Product product = chemistry::Product::hc_femn;
  double T = 1.0;
  // The bounds of x_j at position j; a material past the end has none (0 to infinity).
  std::vector<VariableBound> bounds = {};
  // The furnace the model describes; nullopt for the product's defaults.
  std::optional<chemistry::FurnaceSettings> furnace = std::nullopt;
  // The weight variable of material j when the caller already holds it (another model's, in the
  // same solver); null or past the end: the model makes its own. A given variable keeps its
  // bounds, and its objective coefficient here is added to the one it has.
  std::vector<lp::MPVariable*> given_weights = {};
  // Put before every variable name the model makes, so that two models in one solver do not
  // clash ("" for a charge alone: "x_0", "mn_lo", ...).
  std::string name_prefix = {};
};

// Adds the whole model to `solver` (empty for a charge alone): the weight variables "x_0".. in
// model-list order (those not given), then the rows in their fixed order with the deviation and
// slack variables created just before the row that first uses them, then its terms of a
// minimising objective. Returns the weight variables, x_j at position j (the given ones among
// them), each made bounded as inputs.bounds says. Sets no time limit.
std::vector<lp::MPVariable*> build_charge_model(lp::MPSolver& solver,
                                                const ChargeModelInputs& inputs);

// What a hard window limits, each in the unit a user thinks in: percent of the metal for the
// elements and for the carbon left for the metal, the slag basicity as a ratio, MT of slag, and
// the fixed carbon charged as a multiple of the carbon the charge needs.
enum class Measure { mn, fe, si, carbon, p, basicity, slag, carbon_ratio };

// One hard row of the model: a floor or a ceiling of one measure, at `limit` in the measure's
// unit. Rows the optimiser may bend (the balances and shares with their deviations) are none.
struct HardWindow {
  std::string name;  // "Mn floor", "Carbon supply", "Slag ceiling", ...
  Measure measure = Measure::mn;
  bool floor = true;  // a lower limit; else an upper limit
  double limit = 0.0;
  lp::MPConstraint* row = nullptr;
};

// A soft target and the deviation variables the objective charges for missing it.
struct SoftTarget {
  std::string name;  // "Mn target", "MnO share", ...
  std::vector<lp::MPVariable*> deviations;
};

struct ChargeModelHandles {
  std::vector<lp::MPVariable*> x;   // x_j at position j
  std::vector<HardWindow> windows;  // in row order
  std::vector<SoftTarget> soft_targets;
};

// build_charge_model, also naming the hard windows and the soft targets of the model built.
ChargeModelHandles build_charge_model_handles(lp::MPSolver& solver,
                                              const ChargeModelInputs& inputs);

// The measures of a charge of `weights` (MT, one per model-list material) as the model counts
// them, for the Total MT of `inputs`. `acid` is the acid oxide mass (SiO2 left in the slag plus
// Al2O3, MT) that the basicity divides; basicity is 0 without acid oxides.
struct ChargeMeasures {
  double mn_pct = 0, fe_pct = 0, si_pct = 0, carbon_pct = 0, p_pct = 0;
  double basicity = 0, slag_mt = 0, acid_mt = 0;
  // The carbon the charge needs (the reduction's with its excess, plus the metal's, MT) and the
  // fixed carbon charged over it; the ratio is 0 without a need.
  double carbon_need_mt = 0, carbon_ratio = 0;
  // The sums the objective's soft targets are measured on, MT: the Mn, Fe and Si to the metal,
  // the basic oxides, the MgO and the MnO lost to the slag, the fixed carbon charged and the
  // carbon its reduction takes (without the excess).
  double mn_mt = 0, fe_mt = 0, si_mt = 0, basic_mt = 0, mgO_mt = 0, mno_mt = 0;
  double carbon_fixed_mt = 0, carbon_reduction_mt = 0;
  [[nodiscard]] double of(Measure m) const;
};
[[nodiscard]] ChargeMeasures measure_charge(const ChargeModelInputs& inputs,
                                            const std::vector<double>& weights);

// The same model as the column-major arrays that the CLP adapter loads (ClpSimplex::loadProblem
// layout, zero coefficients left out, infinite bounds given as +/-`engine_infinity`), with the
// column names, so that a bare simplex engine can be handed exactly this model.
struct ChargeModelArrays {
  std::vector<std::string> column_names;
  lp::ColumnForm form;
};
[[nodiscard]] ChargeModelArrays charge_model_arrays(
    const ChargeModelInputs& inputs,
    double engine_infinity = std::numeric_limits<double>::infinity());

}  // namespace smeltwise::optimiser
