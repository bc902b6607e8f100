// The sensitivity of the LP charge checked against the real solver: every price and window figure
// of both example sheets is compared with a re-solve of the charge model with that price or that
// limit moved a little.
#include "optimiser/sensitivity.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "calculation/calculation.hpp"
#include "chemistry/constants.hpp"
#include "chemistry/furnace_settings.hpp"
#include "chemistry/recovery.hpp"
#include "lp/linear_solver.hpp"
#include "optimiser/charge_fixtures.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/model_list.hpp"
#include "optimiser/optimize.hpp"
#include "sheet/sheet.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::optimiser {
namespace {

// What the Calculate command hands the optimiser for a sheet.
struct SheetModel {
  chemistry::Product product = chemistry::Product::hc_femn;
  std::vector<chemistry::Material> ores, rfs;
  chemistry::Target target;
  double T = 1.0;
  chemistry::RecoveryRates rec{};
  MaterialLists lists;  // of ores and rfs: moved with them, never copied away from them
  [[nodiscard]] ChargeModelInputs inputs() const {
    return {lists.lp_mats, rec, target, product, T};
  }
  SheetModel() = default;
  SheetModel(SheetModel&&) = default;
  SheetModel& operator=(SheetModel&&) = default;
  SheetModel(const SheetModel&) = delete;
  SheetModel& operator=(const SheetModel&) = delete;
  ~SheetModel() = default;
};

class QuietHooks final : public calculation::CalculationHooks {
 public:
  void show_box(const Box&) override {}
  void write_target(const std::string&, const std::string&) override {}
  bool run_progress() override { return true; }
};

// A furnace where lime is dear: the basicity sits on its floor and the Mn target is missed, so
// the basicity figure and a penalty note are both at work. T = 12.
SheetModel costly_flux_model() {
  SheetModel m;
  m.ores = {fixtures::high_grade_ore(), fixtures::ferruginous_ore()};
  chemistry::Material lime = fixtures::limestone();
  lime.cost = 400000;
  m.rfs = {fixtures::coke(), lime};
  m.target = fixtures::femn_target();
  m.target.S_Basicity = 1.0;
  m.T = 12;
  std::ostringstream console;
  m.rec = chemistry::current_recovery(m.product, "75", "1.5", console);
  m.lists = compose_material_lists(m.ores, m.rfs);
  return m;
}

// `name` may end in ":T", a Total MT that replaces the sheet's; "costly flux" is the model above.
SheetModel sheet_model(const std::string& name) {
  if (name == "costly flux") return costly_flux_model();
  const std::size_t colon = name.find(':');
  auto loaded = sheet::load_sheet(std::filesystem::path(SMELTWISE_SOURCE_DIR) / "examples" /
                                  name.substr(0, colon));
  EXPECT_TRUE(loaded) << name;
  auto sheet = std::make_optional(std::move(loaded).value());
  if (colon != std::string::npos) sheet->targets["Total MT"] = name.substr(colon + 1);
  calculation::CalculationInput input{sheet->product, sheet->targets, sheet->ores,
                                      sheet->reductants_fluxes};
  QuietHooks hooks;
  std::ostringstream console;
  testing::RecordingLog log;
  const auto outcome = calculation::run_calculation(input, hooks, {console, log});
  SheetModel m;
  m.product = sheet->product;
  m.ores = outcome.ores;
  m.rfs = outcome.rfs;
  m.target = outcome.target;
  m.T = outcome.T;
  m.rec = chemistry::current_recovery(m.product, entry::text_of(sheet->targets, "Mn %"),
                                      entry::text_of(sheet->targets, "Si %"), console);
  m.lists = compose_material_lists(m.ores, m.rfs);
  return m;
}

// One solve of the charge model on CLP, after `tweak` has moved a price or a limit.
struct Solved {
  double objective = 0.0;
  std::vector<double> weights;
  std::optional<ChargeSensitivity> sensitivity;
};

using Tweak = std::function<void(lp::MPSolver&, const ChargeModelHandles&)>;

Solved solve(const ChargeModelInputs& inputs, const Tweak& tweak = {}) {
  auto solver = lp::MPSolver::CreateSolver("CLP");
  const ChargeModelHandles model = build_charge_model_handles(*solver, inputs);
  if (tweak) tweak(*solver, model);
  solver->set_cost_ranging(true);
  EXPECT_EQ(solver->Solve(), lp::MPSolver::OPTIMAL);
  Solved s;
  s.objective = solver->Objective().Value();
  for (const lp::MPVariable* x : model.x) s.weights.push_back(x->solution_value());
  s.sensitivity = charge_sensitivity(inputs, model, *solver);
  return s;
}

// Material j at `cost` per MT instead of its own price.
Tweak price(const SheetModel& m, std::size_t j, double cost) {
  const double own = m.lists.lp_mats[j].first->cost;
  return [j, cost, own](lp::MPSolver& solver, const ChargeModelHandles& model) {
    lp::MPObjective* o = solver.MutableObjective();
    o->SetCoefficient(model.x[j], o->GetCoefficient(model.x[j]) - own + cost);
  };
}

// Window i's limit moved up by `h` in its own unit (percent of metal, basicity, MT of slag).
Tweak limit(const SheetModel& m, std::size_t i, double h) {
  const double T = m.T;
  return [i, h, T](lp::MPSolver&, const ChargeModelHandles& model) {
    const HardWindow& w = model.windows[i];
    if (w.measure == Measure::basicity) {
      // The basicity rows hold the limit as the factor of each material's acid oxides.
      const HardWindow* floor = nullptr;
      const HardWindow* ceiling = nullptr;
      for (const HardWindow& v : model.windows)
        if (v.measure == Measure::basicity) (v.floor ? floor : ceiling) = &v;
      for (lp::MPVariable* x : model.x) {
        const double acid = (floor->row->GetCoefficient(x) - ceiling->row->GetCoefficient(x)) /
                            (ceiling->limit - floor->limit);
        w.row->SetCoefficient(x, w.row->GetCoefficient(x) - h * acid);
      }
      return;
    }
    const double move = w.measure == Measure::slag ? h : h / 100 * T;
    if (w.floor)
      w.row->SetBounds(w.row->lb() + move, w.row->ub());
    else
      w.row->SetBounds(w.row->lb(), w.row->ub() + move);
  };
}

std::vector<bool> makeup(const std::vector<double>& weights) {
  std::vector<bool> in;
  for (double w : weights) in.push_back(w > 1e-7);
  return in;
}

double largest_move(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0.0;
  for (std::size_t j = 0; j < a.size(); ++j) d = std::max(d, std::abs(a[j] - b[j]));
  return d;
}

class ExampleSheetSensitivity : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleSheetSensitivity, EveryMaterialAndWindowHasItsFigure) {
  const SheetModel m = sheet_model(GetParam());
  const Solved base = solve(m.inputs());
  ASSERT_TRUE(base.sensitivity);
  const ChargeSensitivity& s = *base.sensitivity;
  ASSERT_TRUE(s.ranges_available);
  ASSERT_EQ(s.materials.size(), m.lists.lp_mats.size());
  const auto binding = std::count_if(s.windows.begin(), s.windows.end(),
                                     [](const WindowSensitivity& w) { return w.binding; });
  EXPECT_GT(binding, 0);
  for (const MaterialSensitivity& x : s.materials) {
    SCOPED_TRACE(x.name);
    if (x.in_charge) {
      EXPECT_FALSE(x.enters_at_or_below);
      EXPECT_LE(x.keeps_makeup_from.value_or(-1e300), x.cost_per_mt + 1e-9);
      EXPECT_GE(x.keeps_makeup_to.value_or(1e300), x.cost_per_mt - 1e-9);
    } else {
      EXPECT_FALSE(x.keeps_makeup_from || x.keeps_makeup_to);
      EXPECT_LE(x.enters_at_or_below.value_or(0.0), x.cost_per_mt + 1e-9);
    }
  }
}

