// "WHY THIS CHARGE": the button next to the export, the why window's sortable tables, its chart
// and its two exports, the note of a rule-based charge, and the details of "No solution found".
#include <QApplication>
#include <QChartView>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "app_test_adapter.hpp"
#include "c_locale.hpp"
#include "calculation/why_report.hpp"
#include "recording_dialogs.hpp"
#include "support/worked_example.hpp"
#include "ui/grid.hpp"
#include "ui/results_window.hpp"
#include "ui/why_window.hpp"

using smeltwise::optimiser::ChargeWhy;
using smeltwise::ui::App;
using smeltwise::ui::Grid;
using smeltwise::ui::ResultsWindow;
using smeltwise::ui::TargetPanelAccess;
using smeltwise::ui::WhyWindow;
using smeltwise::ui::testing::AppFixture;
using smeltwise::ui::testing::RecordingDialogs;
using smeltwise::ui::testing::ui;

namespace {

// Three materials whose prices sort differently as text and as numbers (1000 < 95 as text).
ChargeWhy lp_why() {
  smeltwise::optimiser::ChargeSensitivity s;
  s.materials = {{"Ore B", true, 1.5, 1000.0, std::nullopt, 900.0, std::nullopt},
                 {"Ore A", true, 0.5, 95.0, std::nullopt, std::nullopt, 120.0},
                 {"Lime", false, 0.0, 60.0, 41.5, std::nullopt, std::nullopt}};
  s.windows = {{"Mn floor", true, 4.2, "0.1 % Mn", {"Mn target"}},
               {"Fe ceiling", false, 0.0, "0.1 % Fe", {}}};
  return ChargeWhy{s, std::nullopt};
}

ChargeWhy greedy_why() {
  smeltwise::optimiser::InfeasibilityExplanation e;
  e.elastic_solved = true;
  e.broken = {{"Mn floor", "Mn", "%", 74.25, 75.75, 71.8, true}};
  e.conflicting = {"Mn floor", "Fe ceiling"};
  e.greedy_misses = {{"Carbon supply", "%", 7.0, 0.0}};
  e.greedy_metal_total_pct = 124.4;
  return ChargeWhy{std::nullopt, e};
}

struct Fixture {
  QMainWindow main;
  RecordingDialogs dialogs;
  ResultsWindow* window = nullptr;

  explicit Fixture(const std::optional<ChargeWhy>& why) {
    TargetPanelAccess panel{[](const QString&) { return QString(); },
                            [](const QString&, const QString&) {}};
    window = new ResultsWindow(&main, panel, dialogs);
    if (why) window->set_why(*why);
    const auto example = smeltwise::testing::worked_example();
    smeltwise::calculation::ChargeResults results;
    results.balance.push_back({"Ore W", 2.0, 150.0, 300.0});
    QString error;
    if (!window->build(example.lines, example.T, results, error)) qWarning() << error;
  }
};

QStringList column(QTableWidget* table, int c) {
  QStringList out;
  for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, c)->text();
  return out;
}

}  // namespace

