// The material grid: its keystroke rule for typing and for the program's own writes, the
// derived element columns, the Mn/Fe ratio and the per-row reset.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <sstream>

#include "app_test_adapter.hpp"
#include "c_locale.hpp"
#include "chemistry/constants.hpp"
#include "chemistry/grid_layout.hpp"
#include "ui/field_rules.hpp"
#include "ui/grid.hpp"

using smeltwise::ui::Grid;
using smeltwise::ui::testing::ui;
namespace chemistry = smeltwise::chemistry;

namespace {

// Drives an ore grid and a reductant grid with simulated keys, focus changes and direct writes,
// then compares the texts their fields show. The path under test starts at an oxide field: a key
// release or a focus loss there rewrites the element columns of that row, and the ratio follows
// from the element texts. clear_and_write is held to the same rule as typing, while a plain
// setText recalculates nothing by itself. Both grids are rebuilt for each test, so no text carries
// over from one to the next.
constexpr int ORE_RATIO_COL = 18;

}  // namespace

// Qt Test calls init before and cleanup after each test function, and again for each row of
// typing_data, so the widget pointers below are good only while a test runs.
class TestGrid : public QObject {
  Q_OBJECT

 private:
  QWidget* root_ = nullptr;
  Grid* ores_ = nullptr;
  Grid* rfs_ = nullptr;
  std::ostringstream console_;

  // Rows count from 0 and a column is found by its exact heading. The accessible names count rows
  // from 1.
  QLineEdit* ore(int row, const char* title) const { return ores_->field(row, title); }
  QLineEdit* rf(int row, const char* title) const { return rfs_->field(row, title); }

 private slots:
  void initTestCase() { smeltwise::ui::testing::pin_c_locale(); }

  // Both frames sit in one layout under root_, so showing root_ shows both grids and deleting it
  // removes their widgets together.
  void init() {
    root_ = new QWidget;
    auto* layout = new QVBoxLayout(root_);
    ores_ = new Grid(root_, chemistry::ORE_GRID, console_);
    rfs_ = new Grid(root_, chemistry::RF_GRID, console_);
    layout->addWidget(ores_->frame());
    layout->addWidget(rfs_->frame());
    // Must stay after the two constructors, so that a test starts with an empty console whatever
    // they wrote.
    console_.str("");
  }

  // ores_ and rfs_ keep their old addresses until the next init, so nothing may use them after
  // this.
  void cleanup() {
    delete root_;
    root_ = nullptr;
  }

  void shape() {
    QCOMPARE(ores_->rows(), 7);
    QCOMPARE(ui(*ores_).columns().size(), qsizetype(20));
    QCOMPARE(ui(*ores_).entries().size(), size_t(7));
    QCOMPARE(ui(*ores_).reset_buttons().size(), size_t(7));
    QCOMPARE(ores_->frame()->title(), QString("MANGANESE ORES"));
    // The index counts from 0: 18 is the nineteenth of the 20 columns, one before the last.
    QCOMPARE(ui(*ores_).columns()[ORE_RATIO_COL], QString("Mn/Fe"));
    QCOMPARE(rfs_->rows(), 6);
    QCOMPARE(ui(*rfs_).columns().size(), qsizetype(18));
    // The reductant grid has no ratio column, which is reported as an empty optional and not as an
    // index such as -1.
    QCOMPARE(ui(*rfs_).ratio_col_index(), std::optional<int>());
    for (int r = 0; r < 7; ++r) {
      QVERIFY(ore(r, "Mn/Fe")->isReadOnly());
      QVERIFY(!ore(r, "Ore Name")->isReadOnly());
      QCOMPARE(ui(*ores_).reset_buttons()[r]->text(), QString("Reset"));
    }
    // The name field takes any text; the numeric ones are centred.
    QCOMPARE(ore(0, "Ore Name")->validator(), nullptr);
    QCOMPARE(ore(0, "MnO %")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QVERIFY(ore(0, "Ore Name")->width() > ore(0, "MnO %")->width());
  }

  // The rule is applied key by key: a refused key is dropped and the keys after it are still
  // tried. That is why "1e3" ends as "13" instead of staying at "1".
  void typing_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a fourth digit before the point is refused") << "1000"
                                                                << "100";
    QTest::newRow("a fourth decimal is refused") << "12.3456"
                                                 << "12.345";
    QTest::newRow("largest value") << "999.999"
                                   << "999.999";
    QTest::newRow("trailing point") << "12."
                                    << "12.";
    QTest::newRow("leading point") << ".5"
                                   << ".5";
    QTest::newRow("lone point") << "."
                                << ".";
    QTest::newRow("no sign") << "-1+2"
                             << "12";
    QTest::newRow("the comma key writes the point") << "1,5"
                                                    << "1.5";
    // The first comma is stored as a point, so the second would make "1.5." with two points and is
    // dropped.
    QTest::newRow("a second comma is refused as a second point") << "1,5,"
                                                                 << "1.5";
    QTest::newRow("no exponent") << "1e3"
                                 << "13";
    QTest::newRow("no white space") << " 5 "
                                    << "5";
    QTest::newRow("no second point") << "1.2.3"
                                     << "1.23";
    QTest::newRow("letters") << "a4b"
                             << "4";
  }

