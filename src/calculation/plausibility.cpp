/*
 * Turns an assessed charge into sentences on where it strays from the furnace's windows and from
 * what a furnace can plausibly do. Two routes read the same input and change nothing in it:
 * plausibility_findings collects texts tagged with a kind, which plausibility_warnings strips to
 * plain strings, while window_misses names only the windows missed, in its own wording. Both lean
 * on below and above, so a figure sitting on its bound is not reported through rounding. T must be
 * above 0, since the energy text divides by it.
 */
#include "calculation/plausibility.hpp"

#include <algorithm>
#include <cmath>

#include "chemistry/constants.hpp"
#include "common/number_text.hpp"
#include "optimiser/target_basicity.hpp"

namespace smeltwise::calculation {
namespace {

using chemistry::setting_text;

// The model's rows hold to the engine's tolerance; a figure this close to its bound is on it.
constexpr double SLACK = 1e-6;

// The slack is relative for bounds over 1 and a flat 1e-6 for smaller ones: a bound of 75 gives
// 0.000075, a bound of 0.2 gives 0.000001. NaN compares false here and in above, so it is reported
// by neither.
bool below(double value, double bound) {
  return value < bound - SLACK * std::max(1.0, std::fabs(bound));
}
bool above(double value, double bound) {
  return value > bound + SLACK * std::max(1.0, std::fabs(bound));
}

using Kind = Finding::Kind;

void metal_window(std::vector<Finding>& out, std::string_view element, double achieved,
                  double target, const chemistry::Window& window) {
  // The window is a pair of factors on the target, not percentages: a target of 75 with factors
  // 0.99 and 1.01 gives 74.25 to 75.75.
  const double low = target * window.low;
  const double high = target * window.high;
  if (below(achieved, low) || above(achieved, high)) {
    out.push_back({Kind::window, std::string(element) + " " + fixed(achieved, 3) +
                                     " % lies outside its window " + fixed(low, 3) + " to " +
                                     fixed(high, 3) + " %"});
  }
}

// Why the MnO floor cannot be met, when the settings alone rule it out: the Mn that does not
// reach the metal is all the MnO there is, and HC SiMn's slag cannot be lighter than its floor.
std::string mno_conflict(const PlausibilityInput& in) {
  // An empty return adds nothing to the caller's sentence. The Mn recovery must be above 0 because
  // it is a divisor below, and the negated tests turn NaN away too.
  if (in.product != chemistry::Product::hc_simn || !(in.rec.Mn > 0) || !(in.T > 0)) return {};
  const double slag_floor = in.furnace.slag_window.low * in.T;
  // Without a slag floor the slag may be as light as it likes, so no largest MnO share can be
  // worked out.
  if (!(slag_floor > chemistry::EPS)) return {};
  const double mn_metal = in.target.Mn / 100 * in.T;
  // Metal Mn divided by the recovery is the Mn charged, so (1 - r) / r times the metal Mn is what
  // stays behind; dividing by the Mn share of MnO turns it into oxide. With T 1, Mn 65 % and
  // recovery 0.9 that is 0.0722 MT of Mn, about 0.093 MT of MnO; over a slag floor of 0.6 MT the
  // share is at most about 15.5 %.
  const double mno_most = (1 - in.rec.Mn) / in.rec.Mn * mn_metal / chemistry::MW_FRAC.MnO;
  const double share_most = mno_most / slag_floor;
  // A heavier slag only dilutes the MnO, so if the share at the lightest slag is under the
  // minimum, no slag mass can meet it.
  if (!(share_most < in.furnace.mno_min_share)) return {};
  return ": a conflict of settings, the Mn recovery " + setting_text(in.rec.Mn) +
         " leaves at most " + fixed(share_most * 100, 2) + " % MnO in a slag of at least " +
         setting_text(in.furnace.slag_window.low) + " MT per MT of metal";
}

// "below its window 74.25-75.75 %" or "above ...", or nothing for a value inside the window.
void window_miss(std::vector<std::string>& out, const std::string& what, double value, double low,
                 double high, int decimals, const std::string& unit) {
  const char* side = below(value, low) ? "below" : above(value, high) ? "above" : nullptr;
  if (side == nullptr) return;
  out.push_back(what + " " + fixed(value, decimals) + unit + " " + side + " its window " +
                fixed(low, decimals) + "-" + fixed(high, decimals) + unit);
}

// An estimate far outside what furnaces of the product use says the charge is no real one: a
// charge with carbon far beyond its need shows here first.
void energy_check(std::vector<Finding>& out, const ChargeEnergy& e, chemistry::Product product,
                  double T) {
  const bool simn = product == chemistry::Product::hc_simn;
  const chemistry::Window usual = simn ? SIMN_KWH_PER_MT : FEMN_KWH_PER_MT;
  // Compared without slack, as the usual range is a rough one. Both ends count as inside, and NaN
  // passes without a finding.
  if (!(e.kwh_per_mt < usual.low || e.kwh_per_mt > usual.high)) return;
  // The terms are kWh of the whole charge, so the text divides the largest by T to set it beside
  // the per-MT figure.
  const EnergyTermRow largest = largest_energy_term(e.terms);
  out.push_back(
      {Kind::energy, "Electric energy " + fixed(e.kwh_per_mt, 0) + " kWh per MT of metal lies " +
                         (e.kwh_per_mt < usual.low ? "below" : "above") + " the " +
                         fixed(usual.low, 0) + "-" + fixed(usual.high, 0) +
                         " kWh per MT usual for " + std::string(chemistry::product_name(product)) +
                         "; its largest term is " + std::string(largest.title) + " at " +
                         fixed(largest.kwh / T, 0) + " kWh per MT"});
}

// The fixed carbon the charge needs, MT: the reduction carbon with the settings' excess factor
// plus the metal's carbon. A carbon ceiling of 1 is this need itself.
double carbon_need(const PlausibilityInput& in) {
  // With 0.2 MT of reduction carbon, an excess of 0.1, T 1 and 7 % C in the metal, the need is 1.1
  // * 0.2 + 0.07 = 0.29 MT.
  const ChargeAssessment& a = in.assessment;
  return (1 + in.furnace.carbon_excess) * a.carbon_reduction + in.T * (a.achieved.C / 100);
}

}  // namespace

// Unlike plausibility_findings this also tests HC SiMn's slag mass, and it leaves out carbon,
// metal sum, MgO and energy.
std::vector<std::string> window_misses(const PlausibilityInput& in) {
  std::vector<std::string> out;
  const ChargeAssessment& a = in.assessment;
  const AchievedMetal& m = a.achieved;
  const chemistry::FurnaceSettings& f = in.furnace;
  const bool simn = in.product == chemistry::Product::hc_simn;
  window_miss(out, "Mn", m.Mn, in.target.Mn * f.mn_window.low, in.target.Mn * f.mn_window.high, 2,
              " %");
  window_miss(out, "Fe", m.Fe, in.target.Fe * f.fe_window.low, in.target.Fe * f.fe_window.high, 2,
              " %");
  if (simn) {
    window_miss(out, "Si", m.Si, in.target.Si * f.si_window.low, in.target.Si * f.si_window.high, 2,
                " %");
  }
  const double aim = optimiser::target_basicity(in.target);
  window_miss(out, "Basicity", a.basicity, aim * f.basicity_window.low,
              aim * f.basicity_window.high, 3, "");
  if (simn) {
    // The slag window is MT per MT of metal, so it is scaled by T before it meets the slag mass of
    // the whole charge.
    window_miss(out, "Slag", a.slag_mass, f.slag_window.low * in.T, f.slag_window.high * in.T, 3,
                " MT");
  }
  // A charge with next to no slag counts as holding no MnO and so misses any floor clearly above
  // 0, where plausibility_findings skips the test.
  const double mno = a.slag_mass > chemistry::EPS ? a.mno_slag_mass / a.slag_mass : 0.0;
  if (below(mno, f.mno_min_share)) {
    out.push_back("MnO in the slag " + fixed(mno * 100, 2) + " % below its floor of " +
                  fixed(f.mno_min_share * 100, 2) + " %");
  }
  return out;
}

double metal_sum(const AchievedMetal& m) { return m.Mn + m.Fe + m.Si + m.C + m.P + m.S; }

std::vector<Finding> plausibility_findings(const PlausibilityInput& in) {
  std::vector<Finding> out;
  const ChargeAssessment& a = in.assessment;
  const AchievedMetal& m = a.achieved;

  const double need = carbon_need(in);
  // For a need of 0.29 MT the report starts above 0.435 MT. This check and the ceiling check below
  // are independent, so one charge can raise both.
  if (a.carbon_charged > CARBON_NEED_MULTIPLE * need) {
    out.push_back({Kind::carbon, "Carbon charged " + fixed(a.carbon_charged, 3) +
                                     " MT exceeds the " + fixed(need, 3) +
                                     " MT the charge needs by more than half"});
  }
  // The ceiling is optional and multiplies the need: 1.2 on a need of 0.29 MT allows 0.348 MT.
  if (in.furnace.carbon_ceiling && above(a.carbon_charged, *in.furnace.carbon_ceiling * need)) {
    // The ceiling is a hard window of the charge model: a charge past it is one the model would
    // never make.
    out.push_back({Kind::carbon, "Carbon charged " + fixed(a.carbon_charged, 3) + " MT is " +
                                     fixed(a.carbon_charged / need, 3) + " times the " +
                                     fixed(need, 3) +
                                     " MT the charge needs, above its ceiling of " +
                                     setting_text(*in.furnace.carbon_ceiling)});
  }
  if (below(a.carbon_charged, need)) {
    // Achieved C is the target as typed; a charge short of carbon does not make it.
    const double short_by = need - a.carbon_charged;
    // For 0.27 MT charged against a need of 0.29 MT the text gives 0.020 MT, or 6.90 %, short.
    out.push_back({Kind::carbon, "Carbon charged " + fixed(a.carbon_charged, 3) + " MT falls " +
                                     fixed(short_by, 3) + " MT (" +
                                     fixed(short_by / need * 100, 2) + " %) short of the " +
                                     fixed(need, 3) + " MT the charge needs"});
  }

  const double sum = metal_sum(m);
  // The rounding allowance widens the upper side only: sums are reported above 100.5 and below 97,
  // although the text names 97 to 100.
  if (above(sum, METAL_SUM_HIGH_PCT + METAL_SUM_ROUNDING_PCT) || below(sum, METAL_SUM_LOW_PCT)) {
    out.push_back({Kind::metal_sum, "The metal's elements add up to " + fixed(sum, 2) +
                                        " % (a metal holds " + setting_text(METAL_SUM_LOW_PCT) +
                                        " to " + setting_text(METAL_SUM_HIGH_PCT) + " %)"});
  }

  metal_window(out, "Mn", m.Mn, in.target.Mn, in.furnace.mn_window);
  metal_window(out, "Fe", m.Fe, in.target.Fe, in.furnace.fe_window);
  if (in.product == chemistry::Product::hc_simn) {
    metal_window(out, "Si", m.Si, in.target.Si, in.furnace.si_window);
  }

  const double aim = optimiser::target_basicity(in.target);
  const double bas_low = aim * in.furnace.basicity_window.low;
  const double bas_high = aim * in.furnace.basicity_window.high;
  if (below(a.basicity, bas_low) || above(a.basicity, bas_high)) {
    out.push_back({Kind::window, "Basicity " + fixed(a.basicity, 3) + " lies outside its window " +
                                     fixed(bas_low, 3) + " to " + fixed(bas_high, 3)});
  }

  // Both slag shares divide by the slag mass, so a charge with practically no slag skips them.
  if (a.slag_mass > chemistry::EPS) {
    const double mno = a.mno_slag_mass / a.slag_mass;
    if (below(mno, in.furnace.mno_min_share)) {
      out.push_back(
          {Kind::window, "MnO in the slag " + fixed(mno * 100, 2) + " % is below its minimum of " +
                             fixed(in.furnace.mno_min_share * 100, 2) + " %" + mno_conflict(in)});
    }
    const double mgO = a.total_MgO / a.slag_mass;
    // The tolerance is an absolute share either side of the aim: with an aim of 0.06 and a
    // tolerance of 0.01, shares of 0.049 and 0.071 are both reported.
    if (std::fabs(mgO - in.furnace.mgO_share) > in.furnace.mgO_tolerance + SLACK) {
      out.push_back({Kind::slag, "MgO in the slag " + fixed(mgO * 100, 2) +
                                     " % misses its aim of " +
                                     fixed(in.furnace.mgO_share * 100, 2) + " % by more than " +
                                     fixed(in.furnace.mgO_tolerance * 100, 2) + " %"});
    }
  }
  // The caller may leave the energy out; the null pointer then skips this check alone.
  if (in.energy != nullptr) energy_check(out, *in.energy, in.product, in.T);
  return out;
}

std::vector<std::string> plausibility_warnings(const PlausibilityInput& in) {
  std::vector<std::string> out;
  // The findings are a temporary list that lives until the loop ends, so their texts can be moved
  // out instead of copied.
  for (Finding& finding : plausibility_findings(in)) out.push_back(std::move(finding.text));
  return out;
}

}  // namespace smeltwise::calculation
