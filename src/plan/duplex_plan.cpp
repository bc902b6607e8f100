/*
 * Finds the slag share at which both furnaces together have the lowest objective, then describes
 * the plan at that share or at a share the caller gives. The FeMn furnace is first solved alone:
 * this shows whether it has a charge at all, and its weights later serve as the separate plan. The
 * share is then searched by a coarse sweep and a finer pass around its best point. The chosen
 * solution becomes charge lines, the slag as an extra SiMn ore, and results for both furnaces.
 * Last comes the comparison with the separate plan at the same share.
 */
#include "plan/duplex_plan.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "calculation/energy_estimate.hpp"
#include "chemistry/constants.hpp"
#include "common/number_text.hpp"
#include "optimiser/infeasibility.hpp"

namespace smeltwise::plan {
namespace {

using optimiser::ChargeLine;

// Two objectives closer than this count as equal, so that the lower share wins a tie.
bool lower(double a, double b) { return a < b - 1e-9 * std::max(1.0, std::fabs(b)); }

// A difference of two solves that lies within the engine's rounding of `scale` is none.
double settled(double difference, double scale) {
  // The tolerance grows with the scale: at 200000 a difference up to 0.0002 becomes 0, while at a
  // scale of 1 or less the limit is 1e-9. Without this, solver noise would show as a tiny gain or
  // loss.
  return std::fabs(difference) <= 1e-9 * std::max(1.0, std::fabs(scale)) ? 0.0 : difference;
}

// Weight times cost, summed over the furnace's own materials. The slag is not in these lists and
// is free, so it adds nothing.
double cost_of(const optimiser::MaterialLists& lists, const std::vector<double>& x) {
  double cost = 0;
  for (std::size_t j = 0; j < lists.lp_mats.size() && j < x.size(); ++j)
    cost += x[j] * lists.lp_mats[j].first->cost;
  return cost;
}

CurvePoint point_of(const DuplexModel& model, const ShareSolution& s) {
  // A share without a charge still gives a point, so the curve shows where planning fails.
  if (!s.solved()) return {s.share, std::nullopt, std::nullopt};
  return {s.share, s.objective, materials_cost(model, s)};
}

// The lines of a furnace's own weights: those above EPS, in model-list order.
std::vector<ChargeLine> own_lines(const optimiser::MaterialLists& lists,
                                  const std::vector<double>& x) {
  std::vector<ChargeLine> lines;
  for (std::size_t j = 0; j < lists.lp_mats.size() && j < x.size(); ++j) {
    if (x[j] > chemistry::EPS) {
      const chemistry::Material& m = *lists.lp_mats[j].first;
      // The model-list position is kept as the line's source, because lines that are left out make
      // the line's own index useless for finding the material.
      lines.push_back({m.name, x[j], m.cost, j});
    }
  }
  return lines;
}

// The SiMn lines with the slag sent as one more ore row after the sheet's ores: the ore lines,
// the slag's line, then the reductant/flux lines (sources shifted past the slag's row).
std::vector<ChargeLine> simn_lines(const optimiser::MaterialLists& lists,
                                   const std::vector<double>& x, double slag_mt) {
  std::vector<ChargeLine> lines;
  for (ChargeLine line : own_lines(lists, x)) {
    // Makes room for the slag's row. With 3 ores, the sources 0 to 2 stay, the slag takes 3, and
    // the first reductant or flux moves from 3 to 4.
    if (line.source >= lists.ore_count) ++line.source;
    lines.push_back(std::move(line));
  }
  if (slag_mt > chemistry::EPS) {
    // After the shift no own line has source ore_count, so the first line above it is the first
    // reductant or flux. If there is none, the slag's line goes at the end.
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [&](const ChargeLine& l) { return l.source > lists.ore_count; });
    lines.insert(at, ChargeLine{std::string(SLAG_LINE_NAME), slag_mt, 0.0, lists.ore_count});
  }
  return lines;
}

std::optional<double> energy_cost_of(const PreparedFurnace& f,
                                     const std::vector<chemistry::Material>& ores,
                                     const std::vector<chemistry::Material>& rfs,
                                     const std::vector<ChargeLine>& lines) {
  // Written as a negation so that a price that is not a number also counts as no price.
  if (!(f.settings.energy.price_per_kwh > 0)) return std::nullopt;
  auto energy = calculation::charge_energy(ores, rfs, lines, f.outcome.T, f.outcome.target.C, f.rec,
                                           f.settings.energy);
  if (!energy || !energy->cost) return std::nullopt;
  return *energy->cost;
}

// One missing figure counts as 0, but two missing figures stay missing: 40 and nullopt give 40,
// nullopt twice gives nullopt. A plant with one furnace priced thus still has an energy cost.
std::optional<double> sum_of(std::optional<double> a, std::optional<double> b) {
  if (!a && !b) return std::nullopt;
  return a.value_or(0.0) + b.value_or(0.0);
}

PlanFailure no_solution(const std::string& why_text, std::optional<optimiser::ChargeWhy> why) {
  return PlanFailure{"Error", "No solution found: " + why_text, {}, std::move(why)};
}

std::string furnace_name(const PreparedFurnace& f) {
  return "the " + std::string(chemistry::product_name(f.product)) + " furnace (sheet " + f.label +
         ")";
}

std::string share_text(double share) { return fixed(share * 100, 1) + " %"; }

// Why the SiMn furnace has no charge at `share`: its model with the slag that the FeMn furnace
// optimised alone leaves, held at its tonnage, explained as any charge is.
optimiser::ChargeWhy simn_why(const DuplexModel& model, const std::vector<double>& femn_alone,
                              double share) {
  // The slag is that of the FeMn charge optimised alone, since a failed joint solve has no FeMn
  // weights to take it from.
  const SlagMasses slag =
      slag_of_charge(model.femn.lists.lp_mats, femn_alone, model.femn.rec, share);
  // The list below points at this row, so it must live until the explanation is finished.
  const chemistry::Material row = slag_material(slag);
  std::vector<optimiser::MaterialContributions> mats = model.simn.lists.lp_mats;
  std::vector<optimiser::VariableBound> bounds = model.simn.bounds;
  // The bounds may be empty, meaning none. Padding them to one per own material puts the slag's
  // bound, added below, at the slag's position and not on the first ore.
  bounds.resize(mats.size());
  mats.emplace_back(&row, chemistry::compose_contributions(row));
  const double mt = slag.mass();
  // Minimum and maximum are both the slag's tonnage: the furnace has to take all of it, no more
  // and no less.
  bounds.push_back({mt, mt, optimiser::BoundKind::min, optimiser::BoundKind::max});
  const optimiser::ChargeModelInputs in{
      mats,         model.simn.rec, model.simn.target, model.simn.product,
      model.simn.T, bounds,         model.simn.furnace};
  return optimiser::ChargeWhy{std::nullopt, optimiser::explain_infeasibility(in)};
}

// The words beside the figures where the money and the objective do not say the same.
std::optional<std::string> gain_words(const PlanGain& gain, bool priced) {
  // Without an energy price the money is the materials cost alone, and the wording below changes
  // with it.
  const double money = gain.money.value_or(gain.materials_cost);
  const std::string what = priced ? "in materials and energy" : "in materials";
  const double eps = 0.005;  // below a cent either way, as the figures are shown
  // The objective improves while the money gets worse. With an objective gain of 5.00 and a money
  // gain of -3.00, the text says 3.00 more cost, an objective 5.00 lower and penalties 8.00 less,
  // which is 5 - (-3).
  if (gain.objective > eps && money < -eps) {
    return "The joint plan costs " + fixed(-money, 2) + " more " + what +
           " than the separate plan, yet its objective is " + fixed(gain.objective, 2) +
           " lower: it meets the soft targets better (the penalties of the targets missed and "
           "the slag surcharge come to " +
           fixed(gain.objective - money, 2) +
           " less), for instance a SiMn slag MnO share nearer its minimum. The gain is in "
           "those targets, not in money.";
  }
  // Both differences would be shown as nothing, so the two plans are called equal. An objective
  // gain of 0.004 with a money gain of -0.003 falls here.
  if (gain.objective <= eps && gain.objective >= -eps && money <= eps && money >= -eps) {
    return std::string(
        "At this share planning the furnaces together gains nothing over planning "
        "them apart: the FeMn charge optimised alone is already the best for both.");
  }
  // In the other cases, such as a gain of 5 in the objective and 4 in money, the figures speak for
  // themselves.
  return std::nullopt;
}

// The text calls the slag lean without testing it; the caller has to compare its Mn with the limit
// first.
std::string lean_slag_words(const SlagMasses& slag, const chemistry::RecoveryRates& femn) {
  return "The slag sent holds " + fixed(slag.mn_pct(), 1) +
         " % Mn, below the 30-42 % of a FeMn furnace run for a rich slag. The FeMn furnace's Mn "
         "recovery (" +
         chemistry::setting_text(femn.Mn) +
         ") sets how rich its slag is; a plant run for a rich slag works at a lower basicity and "
         "a Mn recovery of about 0.6-0.75: set that in the HC FeMn sheet's furnace settings and "
         "the plan follows.";
}

}  // namespace

