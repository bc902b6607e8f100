// The "Calculating..." window: its fixed look, its place on the screen, the 101-step animation
// and the user's way out of it.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <functional>
#include <vector>

#include "c_locale.hpp"
#include "recording_dialogs.hpp"
#include "ui/dialogs.hpp"
#include "ui/progress_window.hpp"
#include "ui/style.hpp"

using smeltwise::ui::Dialogs;
using smeltwise::ui::ProgressWindow;
using smeltwise::ui::QtDialogs;
using smeltwise::ui::UnsavedChoice;
using smeltwise::ui::testing::RecordingDialogs;

namespace {

// Records what the window looks like at every pause and can act from inside one, the way a user
// acts while the animation waits.
class SteppingDialogs final : public Dialogs {
 public:
  explicit SteppingDialogs(ProgressWindow& window) : window_(window) {}
  void information(QWidget*, const QString&, const QString&) override { ++boxes; }
  void warning(QWidget*, const QString&, const QString&) override { ++boxes; }
  void error(QWidget*, const QString&, const QString&) override { ++boxes; }
  QString save_file_name(QWidget*, const QString&, const QString&) override { return {}; }
  QString open_sheet_name(QWidget*, const QString&) override { return {}; }
  QString save_sheet_name(QWidget*, const QString&) override { return {}; }
  UnsavedChoice unsaved_changes(QWidget*, const QString&, const QString&) override {
    return UnsavedChoice::cancel;
  }
  bool run_dialog(QDialog&) override { return false; }
  void pause(int milliseconds) override {
    pauses.push_back(milliseconds);
    bar_values.push_back(window_.bar()->value());
    visible_at_pause.push_back(window_.isVisible());
    modal_at_pause.push_back(QApplication::activeModalWidget() == &window_);
    if (on_pause) on_pause(static_cast<int>(pauses.size()));
  }

  std::function<void(int pause_number)> on_pause;
  std::vector<int> pauses;
  std::vector<int> bar_values;
  std::vector<bool> visible_at_pause;
  std::vector<bool> modal_at_pause;
  int boxes = 0;

 private:
  ProgressWindow& window_;
};

QLabel* label_with_text(QWidget& parent, const QString& text) {
  for (QLabel* label : parent.findChildren<QLabel*>()) {
    if (label->text() == text) return label;
  }
  return nullptr;
}

}  // namespace

class TestProgressWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { smeltwise::ui::testing::pin_c_locale(); }

  void fixed_look() {
    QWidget main;
    ProgressWindow window(&main);
    QCOMPARE(window.windowTitle(), QStringLiteral("Calculating..."));
    QCOMPARE(window.size(), QSize(400, 120));
    QCOMPARE(window.minimumSize(), QSize(400, 120));
    QCOMPARE(window.maximumSize(), QSize(400, 120));
    QCOMPARE(window.windowModality(), Qt::ApplicationModal);
    QCOMPARE(window.parentWidget(), &main);

    QLabel* heading = label_with_text(window, QStringLiteral("Calculating Optimal Solution..."));
    QVERIFY(heading != nullptr);
    QCOMPARE(heading->font(), smeltwise::ui::font_bold());
    QVERIFY(!heading->accessibleName().isEmpty());
    QLabel* hint = label_with_text(
        window, QStringLiteral("Please wait while solver finds the optimal combination"));
    QVERIFY(hint != nullptr);
    QCOMPARE(hint->font(), smeltwise::ui::font_normal());
    QVERIFY(!hint->accessibleName().isEmpty());

    QProgressBar* bar = window.bar();
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->width(), 350);
    QVERIFY(!bar->accessibleName().isEmpty());

    // Stacked top to bottom with the heading 20 px below the top edge.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(heading->y(), 20);
    QVERIFY(bar->y() >= heading->geometry().bottom() + 20);
    QVERIFY(hint->y() >= bar->geometry().bottom() + 15);
    QVERIFY(hint->geometry().bottom() < window.height());
    QCOMPARE(bar->x(), (400 - 350) / 2);
  }

  // All 101 steps run, 60 ms each, and the bar ends full; nothing else is shown.
  void animation_runs_to_the_end() {
    QWidget main;
    ProgressWindow window(&main);
    RecordingDialogs dialogs;
    QVERIFY(window.animate_progress(dialogs));
    QCOMPARE(dialogs.pause_count, 101);
    QCOMPARE(dialogs.paused_ms, 101LL * 60);
    QCOMPARE(window.bar()->value(), 100);
    QVERIFY(dialogs.boxes.isEmpty());
    QVERIFY(!window.closed_by_user());
  }

  // Bar value i is set before the i-th wait, with the window shown and holding all input.
  void each_step_sets_the_bar_then_waits() {
    QWidget main;
    main.show();
    ProgressWindow window(&main);
    SteppingDialogs dialogs(window);
    QVERIFY(window.animate_progress(dialogs));
    QCOMPARE(dialogs.pauses.size(), std::size_t{101});
    for (int i = 0; i <= 100; ++i) {
      QCOMPARE(dialogs.pauses[i], 60);
      QCOMPARE(dialogs.bar_values[i], i);
      QVERIFY(dialogs.visible_at_pause[i]);
      QVERIFY(dialogs.modal_at_pause[i]);
    }
    // Kept above the main window.
    QVERIFY(window.windowHandle() != nullptr);
    QCOMPARE(window.windowHandle()->transientParent(), main.windowHandle());
    QCOMPARE(dialogs.boxes, 0);
  }

  void centred_on_the_screen() {
    QWidget main;
    ProgressWindow window(&main);
    RecordingDialogs dialogs;
    QVERIFY(window.animate_progress(dialogs));
    const QRect screen = window.screen()->geometry();
    // The position is that of the window as placed on the desktop, frame included.
    const QPoint expected(screen.x() + screen.width() / 2 - 400 / 2,
                          screen.y() + screen.height() / 2 - 120 / 2);
    QCOMPARE(window.pos(), expected);
    QCOMPARE(window.size(), QSize(400, 120));
  }

  // The user's close button ends the animation at once: no further wait, and the caller learns
  // it.
  void user_closes_it_midway() {
    QWidget main;
    ProgressWindow window(&main);
    SteppingDialogs dialogs(window);
    dialogs.on_pause = [&](int pause_number) {
      if (pause_number == 30) window.close();
    };
    QVERIFY(!window.animate_progress(dialogs));
    QCOMPARE(dialogs.pauses.size(), std::size_t{30});
    QCOMPARE(window.bar()->value(), 29);
    QVERIFY(window.closed_by_user());
    QVERIFY(!window.isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  // Escape, often a second press meant for the warnings box, is not a cancel: the window stays
  // and the animation runs to its end.
  void escape_does_not_close_it() {
    QWidget main;
    main.show();
    ProgressWindow window(&main);
    SteppingDialogs dialogs(window);
    dialogs.on_pause = [&](int pause_number) {
      if (pause_number == 30 || pause_number == 31) QTest::keyClick(&window, Qt::Key_Escape);
    };
    QVERIFY(window.animate_progress(dialogs));
    QCOMPARE(dialogs.pauses.size(), std::size_t{101});
    QCOMPARE(window.bar()->value(), 100);
    QVERIFY(!window.closed_by_user());
    QVERIFY(dialogs.visible_at_pause.back());
    QVERIFY(dialogs.modal_at_pause.back());
  }

  // The program closes the window after a full run; that is not the user's cancel.
  void program_close_after_the_animation_is_not_a_cancel() {
    QWidget main;
    ProgressWindow window(&main);
    RecordingDialogs dialogs;
    QVERIFY(window.animate_progress(dialogs));
    window.close();
    QVERIFY(!window.isVisible());
    QVERIFY(!window.closed_by_user());
  }

  // The real pause blocks the thread for at least the asked time.
  void real_pause_waits() {
    QtDialogs dialogs;
    QElapsedTimer clock;
    clock.start();
    dialogs.pause(60);
    QVERIFY2(clock.elapsed() >= 59, qPrintable(QString::number(clock.elapsed())));
  }
};

QTEST_MAIN(TestProgressWindow)
#include "tst_progress_window.moc"
