// The charge model as an engine receives it: variables, rows, coefficients and objective.
#include "optimiser/charge_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "chemistry/constants.hpp"
#include "optimiser/charge_fixtures.hpp"
#include "support/fake_solvers.hpp"
#include "support/hand_energy.hpp"

namespace smeltwise::optimiser {
namespace {

using chemistry::Contributions;
using chemistry::Material;
using chemistry::MW_FRAC;
using chemistry::Product;
using chemistry::RecoveryRates;
using chemistry::STOICH_C;
using chemistry::Target;
using testing::ModelSnapshot;

// No bound on this side. The built model carries true infinities, and EXPECT_EQ and
// EXPECT_DOUBLE_EQ accept two equal ones, so open rows and variables can be compared directly.
constexpr double INF = std::numeric_limits<double>::infinity();
// Fixed rates, spelled out here and handed to the builder, so the expected coefficients do not
// move when the program's own default recoveries do.
constexpr RecoveryRates FEMN_RATES{0.82, 0.9, 0.1, 0.8, 0.05, 1.0};
constexpr RecoveryRates SIMN_RATES{0.9, 0.9, 0.6, 0.8, 0.08, 1.0};

// Any product other than hc_simn gets the FeMn set, here and in target_of. A third product would
// need its own branch in both.
RecoveryRates rates_of(Product p) { return p == Product::hc_simn ? SIMN_RATES : FEMN_RATES; }
Target target_of(Product p) {
  return p == Product::hc_simn ? fixtures::simn_target() : fixtures::femn_target();
}

// An ore that carries every oxide, so that every term of every coefficient counts.
Material full_ore() {
  // FeO is set in none of the fixture materials, and of the materials in model_ores and model_rfs
  // this alone has MnO2. Without these two, a wrong FeO or MnO2 term in the model would multiply
  // zero and pass unseen.
  return {.name = "Full",
          .cost = 250,
          .group = chemistry::Group::ore,
          .Moi = 0.04,
          .MnO = 0.2,
          .MnO2 = 0.3,
          .FeO = 0.05,
          .Fe2O3 = 0.06,
          .SiO2 = 0.07,
          .Al2O3 = 0.03,
          .CaO = 0.04,
          .MgO = 0.02,
          .P2O5 = 0.003};
}

// The order matters: ores come before rfs in the model, so x_0 is the full ore, x_1 the
// ferruginous ore, x_2 the coke and x_3 the dolomite. Tests below use these names and positions
// directly.
std::vector<Material> model_ores() { return {full_ore(), fixtures::ferruginous_ore()}; }
std::vector<Material> model_rfs() { return {fixtures::coke(), fixtures::dolomite()}; }

// Builds the model on a scripted solver, does not solve it, and returns a snapshot. The solver
// dies on return, so the snapshot is what the tests compare.
ModelSnapshot model_for(const std::vector<Material>& ores, const std::vector<Material>& rfs,
                        const Target& target, Product product, double T) {
  const MaterialLists lists = compose_material_lists(ores, rfs);
  const RecoveryRates rec = rates_of(product);
  auto solver = testing::scripted_solver(testing::reports(lp::SolveOutcome::Status::not_solved));
  const auto x = build_charge_model(*solver, {lists.lp_mats, rec, target, product, T});
  // One weight per listed material, with variable j at index j. The tests rely on this when they
  // pair x_j with the j-th material.
  EXPECT_EQ(x.size(), lists.lp_mats.size());
  for (std::size_t j = 0; j < x.size(); ++j) EXPECT_EQ(x[j]->index(), static_cast<int>(j));
  return testing::snapshot_of(
      {solver->variables(), solver->constraints(), solver->Objective(), solver->time_limit()});
}

// T is the metal weight in MT. The expected bounds further down are worked out for the default of
// 10, so changing it here breaks them.
ModelSnapshot model_for(Product product, double T = 10) {
  return model_for(model_ores(), model_rfs(), target_of(product), product, T);
}

TEST(ChargeModelVariables, AreWeightsInModelListOrderThenDeviationsAtTheirRows) {
  // Four weights and nine deviations make 13 names. Deviations come in _lo and _hi pairs where a
  // balance can miss on either side; the MnO minimum can only fall short, so it has a single
  // slack. SiMn adds the si pair between fe and bas, which makes 15.
  const std::vector<std::string> femn{"x_0",    "x_1",    "x_2",      "x_3",    "mn_lo",
                                      "mn_hi",  "fe_lo",  "fe_hi",    "bas_lo", "bas_hi",
                                      "mgO_lo", "mgO_hi", "mno_slack"};
  const std::vector<std::string> simn{"x_0",    "x_1",    "x_2",    "x_3",    "mn_lo",
                                      "mn_hi",  "fe_lo",  "fe_hi",  "si_lo",  "si_hi",
                                      "bas_lo", "bas_hi", "mgO_lo", "mgO_hi", "mno_slack"};
  EXPECT_EQ(model_for(Product::hc_femn).variable_names(), femn);
  EXPECT_EQ(model_for(Product::hc_simn).variable_names(), simn);
  for (const auto& v : model_for(Product::hc_simn).variables) {
    EXPECT_EQ(v.lb, 0.0) << v.name;
    EXPECT_EQ(v.ub, INF) << v.name;
  }
}

TEST(ChargeModelVariables, ThirteenMaterialsAreNamedInDecimal) {
  // Seven equal ores and six equal cokes must stay thirteen separate variables, x_0 to x_12,
  // although their names repeat. If equal materials were merged, mn_lo would come earlier than
  // index 13.
  std::vector<Material> ores(7, fixtures::high_grade_ore());
  std::vector<Material> rfs(6, fixtures::coke());
  const auto names =
      model_for(ores, rfs, fixtures::femn_target(), Product::hc_femn, 1).variable_names();
  ASSERT_GE(names.size(), 13u);
  EXPECT_EQ(names[10], "x_10");
  EXPECT_EQ(names[12], "x_12");
  EXPECT_EQ(names[13], "mn_lo");
}

TEST(ChargeModelObjective, MinimisesTheProductsPenaltiesPlusSlagSurchargeAndCost) {
  struct Weight {
    const char* name;
    double femn, simn;
  };
  // Penalties per unit of deviation. They rank the targets: missing iron by 1 MT costs as much as
  // missing manganese by 2 MT or basicity by 5 units. The MnO slack is ten times cheaper for SiMn.
  // FeMn has no si_lo or si_hi variable, so its zeros expect the lookup to give 0 for an absent
  // name.
  const std::vector<Weight> weights{
      {"fe_lo", 1000000, 1000000}, {"fe_hi", 1000000, 1000000}, {"mno_slack", 1000000, 100000},
      {"mn_lo", 500000, 500000},   {"mn_hi", 500000, 500000},   {"si_lo", 0, 500000},
      {"si_hi", 0, 500000},        {"bas_lo", 200000, 200000},  {"bas_hi", 200000, 200000},
      {"mgO_lo", 100000, 100000},  {"mgO_hi", 100000, 100000}};
  for (const Product product : {Product::hc_femn, Product::hc_simn}) {
    const ModelSnapshot m = model_for(product);
    EXPECT_TRUE(m.minimize);
    EXPECT_EQ(m.objective_offset, 0.0);
    for (const Weight& w : weights) {
      EXPECT_EQ(m.objective_coefficient(w.name), product == Product::hc_femn ? w.femn : w.simn)
          << w.name << " for " << chemistry::product_name(product);
    }
  }
}

// Expected bounds and deviation terms of each row, for T = 10 and the preset targets.
struct RowCase {
  // Shown when a case fails, through the stream operator below.
  const char* what;
  Product product;
  // Position of the row in the model. The table is tied to the order in which the builder adds
  // rows, so inserting a row shifts every later case.
  std::size_t row;
  double lb, ub;
  std::map<std::string, double> deviations;  // every non-weight term of the row
};

std::ostream& operator<<(std::ostream& out, const RowCase& c) { return out << c.what; }

class ChargeModelRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(ChargeModelRows, HaveTheirBoundsAndDeviationTerms) {
  const RowCase& c = GetParam();
  const ModelSnapshot m = model_for(c.product);
  ASSERT_LT(c.row, m.rows.size());
  EXPECT_DOUBLE_EQ(m.rows[c.row].lb, c.lb);
  EXPECT_DOUBLE_EQ(m.rows[c.row].ub, c.ub);
  // Collects every term that is not a material weight, told apart by the x_ prefix. Comparing
  // whole maps makes a surplus deviation fail as well as a missing one. The weight terms are left
  // to the coefficient test.
  std::map<std::string, double> deviations;
  for (const auto& [index, a] : m.rows[c.row].terms) {
    const std::string& name = m.variables[index].name;
    if (name.rfind("x_", 0) != 0) deviations[name] = a;
  }
  EXPECT_EQ(deviations, c.deviations);
}

using Devs = std::map<std::string, double>;
constexpr auto FeMn = Product::hc_femn;
constexpr auto SiMn = Product::hc_simn;
// FeMn: Mn 7.5 MT, Fe 1.625 MT, Si 0.15 MT, P 0.02 MT, C 0.7 MT. SiMn: Mn 6.2, Fe 1.97, Si 1.6.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Femn, ChargeModelRows,
    ::testing::Values(
        RowCase{"Mn floor",        FeMn,  0, 0.75 * 10 * 0.99, INF, {}},
        RowCase{"Mn ceiling",      FeMn,  1, -INF, 0.75 * 10 * 1.01, {}},
        RowCase{"Mn balance",      FeMn,  2, 7.5, 7.5, Devs{{"mn_lo", 1}, {"mn_hi", -1}}},
        RowCase{"Fe floor",        FeMn,  3, 0.1625 * 10 * 0.75, INF, {}},
        RowCase{"Fe ceiling",      FeMn,  4, -INF, 0.1625 * 10 * 1.25, {}},
        RowCase{"Fe balance",      FeMn,  5, 1.625, 1.625, Devs{{"fe_lo", 1}, {"fe_hi", -1}}},
        RowCase{"Carbon supply",   FeMn,  6, 10 * 0.07, INF, {}},
        RowCase{"P ceiling",       FeMn,  7, -INF, 0.2 / 100 * 10 + 0.001 * 10, {}},
        RowCase{"Si ceiling",      FeMn,  8, -INF, 1.5 / 100 * 10 + 0.005 * 10, {}},
        RowCase{"Basicity floor",  FeMn,  9, 0, INF, {}},
        RowCase{"Basicity ceiling",FeMn, 10, -INF, 0, {}},
        RowCase{"Basicity balance",FeMn, 11, 0, 0, Devs{{"bas_lo", 1}, {"bas_hi", -1}}},
        RowCase{"MgO share",       FeMn, 12, 0, 0, Devs{{"mgO_lo", 1}, {"mgO_hi", -1}}},
        RowCase{"MnO minimum",     FeMn, 13, 0, INF, Devs{{"mno_slack", 1}}}));
// SiMn replaces the single Si ceiling by a floor of 1.44, a ceiling of 1.76 and a balance at 1.6,
// and adds two slag rows that hold the slag between 8 and 11 MT. These four extra rows move the
// MnO minimum from row 13 to row 17.
INSTANTIATE_TEST_SUITE_P(
    Simn, ChargeModelRows,
    ::testing::Values(
        RowCase{"Mn floor",        SiMn,  0, 0.62 * 10 * 0.99, INF, {}},
        RowCase{"Mn ceiling",      SiMn,  1, -INF, 0.62 * 10 * 1.01, {}},
        RowCase{"Mn balance",      SiMn,  2, 6.2, 6.2, Devs{{"mn_lo", 1}, {"mn_hi", -1}}},
        RowCase{"Fe floor",        SiMn,  3, 0.197 * 10 * 0.75, INF, {}},
        RowCase{"Fe ceiling",      SiMn,  4, -INF, 0.197 * 10 * 1.25, {}},
        RowCase{"Fe balance",      SiMn,  5, 1.97, 1.97, Devs{{"fe_lo", 1}, {"fe_hi", -1}}},
        RowCase{"Carbon supply",   SiMn,  6, 10 * 0.02, INF, {}},
        RowCase{"P ceiling",       SiMn,  7, -INF, 0.25 / 100 * 10 + 0.001 * 10, {}},
        RowCase{"Si floor",        SiMn,  8, 1.6 * 0.9, INF, {}},
        RowCase{"Si ceiling",      SiMn,  9, -INF, 1.6 * 1.1, {}},
        RowCase{"Si balance",      SiMn, 10, 1.6, 1.6, Devs{{"si_lo", 1}, {"si_hi", -1}}},
        RowCase{"Basicity floor",  SiMn, 11, 0, INF, {}},
        RowCase{"Basicity ceiling",SiMn, 12, -INF, 0, {}},
        RowCase{"Basicity balance",SiMn, 13, 0, 0, Devs{{"bas_lo", 1}, {"bas_hi", -1}}},
        RowCase{"MgO share",       SiMn, 14, 0, 0, Devs{{"mgO_lo", 1}, {"mgO_hi", -1}}},
        RowCase{"Slag floor",      SiMn, 15, 8, INF, {}},
        RowCase{"Slag ceiling",    SiMn, 16, -INF, 11, {}},
        RowCase{"MnO minimum",     SiMn, 17, 0, INF, Devs{{"mno_slack", 1}}}));
// clang-format on

TEST(ChargeModelRows, CountFourteenForFeMnAndEighteenForSiMn) {
  // Each RowCase looks at its own index alone, so a row appended at the end would pass them all.
  // The counts catch it.
  EXPECT_EQ(model_for(Product::hc_femn).rows.size(), 14u);
  EXPECT_EQ(model_for(Product::hc_simn).rows.size(), 18u);
}

// The per-material quantities of the coefficient table, written out from the furnace model.
struct PerTonne {
  // All values are per MT of material: mn, fe, si and p are what reaches the metal, c is the
  // carbon brought, r the carbon that reduction uses up, b and ac the basic and acid oxides of the
  // slag, mo its MnO, sl the whole slag and mgO its MgO.
  double mn, fe, si, p, c, r, b, ac, mo, sl, mgO, cost;
};

PerTonne per_tonne(const Material& m, const RecoveryRates& R) {
  const Contributions k = chemistry::compose_contributions(m);
  PerTonne t{};
  t.mn = k.Mn * R.Mn;
  t.fe = k.Fe * R.Fe;
  t.si = k.Si * R.Si;
  t.p = k.P * R.P;
  t.c = k.C;
  // Only the recovered part of each oxide is charged with carbon here, since what stays in the
  // slag as oxide takes none in this term.
  t.r = STOICH_C.MnO * k.Mn_from_MnO * R.Mn + STOICH_C.MnO2 * k.Mn_from_MnO2 * R.Mn +
        STOICH_C.FeO * k.Fe_from_FeO * R.Fe + STOICH_C.Fe2O3 * k.Fe_from_Fe2O3 * R.Fe +
        STOICH_C.SiO2 * k.Si_from_SiO2 * R.Si;
  t.b = k.CaO + k.MgO;
  // Silica that is not reduced stays in the slag as acid. The recovered silicon is divided by its
  // share of SiO2 to turn it back into the weight of oxide that left.
  t.ac = k.SiO2 - k.Si_from_SiO2 * R.Si / MW_FRAC.SiO2 + k.Al2O3;
  // Unrecovered manganese ends in the slag as MnO, whichever oxide it came from. At a recovery of
  // 0.9, a tenth of it is converted back to oxide weight.
  t.mo = ((1 - R.Mn) / MW_FRAC.MnO) * (k.Mn_from_MnO + k.Mn_from_MnO2);
  // The slag is bases, acids, MnO and the unrecovered iron counted as FeO. MgO is already inside
  // t.b, so t.mgO must not be added again.
  t.sl = t.b + t.ac + (1 - R.Fe) * k.Fe / MW_FRAC.FeO + t.mo;
  t.mgO = k.MgO;
  t.cost = m.cost;
  return t;
}

// Weight-variable coefficients of every row and of the objective, for each material.
TEST(ChargeModelCoefficients, FollowTheCoefficientTableForEveryMaterial) {
  // Must list the same materials in the same order as model_ores followed by model_rfs, because
  // all[j] is checked against x_j.
  const std::vector<Material> all{full_ore(), fixtures::ferruginous_ore(), fixtures::coke(),
                                  fixtures::dolomite()};
  for (const Product product : {Product::hc_femn, Product::hc_simn}) {
    const bool simn = product == Product::hc_simn;
    const ModelSnapshot m = model_for(product);
    const double bas = target_of(product).S_Basicity;
    // Shares of the slag weight. A ratio is not linear, so the rows multiply it out: MgO / slag =
    // 0.08 becomes MgO - 0.08 * slag = 0, summed over all materials.
    const double mgO_target = simn ? 0.1 : 0.08;
    const double mno_min = simn ? 0.13 : 0.28;
    for (std::size_t j = 0; j < all.size(); ++j) {
      const PerTonne t = per_tonne(all[j], rates_of(product));
      // Expected coefficients are appended in row order. The carbon row asks for 15% more than the
      // reduction need: a material with 0.8 of carbon and a need of 0.1 counts as 0.8 - 0.115 =
      // 0.685 toward the carbon that must remain for the metal.
      std::vector<double> expected{t.mn, t.mn, t.mn, t.fe, t.fe, t.fe, t.c - 1.15 * t.r, t.p};
      if (simn) {
        expected.insert(expected.end(), {t.si, t.si, t.si});
      } else {
        expected.push_back(t.si);
      }
      // Basicity is b / ac, held within 5% of its target. For FeMn at 0.6 the floor row reads b -
      // 0.57 * ac >= 0 and the ceiling row b - 0.63 * ac <= 0.
      expected.insert(expected.end(), {t.b - 0.95 * bas * t.ac, t.b - 1.05 * bas * t.ac,
                                       t.b - bas * t.ac, t.mgO - mgO_target * t.sl});
      if (simn) expected.insert(expected.end(), {t.sl, t.sl});
      expected.push_back(t.mo - mno_min * t.sl);

      const std::string x = "x_" + std::to_string(j);
      ASSERT_EQ(m.rows.size(), expected.size());
      for (std::size_t row = 0; row < expected.size(); ++row) {
        EXPECT_DOUBLE_EQ(m.coefficient(row, x), expected[row])
            << all[j].name << " in row " << row << " of " << chemistry::product_name(product);
      }
      // Each MT of slag is charged 500 on top of the material's price. No furnace settings are
      // passed here, so this also pins that energy then adds nothing.
      EXPECT_DOUBLE_EQ(m.objective_coefficient(x), 500 * t.sl + t.cost) << all[j].name;
    }
  }
}

// A price on energy adds to each material's objective coefficient exactly the price times its
// kWh per MT, worked out apart from the code; nothing else of the objective moves.
TEST(ChargeModelObjective, APriceAddsItsEnergyTimesThePriceToEachMaterial) {
  // Kept as named vectors because the materials are reached through pointers in lists.lp_mats
  // until the end of the test.
  const std::vector<Material> ores = model_ores();
  const std::vector<Material> rfs = model_rfs();
  const MaterialLists lists = compose_material_lists(ores, rfs);
  for (const Product product : {Product::hc_femn, Product::hc_simn}) {
    const RecoveryRates rec = rates_of(product);
    // Builds the same model on a new solver for each price, so the energy price is the one thing
    // that differs between two snapshots.
    const auto objective_of = [&](double price) {
      chemistry::FurnaceSettings furnace = chemistry::default_furnace_settings(product);
      furnace.energy.price_per_kwh = price;
      auto solver =
          testing::scripted_solver(testing::reports(lp::SolveOutcome::Status::not_solved));
      (void)build_charge_model(*solver,
                               {lists.lp_mats, rec, target_of(product), product, 10, {}, furnace});
      return testing::snapshot_of(
          {solver->variables(), solver->constraints(), solver->Objective(), solver->time_limit()});
    };
    const ModelSnapshot unpriced = objective_of(0);
    const chemistry::EnergySettings energy = chemistry::default_energy_settings(product);
    for (const double price : {0.08, 5.0}) {
      const ModelSnapshot priced = objective_of(price);
      for (std::size_t j = 0; j < lists.lp_mats.size(); ++j) {
        const std::string x = "x_" + std::to_string(j);
        const Material& m = *lists.lp_mats[j].first;
        const double kwh = testing::hand_kwh_per_mt(m, rec, energy);
        // The tolerance is relative for large amounts and 1e-9 for those below 1: an addition of
        // 2000 may be off by 2e-6. fabs keeps it positive should a material's energy be negative.
        EXPECT_NEAR(priced.objective_coefficient(x) - unpriced.objective_coefficient(x),
                    price * kwh, 1e-9 * std::max(1.0, std::fabs(price * kwh)))
            << m.name << " at " << price;
      }
      for (const auto& v : unpriced.variables) {
        if (v.name.starts_with("x_")) continue;
        EXPECT_EQ(priced.objective_coefficient(v.name), unpriced.objective_coefficient(v.name));
      }
    }
  }
}

// The coke's carbon must outweigh its own ash's reduction need, and the ores' need is positive.
TEST(ChargeModelCoefficients, CarbonSupplyRowCreditsReductantsAndChargesOres) {
  // Row 6 is the FeMn carbon supply. Its floor at T = 10 is 0.7 MT, so a coefficient above 0.7
  // means that 1 MT of coke would meet it if there were no ore to reduce.
  const ModelSnapshot m = model_for(Product::hc_femn);
  EXPECT_LT(m.coefficient(6, "x_0"), 0.0);
  EXPECT_LT(m.coefficient(6, "x_1"), 0.0);
  EXPECT_GT(m.coefficient(6, "x_2"), 0.7);
}

TEST(ChargeModelCoefficients, AMaterialBringingNothingAppearsOnlyWithItsCost) {
  // Moisture of 1.0 leaves no dry weight, so the CaO given must count for nothing.
  Material water{
      .name = "Sludge", .cost = 5, .group = chemistry::Group::rf, .Moi = 1.0, .CaO = 0.5};
  const ModelSnapshot m =
      model_for({full_ore()}, {water}, fixtures::femn_target(), Product::hc_femn, 1);
  const int sludge = m.index_of("x_1");
  // The variable must be absent from the rows altogether; a stored term with coefficient 0 would
  // fail too.
  for (const auto& row : m.rows) {
    for (const auto& [index, a] : row.terms) EXPECT_NE(index, sludge);
  }
  EXPECT_EQ(m.objective_coefficient("x_1"), 5.0);
}

// An empty or non-positive basicity field means the default slag basicity, for both products.
TEST(ChargeModelTargets, BasicityOfZeroOrLessMeansPointSix) {
  for (const Product product : {Product::hc_femn, Product::hc_simn}) {
    Target reference = target_of(product);
    // Both products are set to 0.6 because the SiMn preset is 0.7: an empty field must fall back
    // to the common default, not to the product's preset.
    reference.S_Basicity = 0.6;
    const ModelSnapshot expected = model_for(model_ores(), model_rfs(), reference, product, 10);
    for (const double basicity : {0.0, -1.0}) {
      Target t = reference;
      t.S_Basicity = basicity;
      EXPECT_EQ(model_for(model_ores(), model_rfs(), t, product, 10), expected)
          << chemistry::product_name(product) << " basicity " << basicity;
    }
    // Shows that the snapshot does react to basicity; without this, the equalities above would
    // also hold for a model that ignored the field.
    Target other = reference;
    other.S_Basicity = 0.9;
    EXPECT_NE(model_for(model_ores(), model_rfs(), other, product, 10), expected);
  }
  EXPECT_EQ(target_basicity(Target{.S_Basicity = 0}), 0.6);
  EXPECT_EQ(target_basicity(Target{.S_Basicity = 1.2}), 1.2);
}

TEST(ChargeModelTargets, SulphurTargetTakesNoPartInTheModel) {
  for (const Product product : {Product::hc_femn, Product::hc_simn}) {
    Target t = target_of(product);
    const ModelSnapshot expected = model_for(model_ores(), model_rfs(), t, product, 10);
    // Far above the preset of 0.05, so any row or penalty that used sulphur would change the
    // snapshot.
    t.S = 3.0;
    EXPECT_EQ(model_for(model_ores(), model_rfs(), t, product, 10), expected);
  }
}

// A benchmark loads these arrays into a bare simplex engine: they must be the built model.
TEST(ChargeModelArrays, HoldTheBuiltModelColumnByColumn) {
  for (const Product product : {Product::hc_femn, Product::hc_simn}) {
    const std::vector<Material> ores = model_ores();
    const std::vector<Material> rfs = model_rfs();
    const MaterialLists lists = compose_material_lists(ores, rfs);
    const RecoveryRates rec = rates_of(product);
    const Target target = target_of(product);
    // The second argument is the number written for an open bound, since a bare engine takes a
    // large finite value there in place of infinity.
    const ChargeModelArrays a =
        charge_model_arrays({lists.lp_mats, rec, target, product, 10}, 1e30);
    const lp::ColumnForm& f = a.form;
    const ModelSnapshot m = model_for(product);

    ASSERT_EQ(f.num_cols, static_cast<int>(m.variables.size()));
    ASSERT_EQ(f.num_rows, static_cast<int>(m.rows.size()));
    EXPECT_EQ(a.column_names, m.variable_names());
    EXPECT_EQ(f.sense, 1.0);
    // Column c owns the entries from start[c] up to, but not including, start[c + 1]. This needs
    // one start more than there are columns, beginning at 0 and ending at the number of entries.
    ASSERT_EQ(f.start.size(), m.variables.size() + 1);
    EXPECT_EQ(f.start.front(), 0);
    EXPECT_EQ(f.start.back(), static_cast<int>(f.value.size()));
    EXPECT_EQ(f.index.size(), f.value.size());

    // Maps the snapshot's infinities to the same number, keeping the sign: -INF becomes -1e30.
    // Finite bounds must match exactly.
    const auto engine = [](double bound) {
      return std::isinf(bound) ? std::copysign(1e30, bound) : bound;
    };
    // The arrays run by column and the snapshot by row, so the entries are regrouped into rows
    // first. Maps make the order of terms irrelevant, and at() throws if a row index is out of
    // range.
    std::vector<std::map<int, double>> rows(m.rows.size());
    for (int col = 0; col < f.num_cols; ++col) {
      EXPECT_EQ(f.col_lo[col], engine(m.variables[col].lb));
      EXPECT_EQ(f.col_up[col], engine(m.variables[col].ub));
      EXPECT_EQ(f.cost[col], m.objective_coefficient(m.variables[col].name));
      for (int e = f.start[col]; e < f.start[col + 1]; ++e) rows.at(f.index[e])[col] = f.value[e];
    }
    for (std::size_t r = 0; r < m.rows.size(); ++r) {
      EXPECT_EQ(f.row_lo[r], engine(m.rows[r].lb));
      EXPECT_EQ(f.row_up[r], engine(m.rows[r].ub));
      const std::map<int, double> expected(m.rows[r].terms.begin(), m.rows[r].terms.end());
      EXPECT_EQ(rows[r], expected) << "row " << r;
    }
  }
}

}  // namespace
}  // namespace smeltwise::optimiser
