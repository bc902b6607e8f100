// The non-modal "Metal Composition & Slag Chemistry" window: achieved metal against target, the
// slag, the material balance and the export button.
#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

#include "calculation/assessment.hpp"
#include "optimiser/charge.hpp"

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
  // Builds the three sections from `assessment`; draws the Fe row and then writes the achieved
  // Fe (three decimals) through `panel.write`, as the rows are drawn.
  ResultsWindow(QWidget* parent, std::vector<optimiser::ChargeLine> lines, double T,
                calculation::ChargeAssessment assessment, TargetPanelAccess panel,
                Dialogs& dialogs);

  // The export button's command: save dialog, report bytes, "Saved" / "Export Error" boxes.
  void export_popup_data();

 signals:
  void closed(ResultsWindow* window);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::vector<optimiser::ChargeLine> lines_;
  double T_;
  calculation::ChargeAssessment assessment_;
  TargetPanelAccess panel_;
  Dialogs& dialogs_;
};

}  // namespace smeltwise::ui
