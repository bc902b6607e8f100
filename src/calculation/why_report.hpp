// The tables that say why a charge is what it is, decided once for the window, the readable
// report and the CSV file of smeltwise-cli: what each price and window is worth to an LP charge,
// or which windows cannot be met when the LP has no charge.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "optimiser/charge.hpp"
#include "optimiser/charge_why.hpp"

namespace smeltwise::calculation {

// One cell: its text as shown and, for a number, the value it was rounded from (for sorting).
struct WhyCell {
  std::string text;
  std::optional<double> value;
};

struct WhyTable {
  std::string title;                       // "Materials", "Windows", "Broken windows", ...
  std::vector<std::string> columns;        // column titles, units included
  std::vector<std::vector<WhyCell>> rows;  // one cell per column
};

struct WhyReport {
  std::vector<WhyTable> tables;
  // Plain sentences, e.g. "Mn: at most 71.8 % reachable with these ores; window 74.25 to 75.75 %".
  std::vector<std::string> lines;
};

// The objective's table and sentences (objective_report) come first, then the sensitivity's; for
// a rule-based charge they follow the explanation's.
[[nodiscard]] WhyReport why_report(const optimiser::ChargeWhy& why);

// Only the part of why_report that says what the optimiser weighed: the "Objective" table and
// its sentences (what the price changed, the slag surcharge's note, the carbon figures); empty
// when `why` holds no objective.
[[nodiscard]] WhyReport objective_report(const optimiser::ChargeWhy& why);

// The explanation of an LP without a charge as plain text, one sentence a line: the broken
// windows, the conflicting set and, for a rule-based charge, what it misses.
[[nodiscard]] std::vector<std::string> explanation_lines(
    const optimiser::InfeasibilityExplanation& explanation);

// What a rule-based charge says of itself wherever it is shown: "This is a rule-based charge: no
// charge meets every window of the furnace." (with, when the energy is priced, that the rules do
// not weigh its price), then explanation_lines where the optimiser explained it. Empty for a
// charge of the LP.
[[nodiscard]] std::vector<std::string> rule_based_note(const optimiser::ChargeResult& result,
                                                       bool energy_priced);

// Every table as CSV: the title on a line of its own, the column titles, the rows, an empty line
// between tables; then the sentences, one a line. Texts that a spreadsheet would run as formulas
// are written as texts.
[[nodiscard]] std::string why_csv(const WhyReport& report);

// A number without trailing zeros, at most `decimals` after the point ("74.25", "71.8", "7").
[[nodiscard]] std::string trimmed(double value, int decimals);

}  // namespace smeltwise::calculation
