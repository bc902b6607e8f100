// Speed of "why this charge": the sensitivity of the 1000-material generated sheet against its
// plain solve (the figures come from the same solve, plus CLP's cost ranging), and the
// explanation of a 13-material sheet that no charge can satisfy against a single solve of it,
// and that explanation again for sheets of up to 10,000 materials with a limit on each (as many
// limit entries as a sheet takes), where the deletion filter must stay within seconds; and the
// largest sheet accepted, 5000 ores and 5000 reductants/fluxes with a minimum of 0.001 MT and a
// maximum of 0.5 MT on each, whose minimums break the Si ceiling two thousand at a time: the
// whole explanation should stay within 2 s there.
// Run: build/bench/smeltwise_bench --benchmark_filter=Why --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.hpp"
#include "calculation/target_preparation.hpp"
#include "chemistry/material_builder.hpp"
#include "chemistry/recovery.hpp"
#include "lp/linear_solver.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/infeasibility.hpp"
#include "optimiser/material_limits.hpp"
#include "optimiser/model_list.hpp"
#include "optimiser/sensitivity.hpp"
#include "sheet/sheet.hpp"

namespace {

using namespace smeltwise;

struct Model {
  chemistry::Product product = chemistry::Product::hc_femn;
  chemistry::Target target;
  double T = 1.0;
  chemistry::RecoveryRates rec{};
  std::vector<chemistry::Material> ores, rfs;
  optimiser::MaterialLists lists;  // of ores and rfs: moved with them, never copied away
  [[nodiscard]] optimiser::ChargeModelInputs inputs() const {
    return {lists.lp_mats, rec, target, product, T};
  }
  Model() = default;
  Model(Model&&) = default;
  Model& operator=(Model&&) = default;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  ~Model() = default;
};

Model model_of(const sheet::Sheet& sheet) {
  std::ostringstream sink;
  auto built = chemistry::build_materials(sheet.ores, sheet.reductants_fluxes, sink);
  auto prepared = calculation::prepare_target(sheet.product, sheet.targets, sink);
  Model m;
  m.product = sheet.product;
  m.target = prepared.target;
  m.T = prepared.T;
  m.rec = chemistry::current_recovery(sheet.product, entry::text_of(sheet.targets, "Mn %"),
                                      entry::text_of(sheet.targets, "Si %"), sink);
  m.ores = std::move(built.ores);
  m.rfs = std::move(built.rfs);
  m.lists = optimiser::compose_material_lists(m.ores, m.rfs);
  return m;
}

// The sheet that bench/large_sheet.py writes with `arguments` after the example's path.
sheet::Sheet generated_sheet(const std::string& arguments) {
  const std::string command = "python3 " SMELTWISE_SOURCE_DIR "/bench/large_sheet.py " +
                              std::string(SMELTWISE_SOURCE_DIR) + "/examples/hc_femn.json " +
                              arguments;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string json;
  char buffer[65536];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
    json.append(buffer, n);
  auto sheet = sheet::parse_sheet(json);
  if (!sheet) throw std::runtime_error(sheet.error());
  return std::move(sheet).value();
}

// The sheet that bench/large_sheet.py writes for `count` materials.
Model generated(std::size_t count) { return model_of(generated_sheet(std::to_string(count))); }

// `count` materials whose manganese comes with too much iron: the example's ores with a tenth of
// their Mn.
Model impossible_mn(std::size_t count = 13) {
  Model m = model_of(bench::example_sheet("hc_femn.json"));
  auto& mats = m.lists.lp_mats;
  for (std::size_t i = 0; mats.size() < count; ++i) mats.push_back(mats[i % mats.size()]);
  for (auto& [material, k] : mats) {
    if (material->group != chemistry::Group::ore) continue;
    k.Mn *= 0.1;
    k.Mn_from_MnO *= 0.1;
    k.Mn_from_MnO2 *= 0.1;
  }
  return m;
}

// One solve of the charge model on CLP; with `explain`, its costs ranged and the sensitivity read.
void solve_once(benchmark::State& state, const Model& m, bool explain) {
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    auto solver = lp::MPSolver::CreateSolver("CLP");
    const auto handles = optimiser::build_charge_model_handles(*solver, m.inputs());
    solver->set_cost_ranging(explain);
    const auto status = solver->Solve();
    if (explain) {
      auto s = optimiser::charge_sensitivity(m.inputs(), handles, *solver);
      if (!s) state.SkipWithError("no sensitivity");
      benchmark::DoNotOptimize(s);
    }
    benchmark::DoNotOptimize(status);
  }
  state.counters["materials"] = static_cast<double>(m.lists.lp_mats.size());
}

