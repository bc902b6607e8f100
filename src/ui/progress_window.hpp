// The modal "Calculating..." window shown before the optimiser runs: 101 steps of 60 ms.
#pragma once

#include <QDialog>

class QProgressBar;

namespace smeltwise::ui {

class Dialogs;

class ProgressWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ProgressWindow(QWidget* parent);
  // Shows the window centred on the screen and runs the animation; false when the user closed
  // the window before it ended. Pending events are processed between steps.
  bool animate_progress(Dialogs& dialogs);
  [[nodiscard]] QProgressBar* bar() const { return bar_; }

 private:
  QProgressBar* bar_ = nullptr;
  bool closed_by_user_ = false;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
};

}  // namespace smeltwise::ui
