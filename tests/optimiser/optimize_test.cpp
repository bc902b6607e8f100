// The optimiser's road through the backend chain, with engines that the tests control.
#include "optimiser/optimize.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "optimiser/charge_fixtures.hpp"
#include "optimiser/greedy_fallback.hpp"
#include "support/fake_solvers.hpp"
#include "support/recording_log.hpp"

namespace smeltwise::optimiser {
namespace {

using chemistry::Material;
using chemistry::Product;
using chemistry::Target;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::LogLevel;
using testing::LogRecord;
using testing::ModelSnapshot;
using ::testing::StartsWith;
using Status = lp::SolveOutcome::Status;

// Backend id -> how to make its solver; an id that is absent is unavailable.
using Plan = std::map<std::string, std::function<std::unique_ptr<lp::MPSolver>()>, std::less<>>;

// The script is captured by value, so the callable outlives the argument it was made from, and
// each call builds a new solver from the same script. The return type matches the values of Plan.
std::function<std::unique_ptr<lp::MPSolver>()> engine(testing::Script script) {
  return [script] { return testing::scripted_solver(script); };
}

// Runs the optimiser with a console, a log and a solver factory that the test can read afterwards.
// Console text, records and asked ids add up over calls, so a test that compares whole output
// takes a new Harness for each run.
struct Harness {
  std::ostringstream console;
  testing::RecordingLog log;
  std::vector<std::string> asked;  // backend ids the optimiser asked for, in order

