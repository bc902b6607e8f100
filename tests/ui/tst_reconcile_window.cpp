// Edit > "Reconcile a Month...": the window shows the sheet's month, reconciles it as the core
// does, puts the values found into the furnace settings, refuses what it cannot read naming the
// field, and keeps the figures typed as the sheet's.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "app_fixture.hpp"
#include "app_test_adapter.hpp"
#include "calculation/reconcile.hpp"
#include "chemistry/furnace_settings.hpp"
#include "common/number_text.hpp"
#include "entry/read_float.hpp"
#include "month_sheet.hpp"
#include "sheet/sheet.hpp"
#include "sheet_files.hpp"
#include "ui/furnace_settings_dialog.hpp"
#include "ui/reconcile_window.hpp"

using smeltwise::chemistry::MonthProduction;
using smeltwise::chemistry::Product;
using smeltwise::ui::ReconcileWindow;
using smeltwise::ui::testing::AppFixture;
using smeltwise::ui::testing::AppTestAdapter;
using smeltwise::ui::testing::RecordedBox;
using smeltwise::ui::testing::RecordingDialogs;
using smeltwise::ui::testing::ui;
namespace calculation = smeltwise::calculation;
namespace sheet = smeltwise::sheet;

namespace {

// Core texts are std::string and fromStdString reads them as UTF-8, so core names and messages can
// be compared directly with what the widgets show.
QString qs(const std::string& text) { return QString::fromStdString(text); }

// The window and the error and information boxes it raises share this title, so the box
// comparisons below use it too. Paste warnings carry a title of their own.
const QString kTitle = QStringLiteral("Reconcile a Month");

// The field a test names: "charged N" is the N-th listed row's Charged (MT), anything else a
// figure field's accessible name.
QLineEdit* field_of(const ReconcileWindow& window, const QString& name) {
  // N counts from 0 over the ores and then the reductants and fluxes. mid(8) drops the eight
  // characters of "charged ", so "charged 8" gives index 8, the ninth field. On the month sheet,
  // with its four ores, that is Reductant/Flux row 5.
  if (name.startsWith(QStringLiteral("charged "))) {
    return AppTestAdapter::charged_fields(window).at(name.mid(8).toULongLong());
  }
  return AppTestAdapter::figure_field(window, name);
}

// Opens the window from the Edit menu, shown as the modal run shows it, and runs `act` in it;
// fails the test when no window opens.
void in_window(AppFixture& f, const std::function<void(ReconcileWindow&)>& act) {
  // The hook below must return a bool, so QVERIFY, which leaves its function with a plain return,
  // cannot stand in it. The flag carries the outcome out to the check at the end.
  bool ran = false;
  f.dialogs.on_dialog = [&](QDialog& dialog) {
    auto* window = qobject_cast<ReconcileWindow*>(&dialog);
    // Another kind of dialog leaves `ran` false, so the test fails instead of passing without
    // `act` having run.
    if (window == nullptr) return false;
    ran = true;
    // The hook stands in for the modal run, so the window has to be shown here. Without it the
    // tests' isVisible() checks would say nothing about closing.
    window->show();
    act(*window);
    return false;
  };
  // trigger() calls the action's slots before it returns, so `act` has finished by the next line
  // and callers may read what it stored straight after in_window.
  ui(*f.app).reconcile_action()->trigger();
  // The hook holds references to `ran` and `act`, which end with this call, so it must not stay in
  // the fixture for a later dialog.
  f.dialogs.on_dialog = nullptr;
  // A failed QVERIFY returns from the function it stands in. Here, and inside an `act` lambda, the
  // test is marked failed but the calling test function still runs on.
  QVERIFY(ran);
}

}  // namespace

// Each test opens the same month file in an AppFixture of its own, acts inside in_window, and then
// checks the app and the recorded boxes once the window has been left. Expected figures come from
// running the core on a separately loaded copy of the sheet, so the tests compare window and core
// without fixed results. A slot ending in _data supplies the rows for the test of the same name,
// which runs once per row.
class TestReconcileWindow : public QObject {
  Q_OBJECT

 private:
  // One folder serves the whole run: it holds the month file and the file one test saves, and its
  // path goes to each AppFixture. It is removed with the test object.
  QTemporaryDir dir_;
  QString month_path_;
  // The expected side of the comparisons. It is set once in initTestCase and copied, not changed,
  // by tests that need a different month.
  sheet::Sheet month_sheet_;

