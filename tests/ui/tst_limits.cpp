// Edit > "Material Limits...": the window lists the named rows, applies all fields or none, and
// a calculation with limits and today's charge shows the comparison in the results window.
#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <sstream>

#include "app_fixture.hpp"
#include "app_test_adapter.hpp"
#include "c_locale.hpp"
#include "calculation/calculation.hpp"
#include "calculation/charge_results.hpp"
#include "calculation/current_charge.hpp"
#include "chemistry/constants.hpp"
#include "chemistry/furnace_settings.hpp"
#include "common/number_text.hpp"
#include "sheet/sheet.hpp"
#include "sheet_paste.hpp"
#include "ui/grid.hpp"
#include "ui/limits_window.hpp"
#include "ui/results_window.hpp"

using smeltwise::optimiser::ChargeLimits;
using smeltwise::optimiser::MaterialLimit;
using smeltwise::ui::App;
using smeltwise::ui::LimitsWindow;
using smeltwise::ui::testing::AppFixture;
using smeltwise::ui::testing::AppTestAdapter;
using smeltwise::ui::testing::paste_block;
using smeltwise::ui::testing::qs;
using smeltwise::ui::testing::RecordedBox;
using smeltwise::ui::testing::RecordingDialogs;
using smeltwise::ui::testing::to_tsv;
using smeltwise::ui::testing::ui;
namespace calculation = smeltwise::calculation;
namespace chemistry = smeltwise::chemistry;
namespace entry = smeltwise::entry;

namespace {

// Tests the material limits from the window's fields through to the results of a calculation. Most
// tests name a few grid rows, open the window from its menu action, type or paste into its fields,
// and then compare the recorded message boxes and the limits the app holds. The window lists named
// rows only, so its row numbers differ from the sheet's: ore row 1 is left blank here on purpose,
// which makes Ore C the second listed row but the third sheet row. The last calculation test runs
// the core directly and expects the app to show the same figures.
void name_rows(App& app) {
  QTest::keyClicks(ui(app).ores_grid()->field(0, "Ore Name"), "Ore A");
  QTest::keyClicks(ui(app).ores_grid()->field(2, "Ore Name"), "Ore C");
  QTest::keyClicks(ui(app).rf_grid()->field(0, "Reductants & Fluxs Names"), "Coke");
}

// Goes through the menu action as a user would. The window belongs to the app, and the pointer may
// be null, so several callers check it before use.
LimitsWindow* open_limits(App& app) {
  ui(app).limits_action()->trigger();
  return ui(app).limits_window().data();
}

// Discards every message, so the direct core run can be given a log without an app.
class NullLog final : public smeltwise::log::Log {
 public:
  void info(std::string_view) override {}
  void warning(std::string_view) override {}
  void error(std::string_view) override {}
};

// Stands in for the app during the direct core run: boxes are dropped, progress always returns
// true, and target texts go into the caller's map.
class SilentHooks final : public calculation::CalculationHooks {
 public:
  explicit SilentHooks(entry::FieldTexts& targets) : targets_(targets) {}
  void show_box(const smeltwise::Box&) override {}
  void write_target(const std::string& title, const std::string& text) override {
    // Replaces a text that is already there; a plain insert would leave the old one in place.
    targets_.insert_or_assign(title, text);
  }
  bool run_progress() override { return true; }

 private:
  // A reference, so the map must outlive the hooks. The caller reads the written texts from its
  // own map after the run.
  entry::FieldTexts& targets_;
};

}  // namespace

class TestLimits : public QObject {
  Q_OBJECT

 private:
  // One folder serves every test in the class and is removed when the test object is destroyed.
  QTemporaryDir folder_;

 private slots:
  void initTestCase() { smeltwise::ui::testing::pin_c_locale(); }

