// Speed of the duplex plan on the example pair: the best-share search (a sweep of 101 shares and
// the refinement, each a joint linear program of both furnaces on the backend chain), and the
// whole plan with the separate plan and both furnaces' results. Goal: the search under 50 ms.
// Run: build/bench/smeltwise_bench --benchmark_filter=Duplex
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "bench_support.hpp"
#include "plan/duplex_furnaces.hpp"
#include "plan/duplex_model.hpp"
#include "plan/duplex_plan.hpp"
#include "sheet/sheet.hpp"

namespace {

using namespace smeltwise;

using bench::QuietLog;

std::unique_ptr<plan::PreparedFurnace> furnace(const char* name, chemistry::Product product) {
  const sheet::Sheet sheet = bench::example_sheet(name);
  QuietLog log;
  std::ostringstream console;
  plan::FurnacePreparation p = plan::prepare_furnace(sheet, name, product, console, log);
  if (!p.furnace) throw std::runtime_error(p.failure->message);
  return std::make_unique<plan::PreparedFurnace>(std::move(*p.furnace));
}

void BM_DuplexBestShareExamples(benchmark::State& state) {
  const auto femn = furnace("hc_femn.json", chemistry::Product::hc_femn);
  const auto simn = furnace("hc_simn.json", chemistry::Product::hc_simn);
  const plan::DuplexModel model{femn->model(), simn->model()};
  const optimiser::SolverFactory solvers = optimiser::default_solver_factory();
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    auto best = plan::best_share(model, solvers);
    if (!best) state.SkipWithError("no best share");
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_DuplexBestShareExamples)->Unit(benchmark::kMillisecond);

void BM_DuplexWholePlanExamples(benchmark::State& state) {
  const auto femn = furnace("hc_femn.json", chemistry::Product::hc_femn);
  const auto simn = furnace("hc_simn.json", chemistry::Product::hc_simn);
  const optimiser::SolverFactory solvers = optimiser::default_solver_factory();
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    std::ostringstream console;
    auto outcome = plan::plan_duplex(*femn, *simn, {}, solvers, console);
    if (!outcome.plan) state.SkipWithError("no plan");
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_DuplexWholePlanExamples)->Unit(benchmark::kMillisecond);

}  // namespace
