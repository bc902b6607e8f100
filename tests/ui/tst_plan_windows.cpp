// "Sweep a Price..." and "Scenarios...": the sweep window from the why window of a calculated
// example and from the Edit menu, its chart, table and workbook; the scenarios window's edits,
// its comparison and what OK keeps in the sheet.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include "app_fixture.hpp"
#include "app_test_adapter.hpp"
#include "c_locale.hpp"
#include "own_settings.hpp"
#include "recording_dialogs.hpp"
#include "sheet/sheet.hpp"
#include "ui/results_window.hpp"
#include "ui/scenarios_window.hpp"
#include "ui/sweep_window.hpp"
#include "ui/why_window.hpp"

using smeltwise::ui::App;
using smeltwise::ui::ScenariosWindow;
using smeltwise::ui::SweepWindow;
using smeltwise::ui::testing::AppFixture;
using smeltwise::ui::testing::RecordingDialogs;
using smeltwise::ui::testing::ui;

namespace {

QString example(const char* file) {
  return QStringLiteral(SMELTWISE_SOURCE_DIR "/examples/") + QLatin1String(file);
}

const QString VOLTA = QStringLiteral("Volta Coast siliceous ore");

}  // namespace

class TestPlanWindows : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    smeltwise::ui::testing::pin_c_locale();
    // The sheets opened and saved go into the recent sheets of this process's own settings, never
    // the user's, nor those of the other window tests that run beside it.
    QVERIFY(dir_.isValid());
    smeltwise::ui::testing::use_own_settings(dir_.filePath("settings"));
  }

  // The user's road: calculate the example, open Why This Charge, sweep an ore's price.
  void sweep_from_the_why_window() {
    AppFixture f(dir_.path());
    App& app = *f.app;
    QVERIFY(app.open_sheet_file(example("hc_femn.json")));
    app.calculate();
    QVERIFY(ui(app).results_window());
    smeltwise::ui::WhyWindow* why = ui(app).results_window()->show_why();
    QVERIFY(why);
    auto* button = why->findChild<QPushButton*>(QStringLiteral("sweep_a_price"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Sweep a Price..."));
    button->click();
    auto* sweep = why->findChild<SweepWindow*>();
    QVERIFY(sweep);
    QVERIFY(sweep->pick(VOLTA));
    // 0 to twice today's 150 per MT.
    QCOMPARE(sweep->from_edit()->text(), QStringLiteral("0"));
    QCOMPARE(sweep->to_edit()->text(), QStringLiteral("300"));
    sweep->to_edit()->setText(QStringLiteral("400"));
    sweep->sweep_button()->click();
    QVERIFY(sweep->sweep());
    const auto& pieces = sweep->sweep()->pieces;
    QCOMPARE(sweep->table()->rowCount(), static_cast<int>(pieces.size()));
    QVERIFY(pieces.size() > 1);
    QCOMPARE(sweep->table()->item(0, 0)->text(), QStringLiteral("0.00"));
    QCOMPARE(sweep->table()->item(sweep->table()->rowCount() - 1, 1)->text(),
             QStringLiteral("400.00"));
    // The chart: the cost, the breakpoints between pieces, the weight.
    const auto series = sweep->chart_view()->chart()->series();
    QCOMPARE(series.size(), 3);
    auto* breaks = qobject_cast<QScatterSeries*>(series[1]);
    QVERIFY(breaks);
    QCOMPARE(breaks->count(), static_cast<int>(pieces.size()) - 1);
    QCOMPARE(breaks->at(0).x(), pieces[1].from);

    // The workbook, and a refused range says why.
    const QString path = dir_.filePath(QStringLiteral("sweep.xlsx"));
    f.dialogs.save_names.enqueue(path);
    sweep->export_workbook();
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(f.dialogs.boxes.last().title, QStringLiteral("Saved"));
    sweep->from_edit()->setText(QStringLiteral("500"));
    sweep->run_sweep();
    QCOMPARE(f.dialogs.boxes.last(),
             RecordingDialogs::error_box(QStringLiteral("Sweep Error"),
                                         QStringLiteral("The price range starts above its end "
                                                        "(500.0 to 400.0)")));
  }

  // From the menu, a sheet the calculation refuses says why instead of opening a window.
  void sweep_from_the_menu_of_an_empty_sheet_says_why() {
    AppFixture f(dir_.path());
    f.app->show_price_sweep();
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0].title, QStringLiteral("Sweep Error"));
  }

  // Add and name a scenario, give it a price, compare, and OK keeps it in the sheet.
  void scenarios_edited_compared_and_kept() {
    AppFixture f(dir_.path());
    App& app = *f.app;
    QVERIFY(app.open_sheet_file(example("hc_femn.json")));
    QString failed = QStringLiteral("the window did not open");
    f.dialogs.on_dialog = [&](QDialog& dialog) {
      auto* window = qobject_cast<ScenariosWindow*>(&dialog);
      if (!window) return false;
      failed = QStringLiteral("adding and naming");
      window->add_scenario();
      if (window->list()->count() != 1) return false;
      if (!window->rename_scenario(QStringLiteral("Cheap Volta"))) return false;
      window->add_price();
      auto* material = qobject_cast<QComboBox*>(window->prices()->cellWidget(0, 0));
      material->setCurrentText(VOLTA);
      window->prices()->item(0, 1)->setText(QStringLiteral("-20%"));
      window->kwh_edit()->setText(QStringLiteral("0.05"));
      failed = QStringLiteral("the comparison");
      window->compare();
      const auto& comparison = window->comparison();
      if (!comparison) return false;
      if (comparison->scenarios.size() != 1) return false;
      // Volta 20 % cheaper, as the sheet with 120 typed in its price would give.
      QTableWidget* table = window->comparison_table();
      if (table->columnCount() != 4) return false;
      if (table->horizontalHeaderItem(2)->text() != QStringLiteral("Cheap Volta")) return false;
      // A second scenario of the same name is refused.
      failed = QStringLiteral("a name given twice");
      window->add_scenario();
      if (window->rename_scenario(QStringLiteral("Cheap Volta"))) return false;
      window->remove_scenario();
      failed.clear();
      window->accept();
      return true;
    };
    app.show_scenarios();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(app.scenarios().size(), std::size_t{1});
    const smeltwise::plan::Scenario& kept = app.scenarios()[0];
    QCOMPARE(QString::fromStdString(kept.name), QStringLiteral("Cheap Volta"));
    QCOMPARE(kept.prices.size(), std::size_t{1});
    QCOMPARE(kept.prices[0].second.value, -20.0);
    QCOMPARE(*kept.price_per_kwh, 0.05);
    // A sheet saved from the window keeps them.
    const QString path = dir_.filePath(QStringLiteral("with_scenarios.json"));
    f.dialogs.save_sheet_names.enqueue(path);
    QVERIFY(app.save_sheet_as());
    const auto saved = smeltwise::sheet::load_sheet(path.toStdString());
    QVERIFY2(saved, saved ? "" : saved.error().c_str());
    QVERIFY(saved->scenarios == app.scenarios());
  }

  // A scenario that cannot be calculated (its price is one the cost rule leaves out) says so in
  // its column, which never reads "no LP charge" for a charge the optimiser was not asked for.
  void a_scenario_that_cannot_run_is_not_called_without_an_lp_charge() {
    AppFixture f(dir_.path());
    App& app = *f.app;
    QVERIFY(app.open_sheet_file(example("hc_femn.json")));
    QString failed = QStringLiteral("the window did not open");
    f.dialogs.on_dialog = [&](QDialog& dialog) {
      auto* window = qobject_cast<ScenariosWindow*>(&dialog);
      if (!window) return false;
      window->add_scenario();
      window->add_price();
      auto* material = qobject_cast<QComboBox*>(window->prices()->cellWidget(0, 0));
      material->setCurrentText(VOLTA);
      window->prices()->item(0, 1)->setText(QStringLiteral("-100%"));
      window->compare();
      QTableWidget* table = window->comparison_table();
      failed = QStringLiteral("the column reads ") + table->item(0, 2)->text();
      if (table->item(0, 2)->text() != QStringLiteral("not calculated")) return false;
      failed.clear();
      window->reject();
      return true;
    };
    app.show_scenarios();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
  }

  // A price the check refuses keeps the window open with the place named.
  void a_refused_price_keeps_the_window_open() {
    AppFixture f(dir_.path());
    App& app = *f.app;
    QVERIFY(app.open_sheet_file(example("hc_femn.json")));
    f.dialogs.on_dialog = [&](QDialog& dialog) {
      auto* window = qobject_cast<ScenariosWindow*>(&dialog);
      if (!window) return false;
      window->add_scenario();
      window->add_price();
      window->prices()->item(0, 1)->setText(QStringLiteral("cheap"));
      window->accept();
      return window->result() == QDialog::Accepted;
    };
    app.show_scenarios();
    QVERIFY(app.scenarios().empty());
    QCOMPARE(f.dialogs.boxes.last().title, QStringLiteral("Scenario Error"));
    QVERIFY2(f.dialogs.boxes.last().text.contains(
                 QStringLiteral("scenarios, scenario 1 (\"Scenario 1\"), \"prices\"")),
             qPrintable(f.dialogs.boxes.last().text));
  }

 private:
  QTemporaryDir dir_;
};

QTEST_MAIN(TestPlanWindows)
#include "tst_plan_windows.moc"