  // The plan is wrapped in a factory that looks backends up by id. The chain thus goes through its
  // real order, and the plan decides only what each backend does when its turn comes.
  ChargeResult optimize(const std::vector<Material>& ores, const std::vector<Material>& rfs,
                        const Target& target, const PanelInputs& panel, Plan plan,
                        log::Log* log_override = nullptr) {
    SolverFactory factory = [this, plan = std::move(plan)](std::string_view id) {
      // Noted before the lookup, so an id that is absent from the plan, or whose entry throws,
      // still shows in the order of requests.
      asked.emplace_back(id);
      const auto it = plan.find(id);
      // A null solver stands for an unavailable backend. An entry that throws does so from here,
      // inside the factory call, which is how a test plays a backend that cannot be created.
      return it == plan.end() ? std::unique_ptr<lp::MPSolver>() : it->second();
    };
    // With an override the optimiser writes there instead, and the harness's own log stays empty;
    // such a test has to read the log it passed in.
    const OptimizeServices services{console, log_override ? *log_override : log, factory};
    // The namespace is needed: a bare optimize would find this member function first.
    return optimiser::optimize(ores, rfs, target, panel, services);
  }
};

// The second value is the tonnage T, the same 10 that the greedy comparison below passes by hand.
const PanelInputs FEMN_PANEL{Product::hc_femn, 10};

// The order fixes the variable names used in the scripts. With two_rfs() behind it the model list
// is Hi-Grade x_0, Fe-Rich x_1, Coke x_2, Limestone x_3; swapping entries would break the expected
// lines and costs.
std::vector<Material> two_ores() {
  return {fixtures::high_grade_ore(), fixtures::ferruginous_ore()};
}
std::vector<Material> two_rfs() { return {fixtures::coke(), fixtures::limestone()}; }

LogRecord warning(std::string m) { return {LogLevel::warning, std::move(m)}; }
LogRecord info(std::string m) { return {LogLevel::info, std::move(m)}; }

// Comes once, after the last backend and before the rule-based charge. Finding it directly after
// the other expected records also proves that nothing else was logged in between.
const LogRecord ALL_FAILED = warning("All LP solvers failed, trying greedy fallback");

// ---- console ----

TEST(OptimizeConsole, EmptyOreListPrintsTheStartBlockOnlyAndLogsNothing) {
  Harness run;
  const ChargeResult r = run.optimize({}, {fixtures::coke(), fixtures::quartz()},
                                      fixtures::femn_target(), FEMN_PANEL, {});
  // The reductants and fluxes are counted and listed even though there is no ore to charge them
  // with; the flux block is not reached.
  EXPECT_EQ(run.console.str(),
            "=== OPTIMIZATION START ===\n"
            "Ores: 0, RF: 2\n"
            "RF materials: ['Coke', 'Quartz']\n"
            "\n");
  EXPECT_FALSE(r.success);
  EXPECT_TRUE(r.lines.empty());
  EXPECT_EQ(r.total_cost, 0.0);
  EXPECT_EQ(r.backend, "");
  EXPECT_TRUE(run.log.records().empty());
  // An empty plan alone would still leave three ids here, as the chain asks before it learns that
  // a backend is missing. No ids means the call ended before the chain.
  EXPECT_TRUE(run.asked.empty());

  // A new harness, since the first console already holds text. Without reductants or fluxes the
  // line of names is left out, not printed as an empty list.
  Harness bare;
  (void)bare.optimize({}, {}, fixtures::femn_target(), FEMN_PANEL, {});
  EXPECT_EQ(bare.console.str(), "=== OPTIMIZATION START ===\nOres: 0, RF: 0\n\n");
}

// The tonnage and the target come typed: nothing is read again, and an empty ore list ends the
// call right after the start block.
TEST(OptimizeConsole, ReadsNoTextAgainEvenWithoutOres) {
  Harness run;
  (void)run.optimize({}, {}, fixtures::simn_target(), {Product::hc_simn, 1.0}, {});
  EXPECT_EQ(run.console.str(), "=== OPTIMIZATION START ===\nOres: 0, RF: 0\n\n");
  EXPECT_TRUE(run.log.records().empty());
}

// The whole text is compared, so the ore is shown to get no line in the flux block, and the chain
// and the greedy charge that follow to print nothing. The cost per basicity is the cost over CaO
// plus MgO: for limestone 60 / 0.540 = 111.1.
TEST(OptimizeConsole, SmallChargePrintsStartAndFluxBlocksExactly) {
  Harness run;
  Material ore = fixtures::high_grade_ore();
  Material odd_cost = fixtures::dolomite();
  odd_cost.cost = 0.1;
  (void)run.optimize({ore}, {fixtures::coke(), fixtures::limestone(), odd_cost},
                     fixtures::femn_target(), FEMN_PANEL, {});
  // Coke: wet 0.92 and ash 0.12 make CaO 0.004416 and MgO 0.002208, below the flux mark.
  // Dolomite: wet 0.99 gives CaO 0.297, MgO 0.198; 0.1 / 0.495 = 0.2020...
  EXPECT_EQ(run.console.str(),
            "=== OPTIMIZATION START ===\n"
            "Ores: 1, RF: 3\n"
            "RF materials: ['Coke', 'Limestone', 'Dolomite']\n"
            "\n"
            "=== FLUX MATERIALS DEBUG ===\n"
            "Total flux materials: 3\n"
            "Coke: CaO=0.004, MgO=0.002, Cost=400.0\n"
            "Limestone: CaO=0.520, MgO=0.020, Cost=60.0\n"
            "  -> Flux material! CaO+MgO=0.540, Cost_per_basicity=111.1\n"
            "Dolomite: CaO=0.297, MgO=0.198, Cost=0.1\n"
            "  -> Flux material! CaO+MgO=0.495, Cost_per_basicity=0.2\n"
            "\n");
}

// The flux block writes names bare; a control character in one went raw to the terminal.
TEST(OptimizeConsole, FluxBlockEscapesControlCharactersInNames) {
  Harness run;
  Material rf = fixtures::limestone();
  // The name holds an escape sequence that clears a terminal and a carriage return that would let
  // the rest overwrite the line.
  rf.name = "Lime\x1b[2J\rstone";
  (void)run.optimize({fixtures::high_grade_ore()}, {rf}, fixtures::femn_target(), FEMN_PANEL, {});
  EXPECT_THAT(run.console.str(), ::testing::HasSubstr("\nLime\\u001B[2J\\rstone: CaO=0.520"));
  EXPECT_THAT(run.console.str(), ::testing::HasSubstr("RF materials: ['Lime\\x1b[2J\\rstone']"));
}

struct FluxCase {
  const char* why;
  double cao, mgo;  // fractions of a dry, ash-free material, so contributions equal them
  bool flux_line;
};
// Lets the test framework print the reason of a failing row instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const FluxCase& c) { return out << c.why; }

class OptimizeFluxLine : public ::testing::TestWithParam<FluxCase> {};

// The mark applies to each oxide by itself, not to their sum: 0.01 and 0.01 add up to 0.02 and
// give no flux line, while 0.0101 of lime alone gives one.
TEST_P(OptimizeFluxLine, ShowsOnlyAboveOnePercentOfLimeOrMagnesia) {
  const FluxCase& c = GetParam();
  // The fields not named here keep their defaults, and the expected result relies on these adding
  // no moisture or ash that would shift the two fractions off the mark.
  Material rf{
      .name = "Probe", .cost = 10, .group = chemistry::Group::rf, .CaO = c.cao, .MgO = c.mgo};
  Harness run;
  (void)run.optimize({fixtures::high_grade_ore()}, {rf}, fixtures::femn_target(), FEMN_PANEL, {});
  const std::string text = run.console.str();
  // The colon and the oxide are part of the search because the name also stands in the quoted list
  // of the start block.
  const auto at = text.find("Probe: CaO=");
  ASSERT_NE(at, std::string::npos);
  const auto next_line = text.find('\n', at) + 1;
  // The prefix is exactly 20 characters long, so the cut piece equals it or the line is something
  // else. Near the end of the text the piece is just shorter and compares unequal.
  EXPECT_EQ(text.substr(next_line, 20) == "  -> Flux material! ", c.flux_line) << text;
}

// The last row guards against a test on the sum: 0.0099 twice is 0.0198, well above one percent,
// and still gives no line.
INSTANTIATE_TEST_SUITE_P(Thresholds, OptimizeFluxLine,
                         ::testing::Values(FluxCase{"both exactly one percent", 0.01, 0.01, false},
                                           FluxCase{"lime just above", 0.0101, 0.0, true},
                                           FluxCase{"magnesia just above", 0.0, 0.0101, true},
                                           FluxCase{"neither", 0.0, 0.0, false},
                                           FluxCase{"both just below", 0.0099, 0.0099, false}));

// ---- the backend chain ----

TEST(OptimizeChain, UnavailableBackendsAreSkippedSilentlyThenGreedyDecides) {
  Harness run;
  const ChargeResult r =
      run.optimize(two_ores(), two_rfs(), fixtures::femn_target(), FEMN_PANEL, {});
  EXPECT_THAT(run.asked, ElementsAre("SCIP", "GLOP", "CBC"));
  EXPECT_THAT(run.log.records(), ElementsAre(ALL_FAILED));

  // The fallback's result is returned unchanged.
  const std::vector<chemistry::Material> ores = two_ores();
  const std::vector<chemistry::Material> rfs = two_rfs();
  // The lists point at the materials they were made from, so both vectors are named variables that
  // live as long as the lists do.
  const MaterialLists lists = compose_material_lists(ores, rfs);
  testing::RecordingLog unused;
  // The recovery rates are written out by hand, so the expected charge does not depend on how the
  // optimiser works them out; 0.82 is the manganese recovery that the model test below checks for
  // HC FeMn too.
  const ChargeResult greedy =
      greedy_fallback(lists.ore_ct(), lists.rf_ct(), {0.82, 0.9, 0.1, 0.8, 0.05, 1.0},
                      fixtures::femn_target(), 10, unused);
  // Without this, two failed results with no lines and no cost would compare equal and the test
  // would pass for nothing.
  ASSERT_TRUE(greedy.success);
  EXPECT_TRUE(r.success);
  EXPECT_EQ(r.lines, greedy.lines);
  EXPECT_EQ(r.total_cost, greedy.total_cost);
  EXPECT_EQ(r.backend, "greedy");
}

// SCIP is asked but absent, GLOP gives a charge, and CBC is not asked although the plan has it.
// The variables the script leaves out, x_1 and x_2, give no line. Cost: 12.5 x 300 + 2 x 60 =
// 3870.
TEST(OptimizeChain, FirstBackendWithAChargeWinsAndLogsTwoInfoLines) {
  Harness run;
  const ChargeResult r =
      run.optimize(two_ores(), two_rfs(), fixtures::femn_target(), FEMN_PANEL,
                   {{"GLOP", engine(testing::solves_with({{"x_0", 12.5}, {"x_3", 2}}))},
                    {"CBC", engine(testing::solves_with({{"x_1", 1}}))}});
  EXPECT_THAT(run.asked, ElementsAre("SCIP", "GLOP"));
  EXPECT_THAT(run.log.records(), ElementsAre(info("LP solved with GLOP: 2 materials"),
                                             info("Optimization complete. Cost: 3870.00")));
  ASSERT_TRUE(r.success);
  EXPECT_EQ(r.backend, "GLOP");
  EXPECT_THAT(r.lines,
              ElementsAre(ChargeLine{"Hi-Grade", 12.5, 300, 0}, ChargeLine{"Limestone", 2, 60, 3}));
  EXPECT_EQ(r.total_cost, 12.5 * 300 + 2 * 60);
}

// The exception comes while the solver is being made, before there is any model. It costs only
// that backend: GLOP is absent and passes without a record, then CBC charges 4 x 180 = 720.
TEST(OptimizeChain, ThrowingFactoryIsLoggedAndTheChainGoesOn) {
  Harness run;
  const ChargeResult r = run.optimize(
      two_ores(), two_rfs(), fixtures::femn_target(), FEMN_PANEL,
      {{"SCIP", []() -> std::unique_ptr<lp::MPSolver> { throw std::runtime_error("no licence"); }},
       {"CBC", engine(testing::solves_with({{"x_1", 4}}))}});
  EXPECT_THAT(run.log.records(), ElementsAre(warning("SCIP failed: no licence"),
                                             info("LP solved with CBC: 1 materials"),
                                             info("Optimization complete. Cost: 720.00")));
  EXPECT_EQ(r.backend, "CBC");
}

// Three ways to end without a charge. A reported failure and a thrown exception are each logged
// under the backend's name, while an infeasible model adds no record, so the third one is already
// the notice before the greedy charge.
TEST(OptimizeChain, EngineFailuresAreLoggedWithTheirMessage) {
  Harness run;
  const ChargeResult r = run.optimize(two_ores(), two_rfs(), fixtures::femn_target(), FEMN_PANEL,
                                      {{"SCIP", engine(testing::fails_with("numerical trouble"))},
                                       {"GLOP", engine(testing::throws_error("engine crashed"))},
                                       {"CBC", engine(testing::reports(Status::infeasible))}});
  // Stops the test here if the count is off, as the lines below index the records.
  ASSERT_EQ(run.log.records().size(), 3u);
  EXPECT_EQ(run.log.records()[0], warning("SCIP failed: numerical trouble"));
  EXPECT_EQ(run.log.records()[1].level, LogLevel::warning);
  // Only the start and the engine's own words are checked, which leaves room for text around them
  // when the error arrives as an exception.
  EXPECT_THAT(run.log.records()[1].message, StartsWith("GLOP failed: "));
  EXPECT_THAT(run.log.records()[1].message, HasSubstr("engine crashed"));
  EXPECT_EQ(run.log.records()[2], ALL_FAILED);
  EXPECT_EQ(r.backend, "greedy");
}

// A status without a charge passes to the next backend without a line of its own.
class OptimizeSilentStatus : public ::testing::TestWithParam<Status> {};

// All three backends report the same status, so each place in the chain is covered. For optimal
// and feasible the script sets no weights, which shows that a good status alone is not taken as a
// charge.
TEST_P(OptimizeSilentStatus, PassesToTheNextBackendWithoutALogLine) {
  Harness run;
  const ChargeResult r = run.optimize(two_ores(), two_rfs(), fixtures::femn_target(), FEMN_PANEL,
                                      {{"SCIP", engine(testing::reports(GetParam()))},
                                       {"GLOP", engine(testing::reports(GetParam()))},
                                       {"CBC", engine(testing::reports(GetParam()))}});
  EXPECT_THAT(run.asked, ElementsAre("SCIP", "GLOP", "CBC"));
  EXPECT_THAT(run.log.records(), ElementsAre(ALL_FAILED));
  EXPECT_EQ(r.backend, "greedy");
}

INSTANTIATE_TEST_SUITE_P(Statuses, OptimizeSilentStatus,
                         ::testing::Values(Status::infeasible, Status::unbounded,
                                           Status::not_solved,
                                           // every weight at 0: no charge
                                           Status::optimal, Status::feasible),
                         [](const ::testing::TestParamInfo<Status>& status) {
                           // No row passes abnormal, because that status does log a warning and
                           // has its own test below. The names use only letters and underscores,
                           // as the framework requires of test names.
                           switch (status.param) {
                             case Status::infeasible:
                               return "infeasible";
                             case Status::unbounded:
                               return "unbounded";
                             case Status::not_solved:
                               return "not_solved";
                             case Status::optimal:
                               return "optimal_all_zero";
                             case Status::feasible:
                               return "feasible_all_zero";
                             case Status::abnormal:
                               return "abnormal";
                           }
                           return "unknown";
                         });

// The bound itself is out: 1e-09 gives no line and 1.5e-09 does. SCIP is left with nothing, as -3
// is dropped too, so the chain moves on without a record. The value of mn_lo belongs to no
// material and makes no line. Cost: 7 x 400 = 2800, the tiny Fe-Rich share being lost in rounding.
TEST(OptimizeChain, WeightsAtOrBelowEpsAreLeftOutAndAllOthersKept) {
  Harness run;
  const ChargeResult r =
      run.optimize(two_ores(), two_rfs(), fixtures::femn_target(), FEMN_PANEL,
                   {{"SCIP", engine(testing::solves_with({{"x_0", 1e-09}, {"x_1", -3}}))},
                    {"GLOP", engine(testing::solves_with(
                                 {{"x_0", 1e-09}, {"x_1", 1.5e-09}, {"x_2", 7}, {"mn_lo", 5}}))}});
  EXPECT_EQ(r.backend, "GLOP");
  EXPECT_THAT(r.lines,
              ElementsAre(ChargeLine{"Fe-Rich", 1.5e-09, 180, 1}, ChargeLine{"Coke", 7, 400, 2}));
  EXPECT_THAT(run.log.messages(), ElementsAre("LP solved with GLOP: 2 materials",
                                              "Optimization complete. Cost: 2800.00"));
}

// A weight that is not a number is an engine fault, never a line and never a silent zero.
TEST(OptimizeChain, NonFiniteWeightEndsTheAttemptWithAWarning) {
  // Both kinds are needed. NaN fails every comparison, so a plain test against the bound would
  // drop it unseen, whereas infinity would pass as a line. SCIP also offers a usable x_2, yet the
  // whole attempt is given up, not just the bad weight.
  Harness run;
  const ChargeResult r = run.optimize(
      two_ores(), two_rfs(), fixtures::femn_target(), FEMN_PANEL,
      {{"SCIP", engine(testing::solves_with(
                    {{"x_0", std::numeric_limits<double>::quiet_NaN()}, {"x_2", 3}}))},
       {"GLOP", engine(testing::solves_with({{"x_1", std::numeric_limits<double>::infinity()}}))},
       {"CBC", engine(testing::solves_with({{"x_2", 3}}))}});
  const auto& records = run.log.records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].level, LogLevel::warning);
  EXPECT_THAT(records[0].message, StartsWith("SCIP failed: "));
  EXPECT_EQ(records[1].level, LogLevel::warning);
  EXPECT_THAT(records[1].message, StartsWith("GLOP failed: "));
  EXPECT_EQ(records[2], info("LP solved with CBC: 1 materials"));
  EXPECT_EQ(records[3], info("Optimization complete. Cost: 1200.00"));
  EXPECT_EQ(r.backend, "CBC");
  EXPECT_THAT(r.lines, ElementsAre(ChargeLine{"Coke", 3, 400, 2}));
}

