// Edit > "Duplex Plan...": the window plans the current sheet's furnace with a second sheet's,
// shows both furnaces, the slag, the comparison and the curve as the core computes them, exports
// the plan, refuses what it cannot use with a box, and never changes the main window's sheet.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <functional>

#include "app_fixture.hpp"
#include "app_test_adapter.hpp"
#include "c_locale.hpp"
#include "plan/slag_transfer.hpp"
#include "sheet/sheet.hpp"
#include "ui/duplex_window.hpp"

using smeltwise::ui::DuplexWindow;
using smeltwise::ui::testing::AppFixture;
using smeltwise::ui::testing::AppTestAdapter;
using smeltwise::ui::testing::RecordedBox;
using smeltwise::ui::testing::ui;

namespace {

QString example(const char* name) {
  return QStringLiteral(SMELTWISE_SOURCE_DIR "/examples/") + QString::fromUtf8(name);
}

// Opens the window from the Edit menu as the modal run shows it and runs `act` in it.
void in_window(AppFixture& f, const std::function<void(DuplexWindow&)>& act) {
  bool ran = false;
  f.dialogs.on_dialog = [&](QDialog& dialog) {
    auto* window = qobject_cast<DuplexWindow*>(&dialog);
    if (window == nullptr) return false;
    ran = true;
    window->show();
    act(*window);
    return false;
  };
  ui(*f.app).duplex_action()->trigger();
  f.dialogs.on_dialog = nullptr;
  QVERIFY(ran);
}

QStringList column(const QTableWidget* table, int c) {
  QStringList cells;
  for (int r = 0; r < table->rowCount(); ++r)
    cells.append(table->item(r, c) ? table->item(r, c)->text() : QString());
  return cells;
}

}  // namespace

class TestDuplexWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    smeltwise::ui::testing::pin_c_locale();
    QVERIFY(dir_.isValid());
  }

  void plans_both_furnaces_and_leaves_the_sheet_as_it_was() {
    AppFixture f(dir_.path());
    QVERIFY(f.app->open_sheet_file(example("hc_femn.json")));
    QCOMPARE(ui(*f.app).duplex_action()->text(), QStringLiteral("Duplex Plan..."));
    const std::string before = smeltwise::sheet::sheet_to_json(ui(*f.app).current_sheet());
    const QString book = dir_.filePath(QStringLiteral("plan.xlsx"));
    in_window(f, [&](DuplexWindow& w) {
      f.dialogs.open_sheet_names.enqueue(example("hc_simn.json"));
      AppTestAdapter::duplex_choose(w)->click();
      AppTestAdapter::duplex_calculate(w)->click();
      QVERIFY2(f.dialogs.boxes.isEmpty(),
               qPrintable(f.dialogs.boxes.isEmpty() ? QString() : f.dialogs.boxes.first().text));
      const auto& plan = AppTestAdapter::duplex_plan(w);
      QVERIFY(plan.has_value());
      QVERIFY(!plan->share_given);
      // The SiMn furnace's lines hold the slag sent, at cost 0.
      const QStringList materials = column(AppTestAdapter::duplex_lines(w, true), 0);
      const qsizetype slag_row =
          materials.indexOf(QString::fromUtf8(smeltwise::plan::SLAG_LINE_NAME.data()));
      QVERIFY(slag_row >= 0);
      QCOMPARE(AppTestAdapter::duplex_lines(w, true)->item(static_cast<int>(slag_row), 2)->text(),
               QStringLiteral("0.00"));
      QCOMPARE(column(AppTestAdapter::duplex_comparison(w), 0),
               (QStringList{QStringLiteral("Objective"), QStringLiteral("Materials cost")}));
      QVERIFY(AppTestAdapter::duplex_slag_sent(w).contains(QStringLiteral("the best share")));
      QVERIFY(AppTestAdapter::duplex_notes(w).contains(QStringLiteral("more in materials")));
      // Objective, best share, materials cost.
      QCOMPARE(AppTestAdapter::duplex_chart(w)->chart()->series().size(), 3);

      f.dialogs.save_names.enqueue(book);
      AppTestAdapter::duplex_export(w)->click();
      QCOMPARE(f.dialogs.boxes.size(), 1);
      QCOMPARE(f.dialogs.boxes.first().title, QStringLiteral("Saved"));
      QVERIFY(QFileInfo(book).size() > 0);

      // Enter in the share field calculates at the share typed.
      f.dialogs.boxes.clear();
      AppTestAdapter::duplex_share(w)->setText(QStringLiteral("30"));
      AppTestAdapter::duplex_share(w)->setFocus();
      QTest::keyClick(AppTestAdapter::duplex_share(w), Qt::Key_Return);
      QVERIFY(w.isVisible());
      QVERIFY(AppTestAdapter::duplex_plan(w)->share_given);
      QCOMPARE(AppTestAdapter::duplex_plan(w)->share, 0.3);
    });
    QCOMPARE(smeltwise::sheet::sheet_to_json(ui(*f.app).current_sheet()), before);
  }

  // What the window cannot use is said in one box, and what it shows stays as it was.
  void refuses_what_it_cannot_use() {
    struct Case {
      const char* name;
      QString other;  // the sheet chosen, empty for none
      QString share;
      QString title;
      QString says;
    };
    const QList<Case> cases{
        {"no_other_sheet", QString(), QStringLiteral("Best"), QStringLiteral("Duplex Plan"),
         QStringLiteral("Choose the other furnace's sheet")},
        {"same_product", example("hc_femn.json"), QStringLiteral("Best"),
         QStringLiteral("Sheet Error"), QStringLiteral("as the current sheet is")},
        {"share_not_a_number", example("hc_simn.json"), QStringLiteral("lots"),
         QStringLiteral("Validation Error"), QStringLiteral("percentage from 0 to 100")},
        {"share_above_100", example("hc_simn.json"), QStringLiteral("120"),
         QStringLiteral("Validation Error"), QStringLiteral("percentage from 0 to 100")},
    };
    for (const Case& c : cases) {
      AppFixture f(dir_.path());
      QVERIFY(f.app->open_sheet_file(example("hc_femn.json")));
      in_window(f, [&](DuplexWindow& w) {
        if (!c.other.isEmpty()) {
          f.dialogs.open_sheet_names.enqueue(c.other);
          AppTestAdapter::duplex_choose(w)->click();
        }
        AppTestAdapter::duplex_share(w)->setText(c.share);
        // A sheet refused is the one box; otherwise Calculate says what it cannot use.
        if (f.dialogs.boxes.isEmpty()) AppTestAdapter::duplex_calculate(w)->click();
        QVERIFY2(f.dialogs.boxes.size() == 1, c.name);
        QCOMPARE(f.dialogs.boxes.first().title, c.title);
        QVERIFY2(f.dialogs.boxes.first().text.contains(c.says),
                 qPrintable(f.dialogs.boxes.first().text));
        QVERIFY(!AppTestAdapter::duplex_plan(w).has_value());
        QVERIFY(!AppTestAdapter::duplex_export(w)->isEnabled());
      });
    }
  }

 private:
  QTemporaryDir dir_;
};

QTEST_MAIN(TestDuplexWindow)
#include "tst_duplex_window.moc"
