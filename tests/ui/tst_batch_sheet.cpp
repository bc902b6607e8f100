// File > "Batch Sheet...": the window's table for the fields as they read, a refused field, the
// PDF it writes (one page, read back), the print dialog through the Dialogs seam, and the menu
// entry before and after a calculation.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app_fixture.hpp"
#include "c_locale.hpp"
#include "recording_dialogs.hpp"
#include "sheet_files.hpp"
#include "support/worked_example.hpp"
#include "ui/batch_sheet_window.hpp"

using smeltwise::ui::BatchSheetCharge;
using smeltwise::ui::BatchSheetWindow;
using smeltwise::ui::testing::AppFixture;
using smeltwise::ui::testing::RecordingDialogs;

namespace {

// Two ores (8 % and no moisture), coke (10 %) and limestone (2 %) for 2 MT of metal; a batch
// of 1000 kg of ores at a 5 kg step is 590, 410, 385 and 55 kg as charged.
BatchSheetCharge hand_charge() {
  BatchSheetCharge c;
  smeltwise::chemistry::Material a = smeltwise::testing::worked_example_ore();
  a.name = "Ore A";
  a.Moi = 0.08;
  smeltwise::chemistry::Material b = smeltwise::testing::worked_example_ore();
  b.name = "Ore B";
  smeltwise::chemistry::Material coke = smeltwise::testing::free_coke();
  coke.name = "Coke";
  coke.Moi = 0.10;
  smeltwise::chemistry::Material stone;
  stone.name = "Limestone";
  stone.group = smeltwise::chemistry::Group::rf;
  stone.CaO = 0.52;
  stone.Moi = 0.02;
  c.ores = {a, b};
  c.rfs = {coke, stone};
  c.lines = {{"Ore A", 1.3, 150, 0},
             {"Ore B", 0.9, 150, 1},
             {"Coke", 0.85, 0, 2},
             {"Limestone", 0.123, 40, 3}};
  c.T = 2.0;
  c.target.Mn = 75;
  c.target.C = 7;
  c.target.S_Basicity = 0.6;
  for (const auto& [element, aim] :
       {std::pair{"Mn", 75.0}, {"Fe", 16.25}, {"Si", 1.5}, {"C", 7.0}, {"P", 0.2}, {"S", 0.05}}) {
    c.shown.composition.push_back({element, aim, aim});
  }
  c.sheet_name = QStringLiteral("june.json");
  return c;
}

QStringList column(const QTableWidget& table, int c) {
  QStringList texts;
  for (int r = 0; r < table.rowCount(); ++r) texts << table.item(r, c)->text();
  return texts;
}

// The page count a PDF declares in its page tree.
int pdf_pages(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QString text = QString::fromLatin1(file.readAll());
  const QRegularExpression tree(QStringLiteral(R"(/Type\s*/Pages\b[^>]*?/Count\s+(\d+))"),
                                QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = tree.match(text);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

class TestBatchSheet : public QObject {
  Q_OBJECT

 private slots:
  // The sheet opened for the menu's case goes to recent sheets of this test's own.
  void initTestCase() { smeltwise::ui::testing::begin_sheet_tests(); }

  void the_table_follows_the_fields() {
    RecordingDialogs dialogs;
    QWidget main;
    auto* window = new BatchSheetWindow(&main, hand_charge(), dialogs);
    QTableWidget* table = window->table();
    QCOMPARE(column(*table, 0), (QStringList{"Ore A", "Ore B", "Coke", "Limestone", "Batch"}));
    QCOMPARE(column(*table, 1), (QStringList{"590.0", "410.0", "385.0", "55.0", "1440.0"}));
    QCOMPARE(column(*table, 2), (QStringList{"542.8", "410.0", "346.5", "53.9", "1353.2"}));

    window->step_field()->setText(QStringLiteral("25"));
    QCOMPARE(column(*table, 1), (QStringList{"600.0", "400.0", "375.0", "50.0", "1425.0"}));
    window->base_choice()->setCurrentIndex(1);  // of the whole batch
    window->step_field()->setText(QStringLiteral("5"));
    QCOMPARE(column(*table, 1), (QStringList{"410.0", "285.0", "270.0", "40.0", "1005.0"}));

    // A step larger than the batch: no table, the reason, nothing to print.
    window->base_field()->setText(QStringLiteral("4"));
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(window->warnings_label()->text().contains(QStringLiteral("larger than the batch")));
    QVERIFY(!window->pdf_button()->isEnabled());
    QVERIFY(!window->print_button()->isEnabled());
    window->base_field()->clear();
    QCOMPARE(window->warnings_label()->text(), QStringLiteral("Give the batch's weight in kg"));
    window->base_field()->setText(QStringLiteral("1000"));
    QVERIFY(window->pdf_button()->isEnabled());
  }

  // The PDF holds one page; the sheet names the sheet, the product, the date, the target, every
  // line and has a line for the signature. The "Saved" box names the file.
  void save_as_pdf_writes_one_page() {
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    QWidget main;
    auto* window = new BatchSheetWindow(&main, hand_charge(), dialogs);
    const QString html = window->sheet_html();
    for (const char* part : {"Batch Sheet", "june.json", "HC FeMn", "Mn 75.000 %", "basicity 0.600",
                             "Ore A", "Limestone", "590.0", "kWh per MT", "Signature"}) {
      QVERIFY2(html.contains(QString::fromLatin1(part)), part);
    }
    QVERIFY(html.contains(QRegularExpression(QStringLiteral(R"(\d{4}-\d\d-\d\d \d\d:\d\d)"))));

    const QString path = dir.filePath(QStringLiteral("batch"));
    dialogs.save_names.enqueue(path);
    window->pdf_button()->click();
    QCOMPARE(dialogs.save_requests.size(), 1);
    QCOMPARE(dialogs.save_requests[0].default_suffix, QStringLiteral("pdf"));
    const QString written = path + QStringLiteral(".pdf");
    QVERIFY(QFile::exists(written));
    QCOMPARE(pdf_pages(written), 1);
    QCOMPARE(dialogs.boxes, QList<smeltwise::ui::testing::RecordedBox>{RecordingDialogs::info_box(
                                QStringLiteral("Saved"), QStringLiteral("Batch sheet saved."))});
    QCOMPARE(dialogs.box_notes.value(0), QDir::toNativeSeparators(written));

    // A folder that does not exist: an error box, no "Saved".
    dialogs.boxes.clear();
    dialogs.save_names.enqueue(dir.filePath(QStringLiteral("no/such/folder/batch.pdf")));
    window->save_pdf();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].title, QStringLiteral("Export Error"));
  }

  // Print... asks through the seam; cancelled, nothing is printed and no box is shown.
  void print_asks_for_the_printer() {
    RecordingDialogs dialogs;
    QWidget main;
    auto* window = new BatchSheetWindow(&main, hand_charge(), dialogs);
    bool asked = false;
    dialogs.on_dialog = [&asked](QDialog& dialog) {
      asked = qobject_cast<QPrintDialog*>(&dialog) != nullptr;
      return false;
    };
    window->print_button()->click();
    QVERIFY(asked);
    QCOMPARE(dialogs.dialog_count, 1);
    QVERIFY(dialogs.boxes.isEmpty());
  }

  // Before a calculation the menu entry says to calculate; after one it opens the charge's sheet.
  void the_menu_entry_opens_the_last_charge() {
    AppFixture f(QDir::tempPath());
    f.app->show_batch_sheet();
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0].title, QStringLiteral("Batch Sheet"));
    QVERIFY(f.app->batch_sheet_window() == nullptr);