// An engine that gives up without a message still names the backend that failed.
TEST(OptimizeChain, AbnormalEndWithoutMessageIsStillLogged) {
  Harness run;
  (void)run.optimize(two_ores(), two_rfs(), fixtures::femn_target(), FEMN_PANEL,
                     {{"CBC", engine(testing::reports(Status::abnormal))}});
  ASSERT_EQ(run.log.records().size(), 2u);
  EXPECT_EQ(run.log.records()[0].level, LogLevel::warning);
  EXPECT_THAT(run.log.records()[0].message, StartsWith("CBC failed: "));
  // Something must follow the prefix, but the wording is left open, as the engine supplied none.
  EXPECT_GT(run.log.records()[0].message.size(), std::string("CBC failed: ").size());
  EXPECT_EQ(run.log.records()[1], ALL_FAILED);
}

// A log that refuses the success line ends that backend's attempt like any other error.
TEST(OptimizeChain, FailureWhileLoggingTheSuccessMovesToTheNextBackend) {
  class RefusesFirstInfo : public testing::RecordingLog {
   public:
    // Only info is refused, and only once. Warnings still go through, so the failure itself can be
    // recorded, and the next backend can log its success.
    void info(std::string_view message) override {
      if (!refused_) {
        // Set before the throw; after it the flag would stay false and each later success would be
        // refused as well.
        refused_ = true;
        throw std::runtime_error("disk full");
      }
      RecordingLog::info(message);
    }

   private:
    bool refused_ = false;
  };
  RefusesFirstInfo log;
  Harness run;
  const ChargeResult r = run.optimize(two_ores(), two_rfs(), fixtures::femn_target(), FEMN_PANEL,
                                      {{"SCIP", engine(testing::solves_with({{"x_0", 1}}))},
                                       {"GLOP", engine(testing::solves_with({{"x_1", 2}}))}},
                                      &log);
  // SCIP had found a charge of its own, but it is dropped along with the attempt: the result holds
  // only GLOP's 2 x 180 = 360.
  EXPECT_THAT(log.messages(),
              ElementsAre("SCIP failed: disk full", "LP solved with GLOP: 1 materials",
                          "Optimization complete. Cost: 360.00"));
  EXPECT_EQ(r.backend, "GLOP");
  EXPECT_THAT(r.lines, ElementsAre(ChargeLine{"Fe-Rich", 2, 180, 1}));
}

