// A month of a furnace's production as the plant's books close it: the tonnes of each material
// charged, the metal and the slag tapped with their analyses, and the energy metered. The
// reconciliation turns it into the furnace's own recoveries and heat loss.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smeltwise::chemistry {

// The metal tapped: MT and its analysis in percent.
struct MetalTapped {
  double mt = 0;
  double Mn = 0, Fe = 0, Si = 0, P = 0, C = 0;
  friend bool operator==(const MetalTapped&, const MetalTapped&) = default;
};

// The slag tapped: MT and the oxides the elements are counted from, in percent.
struct SlagTapped {
  double mt = 0;
  double MnO = 0, FeO = 0, SiO2 = 0;
  friend bool operator==(const SlagTapped&, const SlagTapped&) = default;
};

// The texts the figures were typed or written with, where the shortest text of the value would
// show them otherwise ("27.0", "0.20"), so that a month is shown and saved as it was given. A
// figure without a text here shows its shortest text (figure_text).
struct MonthTexts {
  std::map<std::size_t, std::string> ores_charged;  // by grid row, as ores_charged_mt
  std::map<std::size_t, std::string> rfs_charged;
  std::array<std::string, 6> metal;  // MT, Mn, Fe, Si, P, C
  std::array<std::string, 4> slag;   // MT, MnO, FeO, SiO2
  std::string energy;
  friend bool operator==(const MonthTexts&, const MonthTexts&) = default;
};

struct MonthProduction {
  // MT charged over the month, one entry per grid row in grid order; nullopt where none is
  // given, and rows past the end have none.
  std::vector<std::optional<double>> ores_charged_mt;
  std::vector<std::optional<double>> rfs_charged_mt;
  std::optional<MetalTapped> metal;
  std::optional<SlagTapped> slag;
  std::optional<double> energy_mwh;
  MonthTexts texts;

  // Nothing given at all: the sheet has no production section.
  [[nodiscard]] bool empty() const;
  friend bool operator==(const MonthProduction&, const MonthProduction&) = default;
};

// The largest tonnage or MWh a month's figure may take: far beyond any plant, and within what
// the sums keep exact to the last tonne.
inline constexpr double MAX_MONTH_FIGURE = 1e9;

// The text a figure is shown and saved with: `text` where one was kept and it reads as `value`,
// else the shortest text of the value ("27" for 27.0).
[[nodiscard]] std::string figure_text(double value, std::string_view text);

// The text to keep for a figure given as `given` (trimmed): empty where the shortest text of
// `value` is that text already, or where `given` does not read as `value`.
[[nodiscard]] std::string text_to_keep(std::string_view given, double value);

}  // namespace smeltwise::chemistry
