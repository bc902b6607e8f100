// Speed of "why this charge": the sensitivity of the 1000-material generated sheet against its
// plain solve (the figures come from the same solve, plus CLP's cost ranging), and the
// explanation of a 13-material sheet that no charge can satisfy against a single solve of it.
// Run: build/bench/smeltwise_bench --benchmark_filter=Why --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "calculation/target_preparation.hpp"
#include "chemistry/material_builder.hpp"
#include "chemistry/recovery.hpp"
#include "lp/linear_solver.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/infeasibility.hpp"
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

// The sheet that bench/large_sheet.py writes for `count` materials.
Model generated(std::size_t count) {
  const std::string command = "python3 " SMELTWISE_SOURCE_DIR "/bench/large_sheet.py " +
                              std::string(SMELTWISE_SOURCE_DIR) + "/examples/hc_femn.json " +
                              std::to_string(count);
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string json;
  char buffer[65536];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
    json.append(buffer, n);
  auto sheet = sheet::parse_sheet(json);
  if (!sheet) throw std::runtime_error(sheet.error());
  return model_of(*sheet);
}

// 13 materials whose manganese comes with too much iron: the example's ores with a tenth of
// their Mn.
Model impossible_mn() {
  auto sheet = sheet::load_sheet(SMELTWISE_SOURCE_DIR "/examples/hc_femn.json");
  if (!sheet) throw std::runtime_error(sheet.error());
  Model m = model_of(*sheet);
  auto& mats = m.lists.lp_mats;
  for (std::size_t i = 0; mats.size() < 13; ++i) mats.push_back(mats[i % mats.size()]);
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

}  // namespace

BENCHMARK(BM_WhyLargeSolve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhyLargeSolveWithSensitivity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhyImpossibleSolve)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WhyImpossibleExplanation)->Unit(benchmark::kMicrosecond);
