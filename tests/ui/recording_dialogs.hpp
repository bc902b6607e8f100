// A Dialogs for the window tests: every box is recorded instead of shown, the save dialog returns
// queued answers (an empty name, as a cancelled dialog does, once the queue is empty) and the
// progress pause returns at once, so no test ever blocks or waits for the animation.
#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "ui/dialogs.hpp"

namespace smeltwise::ui::testing {

struct RecordedBox {
  enum class Kind { information, warning, error };
  Kind kind = Kind::information;
  QString title;
  QString text;
  QWidget* parent = nullptr;

  friend bool operator==(const RecordedBox& a, const RecordedBox& b) {
    return a.kind == b.kind && a.title == b.title && a.text == b.text;
  }
};

struct UnsavedQuestion {
  QString title;
  QString text;
};

struct SaveRequest {
  QString default_suffix;
  QString filter;     // several file types joined by ";;" as Qt writes them
  QString selected;   // the file type preselected, when the dialog offers several
  QString suggested;  // the path proposed, when the dialog offers several types
};

class RecordingDialogs final : public Dialogs {
 public:
  void information(QWidget* parent, const QString& title, const QString& text) override {
    boxes.append({RecordedBox::Kind::information, title, text, parent});
    if (on_box) on_box(boxes.last());
  }
  // Recorded as the box with its text; the note is kept in box_notes.
  void information_with_note(QWidget* parent, const QString& title, const QString& text,
                             const QString& note) override {
    boxes.append({RecordedBox::Kind::information, title, text, parent});
    box_notes[boxes.size() - 1] = note;
    if (on_box) on_box(boxes.last());
  }
  void warning(QWidget* parent, const QString& title, const QString& text) override {
    boxes.append({RecordedBox::Kind::warning, title, text, parent});
    if (on_box) on_box(boxes.last());
  }
  void error(QWidget* parent, const QString& title, const QString& text) override {
    boxes.append({RecordedBox::Kind::error, title, text, parent});
    if (on_box) on_box(boxes.last());
  }
  void error_with_details(QWidget* parent, const QString& title, const QString& text,
                          const QString& details) override {
    boxes.append({RecordedBox::Kind::error, title, text, parent});
    box_details[boxes.size() - 1] = details;
    if (on_box) on_box(boxes.last());
  }
  void error_with_note(QWidget* parent, const QString& title, const QString& text,
                       const QString& note) override {
    boxes.append({RecordedBox::Kind::error, title, text, parent});
    box_notes[boxes.size() - 1] = note;
    if (on_box) on_box(boxes.last());
  }
  QString save_file_name(QWidget* /*parent*/, const QString& default_suffix,
                         const QString& filter) override {
    save_requests.append({default_suffix, filter, {}, {}});
    return save_names.isEmpty() ? QString() : save_names.dequeue();
  }
  // Recorded like save_file_name (the preselected type's extension, the types joined by ";;")
  // with the type preselected; the name comes from save_names, the type from chosen_filters,
  // else the type preselected, as the real dialog leaves it.
  SaveChoice save_file_choice(QWidget* /*parent*/, const QStringList& filters,
                              const QString& selected, const QString& suggested) override {
    const QString type = smeltwise::ui::preselected_type(filters, selected);
    save_requests.append({smeltwise::ui::file_type_suffix(type), filters.join(QStringLiteral(";;")),
                          type, suggested});
    const QString path = save_names.isEmpty() ? QString() : save_names.dequeue();
    const QString filter = chosen_filters.isEmpty() ? type : chosen_filters.dequeue();
    return {path, path.isEmpty() ? QString() : filter};
  }
  void pause(int milliseconds) override {
    ++pause_count;
    paused_ms += milliseconds;
    if (on_pause) on_pause(pause_count);
  }

  QString open_sheet_name(QWidget* /*parent*/, const QString& folder) override {
    open_sheet_folders.append(folder);
    return open_sheet_names.isEmpty() ? QString() : open_sheet_names.dequeue();
  }
  QString save_sheet_name(QWidget* /*parent*/, const QString& suggested) override {
    save_sheet_suggestions.append(suggested);
    return save_sheet_names.isEmpty() ? QString() : save_sheet_names.dequeue();
  }
  UnsavedChoice unsaved_changes(QWidget* /*parent*/, const QString& title,
                                const QString& text) override {
    unsaved_questions.append({title, text});
    if (on_unsaved) on_unsaved();
    return unsaved_answers.isEmpty() ? UnsavedChoice::cancel : unsaved_answers.dequeue();
  }
  bool run_dialog(QDialog& dialog) override {
    ++dialog_count;
    return on_dialog ? on_dialog(dialog) : false;
  }

  // Convenience for assertions.
  static RecordedBox info_box(const QString& title, const QString& text) {
    return {RecordedBox::Kind::information, title, text, nullptr};
  }
  static RecordedBox warning_box(const QString& title, const QString& text) {
    return {RecordedBox::Kind::warning, title, text, nullptr};
  }
  static RecordedBox error_box(const QString& title, const QString& text) {
    return {RecordedBox::Kind::error, title, text, nullptr};
  }

  QList<RecordedBox> boxes;
  QMap<qsizetype, QString> box_details;  // of the boxes shown with details, by position
  QMap<qsizetype, QString> box_notes;    // of the boxes shown with a note, by position
  QQueue<QString> save_names;            // answers of the save dialog, first in first out
  QQueue<QString> chosen_filters;        // file types the user leaves selected, first in first out
  QList<SaveRequest> save_requests;
  // The sheet dialogs and the unsaved-changes question: answers queued first in first out; an
  // empty queue answers as a cancelled dialog or a closed box does.
  QQueue<QString> open_sheet_names;
  QStringList open_sheet_folders;
  QQueue<QString> save_sheet_names;
  QStringList save_sheet_suggestions;
  QQueue<UnsavedChoice> unsaved_answers;
  QList<UnsavedQuestion> unsaved_questions;
  int pause_count = 0;
  long long paused_ms = 0;
  // Runs after each pause with the number of pauses so far, e.g. to close the progress window
  // part-way as a user would.
  std::function<void(int pause_count)> on_pause;
  // Runs when the unsaved-changes question is asked, e.g. to take the activation as a real box
  // does.
  std::function<void()> on_unsaved;
  // Runs after each box is recorded, e.g. to move the focus away as a real box does.
  std::function<void(const RecordedBox& box)> on_box;
  // Acts for the user in a modal dialog (fills fields, presses OK) and returns whether it was
  // accepted; without it every dialog is cancelled.
  std::function<bool(QDialog& dialog)> on_dialog;
  int dialog_count = 0;
};

}  // namespace smeltwise::ui::testing

// Lets QCOMPARE print a box when two differ.
#include <QtTest/QTest>
namespace QTest {
template <>
inline char* toString(const smeltwise::ui::testing::RecordedBox& box) {
  const char* kind = box.kind == smeltwise::ui::testing::RecordedBox::Kind::information
                         ? "information"
                     : box.kind == smeltwise::ui::testing::RecordedBox::Kind::warning ? "warning"
                                                                                      : "error";
  return QTest::toString(
      QStringLiteral("%1 box \"%2\": \"%3\"").arg(QString::fromLatin1(kind), box.title, box.text));
}
}  // namespace QTest