class TestWhyWindow : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    smeltwise::ui::testing::pin_c_locale();
    QVERIFY(dir_.isValid());
  }

  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void no_why_no_button() {
    Fixture f(std::nullopt);
    QVERIFY(f.window->export_button());
    QVERIFY(!f.window->why_button());
    QVERIFY(!f.window->show_why());
  }

  void button_sits_next_to_the_export() {
    Fixture f(lp_why());
    f.window->show();
    QVERIFY(f.window->why_button());
    QCOMPARE(f.window->why_button()->text(), QStringLiteral("WHY THIS CHARGE"));
    QTRY_VERIFY(f.window->why_button()->isVisible());
    QCOMPARE(f.window->why_button()->y(), f.window->export_button()->y());
    QVERIFY(f.window->why_button()->x() > f.window->export_button()->x());
    QVERIFY(!f.window->rule_based_note());

    QTest::mouseClick(f.window->why_button(), Qt::LeftButton);
    auto* why = f.window->findChild<WhyWindow*>();
    QVERIFY(why);
    QVERIFY(why->isVisible());
    QCOMPARE(why->windowTitle(), QStringLiteral("Why This Charge"));
    // Pressed again: the same window, raised.
    QCOMPARE(f.window->show_why(), why);
  }

  void tables_keep_the_report_order_and_sort_by_number() {
    Fixture f(lp_why());
    WhyWindow* why = f.window->show_why();
    QVERIFY(why);
    QCOMPARE(why->tables().size(), std::size_t{2});
    QTableWidget* materials = why->tables()[0];
    QCOMPARE(column(materials, 0), QStringList({"Ore B", "Ore A", "Lime"}));
    QCOMPARE(column(materials, 3), QStringList({"1000.00", "95.00", "60.00"}));
    QCOMPARE(materials->item(2, 4)->text(), QStringLiteral("41.50"));
    QCOMPARE(materials->item(1, 5)->text(), QStringLiteral("open"));

    materials->sortItems(3, Qt::AscendingOrder);
    QCOMPARE(column(materials, 0), QStringList({"Lime", "Ore A", "Ore B"}));
    materials->sortItems(3, Qt::DescendingOrder);
    QCOMPARE(column(materials, 0), QStringList({"Ore B", "Ore A", "Lime"}));
    // A click on a column title sorts too.
    QTest::mouseClick(materials->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(materials->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    QCOMPARE(column(materials, 2).first(), QStringLiteral("0.000"));

    QTableWidget* windows = why->tables()[1];
    QCOMPARE(windows->item(0, 2)->text(), QStringLiteral("4.20"));
    QCOMPARE(windows->item(0, 4)->text(),
             QStringLiteral("includes the penalty of the missed Mn target"));
    QCOMPARE(windows->item(1, 1)->text(), QStringLiteral("free"));
  }

  void limits_table_follows_the_windows() {
    ChargeWhy limited = lp_why();
    limited.sensitivity->limits = {{"Ore A", "stock", 0.5, true, 12.4},
                                   {"Ore B", "min", 0.2, false, 0.0}};
    Fixture f(limited);
    WhyWindow* why = f.window->show_why();
    QVERIFY(why);
    QCOMPARE(why->tables().size(), std::size_t{3});
    QTableWidget* limits = why->tables()[2];
    QCOMPARE(limits->objectName(), QStringLiteral("Limits"));
    QCOMPARE(column(limits, 0), QStringList({"Ore A", "Ore B"}));
    QCOMPARE(column(limits, 1), QStringList({"stock", "minimum"}));
    QCOMPARE(column(limits, 2), QStringList({"0.500", "0.200"}));
    QCOMPARE(column(limits, 3), QStringList({"yes", "free"}));
    QCOMPARE(column(limits, 4), QStringList({"12.40", ""}));
  }

  void csv_export_writes_the_tables() {
    Fixture f(lp_why());
    WhyWindow* why = f.window->show_why();
    const QString path = dir_.filePath(QStringLiteral("why"));
    f.dialogs.save_names.enqueue(path);
    QTest::mouseClick(why->csv_button(), Qt::LeftButton);
    QCOMPARE(f.dialogs.save_requests.last().default_suffix, QStringLiteral("csv"));
    QFile file(path + QStringLiteral(".csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::string expected =
        smeltwise::calculation::why_csv(smeltwise::calculation::why_report(lp_why()));
    QCOMPARE(file.readAll().toStdString(), expected);
    QCOMPARE(f.dialogs.boxes.last().title, QStringLiteral("Saved"));

    // Cancelled: nothing written, nothing said.
    const auto boxes = f.dialogs.boxes.size();
    why->export_csv();
    QCOMPARE(f.dialogs.boxes.size(), boxes);
  }

  void chart_shows_every_material_and_saves_as_png() {
    Fixture f(lp_why());
    WhyWindow* why = f.window->show_why();
    why->show();
    QVERIFY(why->chart_view());
    QVERIFY(why->png_button());
    const QString path = dir_.filePath(QStringLiteral("chart.png"));
    f.dialogs.save_names.enqueue(path);
    QTest::mouseClick(why->png_button(), Qt::LeftButton);
    QCOMPARE(f.dialogs.save_requests.last().default_suffix, QStringLiteral("png"));
    QImage image(path);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() > 100 && image.height() > 100);

    const QString unwritable = dir_.filePath(QStringLiteral("no/such/folder/chart.png"));
    f.dialogs.save_names.enqueue(unwritable);
    why->export_png();
    QCOMPARE(f.dialogs.boxes.last().title, QStringLiteral("Export Error"));
  }

  void rule_based_charge_says_so_under_the_sections() {
    Fixture f(greedy_why());
    QLabel* note = f.window->rule_based_note();
    QVERIFY(note);
    const QString text = note->text();
    QVERIFY(text.startsWith(QStringLiteral(
        "This is a rule-based charge: no charge meets every window of the furnace.")));
    QVERIFY(text.contains(
        QStringLiteral("Mn: at most 71.8 % reachable with these ores; window 74.25 to 75.75 %")));
    QVERIFY(text.contains(QStringLiteral("Mn floor and Fe ceiling")));
    QVERIFY(text.contains(QStringLiteral("misses the Carbon supply")));
    QVERIFY(text.contains(QStringLiteral("124.4 %, more than 100 %")));

    WhyWindow* why = f.window->show_why();
    QVERIFY(why);
    QVERIFY(!why->chart_view());
    QVERIFY(!why->png_button());
    QCOMPARE(why->tables()[0]->objectName(), QStringLiteral("Broken windows"));
    QCOMPARE(why->tables()[0]->item(0, 3)->text(), QStringLiteral("71.80"));
  }

  // The whole road in the window: an ore that cannot make manganese metal ends with "No solution
  // found", whose details say why.
  void no_solution_box_explains_in_its_details() {
    AppFixture f(dir_.path());
    App& app = *f.app;
    QTest::keyClicks(ui(app).ores_grid()->field(0, "Ore Name"), "Sand");
    QTest::keyClicks(ui(app).ores_grid()->field(0, "SiO2 %"), "50");
    QTest::keyClicks(ui(app).ores_grid()->field(0, "Cost/MT"), "10");
    app.calculate();
    QCOMPARE(f.dialogs.boxes.last(), RecordingDialogs::error_box("Error", "No solution found"));
    const QString details = f.dialogs.box_details.value(f.dialogs.boxes.size() - 1);
    QVERIFY2(details.contains(QStringLiteral("Mn: at most 0 %")), qPrintable(details));
  }

  // An iron-rich ore gives a rule-based charge, marked as such in its results window.
  void greedy_charge_in_the_window_is_marked() {
    AppFixture f(dir_.path());
    App& app = *f.app;
    const auto type = [&](smeltwise::ui::Grid* grid, const char* column, const char* text) {
      QTest::keyClicks(grid->field(0, column), text);
    };
    type(ui(app).ores_grid(), "Ore Name", "Iron ore");
    type(ui(app).ores_grid(), "MnO %", "45");
    type(ui(app).ores_grid(), "Fe2O3 %", "20");
    type(ui(app).ores_grid(), "SiO2 %", "8");
    type(ui(app).ores_grid(), "Cost/MT", "180");
    type(ui(app).rf_grid(), "Reductants & Fluxs Names", "Lime");
    type(ui(app).rf_grid(), "CaO %", "52");
    type(ui(app).rf_grid(), "Cost/MT", "60");
    app.calculate();
    QVERIFY(ui(app).results_window());
    QLabel* note = ui(app).results_window()->rule_based_note();
    QVERIFY(note);
    QVERIFY(note->text().contains(QStringLiteral("rule-based charge")));
    QVERIFY(note->text().contains(QStringLiteral("misses the Carbon supply")));
    QVERIFY(note->text().contains(QStringLiteral("more than 100 %")));
    QVERIFY(ui(app).results_window()->why_button());
  }
};

QTEST_MAIN(TestWhyWindow)
#include "tst_why_window.moc"
