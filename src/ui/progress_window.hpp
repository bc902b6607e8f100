// The modal "Calculating..." window shown before the optimiser runs: 101 steps of 60 ms.
//
// How the Calculate command drives it (run_progress in window_hooks.cpp):
//   if (progress_window) progress_window->close();         // a leftover one; failures ignored
//   progress_window = new ProgressWindow(this);             // App keeps it in a QPointer
//   const bool finished = progress_window->animate_progress(dialogs);
//   progress_window->close();                               // not counted as the user's close
//   progress_window->deleteLater(); progress_window = nullptr;
//   if (!finished) return;                                  // user closed it: no optimisation
// animate_progress shows the window itself (centred, application modal) and never closes or
// deletes it. The window does not delete itself on close, so the pointer stays valid after the
// user closed it mid-way.
#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QProgressBar;

namespace smeltwise::ui {

class Dialogs;

class ProgressWindow : public QDialog {
  Q_OBJECT
 public:
  // Title, fixed 400 x 120 size, application modality and content; not shown yet.
  explicit ProgressWindow(QWidget* parent);

  // Shows the window centred on its screen and runs the animation: for i = 0..100 the bar is set
  // to i, pending events are processed and dialogs.pause(60) waits. Returns false as soon as the
  // user has closed the window with its close button, true when all 101 steps ran. Escape does
  // not close it.
  [[nodiscard]] bool animate_progress(Dialogs& dialogs);

  // Moves the window so that it stands in the middle of its screen:
  // x = screen width div 2 - width div 2, y likewise (offset by the screen's origin).
  void centre_on_screen();

  [[nodiscard]] QProgressBar* bar() const { return bar_; }
  [[nodiscard]] bool closed_by_user() const { return closed_by_user_; }

 public slots:
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* heading_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* hint_ = nullptr;
  bool animating_ = false;
  bool closed_by_user_ = false;
};

}  // namespace smeltwise::ui
