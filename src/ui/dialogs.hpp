// Everything the window does that blocks or talks to the desktop goes through Dialogs, so tests
// can record a box instead of showing it and never wait for the progress animation.
#pragma once

#include <QString>

class QWidget;

namespace smeltwise::ui {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Modal boxes with one button; each returns when the box is closed.
  virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
  // An error box with a longer explanation behind its details button. A Dialogs that has no such
  // button shows the plain box.
  virtual void error_with_details(QWidget* parent, const QString& title, const QString& text,
                                  const QString& details) {
    (void)details;
    error(parent, title, text);
  }
  // The save-file dialog; an empty string when the user cancelled. `default_suffix` without
  // the point ("csv"), `filter` in Qt's form ("CSV (*.csv)").
  virtual QString save_file_name(QWidget* parent, const QString& default_suffix,
                                 const QString& filter) = 0;
  // One step of the progress animation: waits `milliseconds` (the real one sleeps).
  virtual void pause(int milliseconds) = 0;
};

// Real Qt boxes, which show their text as plain text, QFileDialog and a sleeping pause.
class QtDialogs final : public Dialogs {
 public:
  void information(QWidget* parent, const QString& title, const QString& text) override;
  void warning(QWidget* parent, const QString& title, const QString& text) override;
  void error(QWidget* parent, const QString& title, const QString& text) override;
  void error_with_details(QWidget* parent, const QString& title, const QString& text,
                          const QString& details) override;
  QString save_file_name(QWidget* parent, const QString& default_suffix,
                         const QString& filter) override;
  void pause(int milliseconds) override;
};

}  // namespace smeltwise::ui
