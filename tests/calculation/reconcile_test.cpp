// A month reconciled: a month made from a known charge, known recoveries and a known heat loss
// (computed here from the materials, not by the code under test) gives them back; the
// settings found then estimate the month's energy as metered. Faulty months are refused with
// what to mend, and figures a plant should check are warned of.
#include "calculation/reconcile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calculation/assessment.hpp"
#include "calculation/calculation.hpp"
#include "calculation/energy_estimate.hpp"
#include "chemistry/constants.hpp"
#include "chemistry/material_builder.hpp"
#include "common/number_text.hpp"
#include "sheet/sheet.hpp"
#include "support/hand_energy.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::calculation {
namespace {

using chemistry::MW_FRAC;
using chemistry::Product;
using entry::FieldTexts;

std::vector<FieldTexts> ore_rows() {
  return {{{"Ore Name", "Ore A"},
           {"Mois%", "5"},
           {"MnO %", "10"},
           {"MnO2 %", "50"},
           {"Fe2O3 %", "8"},
           {"SiO2 %", "6"},
           {"Al2O3 %", "4"},
           {"CaO %", "1"},
           {"MgO %", "1"},
           {"P2O5 %", "0.1"},
           {"Cost/MT", "200"}},
          {{"Ore Name", "Ore B"},
           {"VM%", "3"},
           {"Mois%", "8"},
           {"MnO %", "40"},
           {"Fe2O3 %", "20"},
           {"SiO2 %", "9"},
           {"P2O5 %", "0.2"},
           {"Cost/MT", "150"}},
          // A row left out (no analysis) that nothing is charged of.
          {{"Ore Name", "Ore C"}, {"Cost/MT", "100"}}};
}

std::vector<FieldTexts> rf_rows() {
  return {{{"Reductants & Fluxs Names", "Coke"},
           {"Moi %", "8"},
           {"Ash %", "12"},
           {"FC %", "85"},
           {"SiO2 %", "50"},
           {"Fe2O3 %", "8"},
           {"Al2O3 %", "30"},
           {"P %", "0.03"},
           {"Cost/MT", "400"}},
          {{"Reductants & Fluxs Names", "Limestone"},
           {"SiO2 %", "2"},
           {"CaO %", "52"},
           {"Cost/MT", "60"}}};
}

// The month's furnace: what it truly recovers and loses.
constexpr chemistry::RecoveryRates TRUE_RATES{0.78, 0.95, 0.12, 0.75, 0.05, 1.0};
constexpr double TRUE_LOSS = 420;  // kWh per MT of metal
constexpr double METAL_MT = 950, SLAG_MT = 820, C_PCT = 6.9;
constexpr double MN_CLOSURE = 0.97, FE_CLOSURE = 1.0, SI_CLOSURE = 0.99;

struct Month {
  chemistry::MonthProduction production;
  std::vector<double> charged_mn_fe_si_p;
  double mwh = 0;
  // Fixed carbon charged, the carbon the reduction takes with the true rates, and the excess
  // the carbon charged is over it.
  double carbon_mt = 0, reduction_mt = 0, excess = 0;
};

// The carbon one tonne's reduction takes to bring the recovered Mn, Fe and Si to the metal: one
// C per O removed.
double hand_reduction_carbon(const chemistry::Contributions& k, const chemistry::RecoveryRates& R) {
  using chemistry::STOICH_C;
  return STOICH_C.MnO * k.Mn_from_MnO * R.Mn + STOICH_C.MnO2 * k.Mn_from_MnO2 * R.Mn +
         STOICH_C.FeO * k.Fe_from_FeO * R.Fe + STOICH_C.Fe2O3 * k.Fe_from_Fe2O3 * R.Fe +
         STOICH_C.SiO2 * k.Si_from_SiO2 * R.Si;
}

std::vector<chemistry::Material> month_materials() {
  std::ostringstream console;
  const chemistry::BuildOutcome built = chemistry::build_materials(ore_rows(), rf_rows(), console);
  std::vector<chemistry::Material> materials = built.ores;
  materials.insert(materials.end(), built.rfs.begin(), built.rfs.end());
  return materials;
}

// The coke that brings `excess` over the reduction's carbon besides the metal's, with the rest
// of the charge as make_month() charges it: the coke's own ash takes reduction carbon too.
double coke_for_excess(double excess) {
  const std::vector<chemistry::Material> m = month_materials();
  const double others[] = {1000, 800, 0, 150};
  double others_reduction = 0;
  for (std::size_t j = 0; j < m.size(); ++j) {
    others_reduction +=
        hand_reduction_carbon(chemistry::compose_contributions(m[j]), TRUE_RATES) * others[j];
  }
  const chemistry::Contributions coke = chemistry::compose_contributions(m[2]);
  return ((1 + excess) * others_reduction + METAL_MT * C_PCT / 100) /
         (coke.C - (1 + excess) * hand_reduction_carbon(coke, TRUE_RATES));
}

// The month the furnace above makes of 1000 MT of Ore A, 800 of Ore B, `coke_mt` of coke and
// 150 of limestone.
Month make_month(double coke_mt = 450) {
  const std::vector<double> tonnes{1000, 800, coke_mt, 150};
  const std::vector<chemistry::Material> materials = month_materials();
  double mn = 0, fe = 0, si = 0, p = 0, kwh = 0, carbon = 0, reduction = 0;
  const chemistry::EnergySettings e = chemistry::default_energy_settings(Product::hc_femn);
  for (std::size_t j = 0; j < materials.size(); ++j) {
    const chemistry::Contributions k = chemistry::compose_contributions(materials[j]);
    mn += k.Mn * tonnes[j];
    fe += k.Fe * tonnes[j];
    si += k.Si * tonnes[j];
    p += k.P * tonnes[j];
    kwh += testing::hand_kwh_per_mt(materials[j], TRUE_RATES, e) * tonnes[j];
    carbon += k.C * tonnes[j];
    reduction += hand_reduction_carbon(k, TRUE_RATES) * tonnes[j];
  }
  kwh += METAL_MT * (e.metal + TRUE_LOSS) - e.excess_carbon * METAL_MT * C_PCT / 100;

  Month m;
  m.carbon_mt = carbon;
  m.reduction_mt = reduction;
  m.excess = (carbon - METAL_MT * C_PCT / 100) / reduction - 1;
  m.charged_mn_fe_si_p = {mn, fe, si, p};
  const auto pct = [](double element_mt) { return element_mt / METAL_MT * 100; };
  m.production.ores_charged_mt = {1000, 800};
  m.production.rfs_charged_mt = {coke_mt, 150};
  m.production.metal = chemistry::MetalTapped{METAL_MT,
                                              pct(TRUE_RATES.Mn * mn),
                                              pct(TRUE_RATES.Fe * fe),
                                              pct(TRUE_RATES.Si * si),
                                              pct(TRUE_RATES.P * p),
                                              C_PCT};
  const auto slag_pct = [](double element_mt, double fraction) {
    return element_mt / fraction / SLAG_MT * 100;
  };
  m.production.slag =
      chemistry::SlagTapped{SLAG_MT, slag_pct((MN_CLOSURE - TRUE_RATES.Mn) * mn, MW_FRAC.MnO),
                            slag_pct((FE_CLOSURE - TRUE_RATES.Fe) * fe, MW_FRAC.FeO),
                            slag_pct((SI_CLOSURE - TRUE_RATES.Si) * si, MW_FRAC.SiO2)};
  m.mwh = kwh / 1000;
  m.production.energy_mwh = m.mwh;
  return m;
}

Result<Reconciliation> run(const chemistry::MonthProduction& month,
                           Product product = Product::hc_femn) {
  std::ostringstream console;
  const std::vector<FieldTexts> ores = ore_rows();
  const std::vector<FieldTexts> rfs = rf_rows();
  return reconcile({product, ores, rfs, month, std::nullopt, 75, 1.5}, console);
}

TEST(Reconcile, GivesBackTheRecoveriesClosuresAndHeatLossOfTheMonth) {
  const Month month = make_month();
  const Result<Reconciliation> r = run(month.production);
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->elements.size(), 4U);
  const double rates[] = {TRUE_RATES.Mn, TRUE_RATES.Fe, TRUE_RATES.Si, TRUE_RATES.P};
  const double settings[] = {0.82, 0.9, 0.1, 0.8};
  const char* names[] = {"Mn", "Fe", "Si", "P"};
  for (std::size_t i = 0; i < 4; ++i) {
    const ElementReconciliation& e = r->elements[i];
    EXPECT_EQ(e.element, names[i]);
    EXPECT_NEAR(e.charged_mt, month.charged_mn_fe_si_p[i], 1e-9 * e.charged_mt);
    ASSERT_TRUE(e.recovery);
    EXPECT_NEAR(*e.recovery, rates[i], 1e-9) << names[i];
    EXPECT_EQ(e.setting, settings[i]);
  }
  const double closures[] = {MN_CLOSURE, FE_CLOSURE, SI_CLOSURE};
  for (std::size_t i = 0; i < 3; ++i) {
    const ElementReconciliation& e = r->elements[i];
    ASSERT_TRUE(e.closure && e.in_slag_mt && e.unaccounted_mt);
    EXPECT_NEAR(*e.closure, closures[i], 1e-9);
    EXPECT_NEAR(*e.unaccounted_mt, (1 - closures[i]) * e.charged_mt, 1e-9 * e.charged_mt);
  }
  EXPECT_FALSE(r->elements[3].closure);  // the slag analysis gives no P
  ASSERT_TRUE(r->loss_kwh_per_mt && r->kwh_per_mt);
  EXPECT_NEAR(*r->loss_kwh_per_mt, TRUE_LOSS, 1e-9 * TRUE_LOSS);
  EXPECT_NEAR(*r->kwh_per_mt, month.mwh * 1000 / METAL_MT, 1e-9);
  // Only the row left out unused is named: nothing of it was charged.
  EXPECT_EQ(r->warnings,
            std::vector<std::string>{"Ore row 3 'Ore C' is left out: it has no oxide above 0"});