  // The core's reconciliation of `month` on the month sheet, as the command-line program runs it.
  [[nodiscard]] smeltwise::Result<calculation::Reconciliation> core(
      const MonthProduction& month) const {
    // Takes whatever the core prints while reading and reconciling. The tests judge the returned
    // result, so this text is dropped.
    std::ostringstream console;
    // The sheet keeps its targets as texts, so Mn and Si must be read into numbers before the core
    // can use them.
    const double mn = smeltwise::entry::read_float(
        smeltwise::entry::text_of(month_sheet_.targets, "Mn %"), console);
    const double si = smeltwise::entry::read_float(
        smeltwise::entry::text_of(month_sheet_.targets, "Si %"), console);
    // The month is a parameter, apart from the other inputs taken from the sheet, so a test can
    // pass the figures typed in a window and still compare like with like.
    return calculation::reconcile(
        {month_sheet_.product, month_sheet_.ores, month_sheet_.reductants_fluxes, month,
         month_sheet_.furnace, mn, si},
        console);
  }

  // A window over the month sheet, opened as the user opens it.
  void open_month(AppFixture& f) const {
    QVERIFY(f.app->open_sheet_file(month_path_));
    // A sheet that opens with a message would shift the later checks, which count boxes from zero
    // and compare them by index.
    QVERIFY(f.dialogs.boxes.isEmpty());
  }

 private slots:
  // Qt Test runs this once, before the test functions. If a check here fails, those functions are
  // not run, so they may rely on the month file and its loaded copy.
  void initTestCase() {
    smeltwise::ui::testing::pin_c_locale();
    QVERIFY(dir_.isValid());
    month_path_ = dir_.filePath(QStringLiteral("month.json"));
    smeltwise::ui::testing::write_bytes(month_path_, smeltwise::ui::testing::month_sheet_bytes());
    // The copy is loaded from the very file the app opens, so a difference found later comes from
    // the app or the window, not from two sources of data.
    const auto loaded = sheet::load_sheet(month_path_.toStdString());
    QVERIFY2(loaded.has_value(), loaded.error().c_str());
    month_sheet_ = loaded.value();
  }

  void fields_are_filled_from_the_sheet() {
    AppFixture f(dir_.path());
    open_month(f);
    QCOMPARE(ui(*f.app).reconcile_action()->text(), QStringLiteral("Reconcile a Month..."));
    in_window(f, [&](ReconcileWindow& window) {
      QCOMPARE(window.windowTitle(), kTitle);
      QVERIFY(window.isModal());
      // The order matters: ores first, then reductants and fluxes, the same order that the
      // "charged N" names count in. The two tables keep their names under different column titles.
      std::vector<QString> names;
      for (const auto& row : month_sheet_.ores) names.push_back(qs(row.at("Ore Name")));
      for (const auto& row : month_sheet_.reductants_fluxes) {
        names.push_back(qs(row.at("Reductants & Fluxs Names")));
      }
      QCOMPARE(AppTestAdapter::charged_row_names(window), names);
      QStringList charged;
      for (const QLineEdit* field : AppTestAdapter::charged_fields(window)) {
        charged << field->text();
      }
      // Rows 5, 6 and 8 were not charged and show an empty field, not "0". The tests that clear or
      // fill rows build on these positions.
      QCOMPARE(charged, QStringList({"10700", "2970", "7680", "8140", "7460", "", "", "1950", ""}));
      const QList<std::pair<QString, QString>> figures{
          {"Metal tapped, MT", "11400"},    {"Metal tapped, Mn %", "75.4"},
          {"Metal tapped, Fe %", "16.1"},   {"Metal tapped, Si %", "1.1"},
          {"Metal tapped, P %", "0.11"},    {"Metal tapped, C %", "6.9"},
          {"Slag tapped, MT", "9600"},      {"Slag tapped, MnO %", "31.5"},
          {"Slag tapped, FeO %", "2.8"},    {"Slag tapped, SiO2 %", "30.5"},
          {"Energy metered (MWh)", "27400"}};
      for (const auto& [name, text] : figures) {
        QLineEdit* field = AppTestAdapter::figure_field(window, name);
        QVERIFY2(field != nullptr, qPrintable(name));
        QCOMPARE(field->text(), text);
      }
      // Nothing has been reconciled yet, so there are no values to take over and the table has no
      // rows.
      QVERIFY(!AppTestAdapter::use_settings_button(window)->isEnabled());
      QCOMPARE(AppTestAdapter::reconcile_table(window)->rowCount(), 0);
      QTest::mouseClick(AppTestAdapter::close_button(window), Qt::LeftButton);
      QVERIFY(!window.isVisible());
    });
    // Closed unchanged: the month and the sheet are as they were.
    QVERIFY(f.app->month_production() == month_sheet_.production);
    QVERIFY(!f.app->is_modified());
    QVERIFY(f.dialogs.boxes.isEmpty());
  }

