// Speed of loading a sheet: the example sheet and a generated one of 1000 materials (the
// example's rows repeated under new names), parsed from memory and read from a file. Goal: a
// 1000-material sheet loads in under 3 ms. Run:
//   build/bench/smeltwise_bench --benchmark_filter=Sheet --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "sheet/sheet.hpp"

namespace {

using namespace smeltwise;

std::string example_text(const char* file) {
  std::ifstream in(std::string(SMELTWISE_SOURCE_DIR) + "/examples/" + file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The example's rows repeated, alternately ores and reductants/fluxes, up to `count` rows.
std::string grown_text(const char* file, std::size_t count) {
  const auto loaded = sheet::parse_sheet(example_text(file));
  if (!loaded) throw std::runtime_error(loaded.error());
  sheet::Sheet grown = *loaded;
  for (std::size_t i = 0; grown.ores.size() + grown.reductants_fluxes.size() < count; ++i) {
    const bool ore = i % 2 == 0;
    const auto& base = ore ? loaded->ores : loaded->reductants_fluxes;
    entry::FieldTexts row = base[i / 2 % base.size()];
    const std::string name_column = ore ? "Ore Name" : "Reductants & Fluxs Names";
    row[name_column] += " #" + std::to_string(i);
    (ore ? grown.ores : grown.reductants_fluxes).push_back(std::move(row));
  }
  return sheet::sheet_to_json(grown);
}

void BM_ParseSheet(benchmark::State& state, const char* file) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::string text = count == 0 ? example_text(file) : grown_text(file, count);
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    auto loaded = sheet::parse_sheet(text);
    if (!loaded) state.SkipWithError(loaded.error().c_str());
    benchmark::DoNotOptimize(loaded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_LoadSheetFile(benchmark::State& state, const char* file) {
  const auto path = std::filesystem::temp_directory_path() / "smeltwise_bench_sheet.json";
  std::ofstream(path, std::ios::binary)
      << grown_text(file, static_cast<std::size_t>(state.range(0)));
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the loop variable is unused
  for (auto _ : state) {
    auto loaded = sheet::load_sheet(path);
    if (!loaded) state.SkipWithError(loaded.error().c_str());
    benchmark::DoNotOptimize(loaded);
  }
  std::filesystem::remove(path);
}

}  // namespace

// A range of 0 is the example sheet as shipped (13 materials for HC FeMn).
BENCHMARK_CAPTURE(BM_ParseSheet, hc_femn, "hc_femn.json")
    ->Arg(0)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadSheetFile, hc_femn, "hc_femn.json")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