  // Runs after the test function has returned, when its local AppFixture is already gone. It
  // closes the top-level widgets that remain and delivers their deferred deletes, so no window is
  // left for the next test to find.
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void lists_named_rows_and_applies_every_field() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    name_rows(app);
    QCOMPARE(ui(app).limits_action()->text(), QStringLiteral("Material Limits..."));
    LimitsWindow* window = open_limits(app);
    QVERIFY(window != nullptr);
    QCOMPARE(window->windowTitle(), QStringLiteral("Material Limits"));
    QCOMPARE(AppTestAdapter::limit_row_names(*window),
             (std::vector<QString>{"Ore A", "Ore C", "Coke"}));
    const auto& fields = AppTestAdapter::limit_fields(*window);
    for (const auto& row : fields)
      for (QLineEdit* field : row) QCOMPARE(field->text(), QString());

    // The first index is the listed row and the second the limit: 0 minimum, 1 maximum, 2 stock, 3
    // today. Here Ore C gets a maximum and a today amount, and Coke gets a stock.
    QTest::keyClicks(fields[1][1], "0.8");
    QTest::keyClicks(fields[1][3], "1.5");
    QTest::keyClicks(fields[2][2], "5");
    QTest::keyClicks(AppTestAdapter::production_field(*window), "1200");
    QTest::mouseClick(AppTestAdapter::limits_ok_button(*window), Qt::LeftButton);

    QVERIFY(f.dialogs.boxes.isEmpty());
    QVERIFY(!window->isVisible());
    ChargeLimits expected;
    // Limits are stored by sheet row, not by listed row. Ore C was typed in listed row 1 but is
    // entry 2, with empty entries for Ore A and for the unnamed row between them.
    expected.ores = {MaterialLimit{}, MaterialLimit{}, {std::nullopt, 0.8, std::nullopt, 1.5}};
    expected.reductants_fluxes = {{std::nullopt, std::nullopt, 5.0, std::nullopt}};
    expected.production_mt_per_month = 1200.0;
    QVERIFY(app.material_limits() == expected);