  // The window shows what the core finds for the same sheet, with the command-line decimals.
  void reconcile_shows_the_core_figures() {
    const auto expected = core(month_sheet_.production);
    QVERIFY2(expected.has_value(), expected.error().c_str());
    const calculation::Reconciliation& r = expected.value();
    // Both checks guard the loops below: the table is compared over exactly four rows, and an
    // empty list of changes would let the notes check pass without testing anything.
    QCOMPARE(r.elements.size(), std::size_t{4});
    QVERIFY(!r.changes.empty());
    AppFixture f(dir_.path());
    open_month(f);
    in_window(f, [&](ReconcileWindow& window) {
      // The default button is the one Enter presses in a dialog.
      QVERIFY(AppTestAdapter::reconcile_button(window)->isDefault());
      QTest::mouseClick(AppTestAdapter::reconcile_button(window), Qt::LeftButton);
      // value(0) gives an empty box when the list has none, so the failure text can be formed
      // whether or not a box was recorded.
      QVERIFY2(f.dialogs.boxes.isEmpty(), qPrintable(f.dialogs.boxes.value(0).text));
      const QTableWidget* table = AppTestAdapter::reconcile_table(window);
      QCOMPARE(table->columnCount(), 7);
      QStringList headers;
      for (int c = 0; c < 7; ++c) headers << table->horizontalHeaderItem(c)->text();
      QCOMPARE(headers, QStringList({"Element", "Charged MT", "In metal MT", "Recovery",
                                     "Today's setting", "In slag MT", "Closure"}));
      QCOMPARE(table->rowCount(), 4);
      // A figure the core could not give is an empty optional and must show as "-", so that it is
      // not taken for a measured 0.
      const auto opt = [](const std::optional<double>& v, int decimals) {
        return v ? qs(smeltwise::fixed(*v, decimals)) : QStringLiteral("-");
      };
      // Tonnes have three decimals, recovery and closure four. The setting goes through
      // setting_text, because it may be more than a plain number with fixed decimals.
      for (int row = 0; row < 4; ++row) {
        const auto& e = r.elements[static_cast<std::size_t>(row)];
        const QStringList want{qs(e.element),
                               qs(smeltwise::fixed(e.charged_mt, 3)),
                               qs(smeltwise::fixed(e.in_metal_mt, 3)),
                               opt(e.recovery, 4),
                               qs(smeltwise::chemistry::setting_text(e.setting)),
                               opt(e.in_slag_mt, 3),
                               opt(e.closure, 4)};
        QStringList shown;
        for (int c = 0; c < 7; ++c) shown << table->item(row, c)->text();
        QCOMPARE(shown, want);
      }
      const QString summary = AppTestAdapter::reconcile_summary(window);
      // The month sheet meters 27400 MWh over 11400 MT of metal, so the core has an energy figure
      // and the optional can be read.
      QVERIFY2(summary.contains(QStringLiteral("Energy metered: %1 kWh per MT of metal")
                                    .arg(qs(smeltwise::fixed(*r.kwh_per_mt, 1)))),
               qPrintable(summary));
      QVERIFY2(summary.contains(QStringLiteral("Heat loss: %1 kWh per MT of metal (today's "
                                               "setting %2)")
                                    .arg(qs(smeltwise::fixed(*r.loss_kwh_per_mt, 1)),
                                         qs(smeltwise::chemistry::setting_text(r.loss_setting)))),
               qPrintable(summary));
      const QString notes = AppTestAdapter::reconcile_notes(window);
      for (const std::string& change : r.changes) {
        QVERIFY2(notes.contains(qs(change)), qPrintable(notes));
      }
      for (const std::string& warning : r.warnings) {
        QVERIFY2(notes.contains(qs(warning)), qPrintable(notes));
      }
      // With no warnings the notes must say so in words, so that silence is not read as a check
      // left out.
      if (r.warnings.empty()) QVERIFY(notes.contains(QStringLiteral("Warnings: none")));
      QVERIFY(AppTestAdapter::use_settings_button(window)->isEnabled());
      // A figure edited afterwards is not the month reconciled: its settings are withheld.
      QTest::keyClicks(field_of(window, QStringLiteral("Energy metered (MWh)")), "0");
      QVERIFY(!AppTestAdapter::use_settings_button(window)->isEnabled());
      QTest::keyClick(&window, Qt::Key_Escape);
      QVERIFY(!window.isVisible());
    });
    // Reconciling and leaving with Escape must not touch the settings: they change through the Use
    // These Settings button alone, and without it the product still has none of its own.
    QVERIFY(!f.app->furnace_settings(Product::hc_femn).has_value());
  }

