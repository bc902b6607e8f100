#include "optimiser/greedy_fallback.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <string>

#include "chemistry/constants.hpp"

namespace smeltwise::optimiser {
namespace {

using chemistry::Contributions;
using chemistry::EPS;

struct RankedOre {
  std::size_t index;  // in ore_ct
  double mn_pm, fe_pm, ratio;
};

// Weights at or below this are not worth a line.
constexpr double MIN_WEIGHT = 0.001;

const Contributions& contributions_named(const ContributionsByName& by_name,
                                         const std::string& name) {
  const auto it = by_name.find(name);
  if (it == by_name.end()) throw std::runtime_error("no contributions for material '" + name + "'");
  return it->second;
}

ChargeResult greedy_charge(const std::vector<MaterialContributions>& ore_ct,
                           const std::vector<MaterialContributions>& rf_ct,
                           const ContributionsByName& all_mats_ct,
                           const chemistry::RecoveryRates& R, const chemistry::Target& target,
                           double T) {
  std::vector<ChargeLine> selected;

  // Stage 1: ores by Mn yield per unit of Fe, until the Mn need is met.
  std::vector<RankedOre> ranked;
  for (std::size_t i = 0; i < ore_ct.size(); ++i) {
    const Contributions& k = ore_ct[i].second;
    if (k.Mn < 1e-06) continue;
    const double mn_pm = k.Mn * R.Mn;
    const double fe_pm = k.Fe * R.Fe;
    ranked.push_back({i, mn_pm, fe_pm, mn_pm / std::max(fe_pm, 1e-09)});
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const RankedOre& a, const RankedOre& b) { return a.ratio > b.ratio; });

  const double mn_needed = target.Mn / 100 * T;
  const double fe_limit = target.Fe / 100 * T;
  double mn_got = 0.0;
  double fe_got = 0.0;
  for (const RankedOre& ore : ranked) {
    if (mn_got >= mn_needed) break;
    double w = (mn_needed - mn_got) / ore.mn_pm;
    // The first line always brings the whole Mn need, however much Fe comes with it.
    if (fe_got + w * ore.fe_pm > 1.2 * fe_limit && !selected.empty()) {
      w = std::max(0.0, (1.2 * fe_limit - fe_got) / std::max(ore.fe_pm, 1e-09));
    }
    if (w > MIN_WEIGHT) {
      const chemistry::Material& m = ore_ct[ore.index].first;
      selected.push_back({m.name, w, m.cost, ore.index});
      mn_got += w * ore.mn_pm;
      fe_got += w * ore.fe_pm;
    }
  }

  // Stage 2: the cheapest carbon carrier covers the carbon for the MnO and for the metal.
  std::vector<std::size_t> reductants;
  for (std::size_t i = 0; i < rf_ct.size(); ++i) {
    if (rf_ct[i].second.C > 0.005) reductants.push_back(i);
  }
  std::stable_sort(reductants.begin(), reductants.end(), [&](std::size_t a, std::size_t b) {
    return rf_ct[a].first.cost < rf_ct[b].first.cost;
  });
  if (!reductants.empty()) {
    ContributionsByName ores_by_name;
    for (const auto& [m, k] : ore_ct) ores_by_name.insert_or_assign(m.name, k);
    double t_mno = 0.0;
    for (const ChargeLine& line : selected) {
      t_mno += contributions_named(ores_by_name, line.name).Mn_from_MnO * line.weight;
    }
    const double c_need = 1.15 * chemistry::STOICH_C.MnO * t_mno * R.Mn + T * (target.C / 100);
    const std::size_t r = reductants.front();
    const double w = c_need / rf_ct[r].second.C;
    if (w > MIN_WEIGHT) {
      selected.push_back({rf_ct[r].first.name, w, rf_ct[r].first.cost, ore_ct.size() + r});
    }
  }

  // Stage 3: fluxes in grid order lift the slag basicity to the target.
  const double tgt_bas = target.S_Basicity <= 0 ? 0.6 : target.S_Basicity;
  double ta = 0.0;
  double tb = 0.0;
  for (const ChargeLine& line : selected) {
    const Contributions& k = contributions_named(all_mats_ct, line.name);
    ta += (k.SiO2 + k.Al2O3) * line.weight;
    tb += (k.CaO + k.MgO) * line.weight;
  }
  if (ta > EPS && tb / ta < tgt_bas) {
    double bd = tgt_bas * ta - tb;
    for (std::size_t i = 0; i < rf_ct.size(); ++i) {
      const Contributions& k = rf_ct[i].second;
      if (!(k.CaO > 0.05 || k.MgO > 0.05)) continue;
      if (bd <= MIN_WEIGHT) break;
      const double nb = k.CaO + k.MgO - tgt_bas * (k.SiO2 + k.Al2O3);
      if (nb > MIN_WEIGHT) {
        const double w = bd / nb;
        if (w > MIN_WEIGHT) {
          selected.push_back({rf_ct[i].first.name, w, rf_ct[i].first.cost, ore_ct.size() + i});
          bd -= w * nb;
        }
      }
    }
  }

  ChargeResult result;
  if (selected.empty()) return result;
  result.success = true;
  for (const ChargeLine& line : selected) result.total_cost += line.weight * line.cost_per_mt;
  result.lines = std::move(selected);
  result.backend = "greedy";
  return result;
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
                             const ContributionsByName& all_mats_ct,
                             const chemistry::RecoveryRates& rec, const chemistry::Target& target,
                             double T, log::Log& log) {
  try {
    return greedy_charge(ore_ct, rf_ct, all_mats_ct, rec, target, T);
  } catch (const std::exception& e) {
    log_failure(log, e.what());
  } catch (...) {
    log_failure(log, "unknown error");
  }
  return {};
}

}  // namespace smeltwise::optimiser