TEST_P(ExampleSheetSensitivity, EnteringPricesMatchARepricedSolve) {
  const SheetModel m = sheet_model(GetParam());
  const Solved base = solve(m.inputs());
  ASSERT_TRUE(base.sensitivity);
  int checked = 0;
  for (std::size_t j = 0; j < base.sensitivity->materials.size(); ++j) {
    const MaterialSensitivity& x = base.sensitivity->materials[j];
    if (x.in_charge) continue;
    SCOPED_TRACE(x.name);
    if (!x.enters_at_or_below) {
      EXPECT_LE(solve(m.inputs(), price(m, j, 1e-3)).weights[j], 1e-7);
      continue;
    }
    const double e = *x.enters_at_or_below;
    const double d = 1e-3 * std::max(1.0, e);
    EXPECT_LE(solve(m.inputs(), price(m, j, e + d)).weights[j], 1e-7);
    EXPECT_GT(solve(m.inputs(), price(m, j, e - d)).weights[j], 1e-7);
    ++checked;
  }
  RecordProperty("entering_prices_checked", checked);
}

TEST_P(ExampleSheetSensitivity, MakeupRangesMatchARepricedSolve) {
  const SheetModel m = sheet_model(GetParam());
  const Solved base = solve(m.inputs());
  ASSERT_TRUE(base.sensitivity);
  for (std::size_t j = 0; j < base.sensitivity->materials.size(); ++j) {
    const MaterialSensitivity& x = base.sensitivity->materials[j];
    if (!x.in_charge) continue;
    SCOPED_TRACE(x.name);
    for (const auto& [end, sign] :
         {std::pair{x.keeps_makeup_to, 1.0}, std::pair{x.keeps_makeup_from, -1.0}}) {
      if (!end) continue;
      const double d = 1e-4 * std::max(1.0, std::abs(*end));
      const Solved inside = solve(m.inputs(), price(m, j, *end - sign * d));
      EXPECT_EQ(makeup(inside.weights), makeup(base.weights));
      EXPECT_LT(largest_move(inside.weights, base.weights), 1e-6);
      const Solved beyond = solve(m.inputs(), price(m, j, *end + sign * d));
      EXPECT_GT(largest_move(beyond.weights, base.weights), 1e-6);
    }
  }
}

