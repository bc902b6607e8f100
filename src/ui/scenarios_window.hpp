// "Scenarios": the sheet's named sets of price changes edited (add, rename, remove; each
// scenario's price changes in a table, and its energy price) and compared side by side with the
// sheet as it stands, every column through the calculation road. OK keeps the edits in the
// sheet; the comparison exports to a workbook.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calculation/calculation.hpp"
#include "common/result.hpp"
#include "optimiser/optimize.hpp"
#include "plan/scenarios.hpp"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace smeltwise::ui {

class Dialogs;

inline constexpr const char* SCENARIOS_TITLE = "Scenarios";

class ScenariosWindow : public QDialog {
  Q_OBJECT
 public:
  // `materials`: the grid rows' names a price may name. `input` gives the sheet as it stands
  // when Compare is pressed.
  ScenariosWindow(QWidget* parent, const std::vector<plan::Scenario>& scenarios,
                  std::vector<std::string> materials,
                  std::function<calculation::CalculationInput()> input,
                  const optimiser::OptimizeServices& services, Dialogs& dialogs);

  // The scenarios as edited, checked as a sheet checks them; the fault with its place otherwise.
  [[nodiscard]] Result<std::vector<plan::Scenario>> edited() const;

  void add_scenario();     // "Scenario N", selected
  void remove_scenario();  // the selected one
  // Renames the selected scenario; an empty name or one another scenario has is refused.
  bool rename_scenario(const QString& name);
  void add_price();     // a row for the first material, "+0%"
  void remove_price();  // the selected row
  // Runs the comparison of the scenarios as edited; a fault is an error box "Scenario Error".
  void compare();
  void export_workbook();
  // Checks the edits; keeps them and closes, or says what is wrong and stays open.
  void accept() override;

  [[nodiscard]] QListWidget* list() const { return list_; }
  [[nodiscard]] QLineEdit* name_edit() const { return name_; }
  [[nodiscard]] QTableWidget* prices() const { return prices_; }
  [[nodiscard]] QLineEdit* kwh_edit() const { return kwh_; }
  [[nodiscard]] QTableWidget* comparison_table() const { return comparison_view_; }
  [[nodiscard]] QPushButton* compare_button() const { return compare_button_; }
  [[nodiscard]] QPushButton* export_button() const { return export_button_; }
  [[nodiscard]] const std::optional<plan::ScenarioComparison>& comparison() const {
    return comparison_;
  }

 signals:
  // OK with edits that hold: the sheet's scenarios from now on.
  void scenarios_kept(const std::vector<plan::Scenario>& scenarios);

 private:
  // A scenario as the fields hold it, texts as typed.
  struct Draft {
    QString name;
    std::vector<std::pair<QString, QString>> prices;  // material, price or change
    QString kwh;
  };
  // The price rows and the kWh price as the fields now hold them, into `d`.
  void read_fields(Draft& d) const;
  void store_current();
  void load(int index);
  void show_comparison(const plan::ScenarioComparison& comparison);
  void add_price_row(const QString& material, const QString& change);

  std::vector<Draft> drafts_;
  int current_ = -1;
  std::vector<std::string> materials_;
  std::function<calculation::CalculationInput()> input_;
  optimiser::OptimizeServices services_;
  Dialogs& dialogs_;
  std::optional<plan::ScenarioComparison> comparison_;
  QListWidget* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QTableWidget* prices_ = nullptr;
  QLineEdit* kwh_ = nullptr;
  QPushButton* compare_button_ = nullptr;
  QPushButton* export_button_ = nullptr;
  QTableWidget* comparison_view_ = nullptr;
  QLabel* notes_ = nullptr;
};

}  // namespace smeltwise::ui
