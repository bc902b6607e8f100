// One price walked over a range: the exact pieces of the range within which the LP charge stays
// the same, found with the LP's own cost ranging (solve at a price, read how far that charge
// stays optimal, step just past the end, solve again), never by sampling. Within a piece the
// optimiser's objective is linear in the price and its slope is the swept material's weight (or
// the charge's kWh for the energy price).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "chemistry/furnace_settings.hpp"
#include "chemistry/material.hpp"
#include "chemistry/product.hpp"
#include "chemistry/target.hpp"
#include "common/result.hpp"
#include "optimiser/material_limits.hpp"

namespace smeltwise::plan {

// The name that sweeps the energy price per kWh instead of a material's price per MT.
inline constexpr const char* ENERGY_PRICE = "kWh";
// The widest range a price may be walked over; the energy price keeps the furnace setting's own.
inline constexpr double MAX_SWEPT_PRICE = 1e9;
inline constexpr double MAX_SWEPT_KWH_PRICE = 10.0;

// The model of one calculation, as the calculation road built it: the materials, the Target
// (Fe by difference, C clamped), the metal tonnage, each model-list material's limits and the
// furnace settings (nullopt: the product's defaults).
struct SweepSetup {
  chemistry::Product product = chemistry::Product::hc_femn;
  std::vector<chemistry::Material> ores, rfs;
  chemistry::Target target;
  double T = 1.0;
  std::vector<optimiser::MaterialLimit> limits;
  std::optional<chemistry::FurnaceSettings> furnace;
};

struct SweepLine {
  std::string name;
  double weight = 0.0;  // MT
};

// A stretch [from, to] of the price over which one charge is optimal. At a breakpoint both
// neighbouring charges are optimal: the pieces share their ends.
struct SweepPiece {
  double from = 0.0, to = 0.0;
  std::vector<SweepLine> lines;  // materials above EPS, in model-list order
  std::vector<double> weights;   // every model-list material, MT
  // The optimiser's objective as Why This Charge adds it up: the materials, the charge's whole
  // energy estimate at its price, the slag surcharge and the soft targets' penalties.
  double objective_from = 0.0, objective_to = 0.0;
  double materials_cost_from = 0.0, materials_cost_to = 0.0;  // sum of weight x price per MT
  // The objective's slope: MT of the swept material, or the charge's whole kWh (as the results
  // show it) for the energy price.
  double swept_weight = 0.0;
};

// A stretch of the range without an LP charge, and why.
struct SweepGap {
  double from = 0.0, to = 0.0;
  std::string why;
};

struct PriceSweep {
  std::string price;  // the material's name, or ENERGY_PRICE
  double from = 0.0, to = 0.0;
  double today = 0.0;                  // the price the sheet gives
  double T = 1.0;                      // MT of metal
  std::vector<std::string> materials;  // the model list, whose order every piece's weights keep
  std::vector<SweepPiece> pieces;      // in order
  std::vector<SweepGap> gaps;          // in order
  int solves = 0;                      // LP solves the walk took
  [[nodiscard]] bool energy() const { return price == ENERGY_PRICE; }
};

// One point of the demand curve: the swept material's MT per MT of metal at a price. Each piece
// gives its two ends, so a step shows as two points at one price.
struct DemandPoint {
  double price = 0.0;
  double mt_per_mt = 0.0;
};
[[nodiscard]] std::vector<DemandPoint> demand_curve(const PriceSweep& sweep);

// The price the sheet gives the named material (or the energy price for ENERGY_PRICE); fails
// as sweep_price does for a name it cannot sweep.
[[nodiscard]] Result<double> todays_price(const SweepSetup& setup, const std::string& price);

// Walks the price named `price` (a material of the model list by its name, or ENERGY_PRICE)
// from `from` to `to`. Refused: a range outside 0 to MAX_SWEPT_PRICE (MAX_SWEPT_KWH_PRICE for
// the energy), a `from` above `to`, a value that is no number, a name that no material has or
// that two share, and a setup without ores. Stretches without an LP charge (no charge meets the
// windows and limits, an unbounded model, an engine failure) are gaps saying why.
[[nodiscard]] Result<PriceSweep> sweep_price(const SweepSetup& setup, const std::string& price,
                                             double from, double to);

}  // namespace smeltwise::plan
