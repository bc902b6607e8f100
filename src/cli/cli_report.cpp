/*
 * Turns finished results of the optimiser and the calculation code into what the command line
 * prints, as readable reports and as JSON documents. The text side collects rows of strings with
 * fixed decimals and hands them to table for alignment, while the JSON side passes numbers on
 * unrounded. assessment_json and unbounded_json each serve more than one document, so a key
 * changed there changes in several places. The JSON builders return a document that dump_document
 * then turns into its printed form. Nothing is kept between calls.
 */
#include "cli/cli_report.hpp"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <utility>

#include "cli/text_table.hpp"
#include "common/number_text.hpp"

namespace smeltwise::cli {
namespace {

// The greedy backend with an unbounded record is tested first, because the plain greedy test below
// would match it too and lose the reason. Any other non-empty backend is reported by name as an LP
// backend, and priced only changes the wording for the greedy one.
std::string method_of(const optimiser::ChargeResult& result, bool priced) {
  if (result.backend == optimiser::GREEDY_BACKEND && result.unbounded) {
    return "the greedy fallback (" + calculation::unbounded_reason(*result.unbounded) +
           (priced ? "; it does not weigh the price of electric energy)" : ")");
  }
  if (result.backend == optimiser::GREEDY_BACKEND) {
    // The rules choose by the materials' own costs: a price per kWh is no part of them.
    return priced ? "the greedy fallback (no LP backend found a charge within the furnace "
                    "windows; it does not weigh the price of electric energy)"
                  : "the greedy fallback (no LP backend found a charge within the furnace windows)";
  }
  return result.backend.empty() ? std::string("an unnamed method")
                                : "the LP backend " + result.backend;
}

// Today's charge and the optimised one side by side, today's lines, and the saving.
std::string current_section(const calculation::CurrentChargeComparison& c,
                            const calculation::ChargeResults& shown, double T) {
  std::ostringstream out;
  out << "Against Today's Charge\n";
  std::vector<std::vector<std::string>> lines{{"Material", "Weight (MT)", "Cost/MT", "Total Cost"}};
  for (const auto& line : c.lines) {
    // The total is worked out from the unrounded weight and price, so it can differ slightly from
    // the product of the two printed cells: 1.0004 MT at 500 prints as 1.000, 500.00 and 500.20.
    lines.push_back({line.name, fixed(line.weight, 3), fixed(line.cost_per_mt, 2),
                     fixed(line.weight * line.cost_per_mt, 2)});
  }
  out << table(lines, {Align::left, Align::right, Align::right, Align::right}, "  ") << '\n';

  std::vector<std::vector<std::string>> rows{{"", "Today", "Optimised"}};
  for (const auto& row : calculation::comparison_rows(c, shown.assessment)) {
    // Each row brings its own number of decimals, since the rows do not share one unit.
    rows.push_back({row.label, fixed(row.today, row.decimals), fixed(row.optimised, row.decimals)});
  }
  out << table(rows, {Align::left, Align::right, Align::right}, "  ");
  out << "  " << calculation::saving_text(c, T);
  // The text carries no line end yet, so each optional line starts with one. An empty misses text
  // adds nothing, not even a blank line.
  if (const std::string misses = calculation::misses_text(c); !misses.empty()) {
    out << "\n  " << misses;
  }
  for (const std::string& line : calculation::judged_lines(c)) out << "\n  " << line;
  // Ends the last line, whichever of the optional ones it was, and leaves a blank line before the
  // next section.
  out << "\n\n";
  return out.str();
}

// The energy's figures on one line each, then its terms in kWh and kWh per MT of metal.
std::string energy_section(const calculation::ChargeEnergy& e, double charge_cost, double T,
                           const std::vector<std::string>& notes) {
  std::string out = "Electric Energy\n";
  for (const auto& f : calculation::energy_figures(e, charge_cost)) {
    out += "  " + f.label + ": " + fixed(f.value, f.decimals) + '\n';
  }
  std::vector<std::vector<std::string>> terms{{"Term", "kWh", "kWh per MT"}};
  for (const auto& row : calculation::energy_term_rows(e.terms)) {
    // The last column divides by T, which must therefore be above zero: a term of 8000 kWh at a T
    // of 2 prints 8000.0 and 4000.0.
    terms.push_back({std::string(row.title), fixed(row.kwh, 1), fixed(row.kwh / T, 1)});
  }
  out += table(terms, {Align::left, Align::right, Align::right}, "  ");
  for (const auto& note : notes) out += "  " + note + '\n';
  out += '\n';
  return out;
}

}  // namespace

// Used for a solved charge and for an explanation of a failed one, so both give the same keys. The
// text is the same sentence that method_of puts into the readable report.
Json unbounded_json(const optimiser::UnboundedCharge& u) {
  Json materials = Json::array();
  for (const auto& m : u.materials) {
    // nlohmann reads a braced list as an object when every element is a pair starting with a
    // string; one element of another shape would turn the whole entry into an array.
    materials.push_back({{"name", m.name},
                         {"share", m.share},
                         {"objective_per_mt", m.objective_per_mt},
                         {"cost_per_mt", m.cost_per_mt},
                         {"kwh_per_mt", m.kwh_per_mt}});
  }
  return {{"text", calculation::unbounded_reason(u)},
          {"materials", std::move(materials)},
          {"slope_per_mt", u.slope_per_mt},
          {"price_per_kwh", u.price_per_kwh}};
}

// The slag/metal ratio comes from the caller: json_report passes the one shown in the results, and
// batch_json passes the slag mass itself, as its assessment is for one MT of metal.
Json assessment_json(const calculation::ChargeAssessment& a, double slag_metal_ratio) {
  Json oxides = Json::object();
  Json shares = Json::object();
  // Masses and shares are filled in the same pass under the same labels, so a reader can match the
  // two objects key by key.
  for (const auto& [label, mass] : a.oxides) {
    oxides[std::string(label)] = mass;
    shares[std::string(label)] = calculation::slag_share_pct(mass, a.slag_mass);
  }
  const auto& m = a.achieved;
  return {
      {"achieved", {{"Mn", m.Mn}, {"Fe", m.Fe}, {"Si", m.Si}, {"C", m.C}, {"P", m.P}, {"S", m.S}}},
      {"slag_mass", a.slag_mass},
      {"slag_metal_ratio", slag_metal_ratio},
      {"basicity", a.basicity},
      {"mn_fe_ratio", a.mn_fe_ratio},
      {"mno_slag_mass", a.mno_slag_mass},
      {"mno_in_slag_pct", calculation::slag_share_pct(a.mno_slag_mass, a.slag_mass)},
      {"oxides", std::move(oxides)},
      {"oxide_shares_pct", std::move(shares)},
      {"grand_total", a.grand_total}};
}

// Sections are written in a fixed order, and each ends with a blank line so that the next can
// start at once. Furnace settings and today's charge appear only when there is something to show;
// the warnings close the report in any case.
std::string text_report(const SolvedCharge& charge) {
  const calculation::ChargeResults& shown = charge.shown;
  const auto& a = shown.assessment;
  std::ostringstream out;
  out << "Smeltwise charge for " << chemistry::product_name(charge.product) << ", "
      << fixed(charge.T, 3) << " MT of metal, found by "
      << method_of(charge.result, shown.energy.price_per_kwh.has_value()) << "\n\n";
  // Left out altogether when no setting differs, so a default furnace adds no empty heading.
  if (!shown.furnace_differences.empty()) {
    out << "Furnace settings (where they differ from the defaults)\n";
    for (const auto& line : shown.furnace_differences) out << "  " << line << '\n';
    out << '\n';
  }

  out << "Metal Composition\n";
  std::vector<std::vector<std::string>> metal{{"Element", "Target %", "Achieved %"}};
  for (const auto& row : shown.composition) {
    metal.push_back({row.element, fixed(row.target, 3), fixed(row.achieved, 3)});
  }
  out << table(metal, {Align::left, Align::right, Align::right}, "  ") << '\n';

  out << "Slag Chemistry\n";
  out << "  Total Slag: " << fixed(a.slag_mass, 3)
      << " MT   Slag/Metal Ratio: " << fixed(shown.slag_metal_ratio, 3)
      << "   Basicity: " << fixed(a.basicity, 3) << "   Mn/Fe: " << fixed(a.mn_fe_ratio, 3) << '\n';
  // This table has no heading row: its first row is already an oxide.
  std::vector<std::vector<std::string>> oxides;
  for (const auto& row : shown.slag) oxides.push_back({row.oxide, fixed(row.share_pct, 2)});
  out << table(oxides, {Align::left, Align::right}, "  ") << '\n';

  // The assessment's grand total goes in as the charge cost that energy_figures sets the energy
  // against.
  out << energy_section(shown.energy, a.grand_total, charge.T, shown.energy_notes);

  out << "Calculated Material Balance\n";
  std::vector<std::vector<std::string>> balance{
      {"Material", "Weight (MT)", "Cost/MT", "Total Cost"}};
  for (const auto& row : shown.balance) {
    balance.push_back(
        {row.material, fixed(row.weight, 3), fixed(row.cost_per_mt, 2), fixed(row.total_cost, 2)});
  }
  // The empty cells keep the total in the fourth column, under the costs of the single materials.
  balance.push_back({"Grand Total", "", "", fixed(a.grand_total, 2)});
  out << table(balance, {Align::left, Align::right, Align::right, Align::right}, "  ") << '\n';

  if (shown.current) out << current_section(*shown.current, shown, charge.T);

  if (charge.warnings.empty()) {
    out << "Warnings: none\n";
  } else {
    out << "Warnings:\n";
    for (const auto& warning : charge.warnings) out << "  \u2022 " << warning << '\n';
  }
  return out.str();
}

// Json keeps keys in the order they are added, so the order of the statements here is the order of
// the printed document. Some keys are left out when they do not apply, while others stay and hold
// null; a program reading the document sees the difference, so keep each key's way.
Json json_report(const SolvedCharge& charge) {
  const auto& t = charge.target;
  const auto& a = charge.shown.assessment;
  Json doc = Json::object();
  doc["status"] = "ok";
  doc["product"] = std::string(chemistry::product_name(charge.product));
  doc["backend"] = charge.result.backend;
  doc["warnings"] = charge.warnings;
  // The key is absent, not an empty list, when all settings are at their defaults.
  if (!charge.shown.furnace_differences.empty()) {
    doc["furnace_settings"] = charge.shown.furnace_differences;
  }
  doc["targets"] = {{"Mn", t.Mn},
                    {"Si", t.Si},
                    {"Fe", t.Fe},
                    {"C", t.C},
                    {"P", t.P},
                    {"S", t.S},
                    {"S.Basicity", t.S_Basicity}};
  doc["total_mt"] = charge.T;
  Json lines = Json::array();
  for (const auto& line : charge.result.lines) {
    lines.push_back({{"name", line.name},
                     {"weight", line.weight},
                     {"cost_per_mt", line.cost_per_mt},
                     {"total_cost", line.weight * line.cost_per_mt}});
    const auto& bounds = charge.result.bounds;
    // source is the line's index into bounds. A line whose index lies past the end gets no
    // at_limit key, just like a line for which bound_at finds no limit.
    if (line.source < bounds.size()) {
      const optimiser::BoundKind at = optimiser::bound_at(bounds[line.source], line.weight);
      // lines.back() is the entry pushed just above, so this must stay after the push_back and in
      // the same pass.
      if (at != optimiser::BoundKind::none)
        lines.back()["at_limit"] = optimiser::bound_kind_name(at);
    }
  }
  doc["lines"] = std::move(lines);
  doc["total_cost"] = charge.result.total_cost;
  if (charge.result.unbounded) doc["unbounded"] = unbounded_json(*charge.result.unbounded);

  doc["assessment"] = assessment_json(a, charge.shown.slag_metal_ratio);

  const calculation::ChargeEnergy& e = charge.shown.energy;
  Json terms = Json::object();
  for (const auto& row : calculation::energy_term_rows(e.terms))
    terms[std::string(row.key)] = row.kwh;
  // A missing price or cost is written as null, which keeps it apart from a true figure of 0.
  doc["energy"] = {{"kwh", e.kwh},
                   {"kwh_per_mt", e.kwh_per_mt},
                   {"price_per_kwh", e.price_per_kwh ? Json(*e.price_per_kwh) : Json(nullptr)},
                   {"cost", e.cost ? Json(*e.cost) : Json(nullptr)},
                   {"terms", std::move(terms)},
                   {"notes", charge.shown.energy_notes}};

  // The condition tests whether the optional holds a comparison; without one the document has no
  // "current" key.
  if (const auto& c = charge.shown.current) {
    Json today = Json::array();
    for (const auto& line : c->lines) {
      today.push_back({{"name", line.name},
                       {"weight", line.weight},
                       {"cost_per_mt", line.cost_per_mt},
                       {"total_cost", line.weight * line.cost_per_mt}});
    }
    // From here to the end of the block t means today's assessment and hides the targets above.
    // Its object is written out by hand because it is narrower than the one from assessment_json:
    // it has no slag/metal ratio, no MnO figures and no oxides.
    const auto& t = c->assessment;
    const auto& tm = t.achieved;
    doc["current"] = {
        {"lines", std::move(today)},
        {"total_cost", c->total_cost},
        {"assessment",
         {{"achieved",
           {{"Mn", tm.Mn}, {"Fe", tm.Fe}, {"Si", tm.Si}, {"C", tm.C}, {"P", tm.P}, {"S", tm.S}}},
          {"slag_mass", t.slag_mass},
          {"basicity", t.basicity},
          {"mn_fe_ratio", t.mn_fe_ratio},
          {"grand_total", t.grand_total}}},
        {"saving", c->saving},
        {"saving_per_mt", c->saving_per_mt},
        {"saving_per_month", c->saving_per_month ? Json(*c->saving_per_month) : Json(nullptr)},
        {"misses", c->misses},
        {"warnings", c->warnings},
        {"energy",
         {{"kwh", c->energy.kwh},
          {"kwh_per_mt", c->energy.kwh_per_mt},
          {"cost", c->energy.cost ? Json(*c->energy.cost) : Json(nullptr)}}},
        {"energy_cost_saving",
         c->energy_cost_saving ? Json(*c->energy_cost_saving) : Json(nullptr)}};
  }
  return doc;
}

// Shares "status" and "warnings" with the success document, so a reader can test the status first
// and then show the warnings either way.
Json json_failure(std::string_view status, std::string_view title, std::string_view message,
                  const std::vector<std::string>& warnings) {
  Json doc = Json::object();
  doc["status"] = std::string(status);
  doc["title"] = std::string(title);
  doc["message"] = std::string(message);
  doc["warnings"] = warnings;
  return doc;
}

Json optional_json(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

std::string dump_document(const Json& doc) {
  // Two spaces of indent, and characters beyond ASCII are written as they are. The replace handler
  // puts the Unicode replacement character where a string holds invalid UTF-8; the default handler
  // would throw and no document would be printed.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

namespace {

// Keeps its keys whatever the explanation holds: empty lists stay as empty arrays, and a missing
// figure or unbounded record becomes null.
Json explanation_json(const optimiser::InfeasibilityExplanation& e) {
  Json broken = Json::array();
  for (const auto& b : e.broken) {
    broken.push_back({{"window", b.window},
                      {"low", optional_json(b.low)},
                      {"high", optional_json(b.high)},
                      {"reachable", b.reachable},
                      {"unit", b.unit}});
  }
  Json misses = Json::array();
  for (const auto& m : e.greedy_misses) {
    misses.push_back(
        {{"window", m.window}, {"limit", m.limit}, {"achieved", m.achieved}, {"unit", m.unit}});
  }
  Json groups = Json::array();
  for (const auto& g : calculation::conflict_groups(e)) {
    // A group of kind "window" belongs to no grid and has no tonnages, so grid, low_mt and high_mt
    // are null for it and the fields behind them are not read. For the other kinds the ore flag
    // chooses the grid's name.
    groups.push_back(
        {{"kind", g.kind},
         {"grid", g.kind == "window" ? Json(nullptr) : Json(g.ore ? "ores" : "reductants_fluxes")},
         {"count", g.names.size()},
         {"low_mt", g.kind == "window" ? Json(nullptr) : Json(g.low_mt)},
         {"high_mt", g.kind == "window" ? Json(nullptr) : Json(g.high_mt)},
         {"text", g.text}});
  }
  return {{"broken", broken},
          {"conflicting", e.conflicting},
          {"conflict_groups", std::move(groups)},
          {"greedy_misses", misses},
          {"greedy_metal_total_pct", optional_json(e.greedy_metal_total_pct)},
          {"unbounded", e.unbounded ? unbounded_json(*e.unbounded) : Json(nullptr)}};
}

Json objective_json(const optimiser::ObjectiveTerms& o) {
  Json penalties = Json::object();
  // Penalties become one object keyed by name, so the keys must differ: a second entry with the
  // same key would replace the first, and the parts would no longer show the whole sum.
  for (const auto& p : o.penalties) penalties[p.key] = p.cost;
  return {{"materials", o.materials},
          {"energy", optional_json(o.energy)},
          {"slag_surcharge", o.slag_surcharge},
          {"penalties", std::move(penalties)},
          {"total", o.total}};
}

// "objective" (null without a charge) and, for a charge found with the energy priced,
// "unpriced": the charge found without the price, valued at it.
void add_objective_json(Json& doc, const optimiser::ChargeWhy& why) {
  // "objective" is written in both cases, as null when there is none, while "unpriced" below is
  // added only when such a charge exists.
  doc["objective"] = why.objective ? objective_json(*why.objective) : Json(nullptr);
  if (why.unpriced) {
    const optimiser::UnpricedCharge& u = *why.unpriced;
    doc["unpriced"] = {{"materials_cost", u.materials_cost},
                       {"kwh_per_mt", u.kwh_per_mt},
                       {"energy_cost", u.energy_cost},
                       {"objective", u.objective}};
  }
}

}  // namespace

// The three arrays are made before the sensitivity is looked at, so without one they are still in
// the document as empty arrays and a reader need not test for the keys.
Json why_json(const optimiser::ChargeWhy& why) {
  Json materials = Json::array();
  Json windows = Json::array();
  Json limits = Json::array();
  if (why.sensitivity) {
    for (const auto& m : why.sensitivity->materials) {
      // A material's open end or missing entry price goes through optional_json and becomes null,
      // not 0, which would read as a real price.
      materials.push_back({{"name", m.name},
                           {"in_charge", m.in_charge},
                           {"weight", m.weight},
                           {"cost_per_mt", m.cost_per_mt},
                           {"enters_at_or_below", optional_json(m.enters_at_or_below)},
                           {"keeps_makeup_from", optional_json(m.keeps_makeup_from)},
                           {"keeps_makeup_to", optional_json(m.keeps_makeup_to)}});
    }
    for (const auto& w : why.sensitivity->windows) {
      windows.push_back({{"window", w.window},
                         {"binding", w.binding},
                         {"cost_per_step", w.cost_per_step},
                         {"step", w.step},
                         {"includes_penalties", w.includes_penalties}});
    }
    for (const auto& l : why.sensitivity->limits) {
      limits.push_back({{"name", l.name},
                        {"kind", l.kind},
                        {"limit_mt", l.limit_mt},
                        {"binding", l.binding},
                        {"saving_per_mt", l.saving_per_mt}});
    }
  }
  Json doc = {
      {"materials", materials},
      {"windows", windows},
      {"limits", limits},
      {"explanation", why.explanation ? explanation_json(*why.explanation) : Json(nullptr)}};
  // Added after the list above so that "objective" and "unpriced" come last in the document.
  add_objective_json(doc, why);
  return doc;
}

// Works on tables of any width: each brings its own headings and rows, and the columns are aligned
// by what their cells hold.
std::string why_text(const calculation::WhyReport& report) {
  // A table longer than a screen is shown by its first rows; the files hold it whole.
  constexpr std::size_t kLongTable = 20;
  // A table of 20 rows is printed whole, while one of 21 shows 10 rows and the line "... and 11
  // more rows".
  constexpr std::size_t kRowsShown = 10;
  std::ostringstream out;
  out << "\nWhy This Charge\n";
  for (const auto& t : report.tables) {
    out << '\n' << t.title << '\n';
    std::vector<std::vector<std::string>> rows{t.columns};
    // Columns start left-aligned and turn right-aligned once a printed cell in them carries a
    // number. Rows that are cut off have no say in it.
    std::vector<Align> align(t.columns.size(), Align::left);
    const std::size_t shown = t.rows.size() > kLongTable ? kRowsShown : t.rows.size();
    for (std::size_t r = 0; r < shown; ++r) {
      const auto& row = t.rows[r];
      std::vector<std::string> cells;
      for (std::size_t c = 0; c < row.size(); ++c) {
        cells.push_back(row[c].text);
        // The size test matters for a row with more cells than there are headings, which would
        // otherwise write past the end of align.
        if (row[c].value && c < align.size()) align[c] = Align::right;
      }
      rows.push_back(std::move(cells));
    }
    // An empty table still gets one row below its headings, so that it reads as having no entries.
    if (t.rows.empty()) rows.push_back({"(none)"});
    out << table(rows, align, "  ");
    if (shown < t.rows.size()) {
      out << "  ... and " << t.rows.size() - shown
          << " more rows (--json and --why-csv list every one)\n";
    }
  }
  // The blank line sets the sentences apart from the last table and is left out when there are
  // none.
  if (!report.lines.empty()) out << '\n';
  for (const auto& line : report.lines) out << line << '\n';
  return out.str();
}

}  // namespace smeltwise::cli
