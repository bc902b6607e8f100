// The price walk on the HC FeMn example with all thirteen grid rows filled: each material's price
// walked from 0 to far past where it leaves the charge, every piece found exactly. The goal: a
// walk of up to 200 pieces under 20 ms.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "bench_support.hpp"
#include "plan/quiet_road.hpp"
#include "sheet/sheet.hpp"

namespace {

using namespace smeltwise;

using bench::QuietLog;

// The example with its grids filled to their seven ores and six reductants/fluxes: copies of
// its own rows, each a little dearer, so that the walk meets many near ties.
plan::SweepSetup thirteen_material_setup() {
  sheet::Sheet s = bench::example_sheet("hc_femn.json");
  for (std::size_t i = 0; s.ores.size() < 7; ++i) {
    entry::FieldTexts row = s.ores[i];
    row["Ore Name"] += " lot 2";
    row["Cost/MT"] = std::to_string(150 + 37 * static_cast<int>(i));
    s.ores.push_back(row);
  }
  s.reductants_fluxes.push_back(s.reductants_fluxes[0]);
  s.reductants_fluxes.back()["Reductants & Fluxs Names"] += " lot 2";
  s.reductants_fluxes.back()["Cost/MT"] = "401";
  calculation::CalculationInput input{s.product, s.targets, s.ores, s.reductants_fluxes};
  std::ostringstream console;
  QuietLog log;
  auto setup = plan::sweep_setup(plan::run_quietly(input, {console, log}));
  if (!setup || setup->ores.size() + setup->rfs.size() != 13) std::abort();
  return setup.value();
}

void BM_SweepEachMaterial(benchmark::State& state) {
  const plan::SweepSetup setup = thirteen_material_setup();
  const std::size_t j = static_cast<std::size_t>(state.range(0));
  const chemistry::Material& m =
      j < setup.ores.size() ? setup.ores[j] : setup.rfs[j - setup.ores.size()];
  std::size_t pieces = 0;
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    auto sweep = plan::sweep_price(setup, m.name, 0.0, 1e6);
    if (!sweep) std::abort();
    pieces = sweep->pieces.size();
    benchmark::DoNotOptimize(pieces);
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_SweepEachMaterial)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);

// The energy price over its whole range.
void BM_SweepEnergy(benchmark::State& state) {
  const plan::SweepSetup setup = thirteen_material_setup();
  std::size_t pieces = 0;
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    auto sweep = plan::sweep_price(setup, plan::ENERGY_PRICE, 0.0, 10.0);
    if (!sweep) std::abort();
    pieces = sweep->pieces.size();
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_SweepEnergy)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Every price of the sheet walked in turn, the pieces of all the walks counted together: a
// real sheet's walk has a handful of pieces, so the cost per piece (time / pieces) is what
// says whether a walk of 200 pieces stays under 20 ms.
void BM_SweepEveryPrice(benchmark::State& state) {
  const plan::SweepSetup setup = thirteen_material_setup();
  std::size_t pieces = 0;
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    pieces = 0;
    for (const auto* list : {&setup.ores, &setup.rfs})
      for (const chemistry::Material& m : *list) {
        auto sweep = plan::sweep_price(setup, m.name, 0.0, 1e6);
        if (!sweep) std::abort();
        pieces += sweep->pieces.size();
      }
  }
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["per_piece"] =
      benchmark::Counter(static_cast<double>(pieces) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SweepEveryPrice)->Unit(benchmark::kMillisecond);

}  // namespace