    // No event loop runs between these statements, so deferred deletes have to be sent by hand
    // before the window is opened again. Take the fields from the new window afterwards; the
    // earlier references belong to the closed one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LimitsWindow* again = open_limits(app);
    QVERIFY(again != nullptr);
    QCOMPARE(AppTestAdapter::limit_fields(*again)[1][1]->text(), QStringLiteral("0.8"));
    // The field shows the stored number and not the typed text, so "1200" comes back as "1200.0".
    QCOMPARE(AppTestAdapter::production_field(*again)->text(), QStringLiteral("1200.0"));
  }

  // Limits kept in a spreadsheet paste as a block across and down, a decimal comma read as the
  // point; a text that cannot be read is named and leaves its field empty.
  void a_block_pastes_across_and_down() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    name_rows(app);
    LimitsWindow* window = open_limits(app);
    QVERIFY(window != nullptr);
    const auto& fields = AppTestAdapter::limit_fields(*window);
    // Tabs move across and line ends move down from the field that has the key press. The empty
    // third cell and the missing fourth cell of the second line leave their fields empty without a
    // warning; only 'n/a' is reported.
    QGuiApplication::clipboard()->setText("0,2\t0,8\t\t0,5\n1,25\tn/a\t5\n");
    QTest::keyClick(fields[0][0], Qt::Key_V, Qt::ControlModifier);
    QStringList texts;
    for (const auto& row : fields)
      for (QLineEdit* field : row) texts << field->text();
    QCOMPARE(texts, QStringList({"0.2", "0.8", "", "0.5", "1.25", "", "5", "", "", "", "", ""}));
    QCOMPARE(f.dialogs.boxes,
             QList({RecordingDialogs::warning_box(
                 "Paste Warning",
                 "A pasted value could not be read and was not taken:\nOre C, Max (MT): 'n/a'")}));
    QGuiApplication::clipboard()->setText("1200,5");
    QTest::keyClick(AppTestAdapter::production_field(*window), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(AppTestAdapter::production_field(*window)->text(), QString("1200.5"));
    // Still the one box from the first paste: "1200,5" was read without a warning.
    QCOMPARE(f.dialogs.boxes.size(), 1);
  }

  // row and column index the fields of the window, while the message counts sheet rows from 1.
  // Listed row 1 is therefore "Ore row 3", and listed row 2 is "Reductant/Flux row 1".
  void refuses_a_bad_field_and_changes_nothing_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << 0 << 0 << "abc"
                                  << "Ore row 1 'Ore A', Min (MT): 'abc' is not a number";
    QTest::newRow("below zero") << 2 << 3 << "-1"
                                << "Reductant/Flux row 1 'Coke', Today (MT): -1 is below 0";
    // The maximum of 1.0 comes from the test body, which types "1" into Ore C's maximum before the
    // text of the data row.
    QTest::newRow("minimum above maximum")
        << 1 << 0 << "2"
        << "Ore row 3 'Ore C': the minimum 2.0 MT is above the maximum 1.0 MT";
    // Far above and below any plant: the explanation of a sheet without a charge aborted the
    // process on such limits, and the unsaved sheet was lost.
    QTest::newRow("minimum far above any plant")
        << 0 << 0 << "1e101"
        << "Ore row 1 'Ore A': the minimum 1e+101 MT is above the largest limit, 1000000000 MT";
    QTest::newRow("stock below a gram")
        << 2 << 2 << "1e-7"
        << "Reductant/Flux row 1 'Coke': the stock 1e-07 MT is below the smallest limit above 0, "
           "1e-06 MT";
    // 1e-400 is smaller than the smallest value a double can hold, so it is reported as out of
    // range and not taken as 0.
    QTest::newRow("too close to 0 for a number")
        << 0 << 1 << "1e-400"
        << "Ore row 1 'Ore A', Max (MT): 1e-400 is out of range";
  }

  void refuses_a_production_rate_past_any_plant() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    name_rows(app);
    LimitsWindow* window = open_limits(app);
    // 2e9 is twice the largest limit of 1000000000. The message writes the value out in full as
    // 2000000000.0, not as it was typed.
    QTest::keyClicks(AppTestAdapter::production_field(*window), "2e9");
    QVERIFY(!window->apply());
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0],
             RecordingDialogs::error_box(
                 QStringLiteral("Material Limits"),
                 QStringLiteral("Production (MT of metal per month): 2000000000.0 MT per month is "
                                "above the largest limit, 1000000000 MT per month")));
    QVERIFY(app.material_limits() == ChargeLimits{});
  }

  void refuses_a_bad_field_and_changes_nothing() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    AppFixture f(folder_.path());
    App& app = *f.app;
    name_rows(app);
    ChargeLimits before;
    // A limit that is already set shows that a refusal keeps the old limits and does not merely
    // leave them empty.
    before.ores = {{std::nullopt, std::nullopt, 9.0, std::nullopt}};
    app.set_material_limits(before);
    LimitsWindow* window = open_limits(app);
    const auto& fields = AppTestAdapter::limit_fields(*window);
    // A valid entry next to the bad one: if the window applied fields one by one, this maximum
    // would reach the app and the comparison with before would fail.
    QTest::keyClicks(fields[1][1], "1");
    // Keys are added to what the field already holds. No data row may therefore use field 0, 2,
    // which is filled from the 9.0 above, and one that uses 1, 1 would add to the "1".
    QTest::keyClicks(fields[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)], text);

    QVERIFY(!AppTestAdapter::limits_ok_button(*window)->isHidden());
    QVERIFY(!window->apply());
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0],
             RecordingDialogs::error_box(QStringLiteral("Material Limits"), message));
    QVERIFY(app.material_limits() == before);
    // The window must still exist after a refusal, so the entries can be corrected.
    QVERIFY(ui(app).limits_window());
  }

  // The same text is typed both times, so only the closing key decides whether the app receives
  // it.
  void enter_is_ok_and_escape_is_cancel() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    name_rows(app);
    LimitsWindow* window = open_limits(app);
    QTest::keyClicks(AppTestAdapter::limit_fields(*window)[0][2], "3");
    QTest::keyClick(AppTestAdapter::limit_fields(*window)[0][2], Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QVERIFY(app.material_limits().empty());

    // Removes the cancelled window before the next open, so the second half works on a new one
    // with empty fields.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = open_limits(app);
    QVERIFY(window != nullptr);
    QTest::keyClicks(AppTestAdapter::limit_fields(*window)[0][2], "3");
    QTest::keyClick(AppTestAdapter::limit_fields(*window)[0][2], Qt::Key_Return);
    QVERIFY(!window->isVisible());
    QVERIFY(!app.material_limits().ores.empty());
    QCOMPARE(app.material_limits().ores[0].stock_mt, std::optional<double>(3.0));
  }

  void clear_all_data_clears_the_limits() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    ChargeLimits limits;
    limits.ores = {{0.1, std::nullopt, std::nullopt, std::nullopt}};
    app.set_material_limits(limits);
    app.clear_all_data();
    QVERIFY(app.material_limits().empty());
  }

  // The example sheet for 10 MT with the first ore capped and today's charge given: the results
  // window shows the comparison the core works out for the same input.
  void calculation_shows_todays_charge_and_the_saving() {
    auto loaded = smeltwise::sheet::load_sheet(SMELTWISE_SOURCE_DIR "/examples/hc_femn.json");
    QVERIFY2(loaded.has_value(), loaded.error().c_str());
    smeltwise::sheet::Sheet sheet = loaded.value();
    // Changed before both runs, so the core and the app calculate for the same 10 MT.
    sheet.targets["Total MT"] = "10";
    ChargeLimits limits;
    // Each entry holds minimum, maximum, stock and today's amount, in that order. The first ore
    // uses 9.6 MT today against a maximum of 5.0: the cap binds the optimised charge and does not
    // reject today's.
    limits.ores = {{std::nullopt, 5.0, std::nullopt, 9.6},
                   {std::nullopt, std::nullopt, std::nullopt, 3.0},
                   {std::nullopt, std::nullopt, std::nullopt, 5.0},
                   {std::nullopt, std::nullopt, std::nullopt, 7.0}};
    limits.reductants_fluxes = {{std::nullopt, std::nullopt, std::nullopt, 6.5}};
    // Needed for the check further down that the saving is stated per month.
    limits.production_mt_per_month = 12000.0;

    // The core alone, as the command-line program runs it.
    calculation::CalculationInput input{sheet.product, sheet.targets, sheet.ores,
                                        sheet.reductants_fluxes, limits};
    // A separate copy for the hooks to write into. sheet.targets keeps the input texts, which are
    // written into the app later.
    entry::FieldTexts targets = sheet.targets;
    SilentHooks hooks(targets);
    NullLog log;
    std::ostringstream console;
    const auto ref = calculation::run_calculation(input, hooks, {console, log});
    QCOMPARE(int(ref.status), int(calculation::CalculationOutcome::Status::solved));
    QVERIFY(ref.current_lines.has_value());
    // Reads targets after the run, including whatever the hooks wrote there. The reference named
    // current points into shown, so shown has to live until the last comparison.
    const auto shown = calculation::charge_results(
        sheet.product, ref.target, targets, ref.ores, ref.rfs, ref.result.lines, ref.T, console,
        std::nullopt,
        calculation::TodaysCharge{*ref.current_lines, limits.production_mt_per_month});
    QVERIFY(shown.shows_results());
    QVERIFY(!shown.current_failure);
    const auto& current = shown.results->current;
    QVERIFY(current.has_value());

    AppFixture f(folder_.path());
    App& app = *f.app;
    // Gives the app the same sheet by pasting each grid as a block from its top left field, so the
    // table must have its columns in grid order.
    paste_block(ui(*ui(app).ores_grid()).entries()[0][0],
                to_tsv(sheet.ores, chemistry::ORE_COLUMNS));
    paste_block(ui(*ui(app).rf_grid()).entries()[0][0],
                to_tsv(sheet.reductants_fluxes, chemistry::RF_COLUMNS));
    for (const auto& [title, text] : sheet.targets) app.write_target(qs(title), qs(text));
    app.set_material_limits(limits);
    app.calculate();

    // A box here would mean a refusal or a warning. The text of the first one is printed, because
    // a missing results window alone would not tell why.
    QVERIFY2(f.dialogs.boxes.isEmpty(),
             qPrintable(f.dialogs.boxes.isEmpty() ? "" : f.dialogs.boxes[0].text));
    QVERIFY(ui(app).results_window());
    auto* section = ui(app).results_window()->findChild<QGroupBox*>("current_section");
    QVERIFY(section != nullptr);
    QCOMPARE(section->title(), QStringLiteral("Against Today's Charge"));
    auto* saving = section->findChild<QLabel*>("saving_label");
    QVERIFY(saving != nullptr);
    // The expected text is built from the core's own result, so this checks that the window passes
    // the figures on unchanged; it does not check the arithmetic.
    QCOMPARE(saving->text(), qs(calculation::saving_text(*current, ref.T)));
    QVERIFY(saving->text().endsWith(" per month"));
    // Today's charge runs above the Mn window: the saving is no saving like for like, and the
    // window says why beside it.
    auto* misses = section->findChild<QLabel*>("misses_label");
    QVERIFY(misses != nullptr);
    QCOMPARE(misses->text(), qs(calculation::misses_text(*current)));
    QVERIFY2(misses->text().startsWith(
                 QStringLiteral("Today's charge misses: Mn 76.09 % above its window")),
             qPrintable(misses->text()));
    // What else the judge of every charge finds in today's charge stands beside it.
    auto* judged = section->findChild<QLabel*>("todays_judgement_label");
    QVERIFY(judged != nullptr);
    QCOMPARE(judged->text(),
             QStringLiteral("Today's charge: MgO in the slag 4.43 % misses its aim of 8.00 % by "
                            "more than 2.00 %"));

    // Today's charge is assessed with the furnace's recoveries, as the optimised one is.
    chemistry::FurnaceSettings furnace = chemistry::default_furnace_settings(sheet.product);
    // Changes only the Mn recovery. The amounts of today's charge are given and not optimised, so
    // its Mn moves in proportion to the recovery.
    furnace.recovery.Mn = 0.78;
    app.set_furnace_settings(sheet.product, furnace);
    const double mn_before = current->assessment.achieved.Mn;
    app.calculate();
    QVERIFY2(f.dialogs.boxes.isEmpty(),
             qPrintable(f.dialogs.boxes.isEmpty() ? "" : f.dialogs.boxes[0].text));
    // Looked up again, since the section found after the first calculation need not survive the
    // second.
    section = ui(app).results_window()->findChild<QGroupBox*>("current_section");
    QVERIFY(section != nullptr);
    // 0.78 / 0.82 is about 0.951, so today's Mn has to drop by about 4.9 %. The 0.82 is the
    // recovery behind mn_before; if that default changes, this line must change with it.
    const QString mn_today = qs(smeltwise::fixed(mn_before * 0.78 / 0.82, 3));
    bool found = false;
    for (const QLabel* label : section->findChildren<QLabel*>()) {
      // The cell is found by its text alone, so the three decimals must match the format of the
      // table.
      found = found || label->text() == mn_today;
    }
    QVERIFY2(found, qPrintable("no cell shows today's Mn " + mn_today));
  }
};

QTEST_MAIN(TestLimits)
#include "tst_limits.moc"