void BM_WhyLargeSolve(benchmark::State& state) { solve_once(state, generated(1000), false); }
void BM_WhyLargeSolveWithSensitivity(benchmark::State& state) {
  solve_once(state, generated(1000), true);
}

void BM_WhyImpossibleSolve(benchmark::State& state) {
  const Model m = impossible_mn();
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    auto solver = lp::MPSolver::CreateSolver("CLP");
    (void)optimiser::build_charge_model_handles(*solver, m.inputs());
    if (solver->Solve() != lp::MPSolver::INFEASIBLE) state.SkipWithError("the sheet is feasible");
  }
}

void BM_WhyImpossibleExplanation(benchmark::State& state) {
  const Model m = impossible_mn();
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    auto e = optimiser::explain_infeasibility(m.inputs());
    if (e.conflicting.empty()) state.SkipWithError("no conflicting set found");
    benchmark::DoNotOptimize(e);
  }
}

// Every material limited to at most 100 MT, a limit the conflict has no part in, and every
// tenth to at least 1 g: each limit is a member the deletion filter must consider.
void BM_WhyImpossibleExplanationWithLimits(benchmark::State& state) {
  const Model m = impossible_mn(static_cast<std::size_t>(state.range(0)));
  optimiser::ChargeModelInputs inputs = m.inputs();
  for (std::size_t j = 0; j < m.lists.lp_mats.size(); ++j) {
    const std::optional<double> min = j % 10 == 0 ? std::optional(1e-6) : std::nullopt;
    inputs.bounds.push_back(optimiser::bound_of({min, 100.0, std::nullopt, std::nullopt}));
  }
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    auto e = optimiser::explain_infeasibility(inputs);
    if (e.conflicting.empty()) state.SkipWithError("no conflicting set found");
    benchmark::DoNotOptimize(e);
  }
  state.counters["materials"] = static_cast<double>(m.lists.lp_mats.size());
}

// The largest sheet accepted, its limits as the sheet gives them (every row is usable).
void BM_WhyLargestSheetExplanation(benchmark::State& state) {
  const sheet::Sheet sheet = generated_sheet("--ores 5000 --rfs 5000 --min 0.001 --max 0.5");
  const Model m = model_of(sheet);
  optimiser::ChargeModelInputs inputs = m.inputs();
  for (const auto* grid : {&sheet.limits.ores, &sheet.limits.reductants_fluxes})
    for (const optimiser::MaterialLimit& limit : *grid) inputs.bounds.push_back(bound_of(limit));
  if (inputs.bounds.size() != m.lists.lp_mats.size()) {
    state.SkipWithError("a row of the generated sheet was left out");
    return;
  }
  std::size_t conflict = 0;
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    auto e = optimiser::explain_infeasibility(inputs);
    if (e.conflicting.empty()) state.SkipWithError("no conflicting set found");
    conflict = e.conflicting.size();
    benchmark::DoNotOptimize(e);
  }
  state.counters["materials"] = static_cast<double>(m.lists.lp_mats.size());
  state.counters["conflict"] = static_cast<double>(conflict);
}

}  // namespace

BENCHMARK(BM_WhyLargestSheetExplanation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WhyImpossibleExplanationWithLimits)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhyLargeSolve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhyLargeSolveWithSensitivity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhyImpossibleSolve)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WhyImpossibleExplanation)->Unit(benchmark::kMicrosecond);
