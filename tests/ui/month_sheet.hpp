// A sheet with a month of production for the window tests: the HC FeMn example with the tonnes
// its four ores, its coke and its dolomite were charged over a month, the metal and the slag
// tapped and the energy metered, as a plant's books close them.
#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>

#include "sheet_files.hpp"

namespace smeltwise::ui::testing {

inline QByteArray month_sheet_bytes() {
  nlohmann::ordered_json sheet = nlohmann::ordered_json::parse(
      read_bytes(QStringLiteral(SMELTWISE_SOURCE_DIR "/examples/hc_femn.json")).toStdString());
  sheet["production"] = nlohmann::ordered_json::parse(R"({
      "ores": [{"charged_mt": 10700}, {"charged_mt": 2970}, {"charged_mt": 7680},
               {"charged_mt": 8140}],
      "reductants_fluxes": [{"charged_mt": 7460}, {}, {}, {"charged_mt": 1950}],
      "metal": {"mt": 11400, "Mn %": 75.4, "Fe %": 16.1, "Si %": 1.1, "P %": 0.11, "C %": 6.9},
      "slag": {"mt": 9600, "MnO %": 31.5, "FeO %": 2.8, "SiO2 %": 30.5},
      "energy_mwh": 27400})");
  return QByteArray::fromStdString(sheet.dump(2));
}

}  // namespace smeltwise::ui::testing
