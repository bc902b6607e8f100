#include "optimiser/greedy_fallback.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "chemistry/constants.hpp"
#include "common/number_text.hpp"
#include "optimiser/target_basicity.hpp"

namespace smeltwise::optimiser {
namespace {

using chemistry::Contributions;
using chemistry::EPS;

// Weights at or below this are not worth a line.
constexpr double MIN_WEIGHT = 0.001;

struct GreedyInputs {
  std::span<const MaterialContributions> ore_ct;
  std::span<const MaterialContributions> rf_ct;
  const chemistry::RecoveryRates& R;
  const chemistry::Target& target;
  double T;
  const std::vector<VariableBound>& bounds;  // by model-list position; empty: none
  double carbon_excess;
};

// What one more line of the material at model-list position `source` may still weigh.
double room_for(const GreedyInputs& in, const std::vector<ChargeLine>& selected,
                std::size_t source) {
  if (source >= in.bounds.size() || in.bounds[source].upper_kind == BoundKind::none) {
    return std::numeric_limits<double>::infinity();
  }
  double charged = 0.0;
  for (const ChargeLine& line : selected) {
    if (line.source == source) charged += line.weight;
  }
  return std::max(0.0, in.bounds[source].upper - charged);
}

// Weight `w` as at most `room`; true when the limit made it smaller.
bool cap(double& w, double room) {
  if (w <= room) return false;
  w = room;
  return true;
}

// The material a line was made from, found by its position, never by its name: two lots of one
// ore share a name but not an analysis.
const Contributions& contributions_of(const ChargeLine& line, const GreedyInputs& in) {
  if (line.source < in.ore_ct.size()) return in.ore_ct[line.source].second;
  if (line.source != ChargeLine::npos && line.source - in.ore_ct.size() < in.rf_ct.size())
    return in.rf_ct[line.source - in.ore_ct.size()].second;
  throw std::logic_error("no material for charge line '" + line.name + "'");
}

// A material charged at its minimum gets more of that line, not a second one. Otherwise a
// material taken twice (a coke that is also the first flux) keeps a line for each reason.
void append_line(const GreedyInputs& in, std::vector<ChargeLine>& selected,
                 const MaterialContributions& material, double weight, std::size_t source) {
  if (source < in.bounds.size() && in.bounds[source].lower > 0.0) {
    for (ChargeLine& line : selected) {
      if (line.source == source) {
        line.weight += weight;
        return;
      }
    }
  }
  selected.push_back({material.first->name, weight, material.first->cost, source});
}

const MaterialContributions& material_at(const GreedyInputs& in, std::size_t source) {
  if (source < in.ore_ct.size()) return in.ore_ct[source];
  return in.rf_ct[source - in.ore_ct.size()];
}

// Every material with a minimum starts at it, in model-list order; the rules below fill up the
// rest around them.
void add_minima(const GreedyInputs& in, std::vector<ChargeLine>& selected) {
  const std::size_t count = in.ore_ct.size() + in.rf_ct.size();
  for (std::size_t j = 0; j < in.bounds.size() && j < count; ++j) {
    if (in.bounds[j].lower > 0.0)
      append_line(in, selected, material_at(in, j), in.bounds[j].lower, j);
  }
}

struct RankedOre {
  std::size_t index;  // in ore_ct
  double mn_pm, fe_pm, ratio;
};

// Ores that bring manganese, best Mn yield per unit of Fe first; equal ratios keep grid order.
std::vector<RankedOre> ranked_ores(const GreedyInputs& in) {
  std::vector<RankedOre> ranked;
  for (std::size_t i = 0; i < in.ore_ct.size(); ++i) {
    const Contributions& k = in.ore_ct[i].second;
    if (k.Mn < 1e-06) continue;
    const double mn_pm = k.Mn * in.R.Mn;
    const double fe_pm = k.Fe * in.R.Fe;
    ranked.push_back({i, mn_pm, fe_pm, mn_pm / std::max(fe_pm, 1e-09)});
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const RankedOre& a, const RankedOre& b) { return a.ratio > b.ratio; });
  return ranked;
}

// Ores by rank until the Mn need is met, later ones capped by the Fe allowance and each by its
// maximum or stock.
void add_ores(const GreedyInputs& in, std::vector<ChargeLine>& selected,
              std::vector<std::string>& warnings) {
  const double mn_needed = in.target.Mn / 100 * in.T;
  const double fe_limit = in.target.Fe / 100 * in.T;
  double mn_got = 0.0;
  double fe_got = 0.0;
  for (const ChargeLine& line : selected) {
    mn_got += contributions_of(line, in).Mn * in.R.Mn * line.weight;
    fe_got += contributions_of(line, in).Fe * in.R.Fe * line.weight;
  }
  bool limited = false;
  for (const RankedOre& ore : ranked_ores(in)) {
    if (mn_got >= mn_needed) break;
    double w = (mn_needed - mn_got) / ore.mn_pm;
    // The first line always brings the whole Mn need, however much Fe comes with it.
    if (fe_got + w * ore.fe_pm > 1.2 * fe_limit && !selected.empty()) {
      w = std::max(0.0, (1.2 * fe_limit - fe_got) / std::max(ore.fe_pm, 1e-09));
    }
    limited = cap(w, room_for(in, selected, ore.index)) || limited;
    if (w > MIN_WEIGHT) {
      append_line(in, selected, in.ore_ct[ore.index], w, ore.index);
      mn_got += w * ore.mn_pm;
      fe_got += w * ore.fe_pm;
    }
  }
  if (limited && mn_got < mn_needed - MIN_WEIGHT) {
    warnings.push_back(
        "The greedy fallback could not meet the Mn need within the material limits: " +
        fixed(mn_got, 3) + " of " + fixed(mn_needed, 3) + " MT of Mn");
  }
}

// The cheapest carbon carrier covers the carbon for the MnO of the ore lines and for the metal;
// the next cheapest takes over where one reaches its maximum or stock.
void add_reductant(const GreedyInputs& in, std::vector<ChargeLine>& selected,
                   std::vector<std::string>& warnings) {
  std::vector<std::size_t> reductants;
  for (std::size_t i = 0; i < in.rf_ct.size(); ++i) {
    if (in.rf_ct[i].second.C > 0.005) reductants.push_back(i);
  }
  if (reductants.empty()) return;
  std::stable_sort(reductants.begin(), reductants.end(), [&](std::size_t a, std::size_t b) {
    return in.rf_ct[a].first->cost < in.rf_ct[b].first->cost;
  });

  double t_mno = 0.0;
  for (const ChargeLine& line : selected) {
    t_mno += contributions_of(line, in).Mn_from_MnO * line.weight;
  }
  double c_charged = 0.0;  // by reductants charged at their minimum
  for (const ChargeLine& line : selected) {
    if (line.source >= in.ore_ct.size()) c_charged += contributions_of(line, in).C * line.weight;
  }
  const double c_need = (1 + in.carbon_excess) * chemistry::STOICH_C.MnO * t_mno * in.R.Mn +
                        in.T * (in.target.C / 100) - c_charged;
  double c_left = c_need;
  bool limited = false;
  for (const std::size_t r : reductants) {
    if (c_left <= 0.0) break;
    const std::size_t source = in.ore_ct.size() + r;
    double w = c_left / in.rf_ct[r].second.C;
    const bool capped = cap(w, room_for(in, selected, source));
    limited = limited || capped;
    if (w > MIN_WEIGHT) {
      append_line(in, selected, in.rf_ct[r], w, source);
      c_left -= w * in.rf_ct[r].second.C;
    }
    if (!capped) return;
  }
  if (limited && c_left > MIN_WEIGHT) {
    warnings.push_back(
        "The greedy fallback could not cover the carbon need within the material limits: " +
        fixed(c_need - c_left, 3) + " of " + fixed(c_need, 3) + " MT of carbon");
  }
}

// Fluxes in grid order lift the slag basicity of the lines so far to the target, each up to its
// maximum or stock.
void add_fluxes(const GreedyInputs& in, std::vector<ChargeLine>& selected,
                std::vector<std::string>& warnings) {
  const double tgt_bas = target_basicity(in.target);
  double ta = 0.0;
  double tb = 0.0;
  for (const ChargeLine& line : selected) {
    const Contributions& k = contributions_of(line, in);
    ta += (k.SiO2 + k.Al2O3) * line.weight;
    tb += (k.CaO + k.MgO) * line.weight;
  }
  if (!(ta > EPS && tb / ta < tgt_bas)) return;

  double bd = tgt_bas * ta - tb;
  bool limited = false;
  for (std::size_t i = 0; i < in.rf_ct.size(); ++i) {
    const Contributions& k = in.rf_ct[i].second;
    if (!(k.CaO > 0.05 || k.MgO > 0.05)) continue;
    if (bd <= MIN_WEIGHT) break;
    const double nb = k.CaO + k.MgO - tgt_bas * (k.SiO2 + k.Al2O3);
    if (nb <= MIN_WEIGHT) continue;
    double w = bd / nb;
    limited = cap(w, room_for(in, selected, in.ore_ct.size() + i)) || limited;
    if (w > MIN_WEIGHT) {
      append_line(in, selected, in.rf_ct[i], w, in.ore_ct.size() + i);
      bd -= w * nb;
    }
  }
  if (limited && bd > MIN_WEIGHT) {
    warnings.push_back(
        "The greedy fallback could not reach the slag basicity within the material limits");
  }
}

ChargeResult result_of(std::vector<ChargeLine> selected, std::vector<std::string> warnings) {
  ChargeResult result;
  result.warnings = std::move(warnings);
  if (selected.empty()) return result;
  result.success = true;
  for (const ChargeLine& line : selected) result.total_cost += line.weight * line.cost_per_mt;
  result.lines = std::move(selected);
  result.backend = GREEDY_BACKEND;
  return result;
}

ChargeResult greedy_charge(const GreedyInputs& in) {
  std::vector<ChargeLine> selected;
  std::vector<std::string> warnings;
  add_minima(in, selected);
  add_ores(in, selected, warnings);
  add_reductant(in, selected, warnings);
  add_fluxes(in, selected, warnings);
  return result_of(std::move(selected), std::move(warnings));
}

// A log that fails while reporting must not turn the fallback into a throwing call.
void log_failure(log::Log& log, const char* error) noexcept {
  try {
    log.error(fmt::format("Greedy fallback failed: {}", error));
  } catch (...) {
  }
}

}  // namespace

ChargeResult greedy_fallback(std::span<const MaterialContributions> ore_ct,
                             std::span<const MaterialContributions> rf_ct,
                             const chemistry::RecoveryRates& rec, const chemistry::Target& target,
                             double T, log::Log& log, const std::vector<VariableBound>& bounds,
                             double carbon_excess) {
  try {
    return greedy_charge({ore_ct, rf_ct, rec, target, T, bounds, carbon_excess});
  } catch (const std::exception& e) {
    log_failure(log, e.what());
  } catch (...) {
    log_failure(log, "unknown error");
  }
  return {};
}

}  // namespace smeltwise::optimiser
