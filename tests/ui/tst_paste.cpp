// Pasting spreadsheet rows into the grids with Control+V and Shift+Insert: the block is laid out
// from the field that received the keys, refused values leave their fields empty, and the reset
// rows are recalculated. The target fields keep Qt's own paste.
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <sstream>

#include "app_test_adapter.hpp"
#include "c_locale.hpp"
#include "chemistry/constants.hpp"
#include "chemistry/grid_layout.hpp"
#include "entry/keystroke_rules.hpp"
#include "ui/field_rules.hpp"
#include "ui/grid.hpp"

using smeltwise::ui::Grid;
using smeltwise::ui::testing::ui;
namespace chemistry = smeltwise::chemistry;
namespace entry = smeltwise::entry;

class TestPaste : public QObject {
  Q_OBJECT

 private:
  QWidget* root_ = nullptr;
  Grid* ores_ = nullptr;
  Grid* rfs_ = nullptr;
  std::ostringstream console_;

  QLineEdit* ore(int row, const char* title) const { return ores_->field(row, title); }

  static void set_clipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

  // Control+V in `field`; returns once the deferred paste has run.
  static void paste_into(QLineEdit* field, bool shift_insert = false) {
    bool pasted = false;
    // The paste runs 1 ms after the key; a text change or a console line shows it ran, but
    // the simplest sign is the event loop having passed the timer.
    if (shift_insert) {
      QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
    } else {
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    QTimer::singleShot(20, [&pasted] { pasted = true; });
    QTRY_VERIFY_WITH_TIMEOUT(pasted, 2000);
  }

  // Row r of `grid` as "text|text|...".
  static QString row_of(const Grid* grid, int r) {
    QStringList texts;
    for (const QLineEdit* f : ui(*grid).entries()[r]) texts << f->text();
    return texts.join('|');
  }

 private slots:
  void initTestCase() { smeltwise::ui::testing::pin_c_locale(); }

  void init() {
    root_ = new QWidget;
    auto* layout = new QVBoxLayout(root_);
    ores_ = new Grid(root_, chemistry::ORE_GRID, console_);
    rfs_ = new Grid(root_, chemistry::RF_GRID, console_);
    layout->addWidget(ores_->frame());
    layout->addWidget(rfs_->frame());
    console_.str("");
  }

  void cleanup() {
    delete root_;
    root_ = nullptr;
  }

  // Two spreadsheet rows of 20 cells into the first field of row 0: the 19th cell (meant for
  // Mn/Fe) is dropped, Cost/MT takes the 20th, the ratio is computed, rows 2 to 6 untouched.
  void two_full_ore_rows() {
    QTest::keyClicks(ore(2, "Ore Name"), "Keep me");
    set_clipboard(
        "Ore A\t1\t2\t50\t0\t0\t8\t99\t99\t4.5\t9\t0.4\t3.5\t0.8\t0.08\t9\t0.05\t9\t777\t420\n"
        "Ore B\t\t1.5\t31\t20\t\t6.5\t\t\t5\t\t0.5\t14.5\t3.2\t0.05\t\t0.04\t\t\t260\n");
    paste_into(ore(0, "Ore Name"));
    QCOMPARE(row_of(ores_, 0),
             QString("Ore A|1|2|50|0|0|8|38.723|5.595|4.5|2.103|0.4|3.5|0.8|0.08|0.035|0.05|0.020|"
                     "6.921|420"));
    QCOMPARE(row_of(ores_, 1),
             QString("Ore B||1.5|31|20||6.5|36.646|4.546|5|2.337|0.5|14.5|3.2|0.05|0.022|0.04|"
                     "0.016|8.061|260"));
    QCOMPARE(ore(2, "Ore Name")->text(), QString("Keep me"));
    QCOMPARE(console_.str(), std::string());
  }

  void shift_insert_pastes_too() {
    set_clipboard("Coke\t8\t1.2");
    paste_into(rfs_->field(0, "Reductants & Fluxs Names"), true);
    QCOMPARE(rfs_->field(0, "Reductants & Fluxs Names")->text(), QString("Coke"));
    QCOMPARE(rfs_->field(0, "Moi %")->text(), QString("8"));
    QCOMPARE(rfs_->field(0, "VM %")->text(), QString("1.2"));
    QCOMPARE(rfs_->field(0, "Fe %")->text(), QString("0.000"));  // recalculated
  }

  void lines_below_the_last_row_are_ignored() {
    set_clipboard("R5\nR6\nR7");
    paste_into(ore(5, "Ore Name"));
    QCOMPARE(ore(5, "Ore Name")->text(), QString("R5"));
    QCOMPARE(ore(6, "Ore Name")->text(), QString("R6"));
    QCOMPARE(ore(4, "Ore Name")->text(), QString());
  }

  // A block pasted into column 3: the whole receiving rows are reset, so columns 0 to 2 end up
  // empty even where they held text.
  void block_into_column_3_empties_the_columns_before_it() {
    QTest::keyClicks(ore(0, "Ore Name"), "Old");
    QTest::keyClicks(ore(0, "Mois%"), "4");
    set_clipboard("60\t\t\t5");
    paste_into(ore(0, "MnO %"));
    QCOMPARE(ore(0, "Ore Name")->text(), QString());
    QCOMPARE(ore(0, "Mois%")->text(), QString());
    QCOMPARE(ore(0, "MnO %")->text(), QString("60"));
    QCOMPARE(ore(0, "Fe2O3 %")->text(), QString("5"));
    QCOMPARE(ore(0, "Mn %")->text(), QString("46.467"));
    QCOMPARE(ore(0, "Fe %")->text(), QString("3.497"));
  }

  void leading_empty_cell_moves_values_left() {
    set_clipboard("A\t1\n\t7\t8");
    paste_into(ore(0, "Ore Name"));
    QCOMPARE(ore(1, "Ore Name")->text(), QString("7"));
    QCOMPARE(ore(1, "VM%")->text(), QString("8"));
  }

  // Cost with a thousands separator; Mn % typed directly with no Mn oxides; a sign; a decimal
  // comma, read as the point. The texts refused are named in one warning, the element column
  // (rewritten from the oxides whatever was pasted) is not.
  void refused_values_leave_fields_empty_and_elements_are_recomputed() {
    QSignalSpy refused(ores_, &Grid::paste_refused);
    set_clipboard("Ore\t-1\t1,5\t\t\t\t\t4,85\t\t\t\t\t\t\t\t\t\t\t\t1,250.00");
    paste_into(ore(0, "Ore Name"));
    QCOMPARE(ore(0, "Ore Name")->text(), QString("Ore"));
    QCOMPARE(ore(0, "VM%")->text(), QString());
    QCOMPARE(ore(0, "Mois%")->text(), QString("1.5"));
    QCOMPARE(ore(0, "Mn %")->text(), QString("0.000"));
    QCOMPARE(ore(0, "Cost/MT")->text(), QString());
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused[0][0].toString(),
             QString("Pasted values could not be read and were not taken:\n"
                     "MANGANESE ORES row 1, VM%: '-1'\n"
                     "MANGANESE ORES row 1, Cost/MT: '1,250.00'"));
  }