TEST_P(ExampleSheetSensitivity, WindowFiguresMatchAMovedLimit) {
  const SheetModel m = sheet_model(GetParam());
  const Solved base = solve(m.inputs());
  ASSERT_TRUE(base.sensitivity);
  const auto& windows = base.sensitivity->windows;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const WindowSensitivity& w = windows[i];
    SCOPED_TRACE(w.window);
    auto solver = lp::MPSolver::CreateSolver("CLP");
    const Measure measure = build_charge_model_handles(*solver, m.inputs()).windows[i].measure;
    const double step = measure_step(measure).size;
    const double h = step * 1e-4;
    const double moved = solve(m.inputs(), limit(m, i, h)).objective;
    const double per_step = (moved - base.objective) / h * step;
    EXPECT_NEAR(w.cost_per_step, per_step, 1e-4 * std::max(1.0, std::abs(per_step)));
    if (!w.binding) {
      EXPECT_EQ(w.cost_per_step, 0.0);
    }
  }
}

// A material priced exactly at its entering price is on the edge either way: left out it enters
// at that very price, taken in it leaves at once above it.
TEST(SensitivityAtTheEdge, MaterialAtItsEnteringPrice) {
  SheetModel m = sheet_model("hc_femn.json");
  const Solved base = solve(m.inputs());
  ASSERT_TRUE(base.sensitivity);
  const auto& materials = base.sensitivity->materials;
  const auto out = std::find_if(materials.begin(), materials.end(), [](const auto& x) {
    return !x.in_charge && x.enters_at_or_below.has_value();
  });
  ASSERT_NE(out, materials.end()) << "the example should leave a material out";
  const std::size_t j = static_cast<std::size_t>(out - materials.begin());
  const double edge = *out->enters_at_or_below;
  // The list reads the material itself.
  (j < m.ores.size() ? m.ores[j] : m.rfs[j - m.ores.size()]).cost = edge;

  const Solved at_edge = solve(m.inputs());
  ASSERT_TRUE(at_edge.sensitivity);
  const MaterialSensitivity& x = at_edge.sensitivity->materials[j];
  EXPECT_NEAR(at_edge.objective, base.objective, 1e-6 * std::abs(base.objective));
  if (x.in_charge) {
    ASSERT_TRUE(x.keeps_makeup_to);
    EXPECT_NEAR(*x.keeps_makeup_to, edge, 1e-5 * edge);
  } else {
    ASSERT_TRUE(x.enters_at_or_below);
    EXPECT_NEAR(*x.enters_at_or_below, edge, 1e-5 * edge);
  }
}

