// The calculation's way into the window: each box the core decides on becomes the matching
// recorded box, field writes reach the target panel, and the progress step runs and clears the
// modal progress window.
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QtTest/QtTest>
#include <utility>

#include "c_locale.hpp"
#include "common/box.hpp"
#include "recording_dialogs.hpp"
#include "ui/progress_window.hpp"
#include "ui/window_hooks.hpp"

using smeltwise::Box;
using smeltwise::ui::ProgressWindow;
using smeltwise::ui::WindowHooks;
using smeltwise::ui::testing::RecordedBox;
using smeltwise::ui::testing::RecordingDialogs;

// Lets the enums be stored in test data columns and fetched again. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(Box::Kind)
Q_DECLARE_METATYPE(RecordedBox::Kind)

namespace {

struct Written {
  QString title;
  QString text;
};

// The hooks are declared last because they are built from the members above, and the callback
// appends to written. Members are created in the order of declaration and destroyed in reverse, so
// the hooks go first.
struct Fixture {
  Fixture()
      : hooks(&parent, dialogs, progress, [this](const QString& title, const QString& text) {
          written.append({title, text});
        }) {}

  QWidget parent;
  RecordingDialogs dialogs;
  // Shared with the hooks, which register the running window here; the progress test also plants a
  // leftover window in it after the hooks are built.
  QPointer<ProgressWindow> progress;
  QList<Written> written;
  WindowHooks hooks;
};

}  // namespace

class TestWindowHooks : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { smeltwise::ui::testing::pin_c_locale(); }

  void boxes_data() {
    QTest::addColumn<Box::Kind>("kind");
    QTest::addColumn<bool>("entry_range");
    QTest::addColumn<bool>("with_detail");
    QTest::addColumn<RecordedBox::Kind>("shown");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("details");
    // The note is expected only for an error with entry_range set, and details only for an error
    // that was given some. The last two rows set these flags on other kinds and expect empty
    // texts.
    const QString ranges =
        QStringLiteral("The ranges can be changed in Edit > Furnace Settings...");
    QTest::newRow("information") << Box::Kind::info << false << false
                                 << RecordedBox::Kind::information << ""
                                 << "";
    QTest::newRow("warning") << Box::Kind::warning << false << false << RecordedBox::Kind::warning
                             << ""
                             << "";
    QTest::newRow("error") << Box::Kind::error << false << false << RecordedBox::Kind::error << ""
                           << "";
    QTest::newRow("error of an entry range")
        << Box::Kind::error << true << false << RecordedBox::Kind::error << ranges << "";
    QTest::newRow("error with details")
        << Box::Kind::error << false << true << RecordedBox::Kind::error << ""
        << "row 3: why";
    QTest::newRow("a warning shows no details")
        << Box::Kind::warning << false << true << RecordedBox::Kind::warning << ""
        << "";
    QTest::newRow("only an error carries the range note")
        << Box::Kind::info << true << true << RecordedBox::Kind::information << ""
        << "";
  }
  void boxes() {
    QFETCH(Box::Kind, kind);
    QFETCH(bool, entry_range);
    QFETCH(bool, with_detail);
    QFETCH(RecordedBox::Kind, shown);
    QFETCH(QString, note);
    QFETCH(QString, details);
    Fixture f;
    // The three escaped bytes are one en dash in UTF-8. Reading the text in a single-byte encoding
    // would give three characters and fail the comparison below.
    const Box box{kind, "Validation Error", "Mn % must lie in 0 \xE2\x80\x93 100.", entry_range};
    if (with_detail) {
      f.hooks.show_box_with_detail(box, "row 3: why");
    } else {
      f.hooks.show_box(box);
    }
    QCOMPARE(f.dialogs.boxes.size(), 1);
    const RecordedBox& recorded = f.dialogs.boxes.front();
    QCOMPARE(recorded.kind, shown);
    QCOMPARE(recorded.title, QStringLiteral("Validation Error"));
    QCOMPARE(recorded.text, QString::fromUtf8("Mn % must lie in 0 \xE2\x80\x93 100."));
    QCOMPARE(recorded.parent, &f.parent);
    QCOMPARE(f.dialogs.box_notes.value(0), note);
    QCOMPARE(f.dialogs.box_details.value(0), details);
  }

  void field_writes_reach_the_panel() {
    Fixture f;
    f.hooks.write_target("Fe %", "3.250");
    // The value ends in a non-breaking space, which must arrive unchanged, neither trimmed nor
    // split into two characters.
    f.hooks.write_target("C %", "7\xC2\xA0");
    QCOMPARE(f.written.size(), 2);
    QCOMPARE(f.written[0].title, QStringLiteral("Fe %"));
    QCOMPARE(f.written[0].text, QStringLiteral("3.250"));
    QCOMPARE(f.written[1].title, QStringLiteral("C %"));
    QCOMPARE(f.written[1].text, QString::fromUtf8("7\xC2\xA0"));
    QVERIFY(f.dialogs.boxes.isEmpty());
  }

  void progress_data() {
    // Pauses are numbered from 1, so 0 never matches and the window is left to run. With 3 it is
    // closed during the third pause, and no further pause may follow.
    QTest::addColumn<int>("close_at_pause");  // 0: the user lets it run
    QTest::addColumn<bool>("finished");
    QTest::newRow("runs to the end") << 0 << true;
    QTest::newRow("closed by the user") << 3 << false;
  }
  // The step shows a new window (a leftover one is closed first), reports whether it ran to
  // the end, and leaves no window registered.
  void progress() {
    QFETCH(int, close_at_pause);
    QFETCH(bool, finished);
    Fixture f;
    QPointer<ProgressWindow> leftover = new ProgressWindow(&f.parent);
    leftover->show();
    f.progress = leftover;
    QPointer<ProgressWindow> running;
    f.dialogs.on_pause = [&](int pause) {
      // The window is caught while it runs, because the shared pointer is null again once
      // run_progress() returns.
      running = f.progress;
      if (pause == close_at_pause) f.progress->close();
    };
    QCOMPARE(f.hooks.run_progress(), finished);
    QVERIFY(f.progress.isNull());
    // The closed window must still exist at this point, as its deletion is only scheduled; that is
    // what allows the visibility check two lines down.
    QVERIFY(running != nullptr);
    QVERIFY(running != leftover);
    QVERIFY(!running->isVisible());
    // A full run pauses 101 times, while a closed one stops at the pause in which it was closed.
    QCOMPARE(f.dialogs.pause_count, finished ? 101 : close_at_pause);
    QVERIFY(leftover.isNull() || !leftover->isVisible());
    // Delivers the scheduled deletions, after which both pointers must be null, so neither window
    // lives on under the parent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(leftover.isNull());
    QVERIFY(running.isNull());
  }
};

QTEST_MAIN(TestWindowHooks)
#include "tst_window_hooks.moc"
