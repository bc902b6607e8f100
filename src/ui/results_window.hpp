// The non-modal "Metal Composition & Slag Chemistry" window: achieved metal against target, the
// slag, the material balance and the export button.
//
// How App uses it (_show_results_popup / _clear_results_window):
//   if (charge lines empty) { dialogs.error(this, "Error", "No valid solution found"); return; }
//   if (results_window) results_window->close();   // App keeps it in a QPointer<ResultsWindow>
//   auto* window = new ResultsWindow(this, panel_access, dialogs);   // titled, 850 x 750, empty
//   results_window = window;
//   connect(window, &ResultsWindow::closed, this, &App::_clear_results_window);
//   window->show();
//   auto assessment = calculation::assess_charge(ores, rfs, lines, T, c_from_field, rec);
//   if (!assessment) { dialogs.error(this, "Popup Error", <assessment.error()>); return; }
//   QString failure;
//   if (!window->build(lines, T, *assessment, failure))
//     dialogs.error(this, "Popup Error", failure);   // the window stays open and registered
// The window deletes itself when closed (WA_DeleteOnClose, deferred): closed(window) is emitted
// first, so _clear_results_window only clears `results_window` when it is that window and need
// not delete it. Closing the window writes no field of the main window.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "calculation/assessment.hpp"
#include "optimiser/charge.hpp"

class QPushButton;
class QVBoxLayout;

namespace smeltwise::ui {

class Dialogs;

// What the window needs from the main window while it is built and when it exports.
struct TargetPanelAccess {
  // The current text of a target field by title ("Mn %", ...).
  std::function<QString(const QString& title)> read;
  // Clears a target field and writes text through its keystroke rule.
  std::function<void(const QString& title, const QString& text)> write;
};

class ResultsWindow : public QWidget {
  Q_OBJECT
 public:
  // A top-level window owned by `parent` (the main window), titled and sized, with no section
  // yet. Not shown.
  ResultsWindow(QWidget* parent, TargetPanelAccess panel, Dialogs& dialogs);

  // Keeps the charge lines, T and the assessment for the export and builds, top to bottom, the
  // "Metal Composition" group (drawing the Fe row and then writing the achieved Fe, three
  // decimals, into "Fe %" through panel.write), the "Slag Chemistry" group, the material balance
  // and the "EXPORT TO EXCEL" button. Returns false with the failure's description in `error`
  // when a step fails; what was built before the failure stays in the window. Call it once.
  [[nodiscard]] bool build(std::vector<optimiser::ChargeLine> lines, double T,
                           const calculation::ChargeAssessment& assessment, QString& error);

  // The export button's command: save dialog, report bytes, "Saved" / "Export Error" boxes.
  // Does nothing before build() has kept a charge.
  void export_popup_data();

  // The "EXPORT TO EXCEL" button once built, otherwise nullptr.
  [[nodiscard]] QPushButton* export_button() const { return export_button_; }

 signals:
  void closed(smeltwise::ui::ResultsWindow* window);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_metal_section();
  void build_slag_section();
  void build_balance_section();
  void build_export_button();
  [[nodiscard]] QString read_field(const QString& title) const;
  // The report for the kept charge with the target fields as they read now.
  [[nodiscard]] std::string report_bytes() const;

  QVBoxLayout* column_ = nullptr;
  QPushButton* export_button_ = nullptr;
  bool built_ = false;
  std::vector<optimiser::ChargeLine> lines_;
  double T_ = 1.0;
  calculation::ChargeAssessment assessment_;
  TargetPanelAccess panel_;
  Dialogs& dialogs_;
};

}  // namespace smeltwise::ui
