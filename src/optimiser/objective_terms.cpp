/*
 * Values a set of weights that is already chosen; nothing is solved here. measure_charge turns the
 * weights into masses of metal, slag, oxides and carbon, and those masses are set against the
 * target and the furnace settings. Energy takes its own path through energy_of, and the total
 * gathers materials, priced energy, slag surcharge and penalties. No state is kept between calls,
 * so optimize can value charges from different sources under the same inputs and compare them.
 */
#include "optimiser/objective_terms.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "chemistry/energy.hpp"
#include "chemistry/furnace_settings.hpp"
#include "optimiser/target_basicity.hpp"

namespace smeltwise::optimiser {
namespace {

ObjectivePenalty penalty(const char* name, const char* key, const char* unit, double amount,
                         double weight) {
  return {name, key, unit, amount, weight, amount * weight};
}

// The charge's whole energy estimate: each material's terms by its weight, then what the metal
// takes whatever the charge. Carbon short of the metal's and the reduction's earns no credit.
chemistry::EnergyTerms energy_of(const ChargeModelInputs& in, const std::vector<double>& weights,
                                 const chemistry::EnergySettings& e, double c_metal,
                                 double burnt_beyond_mt) {
  chemistry::EnergyTerms terms = chemistry::metal_energy(in.T, c_metal, e);
  for (std::size_t j = 0; j < in.lp_mats.size() && j < weights.size(); ++j) {
    const auto& [m, k] = in.lp_mats[j];
    terms.add(chemistry::material_energy(*m, k, in.rec, e), weights[j]);
  }
  chemistry::no_credit_below_need(terms, burnt_beyond_mt);
  return terms;
}

}  // namespace

ObjectiveTerms objective_terms(const ChargeModelInputs& in, const std::vector<double>& weights) {
  const chemistry::FurnaceSettings furnace =
      in.furnace.value_or(chemistry::default_furnace_settings(in.product));
  const chemistry::PenaltyWeights& w = furnace.penalties;
  const ChargeMeasures m = measure_charge(in, weights);
  const chemistry::Target& t = in.target;
  const double T = in.T;
  const bool simn = in.product == chemistry::Product::hc_simn;

  ObjectiveTerms o;
  for (std::size_t j = 0; j < in.lp_mats.size() && j < weights.size(); ++j)
    o.materials += weights[j] * in.lp_mats[j].first->cost;

  // The carbon as the carbon supply row and the ceiling count it.
  CarbonBalance& c = o.carbon;
  c.charged_mt = m.carbon_fixed_mt;
  c.reduction_mt = m.carbon_reduction_mt;
  c.excess_factor = 1 + furnace.carbon_excess;
  c.metal_mt = T * (t.C / 100);
  c.need_mt = m.carbon_need_mt;
  c.ratio = m.carbon_ratio;
  // Kept signed for energy_of, while the reported figure is clamped at 0. With 10 MT charged, 7
  // for the reduction and 4 for the metal, this is -1 and burnt_beyond_mt is 0.
  const double beyond = c.charged_mt - c.reduction_mt - c.metal_mt;
  c.burnt_beyond_mt = std::max(0.0, beyond);
  c.ceiling = furnace.carbon_ceiling;

  const chemistry::EnergySettings& e = furnace.energy;
  const chemistry::EnergyTerms energy = energy_of(in, weights, e, c.metal_mt, beyond);
  o.kwh = energy.total();
  // Without a price above 0 the energy cost stays unset, though kwh is still filled. optimize
  // reads an unset cost as no reason to solve again without the price.
  if (e.price_per_kwh > 0) {
    o.price_per_kwh = e.price_per_kwh;
    o.energy = e.price_per_kwh * o.kwh;
    // Already contained in o.energy, since energy_of starts from the same metal terms; adding it
    // to the total would count it twice.
    o.fixed_energy = e.price_per_kwh * chemistry::metal_energy(T, c.metal_mt, e).total();
  }

  o.slag_mt = m.slag_mt;
  o.slag_weight = w.slag;
  o.slag_surcharge = w.slag * m.slag_mt;
  o.slag_weight_is_default =
      w.slag == chemistry::default_furnace_settings(in.product).penalties.slag;

  // The aims as the model's balance rows hold them.
  const double bas = target_basicity(t);
  o.penalties.push_back(
      penalty("Mn deviation", "mn_deviation", "MT Mn", std::fabs(m.mn_mt - t.Mn / 100 * T), w.mn));
  o.penalties.push_back(
      penalty("Fe deviation", "fe_deviation", "MT Fe", std::fabs(m.fe_mt - t.Fe / 100 * T), w.fe));
  // Only this product has a silicon entry, so the list holds six penalties for it and five
  // otherwise.
  if (simn) {
    o.penalties.push_back(penalty("Si deviation", "si_deviation", "MT Si",
                                  std::fabs(m.si_mt - t.Si / 100 * T), w.si));
  }
  // Compared as masses, so a charge without acid oxides needs no division. At basicity 0.6, 5 MT
  // basic against 10 MT acid is 1 MT off.
  o.penalties.push_back(penalty("Basicity deviation", "basicity_deviation", "MT CaO + MgO",
                                std::fabs(m.basic_mt - bas * m.acid_mt), w.basicity));
  o.penalties.push_back(penalty("MgO share deviation", "mgo_share_deviation", "MT MgO",
                                std::fabs(m.mgO_mt - furnace.mgO_share * m.slag_mt), w.mgO));
  // One-sided: MnO above the floor costs nothing.
  o.penalties.push_back(penalty("MnO shortfall", "mno_shortfall", "MT MnO",
                                std::max(0.0, furnace.mno_min_share * m.slag_mt - m.mno_mt),
                                w.mno));

  o.total = o.materials + o.energy.value_or(0.0) + o.slag_surcharge;
  for (const ObjectivePenalty& p : o.penalties) o.total += p.cost;
  return o;
}

std::vector<double> weights_by_position(const std::vector<ChargeLine>& lines, std::size_t count) {
  std::vector<double> weights(count, 0.0);
  // Lines that share a source add up: 3 MT and 2 MT give 5 MT.
  for (const ChargeLine& line : lines)
    if (line.source < count) weights[line.source] += line.weight;
  return weights;
}

}  // namespace smeltwise::optimiser