// Same-named materials stay separate lines, each with its own position in the model list.
TEST(OptimizeLines, ComeInModelListOrderWithDuplicateNamesKept) {
  Material first = fixtures::high_grade_ore();
  Material second = fixtures::ferruginous_ore();
  second.name = first.name;
  Harness run;
  // The script names the variables out of order to show that lines follow the model list and not
  // the engine. With equal names, the costs of 300 and 180 and the positions 0 and 1 tell the two
  // ores apart. The 99999 is the objective value the engine reports.
  const ChargeResult r = run.optimize(
      {first, second}, {fixtures::coke()}, fixtures::femn_target(), FEMN_PANEL,
      {{"SCIP", engine(testing::solves_with({{"x_2", 5}, {"x_0", 3}, {"x_1", 4}}, 99999))}});
  EXPECT_THAT(r.lines,
              ElementsAre(ChargeLine{"Hi-Grade", 3, 300, 0}, ChargeLine{"Hi-Grade", 4, 180, 1},
                          ChargeLine{"Coke", 5, 400, 2}));
  // The cost of the charge, not the objective with its penalties.
  EXPECT_EQ(r.total_cost, 3 * 300 + 4 * 180 + 5 * 400);
  EXPECT_THAT(run.log.messages(), ElementsAre("LP solved with SCIP: 3 materials",
                                              "Optimization complete. Cost: 3620.00"));
}

