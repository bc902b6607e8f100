// Edit > "Duplex Plan...": the current sheet's furnace and a second sheet for the other furnace
// (its product says which is which), planned together: the share of the FeMn slag sent ("Best"
// or a percentage), both furnaces side by side, the slag sent, the plan against the separate
// plan with the gain and the core's words on it, and the plan's cost against the share with the
// best share marked. "Export..." writes the plan as a workbook. The main window's sheet is read
// once, when the window opens, and never changed.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <ostream>

#include "log/log.hpp"
#include "optimiser/optimize.hpp"
#include "plan/duplex_furnaces.hpp"
#include "plan/duplex_plan.hpp"
#include "sheet/sheet.hpp"

class QChartView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace smeltwise::ui {

class Dialogs;
namespace testing {
class AppTestAdapter;
}

inline constexpr const char* DUPLEX_TITLE = "Duplex Plan";

class DuplexWindow : public QDialog {
  Q_OBJECT
 public:
  // A modal dialog over `parent` for `current` (the main window's sheet as it stands); the other
  // sheet is chosen in it, starting in `folder`. Not shown; run it through Dialogs::run_dialog.
  DuplexWindow(QWidget* parent, sheet::Sheet current, QString folder, Dialogs& dialogs,
               log::Log& log, std::ostream& console, optimiser::SolverFactory solvers);
  ~DuplexWindow() override;

  // "Choose...": the other furnace's sheet from the open dialog; a sheet that cannot be read is
  // refused with an error box. Returns whether a sheet is chosen.
  bool choose_other_sheet();
  // Loads `path` as the other furnace's sheet (as choose_other_sheet does with its answer).
  bool use_other_sheet(const QString& path);
  // "Calculate": plans both furnaces at the share typed; a share that cannot be read, a sheet
  // that fails its checks or a plan without a charge is said in an error box, and what the
  // window shows stays as it was. Returns whether a plan is shown.
  bool calculate();
  // "Export...": the plan shown as a workbook, to the file the save dialog names.
  void export_plan();

 private:
  friend class testing::AppTestAdapter;

  void show_plan();
  void fill_furnace(QGroupBox* box, QTableWidget* lines, QTableWidget* metal, QLabel* slag,
                    const plan::FurnacePlan& furnace, const plan::PreparedFurnace& prepared);
  void fill_chart();
  [[nodiscard]] const plan::PreparedFurnace& femn() const;
  [[nodiscard]] const plan::PreparedFurnace& simn() const;

  sheet::Sheet current_;
  std::optional<sheet::Sheet> other_;
  QString other_path_;
  QString folder_;
  Dialogs& dialogs_;
  log::Log& log_;
  std::ostream& console_;
  optimiser::SolverFactory solvers_;

  // The furnaces and the plan shown; the plan's figures point into the furnaces.
  std::unique_ptr<plan::PreparedFurnace> current_furnace_, other_furnace_;
  std::optional<plan::DuplexPlan> plan_;

  QLabel* other_label_ = nullptr;
  QPushButton* choose_button_ = nullptr;
  QLineEdit* share_edit_ = nullptr;
  QPushButton* calculate_button_ = nullptr;
  QPushButton* export_button_ = nullptr;
  QGroupBox* femn_box_ = nullptr;
  QGroupBox* simn_box_ = nullptr;
  QTableWidget* femn_lines_ = nullptr;
  QTableWidget* simn_lines_ = nullptr;
  QTableWidget* femn_metal_ = nullptr;
  QTableWidget* simn_metal_ = nullptr;
  QLabel* femn_slag_ = nullptr;
  QLabel* simn_slag_ = nullptr;
  QLabel* slag_sent_ = nullptr;
  QTableWidget* comparison_ = nullptr;
  QLabel* best_share_ = nullptr;
  QLabel* notes_ = nullptr;
  QChartView* chart_view_ = nullptr;
};

}  // namespace smeltwise::ui
