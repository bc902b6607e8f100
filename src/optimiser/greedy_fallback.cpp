#include "optimiser/greedy_fallback.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "chemistry/constants.hpp"
#include "optimiser/target_basicity.hpp"

namespace smeltwise::optimiser {
namespace {

using chemistry::Contributions;
using chemistry::EPS;

// Weights at or below this are not worth a line.
constexpr double MIN_WEIGHT = 0.001;

struct GreedyInputs {
  const std::vector<MaterialContributions>& ore_ct;
  const std::vector<MaterialContributions>& rf_ct;
  const chemistry::RecoveryRates& R;
  const chemistry::Target& target;
  double T;
  double carbon_excess;
};

// The material a line was made from, found by its position, never by its name: two lots of one
// ore share a name but not an analysis.
const Contributions& contributions_of(const ChargeLine& line, const GreedyInputs& in) {
  if (line.source < in.ore_ct.size()) return in.ore_ct[line.source].second;
  if (line.source != ChargeLine::npos && line.source - in.ore_ct.size() < in.rf_ct.size())
    return in.rf_ct[line.source - in.ore_ct.size()].second;
  throw std::logic_error("no material for charge line '" + line.name + "'");
}

void append_line(std::vector<ChargeLine>& selected, const MaterialContributions& material,
                 double weight, std::size_t source) {
  selected.push_back({material.first.name, weight, material.first.cost, source});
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

// Ores by rank until the Mn need is met, later ones capped by the Fe allowance.
void add_ores(const GreedyInputs& in, std::vector<ChargeLine>& selected) {
  const double mn_needed = in.target.Mn / 100 * in.T;
  const double fe_limit = in.target.Fe / 100 * in.T;
  double mn_got = 0.0;
  double fe_got = 0.0;
  for (const RankedOre& ore : ranked_ores(in)) {
    if (mn_got >= mn_needed) break;
    double w = (mn_needed - mn_got) / ore.mn_pm;
    // The first line always brings the whole Mn need, however much Fe comes with it.
    if (fe_got + w * ore.fe_pm > 1.2 * fe_limit && !selected.empty()) {
      w = std::max(0.0, (1.2 * fe_limit - fe_got) / std::max(ore.fe_pm, 1e-09));
    }
    if (w > MIN_WEIGHT) {
      append_line(selected, in.ore_ct[ore.index], w, ore.index);
      mn_got += w * ore.mn_pm;
      fe_got += w * ore.fe_pm;
    }
  }
}

// The cheapest carbon carrier covers the carbon for the MnO of the ore lines and for the metal.
void add_reductant(const GreedyInputs& in, std::vector<ChargeLine>& selected) {
  std::vector<std::size_t> reductants;
  for (std::size_t i = 0; i < in.rf_ct.size(); ++i) {
    if (in.rf_ct[i].second.C > 0.005) reductants.push_back(i);
  }
  if (reductants.empty()) return;
  std::stable_sort(reductants.begin(), reductants.end(), [&](std::size_t a, std::size_t b) {
    return in.rf_ct[a].first.cost < in.rf_ct[b].first.cost;
  });

  double t_mno = 0.0;
  for (const ChargeLine& line : selected) {
    t_mno += contributions_of(line, in).Mn_from_MnO * line.weight;
  }
  const double c_need = (1 + in.carbon_excess) * chemistry::STOICH_C.MnO * t_mno * in.R.Mn +
                        in.T * (in.target.C / 100);
  const std::size_t r = reductants.front();
  const double w = c_need / in.rf_ct[r].second.C;
  if (w > MIN_WEIGHT) append_line(selected, in.rf_ct[r], w, in.ore_ct.size() + r);
}

// Fluxes in grid order lift the slag basicity of the lines so far to the target.
void add_fluxes(const GreedyInputs& in, std::vector<ChargeLine>& selected) {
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
  for (std::size_t i = 0; i < in.rf_ct.size(); ++i) {
    const Contributions& k = in.rf_ct[i].second;
    if (!(k.CaO > 0.05 || k.MgO > 0.05)) continue;
    if (bd <= MIN_WEIGHT) break;
    const double nb = k.CaO + k.MgO - tgt_bas * (k.SiO2 + k.Al2O3);
    if (nb <= MIN_WEIGHT) continue;
    const double w = bd / nb;
    if (w > MIN_WEIGHT) {
      append_line(selected, in.rf_ct[i], w, in.ore_ct.size() + i);
      bd -= w * nb;
    }
  }
}

ChargeResult result_of(std::vector<ChargeLine> selected) {
  ChargeResult result;
  if (selected.empty()) return result;
  result.success = true;
  for (const ChargeLine& line : selected) result.total_cost += line.weight * line.cost_per_mt;
  result.lines = std::move(selected);
  result.backend = "greedy";
  return result;
}

ChargeResult greedy_charge(const GreedyInputs& in) {
  std::vector<ChargeLine> selected;
  add_ores(in, selected);
  add_reductant(in, selected);
  add_fluxes(in, selected);
  return result_of(std::move(selected));
}

// A log that fails while reporting must not turn the fallback into a throwing call.
void log_failure(log::Log& log, const char* error) noexcept {
  try {
    log.error(fmt::format("Greedy fallback failed: {}", error));
  } catch (...) {
  }
}

}  // namespace

ChargeResult greedy_fallback(const std::vector<MaterialContributions>& ore_ct,
                             const std::vector<MaterialContributions>& rf_ct,
                             const chemistry::RecoveryRates& rec, const chemistry::Target& target,
                             double T, log::Log& log, double carbon_excess) {
  try {
    return greedy_charge({ore_ct, rf_ct, rec, target, T, carbon_excess});
  } catch (const std::exception& e) {
    log_failure(log, e.what());
  } catch (...) {
    log_failure(log, "unknown error");
  }
  return {};
}

}  // namespace smeltwise::optimiser
