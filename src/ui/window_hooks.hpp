// How the calculation reaches the window: its boxes go through the window's Dialogs, its writes
// of target fields through the target panel, and its progress step is the modal progress window.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <string>

#include "calculation/calculation.hpp"
#include "common/box.hpp"
#include "ui/progress_window.hpp"

class QWidget;

namespace smeltwise::ui {

class Dialogs;

// Under a refusal by an entry range: where the ranges are.
inline constexpr const char* ENTRY_RANGE_NOTE =
    "The ranges can be changed in Edit > Furnace Settings...";

// A box decided by the core, shown over `parent` with the matching Dialogs call.
void show_box(QWidget* parent, Dialogs& dialogs, const Box& box);

// Runs a new modal progress window over `parent`, held in `window` while it runs (one still
// open is closed first); false when the user closed it.
bool run_progress(QWidget* parent, Dialogs& dialogs, QPointer<ProgressWindow>& window);

class WindowHooks final : public calculation::CalculationHooks {
 public:
  // `write_target` writes a value the calculation derives into the target field of that title.
  WindowHooks(QWidget* parent, Dialogs& dialogs, QPointer<ProgressWindow>& progress_window,
              std::function<void(const QString& title, const QString& text)> write_target);

  void show_box(const Box& box) override;
  void show_box_with_detail(const Box& box, const std::string& detail) override;
  void write_target(const std::string& title, const std::string& text) override;
  bool run_progress() override;

 private:
  QWidget* parent_;
  Dialogs& dialogs_;
  QPointer<ProgressWindow>& progress_window_;
  std::function<void(const QString&, const QString&)> write_target_;
};

}  // namespace smeltwise::ui