  // The Carbon group shows the core's carbon of the month with the command-line decimals, and
  // Use These Settings puts the excess found in beside the recoveries and the heat loss.
  void the_carbon_group_shows_the_core_carbon() {
    const auto expected = core(month_sheet_.production);
    QVERIFY2(expected.has_value(), expected.error().c_str());
    const calculation::CarbonReconciliation& c = expected->carbon;
    // The excess is dereferenced below and the reductants drive the table loop, so both must be
    // there for the comparison to mean anything.
    QVERIFY(c.excess_found.has_value());
    QVERIFY(!c.reductants.empty());
    AppFixture f(dir_.path());
    open_month(f);
    in_window(f, [&](ReconcileWindow& window) {
      QTest::mouseClick(AppTestAdapter::reconcile_button(window), Qt::LeftButton);
      QVERIFY2(f.dialogs.boxes.isEmpty(), qPrintable(f.dialogs.boxes.value(0).text));
      const auto fx = [](double v, int decimals) { return qs(smeltwise::fixed(v, decimals)); };
      // The whole text is compared, not searched, so a missing, added or reordered line fails. The
      // 0.15 is the setting in force before anything is taken over.
      QCOMPARE(
          AppTestAdapter::carbon_summary(window),
          QStringList(
              {QStringLiteral("Carbon charged: %1 MT, %2 kg per MT of metal")
                   .arg(fx(c.charged_mt, 3), fx(c.charged_kg_per_mt, 1)),
               QStringLiteral("Reduction %1 MT, metal %2 MT")
                   .arg(fx(c.reduction_mt, 3), fx(c.metal_mt, 3)),
               QStringLiteral("Carbon excess found: %1 (today's setting 0.15)")
                   .arg(fx(*c.excess_found, 4)),
               QStringLiteral("Carbon charged %1 times today's need").arg(fx(c.ratio_to_need, 3))})
              .join(QLatin1Char('\n')));
      const QTableWidget* table = AppTestAdapter::carbon_table(window);
      QStringList headers;
      for (int col = 0; col < table->columnCount(); ++col)
        headers << table->horizontalHeaderItem(col)->text();
      QCOMPARE(headers,
               QStringList({"Reductant", "C kg per MT of metal", "Charged kg per MT of metal"}));
      QCOMPARE(table->rowCount(), static_cast<int>(c.reductants.size()));
      for (int row = 0; row < table->rowCount(); ++row) {
        const auto& rc = c.reductants[static_cast<std::size_t>(row)];
        QCOMPARE(table->item(row, 0)->text(), qs(rc.name));
        QCOMPARE(table->item(row, 1)->text(), fx(rc.carbon_kg_per_mt, 1));
        QCOMPARE(table->item(row, 2)->text(), fx(rc.kg_per_mt, 1));
      }
      // The reconciliation above has to come first, because the button is disabled until there is
      // a result.
      QTest::mouseClick(AppTestAdapter::use_settings_button(window), Qt::LeftButton);
      // Against the excess just put in, the month's carbon is today's need.
      QVERIFY2(
          AppTestAdapter::carbon_summary(window).contains(
              QStringLiteral("Carbon excess found: %1 (today's setting %2)")
                  .arg(fx(*c.excess_found, 4),
                       qs(smeltwise::chemistry::setting_text(expected->settings.carbon_excess)))),
          qPrintable(AppTestAdapter::carbon_summary(window)));
      QTest::mouseClick(AppTestAdapter::close_button(window), Qt::LeftButton);
    });
    const auto used = f.app->furnace_settings(Product::hc_femn);
    QVERIFY(used.has_value());
    // The setting is stored with the four decimals shown, not at full precision: 0.12346 becomes
    // 1234.6, rounds to 1235 and is kept as 0.1235.
    QCOMPARE(used->carbon_excess, std::round(*c.excess_found * 1e4) / 1e4);
    // Had the excess found equalled the old setting, the checks above would pass even if nothing
    // had been put in.
    QVERIFY(used->carbon_excess != 0.15);
  }