// Needs a solved share: the weight lists of an unsolved one are empty and would give a cost of 0.
double materials_cost(const DuplexModel& model, const ShareSolution& s) {
  return cost_of(model.femn.lists, s.femn_x) + cost_of(model.simn.lists, s.simn_x);
}

std::optional<ShareSolution> best_share(const DuplexModel& model,
                                        const optimiser::SolverFactory& solvers,
                                        std::vector<CurvePoint>* curve) {
  std::optional<ShareSolution> best;
  // Solves one share, notes it on the curve whether solved or not, and keeps it if it beats the
  // best so far. The point is made before the solution may be moved away. On a tie the share tried
  // first stays.
  const auto consider = [&](double share) {
    ShareSolution s = solve_share(model, share, solvers);
    if (curve != nullptr) curve->push_back(point_of(model, s));
    if (s.solved() && (!best || lower(s.objective, best->objective))) best = std::move(s);
  };
  // Dividing the counter, and not adding up a step, makes the two ends exactly 0 and 1.
  for (int k = 0; k <= SWEEP_STEPS; ++k) consider(static_cast<double>(k) / SWEEP_STEPS);
  // Without any charge there is no point to refine around. The curve needs no sorting here, as the
  // sweep ran upwards.
  if (!best) return best;

  // Every step between the sweep's neighbours of the best, on a grid of REFINE_STEP.
  const int per_step = static_cast<int>(std::lround(1.0 / (SWEEP_STEPS * REFINE_STEP)));
  // From here shares are counted in whole refine steps, so neighbours are found by integers and
  // not by comparing doubles. The centre is fixed now; a better share found during the pass does
  // not move it.
  const int centre = static_cast<int>(std::lround(best->share / REFINE_STEP));
  const int last = static_cast<int>(std::lround(1.0 / REFINE_STEP));
  // The range stops one step short of the sweep's neighbours. With 5 refine steps to a sweep step
  // and the centre at 45, k runs from 41 to 49 and skips 45.
  for (int k = centre - per_step + 1; k < centre + per_step; ++k) {
    // Leaves out shares outside 0 to 1 and those the sweep has already solved, so no share appears
    // twice on the curve.
    if (k < 0 || k > last || k == centre || k % per_step == 0) continue;
    consider(static_cast<double>(k) * REFINE_STEP);
  }
  if (curve != nullptr) {
    // The refined shares were added behind the sweep's, so the curve has to be put back in order
    // of share.
    std::sort(curve->begin(), curve->end(),
              [](const CurvePoint& a, const CurvePoint& b) { return a.share < b.share; });
  }
  return best;
}