    QVERIFY(f.app->open_sheet_file(QStringLiteral(SMELTWISE_SOURCE_DIR "/examples/hc_simn.json")));
    f.app->calculate();
    f.app->show_batch_sheet();
    BatchSheetWindow* window = f.app->batch_sheet_window();
    QVERIFY(window != nullptr);
    QVERIFY(window->recipe().has_value());
    // A line per charge line and the total.
    QVERIFY(window->table()->rowCount() >= 2);
    QCOMPARE(window->table()->item(window->table()->rowCount() - 1, 0)->text(),
             QStringLiteral("Batch"));

    // Another sheet opened holds no charge yet: the open batch sheet closes, and the menu entry
    // says to calculate again rather than hand the crew the batch of a charge gone.
    QVERIFY(f.app->open_sheet_file(QStringLiteral(SMELTWISE_SOURCE_DIR "/examples/hc_femn.json")));
    QVERIFY(!window->isVisible());
    f.dialogs.boxes.clear();
    f.app->show_batch_sheet();
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0].title, QStringLiteral("Batch Sheet"));

    // Nor do emptied grids.
    f.app->calculate();
    f.app->show_batch_sheet();
    QVERIFY(f.app->batch_sheet_window() != nullptr);
    window = f.app->batch_sheet_window();
    f.app->clear_all_data();
    QVERIFY(!window->isVisible());
    f.dialogs.boxes.clear();
    f.app->show_batch_sheet();
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0].title, QStringLiteral("Batch Sheet"));
  }
};

QTEST_MAIN(TestBatchSheet)
#include "tst_batch_sheet.moc"