  // Cost/MT is an ordinary numeric column: 1000 or more cannot be entered there either.
  void typing() {
    // Typing appends to what a field holds, so the expected text holds only because init gives
    // each data row empty fields.
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    for (const char* title : {"MnO %", "Cost/MT", "VM%"}) {
      QLineEdit* f = ore(2, title);
      QTest::keyClicks(f, keys);
      QCOMPARE(f->text(), expected);
    }
    QLineEdit* f = rf(1, "FC %");
    QTest::keyClicks(f, keys);
    QCOMPARE(f->text(), expected);
  }

  void name_field_takes_any_text() {
    QLineEdit* f = ore(0, "Ore Name");
    QTest::keyClicks(f, "Ore -1,5 e3 #2");
    QCOMPARE(f->text(), QString("Ore -1,5 e3 #2"));
  }

  // A name the field cannot show whole is in its tooltip, in both grids, typed or set; one that
  // fits has none, and shortening a name takes the tooltip away.
  void a_long_name_shows_whole_in_its_tooltip() {
    // The order matters: the typed case starts from a cleared field, and the last setText shortens
    // a name that has a tooltip at that moment.
    for (QLineEdit* f : {ore(0, "Ore Name"), rf(2, "Reductants & Fluxs Names")}) {
      const QString long_name =
          QStringLiteral("Kasai Basin medium-grade oxide ore, lump 10-50 mm, washed");
      f->setText(long_name);
      QCOMPARE(f->toolTip(), long_name);
      f->clear();
      QTest::keyClicks(f, "Kasai Basin medium-grade oxide ore lump");
      QCOMPARE(f->toolTip(), QStringLiteral("Kasai Basin medium-grade oxide ore lump"));
      f->setText(QStringLiteral("Coke"));
      QCOMPARE(f->toolTip(), QString());
    }
  }

  // Without its point the text would be "1234", four digits before the point, which the rule
  // refuses. Both ways of deleting the point are tried, Backspace from behind it and Delete from
  // in front of it.
  void deleting_the_point_of_123_4_does_nothing() {
    QLineEdit* f = ore(0, "CaO %");
    QTest::keyClicks(f, "123.4");
    f->setCursorPosition(4);  // after the point
    QTest::keyClick(f, Qt::Key_Backspace);
    QCOMPARE(f->text(), QString("123.4"));
    f->setCursorPosition(3);  // before the point
    QTest::keyClick(f, Qt::Key_Delete);
    QCOMPARE(f->text(), QString("123.4"));
    // Deleting the last digit is an ordinary change.
    f->setCursorPosition(5);
    QTest::keyClick(f, Qt::Key_Backspace);
    QCOMPARE(f->text(), QString("123."));
  }

  void ratio_field_takes_no_typing() {
    QLineEdit* f = ore(0, "Mn/Fe");
    QTest::keyClicks(f, "5");
    QCOMPARE(f->text(), QString());
  }