  // The settings take them as a plant writes them.
  EXPECT_EQ(r->settings.recovery.Mn, 0.78);
  EXPECT_EQ(r->settings.recovery.Fe, 0.95);
  EXPECT_EQ(r->settings.recovery.Si, 0.12);
  EXPECT_EQ(r->settings.recovery.P, 0.75);
  EXPECT_EQ(r->settings.energy.loss, 420.0);
  EXPECT_EQ(r->changes, (std::vector<std::string>{
                            "Mn recovery 0.82 -> 0.78", "Fe recovery 0.9 -> 0.95",
                            "Si recovery 0.1 -> 0.12", "P recovery 0.8 -> 0.75",
                            "Carbon excess 0.15 -> " +
                                chemistry::setting_text(std::round(month.excess * 1e4) / 1e4),
                            "Heat loss, kWh per MT of metal 350 -> 420"}));
}

// Calculating with the settings found estimates the month's charge at the energy metered; also
// for a month a little short of carbon, whose estimate counts no credit for the carbon it lacks,
// in the reconcile as in every charge's estimate.
TEST(Reconcile, TheSettingsFoundEstimateTheMonthAsMetered) {
  for (const double coke_mt : {450.0, coke_for_excess(-0.03)}) {
    SCOPED_TRACE(coke_mt);
    const Month month = make_month(coke_mt);
    const Result<Reconciliation> r = run(month.production);
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE(r->loss_kwh_per_mt);
    EXPECT_EQ(r->settings.energy.loss, std::round(*r->loss_kwh_per_mt * 100) / 100);
    std::ostringstream console;
    const chemistry::BuildOutcome built =
        chemistry::build_materials(ore_rows(), rf_rows(), console);
    const std::vector<optimiser::ChargeLine> lines{{"Ore A", 1000, 200, 0},
                                                   {"Ore B", 800, 150, 1},
                                                   {"Coke", coke_mt, 400, 2},
                                                   {"Limestone", 150, 60, 3}};
    const chemistry::RecoveryRates rates =
        chemistry::recovery_rates(r->settings, Product::hc_femn, 75, 1.5);
    const Result<ChargeEnergy> e =
        charge_energy(built.ores, built.rfs, lines, METAL_MT, C_PCT, rates, r->settings.energy);
    ASSERT_TRUE(e) << e.error();
    // To the hundredth of a kWh the settings keep the loss to.
    EXPECT_NEAR(e->kwh_per_mt, month.mwh * 1000 / METAL_MT, 0.005);
  }
}