// ---- what each backend is handed ----

TEST(OptimizeModel, EveryBackendGetsAFreshIdenticalModelWithThirtySecondLimit) {
  // The snapshots sit in shared holders because the solvers are made and used inside the call,
  // while the test reads them after it. A holder stays empty until its engine is run, so an engine
  // that was skipped is told apart from one given an empty model.
  auto scip_model = std::make_shared<std::optional<ModelSnapshot>>();
  auto cbc_model = std::make_shared<std::optional<ModelSnapshot>>();
  Harness run;
  (void)run.optimize(
      two_ores(), two_rfs(), fixtures::femn_target(), FEMN_PANEL,
      {{"SCIP", engine(testing::recording(scip_model, testing::reports(Status::infeasible)))},
       {"CBC", engine(testing::recording(cbc_model, testing::solves_with({{"x_0", 1}})))}});
  ASSERT_TRUE(scip_model->has_value());
  ASSERT_TRUE(cbc_model->has_value());
  // SCIP reports infeasible so that the chain goes on to CBC. Equal snapshots show that the second
  // model carries nothing over from the first attempt. The first star opens the shared pointer,
  // the second the optional.
  EXPECT_EQ(**scip_model, **cbc_model);
  const ModelSnapshot& m = **cbc_model;
  EXPECT_EQ(m.time_limit_ms, 30000);
  EXPECT_EQ(m.rows.size(), 14u);
  // One variable for each of the four materials, and nine that belong to no material.
  EXPECT_EQ(m.variables.size(), 4u + 9u);
}