  void system_writes_pass_the_rule() {
    QLineEdit* f = ore(0, "MnO %");
    QTest::keyClicks(f, "12");
    smeltwise::ui::clear_and_write(f, "1000");
    QCOMPARE(f->text(), QString());  // cleared first, the refused text is not written
    smeltwise::ui::clear_and_write(f, "999.5");
    QCOMPARE(f->text(), QString("999.5"));
    // "5000.000" has four digits before the point, so the calculated ratio is refused just as a
    // typed "1000" is. Being read-only is not what stops it.
    smeltwise::ui::clear_and_write(ore(0, "Mn/Fe"), "5000.000");
    QCOMPARE(ore(0, "Mn/Fe")->text(), QString());
    smeltwise::ui::clear_and_write(ore(0, "Ore Name"), "Any, text -1");
    QCOMPARE(ore(0, "Ore Name")->text(), QString("Any, text -1"));
  }

  void mno_60_alone() {
    QTest::keyClicks(ore(0, "MnO %"), "60");
    QCOMPARE(ore(0, "Mn %")->text(), QString("46.467"));
    for (const char* t : {"Fe %", "Si %", "P %", "S %"})
      QCOMPARE(ore(0, t)->text(), QString("0.000"));
    // Fe is 0.000 here, so there is nothing to divide by; the ratio is written as "0.000" instead
    // of being left empty.
    QCOMPARE(ore(0, "Mn/Fe")->text(), QString("0.000"));
    // Nothing else in the row, and nothing in other rows.
    QCOMPARE(ore(0, "Cost/MT")->text(), QString());
    QCOMPARE(ore(1, "Mn %")->text(), QString());
  }

  // The ratio comes from the shown three-decimal texts: 38.723 / 5.595 = 6.921 (the unrounded
  // values would give 6.920).
  void ratio_from_shown_texts() {
    QTest::keyClicks(ore(3, "MnO %"), "50");
    QTest::keyClicks(ore(3, "Fe2O3 %"), "8");
    QCOMPARE(ore(3, "Mn %")->text(), QString("38.723"));
    QCOMPARE(ore(3, "Fe %")->text(), QString("5.595"));
    QCOMPARE(ore(3, "Mn/Fe")->text(), QString("6.921"));
  }

  // An empty or zero Fe gives "0.000", but 50 / 0.01 = 5000.000 breaks the digit rule. The field
  // is cleared before the write, so it ends empty and does not keep the earlier "0.000".
  void ratio_of_5000_is_refused() {
    QTest::keyClicks(ore(0, "Mn %"), "50");
    QCOMPARE(ore(0, "Mn/Fe")->text(), QString("0.000"));
    QTest::keyClicks(ore(0, "Fe %"), "0.01");
    QCOMPARE(ore(0, "Mn/Fe")->text(), QString());
    // Typing in an element column does not recalculate it from the (empty) oxides.
    QCOMPARE(ore(0, "Mn %")->text(), QString("50"));
  }

  void reductant_feo_10() {
    QTest::keyClicks(rf(2, "FeO %"), "10");
    QCOMPARE(rf(2, "Fe %")->text(), QString("7.773"));
    // The elements without an oxide in the row become "0.000", while FC % stays empty because it
    // is not a derived column.
    for (const char* t : {"Si %", "P %", "S %"}) QCOMPARE(rf(2, t)->text(), QString("0.000"));
    QCOMPARE(rf(2, "FC %")->text(), QString());
    QCOMPARE(rf(2, "Reductants & Fluxs Names")->text(), QString());
  }

  void typed_element_is_rewritten_by_the_next_oxide_trigger() {
    QTest::keyClicks(ore(1, "Mn %"), "48");
    QCOMPARE(ore(1, "Mn %")->text(), QString("48"));
    // The key changes no text, yet its release in an oxide field recalculates the row. All oxides
    // are empty, so the typed 48 becomes "0.000".
    QTest::keyClick(ore(1, "SiO2 %"), Qt::Key_Right);  // a navigation key releases too
    QCOMPARE(ore(1, "Mn %")->text(), QString("0.000"));
  }

