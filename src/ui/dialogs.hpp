// Everything the window does that blocks or talks to the desktop goes through Dialogs, so tests
// can record a box instead of showing it and never wait for the progress animation.
#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace smeltwise::ui {

// The answer to the question about unsaved changes of the sheet.
enum class UnsavedChoice { save, discard, cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Modal boxes with one button; each returns when the box is closed.
  virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
  // An information box with a second, smaller line under its text (the file a report went to). A
  // Dialogs without such a line shows it after the text, apart by an empty line.
  virtual void information_with_note(QWidget* parent, const QString& title, const QString& text,
                                     const QString& note) {
    information(parent, title, text + QStringLiteral("\n\n") + note);
  }
  // An error box with a longer explanation behind its details button. A Dialogs that has no such
  // button shows the plain box.
  virtual void error_with_details(QWidget* parent, const QString& title, const QString& text,
                                  const QString& details) {
    (void)details;
    error(parent, title, text);
  }
  // An error box with a second, smaller line under its text (what the user can do about it). A
  // Dialogs without such a line shows it after the text, apart by an empty line.
  virtual void error_with_note(QWidget* parent, const QString& title, const QString& text,
                               const QString& note) {
    error(parent, title, text + QStringLiteral("\n\n") + note);
  }
  // The save-file dialog; an empty string when the user cancelled. `default_suffix` without
  // the point ("csv"), `filter` in Qt's form ("CSV (*.csv)").
  virtual QString save_file_name(QWidget* parent, const QString& default_suffix,
                                 const QString& filter) = 0;
  // What the save dialog with several file types returns: the name (empty when the user
  // cancelled) and the file type left selected, one of the filters offered (empty when not known).
  struct SaveChoice {
    QString path;
    QString filter;
  };
  // The save-file dialog offering several file types in Qt's form ("CSV (*.csv)"), `selected`
  // preselected (the first type when it is empty or not among them), opened in the folder of
  // `suggested` with its file name proposed (either may be empty); a name typed without an
  // extension gets that of the type selected. The default asks save_file_name with the
  // preselected type's extension and reports no filter, so the name's extension decides.
  virtual SaveChoice save_file_choice(QWidget* parent, const QStringList& filters,
                                      const QString& selected, const QString& suggested);
  // One step of the progress animation: waits `milliseconds` (the real one sleeps).
  virtual void pause(int milliseconds) = 0;
  // The open-file dialog for sheet files, starting in `folder`; an empty string when the user
  // cancelled.
  virtual QString open_sheet_name(QWidget* parent, const QString& folder) = 0;
  // The save-file dialog for sheet files, proposing the path `suggested`; an empty string when
  // the user cancelled.
  virtual QString save_sheet_name(QWidget* parent, const QString& suggested) = 0;
  // Save / Discard / Cancel about unsaved changes; closing the box is Cancel.
  virtual UnsavedChoice unsaved_changes(QWidget* parent, const QString& title,
                                        const QString& text) = 0;
  // Runs a modal dialog of the window (the furnace settings) until it is closed; true when it
  // was accepted.
  virtual bool run_dialog(QDialog& dialog) = 0;
};

// The extension of a file type in Qt's form, without the point: "xlsx" for
// "Excel workbook (*.xlsx)"; empty when the filter names none.
[[nodiscard]] QString file_type_suffix(const QString& filter);

// `selected` when it is one of `filters`, else the first of them (empty when there is none).
[[nodiscard]] QString preselected_type(const QStringList& filters, const QString& selected);

// Real Qt boxes, which show their text as plain text, QFileDialog and a sleeping pause.
class QtDialogs final : public Dialogs {
 public:
  void information(QWidget* parent, const QString& title, const QString& text) override;
  void information_with_note(QWidget* parent, const QString& title, const QString& text,
                             const QString& note) override;
  void warning(QWidget* parent, const QString& title, const QString& text) override;
  void error(QWidget* parent, const QString& title, const QString& text) override;
  void error_with_details(QWidget* parent, const QString& title, const QString& text,
                          const QString& details) override;
  void error_with_note(QWidget* parent, const QString& title, const QString& text,
                       const QString& note) override;
  QString save_file_name(QWidget* parent, const QString& default_suffix,
                         const QString& filter) override;
  SaveChoice save_file_choice(QWidget* parent, const QStringList& filters, const QString& selected,
                              const QString& suggested) override;
  void pause(int milliseconds) override;
  QString open_sheet_name(QWidget* parent, const QString& folder) override;
  QString save_sheet_name(QWidget* parent, const QString& suggested) override;
  UnsavedChoice unsaved_changes(QWidget* parent, const QString& title,
                                const QString& text) override;
  bool run_dialog(QDialog& dialog) override;
};

}  // namespace smeltwise::ui