// Returns the model the optimiser builds for a case. SCIP records it and answers with a charge, so
// the chain ends there. Coke is the only reductant, so with a single ore x_0 is that ore.
ModelSnapshot model_seen(const std::vector<Material>& ores, const Target& target,
                         const PanelInputs& panel, std::string* console = nullptr) {
  auto seen = std::make_shared<std::optional<ModelSnapshot>>();
  Harness run;
  (void)run.optimize(
      ores, {fixtures::coke()}, target, panel,
      {{"SCIP", engine(testing::recording(seen, testing::solves_with({{"x_0", 1}})))}});
  if (console) *console = run.console.str();
  // A check that lets the function go on, since the fatal kind cannot be used where a value is
  // returned. The caller then gets an empty snapshot and must check for rows before reading them.
  EXPECT_TRUE(seen->has_value());
  return seen->value_or(ModelSnapshot{});
}

class OptimizeTonnage : public ::testing::TestWithParam<double> {};

// The Mn floor is 0.99 x Mn% / 100 x T, so it shows the T the model was built for.
TEST_P(OptimizeTonnage, BuildsTheModelForTheTonnageGiven) {
  const double T = GetParam();
  PanelInputs panel = FEMN_PANEL;
  panel.T = T;
  const ModelSnapshot m = model_seen({fixtures::high_grade_ore()}, fixtures::femn_target(), panel);
  ASSERT_FALSE(m.rows.empty());
  // For T = 1000 the floor is 0.75 x 1000 x 0.99 = 742.5, and the carbon bound in row 6 is 70.
  EXPECT_DOUBLE_EQ(m.rows[0].lb, 75.0 / 100 * T * 0.99);
  EXPECT_DOUBLE_EQ(m.rows[6].lb, T * 0.07);  // carbon dissolved in the metal
}