  // What a numeric grid field holds after the text is typed key by key into it, and after it is
  // pasted; a pasted text refused is named.
  void comma_texts_typed_and_pasted_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("named");  // the warning's line, empty when none
    const QString place = "MANGANESE ORES row 1, MnO %: ";
    QTest::newRow("45,5") << "45,5"
                          << "45.5"
                          << "45.5"
                          << "";
    QTest::newRow("0,12") << "0,12"
                          << "0.12"
                          << "0.12"
                          << "";
    QTest::newRow("0,125") << "0,125"
                           << "0.125"
                           << "0.125"
                           << "";
    QTest::newRow("7,") << "7,"
                        << "7."
                        << "7."
                        << "";
    QTest::newRow(",5") << ",5"
                        << ".5"
                        << ".5"
                        << "";
    QTest::newRow("45.5") << "45.5"
                          << "45.5"
                          << "45.5"
                          << "";
    QTest::newRow("1,234") << "1,234"
                           << "1.234"
                           << ""
                           << place +
                                  "'1,234' (a thousands separator or a decimal comma: "
                                  "write 1234 or 1.234)";
    QTest::newRow("12,125") << "12,125"
                            << "12.125"
                            << ""
                            << place +
                                   "'12,125' (a thousands separator or a decimal comma: "
                                   "write 12125 or 12.125)";
    QTest::newRow("1.234,5") << "1.234,5"
                             << "1.234"
                             << "" << place + "'1.234,5'";
    QTest::newRow("45 %") << "45 %"
                          << "45"
                          << "" << place + "'45 %'";
    QTest::newRow("1,2,3") << "1,2,3"
                           << "1.23"
                           << "" << place + "'1,2,3'";
  }

  void comma_texts_typed_and_pasted() {
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, named);
    QLineEdit* mno = ore(0, "MnO %");
    QTest::keyClicks(mno, text);
    QCOMPARE(mno->text(), typed);

    QSignalSpy refused(ores_, &Grid::paste_refused);
    set_clipboard(text);
    paste_into(mno);
    QCOMPARE(mno->text(), pasted);
    if (named.isEmpty()) {
      QCOMPARE(refused.count(), 0);
    } else {
      QCOMPARE(refused.count(), 1);
      QCOMPARE(refused[0][0].toString(),
               "A pasted value could not be read and was not taken:\n" + named);
    }
  }

  // A German spreadsheet's rows, every point a comma, give the grid the texts the same rows give
  // with points, with no word of refusal: the element columns' three decimals ("48,107"), which
  // would be ambiguous, are rewritten from the oxides, and the Mn/Fe cell is dropped.
  void decimal_comma_rows_paste_as_the_rows_with_points() {
    const QString points =
        "Ore A\t\t2\t5\t70\t\t7\t48.107\t4.896\t4.5\t2.103\t0.4\t3.5\t0.8\t0.08\t0.035\t0.05\t"
        "0.020\t9.826\t420\n"
        "Ore B\t15\t1.5\t31\t20\t\t6.5\t36.646\t4.546\t5\t2.337\t0.5\t14.5\t3.2\t0.05\t0.022\t"
        "0.04\t0.016\t8.061\t260\n";
    set_clipboard(points);
    paste_into(ore(0, "Ore Name"));
    const QStringList with_points{row_of(ores_, 0), row_of(ores_, 1)};
    QCOMPARE(with_points[0].section('|', 7, 7), QString("48.107"));

    QSignalSpy refused(ores_, &Grid::paste_refused);
    set_clipboard(QString(points).replace('.', ','));
    paste_into(ore(0, "Ore Name"));
    QCOMPARE((QStringList{row_of(ores_, 0), row_of(ores_, 1)}), with_points);
    QCOMPARE(refused.count(), 0);
  }

  void white_space_only_resets_and_recalculates_the_start_row() {
    QTest::keyClicks(ore(3, "Ore Name"), "Old");
    QTest::keyClicks(ore(3, "MnO %"), "60");
    set_clipboard("  \n\t ");
    paste_into(ore(3, "Ore Name"));
    QCOMPARE(ore(3, "Ore Name")->text(), QString());
    QCOMPARE(ore(3, "MnO %")->text(), QString());
    QCOMPARE(ore(3, "Mn %")->text(), QString("0.000"));
    QCOMPARE(ore(3, "Mn/Fe")->text(), QString("0.000"));
  }

  void empty_text_changes_nothing_and_prints_nothing() {
    QTest::keyClicks(ore(0, "Ore Name"), "Old");
    set_clipboard("");
    QVERIFY(!ores_->paste_from_clipboard(0, 0));
    QCOMPARE(ore(0, "Ore Name")->text(), QString("Old"));
    QCOMPARE(console_.str(), std::string());
  }

  void clipboard_without_text_prints_paste_error() {
    QTest::keyClicks(ore(0, "Ore Name"), "Old");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasText());
    paste_into(ore(0, "Ore Name"));
    QCOMPARE(ore(0, "Ore Name")->text(), QString("Old"));
    QCOMPARE(console_.str(), std::string("Paste error: the clipboard holds no text\n"));
  }

  void paste_on_the_ratio_field_starts_there() {
    set_clipboard("9\t300");
    paste_into(ore(0, "Mn/Fe"));
    QCOMPARE(ore(0, "Cost/MT")->text(), QString("300"));
    QCOMPARE(ore(0, "Mn/Fe")->text(), QString("0.000"));  // recalculated, not the pasted 9
  }

  void windows_line_ends() {
    set_clipboard("A\t1\r\nB\t2\r\n");
    paste_into(ore(0, "Ore Name"));
    QCOMPARE(ore(0, "VM%")->text(), QString("1"));
    QCOMPARE(ore(1, "Ore Name")->text(), QString("B"));
    QCOMPARE(ore(1, "VM%")->text(), QString("2"));
  }

  // The field's context menu offers Paste too; it must not put the rows, tabs and all, into the
  // one field.
  void context_menu_paste_is_the_grid_paste() {
    set_clipboard("Ore A\t1\nOre B\t2");
    QLineEdit* name = ore(0, "Ore Name");
    QVERIFY(!name->acceptDrops());
    emit name->customContextMenuRequested(QPoint(2, 2));
    QMenu* menu = name->findChild<QMenu*>();
    QVERIFY(menu != nullptr);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
      if (a->objectName() == "grid-paste") paste = a;
    QVERIFY(paste != nullptr);
    // Exactly one Paste entry.
    int pastes = 0;
    for (QAction* a : menu->actions()) pastes += a->text().startsWith(QLineEdit::tr("&Paste"));
    QCOMPARE(pastes, 1);
    paste->trigger();
    menu->close();  // deletes itself
    QTRY_COMPARE(ore(1, "Ore Name")->text(), QString("Ore B"));
    QCOMPARE(ore(0, "Ore Name")->text(), QString("Ore A"));
    QCOMPARE(ore(0, "VM%")->text(), QString("1"));
    QCOMPARE(ore(1, "Mn %")->text(), QString("0.000"));
    // The read-only ratio field offers it as well.
    emit ore(2, "Mn/Fe")->customContextMenuRequested(QPoint(2, 2));
    QMenu* ratio_menu = ore(2, "Mn/Fe")->findChild<QMenu*>();
    QVERIFY(ratio_menu != nullptr);
    QAction* ratio_paste = nullptr;
    for (QAction* a : ratio_menu->actions())
      if (a->objectName() == "grid-paste") ratio_paste = a;
    QVERIFY(ratio_paste != nullptr);
    ratio_menu->close();
  }

  // A target-panel-like field without the grid's binding keeps Qt's own paste, filtered by its
  // rule as a whole.
  void fields_outside_the_grid_keep_qt_paste() {
    QLineEdit target;
    smeltwise::ui::apply_rule(&target, &smeltwise::entry::validate_target);
    set_clipboard("5e3");
    QTest::keyClick(&target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(target.text(), QString("5e3"));
    target.clear();
    set_clipboard("1\t2");
    QTest::keyClick(&target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(target.text(), QString());
  }
};

QTEST_MAIN(TestPaste)
#include "tst_paste.moc"