  // A month the core refuses: exactly its text in one error box, and nothing else changes.
  void a_faulty_month_shows_the_core_text_data() {
    QTest::addColumn<QStringList>("cleared");
    // All six metal figures have to go together. With some left, the window itself would refuse
    // the first gap as a missing value and the core would not be asked.
    QTest::newRow("no metal") << QStringList{"Metal tapped, MT",   "Metal tapped, Mn %",
                                             "Metal tapped, Fe %", "Metal tapped, Si %",
                                             "Metal tapped, P %",  "Metal tapped, C %"};
    // These are the rows the month sheet fills; 5, 6 and 8 are empty already, so all nine are
    // empty afterwards.
    QTest::newRow("nothing charged") << QStringList{"charged 0", "charged 1", "charged 2",
                                                    "charged 3", "charged 4", "charged 7"};
  }
  void a_faulty_month_shows_the_core_text() {
    QFETCH(QStringList, cleared);
    AppFixture f(dir_.path());
    open_month(f);
    QString core_text;
    in_window(f, [&](ReconcileWindow& window) {
      for (const QString& name : cleared) field_of(window, name)->clear();
      QTest::mouseClick(AppTestAdapter::reconcile_button(window), Qt::LeftButton);
      // The figures as typed, which the core then refuses.
      const auto refused = core(f.app->month_production());
      QVERIFY(!refused.has_value());
      core_text = qs(refused.error());
      QCOMPARE(AppTestAdapter::reconcile_table(window)->rowCount(), 0);
      QVERIFY(!AppTestAdapter::use_settings_button(window)->isEnabled());
    });
    // The window is not closed by a button here, so the one box must come from Reconcile.
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0], RecordingDialogs::error_box(kTitle, core_text));
    QVERIFY(!f.app->furnace_settings(Product::hc_femn).has_value());
  }

  // Use These Settings is the settings dialog's OK with the values found typed in.
  void use_these_settings_changes_the_furnace_settings() {
    const auto expected = core(month_sheet_.production);
    QVERIFY2(expected.has_value(), expected.error().c_str());
    const calculation::Reconciliation& r = expected.value();
    const auto defaults = smeltwise::chemistry::default_furnace_settings(Product::hc_femn);
    // The values found must differ from the defaults, or equal settings further down would not
    // prove that the button changed them.
    QVERIFY(r.settings.recovery.Mn != defaults.recovery.Mn);
    QVERIFY(r.settings.energy.loss != defaults.energy.loss);

    AppFixture f(dir_.path());
    open_month(f);
    in_window(f, [&](ReconcileWindow& window) {
      QPushButton* use = AppTestAdapter::use_settings_button(window);
      QTest::mouseClick(AppTestAdapter::reconcile_button(window), Qt::LeftButton);
      QTest::mouseClick(use, Qt::LeftButton);
      QVERIFY(f.app->is_modified());
      // The whole settings object is compared, so a value changed beyond those the core found
      // would fail too.
      QVERIFY(f.app->furnace_settings(Product::hc_femn) == r.settings);
      QCOMPARE(f.dialogs.boxes.size(), 1);
      const RecordedBox& box = f.dialogs.boxes[0];
      QCOMPARE(box.kind, RecordedBox::Kind::information);
      QCOMPARE(box.title, kTitle);
      for (const std::string& change : r.changes) {
        QVERIFY2(box.text.contains(qs(change)), qPrintable(box.text));
      }
      // The values are today's now: the table says so and there is nothing more to use.
      QVERIFY(!use->isEnabled());
      const QTableWidget* table = AppTestAdapter::reconcile_table(window);
      QCOMPARE(table->rowCount(), 4);
      for (int row = 0; row < table->rowCount(); ++row) {
        // Column 3 is the recovery and column 4 today's setting. They are compared as numbers
        // because their texts may differ in trailing zeros: "0.7800" and "0.78" are the same
        // value.
        QCOMPARE(table->item(row, 4)->text().toDouble(), table->item(row, 3)->text().toDouble());
      }
      QVERIFY(AppTestAdapter::reconcile_notes(window).contains(
          QStringLiteral("The settings found are today's.")));
      QTest::mouseClick(AppTestAdapter::close_button(window), Qt::LeftButton);
    });
    // The settings dialog opens on them.
    QString mn_shown;
    // in_window accepts the reconcile window alone, so this dialog needs a hook of its own. If it
    // does not open, mn_shown stays empty and the comparison below fails.
    f.dialogs.on_dialog = [&](QDialog& dialog) {
      if (auto* settings = qobject_cast<smeltwise::ui::FurnaceSettingsDialog*>(&dialog)) {
        mn_shown = settings->field(QStringLiteral("Mn recovery"))->text();
      }
      return false;
    };
    ui(*f.app).furnace_action()->trigger();
    QCOMPARE(mn_shown, qs(smeltwise::chemistry::setting_text(*r.settings.recovery.Mn)));
  }

  void an_unreadable_figure_is_refused_naming_its_field_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Messages count rows from 1 within their own table: "charged 1" is Ore row 2, and "charged 8"
    // in the next row is Reductant/Flux row 5.
    QTest::newRow("charged not a number")
        << "charged 1"
        << "12,5"
        << "Ore row 2 'Namaqua Flats carbonate ore', Charged (MT): '12,5' is not a number (write "
           "the decimal point as a point: 12.5)";
    QTest::newRow("charged below zero")
        << "charged 8"
        << "-3"
        << "Reductant/Flux row 5 'Quartzite', Charged (MT): -3 is below 0";
    QTest::newRow("a percentage above 100") << "Slag tapped, MnO %"
                                            << "120"
                                            << "Slag tapped, MnO %: 120 % is above 100 %";
    // The exponent form is read as a number first and then fails the upper limit. The message
    // writes it out in full as 2000000000.
    QTest::newRow("tonnes past any month")
        << "Metal tapped, MT"
        << "2e9"
        << "Metal tapped, MT: 2000000000 MT is above 1000000000 MT";
    // Zero and empty differ: an empty field means the figure was not taken, while a typed 0 is
    // refused. The same holds for the energy below.
    QTest::newRow("no metal tapped is no figure")
        << "Metal tapped, MT"
        << "0"
        << "Metal tapped, MT: give a figure above 0 MT, or leave it empty";
    QTest::newRow("no energy metered is no figure")
        << "Energy metered (MWh)"
        << "0"
        << "Energy metered (MWh): give a figure above 0 MWh, or leave it empty";
    // The metal analysis is all or nothing. One emptied field among six filled ones is named as
    // the gap.
    QTest::newRow("a metal with a figure missing")
        << "Metal tapped, Si %"
        << ""
        << "Metal tapped, Si %: a value is needed (give all of MT, Mn %, Fe %, Si %, P %, C %, or "
           "none of them)";
  }
  // Reconcile and Close both refuse it; the window stays and the sheet's month is as it was.
  void an_unreadable_figure_is_refused_naming_its_field() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    AppFixture f(dir_.path());
    open_month(f);
    in_window(f, [&](ReconcileWindow& window) {
      field_of(window, field)->setText(text);
      QTest::mouseClick(AppTestAdapter::reconcile_button(window), Qt::LeftButton);
      QCOMPARE(AppTestAdapter::reconcile_table(window)->rowCount(), 0);
      // Close reads the fields as Reconcile does, so it raises the same box a second time and must
      // leave the window open, with the faulty text still there to correct.
      QTest::mouseClick(AppTestAdapter::close_button(window), Qt::LeftButton);
      QVERIFY(window.isVisible());
    });
    QCOMPARE(f.dialogs.boxes.size(), 2);
    QCOMPARE(f.dialogs.boxes[0], RecordingDialogs::error_box(kTitle, message));
    QCOMPARE(f.dialogs.boxes[1], RecordingDialogs::error_box(kTitle, message));
    // None of the month is taken in when one field fails, not even the fields that could be read.
    QVERIFY(f.app->month_production() == month_sheet_.production);
    QVERIFY(!f.app->is_modified());
  }

  // The figures typed are the sheet's whichever way the window is left, and a new row's tonnes
  // join the month.
  void figures_typed_are_kept_data() {
    QTest::addColumn<QString>("leave");
    QTest::newRow("Close") << "close";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Reconcile") << "reconcile";
  }
  void figures_typed_are_kept() {
    QFETCH(QString, leave);
    AppFixture f(dir_.path());
    open_month(f);
    in_window(f, [&](ReconcileWindow& window) {
      field_of(window, QStringLiteral("Energy metered (MWh)"))->setText(QStringLiteral("28000"));
      field_of(window, QStringLiteral("charged 8"))->setText(QStringLiteral("12.5"));
      if (leave == "close") {
        QTest::mouseClick(AppTestAdapter::close_button(window), Qt::LeftButton);
      } else if (leave == "escape") {
        QTest::keyClick(&window, Qt::Key_Escape);
      } else {
        // Called directly for its result: true means the figures were read and the core accepted
        // them. The window stays open here, so the month must have reached the app without a
        // close.
        QVERIFY(window.reconcile());
      }
    });
    QVERIFY2(f.dialogs.boxes.isEmpty(), qPrintable(f.dialogs.boxes.value(0).text));
    MonthProduction expected = month_sheet_.production;
    expected.energy_mwh = 28000.0;
    // Field 8 less the four ores is index 4 among the reductants and fluxes, so the list needs
    // five entries before that one can be set. Rows added in between count as not charged.
    expected.rfs_charged_mt.resize(5);
    expected.rfs_charged_mt[4] = 12.5;
    QVERIFY(f.app->month_production() == expected);
    QVERIFY(f.app->is_modified());
  }

  // A month kept in a spreadsheet: a column pasted into the first Charged (MT) field fills the
  // rows downwards, a decimal comma read as the point; what cannot be read is named at once and
  // leaves its field empty, and lines past the last row are counted, not lost unseen.
  void a_column_pastes_down_the_rows_charged() {
    AppFixture f(dir_.path());
    open_month(f);
    in_window(f, [&](ReconcileWindow& window) {
      // A result must exist before the paste, or the later check that the button is disabled would
      // pass without the paste having done anything.
      QVERIFY(window.reconcile());
      QVERIFY(AppTestAdapter::use_settings_button(window)->isEnabled());
      QGuiApplication::clipboard()->setText(
          "2700\r\n740,5\r\n1,234\r\nabc\r\n\r\n5\r\n6\r\n7\r\n"
          "8\r\n9\r\n10\r\n");
      QTest::keyClick(field_of(window, "charged 0"), Qt::Key_V, Qt::ControlModifier);
      QStringList charged;
      for (const QLineEdit* field : AppTestAdapter::charged_fields(window))
        charged << field->text();
      // Refused and blank lines empty their fields. If the old 7680, 8140 and 7460 stayed, they
      // would mix with the pasted month unnoticed.
      QCOMPARE(charged, QStringList({"2700", "740.5", "", "", "", "5", "6", "7", "8"}));
      // Settings found from the figures before the paste are not the month's.
      QVERIFY(!AppTestAdapter::use_settings_button(window)->isEnabled());
      const std::vector<QString> names = AppTestAdapter::charged_row_names(window);
      QCOMPARE(f.dialogs.boxes.size(), 1);
      QCOMPARE(f.dialogs.boxes[0],
               RecordingDialogs::warning_box(
                   "Paste Warning",
                   "Pasted values could not be read and were not taken:\n" + names[2] +
                       ", Charged (MT): '1,234' (a thousands separator or a decimal comma: write "
                       "1234 or 1.234)\n" +
                       names[3] +
                       ", Charged (MT): 'abc'\n"
                       "2 pasted values had no field to go to and were not taken."));
    });
  }

  // An analysis row fills its group across from the field pasted into; a single value goes into
  // its one field.
  void an_analysis_row_pastes_across() {
    AppFixture f(dir_.path());
    open_month(f);
    in_window(f, [&](ReconcileWindow& window) {
      // Six values separated by tabs match the six metal fields, so nothing is left over from this
      // paste.
      QGuiApplication::clipboard()->setText("11500\t75,8\t15,9\t1,2\t0,12\t6,8");
      QTest::keyClick(field_of(window, "Metal tapped, MT"), Qt::Key_V, Qt::ControlModifier);
      // Pasting starts at MnO, the second slag field, so the slag tonnes keep 9600. Three fields
      // remain for four values, and the 12 has nowhere to go: it must not spill into the energy
      // field.
      QGuiApplication::clipboard()->setText("31,0\t2,9\t30,0\t12");
      QTest::keyClick(field_of(window, "Slag tapped, MnO %"), Qt::Key_Insert, Qt::ShiftModifier);
      // Surrounding blanks are dropped and the comma becomes a point, giving "27500.5".
      QGuiApplication::clipboard()->setText(" 27500,5 ");
      QTest::keyClick(field_of(window, "Energy metered (MWh)"), Qt::Key_V, Qt::ControlModifier);
      const QList<std::pair<QString, QString>> figures{
          {"Metal tapped, MT", "11500"},      {"Metal tapped, Mn %", "75.8"},
          {"Metal tapped, Fe %", "15.9"},     {"Metal tapped, Si %", "1.2"},
          {"Metal tapped, P %", "0.12"},      {"Metal tapped, C %", "6.8"},
          {"Slag tapped, MT", "9600"},        {"Slag tapped, MnO %", "31.0"},
          {"Slag tapped, FeO %", "2.9"},      {"Slag tapped, SiO2 %", "30.0"},
          {"Energy metered (MWh)", "27500.5"}};
      for (const auto& [name, text] : figures) QCOMPARE(field_of(window, name)->text(), text);
      // Comparing the full list shows that the first and third pastes raised no box.
      QCOMPARE(f.dialogs.boxes,
               QList({RecordingDialogs::warning_box(
                   "Paste Warning", "1 pasted value had no field to go to and was not taken.")}));
      QVERIFY(window.reconcile());
    });
  }

  // A month saved and opened again shows its figures as they were typed: "31.0" stays "31.0",
  // "0.110" stays "0.110", where their numbers would show "31" and "0.11".
  void figures_come_back_as_typed() {
    const QString saved = dir_.filePath(QStringLiteral("typed.json"));
    {
      // This app ends with the block before the second one opens the file, so the texts checked
      // later can only have come from the saved sheet.
      AppFixture f(dir_.path());
      open_month(f);
      in_window(f, [&](ReconcileWindow& window) {
        field_of(window, "Slag tapped, MnO %")->setText("31.0");
        // The leading blank is not part of the figure and is gone on return, while the trailing
        // zero stays.
        field_of(window, "Metal tapped, P %")->setText(" 0.110");
        field_of(window, "charged 1")->setText("2970.00");
        // 2.74e4 equals the 27400 already in the sheet, so this text survives only if a changed
        // spelling is kept even when the number is the same.
        field_of(window, "Energy metered (MWh)")->setText("2.74e4");
        QTest::mouseClick(AppTestAdapter::close_button(window), Qt::LeftButton);
      });
      // The name must be queued before the call, as the recorded save dialog answers from this
      // queue.
      f.dialogs.save_sheet_names.enqueue(saved);
      QVERIFY(f.app->save_sheet_as());
      QVERIFY2(f.dialogs.boxes.isEmpty(), qPrintable(f.dialogs.boxes.value(0).text));
    }
    AppFixture f(dir_.path());
    QVERIFY(f.app->open_sheet_file(saved));
    QVERIFY2(f.dialogs.boxes.isEmpty(), qPrintable(f.dialogs.boxes.value(0).text));
    in_window(f, [&](ReconcileWindow& window) {
      QCOMPARE(field_of(window, "Slag tapped, MnO %")->text(), QString("31.0"));
      QCOMPARE(field_of(window, "Metal tapped, P %")->text(), QString("0.110"));
      QCOMPARE(field_of(window, "charged 1")->text(), QString("2970.00"));
      QCOMPARE(field_of(window, "Energy metered (MWh)")->text(), QString("2.74e4"));
      QCOMPARE(field_of(window, "Metal tapped, Mn %")->text(), QString("75.4"));
      QVERIFY(window.reconcile());
    });
    // Showing and reconciling unedited figures must not mark the sheet as changed, even where
    // their texts differ from the usual spelling of the number.
    QVERIFY(!f.app->is_modified());
    // Beside the kept texts, the month holds the numbers they stand for, which the core calculates
    // with.
    QCOMPARE(f.app->month_production().slag->MnO, 31.0);
    QCOMPARE(f.app->month_production().metal->P, 0.11);
  }

  void clear_all_data_clears_the_month() {
    AppFixture f(dir_.path());
    open_month(f);
    f.app->clear_all_data();
    // The month goes with the rest of the sheet's data, so that old tonnes cannot be reconciled
    // against a newly entered sheet.
    QVERIFY(f.app->month_production().empty());
  }
};

// Supplies main() with the application object the widgets need. The class with Q_OBJECT is defined
// in this source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestReconcileWindow)
#include "tst_reconcile_window.moc"
