// "WHY THIS CHARGE": the button next to the export, the why window's sortable tables, its chart
// and its two exports, the note of a rule-based charge, and the details of "No solution found".
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QValueAxis>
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
#include "ui/price_axis.hpp"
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
  // Ore B and Ore A are in the charge, and Lime is left out with an amount of 0. Ore A has no
  // lower price bound, so its cell in column 5 must read "open". Lime is the one material here
  // with a figure for column 4, 41.5.
  s.materials = {{"Ore B", true, 1.5, 1000.0, std::nullopt, 900.0, std::nullopt},
                 {"Ore A", true, 0.5, 95.0, std::nullopt, std::nullopt, 120.0},
                 {"Lime", false, 0.0, 60.0, 41.5, std::nullopt, std::nullopt}};
  // One window that binds at 4.2 and one that is free. The missed "Mn target" listed with the
  // first becomes the penalty remark in the table's last column.
  s.windows = {{"Mn floor", true, 4.2, "0.1 % Mn", {"Mn target"}},
               {"Fe ceiling", false, 0.0, "0.1 % Fe", {}}};
  return ChargeWhy{s, std::nullopt};
}

// The counterpart of lp_why(): the sensitivity stays empty and just the explanation is filled.
// That choice decides what the windows show, because Fixture adds the rule-based note when there
// is an explanation, and the why window then has neither a chart nor a PNG button.
ChargeWhy greedy_why() {
  smeltwise::optimiser::InfeasibilityExplanation e;
  e.elastic_solved = true;
  // The best reachable 71.8 lies below the window of 74.25 to 75.75, so the note has to word it as
  // "at most 71.8 %".
  e.broken = {{"Mn floor", "Mn", "%", 74.25, 75.75, 71.8, true}};
  e.conflicting = {"Mn floor", "Fe ceiling"};
  e.greedy_misses = {{"Carbon supply", "%", 7.0, 0.0}};
  // A metal total above 100 % brings the extra sentence into the note. 124.4 is well over that
  // line.
  e.greedy_metal_total_pct = 124.4;
  return ChargeWhy{std::nullopt, e};
}

// Realistic names and a price far above the rest: what made the window scroll sideways and the
// chart flatten every other bar.
ChargeWhy wide_why() {
  smeltwise::optimiser::ChargeSensitivity s;
  s.materials = {
      {"Karoo Ridge high-grade oxide ore, lump 10-50 mm", true, 41.25, 182.0, std::nullopt, 151.3,
       25000.0},
      {"Nsuta carbonate ore, fines", true, 12.5, 140.0, std::nullopt, std::nullopt, 166.0},
      {"Metallurgical coke, 10-30 mm", true, 9.75, 310.0, std::nullopt, 280.0, 395.0},
      {"Dolomite, 20-40 mm", false, 0.0, 42.0, std::nullopt, std::nullopt, std::nullopt},
      {"Quartzite", false, 0.0, 35.0, 22.5, std::nullopt, std::nullopt}};
  s.ranges_available = true;
  s.windows = {{"Mn floor of the metal", true, 4.2, "0.1 % Mn", {"Mn target", "P target"}},
               {"Slag basicity ceiling", false, 0.0, "0.01", {}}};
  return ChargeWhy{s, std::nullopt};
}

// Builds a results window directly from the worked example, without the App and its input grids.
// The dialogs are recorded: a test queues a file name before it triggers a save, and reads the
// requests and boxes afterwards. The window is created with main as its parent, so main has to
// live as long as the window is in use.
struct Fixture {
  QMainWindow main;
  RecordingDialogs dialogs;
  ResultsWindow* window = nullptr;

