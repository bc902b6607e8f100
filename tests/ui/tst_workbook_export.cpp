// The plan windows' "Export to Excel": the name asked for, the suffix a bare name gets, the path
// the workbook is written to, and the one box that follows.
#include <QDir>
#include <QtTest/QtTest>
#include <optional>
#include <string>

#include "c_locale.hpp"
#include "recording_dialogs.hpp"
#include "ui/workbook_export.hpp"

using smeltwise::ui::save_workbook;
using smeltwise::ui::testing::RecordedBox;
using smeltwise::ui::testing::RecordingDialogs;

// Runs save_workbook() once for each row of a table and checks the whole exchange around it. A row
// queues the answer of the save dialog, a lambda takes the writer's place and notes the path it is
// handed, and the box shown at the end is compared with the expected one. The lambda writes
// nothing to disk, so the paths in the rows are plain text and need not exist. The locale is set
// once before the first row.
class TestWorkbookExport : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { smeltwise::ui::testing::pin_c_locale(); }

  void asks_writes_and_says_how_it_went_data() {
    QTest::addColumn<QString>("answer");   // the save dialog's answer; empty: cancelled
    QTest::addColumn<QString>("fault");    // what the writer reports; empty: written
    QTest::addColumn<QString>("written");  // the path the writer is handed; empty: not called
    QTest::addColumn<int>("kind");         // the box's kind; -1: no box
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The kinds are stored as int so that -1 can stand for "no box" next to the real values.
    const int info = static_cast<int>(RecordedBox::Kind::information);
    const int error = static_cast<int>(RecordedBox::Kind::error);
    QTest::newRow("cancelled") << QString() << QString() << QString() << -1 << QString()
                               << QString();
    // The box must name the completed path, with the suffix, in the separators of the platform.
    QTest::newRow("bare_name") << QStringLiteral("/tmp/plan") << QString()
                               << QStringLiteral("/tmp/plan.xlsx") << info
                               << QStringLiteral("Saved")
                               << QStringLiteral("Saved to '%1'")
                                      .arg(QDir::toNativeSeparators(
                                          QStringLiteral("/tmp/plan.xlsx")));
    // A suffix the user typed is kept even when it is not the default one: the result is
    // "plan.book", not "plan.book.xlsx".
    QTest::newRow("own_suffix") << QStringLiteral("/tmp/plan.book") << QString()
                                << QStringLiteral("/tmp/plan.book") << info
                                << QStringLiteral("Saved")
                                << QStringLiteral("Saved to '%1'")
                                       .arg(QDir::toNativeSeparators(
                                           QStringLiteral("/tmp/plan.book")));
    // The writer's message becomes the text of the box unchanged, and only the title marks it as
    // an error.
    QTest::newRow("fault") << QStringLiteral("/tmp/plan.xlsx") << QStringLiteral("disk full")
                           << QStringLiteral("/tmp/plan.xlsx") << error
                           << QStringLiteral("Export Error") << QStringLiteral("disk full");
  }
  void asks_writes_and_says_how_it_went() {
    QFETCH(QString, answer);
    QFETCH(QString, fault);
    QFETCH(QString, written);
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    RecordingDialogs dialogs;
    // With nothing queued, the recorded dialog answers as cancelled.
    if (!answer.isEmpty()) dialogs.save_names.enqueue(answer);
    QWidget parent;
    // Stays empty when the writer is not called, which is what the cancelled row expects in
    // "written".
    QString handed;
    save_workbook(&parent, dialogs, [&](const std::string& path) -> std::optional<std::string> {
      handed = QString::fromStdString(path);
      // No value means that the workbook was written; a string is the reason why it was not.
      if (fault.isEmpty()) return std::nullopt;
      return fault.toStdString();
    });
    QCOMPARE(dialogs.save_requests.size(), 1);
    QCOMPARE(dialogs.save_requests.first().default_suffix, QStringLiteral("xlsx"));
    QCOMPARE(dialogs.save_requests.first().filter, QStringLiteral("Excel workbook (*.xlsx)"));
    QCOMPARE(handed, written);
    // The cancelled row ends here, because first() must not be called on an empty list.
    if (kind < 0) {
      QVERIFY(dialogs.boxes.isEmpty());
      return;
    }
    QCOMPARE(dialogs.boxes.size(), 1);
    // The expected box carries nullptr as its parent, so the real parent is checked separately on
    // the next line.
    QCOMPARE(dialogs.boxes.first(),
             (RecordedBox{static_cast<RecordedBox::Kind>(kind), title, text, nullptr}));
    QCOMPARE(dialogs.boxes.first().parent, &parent);
  }
};

QTEST_MAIN(TestWorkbookExport)
#include "tst_workbook_export.moc"