  void lone_point_in_an_oxide_freezes_the_row() {
    QTest::keyClicks(ore(0, "MnO %"), "60");
    // A lone point is allowed as text but is not a number, so the row keeps its last results
    // instead of counting FeO as 0.
    QTest::keyClicks(ore(0, "FeO %"), ".");
    QCOMPARE(ore(0, "Mn %")->text(), QString("46.467"));
    QTest::keyClicks(ore(0, "MnO2 %"), "10");
    QCOMPARE(ore(0, "Mn %")->text(), QString("46.467"));  // unchanged while FeO is "."
    QTest::keyClicks(ore(0, "FeO %"), "5");               // "." -> ".5", a number again
    // The MnO2 typed during the freeze counts now: its 10 % adds 6.319 to the 46.467 from MnO,
    // giving 52.786.
    QCOMPARE(ore(0, "Mn %")->text(), QString("52.786"));
  }

  void focus_loss_recalculates_like_a_key_release() {
    root_->show();
    // Focus events arrive only in an active window, so the test has to wait for one before it
    // moves the focus.
    QVERIFY(QTest::qWaitForWindowActive(root_));
    QLineEdit* mno = ore(4, "MnO %");
    mno->setFocus();
    QTRY_VERIFY(mno->hasFocus());
    // Text that arrives without a key release: only the focus loss can recalculate it.
    mno->setText("60");
    QCOMPARE(ore(4, "Mn %")->text(), QString());
    ore(4, "Cost/MT")->setFocus();
    QTRY_COMPARE(ore(4, "Mn %")->text(), QString("46.467"));
    QCOMPARE(ore(4, "Mn/Fe")->text(), QString("0.000"));
    // A ratio input recalculates the ratio on focus loss.
    QLineEdit* fe = ore(4, "Fe %");
    fe->setFocus();
    QTRY_VERIFY(fe->hasFocus());
    fe->setText("3");
    ore(4, "Cost/MT")->setFocus();
    // 46.467 / 3 = 15.489. Leaving an element field redoes the ratio alone; had the oxides been
    // read again, Fe would be back at 0.000 and so would the ratio.
    QTRY_COMPARE(ore(4, "Mn/Fe")->text(), QString("15.489"));
  }

  void reset_empties_one_row() {
    for (int r : {0, 1}) {
      QTest::keyClicks(ore(r, "Ore Name"), "Ore");
      QTest::keyClicks(ore(r, "MnO %"), "60");
      QTest::keyClicks(ore(r, "Cost/MT"), "200");
    }
    QCOMPARE(ore(1, "Mn/Fe")->text(), QString("0.000"));
    ui(*ores_).reset_buttons()[1]->click();
    // Derived columns must be empty too. "0.000" here would mean that the reset had set off a
    // recalculation of the emptied oxides.
    for (QLineEdit* f : ui(*ores_).entries()[1]) QCOMPARE(f->text(), QString());
    QVERIFY(ore(1, "Mn/Fe")->isReadOnly());
    QCOMPARE(ore(0, "Ore Name")->text(), QString("Ore"));
    QCOMPARE(ore(0, "Mn %")->text(), QString("46.467"));
    QCOMPARE(ore(0, "Mn/Fe")->text(), QString("0.000"));
  }

  void accessible_names_and_tab_order() {
    QCOMPARE(ore(0, "MnO %")->accessibleName(), QString("MANGANESE ORES row 1, MnO %"));
    QCOMPARE(rf(5, "Cost/MT")->accessibleName(), QString("REDUCTANTS AND FLUXES row 6, Cost/MT"));
    QCOMPARE(ui(*ores_).reset_buttons()[2]->accessibleName(),
             QString("MANGANESE ORES row 3, Reset"));
    // Row by row: the last field of a row leads to its Reset button, which leads to the next row.
    QCOMPARE(ore(0, "Ore Name")->nextInFocusChain(), ore(0, "VM%"));
    // Cost/MT is the last field of an ore row, so a column added after it changes this link.
    QCOMPARE(ore(0, "Cost/MT")->nextInFocusChain(), ui(*ores_).reset_buttons()[0]);
    QCOMPARE(ui(*ores_).reset_buttons()[0]->nextInFocusChain(), ore(1, "Ore Name"));
  }
};

// Supplies main with the application object that widgets need. The .moc include below is required
// because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
