/*
 * Carries the calculation's requests out on the user's side. Boxes, titles and texts arrive as
 * std::string and leave as QString, going to the Dialogs call for the box's kind or to the stored
 * write callback. The WindowHooks methods for boxes and progress hand their stored references to
 * the free functions of the same names, so both roads act alike.
 */
#include "ui/window_hooks.hpp"

#include <utility>

#include "ui/dialogs.hpp"

namespace smeltwise::ui {

void show_box(QWidget* parent, Dialogs& dialogs, const Box& box) {
  const QString title = QString::fromStdString(box.title);
  const QString text = QString::fromStdString(box.text);
  switch (box.kind) {
    case Box::Kind::info:
      dialogs.information(parent, title, text);
      break;
    case Box::Kind::warning:
      dialogs.warning(parent, title, text);
      break;
    case Box::Kind::error:
      // A refusal by an entry range also carries the note on where the ranges are set; other
      // errors go out bare.
      if (box.entry_range) {
        dialogs.error_with_note(parent, title, text, QString::fromLatin1(ENTRY_RANGE_NOTE));
      } else {
        dialogs.error(parent, title, text);
      }
      break;
  }
}

bool run_progress(QWidget* parent, Dialogs& dialogs, QPointer<ProgressWindow>& window) {
  if (window) {
    window->close();
    window->deleteLater();
    window = nullptr;
  }
  window = new ProgressWindow(parent);
  const bool finished = window->animate_progress(dialogs);
  // The QPointer turns null if the window is destroyed while it runs, so it is tested again before
  // use.
  if (window) {
    window->close();
    window->deleteLater();
  }
  window = nullptr;
  return finished;
}

WindowHooks::WindowHooks(QWidget* parent, Dialogs& dialogs,
                         QPointer<ProgressWindow>& progress_window,
                         std::function<void(const QString&, const QString&)> write_target)
    : parent_(parent),
      dialogs_(dialogs),
      progress_window_(progress_window),
      write_target_(std::move(write_target)) {}

void WindowHooks::show_box(const Box& box) { ui::show_box(parent_, dialogs_, box); }

void WindowHooks::show_box_with_detail(const Box& box, const std::string& detail) {
  // Kinds other than error are shown without the detail.
  if (box.kind != Box::Kind::error) {
    ui::show_box(parent_, dialogs_, box);
    return;
  }
  dialogs_.error_with_details(parent_, QString::fromStdString(box.title),
                              QString::fromStdString(box.text), QString::fromStdString(detail));
}

void WindowHooks::write_target(const std::string& title, const std::string& text) {
  write_target_(QString::fromStdString(title), QString::fromStdString(text));
}

bool WindowHooks::run_progress() { return ui::run_progress(parent_, dialogs_, progress_window_); }

}  // namespace smeltwise::ui