// The figures are those of the solve that produced the charge: optimize() fills them when asked,
// and leaves them out otherwise.
TEST(SensitivityOfTheCharge, OptimizeFillsItOnlyWhenAsked) {
  const SheetModel m = sheet_model("hc_simn.json");
  std::ostringstream console;
  testing::RecordingLog log;
  const PanelInputs panel{m.product, 1.0};
  const ChargeResult plain = optimize(m.ores, m.rfs, m.target, panel, {console, log});
  ASSERT_TRUE(plain.success);
  EXPECT_FALSE(plain.why);
  OptimizeServices explaining{console, log};
  explaining.explain = true;
  const ChargeResult why = optimize(m.ores, m.rfs, m.target, panel, explaining);
  ASSERT_TRUE(why.why && why.why->sensitivity);
  EXPECT_FALSE(why.why->explanation);
  ASSERT_EQ(why.lines, plain.lines);
  const auto& materials = why.why->sensitivity->materials;
  for (const ChargeLine& line : why.lines) {
    EXPECT_TRUE(materials[line.source].in_charge);
    EXPECT_DOUBLE_EQ(materials[line.source].weight, line.weight);
  }
}

// Each material of the sheet's charge held to 60 % of its weight by a maximum or by its stock,
// and each left out of it forced in by a minimum of 5 % of the tonnage, one at a time: the limit
// binds, and its saving per tonne is the fall of the objective when the limit eases a little.
TEST_P(ExampleSheetSensitivity, LimitSavingsMatchAMovedLimit) {
  const SheetModel m = sheet_model(GetParam());
  const Solved free = solve(m.inputs());
  bool any_solved = false;
  for (std::size_t j = 0; j < free.weights.size(); ++j) {
    const bool in = free.weights[j] > 1e-6;
    VariableBound bound;
    const BoundKind kinds[] = {BoundKind::max, BoundKind::stock};
    for (const BoundKind kind :
         in ? std::vector<BoundKind>(kinds, kinds + 2) : std::vector<BoundKind>{BoundKind::min}) {
      SCOPED_TRACE(m.lists.lp_mats[j].first->name + " " + bound_kind_name(kind));
      bound = {};
      if (kind == BoundKind::min) {
        bound.lower = 0.05 * m.T;
        bound.lower_kind = kind;
      } else {
        bound.upper = 0.6 * free.weights[j];
        bound.upper_kind = kind;
      }
      ChargeModelInputs inputs = m.inputs();
      inputs.bounds.assign(m.lists.lp_mats.size(), VariableBound{});
      inputs.bounds[j] = bound;
      auto solver = lp::MPSolver::CreateSolver("CLP");
      const ChargeModelHandles model = build_charge_model_handles(*solver, inputs);
      if (solver->Solve() != lp::MPSolver::OPTIMAL) continue;  // the limit leaves no charge
      any_solved = true;
      const std::optional<ChargeSensitivity> s = charge_sensitivity(inputs, model, *solver);
      ASSERT_TRUE(s);
      ASSERT_EQ(s->limits.size(), 1U);
      const LimitSensitivity& limit = s->limits[0];
      EXPECT_EQ(limit.name, m.lists.lp_mats[j].first->name);
      EXPECT_EQ(limit.kind, bound_kind_name(kind));
      EXPECT_TRUE(limit.binding);
      EXPECT_GE(limit.saving_per_mt, 0.0);
      // Everything else is as it was without the limit figures.
      EXPECT_EQ(s->windows.size(), free.sensitivity->windows.size());

      const double h = 1e-5 * std::max(1.0, m.T);
      const double base = solver->Objective().Value();
      const double moved = solve(inputs, [&](lp::MPSolver&, const ChargeModelHandles& handles) {
                             lp::MPVariable* x = handles.x[j];
                             if (kind == BoundKind::min)
                               x->SetBounds(x->lb() - h, x->ub());
                             else
                               x->SetBounds(x->lb(), x->ub() + h);
                           }).objective;
      const double saving = (base - moved) / h;
      EXPECT_NEAR(limit.saving_per_mt, saving, 1e-4 * std::max(1.0, std::abs(saving)));
    }
  }
  EXPECT_TRUE(any_solved);
}

