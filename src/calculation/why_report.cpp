/*
 * Turns the solver's account of a charge into tables and sentences for a reader, and into CSV
 * text. why_report builds the tables from the sensitivity of an LP charge or from the explanation
 * of why there was none, then places what objective_report makes of the objective before or after
 * them. Each table cell carries its display text and, for a figure, the unrounded value, so that
 * why_csv can write full precision where the display rounds. The functions keep no state between
 * calls; explanation_lines also supplies the sentences that rule_based_note puts under its own
 * opening one.
 */
#include "calculation/why_report.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <sstream>
#include <utility>

#include "calculation/csv_report.hpp"
#include "calculation/energy_estimate.hpp"
#include "common/number_text.hpp"

namespace smeltwise::calculation {
namespace {

using optimiser::BrokenWindow;
using optimiser::ChargeSensitivity;
using optimiser::InfeasibilityExplanation;

// Commas between cells as in the report, but a sentence such as "...; window 74.25 to 75.75 %"
// or a name holding a semicolon or a tab is quoted too: a spreadsheet's default import splits
// there as well.
constexpr CsvDialect kWhyCsv{',', '.', ";\t", false};

// Without a value the cell counts as words: why_csv writes its text, not a number, even where the
// text looks like one.
WhyCell text(std::string t) { return {std::move(t), std::nullopt}; }
// Rounds only the text. The value keeps every digit of v, and that is what why_csv exports.
WhyCell number(double v, int decimals) { return {fixed(v, decimals), v}; }

// A price cell; an open end of a range shows as "open".
WhyCell price_or(const std::optional<double>& v, std::string_view none) {
  // The caller chooses the words for a missing price, because a missing one means different
  // things: an open range end, a range not computed, or a material that no price brings in.
  return v ? number(*v, 2) : text(std::string(none));
}

// One row per material, in the order of the sensitivity. The last three columns split by whether
// the material is in the charge: the entry price applies only to one left out, the make-up range
// only to one used.
WhyTable materials_table(const ChargeSensitivity& s) {
  WhyTable t{"Materials",
             {"Material", "In charge", "Weight (MT)", "Cost/MT", "Enters at or below (per MT)",
              "Keeps make-up from (per MT)", "Keeps make-up to (per MT)"},
             {}};
  for (const auto& m : s.materials) {
    std::vector<WhyCell> row{text(m.name), text(m.in_charge ? "yes" : "no"), number(m.weight, 3),
                             number(m.cost_per_mt, 2)};
    // Both branches add exactly three cells, blanks included, so that each row matches the seven
    // column titles. A blank left out would shift the later figures under the wrong title.
    if (m.in_charge) {
      row.push_back(text(""));
      // A missing end reads "open" only when ranges were computed. Without them it reads "not
      // ranged", so that an absent calculation is not taken for a price that may move without
      // limit.
      row.push_back(price_or(m.keeps_makeup_from, s.ranges_available ? "open" : "not ranged"));
      row.push_back(price_or(m.keeps_makeup_to, s.ranges_available ? "open" : "not ranged"));
    } else {
      row.push_back(price_or(m.enters_at_or_below, "would not enter at any price"));
      row.push_back(text(""));
      row.push_back(text(""));
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

// Joins names as a sentence does: none gives an empty text, one gives the name alone, and A, B, C
// gives "A, B and C".
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The conditional is evaluated before the +=, so this appends one separator: " and " ahead of
    // the last name, a comma ahead of the others.
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

// A window that does not bind shows "free" and an empty cost cell instead of a 0.00 that would
// read as a computed price. The step has its own column because the cost is per step, not per
// unit.
WhyTable windows_table(const ChargeSensitivity& s) {
  WhyTable t{"Windows", {"Window", "Binding", "Cost per step up", "Step", "Note"}, {}};
  for (const auto& w : s.windows) {
    // Stays empty unless the cost contains penalties. The reader then learns that the figure is
    // not the cost of materials alone.
    std::string note;
    if (!w.includes_penalties.empty())
      note = "includes the penalty of the missed " + joined(w.includes_penalties);
    t.rows.push_back({text(w.window), text(w.binding ? "yes" : "free"),
                      w.binding ? number(w.cost_per_step, 2) : text(""), text(w.step), text(note)});
  }
  return t;
}

// An empty unit marks a ratio, which gets three decimals; a figure with a unit gets two. The
// tables and the sentences both use this rule, so they round a figure alike.
int decimals_of(const std::string& unit) { return unit.empty() ? 3 : 2; }

std::string with_unit(double v, const std::string& unit) {
  const std::string n = trimmed(v, decimals_of(unit));
  return unit.empty() ? n : n + " " + unit;
}

// With both ends present the unit is written once, after the upper one, as in "window 74.25 to
// 75.75 %". A single end reads "at least" or "at most", and a window with neither reads "open".
std::string window_text(const BrokenWindow& b) {
  if (b.low && b.high) {
    const std::string lo = trimmed(*b.low, decimals_of(b.unit));
    return "window " + lo + " to " + with_unit(*b.high, b.unit);
  }
  if (b.low) return "window at least " + with_unit(*b.low, b.unit);
  if (b.high) return "window at most " + with_unit(*b.high, b.unit);
  return "window open";
}

// Any kind other than "min" and "max" is worded as stock, so a new kind needs its own case here.
const char* limit_word(const std::string& kind) {
  if (kind == "min") return "minimum";
  if (kind == "max") return "maximum";
  return "stock";
}

// Lists the free limits too, with the saving left blank. The sentences from limit_line are written
// only for the limits that bind.
WhyTable limits_table(const ChargeSensitivity& s) {
  WhyTable t{"Limits", {"Material", "Limit", "Limit (MT)", "Binding", "Saving per MT"}, {}};
  for (const auto& l : s.limits) {
    t.rows.push_back({text(l.name), text(limit_word(l.kind)), number(l.limit_mt, 3),
                      text(l.binding ? "yes" : "free"),
                      l.binding ? number(l.saving_per_mt, 2) : text("")});
  }
  return t;
}

// "Ore A: stock of 0.5 MT binds; one more tonne would save 12.40."
std::string limit_line(const optimiser::LimitSensitivity& l) {
  // A minimum forces tonnes in, so relief means one tonne less of it. A maximum or a stock holds
  // tonnes back, so relief means one more.
  const bool minimum = l.kind == "min";
  return l.name + ": " + limit_word(l.kind) + " of " + trimmed(l.limit_mt, 3) + " MT binds; " +
         (minimum ? "one tonne less" : "one more tonne") + " would save " +
         fixed(l.saving_per_mt, 2) + ".";
}

std::string broken_line(const BrokenWindow& b) {
  // Here the limit is on a material, and the wording turns from what the ores can reach to how
  // much of the material the windows allow. In both forms a floor pairs with "at most", since a
  // broken floor lies above what can be had, and a ceiling with "at least".
  if (b.material_limit) {
    return b.measure + ": the windows hold only with " + (b.floor ? "at most " : "at least ") +
           with_unit(b.reachable, b.unit) + " of it; " + b.window;
  }
  return b.measure + ": at " + (b.floor ? "most " : "least ") + with_unit(b.reachable, b.unit) +
         " reachable with these ores; " + window_text(b);
}

// A missing window end becomes the word "open" without a value, so the CSV does not show it as 0.
WhyCell optional_number(const std::optional<double>& v, int decimals) {
  return v ? number(*v, decimals) : text("open");
}

// A weight as the settings show it (500, 0.08, 1000000), sorting by its value.
WhyCell weight_cell(double v) { return {trimmed(v, 6), v}; }

// The objective term by term, and beside it, when the energy is priced, the charge found without
// the price, valued at it.
WhyTable objective_table(const optimiser::ObjectiveTerms& o,
                         const std::optional<optimiser::UnpricedCharge>& unpriced) {
  WhyTable t{"Objective", {"Term", "Amount", "Unit", "Weight (per unit)", "Cost"}, {}};
  // This sixth column is added under the same condition as the sixth cell in the row helper below.
  // The two must change together, or titles and cells no longer line up.
  if (unpriced) t.columns.emplace_back("Found without the price (at the same price)");
  const optimiser::ObjectiveTerms* u = unpriced ? &unpriced->terms : nullptr;
  // The second argument is the cost of the same term in the charge found without the price. It is
  // dropped when there is no such charge, so the 0.0 passed in that case never reaches the table.
  const auto row = [&](std::vector<WhyCell> cells, double other) {
    if (u != nullptr) cells.push_back(number(other, 2));
    t.rows.push_back(std::move(cells));
  };
  row({text("Materials"), text(""), text(""), text(""), number(o.materials, 2)},
      u ? u->materials : 0.0);
  // The row appears only when both the energy cost and its price are known. An unpriced charge
  // without an energy cost counts as 0 in the comparison column.
  if (o.energy && o.price_per_kwh) {
    row({text("Electric energy"), number(o.kwh, 1), text("kWh"), weight_cell(*o.price_per_kwh),
         number(*o.energy, 2)},
        u ? u->energy.value_or(0.0) : 0.0);
  }
  row({text("Slag surcharge"), number(o.slag_mt, 3), text("MT slag"), weight_cell(o.slag_weight),
       number(o.slag_surcharge, 2)},
      u ? u->slag_surcharge : 0.0);
  // The penalties of the two charges are paired by position, not by name, so both lists must keep
  // the same order. The size check gives 0 where the other list is shorter.
  for (std::size_t i = 0; i < o.penalties.size(); ++i) {
    const optimiser::ObjectivePenalty& p = o.penalties[i];
    row({text(p.name), number(p.amount, 4), text(p.unit), weight_cell(p.weight), number(p.cost, 2)},
        u && i < u->penalties.size() ? u->penalties[i].cost : 0.0);
  }
  row({text("Total"), text(""), text(""), text(""), number(o.total, 2)}, u ? u->total : 0.0);
  return t;
}

// What the objective holds, what the price changed, and what the carbon figures measure.
std::vector<std::string> objective_lines(const optimiser::ObjectiveTerms& o,
                                         const std::optional<optimiser::UnpricedCharge>& unpriced,
                                         bool rule_based) {
  std::vector<std::string> lines;
  std::string weighed = "the materials, ";
  if (o.price_per_kwh)
    weighed += "the electric energy at " + shortest(*o.price_per_kwh) + " per kWh, ";
  weighed += "the slag surcharge of " + trimmed(o.slag_weight, 6) +
             " per MT of slag and a penalty per MT by which each soft target is missed, " +
             fixed(o.total, 2) + " in all for the sheet's Total MT.";
  lines.push_back(rule_based ? "Objective: the rule-based charge as the optimiser would weigh it "
                               "(the windows it misses count for nothing here): " +
                                   weighed
                             : "Objective: the optimiser weighed " + weighed);
  // Equal within one part in 1e9 of the larger amount, and within 1e-9 for amounts below 1. For
  // totals near 500000 that allows 0.0005, so solver rounding does not count as a changed charge.
  const auto same = [](double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
  };
  // Both the materials cost and the whole objective must agree. Equal materials alone could hide a
  // different energy use, slag or penalty.
  if (unpriced && o.price_per_kwh && same(unpriced->materials_cost, o.materials) &&
      same(unpriced->objective, o.total)) {
    lines.push_back("Found without the price of energy, the charge is the same: the price of " +
                    shortest(*o.price_per_kwh) + " per kWh did not move it.");
  } else if (unpriced && o.price_per_kwh) {
    // Slag surcharge plus all penalties, that is, the objective without materials and energy.
    // Those two are quoted first in the sentence, and this sum leads from them to the objective at
    // its end.
    const auto surcharges = [](const optimiser::ObjectiveTerms& t) {
      double sum = t.slag_surcharge;
      for (const auto& p : t.penalties) sum += p.cost;
      return sum;
    };
    lines.push_back("Found without the price of energy, the charge costs " +
                    fixed(unpriced->materials_cost, 2) + " in materials and takes " +
                    fixed(unpriced->kwh_per_mt, 1) + " kWh per MT (" +
                    fixed(unpriced->energy_cost, 2) + " at " + shortest(*o.price_per_kwh) +
                    " per kWh): " + fixed(unpriced->materials_cost + unpriced->energy_cost, 2) +
                    " in materials and energy, against this charge's " +
                    fixed(o.materials + o.energy.value_or(0.0), 2) +
                    "; with its slag surcharge and penalties (" +
                    fixed(surcharges(unpriced->terms), 2) + ", against " + fixed(surcharges(o), 2) +
                    ") its objective at the price is " + fixed(unpriced->objective, 2) +
                    ", against this charge's " + fixed(o.total, 2) + ".");
  }
  // The note is optional; when there is none, no line is added.
  if (auto note = slag_heat_note(o.price_per_kwh, o.slag_weight, o.slag_weight_is_default))
    lines.push_back(std::move(*note));
  const optimiser::CarbonBalance& c = o.carbon;
  std::string carbon = "Carbon: " + fixed(c.charged_mt, 3) +
                       " MT fixed carbon charged against a need of " + fixed(c.need_mt, 3) +
                       " MT (the reduction's " + fixed(c.reduction_mt, 3) + " MT times " +
                       trimmed(c.excess_factor, 4) + " for its excess, plus the metal's " +
                       fixed(c.metal_mt, 3) + " MT): " + fixed(c.ratio, 3) +
                       " times the need, the figure the carbon ceiling limits, so a ceiling of "
                       "1.0 is the need itself";
  // The ratio above is printed whether or not a ceiling is set, so the sentence ends by saying
  // which case holds.
  carbon += c.ceiling ? " (this furnace's: " + trimmed(*c.ceiling, 3) + ")." : " (none is set).";
  lines.push_back(carbon);
  lines.push_back(
      "\"Excess carbon\" in the energy is the carbon burnt beyond the reduction (without its "
      "excess) and the metal: " +
      fixed(c.burnt_beyond_mt, 3) + " MT here.");
  return lines;
}

}  // namespace

// Drops zeros only behind a decimal point: 0.08 to six decimals gives "0.08", while "500" keeps
// its zeros. A bare point left over goes as well.
std::string trimmed(double value, int decimals) {
  std::string s = fixed(value, decimals);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative such as -0.001 to two decimals gives "-0.00", which the trimming leaves as
  // "-0".
  if (s == "-0") s = "0";
  return s;
}

std::vector<std::string> explanation_lines(const InfeasibilityExplanation& e) {
  std::vector<std::string> lines;
  // The order of these tests matters. A refused model and a failed solve are ruled out first, so
  // an empty list of broken windows is read as "every window can be met" only after a solve that
  // succeeded.
  if (!e.refused.empty()) {
    lines.push_back("The windows could not be examined: the model was refused, as " + e.refused +
                    ".");
  } else if (!e.elastic_solved) {
    lines.emplace_back("The windows could not be examined: the solver failed on the model itself.");
  } else if (e.broken.empty()) {
    lines.emplace_back(
        "Every window can be met with these materials; the solvers failed for another reason.");
  }
  for (const BrokenWindow& b : e.broken) lines.push_back(broken_line(b));
  if (!e.conflicting.empty())
    lines.push_back("These windows cannot hold together: " + joined(e.conflicting) + ".");
  // These misses belong to the fallback charge, not to the model, so they follow the broken and
  // conflicting windows.
  for (const auto& m : e.greedy_misses) {
    lines.push_back("The rule-based charge misses the " + m.window + ": " +
                    with_unit(m.achieved, m.unit) + " against " + with_unit(m.limit, m.unit) + ".");
  }
  if (e.greedy_metal_total_pct) {
    lines.push_back("The rule-based charge's metal adds up to " +
                    trimmed(*e.greedy_metal_total_pct, 1) + " %, more than 100 %.");
  }
  return lines;
}

// A sensitivity gives the tables of an LP charge, an explanation those of a charge the LP could
// not find. Either may be absent, and with neither only the objective can fill the report.
WhyReport why_report(const optimiser::ChargeWhy& why) {
  WhyReport r;
  if (why.sensitivity) {
    r.tables.push_back(materials_table(*why.sensitivity));
    r.tables.push_back(windows_table(*why.sensitivity));
    if (!why.sensitivity->limits.empty()) r.tables.push_back(limits_table(*why.sensitivity));
    // A price of 0 means the energy was not weighed, so the sentence then leaves electric energy
    // out of the optimiser's cost.
    const double price = why.sensitivity->energy_price_per_kwh;
    if (price > 0) {
      r.lines.push_back(
          "Figures for the sheet's Total MT, of the optimiser's cost: the charge cost, the "
          "electric energy at " +
          shortest(price) +
          " per kWh, the slag surcharge and the penalties of missed soft targets.");
    } else {
      r.lines.emplace_back(
          "Figures for the sheet's Total MT, of the optimiser's cost: the charge cost, the slag "
          "surcharge and the penalties of missed soft targets.");
    }
    for (const auto& l : why.sensitivity->limits)
      if (l.binding) r.lines.push_back(limit_line(l));
  }
  if (why.explanation) {
    const InfeasibilityExplanation& e = *why.explanation;
    WhyTable broken{
        "Broken windows", {"Window", "Window low", "Window high", "Reachable", "Unit"}, {}};
    for (const BrokenWindow& b : e.broken) {
      const int d = decimals_of(b.unit);
      broken.rows.push_back({text(b.window), optional_number(b.low, d), optional_number(b.high, d),
                             number(b.reachable, d), text(b.unit.empty() ? "ratio" : b.unit)});
    }
    // This table and the next are added even without rows, while the table of rule-based misses
    // appears only when there are some.
    r.tables.push_back(std::move(broken));
    WhyTable conflicting{"Conflicting windows", {"Window"}, {}};
    for (const auto& name : e.conflicting) conflicting.rows.push_back({text(name)});
    r.tables.push_back(std::move(conflicting));
    if (!e.greedy_misses.empty()) {
      WhyTable misses{
          "Missed by the rule-based charge", {"Window", "Limit", "Achieved", "Unit"}, {}};
      for (const auto& m : e.greedy_misses) {
        const int d = decimals_of(m.unit);
        misses.rows.push_back({text(m.window), number(m.limit, d), number(m.achieved, d),
                               text(m.unit.empty() ? "ratio" : m.unit)});
      }
      r.tables.push_back(std::move(misses));
    }
    // Assigns instead of appending, so the explanation's sentences replace whatever r.lines held.
    r.lines = explanation_lines(e);
  }
  // What the optimiser weighed comes first for an LP charge (the figures after it are its
  // margins) and after the explanation of why there is none for a rule-based one.
  WhyReport objective = objective_report(why);
  // Decides the place of both the tables and the lines, which keeps the two parts of the report in
  // the same order.
  const bool first = !why.explanation;
  r.tables.insert(first ? r.tables.begin() : r.tables.end(),
                  std::make_move_iterator(objective.tables.begin()),
                  std::make_move_iterator(objective.tables.end()));
  r.lines.insert(first ? r.lines.begin() : r.lines.end(),
                 std::make_move_iterator(objective.lines.begin()),
                 std::make_move_iterator(objective.lines.end()));
  return r;
}

// Gives an empty report when no objective was recorded, so why_report can insert the result
// without a check.
WhyReport objective_report(const optimiser::ChargeWhy& why) {
  WhyReport r;
  if (!why.objective) return r;
  r.tables.push_back(objective_table(*why.objective, why.unpriced));
  // The greedy fallback's charge comes with the explanation of why the LP had none.
  r.lines = objective_lines(*why.objective, why.unpriced, why.explanation.has_value());
  return r;
}

std::string why_csv(const WhyReport& report) {
  std::ostringstream out;
  // Writes the cells as they come, so each must already have passed through csv_cell. Rows end in
  // CR LF.
  const auto line = [&out](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) out << (i > 0 ? "," : "") << cells[i];
    out << "\r\n";
  };
  for (std::size_t t = 0; t < report.tables.size(); ++t) {
    const WhyTable& table = report.tables[t];
    // A blank row separates the tables, each of which has its title and its column titles in rows
    // of their own.
    if (t > 0) out << "\r\n";
    line({csv_cell(table.title, true, kWhyCsv)});
    std::vector<std::string> titles;
    titles.reserve(table.columns.size());
    for (const auto& c : table.columns) titles.push_back(csv_cell(c, true, kWhyCsv));
    line(titles);
    for (const auto& row : table.rows) {
      std::vector<std::string> cells;
      cells.reserve(row.size());
      // Numbers at full precision: the file is for further work, not for reading.
      for (const auto& cell : row)
        cells.push_back(cell.value ? csv_cell(shortest(*cell.value), false, kWhyCsv)
                                   : csv_cell(cell.text, true, kWhyCsv));
      line(cells);
    }
  }
  if (!report.lines.empty()) out << "\r\n";
  for (const auto& l : report.lines) line({csv_cell(l, true, kWhyCsv)});
  return out.str();
}

std::vector<std::string> rule_based_note(const optimiser::ChargeResult& result,
                                         bool energy_priced) {
  // Any other backend gets an empty list, so a caller can show the result without asking which one
  // made the charge.
  if (result.backend != optimiser::GREEDY_BACKEND) return {};
  std::string first = "This is a rule-based charge: no charge meets every window of the furnace.";
  // The rules choose by the materials' own costs, so a price of energy never moved this charge.
  if (energy_priced) first += " It does not weigh the price of electric energy.";
  std::vector<std::string> lines{std::move(first)};
  // The explanation may be missing even for a rule-based charge; the note is then the opening
  // sentence alone.
  if (result.why && result.why->explanation) {
    for (std::string& line : explanation_lines(*result.why->explanation)) {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

}  // namespace smeltwise::calculation
