/*
 * Renders a finished duplex plan in two forms from the same figures: duplex_text as readable
 * sections, duplex_json as one document. Both turn each furnace into a SolvedCharge through
 * solved_charge, so that the shared charge report and charge document supply the furnaces' parts;
 * the slag, the comparison, the notes and the curve are added here. The functions keep no state
 * and leave their arguments unchanged, so they can be called in any order. A figure that does not
 * exist becomes "-" or "no charge" in the text and null in the document.
 */
#include "cli/duplex_report.hpp"

#include <sstream>
#include <utility>

#include "cli/text_table.hpp"
#include "common/number_text.hpp"
#include "plan/duplex_figures.hpp"
#include "plan/slag_transfer.hpp"

namespace smeltwise::cli {
namespace {

// One furnace of the plan as the solve command's charge: its report and document are made the
// same way.
SolvedCharge solved_charge(const plan::FurnacePlan& f, const plan::PreparedFurnace& furnace,
                           const plan::DuplexPlan& plan, bool simn) {
  // Filled from three places: `f` has this furnace's charge and its figures, `furnace` what came
  // from its sheet, `plan` what both furnaces have in common.
  SolvedCharge charge;
  charge.product = furnace.product;
  charge.warnings = furnace.outcome.warnings;
  // The warnings from the preparation stay in front, and what looks implausible about this charge
  // follows them.
  charge.warnings.insert(charge.warnings.end(), f.results.plausibility.begin(),
                         f.results.plausibility.end());
  charge.target = furnace.outcome.target;
  charge.T = furnace.outcome.T;
  // Set outright, since this code is given finished plans; run reaches the report just when the
  // outcome holds one.
  charge.result.success = true;
  charge.result.lines = f.lines;
  charge.result.total_cost = f.total_cost;
  // One program finds both charges, so both name the same backend.
  charge.result.backend = plan.backend;
  // Keeps the order of the panel's limits, because a bound belongs to its material by position and
  // carries no name here.
  for (const optimiser::MaterialLimit& limit : furnace.panel.limits)
    charge.result.bounds.push_back(optimiser::bound_of(limit));
  // Just the SiMn charge has a line for the slag. A list without any bounds is left empty:
  // inserting into it would produce bounds where the sheet sets none.
  if (simn && !charge.result.bounds.empty()) {
    // The slag's row stands after the ores: the bounds of the reductants/fluxes move past it.
    const std::size_t ores = furnace.outcome.ores.size();
    // Pads a short list with default bounds so that the insert position exists; max keeps a longer
    // list from being cut. With 3 ores and 2 bounds the list grows to 3; with 3 ores and 5 bounds
    // it stays at 5.
    charge.result.bounds.resize(std::max(charge.result.bounds.size(), ores));
    // The slag's place gets a default bound, as the panel's limits have no entry for it. With 3
    // ores and 2 fluxes the order becomes ore, ore, ore, slag, flux, flux; without this step the
    // slag would show the limit of the first flux, and each flux that of its neighbour.
    charge.result.bounds.insert(charge.result.bounds.begin() + static_cast<std::ptrdiff_t>(ores),
                                optimiser::VariableBound{});
  }
  // The planner's own figures are passed on; nothing is assessed again here.
  charge.shown = f.results;
  return charge;
}

// Makes the whole document of a single charge and keeps five of its keys, so these parts have the
// same shape as in the solve command's document. What describes a document as a whole, such as its
// status, is left behind. Since at throws on a missing key, json_report has to supply all five for
// each charge, and a renamed key fails loudly instead of turning into null.
Json furnace_json(const SolvedCharge& charge) {
  const Json doc = json_report(charge);
  Json f = Json::object();
  for (const char* key : {"lines", "total_cost", "assessment", "energy", "warnings"})
    f[key] = doc.at(key);
  return f;
}

// The label ties a heading to the sheet behind it, which the product's name alone would not do.
std::string furnace_title(const plan::PreparedFurnace& f) {
  return std::string(chemistry::product_name(f.product)) + " furnace (" + f.label + ")";
}

}  // namespace

// Builds the whole report as a string and leaves the choice of stream to the caller. The two
// furnaces have the same type, so the compiler does not notice them swapped: the first is the one
// that sends slag, the second the one that receives it.
std::string duplex_text(const plan::DuplexPlan& plan, const plan::PreparedFurnace& femn,
                        const plan::PreparedFurnace& simn) {
  std::ostringstream out;
  out << "Smeltwise duplex plan: the " << furnace_title(femn) << " sends "
      << plan::share_percent(plan.share) << " of its slag to the " << furnace_title(simn) << ", "
      << (plan.share_given ? "the share given" : "the best share") << "\n\n";

  out << "=== " << furnace_title(femn) << " ===\n"
      << text_report(solved_charge(plan.femn, femn, plan, false)) << '\n';
  // The flag is true for this furnace because its charge holds the slag line and its bounds have
  // to be shifted to match; the FeMn charge above has no such line.
  out << "=== " << furnace_title(simn) << " ===\n"
      << text_report(solved_charge(plan.simn, simn, plan, true)) << '\n';

  out << "Slag Sent to the HC SiMn Furnace\n";
  // The mass sent stands beside the whole it was taken from: with a share of 0.4 and 0.800 MT of
  // slag from the FeMn furnace, the line shows 0.320 MT of 0.800 MT.
  out << "  " << plan::SLAG_LINE_NAME << ": " << fixed(plan.slag_sent.mass(), 3) << " MT ("
      << plan::share_percent(plan.share) << " of "
      << fixed(plan.femn.results.assessment.slag_mass, 3) << " MT), Mn "
      << fixed(plan.slag_sent.mn_pct(), 2) << " %\n";
  // The first row is the heading. Cells are texts, so each number is rounded as it is put in, and
  // the plan's own values stay exact.
  std::vector<std::vector<std::string>> oxides{{"Oxide", "Share %"}};
  for (const auto& [oxide, pct] : plan::slag_oxide_shares(plan.slag_sent))
    oxides.push_back({std::string(oxide), fixed(pct, 2)});
  // P and S get a third decimal: at two, a share of 0.004 % would read 0.00.
  oxides.push_back({"P", fixed(plan::slag_p_pct(plan.slag_sent), 3)});
  oxides.push_back({"S", fixed(plan::slag_s_pct(plan.slag_sent), 3)});
  out << table(oxides, {Align::left, Align::right}, "  ") << '\n';

  out << "Joint Plan Against Separate Plan\n";
  std::vector<std::vector<std::string>> rows{{"", "Joint", "Separate", "Gain"}};
  for (const plan::ComparisonFigure& f : plan::comparison_figures(plan)) {
    // The separate figure and the gain are tested one by one, and a missing one becomes a dash
    // instead of being dropped, so that each row keeps the four cells that the four alignments
    // below stand for.
    rows.push_back({f.label, fixed(f.joint, 2), f.separate ? fixed(*f.separate, 2) : "-",
                    f.gain ? fixed(*f.gain, 2) : "-"});
  }
  out << table(rows, {Align::left, Align::right, Align::right, Align::right}, "  ");
  out << "  The separate plan: the HC FeMn furnace optimised alone, then the HC SiMn furnace with "
         "its slag.\n";
  // Shown also when the user gave the share, so that the reader can see how far the given share
  // lies from the best one and compare the objectives.
  out << "  Best share: " << plan::share_percent(plan.best_share) << " (objective "
      << fixed(plan.best_objective, 2) << ")\n\n";

  // Without notes the heading is left out as well; the JSON document keeps an empty list in that
  // case.
  if (!plan.notes.empty()) {
    out << "Notes:\n";
    for (const std::string& note : plan.notes) out << "  \u2022 " << note << '\n';
    out << '\n';
  }

  out << "Cost Against Share\n";
  std::vector<std::vector<std::string>> curve{{"Share %", "Objective", "Materials cost"}};
  for (const plan::CurvePoint& p : plan.curve) {
    // Shares are compared as whole thousandths, since doubles that stand for the same share can
    // differ in their last digits: 0.1 * 3 and 0.3 are unequal, yet both give 300.
    const long tenth = std::lround(p.share * 1000);
    // Thins the curve to steps of 0.1 and keeps the best share wherever it lies. 0.3 gives 300 and
    // stays, 0.31 gives 310 and is skipped, and a best share of 0.374 gives 374 and stays although
    // 374 % 100 is 74. This is a filter over the plan's points: a share the curve does not hold
    // gets no row.
    if (tenth % 100 != 0 && std::lround(plan.best_share * 1000) != tenth) continue;
    // One decimal of a percent is just fine enough for thousandths: 0.374 prints as "37.4 (best)".
    // If the best share is 0.4, the row 40.0 takes the mark and no extra row appears. A point
    // without a charge keeps its row, so the reader sees where the plan breaks down.
    curve.push_back(
        {fixed(p.share * 100, 1) + (std::lround(plan.best_share * 1000) == tenth ? " (best)" : ""),
         p.objective ? fixed(*p.objective, 2) : "no charge",
         p.materials_cost ? fixed(*p.materials_cost, 2) : "no charge"});
  }
  out << table(curve, {Align::left, Align::right, Align::right}, "  ");
  return out.str();
}

// Gives the same content as the text, but with unrounded numbers and the full curve. Each key at
// the top level is set on both sides of the branch below, so a reader can count on finding it and
// has just null to test for.
Json duplex_json(const plan::DuplexPlan& plan, const plan::PreparedFurnace& femn,
                 const plan::PreparedFurnace& simn) {
  Json doc = Json::object();
  // Holds for the plan itself. When the workbook fails, run lays the failure's status over this
  // one.
  doc["status"] = "ok";
  // A fraction, unlike the percentage in the text: 40 % is 0.4 here.
  doc["share"] = plan.share;
  doc["share_given"] = plan.share_given;
  doc["best_share"] = plan.best_share;
  doc["femn"] = furnace_json(solved_charge(plan.femn, femn, plan, false));
  doc["simn"] = furnace_json(solved_charge(plan.simn, simn, plan, true));
  Json shares = Json::object();
  for (const auto& [oxide, pct] : plan::slag_oxide_shares(plan.slag_sent))
    shares[std::string(oxide)] = pct;
  doc["slag_to_simn"] = {{"mt", plan.slag_sent.mass()},
                         {"oxide_shares_pct", std::move(shares)},
                         {"P_pct", plan::slag_p_pct(plan.slag_sent)},
                         {"S_pct", plan::slag_s_pct(plan.slag_sent)}};
  // A braced list turns into an object because each of its elements is a pair that starts with a
  // text; an element of another shape would make the whole list an array.
  doc["plan"] = {{"materials_cost", plan.materials_cost}, {"objective", plan.objective}};
  if (plan.separate) {
    const plan::SeparatePlan& s = *plan.separate;
    doc["separate"] = {{"materials_cost", s.materials_cost},
                       {"objective", s.objective},
                       {"femn_total_cost", s.femn_total_cost},
                       {"simn_total_cost", s.simn_total_cost}};
  } else {
    // Written as null and not left out, so that a missing separate plan differs from a missing
    // key.
    doc["separate"] = nullptr;
  }
  // Unlike "separate", this stays an object and has null figures inside, so readers have to test
  // the two differently. Both branches are wrapped in Json because a number and nullptr have no
  // common type for the conditional.
  doc["gain"] = {{"objective", plan.gain ? Json(plan.gain->objective) : Json(nullptr)},
                 {"materials_cost", plan.gain ? Json(plan.gain->materials_cost) : Json(nullptr)}};
  // Started as an array so that a plan without points gives an empty list; a plain Json would be
  // null.
  Json curve = Json::array();
  // All points go out here, without the thinning of duplex_text, so a program can draw the curve
  // at the steps the planner took. A point without a charge keeps its share and has null figures.
  for (const plan::CurvePoint& p : plan.curve) {
    curve.push_back({{"share", p.share},
                     {"objective", optional_json(p.objective)},
                     {"materials_cost", optional_json(p.materials_cost)}});
  }
  doc["curve"] = std::move(curve);
  doc["notes"] = plan.notes;
  return doc;
}

}  // namespace smeltwise::cli