  explicit Fixture(const std::optional<ChargeWhy>& why) {
    TargetPanelAccess panel{[](const QString&) { return QString(); },
                            [](const QString&, const QString&) {}};
    window = new ResultsWindow(&main, panel, dialogs);
    // The why is handed over before build() runs, so it is already known when the window's
    // contents are made.
    if (why) window->set_why(*why);
    const auto example = smeltwise::testing::worked_example();
    smeltwise::calculation::ChargeResults results;
    // One balance row whose figures agree with each other: 2.0 MT at 150.0 cost 300.0.
    results.balance.push_back({"Ore W", 2.0, 150.0, 300.0});
    // The note is made from an explanation alone. With lp_why() the field stays empty, and the
    // button test relies on that when it expects no note.
    if (why && why->explanation) {
      smeltwise::optimiser::ChargeResult greedy;
      greedy.backend = std::string(smeltwise::optimiser::GREEDY_BACKEND);
      greedy.why = why;
      results.rule_based_note = smeltwise::calculation::rule_based_note(greedy, false);
    }
    QString error;
    // A failed build is logged and the test goes on, since a check macro in a constructor could
    // not end the calling test. Look for this warning first when later checks fail oddly.
    if (!window->build(example.lines, example.T, results, error)) qWarning() << error;
  }
};

// Reads one column from top to bottom in the rows' current order, so a call after sorting returns
// the sorted order. Each cell of the column must hold an item, even when its text is empty,
// because the item is used without a null check.
QStringList column(QTableWidget* table, int c) {
  QStringList out;
  for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, c)->text();
  return out;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase() once at the start,
