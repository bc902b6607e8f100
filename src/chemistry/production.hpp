// A month of a furnace's production as the plant's books close it: the tonnes of each material
// charged, the metal and the slag tapped with their analyses, and the energy metered. The
// reconciliation turns it into the furnace's own recoveries and heat loss.
#pragma once

#include <optional>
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

struct MonthProduction {
  // MT charged over the month, one entry per grid row in grid order; nullopt where none is
  // given, and rows past the end have none.
  std::vector<std::optional<double>> ores_charged_mt;
  std::vector<std::optional<double>> rfs_charged_mt;
  std::optional<MetalTapped> metal;
  std::optional<SlagTapped> slag;
  std::optional<double> energy_mwh;

  // Nothing given at all: the sheet has no production section.
  [[nodiscard]] bool empty() const;
  friend bool operator==(const MonthProduction&, const MonthProduction&) = default;
};

// The largest tonnage or MWh a month's figure may take: far beyond any plant, and within what
// the sums keep exact to the last tonne.
inline constexpr double MAX_MONTH_FIGURE = 1e9;

}  // namespace smeltwise::chemistry