// HC SiMn's stepped rates: the rates found replace the steps, and today's setting is the step.
TEST(Reconcile, ForSiMnTheRatesFoundReplaceTheSteps) {
  const Month month = make_month();
  std::ostringstream console;
  const auto ores = ore_rows();
  const auto rfs = rf_rows();
  // A SiMn furnace reduces about half of the Si charged.
  chemistry::MonthProduction production = month.production;
  production.metal->Si *= 0.5 / TRUE_RATES.Si;
  const Result<Reconciliation> r =
      reconcile({Product::hc_simn, ores, rfs, production, std::nullopt, 62, 16}, console);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->elements[0].setting, 0.9);
  EXPECT_EQ(r->elements[2].setting, 0.6);
  ASSERT_TRUE(r->settings.recovery.Mn && r->settings.recovery.Si);
  EXPECT_NEAR(*r->settings.recovery.Mn, TRUE_RATES.Mn, 1e-9);
  EXPECT_NEAR(*r->settings.recovery.Si, 0.5, 1e-9);
}

struct FaultRow {
  const char* name;
  void (*change)(chemistry::MonthProduction&);
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const FaultRow& row) { return os << row.name; }

class ReconcileRefusals : public ::testing::TestWithParam<FaultRow> {};

TEST_P(ReconcileRefusals, SayWhatToMend) {
  chemistry::MonthProduction month = make_month().production;
  GetParam().change(month);
  const Result<Reconciliation> r = run(month);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), GetParam().message);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ReconcileRefusals, ::testing::Values(
  FaultRow{"missing_metal", [](chemistry::MonthProduction& m) { m.metal.reset(); },
           "The metal tapped is missing: give its MT and its Mn, Fe, Si, P and C %"},
  FaultRow{"zero_charged", [](chemistry::MonthProduction& m) {
             m.ores_charged_mt = {0, 0}; m.rfs_charged_mt = {std::nullopt, 0}; },
           "Nothing is charged: give the MT charged over the month of each material"},
  FaultRow{"no_mn_charged", [](chemistry::MonthProduction& m) { m.ores_charged_mt.clear(); },
           "No Mn is charged: the materials charged bring no MnO or MnO2"},
  FaultRow{"unknown_row", [](chemistry::MonthProduction& m) { m.rfs_charged_mt = {450, 150, 10}; },
           "Reductant/Flux row 3: tonnes are charged for a row the grid does not have (it has 2)"},
  FaultRow{"negative_tonnes", [](chemistry::MonthProduction& m) { m.ores_charged_mt[1] = -5; },
           "Ore row 2 'Ore B': the MT charged -5 is not a number from 0 to 1000000000"},
  FaultRow{"charged_without_analysis", [](chemistry::MonthProduction& m) {
             m.ores_charged_mt.push_back(120); },
           "Ore row 3 'Ore C' is charged 120 MT but cannot be counted: it has no oxide above 0"},
  FaultRow{"metal_without_tonnes", [](chemistry::MonthProduction& m) { m.metal->mt = 0; },
           "Metal tapped: 0 MT is not a tonnage above 0"},
  FaultRow{"slag_share_over_100", [](chemistry::MonthProduction& m) { m.slag->SiO2 = 120; },
           "Slag tapped SiO2 %: 120 is not a percentage from 0 to 100"}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct WarningRow {
  const char* name;
  void (*change)(chemistry::MonthProduction&);
  const char* starts;      // the warning the change adds, as it begins
  const char* holds = "";  // and a part of it further on
};

std::ostream& operator<<(std::ostream& os, const WarningRow& row) { return os << row.name; }

class ReconcileWarnings : public ::testing::TestWithParam<WarningRow> {};

TEST_P(ReconcileWarnings, NameTheFigureAndWhatToCheck) {
  chemistry::MonthProduction month = make_month().production;
  GetParam().change(month);
  const Result<Reconciliation> r = run(month);
  ASSERT_TRUE(r) << r.error();
  bool found = false;
  for (const std::string& w : r->warnings) {
    found = found ||
            (w.rfind(GetParam().starts, 0) == 0 && w.find(GetParam().holds) != std::string::npos);
  }
  EXPECT_TRUE(found) << ::testing::PrintToString(r->warnings);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ReconcileWarnings, ::testing::Values(
  // A metal analysis of twice the Mn: more tapped than charged.
  WarningRow{"recovery_above_one", [](chemistry::MonthProduction& m) { m.metal->Mn *= 1.4; },
             "Mn recovery 1.092 is above 1: more Mn was tapped than charged; check the tonnes"},
  WarningRow{"recovery_below_floor", [](chemistry::MonthProduction& m) { m.metal->Fe *= 0.3; },
             "Fe recovery 0.2850 lies below the 0.3 to 1 a furnace making HC FeMn shows; check the "
             "tonnes charged, the metal tapped and its Fe %; it is not put into the settings "
             "(today's 0.9 stays)"},
  WarningRow{"closure_short", [](chemistry::MonthProduction& m) { m.slag->MnO *= 0.1; },
             "Mn closure 0.799 lies outside 0.9-1.05: ",
             " MT of the Mn charged is found in neither the metal nor the slag"},
  WarningRow{"closure_over", [](chemistry::MonthProduction& m) { m.slag->SiO2 *= 1.2; },
             "Si closure 1.164 lies outside 0.9-1.05: ",
             " MT more Si is found in the metal and the slag than was charged; check the slag"},
  WarningRow{"metal_over_100", [](chemistry::MonthProduction& m) { m.metal->C = 40; },
             "The metal's analysis adds up to "},
  WarningRow{"loss_below_zero", [](chemistry::MonthProduction& m) { *m.energy_mwh *= 0.5; },
             "Heat loss -"},
  // A recovery outside its setting's range is found and shown, but not put into the settings.
  WarningRow{"not_put_in", [](chemistry::MonthProduction& m) { m.metal->P *= 1.5; },
             "P recovery 1.125 is above 1: more P was tapped than charged; check the tonnes charged "
             "and the P of the metal and of the materials; it is not put into the settings "
             "(today's 0.8 stays)"},
  WarningRow{"femn_si_above_range", [](chemistry::MonthProduction& m) { m.metal->Si *= 5; },
             "Si recovery 0.6000 lies above the 0.01 to 0.5 a furnace making HC FeMn shows; "},
  WarningRow{"loss_above_range", [](chemistry::MonthProduction& m) { *m.energy_mwh *= 3; },
             "Heat loss ", " kWh per MT lies above the 3000 a furnace loses: the energy metered is far above"}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The tonnes a closure warning names are the month's own, with the sign the words give them:
// worked here from the month made, not from the code's figures.
TEST(Reconcile, AClosureWarningNamesTheTonnesFoundOrMissing) {
  const Month month = make_month();
  const double mn = month.charged_mn_fe_si_p[0], si = month.charged_mn_fe_si_p[2];
  struct Case {
    void (*change)(chemistry::MonthProduction&);
    std::string words;
  };
  const Case cases[] = {
      // A tenth of the MnO in the slag: 90 % of the slag's Mn is missing.
      {[](chemistry::MonthProduction& m) { m.slag->MnO *= 0.1; },
       fixed((1 - TRUE_RATES.Mn - 0.1 * (MN_CLOSURE - TRUE_RATES.Mn)) * mn, 3) +
           " MT of the Mn charged is found in neither the metal nor the slag"},
      // A fifth more SiO2 in the slag than there was: more found than charged.
      {[](chemistry::MonthProduction& m) { m.slag->SiO2 *= 1.2; },
       fixed((TRUE_RATES.Si + 1.2 * (SI_CLOSURE - TRUE_RATES.Si) - 1) * si, 3) +
           " MT more Si is found in the metal and the slag than was charged"},
  };
  for (const Case& c : cases) {
    chemistry::MonthProduction production = month.production;
    c.change(production);
    const Result<Reconciliation> r = run(production);
    ASSERT_TRUE(r) << r.error();
    bool found = false;
    for (const std::string& w : r->warnings) found = found || w.find(": " + c.words) != w.npos;
    EXPECT_TRUE(found) << c.words << "\n" << ::testing::PrintToString(r->warnings);
  }
}

// A month whose Fe recovery is not put in (more Fe tapped than charged): the heat loss shown is
// the one put in, fitted to today's Fe rate that the settings keep, so that calculating the
// month's charge with the settings gives back the energy metered.
TEST(Reconcile, TheHeatLossShownIsTheOnePutInFittedToTheRatesPutIn) {
  const Month month = make_month();
  chemistry::MonthProduction production = month.production;
  production.metal->Fe *= 1.2;
  const Result<Reconciliation> r = run(production);
  ASSERT_TRUE(r) << r.error();
  ASSERT_TRUE(r->elements[1].recovery);
  EXPECT_GT(*r->elements[1].recovery, 1);
  EXPECT_EQ(r->settings.recovery.Fe, 0.9);
  ASSERT_TRUE(r->loss_kwh_per_mt);
  EXPECT_NEAR(*r->loss_kwh_per_mt, r->settings.energy.loss, 0.005);
  EXPECT_EQ(r->changes.back(), "Heat loss, kWh per MT of metal 350 -> " +
                                   chemistry::setting_text(r->settings.energy.loss));

  std::ostringstream console;
  const chemistry::BuildOutcome built = chemistry::build_materials(ore_rows(), rf_rows(), console);
  const std::vector<optimiser::ChargeLine> lines{{"Ore A", 1000, 200, 0},
                                                 {"Ore B", 800, 150, 1},
                                                 {"Coke", 450, 400, 2},
                                                 {"Limestone", 150, 60, 3}};
  const Result<ChargeEnergy> e = charge_energy(
      built.ores, built.rfs, lines, METAL_MT, production.metal->C,
      chemistry::recovery_rates(r->settings, Product::hc_femn, 75, 1.5), r->settings.energy);
  ASSERT_TRUE(e) << e.error();
  EXPECT_NEAR(e->kwh_per_mt, month.mwh * 1000 / METAL_MT, 0.005);
  bool said = false;
  for (const std::string& w : r->warnings) {
    said = said || w.ends_with(
                       "is fitted to the recoveries put into the settings: Fe at today's "
                       "0.9 in place of the " +
                       fixed(*r->elements[1].recovery, 4) + " found");
  }
  EXPECT_TRUE(said) << ::testing::PrintToString(r->warnings);
}

struct KeptOutRow {
  const char* name;
  void (*change)(chemistry::MonthProduction&);
  const char* label;  // the setting that keeps today's value
  const char* warning_starts;
};

std::ostream& operator<<(std::ostream& os, const KeptOutRow& row) { return os << row.name; }

class ReconcileKeepsOut : public ::testing::TestWithParam<KeptOutRow> {};

// What no furnace can show is shown and said, and today's setting stays.
TEST_P(ReconcileKeepsOut, WhatNoFurnaceShows) {
  const KeptOutRow& row = GetParam();
  chemistry::MonthProduction month = make_month().production;
  row.change(month);
  const Result<Reconciliation> r = run(month);
  ASSERT_TRUE(r) << r.error();
  const chemistry::FurnaceSettings today = chemistry::default_furnace_settings(Product::hc_femn);
  for (const chemistry::SettingField& field : chemistry::setting_fields(Product::hc_femn)) {
    if (field.label != row.label) continue;
    EXPECT_EQ(field.get(r->settings), field.get(today));
  }
  for (const std::string& change : r->changes) EXPECT_FALSE(change.starts_with(row.label));
  bool found = false;
  for (const std::string& w : r->warnings) found = found || w.starts_with(row.warning_starts);
  EXPECT_TRUE(found) << ::testing::PrintToString(r->warnings);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ReconcileKeepsOut, ::testing::Values(
  // Recoveries near 0 that a hostile month gave; 0.78 x 0.0159 = 0.0124.
  KeptOutRow{"mn_near_zero", [](chemistry::MonthProduction& m) { m.metal->Mn *= 0.0159; },
             "Mn recovery", "Mn recovery 0.0124 lies below the 0.3 to 1"},
  KeptOutRow{"mn_below_floor", [](chemistry::MonthProduction& m) { m.metal->Mn *= 0.2 / 0.78; },
             "Mn recovery", "Mn recovery 0.2000 lies below the 0.3 to 1"},
  KeptOutRow{"fe_near_zero", [](chemistry::MonthProduction& m) { m.metal->Fe *= 0.001 / 0.95; },
             "Fe recovery", "Fe recovery 0.0010 lies below the 0.3 to 1"},
  KeptOutRow{"femn_si_near_zero", [](chemistry::MonthProduction& m) { m.metal->Si *= 0.0001 / 0.12; },
             "Si recovery", "Si recovery 0.0001 lies below the 0.01 to 0.5"},
  KeptOutRow{"p_near_zero", [](chemistry::MonthProduction& m) { m.metal->P *= 0.0021 / 0.75; },
             "P recovery", "P recovery 0.0021 lies below the 0.3 to 1"},
  KeptOutRow{"loss_below_zero", [](chemistry::MonthProduction& m) { *m.energy_mwh *= 0.5; },
             "Heat loss, kWh per MT of metal", "Heat loss -"},
  // kWh typed where MWh are asked: 0.04 MWh for 950 MT of metal.
  KeptOutRow{"energy_rounds_to_zero", [](chemistry::MonthProduction& m) { m.energy_mwh = 0.04; },
             "Heat loss, kWh per MT of metal",
             "Energy metered 0.04 MWh is 0.0 kWh per MT of the 950.000 MT of metal: no furnace"}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// An energy that rounds to 0 kWh per MT fits no heat loss at all.
TEST(Reconcile, AnEnergyThatRoundsToZeroFitsNoHeatLoss) {
  chemistry::MonthProduction month = make_month().production;
  month.energy_mwh = 0.04;
  const Result<Reconciliation> r = run(month);
  ASSERT_TRUE(r) << r.error();
  ASSERT_TRUE(r->kwh_per_mt);
  EXPECT_NEAR(*r->kwh_per_mt, 40.0 / METAL_MT, 1e-12);
  EXPECT_FALSE(r->loss_kwh_per_mt);
}

// A month made from a known charge and a known excess: the carbon comes back as charged, the
// excess to 1e-9 and each reductant's rate to the kg.
TEST(ReconcileCarbon, GivesBackTheExcessAndTheCokeRateOfTheMonth) {
  constexpr double EXCESS = 0.2134;
  const double coke_mt = coke_for_excess(EXCESS);
  const Month month = make_month(coke_mt);
  ASSERT_NEAR(month.excess, EXCESS, 1e-12);
  const Result<Reconciliation> r = run(month.production);
  ASSERT_TRUE(r) << r.error();
  const CarbonReconciliation& c = r->carbon;
  EXPECT_NEAR(c.charged_mt, month.carbon_mt, 1e-9 * month.carbon_mt);
  EXPECT_NEAR(c.charged_kg_per_mt, month.carbon_mt * 1000 / METAL_MT, 1e-9);
  EXPECT_NEAR(c.reduction_mt, month.reduction_mt, 1e-9 * month.reduction_mt);
  EXPECT_NEAR(c.metal_mt, METAL_MT * C_PCT / 100, 1e-9);
  ASSERT_TRUE(c.excess_found);
  EXPECT_NEAR(*c.excess_found, EXCESS, 1e-9);
  EXPECT_EQ(c.excess_setting, 0.15);
  EXPECT_NEAR(c.ratio_to_need,
              month.carbon_mt / (1.15 * month.reduction_mt + METAL_MT * C_PCT / 100), 1e-9);
  // Limestone brings no carbon: the coke is the one reductant.
  const chemistry::Contributions coke = chemistry::compose_contributions(month_materials()[2]);
  ASSERT_EQ(c.reductants.size(), 1U);
  EXPECT_EQ(c.reductants[0].name, "Coke");
  EXPECT_NEAR(c.reductants[0].kg_per_mt, coke_mt * 1000 / METAL_MT, 1e-9);
  EXPECT_NEAR(c.reductants[0].carbon_kg_per_mt, coke_mt * coke.C * 1000 / METAL_MT, 1e-9);
  EXPECT_EQ(r->settings.carbon_excess, EXCESS);
  EXPECT_NE(std::find(r->changes.begin(), r->changes.end(), "Carbon excess 0.15 -> 0.2134"),
            r->changes.end());
}

struct CarbonRow {
  const char* name;
  void (*change)(chemistry::MonthProduction&);
  const char* warning_starts;
  const char* warning_holds;
  bool excess_found;
};

std::ostream& operator<<(std::ostream& os, const CarbonRow& row) { return os << row.name; }

class ReconcileCarbonWarnings : public ::testing::TestWithParam<CarbonRow> {};

// A month whose carbon no furnace could have is said, with what to check, and its excess stays
// out of the settings.
TEST_P(ReconcileCarbonWarnings, SayWhatToCheckAndKeepTheExcessOut) {
  const CarbonRow& row = GetParam();
  chemistry::MonthProduction month = make_month().production;
  row.change(month);
  const Result<Reconciliation> r = run(month);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->carbon.excess_found.has_value(), row.excess_found);
  EXPECT_EQ(r->settings.carbon_excess, 0.15);
  for (const std::string& change : r->changes) EXPECT_FALSE(change.starts_with("Carbon excess"));
  bool found = false;
  for (const std::string& w : r->warnings) {
    found =
        found || (w.starts_with(row.warning_starts) && w.find(row.warning_holds) != w.npos &&
                  w.ends_with("no carbon excess is put into the settings (today's 0.15 stays)"));
  }
  EXPECT_TRUE(found) << ::testing::PrintToString(r->warnings);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ReconcileCarbonWarnings, ::testing::Values(
  // A third of the coke: less carbon than the metal and its reduction take.
  CarbonRow{"too_little_carbon", [](chemistry::MonthProduction& m) { m.rfs_charged_mt[0] = 150; },
            "Carbon excess found -", " MT of fixed carbon charged is less than the metal's 65.550 MT", true},
  CarbonRow{"no_reductant_charged", [](chemistry::MonthProduction& m) { m.rfs_charged_mt[0] = 0; },
            "No fixed carbon is charged: the carbon the reduction (", " MT) and the metal (65.550 MT) take", false},
  CarbonRow{"metal_without_c", [](chemistry::MonthProduction& m) { m.metal->C = 0; },
            "The metal tapped holds no C, yet high-carbon metal is saturated with it", "check the metal's C %", true},
  // Three times the coke: far beyond any furnace's excess.
  CarbonRow{"excess_above_range", [](chemistry::MonthProduction& m) { m.rfs_charged_mt[0] = 1350; },
            "Carbon excess found ", " lies above the 0 to 1 the settings take: the carbon charged is ", true},
  // The metal typed in thousands of MT: every rate is left out, and an excess counted with
  // today's rates against a metal of almost no carbon would look like a furnace's.
  CarbonRow{"metal_in_thousands", [](chemistry::MonthProduction& m) { m.metal->mt /= 1000; },
            "Carbon excess found ", " counts the reduction with recoveries that are not the month's (Mn at today's 0.82 in place of the 0.0008 found, ", true}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Calculation hooks that answer like a user who reads every box and lets the progress run.
class QuietHooks : public CalculationHooks {
 public:
  void show_box(const Box&) override {}
  void write_target(const std::string&, const std::string&) override {}
  bool run_progress() override { return true; }
};

// After the excess found is put into the settings, the next calculation's carbon supply row
// takes it: the fixed carbon of the charge found is the metal's carbon plus (1 + that excess)
// times its reduction carbon, where with today's settings it was (1 + 0.15) times.
TEST(ReconcileCarbon, TheNextChargesCarbonSupplyRowUsesTheExcessFound) {
  const auto example = sheet::load_sheet(SMELTWISE_SOURCE_DIR "/examples/hc_femn.json");
  ASSERT_TRUE(example) << example.error();
  chemistry::MonthProduction month;
  month.ores_charged_mt = {10700, 2970, 7680, 8140};
  month.rfs_charged_mt = {7460, std::nullopt, std::nullopt, 1950};
  month.metal = chemistry::MetalTapped{11400, 75.4, 16.1, 1.1, 0.11, 6.9};
  std::ostringstream console;
  const Result<Reconciliation> r = reconcile(
      {Product::hc_femn, example->ores, example->reductants_fluxes, month, std::nullopt, 75, 1.5},
      console);
  ASSERT_TRUE(r) << r.error();
  ASSERT_TRUE(r->carbon.excess_found);
  const double put_in = r->settings.carbon_excess;
  EXPECT_EQ(put_in, std::round(*r->carbon.excess_found * 1e4) / 1e4);
  EXPECT_GT(put_in, 0.2);  // far enough from today's 0.15 to tell the two apart

  for (const double excess : {0.15, put_in}) {
    chemistry::FurnaceSettings furnace = r->settings;
    furnace.carbon_excess = excess;
    CalculationInput in;
    in.product = Product::hc_femn;
    in.targets = example->targets;
    in.ore_rows = example->ores;
    in.rf_rows = example->reductants_fluxes;
    in.furnace = furnace;
    QuietHooks hooks;
    testing::RecordingLog log;
    const CalculationOutcome out = run_calculation(in, hooks, {console, log});
    ASSERT_EQ(out.status, CalculationOutcome::Status::solved);
    const chemistry::RecoveryRates rates =
        chemistry::recovery_rates(furnace, Product::hc_femn, 75, 1.5);
    const auto a = assess_charge(out.ores, out.rfs, out.result.lines, out.T, out.target.C, rates);
    ASSERT_TRUE(a) << a.error();
    const double metal_carbon = out.T * out.target.C / 100;
    EXPECT_NEAR((a->carbon_charged - metal_carbon) / a->carbon_reduction - 1, excess, 1e-6);
  }
}

// The month of the very charge the model planned, tapped as the assessment says: the reconcile
// gives back the settings it was planned with, the carbon excess of its carbon supply row too
// (HC SiMn, whose reduction carbon is mostly the Si's).
TEST(ReconcileCarbon, TheMonthOfAPlannedChargeGivesBackItsSettings) {
  const auto example = sheet::load_sheet(SMELTWISE_SOURCE_DIR "/examples/hc_simn.json");
  ASSERT_TRUE(example) << example.error();
  CalculationInput in;
  in.product = Product::hc_simn;
  in.targets = example->targets;
  in.ore_rows = example->ores;
  in.rf_rows = example->reductants_fluxes;
  QuietHooks hooks;
  std::ostringstream console;
  testing::RecordingLog log;
  const CalculationOutcome out = run_calculation(in, hooks, {console, log});
  ASSERT_EQ(out.status, CalculationOutcome::Status::solved);
  const chemistry::FurnaceSettings today = chemistry::default_furnace_settings(Product::hc_simn);
  const chemistry::RecoveryRates rates =
      chemistry::recovery_rates(today, Product::hc_simn, out.target.Mn, out.target.Si);
  const auto a = assess_charge(out.ores, out.rfs, out.result.lines, out.T, out.target.C, rates);
  ASSERT_TRUE(a) << a.error();

  constexpr double MONTH_T = 10000;  // MT of metal: the charge of 1 MT, ten thousand times
  chemistry::MonthProduction month;
  for (const auto& line : out.result.lines) {
    for (const auto& [rows, charged] :
         {std::pair{&example->ores, &month.ores_charged_mt},
          std::pair{&example->reductants_fluxes, &month.rfs_charged_mt}}) {
      for (std::size_t r = 0; r < rows->size(); ++r) {
        const bool ore = rows == &example->ores;
        if (entry::text_of((*rows)[r], ore ? "Ore Name" : "Reductants & Fluxs Names") !=
            line.name) {
          continue;
        }
        if (charged->size() <= r) charged->resize(r + 1);
        (*charged)[r] = line.weight * MONTH_T / out.T;
      }
    }
  }
  const AchievedMetal& m = a->achieved;
  month.metal = chemistry::MetalTapped{MONTH_T, m.Mn, m.Fe, m.Si, m.P, m.C};
  const Result<Reconciliation> r =
      reconcile({Product::hc_simn, example->ores, example->reductants_fluxes, month, std::nullopt,
                 out.target.Mn, out.target.Si},
                console);
  ASSERT_TRUE(r) << r.error();
  ASSERT_TRUE(r->carbon.excess_found);
  EXPECT_NEAR(*r->carbon.excess_found, today.carbon_excess, 1e-6);
  EXPECT_NEAR(r->carbon.ratio_to_need, 1.0, 1e-6);
  EXPECT_EQ(r->settings.carbon_excess, today.carbon_excess);
  EXPECT_NEAR(r->carbon.charged_mt, a->carbon_charged * MONTH_T / out.T, 1e-6 * MONTH_T);
  EXPECT_EQ(r->warnings, std::vector<std::string>{});
}

}  // namespace
}  // namespace smeltwise::calculation
