// The Calculate command from start to end, with the user's side recorded: which boxes it shows
// and in what order, which target fields it writes, whether it waits on the progress window,
// and what it logs on each road.
#include "calculation/calculation.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calculation/assessment.hpp"
#include "calculation/target_preparation.hpp"
#include "chemistry/constants.hpp"
#include "chemistry/recovery.hpp"
#include "common/number_text.hpp"
#include "support/fake_solvers.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::calculation {
namespace {

using chemistry::Product;
using entry::FieldTexts;
using smeltwise::testing::LogLevel;
using smeltwise::testing::LogRecord;
using smeltwise::testing::RecordingLog;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Status = CalculationOutcome::Status;

// Every call the command makes to the user's side, as one ordered list of events.
class RecordingHooks : public CalculationHooks {
 public:
  // Only the title goes into the events, which pin the order of calls; tests that care about a
  // box's text read it from the outcome's `boxes` or `final_box`.
  void show_box(const Box& box) override { events.push_back("box: " + box.title); }
  void write_target(const std::string& title, const std::string& text) override {
    events.push_back("write: " + title + " = " + text);
  }
  // Returns at once, so no test waits on a window. With `progress_completes` set to false it
  // answers as if the user had closed the window.
  bool run_progress() override {
    events.push_back("progress");
    return progress_completes;
  }
  bool progress_completes = true;
  std::vector<std::string> events;
};

// Every title in `columns` is first entered with an empty text, so a row holds the full set of
// fields whatever the test fills in. A misspelt title among the cells would not be refused: it
// would join the row as an extra field and leave the intended one blank.
template <std::size_t N>
FieldTexts grid_row(const std::array<std::string_view, N>& columns,
                    std::initializer_list<std::pair<std::string, std::string>> cells) {
  FieldTexts row;
  for (const auto title : columns) row.emplace(std::string(title), "");
  for (const auto& [title, text] : cells) row[title] = text;
  return row;
}

// Without cells this gives a wholly blank row. The command passes over such a row without a box or
// a warning, unlike a row that holds data but cannot be used.
FieldTexts ore_row(std::initializer_list<std::pair<std::string, std::string>> cells) {
  return grid_row(chemistry::ORE_COLUMNS, cells);
}

FieldTexts rf_row(std::initializer_list<std::pair<std::string, std::string>> cells) {
  return grid_row(chemistry::RF_COLUMNS, cells);
}

// Fe is left blank because the command derives it as the rest of the metal: 100 - 75 - 1.5 - 7.0 -
// 0.20 - 0.05 = 16.25, the figure the tests expect to see written back. Changing any of these
// percentages moves that figure too.
FieldTexts femn_panel() {
  return {{"Mn %", "75"},  {"Fe %", ""},    {"Si %", "1.5"},       {"C %", "7.0"},
          {"P %", "0.20"}, {"S %", "0.05"}, {"S.Basicity", "0.6"}, {"Total MT", "1.0"}};
}

FieldTexts simn_panel() {
  return {{"Mn %", "62"},  {"Fe %", ""},    {"Si %", "16"},         {"C %", "2.0"},
          {"P %", "0.25"}, {"S %", "0.05"}, {"S.Basicity", "0.70"}, {"Total MT", "1.0"}};
}

// The base input that the tests alter one point at a time: one usable ore, a blank ore row below
// it, and two reductant/flux rows. Their order matters, as the scripted weights refer to materials
// by position, ores first.
CalculationInput femn_input() {
  CalculationInput in;
  in.product = Product::hc_femn;
  in.targets = femn_panel();
  in.ore_rows = {ore_row({{"Ore Name", "Ore A"},
                          {"MnO %", "55"},
                          {"Fe2O3 %", "5"},
                          {"SiO2 %", "6"},
                          {"Al2O3 %", "3"},
                          {"Cost/MT", "200"}}),
                 ore_row({})};
  in.rf_rows = {
      rf_row({{"Reductants & Fluxs Names", "Coke"},
              {"FC %", "85"},
              {"Ash %", "12"},
              {"SiO2 %", "50"},
              {"Cost/MT", "300"}}),
      rf_row({{"Reductants & Fluxs Names", "Lime"}, {"CaO %", "90"}, {"Cost/MT", "100"}})};
  return in;
}

LogRecord info(std::string message) { return {LogLevel::info, std::move(message)}; }

// GoogleTest builds this fixture anew for each test, so the log, the events and the solver count
// start empty. A test that wants another script or a closed progress window must set it before
// calling `run`.
class CalculateCommand : public ::testing::Test {
 protected:
  CalculationOutcome run(const CalculationInput& input) {
    const optimiser::OptimizeServices services{console, log, factory()};
    return run_calculation(input, hooks, services);
  }

