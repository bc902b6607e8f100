// What a plant may charge of each material: a minimum and a maximum weight, the stock on hand,
// and what the furnace is charged with today. Weights are MT for the charge's Total MT, the
// unit the results show, which is also the unit of the charge model's weight variables.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace smeltwise::optimiser {

// The range of a limit value (a weight in MT, or the production rate in MT per month): 0, or a
// value from MIN_LIMIT_MT up to MAX_LIMIT_MT. A gram and a thousand million tonnes lie far
// below and above any plant, and far from where the LP engine takes a bound for infinite (1e30)
// or aborts the process (1e100).
inline constexpr double MIN_LIMIT_MT = 1e-6;
inline constexpr double MAX_LIMIT_MT = 1e9;

// Why `value` is outside the range of a limit, or nullopt: "1e+101 MT is above the largest
// limit, 1000000000 MT". `unit` follows each number ("MT", "MT per month").
[[nodiscard]] std::optional<std::string> limit_range_fault(double value, const char* unit = "MT");

// Every field is optional; an absent one is no limit (no current weight: not in today's charge).
struct MaterialLimit {
  std::optional<double> min_mt, max_mt, stock_mt;
  std::optional<double> current_mt;

  [[nodiscard]] bool empty() const { return !min_mt && !max_mt && !stock_mt && !current_mt; }
  [[nodiscard]] bool bounds_weight() const { return min_mt || max_mt || stock_mt; }
  friend bool operator==(const MaterialLimit&, const MaterialLimit&) = default;
};

// The limits of both grids, one entry per grid row in grid order (fewer entries: the rows after
// them have none), and the production rate that turns a saving per tonne into one per month.
struct ChargeLimits {
  std::vector<MaterialLimit> ores;
  std::vector<MaterialLimit> reductants_fluxes;
  std::optional<double> production_mt_per_month;

  [[nodiscard]] bool empty() const;
  friend bool operator==(const ChargeLimits&, const ChargeLimits&) = default;
};

// Which limit makes a bound of a weight variable, so that a binding bound can be named.
enum class BoundKind { none, min, max, stock };

// The bounds of one weight variable. The upper bound is the smaller of the maximum and the
// stock; on a tie it is named the maximum.
struct VariableBound {
  double lower = 0.0;
  double upper = std::numeric_limits<double>::infinity();
  BoundKind lower_kind = BoundKind::none;
  BoundKind upper_kind = BoundKind::none;

  friend bool operator==(const VariableBound&, const VariableBound&) = default;
};

[[nodiscard]] VariableBound bound_of(const MaterialLimit& limit);

// The bound a weight sits at (within `tolerance`, relative above 1 MT), the upper one first, or
// BoundKind::none: which limit binds on a charge line.
[[nodiscard]] BoundKind bound_at(const VariableBound& bound, double weight,
                                 double tolerance = 1e-7);

// "min", "max", "stock" or "" for none.
[[nodiscard]] const char* bound_kind_name(BoundKind kind);

// Why a limit cannot be met by any weight, or nullopt when it can: a negative or non-finite
// value, one outside the range of a limit, a minimum above the maximum or above the stock. The text
// names the fields ("the minimum 0.9 MT is above the maximum 0.8 MT").
[[nodiscard]] std::optional<std::string> limit_fault(const MaterialLimit& limit);

}  // namespace smeltwise::optimiser