// Returns either a plan or a failure. Each early return sets the failure and leaves the plan
// unset, so a half-filled plan is not handed out.
DuplexOutcome plan_duplex(const PreparedFurnace& femn, const PreparedFurnace& simn,
                          const PlanOptions& options, const optimiser::SolverFactory& solvers,
                          std::ostream& console) {
  DuplexOutcome outcome;
  const DuplexModel model{femn.model(), simn.model()};

  // The slag share does not enter the FeMn furnace's own model, so if it has no charge here, no
  // share can help and the sweep is spared.
  const std::optional<std::vector<double>> femn_alone = solve_alone(model.femn, solvers);
  if (!femn_alone) {
    outcome.no_solution = true;
    outcome.failure = no_solution(
        furnace_name(femn) + " has no charge within its windows, at any slag share",
        optimiser::ChargeWhy{std::nullopt, optimiser::explain_infeasibility(model.femn.inputs())});
    return outcome;
  }

  DuplexPlan plan;
  // Run even when the caller gives a share: the curve, the best share and the message for a share
  // that fails all need it.
  std::optional<ShareSolution> best = best_share(model, solvers, &plan.curve);
  if (!best) {
    outcome.no_solution = true;
    // Solving the SiMn furnace alone tells two failures apart: its own sheet allows no charge, or
    // the trouble lies in running it with the FeMn slag.
    if (!solve_alone(model.simn, solvers)) {
      outcome.failure =
          no_solution(furnace_name(simn) + " has no charge within its windows, at any slag share",
                      optimiser::ChargeWhy{std::nullopt,
                                           optimiser::explain_infeasibility(model.simn.inputs())});
    } else {
      outcome.failure = no_solution(furnace_name(simn) +
                                        " has no charge within its windows at any share of the "
                                        "FeMn slag that the FeMn charge can leave",
                                    simn_why(model, *femn_alone, 0.0));
    }
    return outcome;
  }
  // Copied before the solution may be moved into `joint` below.
  plan.best_share = best->share;
  plan.best_objective = best->objective;

  ShareSolution joint;
  if (options.share) {
    plan.share_given = true;
    const double given = *options.share + 0.0;  // "-0" is the share 0, never "-0.0 %"
    // The given share is solved as it stands, without rounding to the search grid, and is not
    // added to the curve.
    joint = solve_share(model, given, solvers);
    if (!joint.solved()) {
      outcome.no_solution = true;
      outcome.failure = no_solution(
          furnace_name(simn) + " has no charge within its windows with " + share_text(given) +
              " of the FeMn slag (the best share is " + share_text(best->share) + ")",
          simn_why(model, *femn_alone, given));
      return outcome;
    }
  } else {
    joint = std::move(*best);
  }
  const double u = joint.share;
  plan.share = u;
  plan.objective = joint.objective;
  plan.materials_cost = materials_cost(model, joint);
  plan.backend = joint.backend;

  // What each furnace's results show, on the road every charge takes.
  const auto results_of =
      [&](const PreparedFurnace& f, const std::vector<chemistry::Material>& ores,
          const std::vector<chemistry::Material>& rfs, const std::vector<ChargeLine>& lines) {
        return calculation::charge_results(f.product, f.outcome.target, f.targets, ores, rfs, lines,
                                           f.outcome.T, console, f.settings);
      };
  plan.femn.lines = own_lines(model.femn.lists, joint.femn_x);
  plan.femn.total_cost = cost_of(model.femn.lists, joint.femn_x);
  // The slag that is really sent, at share u; its mass becomes the weight of the slag's line.
  plan.slag_sent = slag_of_charge(model.femn.lists.lp_mats, joint.femn_x, model.femn.rec, u);
  // The share is not passed here: this row describes the slag as a material, and the tonnage sent
  // comes in through its charge line.
  plan.slag = slag_material(slag_of_charge(model.femn.lists.lp_mats, joint.femn_x, model.femn.rec));
  plan.simn_ores = simn.outcome.ores;
  // The slag goes behind the sheet's ores because its charge line points to the position
  // ore_count.
  plan.simn_ores.push_back(plan.slag);
  plan.simn_rfs = simn.outcome.rfs;
  plan.simn.lines = simn_lines(model.simn.lists, joint.simn_x, plan.slag_sent.mass());
  plan.simn.total_cost = cost_of(model.simn.lists, joint.simn_x);

  calculation::ResultsOutcome femn_shown =
      results_of(femn, femn.outcome.ores, femn.outcome.rfs, plan.femn.lines);
  calculation::ResultsOutcome simn_shown =
      results_of(simn, plan.simn_ores, plan.simn_rfs, plan.simn.lines);
  // The FeMn results are checked first, so if both furnaces fail, the message is the FeMn
  // furnace's.
  for (auto* shown : {&femn_shown, &simn_shown}) {
    if (!shown->shows_results()) {
      const Box box =
          shown->box.value_or(Box{Box::Kind::error, "Error", "No valid solution found"});
      outcome.failure = PlanFailure{box.title, box.text, {}, std::nullopt};
      // A box can also stop the results for another reason, so the flag follows the results' own
      // verdict and is not simply set.
      outcome.no_solution = shown->no_valid_charge;
      return outcome;
    }
  }
  plan.femn.results = std::move(*femn_shown.results);
  plan.simn.results = std::move(*simn_shown.results);
  // One priced furnace is enough; the other then counts as 0 in the sum.
  const bool priced =
      femn.settings.energy.price_per_kwh > 0 || simn.settings.energy.price_per_kwh > 0;
  if (priced) {
    plan.energy_cost = sum_of(plan.femn.results.energy.cost, plan.simn.results.energy.cost);
  }

  // The FeMn weights are held at its own optimum and only the SiMn furnace is planned, at the same
  // share u, so that the comparison shows the effect of planning together and not of another
  // share.
  const ShareSolution apart = solve_share(model, u, solvers, &*femn_alone);
  if (apart.solved()) {
    SeparatePlan s;
    s.objective = apart.objective;
    s.femn_total_cost = cost_of(model.femn.lists, apart.femn_x);
    s.simn_total_cost = cost_of(model.simn.lists, apart.simn_x);
    s.materials_cost = s.femn_total_cost + s.simn_total_cost;
    if (priced) {
      // The separate FeMn charge leaves a different slag from the joint one, so its energy needs a
      // slag row and tonnage of its own; plan.slag would not fit.
      const SlagMasses sent =
          slag_of_charge(model.femn.lists.lp_mats, apart.femn_x, model.femn.rec, u);
      std::vector<chemistry::Material> ores = simn.outcome.ores;
      ores.push_back(slag_material(sent));
      s.energy_cost =
          sum_of(energy_cost_of(femn, femn.outcome.ores, femn.outcome.rfs,
                                own_lines(model.femn.lists, apart.femn_x)),
                 energy_cost_of(simn, ores, simn.outcome.rfs,
                                simn_lines(model.simn.lists, apart.simn_x, sent.mass())));
    }
    PlanGain gain;
    // Separate less joint, so a positive gain favours the joint plan: 1000 apart and 990 jointly
    // give 10.
    gain.objective = settled(s.objective - plan.objective, plan.objective);
    gain.materials_cost = settled(s.materials_cost - plan.materials_cost, plan.materials_cost);
    if (priced) {
      const double money = plan.materials_cost + plan.energy_cost.value_or(0);
      // Materials and energy are added before the difference is settled, so rounding is judged
      // once, against the whole sum.
      gain.money = settled(s.materials_cost + s.energy_cost.value_or(0) - money, money);
    }
    if (auto words = gain_words(gain, priced)) plan.notes.push_back(*words);
    plan.separate = s;
    plan.gain = gain;
  } else {
    // A plan without a separate counterpart is still valid; separate and gain stay unset, and this
    // note explains the empty columns.
    plan.notes.push_back("Planned apart, " + furnace_name(simn) + " has no charge with " +
                         share_text(u) +
                         " of the slag that the FeMn charge optimised alone leaves: only the "
                         "joint plan runs both furnaces at this share.");
  }
  // The mass is tested first, since the Mn content says nothing when no slag is sent, as at share
  // 0.
  if (plan.slag_sent.mass() > chemistry::EPS && plan.slag_sent.mn_pct() < RICH_SLAG_MN_PCT)
    plan.notes.push_back(lean_slag_words(plan.slag_sent, model.femn.rec));
  outcome.plan = std::move(plan);
  return outcome;
}

}  // namespace smeltwise::plan
