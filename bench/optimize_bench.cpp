// Speed of the charge optimisation: the whole chain on the example sheets against a bare CLP
// solve of the very same model (the floor of this stack), and generated sheets of 50 to 1000
// materials; each chain also with the energy priced and a carbon ceiling, which should cost
// next to nothing more. Run: build/bench/smeltwise_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <coin/ClpSimplex.hpp>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "calculation/target_preparation.hpp"
#include "chemistry/material_builder.hpp"
#include "chemistry/recovery.hpp"
#include "optimiser/charge_model.hpp"
#include "optimiser/model_list.hpp"
#include "optimiser/optimize.hpp"
#include "sheet/sheet.hpp"

namespace {

using namespace smeltwise;

// Times a full optimise call and a bare CLP solve on the same materials. load_case turns an
// example sheet into a Case, grown_case enlarges one, and the BM_ functions do this before their
// timed loops, so reading and building the sheet stay out of the figures. run_chain is the loop
// shared by the chain benchmarks, while BM_BareClp derives the model arrays itself. Text and log
// output go to the shared null_stream and null_log, which discard it.
class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  // Claiming all n characters as written keeps the stream good, so callers still pay for
  // formatting their text; a stream with no buffer would be bad and skip that work.
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

NullBuffer null_buffer;
std::ostream null_stream(&null_buffer);
bench::QuietLog null_log;

struct Case {
  std::vector<chemistry::Material> ores, rfs;
  chemistry::Target target;
  double T = 1.0;
  optimiser::PanelInputs panel;
};

Case load_case(const std::string& file) {
  const sheet::Sheet sheet = bench::example_sheet(file);
  auto built = chemistry::build_materials(sheet.ores, sheet.reductants_fluxes, null_stream);
  auto prepared = calculation::prepare_target(sheet.product, sheet.targets, null_stream);
  Case c{std::move(built.ores), std::move(built.rfs), prepared.target, prepared.T, {}};
  c.panel = {sheet.product, prepared.T};
  return c;
}

// The example's materials first, then copies with analyses and costs varied by up to 3 %, so
// the model stays feasible and grows to `count` materials.
Case grown_case(const std::string& file, std::size_t count) {
  Case c = load_case(file);
  std::mt19937 rng(20261215);
  std::uniform_real_distribution<double> jitter(0.97, 1.03);
  // Copies are drawn from these snapshots, not from the growing lists, so the variation never
  // compounds from copy to copy.
  const auto base_ores = c.ores;
  const auto base_rfs = c.rfs;
  // Even i adds an ore, odd i a reductant or flux, each group cycling through its own rows. From
  // 13 materials, a count of 50 adds i = 0 to 36: 19 ores and 18 others. A count already reached
  // adds nothing.
  for (std::size_t i = 0; c.ores.size() + c.rfs.size() < count; ++i) {
    const bool ore = i % 2 == 0;
    chemistry::Material m =
        ore ? base_ores[i / 2 % base_ores.size()] : base_rfs[i / 2 % base_rfs.size()];
    m.name += " #" + std::to_string(i);
    // Each field draws its own factor, so 40 lands between 38.8 and 41.2, and a zero stays zero.
    for (double* f : {&m.MnO, &m.MnO2, &m.FeO, &m.Fe2O3, &m.SiO2, &m.Al2O3, &m.CaO, &m.MgO, &m.P2O5,
                      &m.FC, &m.Ash, &m.Moi, &m.cost})
      *f *= jitter(rng);
    (ore ? c.ores : c.rfs).push_back(std::move(m));
  }
  return c;
}

void run_chain(benchmark::State& state, const Case& c) {
  const optimiser::OptimizeServices services{null_stream, null_log};
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    auto result = optimiser::optimize(c.ores, c.rfs, c.target, c.panel, services);
    // Any other backend means the charge came by another route, whose time would not be
    // comparable.
    if (result.backend != "CBC") state.SkipWithError("the LP did not produce the charge");
    benchmark::DoNotOptimize(result);
  }
}

// The sheet with a price per kWh (each material's energy in its cost) and a carbon ceiling (one
// more row), far enough from the need to leave every example's charge feasible.
Case priced(Case c) {
  chemistry::FurnaceSettings s = chemistry::default_furnace_settings(c.panel.product);
  s.energy.price_per_kwh = 0.08;
  s.carbon_ceiling = 1.3;
  c.panel.furnace = s;
  return c;
}

void BM_OptimizeChain(benchmark::State& state, const char* file) {
  run_chain(state, load_case(file));
}

void BM_OptimizeChainPriced(benchmark::State& state, const char* file) {
  run_chain(state, priced(load_case(file)));
}

void BM_OptimizeGenerated(benchmark::State& state, const char* file) {
  run_chain(state, grown_case(file, static_cast<std::size_t>(state.range(0))));
  state.SetComplexityN(state.range(0));
}

void BM_OptimizeGeneratedPriced(benchmark::State& state, const char* file) {
  run_chain(state, priced(grown_case(file, static_cast<std::size_t>(state.range(0)))));
  state.SetComplexityN(state.range(0));
}

// The floor: the same model as arrays, loaded and solved by ClpSimplex directly.
void BM_BareClp(benchmark::State& state, const char* file) {
  const Case c = load_case(file);
  const auto lists = optimiser::compose_material_lists(c.ores, c.rfs);
  const auto rec = chemistry::current_recovery(c.panel.product, c.target.Mn, c.target.Si);
  const auto arrays = optimiser::charge_model_arrays(
      {lists.lp_mats, rec, c.target, c.panel.product, c.T}, COIN_DBL_MAX);
  const auto& f = arrays.form;
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    // A fresh model for each pass, since a reused one would start from the basis already solved;
    // loading is therefore part of the measured time.
    ClpSimplex model;
    model.setLogLevel(0);
    model.loadProblem(f.num_cols, f.num_rows, f.start.data(), f.index.data(), f.value.data(),
                      f.col_lo.data(), f.col_up.data(), f.cost.data(), f.row_lo.data(),
                      f.row_up.data());
    model.setOptimizationDirection(f.sense);
    model.setMaximumWallSeconds(30.0);
    model.dual();
    // Status 0 is CLP's proven optimum, so a solve stopped by the 30-second limit is reported as
    // an error too.
    if (model.status() != 0) state.SkipWithError("bare CLP found no optimum");
    benchmark::DoNotOptimize(model.objectiveValue());
  }
}

BENCHMARK_CAPTURE(BM_BareClp, hc_femn, "hc_femn.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OptimizeChain, hc_femn, "hc_femn.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OptimizeChainPriced, hc_femn, "hc_femn.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BareClp, hc_simn, "hc_simn.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OptimizeChain, hc_simn, "hc_simn.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OptimizeChainPriced, hc_simn, "hc_simn.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OptimizeGenerated, hc_femn, "hc_femn.json")
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OptimizeGenerated, hc_simn, "hc_simn.json")
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_OptimizeGeneratedPriced, hc_femn, "hc_femn.json")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OptimizeGeneratedPriced, hc_simn, "hc_simn.json")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
