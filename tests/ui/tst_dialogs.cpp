// The real boxes of the window: what they show is the text as written.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <functional>

#include "c_locale.hpp"
#include "ui/dialogs.hpp"

using smeltwise::ui::Dialogs;
using smeltwise::ui::QtDialogs;
using smeltwise::ui::UnsavedChoice;

namespace {

// A Dialogs that only has the one-type save dialog, as older fakes do: the several-types dialog
// falls back on it.
class OneTypeDialogs final : public Dialogs {
 public:
  void information(QWidget*, const QString&, const QString&) override {}
  void warning(QWidget*, const QString&, const QString&) override {}
  void error(QWidget*, const QString&, const QString& text) override { last_error = text; }
  QString save_file_name(QWidget*, const QString& default_suffix, const QString& filter) override {
    asked_suffix = default_suffix;
    asked_filter = filter;
    return answer;
  }
  void pause(int) override {}
  QString open_sheet_name(QWidget*, const QString&) override { return {}; }
  QString save_sheet_name(QWidget*, const QString&) override { return {}; }
  UnsavedChoice unsaved_changes(QWidget*, const QString&, const QString&) override {
    return UnsavedChoice::cancel;
  }
  bool run_dialog(QDialog&) override { return false; }

  QString last_error;
  QString answer;
  QString asked_suffix;
  QString asked_filter;
};

struct SeenBox {
  QString title;
  QString text;
  QString detailed_text;
  QString informative_text;
  Qt::TextFormat format = Qt::AutoText;
  Qt::TextFormat label_format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Waits for the box that `show` opens, notes what it shows and closes it with its button.
SeenBox seen_box(const std::function<void()>& show) {
  SeenBox seen;
  bool closed = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || closed) return;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.detailed_text = box->detailedText();
    seen.informative_text = box->informativeText();
    seen.format = box->textFormat();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
      seen.label_format = label->textFormat();
    seen.icon = box->icon();
    closed = true;
    box->button(QMessageBox::Ok)->click();
  });
  poll.start();
  show();
  poll.stop();
  return seen;
}

}  // namespace