// None of these is the 10 of FEMN_PANEL, so a model that kept a fixed tonnage would fail every
// row.
INSTANTIATE_TEST_SUITE_P(Tonnages, OptimizeTonnage, ::testing::Values(1.0, 2.5, 1000.0, 5000.0));

// For "HC SiMn" the recovery steps with the Target's Mn and Si.
TEST(OptimizeModel, SiMnRecoveryFollowsTheTarget) {
  const Material ore = fixtures::high_grade_ore();
  // A coefficient is the ore's contribution times the recovery. Taking the contribution from the
  // same function the model relies on leaves the recovery as the only thing under test.
  const double k_mn = chemistry::compose_contributions(ore).Mn;
  const double k_si = chemistry::compose_contributions(ore).Si;
  Target high_target = fixtures::simn_target();
  high_target.Mn = 64;
  high_target.Si = 16;
  // A copy, so the two targets differ in Mn and Si alone and any change in the coefficients must
  // come from these.
  Target low_target = high_target;
  low_target.Mn = 59.9;
  low_target.Si = 13;
  const ModelSnapshot high = model_seen({ore}, high_target, {Product::hc_simn, 1});
  const ModelSnapshot low = model_seen({ore}, low_target, {Product::hc_simn, 1});
  // Row 0 carries manganese and row 8 silicon. Between the high and the low target the recoveries
  // fall from 0.92 to 0.88 and from 0.6 to 0.5.
  EXPECT_DOUBLE_EQ(high.coefficient(0, "x_0"), k_mn * 0.92);
  EXPECT_DOUBLE_EQ(high.coefficient(8, "x_0"), k_si * 0.6);
  EXPECT_DOUBLE_EQ(low.coefficient(0, "x_0"), k_mn * 0.88);
  EXPECT_DOUBLE_EQ(low.coefficient(8, "x_0"), k_si * 0.5);
  // "HC FeMn" does not step.
  const ModelSnapshot femn = model_seen({ore}, low_target, {Product::hc_femn, 1});
  EXPECT_DOUBLE_EQ(femn.coefficient(0, "x_0"), k_mn * 0.82);
}