// A limit the charge does not reach is listed as free, with no saving, and a material without
// limits is not listed at all.
TEST(SensitivityOfTheCharge, FreeLimitIsListedWithoutSaving) {
  const SheetModel m = sheet_model("hc_femn.json");
  const Solved free = solve(m.inputs());
  const auto in =
      std::find_if(free.weights.begin(), free.weights.end(), [](double w) { return w > 1e-6; });
  ASSERT_NE(in, free.weights.end());
  const auto j = static_cast<std::size_t>(in - free.weights.begin());
  ChargeModelInputs inputs = m.inputs();
  inputs.bounds.assign(j + 1, VariableBound{});
  inputs.bounds[j] = bound_of({0.5 * *in, 2.0 * *in, 3.0 * *in, std::nullopt});
  const Solved limited = solve(inputs);
  ASSERT_TRUE(limited.sensitivity);
  const auto& limits = limited.sensitivity->limits;
  ASSERT_EQ(limits.size(), 2U);
  EXPECT_EQ(limits[0].kind, "min");
  EXPECT_DOUBLE_EQ(limits[0].limit_mt, 0.5 * *in);
  EXPECT_EQ(limits[1].kind, "max");
  EXPECT_DOUBLE_EQ(limits[1].limit_mt, 2.0 * *in);
  for (const LimitSensitivity& l : limits) {
    EXPECT_FALSE(l.binding) << l.kind;
    EXPECT_EQ(l.saving_per_mt, 0.0) << l.kind;
  }
  EXPECT_TRUE(free.sensitivity->limits.empty());
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleSheetSensitivity,
                         ::testing::Values("hc_femn.json", "hc_simn.json", "hc_femn.json:25",
                                           "hc_simn.json:40", "costly flux"));

TEST(SensitivityOfTheCharge, BasicityFloorCarriesTheMissedTargetsPenalty) {
  const Solved s = solve(costly_flux_model().inputs());
  ASSERT_TRUE(s.sensitivity);
  const auto& windows = s.sensitivity->windows;
  const auto floor = std::find_if(windows.begin(), windows.end(),
                                  [](const auto& w) { return w.window == "Basicity floor"; });
  ASSERT_NE(floor, windows.end());
  EXPECT_TRUE(floor->binding);
  EXPECT_GT(floor->cost_per_step, 0.0);
  EXPECT_EQ(floor->step, "0.01 basicity");
  EXPECT_NE(std::find(floor->includes_penalties.begin(), floor->includes_penalties.end(),
                      "basicity target"),
            floor->includes_penalties.end());
  for (const auto& w : windows) {
    if (w.cost_per_step == 0.0) {
      EXPECT_TRUE(w.includes_penalties.empty()) << w.window;
    }
  }
}

// A window closed to a single value holds the Mn on both its rows at once; the solver gives one
// of them a dual of zero, and it binds all the same.
TEST(SensitivityOfTheCharge, ClosedWindowBindsOnBothRows) {
  SheetModel m;
  m.ores = {fixtures::high_grade_ore(), fixtures::ferruginous_ore()};
  m.rfs = {fixtures::coke(), fixtures::limestone()};
  m.target = fixtures::femn_target();
  m.T = 10;
  std::ostringstream console;
  m.rec = chemistry::current_recovery(m.product, "75", "1.5", console);
  m.lists = compose_material_lists(m.ores, m.rfs);
  chemistry::FurnaceSettings furnace = chemistry::default_furnace_settings(m.product);
  furnace.mn_window = {1, 1};
  ChargeModelInputs inputs = m.inputs();
  inputs.furnace = furnace;

  const Solved s = solve(inputs);
  ASSERT_TRUE(s.sensitivity);
  const auto& windows = s.sensitivity->windows;
  for (const char* name : {"Mn floor", "Mn ceiling"}) {
    const auto row = std::find_if(windows.begin(), windows.end(),
                                  [&](const auto& w) { return w.window == name; });
    ASSERT_NE(row, windows.end()) << name;
    EXPECT_TRUE(row->binding) << name;
  }
}

}  // namespace
}  // namespace smeltwise::optimiser