class TestDialogs : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { smeltwise::ui::testing::pin_c_locale(); }

  void file_type_suffix_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("CSV") << "CSV (*.csv)"
                         << "csv";
    QTest::newRow("workbook") << "Excel workbook (*.xlsx)"
                              << "xlsx";
    QTest::newRow("several patterns: the first") << "Sheets (*.xlsx *.xls)"
                                                 << "xlsx";
    QTest::newRow("no pattern") << "All files (*)"
                                << "";
    QTest::newRow("empty") << ""
                           << "";
  }

  void file_type_suffix() {
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QCOMPARE(smeltwise::ui::file_type_suffix(filter), suffix);
  }

  // Without its own several-types dialog a Dialogs asks the one-type dialog with every type and
  // the first one's extension, and cannot tell which type was picked.
  void save_file_choice_falls_back_on_save_file_name() {
    OneTypeDialogs dialogs;
    dialogs.answer = QStringLiteral("/tmp/report.xlsx");
    const Dialogs::SaveChoice choice = dialogs.save_file_choice(
        nullptr, {QStringLiteral("CSV (*.csv)"), QStringLiteral("Excel workbook (*.xlsx)")}, {},
        {});
    QCOMPARE(dialogs.asked_suffix, QStringLiteral("csv"));
    QCOMPARE(dialogs.asked_filter, QStringLiteral("CSV (*.csv);;Excel workbook (*.xlsx)"));
    QCOMPARE(choice.path, QStringLiteral("/tmp/report.xlsx"));
    QCOMPARE(choice.filter, QString());

    // A preselected type lends its extension; one not offered is as none.
    (void)dialogs.save_file_choice(
        nullptr, {QStringLiteral("CSV (*.csv)"), QStringLiteral("Excel workbook (*.xlsx)")},
        QStringLiteral("Excel workbook (*.xlsx)"), {});
    QCOMPARE(dialogs.asked_suffix, QStringLiteral("xlsx"));
    (void)dialogs.save_file_choice(nullptr, {QStringLiteral("CSV (*.csv)")},
                                   QStringLiteral("Excel workbook (*.xlsx)"), {});
    QCOMPARE(dialogs.asked_suffix, QStringLiteral("csv"));
  }

  void boxes_show_plain_text_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("icon");
    QTest::newRow("information") << 0 << int(QMessageBox::Information);
    QTest::newRow("warning") << 1 << int(QMessageBox::Warning);
    QTest::newRow("error") << 2 << int(QMessageBox::Critical);
  }

  // A material named "<b>Ore" must not turn the box's text bold: tags are the user's text.
  void boxes_show_plain_text() {
    QFETCH(int, kind);
    QFETCH(int, icon);
    QWidget parent;
    QtDialogs dialogs;
    const QString text = QStringLiteral("Please Enter Cost For Optimization for ore: <b>Ore");
    const SeenBox seen = seen_box([&] {
      switch (kind) {
        case 0:
          dialogs.information(&parent, QStringLiteral("Validation Error"), text);
          break;
        case 1:
          dialogs.warning(&parent, QStringLiteral("Validation Error"), text);
          break;
        default:
          dialogs.error(&parent, QStringLiteral("Validation Error"), text);
          break;
      }
    });
    QCOMPARE(seen.title, QStringLiteral("Validation Error"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.label_format, Qt::PlainText);
    QCOMPARE(int(seen.icon), icon);
    QVERIFY(seen.detailed_text.isEmpty());
  }

  // The note goes under the message as the box's second, smaller line; the message is as written.
  void error_with_note_shows_the_note_apart() {
    QWidget parent;
    QtDialogs dialogs;
    const SeenBox seen = seen_box([&] {
      dialogs.error_with_note(
          &parent, QStringLiteral("Validation Error"),
          QStringLiteral("Please Enter Mn between 64 to 76"),
          QStringLiteral("The ranges can be changed in Edit > Furnace Settings..."));
    });
    QCOMPARE(seen.title, QStringLiteral("Validation Error"));
    QCOMPARE(seen.text, QStringLiteral("Please Enter Mn between 64 to 76"));
    QCOMPARE(seen.informative_text,
             QStringLiteral("The ranges can be changed in Edit > Furnace Settings..."));
    QCOMPARE(int(seen.icon), int(QMessageBox::Critical));
    QCOMPARE(seen.format, Qt::PlainText);

    // A Dialogs without its own note line puts the note after the text.
    OneTypeDialogs plain;
    plain.error_with_note(nullptr, QStringLiteral("T"), QStringLiteral("text"),
                          QStringLiteral("note"));
    QCOMPARE(plain.last_error, QStringLiteral("text\n\nnote"));
  }

  // A box does not scroll: a text too long for the screen shows its start, and the whole of it
  // under "Show Details...".
  void a_long_text_is_shown_whole_under_the_details() {
    QWidget parent;
    QtDialogs dialogs;
    QStringList lines{QStringLiteral("The sheet \"x.json\" was not opened.")};
    for (int i = 1; i <= 100; ++i) lines << QStringLiteral("ores, row %1: refused").arg(i);
    const QString text = lines.join(QLatin1Char('\n'));
    const SeenBox seen = seen_box([&] { dialogs.error(&parent, QStringLiteral("Open"), text); });
    QCOMPARE(seen.detailed_text, text);
    const QStringList shown = seen.text.split(QLatin1Char('\n'));
    QCOMPARE(shown.size(), 21);
    QCOMPARE(shown.mid(0, 20), lines.mid(0, 20));
    QCOMPARE(shown.last(), QStringLiteral("... (\"Show Details...\" shows the whole text)"));
    QCOMPARE(seen.format, Qt::PlainText);
  }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