  // Counts the solvers asked for; each one reports the given weights for x_0, x_1, ...
  optimiser::SolverFactory factory() {
    // The backend's name is ignored, so every backend asked for behaves alike. The script is read
    // through `this` when a solver is asked for, not when the factory is made, which lets a test
    // replace it up to the call of `run`.
    return [this](std::string_view) {
      ++solvers_asked;
      return smeltwise::testing::scripted_solver(script);
    };
  }

  std::ostringstream console;
  RecordingLog log;
  RecordingHooks hooks;
  int solvers_asked = 0;
  // For the base input x_0 is Ore A, x_1 the coke and x_2 the lime.
  smeltwise::testing::Script script =
      smeltwise::testing::solves_with({{"x_0", 2.0}, {"x_1", 0.5}, {"x_2", 0.25}});
};

// The input breaks two rules, Mn outside its range and an ore without a cost. The target is
// checked first and ends the run, so the second fault must not add a box, and no target field may
// be written.
TEST_F(CalculateCommand, AFailingEntryRuleShowsOneBoxAndChangesNothing) {
  CalculationInput in = femn_input();
  in.targets["Mn %"] = "80";
  in.ore_rows.push_back(ore_row({{"Ore Name", "No cost"}, {"MnO %", "40"}}));
  const CalculationOutcome out = run(in);

  EXPECT_EQ(out.status, Status::stopped);
  EXPECT_THAT(hooks.events, ElementsAre("box: Validation Error"));
  const Box expected{Box::Kind::error, "Validation Error", "Please Enter Mn between 64 to 76",
                     true};
  EXPECT_THAT(out.boxes, ElementsAre(expected));
  EXPECT_EQ(out.final_box, expected);
  EXPECT_THAT(log.records(),
              ElementsAre(info("Starting calculation process"), info("Product selected: HC FeMn")));
  EXPECT_EQ(console.str(), "");
  EXPECT_EQ(solvers_asked, 0);
}

// Past these limits the LP engine aborted the process; both the window and the CLI take this
// road, so one "Validation Error" box here stops them both before any model is built.
TEST_F(CalculateCommand, ATargetPastItsLimitStopsBeforeTheModelIsBuilt) {
  CalculationInput in = femn_input();
  // This text does read as a number, so it is refused for its size. A text that does not read at
  // all takes another road and counts as 1 MT.
  in.targets["Total MT"] = "999e99";
  in.ore_rows.push_back(ore_row({{"Ore Name", "Ore"}, {"MnO %", "40"}, {"Cost/MT", "100"}}));
  const CalculationOutcome out = run(in);

  EXPECT_EQ(out.status, Status::stopped);
  const Box expected{Box::Kind::error, "Validation Error", "Please Enter Total MT up to 1000000"};
  EXPECT_THAT(out.boxes, ElementsAre(expected));
  EXPECT_THAT(hooks.events, ElementsAre("box: Validation Error"));
  EXPECT_EQ(console.str(), "");
  EXPECT_EQ(solvers_asked, 0);
}

// Settings handed in by a caller other than the dialog or the sheet loader are checked too: a
// model with an inverted window must never be built.
TEST_F(CalculateCommand, UnusableFurnaceSettingsStopBeforeTheModelIsBuilt) {
  CalculationInput in = femn_input();
  in.ore_rows.push_back(ore_row({{"Ore Name", "Ore"}, {"MnO %", "40"}, {"Cost/MT", "100"}}));
  chemistry::FurnaceSettings furnace = chemistry::default_furnace_settings(Product::hc_femn);
  // The ends are multiples of the target: with 75 % Mn the metal would need at least 76.5 % and at
  // most 75.75 %, which no charge can meet.
  furnace.mn_window = {1.02, 1.01};
  in.furnace = furnace;
  const CalculationOutcome out = run(in);

  EXPECT_EQ(out.status, Status::stopped);
  const Box expected{Box::Kind::error, "Validation Error",
                     "Furnace settings: Mn window: the low end 1.02 lies above the high end 1.01"};
  EXPECT_THAT(out.boxes, ElementsAre(expected));
  EXPECT_EQ(solvers_asked, 0);
}

// One target with one altered window. `change` works on the product's default settings, so every
// other window keeps its default; being a plain function pointer, it takes only lambdas without
// captures.
struct PastTheMetalRow {
  const char* name;
  Product product;
  const char* mn_target;
  void (*change)(chemistry::FurnaceSettings&);
  const char* box;  // nullptr: the calculation goes on to the solver
};

// Lets GoogleTest name the row in a failure message; without it the struct would be printed as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const PastTheMetalRow& row) { return os << row.name; }

// The parameter comes in through WithParamInterface because the fixture is already a
// ::testing::Test; deriving from TestWithParam as well would bring in that base a second time.
class WindowsPastTheMetal : public CalculateCommand,
                            public ::testing::WithParamInterface<PastTheMetalRow> {};

// A metal window is set as multiples of the target, so only the target shows that it reaches
// past the whole metal; the command refuses it, naming its place, once Fe by difference is
// known and before any model is built.
TEST_P(WindowsPastTheMetal, AreRefusedWithTheirPlace) {
  const PastTheMetalRow& row = GetParam();
  CalculationInput in = femn_input();
  // The product and its target panel must change together, while the ore and reductant rows of the
  // base input serve both products.
  if (row.product == Product::hc_simn) {
    in.product = Product::hc_simn;
    in.targets = simn_panel();
  }
  // The same window can pass or fail on this figure alone: a high end of 1.34 times 75 % Mn is
  // 100.5 %, past the whole metal, while 1.34 times 70 % would be 93.8 %.
  in.targets["Mn %"] = row.mn_target;
  chemistry::FurnaceSettings furnace = chemistry::default_furnace_settings(row.product);
  row.change(furnace);
  in.furnace = furnace;
  const CalculationOutcome out = run(in);
  // A row without a box proves the other side of the limit: the run must reach a solver and end
  // solved, so the check does not refuse too much.
  if (row.box == nullptr) {
    EXPECT_EQ(out.status, Status::solved);
    EXPECT_GT(solvers_asked, 0);
    return;
  }
  EXPECT_EQ(out.status, Status::stopped);
  EXPECT_THAT(out.boxes, ElementsAre(Box{Box::Kind::error, "Validation Error", row.box}));
  // Only the last event is pinned, since the write of Fe by difference may come before the
  // refusal.
  EXPECT_EQ(hooks.events.back(), "box: Validation Error");
  EXPECT_EQ(solvers_asked, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, WindowsPastTheMetal, ::testing::Values(
  PastTheMetalRow{"fe_window_of_ten_times", Product::hc_femn, "75",
                  [](chemistry::FurnaceSettings& f) { f.fe_window = {9.9, 10}; },
                  "Furnace settings: Fe window (\"windows\", \"Fe\"): 9.9 to 10 times the target's 16.25 % "
                  "Fe is its window 160.875 to 162.500 %, above 100 % of the metal"},
  PastTheMetalRow{"mn_window_high_end_only", Product::hc_femn, "75",
                  [](chemistry::FurnaceSettings& f) { f.mn_window = {0.99, 1.34}; },
                  "Furnace settings: Mn window (\"windows\", \"Mn\"): 0.99 to 1.34 times the target's 75.00 % "
                  "Mn is its window 74.250 to 100.500 %, above 100 % of the metal"},
  PastTheMetalRow{"simn_si_window", Product::hc_simn, "62",
                  [](chemistry::FurnaceSettings& f) { f.si_window = {0.9, 7}; },
                  "Furnace settings: Si window (\"windows\", \"Si\"): 0.9 to 7 times the target's 16.00 % "
                  "Si is its window 14.400 to 112.000 %, above 100 % of the metal"},
  // 64 x 1.5625 is 100 exactly: the whole metal, not past it.
  PastTheMetalRow{"window_ending_at_the_whole_metal", Product::hc_femn, "64",
                  [](chemistry::FurnaceSettings& f) { f.mn_window = {0.99, 1.5625}; }, nullptr}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(CalculateCommand, ARowWithDataButNoCostStopsBeforeAnyMaterialIsBuilt) {
  CalculationInput in = femn_input();
  // The blanks around the name are deliberate: the box must show it trimmed, as "Quartz".
  in.rf_rows.push_back(rf_row({{"Reductants & Fluxs Names", " Quartz "}, {"SiO2 %", "98"}}));
  const CalculationOutcome out = run(in);

  EXPECT_EQ(out.status, Status::stopped);
  EXPECT_THAT(hooks.events, ElementsAre("box: Validation Error"));
  EXPECT_EQ(out.final_box->text, "Please Enter Cost For Optimization for material: Quartz");
  // Ore A is usable, so an empty list shows that the missing cost was found before the material
  // builder ran, not that the builder dropped the row.
  EXPECT_THAT(out.ores, IsEmpty());
  EXPECT_EQ(console.str(), "");
}

// The builder's own box comes first, then why each row was left out, then the command's.
TEST_F(CalculateCommand, NoUsableRowShowsNoDataThenWhyThenNoOresProvided) {
  CalculationInput in = femn_input();
  // "Mn %" is an element and not an oxide, so this row has a name, data and a cost, passes the
  // cost rule, and still gives the builder nothing to use. The alumina row below fails in the same
  // way on the reductant side.
  in.ore_rows = {ore_row({{"Ore Name", "Elements only"}, {"Mn %", "40"}, {"Cost/MT", "100"}})};
  in.rf_rows = {rf_row(
      {{"Reductants & Fluxs Names", "Alumina only"}, {"Al2O3 %", "40"}, {"Cost/MT", "100"}})};
  const CalculationOutcome out = run(in);

  EXPECT_EQ(out.status, Status::stopped);
  EXPECT_THAT(hooks.events, ElementsAre("box: No Data", "box: Validation Warnings", "box: Error"));
  ASSERT_EQ(out.boxes.size(), 3u);
  EXPECT_EQ(out.boxes[0], (Box{Box::Kind::warning, "No Data",
                               "No valid materials found. Please check your input data."}));
  EXPECT_EQ(out.boxes[1],
            (Box{Box::Kind::warning, "Validation Warnings",
                 "Warnings:\n\n"
                 "\u2022 Ore row 1 'Elements only' is left out: it has no oxide above 0\n"
                 "\u2022 Reductant/Flux row 1 'Alumina only' is left out: it has no moisture, "
                 "volatile matter, ash, fixed carbon or oxide other than Al2O3 above 0"}));
  EXPECT_EQ(out.boxes[2], (Box{Box::Kind::error, "Error", "No ores provided"}));
  // `final_box` repeats the last box shown, the one that ended the run, and does not replace it in
  // `boxes`.
  EXPECT_EQ(out.final_box, out.boxes[2]);
  // The two reasons share one box but stay separate entries here.
  EXPECT_EQ(out.warnings.size(), 2u);
}

// Rows left out and impossible analyses reach the user in the one warnings box, before the
// target's own warnings and before the calculation goes on; the usable rows still solve.
TEST_F(CalculateCommand, RowsLeftOutAndOverfullAnalysesAreWarnedBeforeTheProgressWindow) {
  // Of the five ore rows three are left out, for no name, a cost of 0 and a cost that is not a
  // number. "Slip" is only warned about: its 999.999 % is impossible, yet the row has a name, a
  // cost and an oxide, so it stays in the charge.
  CalculationInput in = femn_input();
  in.targets["C %"] = "7.3";
  in.ore_rows = {in.ore_rows[0], ore_row({{"MnO %", "50"}, {"Cost/MT", "150"}}),
                 ore_row({{"Ore Name", "Free ore"}, {"MnO %", "50"}, {"Cost/MT", "0"}}),
                 ore_row({{"Ore Name", "Dotted"}, {"MnO %", "50"}, {"Cost/MT", "."}}),
                 ore_row({{"Ore Name", "Slip"}, {"MnO %", "999.999"}, {"Cost/MT", "90"}})};
  const CalculationOutcome out = run(in);

  EXPECT_EQ(out.status, Status::solved);
  EXPECT_THAT(hooks.events, ElementsAre("write: Fe % = 15.95", "write: C % = 7.00",
                                        "box: Validation Warnings", "progress"));
  EXPECT_THAT(
      out.warnings,
      ElementsAre("Ore row 2 is left out: it has no name",
                  "Ore row 3 'Free ore' is left out: its cost '0' is not a number above 0",
                  "Ore row 4 'Dotted' is left out: its cost '.' is not a number above 0",
                  "Ore 'Slip': volatile matter and oxides add up to 999.999 % of the dry ore, "
                  "more than 100 %",
                  "C% corrected to 7.00% (HC FeMn saturation range: 6.0-7.0%)"));
  // All five warnings, those on rows first and the carbon one last, must make up a single box.
  EXPECT_EQ(out.boxes.back(), warnings_box(out.warnings));
  // Ore A and "Slip" remain and close up: "Slip" was row 5 of the grid but is index 1 here, so an
  // index into `ores` is not a grid row number.
  ASSERT_EQ(out.ores.size(), 2u);
  EXPECT_EQ(out.ores[1].name, "Slip");
}

// Two reductants were built, so the "No Data" box, which needs both lists to be empty, does not
// appear. Only the command's own check for ores stops the run.
TEST_F(CalculateCommand, ReductantsWithoutOresStopWithNoOresProvidedAlone) {
  CalculationInput in = femn_input();
  in.ore_rows = {ore_row({})};
  const CalculationOutcome out = run(in);

  EXPECT_EQ(out.status, Status::stopped);
  EXPECT_THAT(hooks.events, ElementsAre("box: Error"));
  EXPECT_EQ(out.final_box->text, "No ores provided");
  EXPECT_EQ(out.rfs.size(), 2u);
}

// Fe is derived from the carbon as typed: 100 - 75 - 1.5 - 7.3 - 0.20 - 0.05 = 15.95. The clamp to
// 7.00 follows and does not work Fe out again, which would give 16.25. Swapping the two steps
// would therefore change the figure written to the panel.
TEST_F(CalculateCommand, ClampedCarbonIsWrittenAfterFeAndWarnedBeforeTheProgressWindow) {
  CalculationInput in = femn_input();
  in.targets["C %"] = "7.3";
  const CalculationOutcome out = run(in);

  EXPECT_EQ(out.status, Status::solved);
  EXPECT_THAT(hooks.events, ElementsAre("write: Fe % = 15.95", "write: C % = 7.00",
                                        "box: Validation Warnings", "progress"));
  EXPECT_THAT(out.boxes,
              ElementsAre(Box{Box::Kind::warning, "Validation Warnings",
                              "Warnings:\n\n\u2022 C% corrected to 7.00% (HC FeMn saturation "
                              "range: 6.0-7.0%)"}));
  EXPECT_EQ(out.final_box, std::nullopt);
  EXPECT_EQ(out.target.C, 7.0);
}

// Fe is already in the panel when the window opens, and closing the window does not take it back.
// The end is silent: no box, and no log record about the optimisation.
TEST_F(CalculateCommand, ClosingTheProgressWindowEndsWithoutOptimising) {
  hooks.progress_completes = false;
  const CalculationOutcome out = run(femn_input());

  EXPECT_EQ(out.status, Status::cancelled);
  EXPECT_THAT(hooks.events, ElementsAre("write: Fe % = 16.25", "progress"));
  EXPECT_THAT(out.boxes, IsEmpty());
  EXPECT_EQ(out.final_box, std::nullopt);
  EXPECT_THAT(log.messages(),
              ElementsAre("Starting calculation process", "Product selected: HC FeMn"));
  EXPECT_EQ(solvers_asked, 0);
  // Other console text is allowed; only the optimiser's opening banner is ruled out.
  EXPECT_EQ(console.str().find("OPTIMIZATION START"), std::string::npos);
}

// Two shipments of one ore carry one name and two analyses. When the greedy charge decides,
// each line must count with its own lot, in every stage and in the assessment: the charge and
// what it achieves are those of the same lots under distinct names.
TEST_F(CalculateCommand, TwoLotsOfOneOreChargeAndAssessAsDistinctOres) {
  // With every backend reporting an infeasible model, the choice falls to the greedy fallback, the
  // stage this test is about.
  script = smeltwise::testing::reports(lp::SolveOutcome::Status::infeasible);
  const auto lots = [](const char* first, const char* second) {
    CalculationInput in = femn_input();
    // The first lot ranks first (more Mn per Fe) and brings no MnO; the second brings MnO.
    in.ore_rows = {ore_row({{"Ore Name", first},
                            {"MnO2 %", "50"},
                            {"Fe2O3 %", "2"},
                            {"SiO2 %", "12"},
                            {"Cost/MT", "180"}}),
                   ore_row({{"Ore Name", second},
                            {"MnO %", "55"},
                            {"Fe2O3 %", "5"},
                            {"SiO2 %", "6"},
                            {"Al2O3 %", "3"},
                            {"Cost/MT", "200"}})};
    return in;
  };
  // Both runs share this fixture, so events, log and solver count add up over the two. That is why
  // only the two outcomes are compared here.
  const CalculationOutcome same = run(lots("Lot", "Lot"));
  const CalculationOutcome distinct = run(lots("Lot A", "Lot B"));
  ASSERT_EQ(same.status, Status::solved);
  ASSERT_EQ(distinct.status, Status::solved);
  EXPECT_EQ(same.result.backend, "greedy");

  ASSERT_EQ(same.result.lines.size(), distinct.result.lines.size());
  // Weights are compared line by line and names are not, as they differ by design. The size check
  // above must be an ASSERT, since the loop indexes both lists.
  for (std::size_t i = 0; i < same.result.lines.size(); ++i) {
    EXPECT_EQ(same.result.lines[i].weight, distinct.result.lines[i].weight) << "line " << i;
  }
  EXPECT_EQ(same.result.total_cost, distinct.result.total_cost);

  // The texts "75" and "1.5" are the Mn and Si targets of the base panel and must follow it if it
  // changes; both assessments then use the same rates.
  const chemistry::RecoveryRates rec =
      chemistry::current_recovery(Product::hc_femn, "75", "1.5", console);
  const auto assess = [&](const CalculationOutcome& out) {
    return assess_charge(out.ores, out.rfs, out.result.lines, out.T, out.target.C, rec);
  };
  const auto a = assess(same);
  const auto b = assess(distinct);
  ASSERT_TRUE(a.has_value());
  ASSERT_TRUE(b.has_value());
  // The comparisons are exact, with no tolerance: the same analyses in the same order must go
  // through the same arithmetic, so any difference means that a line was matched to the wrong lot.
  EXPECT_EQ(a->achieved.Mn, b->achieved.Mn);
  EXPECT_EQ(a->achieved.Fe, b->achieved.Fe);
  EXPECT_EQ(a->basicity, b->basicity);
  EXPECT_EQ(a->slag_mass, b->slag_mass);
}

// The last road out: no LP answer and an empty fallback. It differs from a stopped run in that the
// progress window has already run, so the "Error" box comes after it.
TEST_F(CalculateCommand, NoChargeFromAnyBackendOrTheFallbackIsNoSolution) {
  script = smeltwise::testing::reports(lp::SolveOutcome::Status::infeasible);
  CalculationInput in = femn_input();
  // Without manganese and without reductants or fluxes the fallback has nothing to offer.
  in.ore_rows = {ore_row({{"Ore Name", "Quartzite"}, {"SiO2 %", "95"}, {"Cost/MT", "20"}})};
  in.rf_rows = {};
  const CalculationOutcome out = run(in);

  EXPECT_EQ(out.status, Status::no_solution);
  EXPECT_THAT(hooks.events, ElementsAre("write: Fe % = 16.25", "progress", "box: Error"));
  EXPECT_EQ(out.final_box, (Box{Box::Kind::error, "Error", "No solution found"}));
  EXPECT_THAT(
      log.records(),
      ElementsAre(info("Starting calculation process"), info("Product selected: HC FeMn"),
                  info("Starting optimization process"),
                  LogRecord{LogLevel::warning, "All LP solvers failed, trying greedy fallback"},
                  LogRecord{LogLevel::error, "Optimization failed - no solution found"}));
  // The factory is asked three times, and each infeasible answer leads on to the next backend
  // before the fallback is tried.
  EXPECT_EQ(solvers_asked, 3);
  EXPECT_FALSE(out.result.success);
}

// The cost follows from the scripted weights and the rows' prices: 2.0 x 200 + 0.5 x 300 + 0.25 x
// 100 = 400 + 150 + 25 = 575. The last number of each expected line is the material's place with
// ores and reductants counted together, so the coke is 1.
TEST_F(CalculateCommand, ASolvedChargeIsLoggedWithItsCostAndHandedBack) {
  const CalculationOutcome out = run(femn_input());

  EXPECT_EQ(out.status, Status::solved);
  EXPECT_THAT(hooks.events, ElementsAre("write: Fe % = 16.25", "progress"));
  EXPECT_THAT(out.boxes, IsEmpty());
  EXPECT_EQ(out.final_box, std::nullopt);
  EXPECT_THAT(
      log.records(),
      ElementsAre(info("Starting calculation process"), info("Product selected: HC FeMn"),
                  info("Starting optimization process"), info("LP solved with SCIP: 3 materials"),
                  info("Optimization complete. Cost: 575.00"),
                  info("Optimization successful - total cost: 575.00")));
  ASSERT_TRUE(out.result.success);
  EXPECT_EQ(out.result.lines,
            (std::vector<optimiser::ChargeLine>{
                {"Ore A", 2.0, 200.0, 0}, {"Coke", 0.5, 300.0, 1}, {"Lime", 0.25, 100.0, 2}}));
  EXPECT_EQ(out.T, 1.0);
  // Fe is compared with itself, so this line says nothing about it; its value is covered by the
  // write event above, rounded to two decimals.
  EXPECT_EQ(out.target, (chemistry::Target{75, 1.5, out.target.Fe, 7.0, 0.2, 0.05, 0.6}));
  // The blank second ore row is gone, which the "Ores: 1" of the console text below confirms.
  EXPECT_EQ(out.ores.size(), 1u);
  EXPECT_EQ(out.rfs.size(), 2u);
  EXPECT_NE(console.str().find("=== OPTIMIZATION START ===\nOres: 1, RF: 2\n"), std::string::npos);
}

TEST_F(CalculateCommand, TheSolverSeesTheTonnageAndRecoveryFieldsOfThePanel) {
  // The model is seen inside the solver, which the run creates and keeps to itself. The test
  // shares ownership of the snapshot so that it can still read it afterwards; it stays empty if no
  // solver gets a model.
  auto seen = std::make_shared<std::optional<smeltwise::testing::ModelSnapshot>>();
  // Wraps the fixture's script, so the solver records the model and still reports the usual
  // weights; the run therefore ends solved.
  script = smeltwise::testing::recording(seen, script);
  CalculationInput in = femn_input();
  in.targets["Total MT"] = "4";
  const CalculationOutcome out = run(in);

  ASSERT_EQ(out.status, Status::solved);
  EXPECT_EQ(out.T, 4.0);
  ASSERT_TRUE(seen->has_value());
  // Row 3, the Mn balance, has the target Mn mass for 4 t of metal as its right side.
  EXPECT_DOUBLE_EQ((*seen)->rows.at(2).lb, 0.75 * 4.0);
}

// The command reads each target text once: the optimiser takes T and, for HC SiMn, the recovery
// steps from what the command read, so a text that does not read is warned about once.
TEST_F(CalculateCommand, AnUnreadableTotalMtIsWarnedOnceAndCountsAsOneTonne) {
  auto seen = std::make_shared<std::optional<smeltwise::testing::ModelSnapshot>>();
  script = smeltwise::testing::recording(seen, script);
  CalculationInput in = femn_input();
  in.targets["Total MT"] = ".";
  const CalculationOutcome out = run(in);

  ASSERT_EQ(out.status, Status::solved);
  EXPECT_EQ(out.T, 1.0);
  ASSERT_TRUE(seen->has_value());
  // One tonne of metal at 75 % Mn needs 0.75 t, so the fallback value has reached the model and
  // not just the outcome.
  EXPECT_DOUBLE_EQ((*seen)->rows.at(2).lb, 0.75);
  const std::string warning =
      "Warning: Could not convert '.' to float: could not convert string to float: '.'\n";
  const std::string text = console.str();
  const std::size_t at = text.find(warning);
  ASSERT_NE(at, std::string::npos) << text;
  // Searching again from one character past the first match finds nothing only if the warning was
  // printed once.
  EXPECT_EQ(text.find(warning, at + 1), std::string::npos) << text;
}

// One real solve per product, through the program's own solver chain, and the assessment of
// the charge it gives.
struct RealSolveCase {
  // Also becomes the suffix of the test's name, so it may hold only letters, digits and
  // underscores and must differ between the cases.
  const char* name;
  Product product;
  FieldTexts panel;
};

std::ostream& operator<<(std::ostream& os, const RealSolveCase& row) { return os << row.name; }

class RealSolve : public ::testing::TestWithParam<RealSolveCase> {};

// Only the product and the panel vary; the materials are the same for both. The three ores differ
// in grade, iron and silica, and quartz, dolomite and lime let the solver steer the slag. The test
// pins relations between results, not weights, so a different but valid optimum still passes.
TEST_P(RealSolve, GivesACostedChargeThatTheAssessmentAccepts) {
  CalculationInput in = femn_input();
  in.product = GetParam().product;
  in.targets = GetParam().panel;
  in.ore_rows = {ore_row({{"Ore Name", "High grade"},
                          {"MnO2 %", "70"},
                          {"Fe2O3 %", "4"},
                          {"SiO2 %", "5"},
                          {"Al2O3 %", "3"},
                          {"P2O5 %", "0.1"},
                          {"Cost/MT", "300"}}),
                 ore_row({{"Ore Name", "Ferruginous"},
                          {"MnO %", "45"},
                          {"Fe2O3 %", "25"},
                          {"SiO2 %", "8"},
                          {"Al2O3 %", "4"},
                          {"P2O5 %", "0.1"},
                          {"Cost/MT", "150"}}),
                 ore_row({{"Ore Name", "Siliceous"},
                          {"MnO %", "40"},
                          {"Fe2O3 %", "3"},
                          {"SiO2 %", "30"},
                          {"Al2O3 %", "3"},
                          {"P2O5 %", "0.1"},
                          {"Cost/MT", "120"}})};
  in.rf_rows = {
      rf_row({{"Reductants & Fluxs Names", "Coke"},
              {"FC %", "85"},
              {"Ash %", "12"},
              {"SiO2 %", "50"},
              {"Al2O3 %", "30"},
              {"Cost/MT", "350"}}),
      rf_row({{"Reductants & Fluxs Names", "Quartz"}, {"SiO2 %", "98"}, {"Cost/MT", "40"}}),
      rf_row({{"Reductants & Fluxs Names", "Dolomite"},
              {"CaO %", "30"},
              {"MgO %", "20"},
              {"Cost/MT", "60"}}),
      rf_row({{"Reductants & Fluxs Names", "Lime"}, {"CaO %", "90"}, {"Cost/MT", "100"}})};
  std::ostringstream console;
  RecordingLog log;
  RecordingHooks hooks;
  // No factory is given here, unlike in the scripted tests, which leaves the choice of solvers to
  // the program.
  const optimiser::OptimizeServices services{console, log};
  const CalculationOutcome out = run_calculation(in, hooks, services);

  ASSERT_EQ(out.status, Status::solved) << ::testing::PrintToString(log.records());
  ASSERT_FALSE(out.result.lines.empty());
  double total = 0;
  // The cost is added up again from the charge lines, so a total that does not belong to the
  // returned weights is caught. The small tolerance allows for a different order of summing.
  for (const auto& line : out.result.lines) total += line.weight * line.cost_per_mt;
  EXPECT_NEAR(out.result.total_cost, total, 1e-9);
  EXPECT_EQ(log.records().back(),
            info("Optimization successful - total cost: " + fixed(out.result.total_cost, 2)));

  // The rates are looked up from the same panel texts that the command was given, so the
  // assessment below rests on the same targets as the charge.
  const auto rec = chemistry::current_recovery(in.product, entry::text_of(in.targets, "Mn %"),
                                               entry::text_of(in.targets, "Si %"), console);
  const auto assessed =
      assess_charge(out.ores, out.rfs, out.result.lines, out.T, out.target.C, rec);
  ASSERT_TRUE(assessed.has_value()) << assessed.error();
  // The assessment prices the charge by its own route, and both must arrive at the same money.
  EXPECT_NEAR(assessed->grand_total, out.result.total_cost, 1e-9);
  // These materials can meet every hard window, so the LP answers, not the fallback; and it
  // holds Mn within 1 % of its target.
  EXPECT_EQ(log.records().at(3).message.rfind("LP solved with ", 0), 0u);
  // For the 75 % Mn panel this allows 74.25 to 75.75 %, for the 62 % one 61.38 to 62.62 %. The
  // extra 1e-6 lets a charge lying right on the window's edge pass despite the solver's rounding.
  EXPECT_NEAR(assessed->achieved.Mn, out.target.Mn, 0.01 * out.target.Mn + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Products, RealSolve,
                         ::testing::Values(RealSolveCase{"HcFeMn", Product::hc_femn, femn_panel()},
                                           RealSolveCase{"HcSiMn", Product::hc_simn, simn_panel()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace smeltwise::calculation
