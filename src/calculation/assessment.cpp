/*
 * Works out what a given charge yields by tying each line to a material, summing weighted
 * contributions, and deriving the metal analysis, slag and cost from the sums. Materials are
 * resolved and T is checked before any summing, so a failure returns a message and no partial
 * figures. The recovery rates split the feed: the recovered share counts as metal, and the rest of
 * the Mn, Fe and Si counts as oxide in the slag.
 */
#include "calculation/assessment.hpp"

#include <cmath>
#include <string>

#include "chemistry/constants.hpp"
#include "chemistry/energy.hpp"
#include "common/number_text.hpp"

namespace smeltwise::calculation {

using chemistry::EPS;
using chemistry::Material;
using chemistry::MW_FRAC;

const Material* line_material(const optimiser::ChargeLine& line, const std::vector<Material>& ores,
                              const std::vector<Material>& rfs) {
  // The source index runs through ores, then rfs: with 3 ores, source 4 means rfs[1]. An index
  // past both lists, or one whose material now has another name, falls through to the name lookup.
  if (line.source != optimiser::ChargeLine::npos) {
    const Material* at = nullptr;
    if (line.source < ores.size()) {
      at = &ores[line.source];
    } else if (line.source - ores.size() < rfs.size()) {
      // The subtraction cannot wrap, because the branch above has already taken every source below
      // ores.size().
      at = &rfs[line.source - ores.size()];
    }
    if (at != nullptr && at->name == line.name) return at;
  }
  // A name lookup keeps the last entry, reductants/fluxes after ores.
  for (auto it = rfs.rbegin(); it != rfs.rend(); ++it) {
    if (it->name == line.name) return &*it;
  }
  for (auto it = ores.rbegin(); it != ores.rend(); ++it) {
    if (it->name == line.name) return &*it;
  }
  return nullptr;
}

double slag_share_pct(double mass, double slag_mass) {
  return slag_mass > EPS ? mass / slag_mass * 100.0 : 0.0;
}

Result<ChargeAssessment> assess_charge(const std::vector<Material>& ores,
                                       const std::vector<Material>& rfs,
                                       const std::vector<optimiser::ChargeLine>& lines, double T,
                                       double c_value, const chemistry::RecoveryRates& rec) {
  // Written as a negated comparison so that NaN is refused too; T divides the metal sums below.
  if (!(T > 0.0) || !std::isfinite(T)) {
    return Result<ChargeAssessment>::fail("Metal tonnage must be a number above 0, not " +
                                          shortest(T));
  }
  // One entry per line in the same order, so cts[i] belongs to lines[i] in the summing loop.
  std::vector<chemistry::Contributions> cts;
  cts.reserve(lines.size());
  for (const auto& line : lines) {
    const Material* material = line_material(line, ores, rfs);
    if (material == nullptr) {
      return Result<ChargeAssessment>::fail("Unknown material in charge: '" + line.name + "'");
    }
    cts.push_back(chemistry::compose_contributions(*material));
  }

  // Each sum runs over the lines in result order, as the figures shown were always formed.
  double mn = 0, si = 0, p = 0, s = 0, fe = 0;
  double mn_feed = 0, total_fe_feed = 0, total_CaO = 0, total_MgO = 0, total_SiO2 = 0,
         total_Al2O3 = 0, si_to_metal = 0, total_mn = 0, grand_total = 0, carbon = 0, reduction = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& ct = cts[i];
    const double w = lines[i].weight;
    mn += ct.Mn * rec.Mn * w;
    si += ct.Si * rec.Si * w;
    p += ct.P * rec.P * w;
    s += ct.S * rec.S * w;
    fe += ct.Fe * rec.Fe * w;
    // Only the Mn from the two oxides is summed here, as the base for MnO in the slag; total_mn
    // takes ct.Mn and serves the Mn/Fe ratio.
    mn_feed += (ct.Mn_from_MnO + ct.Mn_from_MnO2) * w;
    total_fe_feed += ct.Fe * w;
    total_CaO += ct.CaO * w;
    total_MgO += ct.MgO * w;
    total_SiO2 += ct.SiO2 * w;
    total_Al2O3 += ct.Al2O3 * w;
    si_to_metal += ct.Si_from_SiO2 * rec.Si * w;
    total_mn += ct.Mn * w;
    grand_total += w * lines[i].cost_per_mt;
    carbon += ct.C * w;
    reduction += chemistry::reduction_carbon(ct, rec) * w;
  }

  ChargeAssessment a;
  a.achieved.Mn = mn / T * 100.0;
  a.achieved.Si = si / T * 100.0;
  a.achieved.P = p / T * 100.0;
  a.achieved.S = s / T * 100.0;
  a.achieved.Fe = fe / T * 100.0;
  a.achieved.C = c_value;  // carbon is set by the target, not computed from the charge

  a.mn_feed = mn_feed;
  // Dividing by the metal's mass fraction turns metal into oxide. With rec.Mn 0.8 and mn_feed 10,
  // 2 of Mn stays unrecovered and becomes 2 / MW_FRAC.MnO of slag.
  a.mno_slag_mass = (1 - rec.Mn) * mn_feed / MW_FRAC.MnO;
  a.total_fe_feed = total_fe_feed;
  a.feo_slag_mass = (1 - rec.Fe) * total_fe_feed / MW_FRAC.FeO;
  a.total_CaO = total_CaO;
  a.total_MgO = total_MgO;
  a.total_SiO2 = total_SiO2;
  a.total_Al2O3 = total_Al2O3;
  a.si_to_metal = si_to_metal;
  a.sio2_reduced = si_to_metal / MW_FRAC.SiO2;
  // Needed before slag_mass and basicity, which count only the SiO2 left after reduction.
  a.sio2_in_slag = total_SiO2 - a.sio2_reduced;
  a.slag_mass = a.total_CaO + a.total_MgO + a.sio2_in_slag + a.total_Al2O3 + a.mno_slag_mass +
                a.feo_slag_mass;
  const double acid = a.sio2_in_slag + a.total_Al2O3;
  // With CaO 30, MgO 10, SiO2 in slag 30 and Al2O3 10, this gives 40 / 40 = 1.0.
  a.basicity = acid > EPS ? (a.total_CaO + a.total_MgO) / acid : 0.0;
  a.total_mn = total_mn;
  a.mn_fe_ratio = total_fe_feed > EPS ? total_mn / total_fe_feed : 0.0;
  // These are the same six terms that slag_mass adds up, so a change to one must be made in the
  // other.
  a.oxides = {{{"CaO", a.total_CaO},
               {"MgO", a.total_MgO},
               {"SiO2", a.sio2_in_slag},
               {"Al2O3", a.total_Al2O3},
               {"MnO", a.mno_slag_mass},
               {"FeO", a.feo_slag_mass}}};
  a.grand_total = grand_total;
  a.carbon_charged = carbon;
  a.carbon_reduction = reduction;
  return Result<ChargeAssessment>::ok(a);
}

}  // namespace smeltwise::calculation