// cleanup() after each test, and price_axis() once for each row of price_axis_data(). The tests
// share nothing but the temporary folder, so each one that saves a file uses its own name there.
class TestWhyWindow : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  // Many checks compare formatted figures such as "1000.00" as text, so the locale is fixed before
  // the first window is built.
  void initTestCase() {
    smeltwise::ui::testing::pin_c_locale();
    QVERIFY(dir_.isValid());
  }

  // Runs after a failed test too, so a window left open cannot disturb the focus and activation
  // checks of the next one.
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    // Deletions asked for with deleteLater() wait for an event loop to handle them. Sending them
    // here removes the closed windows before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void no_why_no_button() {
    Fixture f(std::nullopt);
    QVERIFY(f.window->export_button());
    QVERIFY(!f.window->why_button());
    // Without a why, show_why() returns null and does not open an empty window, so a caller has to
    // check the result.
    QVERIFY(!f.window->show_why());
  }

  void button_sits_next_to_the_export() {
    Fixture f(lp_why());
    f.window->show();
    QVERIFY(f.window->why_button());
    QCOMPARE(f.window->why_button()->text(), QStringLiteral("WHY THIS CHARGE"));
    // Waits until the button is visible, because the positions compared next mean little before
    // the layout has run.
    QTRY_VERIFY(f.window->why_button()->isVisible());
    // The same y and a larger x put the button in the export button's row, to the right of it.
    QCOMPARE(f.window->why_button()->y(), f.window->export_button()->y());
    QVERIFY(f.window->why_button()->x() > f.window->export_button()->x());
    QVERIFY(!f.window->rule_based_note());

    QTest::mouseClick(f.window->why_button(), Qt::LeftButton);
    // The search finds the why window because it is a descendant of the results window. Later
    // tests use the same search to prove that none was opened.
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
    // Materials and windows make two tables. Limits or an objective each add one more, which
    // shifts the indexes used with tables().
    QCOMPARE(why->tables().size(), std::size_t{2});
    QTableWidget* materials = why->tables()[0];
    QCOMPARE(column(materials, 0), QStringList({"Ore B", "Ore A", "Lime"}));
    QCOMPARE(column(materials, 3), QStringList({"1000.00", "95.00", "60.00"}));
    QCOMPARE(materials->item(2, 4)->text(), QStringLiteral("41.50"));
    // A missing price bound is written as "open", while a missing figure in column 4 stays an
    // empty cell.
    QCOMPARE(materials->item(1, 5)->text(), QStringLiteral("open"));

    // Sorted as text, "1000.00" would come before "60.00" and "95.00" and put Ore B first. Sorted
    // by value the order is 60, 95, 1000.
    materials->sortItems(3, Qt::AscendingOrder);
    QCOMPARE(column(materials, 0), QStringList({"Lime", "Ore A", "Ore B"}));
    materials->sortItems(3, Qt::DescendingOrder);
    QCOMPARE(column(materials, 0), QStringList({"Ore B", "Ore A", "Lime"}));
    // A click on a column title sorts too.
    QTest::mouseClick(materials->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(materials->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    // The click lands 5 pixels inside the title of column 2. The last sort was on another column,
    // so this first click sorts ascending and brings Lime's amount of 0 to the top.
    QCOMPARE(column(materials, 2).first(), QStringLiteral("0.000"));

    QTableWidget* windows = why->tables()[1];
    QCOMPARE(windows->item(0, 2)->text(), QStringLiteral("4.20"));
    QCOMPARE(windows->item(0, 4)->text(),
             QStringLiteral("includes the penalty of the missed Mn target"));
    // A window that does not bind is marked "free" in the column where a binding one is marked as
    // such.
    QCOMPARE(windows->item(1, 1)->text(), QStringLiteral("free"));
  }

  // What the optimiser weighed stands first, its sentences right under it; the sensitivity's
  // tables and sentences follow, and the CSV holds both.
  void objective_stands_first_with_its_sentences() {
    ChargeWhy weighed = lp_why();
    smeltwise::optimiser::ObjectiveTerms o;
    // The terms add up: 0.5 MT of slag at 500 is 250, a shortfall of 0.001 MT at 1000000 is 1000,
    // and 952.96 + 250 + 1000 = 2202.96. Keep them in step when changing one, as the table is
    // checked against each cost and the total.
    o.materials = 952.96;
    o.slag_mt = 0.5;
    o.slag_weight = 500;
    o.slag_surcharge = 250;
    o.penalties = {{"MnO shortfall", "mno_shortfall", "MT MnO", 0.001, 1000000, 1000}};
    o.total = 2202.96;
    weighed.objective = o;
    Fixture f(weighed);
    WhyWindow* why = f.window->show_why();
    QVERIFY(why);
    QCOMPARE(why->tables().size(), std::size_t{3});
    QTableWidget* objective = why->tables()[0];
    QCOMPARE(objective->objectName(), QStringLiteral("Objective"));
    // Each penalty gets its own row under its own name, between the slag surcharge and the total.
    QCOMPARE(column(objective, 0),
             QStringList({"Materials", "Slag surcharge", "MnO shortfall", "Total"}));
    QCOMPARE(column(objective, 4), QStringList({"952.96", "250.00", "1000.00", "2202.96"}));
    QCOMPARE(why->tables()[1]->objectName(), QStringLiteral("Materials"));
    auto* lines = why->findChild<QLabel*>(QStringLiteral("objective_lines"));
    QVERIFY(lines);
    QVERIFY(lines->text().startsWith(QStringLiteral("Objective: the optimiser weighed")));
    QVERIFY(lines->text().contains(QStringLiteral("a ceiling of 1.0 is the need itself")));
    // The sentences are split over two labels, found by object name. The objective's sentences
    // must appear in the first and must not be repeated in the second.
    auto* rest = why->findChild<QLabel*>(QStringLiteral("why_lines"));
    QVERIFY(rest);
    QVERIFY(!rest->text().contains(QStringLiteral("Objective:")));
    QVERIFY(lines->y() < why->tables()[1]->y());

    // A rule-based charge says first why there is no LP charge.
    ChargeWhy rule_based = greedy_why();
    rule_based.objective = o;
    Fixture g(rule_based);
    WhyWindow* greedy = g.window->show_why();
    QVERIFY(greedy);
    // The order is turned round here: the broken windows open the report and the objective closes
    // it. Taking the front and the back keeps the check independent of how many tables stand
    // between.
    QCOMPARE(greedy->tables().front()->objectName(), QStringLiteral("Broken windows"));
    QCOMPARE(greedy->tables().back()->objectName(), QStringLiteral("Objective"));
    auto* weighed_lines = greedy->findChild<QLabel*>(QStringLiteral("objective_lines"));
    QVERIFY(weighed_lines);
    QVERIFY(weighed_lines->text().startsWith(
        QStringLiteral("Objective: the rule-based charge as the optimiser would weigh it")));
  }

  void limits_table_follows_the_windows() {
    ChargeWhy limited = lp_why();
    // One limit that binds and one that does not. The kind "min" is spelled out as "minimum" in
    // the table, while "stock" is shown as it is.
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
    // The free limit has a worth of 0.0, and its cell is left empty instead of showing "0.00".
    QCOMPARE(column(limits, 4), QStringList({"12.40", ""}));
  }

  void csv_export_writes_the_tables() {
    Fixture f(lp_why());
    WhyWindow* why = f.window->show_why();
    // The name is given without a suffix on purpose: the file is expected at "why.csv", so the
    // default suffix must have been added on the way.
    const QString path = dir_.filePath(QStringLiteral("why"));
    f.dialogs.save_names.enqueue(path);
    QTest::mouseClick(why->csv_button(), Qt::LeftButton);
    QCOMPARE(f.dialogs.save_requests.last().default_suffix, QStringLiteral("csv"));
    QFile file(path + QStringLiteral(".csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The expected text comes from the same report functions, fed with an equal why. The test
    // therefore proves that the window writes that text unchanged, not that the CSV format itself
    // is right.
    const std::string expected =
        smeltwise::calculation::why_csv(smeltwise::calculation::why_report(lp_why()));
    QCOMPARE(file.readAll().toStdString(), expected);
    QCOMPARE(f.dialogs.boxes.last().title, QStringLiteral("Saved"));

    // Cancelled: nothing written, nothing said.
    const auto boxes = f.dialogs.boxes.size();
    // The one queued name has been used up, so the recorded dialog answers as if the user had
    // cancelled. An unchanged number of boxes shows that neither success nor an error was
    // reported.
    why->export_csv();
    QCOMPARE(f.dialogs.boxes.size(), boxes);
  }

  void chart_shows_every_material_and_saves_as_png() {
    Fixture f(lp_why());
    WhyWindow* why = f.window->show_why();
    why->show();
    QVERIFY(why->chart_view());
    QVERIFY(why->png_button());
    // This name already ends in ".png" and the image is read back from exactly this path, so no
    // second suffix may be added.
    const QString path = dir_.filePath(QStringLiteral("chart.png"));
    f.dialogs.save_names.enqueue(path);
    QTest::mouseClick(why->png_button(), Qt::LeftButton);
    QCOMPARE(f.dialogs.save_requests.last().default_suffix, QStringLiteral("png"));
    QImage image(path);
    QVERIFY(!image.isNull());
    // The lower bound on the size catches an image that is valid but was drawn from a chart
    // without a real extent.
    QVERIFY(image.width() > 100 && image.height() > 100);

    // The folders in this path do not exist, so writing fails whatever rights the user running the
    // test has.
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
    // The conflicting windows are named together in one phrase, joined with "and".
    QVERIFY(text.contains(QStringLiteral("Mn floor and Fe ceiling")));
    QVERIFY(text.contains(QStringLiteral("misses the Carbon supply")));
    QVERIFY(text.contains(QStringLiteral("124.4 %, more than 100 %")));

    WhyWindow* why = f.window->show_why();
    QVERIFY(why);
    // The chart is drawn from the materials of the sensitivity. A rule-based why has none, so
    // there is no chart, and without a chart there is nothing for a PNG button to save.
    QVERIFY(!why->chart_view());
    QVERIFY(!why->png_button());
    QCOMPARE(why->tables()[0]->objectName(), QStringLiteral("Broken windows"));
    // The table shows the reachable content with two decimals, 71.80, where the note's sentence
    // says 71.8.
    QCOMPARE(why->tables()[0]->item(0, 3)->text(), QStringLiteral("71.80"));
  }

  // The rows pin down two rules. The axis ends on the first round tick at or above the top price.
  // With three or more prices, a top above three times the median cuts the axis at that limit,
  // rounded up to a tick: for 60, 95, 100, 120 and 25000 the median is 100, so the axis ends at
  // 300. For 100, 120 and 290 the limit is 360, so nothing is cut.
  void price_axis_data() {
    QTest::addColumn<QList<double>>("prices");  // a negative entry stands for a missing price
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("cut");
    // clang-format off
    QTest::newRow("no price: 0 to 1")                << QList<double>{}                           << 1.0    << 0.2   << false;
    QTest::newRow("missing and zero prices")         << QList<double>{-1, 0}                      << 1.0    << 0.2   << false;
    QTest::newRow("round thousands")                 << QList<double>{950, 4500, 3800}            << 5000.0 << 1000.0 << false;
    QTest::newRow("a top on a tick stays")           << QList<double>{1000}                       << 1000.0 << 200.0 << false;
    QTest::newRow("steps of five")                   << QList<double>{1830, 1200, 900}            << 2000.0 << 500.0 << false;
    QTest::newRow("within three medians: no cut")    << QList<double>{100, 120, 290}              << 300.0  << 100.0 << false;
    QTest::newRow("far above the median: cut")       << QList<double>{60, 95, 100, 120, 25000}    << 300.0  << 100.0 << true;
    QTest::newRow("missing prices are not counted")  << QList<double>{-1, 60, -1, 95, 100, 9000}  << 300.0  << 100.0 << true;
    QTest::newRow("two prices: nothing to compare")  << QList<double>{10, 5000}                   << 5000.0 << 1000.0 << false;
    QTest::newRow("prices below one")                << QList<double>{0.3, 0.1, 0.2}              << 0.3    << 0.1   << false;
    // clang-format on
  }
  void price_axis() {
    QFETCH(QList<double>, prices);
    QFETCH(double, max);
    QFETCH(double, step);
    QFETCH(bool, cut);
    std::vector<std::optional<double>> values;
    // Negative entries become empty optionals, the form in which price_axis() takes a missing
    // price. A price of 0 is passed on as a real value.
    for (double p : prices) values.push_back(p < 0 ? std::nullopt : std::optional<double>(p));
    const smeltwise::ui::PriceAxis axis = smeltwise::ui::price_axis(values);
    // QCOMPARE allows a tiny relative difference between doubles, which matters for steps such as
    // 0.1 that binary fractions cannot hold exactly.
    QCOMPARE(axis.max, max);
    QCOMPARE(axis.step, step);
    QCOMPARE(axis.cut, cut);
  }

  // The axis starts at 0 on round ticks; the price far above the rest is cut off the axis, and
  // its bar says so with the price it stands for.
  void chart_axis_is_round_and_cut_above_the_rest() {
    Fixture f(wide_why());
    WhyWindow* why = f.window->show_why();
    QVERIFY(why && why->chart_view());
    QChart* chart = why->chart_view()->chart();
    // value(0) gives null when the chart has no such axis, and the cast passes null on, so the
    // next check fails cleanly instead of crashing.
    auto* prices = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(prices);
    QCOMPARE(prices->min(), 0.0);
    // Dynamic ticks are placed at the anchor plus multiples of the interval. With the anchor at 0
    // and an interval of 100 they fall on 0, 100 and so on up to 500.
    QCOMPARE(prices->tickType(), QValueAxis::TicksDynamic);
    QCOMPARE(prices->tickAnchor(), 0.0);
    // Three times the median price (166) rounded up to a tick: every price but the 25000 fits.
    QCOMPARE(prices->tickInterval(), 100.0);
    QCOMPARE(prices->max(), 500.0);
    QVERIFY2(prices->titleText().contains(QStringLiteral("axis cut at 500")),
             qPrintable(prices->titleText()));
    // The chart's first category is its bottom one: the table's first material is the last.
    auto* names = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(names);
    // Row r of the table is category top - r of the chart. With five materials top is 4, so the
    // coke in row 2 is category 2.
    const int top = names->count() - 1;
    QCOMPARE(names->count(), static_cast<int>(wide_why().sensitivity->materials.size()));
    // Only a material whose price runs past the cut gets the mark and the true figure behind its
    // name; the coke below keeps its plain name.
    QCOMPARE(names->at(top), QString::fromUtf8("Karoo Ridge high-grade oxide ore, lump 10-50 mm "
                                               "\u00bb 25000.00"));
    QCOMPARE(names->at(top - 2), QStringLiteral("Metallurgical coke, 10-30 mm"));
    auto* series = qobject_cast<QHorizontalBarSeries*>(chart->series().value(0));
    QVERIFY(series);
    // Values above the cut are lowered to the end of the axis before they are drawn, so no bar may
    // hold more than the axis maximum.
    for (const QBarSet* set : series->barSets())
      for (int i = 0; i < set->count(); ++i) QVERIFY(set->at(i) <= prices->max());
    QCOMPARE(series->barSets()[0]->at(top - 2), 310.0);  // a price under the cut is drawn as it is

    // Without an outlier: no cut, the axis ends on the round tick above the top.
    ChargeWhy even = wide_why();
    // With 420 in place of 25000 the median is still 166, and 420 stays under the limit of 498.
    // The axis ends at 500 in both cases, so the title without the cut remark is what tells them
    // apart.
    even.sensitivity->materials[0].keeps_makeup_to = 420.0;
    Fixture plain(even);
    WhyWindow* plain_why = plain.window->show_why();
    auto* plain_axis =
        qobject_cast<QValueAxis*>(plain_why->chart_view()->chart()->axes(Qt::Horizontal).value(0));
    QCOMPARE(plain_axis->max(), 500.0);
    QCOMPARE(plain_axis->tickInterval(), 100.0);
    QCOMPARE(plain_axis->titleText(), QStringLiteral("Price per MT"));
  }

  // At the window's first size every column of every table shows, without a scroll bar.
  void every_column_shows_at_the_default_size() {
    Fixture f(wide_why());
    WhyWindow* why = f.window->show_why();
    // Column widths are settled when the window is laid out on screen, so nothing is measured
    // before it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(why));
    // The widths below hold for this size. A new default size, or longer names in wide_why(),
    // changes what the test proves.
    QCOMPARE(why->size(), QSize(980, 760));
    for (QTableWidget* table : why->tables()) {
      // A scroll bar whose maximum is 0 has nothing to scroll to, so the columns fit the view.
      QTRY_COMPARE(table->horizontalScrollBar()->maximum(), 0);
      int total = 0;
      for (int c = 0; c < table->columnCount(); ++c) {
        // The least width of 20 pixels keeps a column from passing as shown when it was squeezed
        // to almost nothing to make the others fit.
        QVERIFY2(!table->isColumnHidden(c) && table->columnWidth(c) > 20,
                 qPrintable(table->objectName()));
        total += table->columnWidth(c);
      }
      QVERIFY2(total <= table->viewport()->width(),
               qPrintable(QStringLiteral("%1: %2 > %3")
                              .arg(table->objectName())
                              .arg(total)
                              .arg(table->viewport()->width())));
      // Each column at least as wide as its title.
      for (int c = 0; c < table->columnCount(); ++c) {
        QVERIFY(table->columnWidth(c) >= table->horizontalHeader()->sectionSizeHint(c));
      }
    }
    // The tables and the chart view derive from QAbstractScrollArea, not from QScrollArea, so this
    // search finds the area around the window's content and not one of them.
    auto* scroll = why->findChild<QScrollArea*>();
    QVERIFY(scroll);
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
  }

  // "open", the words of a missing price and empty cells stand where the figures stand.
  void words_and_empty_cells_align_with_the_figures() {
    Fixture f(lp_why());
    WhyWindow* why = f.window->show_why();
    QTableWidget* materials = why->tables()[0];
    const auto right = [materials](int r, int c) {
      // An item's alignment also carries its vertical part, so the horizontal bits are masked out
      // before the comparison.
      return (materials->item(r, c)->textAlignment() & Qt::AlignHorizontal_Mask) == Qt::AlignRight;
    };
    QCOMPARE(materials->item(1, 5)->text(), QStringLiteral("open"));
    QVERIFY(right(1, 5));
    QCOMPARE(materials->item(0, 4)->text(), QString());
    QVERIFY(right(0, 4));
    QVERIFY(right(0, 3));   // a figure
    QVERIFY(!right(0, 0));  // a name
    QVERIFY(!right(0, 1));  // "yes"
    QTableWidget* windows = why->tables()[1];
    // The Fe ceiling is free, so its worth of 0.0 is shown as an empty cell, which still has to be
    // aligned like a figure.
    QCOMPARE(windows->item(1, 2)->text(), QString());
    QVERIFY((windows->item(1, 2)->textAlignment() & Qt::AlignHorizontal_Mask) == Qt::AlignRight);
  }

  void enter_presses_the_buttons_of_the_results() {
    Fixture f(lp_why());
    f.window->show();
    // Keyboard focus is given to widgets of the active window, so the test waits for activation
    // before it sets the focus.
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    f.window->export_button()->setFocus();
    QTest::keyClick(f.window->export_button(), Qt::Key_Return);
    QCOMPARE(f.dialogs.save_requests.size(), 1);  // the save dialog was asked (and cancelled)
    // Return on the export button must not press its neighbour as well.
    QVERIFY(!f.window->findChild<WhyWindow*>());
    // Key_Enter with the keypad modifier is the Enter key of the number pad, which Qt reports as a
    // different key from Return.
    QTest::keyClick(f.window->why_button(), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(f.window->findChild<WhyWindow*>());
  }

  // Escape closes the why window, then the results window, each on its own.
  void escape_closes_the_why_and_results_windows() {
    Fixture f(lp_why());
    // Closing a window may also delete it. QPointer turns null in that case, so the checks below
    // can accept both a hidden and a deleted window.
    QPointer<ResultsWindow> results = f.window;
    results->show();
    QPointer<WhyWindow> why = results->show_why();
    QVERIFY(QTest::qWaitForWindowActive(why.data()));
    // The key goes to a table inside the window, so Escape has to work from a child widget too.
    QTest::keyClick(why->tables()[0], Qt::Key_Escape);
    QTRY_VERIFY(why.isNull() || !why->isVisible());
    // One press closes one window: the results window must still be open after the why window has
    // gone.
    QVERIFY(results && results->isVisible());
    // The results window is made active again before the second Escape, as the active window has
    // just been closed.
    results->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(results.data()));
    QTest::keyClick(results->export_button(), Qt::Key_Escape);
    QTRY_VERIFY(results.isNull() || !results->isVisible());
  }

  // The whole road in the window: an ore that cannot make manganese metal ends with "No solution
  // found", whose details say why.
  void no_solution_box_explains_in_its_details() {
    AppFixture f(dir_.path());
    App& app = *f.app;
    // The ore contains no manganese at all, so no charge can reach the metal's Mn window and the
    // explanation must name 0 % as the most that is reachable.
    QTest::keyClicks(ui(app).ores_grid()->field(0, "Ore Name"), "Sand");
    QTest::keyClicks(ui(app).ores_grid()->field(0, "SiO2 %"), "50");
    QTest::keyClicks(ui(app).ores_grid()->field(0, "Cost/MT"), "10");
    app.calculate();
    QCOMPARE(f.dialogs.boxes.last(), RecordingDialogs::error_box("Error", "No solution found"));
    // The details are stored under the index of their box, so the last box's details are found at
    // size() - 1.
    const QString details = f.dialogs.box_details.value(f.dialogs.boxes.size() - 1);
    QVERIFY2(details.contains(QStringLiteral("Mn: at most 0 %")), qPrintable(details));
  }

  // An iron-rich ore gives a rule-based charge, marked as such in its results window.
  void greedy_charge_in_the_window_is_marked() {
    AppFixture f(dir_.path());
    App& app = *f.app;
    // Types into the first row of a grid, under the column with the given title. The keys are
    // added to what the field already holds, so it should be empty.
    const auto type = [&](smeltwise::ui::Grid* grid, const char* column, const char* text) {
      QTest::keyClicks(grid->field(0, column), text);
    };
    type(ui(app).ores_grid(), "Ore Name", "Iron ore");
    type(ui(app).ores_grid(), "MnO %", "45");
    type(ui(app).ores_grid(), "Fe2O3 %", "20");
    type(ui(app).ores_grid(), "SiO2 %", "8");
    type(ui(app).ores_grid(), "Cost/MT", "180");
    // Lime is the only entry in this grid and brings no carbon, which is why the note below must
    // say that the charge misses the Carbon supply.
    type(ui(app).rf_grid(), "Reductants & Fluxs Names", "Lime");
    type(ui(app).rf_grid(), "CaO %", "52");
    type(ui(app).rf_grid(), "Cost/MT", "60");
    app.calculate();
    // Checked first because the next line uses the results window without a null check of its own.
    QVERIFY(ui(app).results_window());
    QLabel* note = ui(app).results_window()->rule_based_note();
    QVERIFY(note);
    QVERIFY(note->text().contains(QStringLiteral("rule-based charge")));
    QVERIFY(note->text().contains(QStringLiteral("misses the Carbon supply")));
    QVERIFY(note->text().contains(QStringLiteral("more than 100 %")));
    QVERIFY(ui(app).results_window()->why_button());
  }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include that follows is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestWhyWindow)
#include "tst_why_window.moc"