// What each solve status means for the chain. Read the wrong way round, an unbounded model
// would be told as one without a charge, or an engine failure go unlogged.
struct AttemptRow {
  const char* why;
  lp::MPSolver::ResultStatus status;
  AttemptOutcome expected;
};

// The framework finds this by argument lookup, so it has to stay in the namespace of AttemptRow.
void PrintTo(const AttemptRow& row, std::ostream* os) { *os << row.why; }

class AttemptOutcomeTest : public ::testing::TestWithParam<AttemptRow> {};

// Checked directly on the function because the chain cannot show it all: infeasible and unbounded
// both pass there without a record and look the same from outside.
TEST_P(AttemptOutcomeTest, MapsTheStatus) {
  EXPECT_EQ(attempt_outcome(GetParam().status), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Statuses, AttemptOutcomeTest,
    ::testing::Values(  //   why                          status                         expected
        AttemptRow{"optimal_is_a_charge",                 lp::MPSolver::OPTIMAL,         AttemptOutcome::charge},
        AttemptRow{"feasible_is_a_charge",                lp::MPSolver::FEASIBLE,        AttemptOutcome::charge},
        AttemptRow{"infeasible_has_none",                 lp::MPSolver::INFEASIBLE,      AttemptOutcome::infeasible},
        AttemptRow{"unbounded_is_told_apart",             lp::MPSolver::UNBOUNDED,       AttemptOutcome::unbounded},
        AttemptRow{"not_solved_in_time",                  lp::MPSolver::NOT_SOLVED,      AttemptOutcome::no_answer},
        AttemptRow{"abnormal_is_a_failure",               lp::MPSolver::ABNORMAL,        AttemptOutcome::failed},
        AttemptRow{"invalid_model_is_a_failure",          lp::MPSolver::MODEL_INVALID,   AttemptOutcome::failed}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

}  // namespace
}  // namespace smeltwise::optimiser
