// The results of a solved charge as the window and the command-line program show them: the
// worked example end to end, which target texts are read and how, the Fe write-back text, and
// the charges that show no results.
#include "calculation/charge_results.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/number_text.hpp"
#include "support/worked_example.hpp"

namespace smeltwise::calculation {
namespace {

namespace figures = smeltwise::testing::worked_figures;
using chemistry::Product;
using optimiser::ChargeLine;

// The HC FeMn presets after the Calculate command wrote Fe by difference.
entry::FieldTexts femn_targets() {
  return {{"Mn %", "75"},  {"Fe %", "16.25"}, {"Si %", "1.5"},       {"C %", "7.0"},
          {"P %", "0.20"}, {"S %", "0.05"},   {"S.Basicity", "0.6"}, {"Total MT", "1.0"}};
}

// The Target the Calculate command builds from them.
chemistry::Target femn_target() { return {75, 1.5, 16.25, 7.0, 0.20, 0.05, 0.6}; }

struct Shown {
  ResultsOutcome outcome;
  std::string console;
};

Shown show(const entry::FieldTexts& targets, const std::vector<ChargeLine>& lines, double T = 1.0,
           Product product = Product::hc_femn, const chemistry::Target& target = femn_target(),
           const std::optional<TodaysCharge>& today = std::nullopt) {
  std::ostringstream console;
  const auto example = smeltwise::testing::worked_example();
  Shown shown{charge_results(product, target, targets, example.ores,
                             {smeltwise::testing::free_coke()}, lines, T, console, {}, today),
              {}};
  shown.console = console.str();
  return shown;
}

TEST(ChargeResults, WorkedExampleShowsItsKnownFigures) {
  const Shown shown = show(femn_targets(), smeltwise::testing::worked_example().lines);
  ASSERT_TRUE(shown.outcome.shows_results());
  EXPECT_FALSE(shown.outcome.box.has_value());
  const ChargeResults& r = *shown.outcome.results;

  const std::vector<std::string> targets{"75.000", "16.250", "1.500", "7.000", "0.200", "0.050"};
  ASSERT_EQ(r.composition.size(), 6U);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(r.composition[i].element, figures::ELEMENTS[i]);
    EXPECT_EQ(fixed(r.composition[i].target, 3), targets[i]) << figures::ELEMENTS[i];
    EXPECT_EQ(fixed(r.composition[i].achieved, 3), figures::ACHIEVED[i]) << figures::ELEMENTS[i];
  }
  EXPECT_EQ(fixed(r.assessment.slag_mass, 3), figures::SLAG_MASS);
  EXPECT_EQ(fixed(r.slag_metal_ratio, 3), figures::SLAG_MASS);
  EXPECT_EQ(fixed(r.assessment.basicity, 3), figures::BASICITY);
  ASSERT_EQ(r.slag.size(), figures::SLAG_SHARES.size());
  for (std::size_t i = 0; i < r.slag.size(); ++i) {
    EXPECT_EQ(r.slag[i].oxide, figures::SLAG_SHARES[i].first);
    EXPECT_EQ(fixed(r.slag[i].share_pct, 2), figures::SLAG_SHARES[i].second);
  }
  ASSERT_EQ(r.balance.size(), 1U);
  EXPECT_EQ(r.balance[0].material, "Ore W");
  EXPECT_DOUBLE_EQ(r.balance[0].total_cost, 300.0);
  EXPECT_DOUBLE_EQ(r.assessment.grand_total, figures::GRAND_TOTAL);
  // The Fe row shows the Fe by difference; the field then takes the achieved Fe.
  EXPECT_EQ(r.fe_text, "9.000");
  EXPECT_EQ(shown.console, "");
}

// The assessment takes the metal's C from the Target (C after the clamp); the target column shows
// the "C %" field as it reads when drawn.
TEST(ChargeResults, AchievedCarbonIsTheTargetsC) {
  chemistry::Target target = femn_target();
  target.C = 6.55;
  const Shown shown = show(femn_targets(), smeltwise::testing::worked_example().lines, 1.0,
                           Product::hc_femn, target);
  ASSERT_TRUE(shown.outcome.shows_results());
  EXPECT_EQ(shown.outcome.results->composition[3].achieved, 6.55);
  EXPECT_EQ(shown.outcome.results->composition[3].target, 7.0);
}

// The target column reads each field leniently; an unreadable text shows 0 after its console
// line.
TEST(ChargeResults, TargetTextsAreReadLeniently) {
  entry::FieldTexts targets = femn_targets();
  targets["P %"] = "1,234.5";
  targets["S %"] = "$12";
  targets["Si %"] = ".";
  targets.erase("Mn %");
  const Shown shown = show(targets, smeltwise::testing::worked_example().lines);
  ASSERT_TRUE(shown.outcome.shows_results());
  const auto& rows = shown.outcome.results->composition;
  EXPECT_EQ(fixed(rows[0].target, 3), "0.000");
  EXPECT_EQ(fixed(rows[2].target, 3), "0.000");
  EXPECT_EQ(fixed(rows[4].target, 3), "1234.500");
  EXPECT_EQ(fixed(rows[5].target, 3), "12.000");
  // Only the unreadable Si text speaks, and once: HC FeMn reads no recovery from the fields.
  EXPECT_EQ(shown.console.rfind("Warning: Could not convert '.' to float: ", 0), 0U)
      << shown.console;
  EXPECT_EQ(shown.console.find('\n'), shown.console.size() - 1) << shown.console;
}

// Slag/metal ratio and the line totals follow T and every line, same-named ones included.
TEST(ChargeResults, BalanceListsEveryLineWithItsOwnTotal) {
  const std::vector<ChargeLine> lines{{"Ore W", 2.5, 120.40, 0}, {"Ore W", 1.0, 100.0}};
  const Shown shown = show(femn_targets(), lines, 2.0);
  ASSERT_TRUE(shown.outcome.shows_results());
  const ChargeResults& r = *shown.outcome.results;
  ASSERT_EQ(r.balance.size(), 2U);
  EXPECT_EQ(fixed(r.balance[0].weight, 3), "2.500");
  EXPECT_EQ(fixed(r.balance[0].cost_per_mt, 2), "120.40");
  EXPECT_EQ(fixed(r.balance[0].total_cost, 2), "301.00");
  EXPECT_EQ(fixed(r.balance[1].total_cost, 2), "100.00");
  EXPECT_DOUBLE_EQ(r.slag_metal_ratio, r.assessment.slag_mass / 2.0);
}

TEST(ChargeResults, ChargesThatShowNoResults) {
  const Shown empty = show(femn_targets(), {});
  EXPECT_FALSE(empty.outcome.shows_results());
  EXPECT_EQ(empty.outcome.box, (Box{Box::Kind::error, "Error", "No valid solution found"}));

  const Shown ghost = show(femn_targets(), {{"Ghost", 1.0, 1.0}});
  EXPECT_FALSE(ghost.outcome.shows_results());
  EXPECT_EQ(ghost.outcome.box,
            (Box{Box::Kind::error, "Popup Error", "Unknown material in charge: 'Ghost'"}));

  const Shown no_metal = show(femn_targets(), smeltwise::testing::worked_example().lines, 0.0);
  ASSERT_FALSE(no_metal.outcome.shows_results());
  EXPECT_EQ(no_metal.outcome.box->title, "Popup Error");
}

// Lines that are no charge: a weight that is not a number (a recovery near 0 asks for one
// without bound) or a metal without Mn. Nothing is shown, nan and inf least of all.
TEST(ChargeResults, LinesThatAreNoValidCharge) {
  struct Row {
    const char* why;
    std::vector<ChargeLine> lines;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Row> rows{
      {"infinite weight",
       {{"Ore W", inf, 150.0, 0}},
       "No valid solution found: the weight of 'Ore W' is not a finite number"},
      {"weight not a number",
       {{"Ore W", 1.0, 150.0, 0}, {"Ore W", std::nan(""), 150.0, 0}},
       "No valid solution found: the weight of 'Ore W' is not a finite number"},
      {"figure beyond a double",
       {{"Ore W", 1e308, 150.0, 0}, {"Ore W", 1e308, 150.0, 0}},
       "No valid solution found: the charge's Mn is not a finite number"},
      {"no ore at all",
       {{"Ore W", 0.0, 150.0, 0}},
       "No valid solution found: the charge makes no Mn"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const Shown shown = show(femn_targets(), row.lines);
    EXPECT_FALSE(shown.outcome.shows_results());
    EXPECT_TRUE(shown.outcome.no_valid_charge);
    EXPECT_EQ(shown.outcome.box, (Box{Box::Kind::error, "Error", row.text}));
  }
  // A little Mn is a charge, however poor.
  const Shown poor = show(femn_targets(), {{"Ore W", 0.01, 150.0, 0}});
  EXPECT_TRUE(poor.outcome.shows_results());
  EXPECT_FALSE(poor.outcome.no_valid_charge);
  // An empty "Mn %" asks for no Mn: a charge without it is the charge asked for.
  chemistry::Target no_mn = femn_target();
  no_mn.Mn = 0;
  entry::FieldTexts fields = femn_targets();
  fields["Mn %"] = "";
  const Shown none_asked = show(fields, {{"Ore W", 0.0, 150.0, 0}}, 1.0, Product::hc_femn, no_mn);
  EXPECT_TRUE(none_asked.outcome.shows_results());
  EXPECT_FALSE(none_asked.outcome.no_valid_charge);
}

// HC SiMn recoveries step by the Target's Mn and Si; the fields are not read again for them.
TEST(ChargeResults, SimnRecoveriesFollowTheTargetsMnAndSi) {
  entry::FieldTexts fields = femn_targets();
  fields["Mn %"] = "60";
  fields["Si %"] = "14";
  chemistry::Target low = femn_target();
  low.Mn = 60;
  low.Si = 14;
  chemistry::Target high = low;
  high.Mn = 68;
  high.Si = 20;
  const auto lines = smeltwise::testing::worked_example().lines;
  const Shown a = show(fields, lines, 1.0, Product::hc_simn, low);
  const Shown b = show(fields, lines, 1.0, Product::hc_simn, high);
  ASSERT_TRUE(a.outcome.shows_results() && b.outcome.shows_results());
  EXPECT_NE(a.outcome.results->assessment.achieved.Si, b.outcome.results->assessment.achieved.Si);
  EXPECT_DOUBLE_EQ(b.outcome.results->assessment.achieved.Si,
                   a.outcome.results->assessment.achieved.Si * 0.6 / 0.54);

  // An unreadable Si field is warned about once, by the Si row; the recoveries do not read it.
  fields["Si %"] = ".";
  const Shown unread = show(fields, lines, 1.0, Product::hc_simn, low);
  ASSERT_TRUE(unread.outcome.shows_results());
  EXPECT_EQ(unread.outcome.results->assessment.achieved.Si,
            a.outcome.results->assessment.achieved.Si);
  EXPECT_EQ(unread.console,
            "Warning: Could not convert '.' to float: could not convert string to float: '.'\n");
}

// Today's charge is set against the optimised one on the results' own road: assessed with the
// same C and recoveries, the windows judged against the targets shown, the saving against the
// optimised cost. A charge that cannot be compared leaves the results standing, with the reason.
TEST(ChargeResults, TodaysChargeIsComparedWithTheResults) {
  const auto example = smeltwise::testing::worked_example();
  const std::vector<ChargeLine> cheaper{{"Ore W", 1.5, 150.0, 0}};
  std::vector<ChargeLine> today = example.lines;
  today.push_back({"Coke K", 0.32, 0.0});
  const Shown shown = show(femn_targets(), cheaper, 1.0, Product::hc_femn, femn_target(),
                           TodaysCharge{today, 1500.0});
  ASSERT_TRUE(shown.outcome.shows_results());
  EXPECT_FALSE(shown.outcome.current_failure);
  const ChargeResults& r = *shown.outcome.results;
  ASSERT_TRUE(r.current.has_value());
  EXPECT_EQ(r.current->lines, today);
  EXPECT_DOUBLE_EQ(r.current->total_cost, figures::GRAND_TOTAL);
  EXPECT_DOUBLE_EQ(r.current->saving, figures::GRAND_TOTAL - 225.0);
  ASSERT_TRUE(r.current->saving_per_month.has_value());
  EXPECT_DOUBLE_EQ(*r.current->saving_per_month, 75.0 * 1500.0);
  EXPECT_EQ(fixed(r.current->assessment.achieved.Mn, 3), figures::ACHIEVED[0]);
  EXPECT_EQ(r.current->assessment.achieved.C, 7.0);
  EXPECT_EQ(r.current->misses.front(), "Mn 65.60 % below its window 74.25-75.75 %");

  const Shown without = show(femn_targets(), cheaper);
  ASSERT_TRUE(without.outcome.shows_results());
  EXPECT_FALSE(without.outcome.results->current);
  EXPECT_FALSE(without.outcome.current_failure);

  const Shown ghost = show(femn_targets(), cheaper, 1.0, Product::hc_femn, femn_target(),
                           TodaysCharge{{{"Ghost", 1.0, 10.0}}, std::nullopt});
  ASSERT_TRUE(ghost.outcome.shows_results());
  EXPECT_FALSE(ghost.outcome.results->current);
  ASSERT_TRUE(ghost.outcome.current_failure);
  EXPECT_EQ(*ghost.outcome.current_failure,
            "Today's charge cannot be assessed: Unknown material in charge: 'Ghost'");

  // Today's charge without a reductant cannot make the metal it is credited with: the results
  // stand, with no saving against it and the reason.
  const Shown bare = show(femn_targets(), cheaper, 1.0, Product::hc_femn, femn_target(),
                          TodaysCharge{example.lines, 1500.0});
  ASSERT_TRUE(bare.outcome.shows_results());
  EXPECT_FALSE(bare.outcome.results->current);
  ASSERT_TRUE(bare.outcome.current_failure);
  EXPECT_EQ(*bare.outcome.current_failure,
            "Today's charge cannot be compared: it charges no fixed carbon, while reducing its Mn, "
            "Fe and Si takes 0.171 MT (for 1.000 MT of metal)");

  // Without results there is nothing to set today's charge against.
  const Shown none = show(femn_targets(), {}, 1.0, Product::hc_femn, femn_target(),
                          TodaysCharge{example.lines, std::nullopt});
  EXPECT_FALSE(none.outcome.shows_results());
  EXPECT_FALSE(none.outcome.current_failure);
}

// The workbook's sheet is named after the product the charge was made for.
TEST(ChargeResults, KeepTheProductOfTheCharge) {
  const auto lines = smeltwise::testing::worked_example().lines;
  for (const Product product : {Product::hc_femn, Product::hc_simn}) {
    const Shown shown = show(femn_targets(), lines, 1.0, product);
    ASSERT_TRUE(shown.outcome.shows_results());
    EXPECT_EQ(shown.outcome.results->product, product);
  }
}

struct SlagNoteRow {
  const char* name;
  Product product;
  double price;
  double slag_weight;  // 0: the product's default
  bool note;
};

class SlagHeatNote : public ::testing::TestWithParam<SlagNoteRow> {};

// The slag surcharge stands for the slag's cost, its heat among it: only a priced energy at the
// default surcharge counts that heat twice, and the energy's figures say so.
TEST_P(SlagHeatNote, StandsWithThePricedEnergyAtTheDefaultSurcharge) {
  const SlagNoteRow& row = GetParam();
  chemistry::FurnaceSettings settings = chemistry::default_furnace_settings(row.product);
  settings.energy.price_per_kwh = row.price;
  if (row.slag_weight > 0) settings.penalties.slag = row.slag_weight;
  const auto example = smeltwise::testing::worked_example();
  std::ostringstream console;
  const ResultsOutcome outcome =
      charge_results(row.product, femn_target(), femn_targets(), example.ores, {}, example.lines,
                     1.0, console, settings);
  ASSERT_TRUE(outcome.shows_results());
  const std::vector<std::string>& notes = outcome.results->energy_notes;
  ASSERT_EQ(notes.size(), row.note ? 1U : 0U);
  if (row.note) {
    EXPECT_EQ(notes[0],
              "The slag surcharge of 500 per MT of slag stands for the slag's cost, its heat among "
              "it; with energy priced at " +
                  chemistry::setting_text(row.price) +
                  " per kWh, the slag's heat now counts a second time, in the energy. Furnace "
                  "Settings can lower the surcharge (Slag penalty).");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SlagHeatNote,
    ::testing::Values(SlagNoteRow{"femn_priced", Product::hc_femn, 0.08, 0, true},
                      SlagNoteRow{"simn_priced", Product::hc_simn, 0.12, 0, true},
                      SlagNoteRow{"femn_unpriced", Product::hc_femn, 0, 0, false},
                      SlagNoteRow{"femn_priced_lowered", Product::hc_femn, 0.08, 300, false},
                      SlagNoteRow{"femn_priced_raised", Product::hc_femn, 0.08, 800, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace smeltwise::calculation
