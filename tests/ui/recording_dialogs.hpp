// A Dialogs for the window tests: every box is recorded instead of shown, the save dialog returns
// queued answers (an empty name, as a cancelled dialog does, once the queue is empty) and the
// progress pause returns at once, so no test ever blocks or waits for the animation.
#pragma once

#include <QList>
#include <QMap>
#include <QQueue>
#include <QString>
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

struct SaveRequest {
  QString default_suffix;
  QString filter;
};

class RecordingDialogs final : public Dialogs {
 public:
  void information(QWidget* parent, const QString& title, const QString& text) override {
    boxes.append({RecordedBox::Kind::information, title, text, parent});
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
  QString save_file_name(QWidget* /*parent*/, const QString& default_suffix,
                         const QString& filter) override {
    save_requests.append({default_suffix, filter});
    return save_names.isEmpty() ? QString() : save_names.dequeue();
  }
  void pause(int milliseconds) override {
    ++pause_count;
    paused_ms += milliseconds;
    if (on_pause) on_pause(pause_count);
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
  QQueue<QString> save_names;            // answers of the save dialog, first in first out
  QList<SaveRequest> save_requests;
  int pause_count = 0;
  long long paused_ms = 0;
  // Runs after each pause with the number of pauses so far, e.g. to close the progress window
  // part-way as a user would.
  std::function<void(int pause_count)> on_pause;
  // Runs after each box is recorded, e.g. to move the focus away as a real box does.
  std::function<void(const RecordedBox& box)> on_box;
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
