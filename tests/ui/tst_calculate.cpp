// The Calculate command from the window: whole calculations from pasted example sheets to the
// results window's texts, the boxes that stop it, the progress window and the one-at-a-time
// results window.
#include <QClipboard>
#include <QComboBox>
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
#include "calculation/assessment.hpp"
#include "calculation/calculation.hpp"
#include "chemistry/constants.hpp"
#include "chemistry/recovery.hpp"
#include "common/number_text.hpp"
#include "entry/read_float.hpp"
#include "result_cells.hpp"
#include "sheet/sheet.hpp"
#include "sheet_paste.hpp"
#include "ui/grid.hpp"
#include "ui/progress_window.hpp"
#include "ui/results_window.hpp"

using smeltwise::ui::App;
using smeltwise::ui::Grid;
using smeltwise::ui::ResultsWindow;
using smeltwise::ui::testing::AppFixture;
using smeltwise::ui::testing::BALANCE;
using smeltwise::ui::testing::METAL;
using smeltwise::ui::testing::paste_block;
using smeltwise::ui::testing::qs;
using smeltwise::ui::testing::RecordedBox;
using smeltwise::ui::testing::RecordingDialogs;
using smeltwise::ui::testing::SLAG;
using smeltwise::ui::testing::text_at;
using smeltwise::ui::testing::to_tsv;
using smeltwise::ui::testing::ui;
namespace chemistry = smeltwise::chemistry;
namespace calculation = smeltwise::calculation;
namespace entry = smeltwise::entry;

namespace {

// What the core alone makes of a sheet: the reference the window must show.
struct Reference {
  // run_calculation fills this first; its ores, rfs, lines and T are the inputs of the assessment
  // below, so the two always describe the same charge.
  calculation::CalculationOutcome outcome;
  // Stays default-constructed when assess_charge yields nothing. The tests that compare its
  // figures first check that the status is solved and then that the charge has lines.
  calculation::ChargeAssessment assessment;
  // The text of the "Fe %" target after the run, kept as text because the window must show the
  // same digits.
  QString fe_by_difference;
};

// Stands in for the window during the reference run: boxes are dropped, and progress ends at once.
// Only target writes have an effect, since the figures read after the run depend on them.
class SilentHooks final : public calculation::CalculationHooks {
 public:
  // Keeps a reference to the caller's map, not a copy, so the map must outlive the hooks. In
  // reference_of both are locals, and the map is declared first.
  explicit SilentHooks(entry::FieldTexts& targets) : targets_(targets) {}
  void show_box(const smeltwise::Box&) override {}
  // Replaces an existing title or adds a new one, so a later text_of on the same map sees what the
  // calculation wrote, for example a corrected "C %".
  void write_target(const std::string& title, const std::string& text) override {
    targets_.insert_or_assign(title, text);
  }
  // True counts as progress run to its end, so the reference run goes on to the optimiser without
  // a window or a pause.
  bool run_progress() override { return true; }

 private:
  entry::FieldTexts& targets_;
};

// run_calculation wants a log. The reference run's messages go nowhere, so they can't mix with the
// fixture's log, whose lines the tests check one by one.
class NullLog final : public smeltwise::log::Log {
 public:
  void info(std::string_view) override {}
  void warning(std::string_view) override {}
  void error(std::string_view) override {}
};

// Runs the sheet through the core without a window, then repeats the assessment that the results
// window shows. The order matters: the target texts are read only after run_calculation, because
// the hooks may have changed them by then.
Reference reference_of(const smeltwise::sheet::Sheet& sheet) {
  Reference ref;
  calculation::CalculationInput input{sheet.product, sheet.targets, sheet.ores,
                                      sheet.reductants_fluxes};
  // A second copy beside the one in input. The hooks write here, so the sheet stays as loaded and
  // can still be pasted into the grids or compared with them afterwards.
  entry::FieldTexts targets = sheet.targets;
  SilentHooks hooks(targets);
  NullLog log;
  std::ostringstream console;
  ref.outcome = calculation::run_calculation(input, hooks, {console, log});
  ref.fe_by_difference = qs(std::string(entry::text_of(targets, "Fe %")));
  // Read from the map the hooks wrote to, not from the sheet, so a C that the calculation
  // corrected is the one that gets assessed.
  const double c = entry::read_float(entry::text_of(targets, "C %"), console);
  // The recovery depends on the product and on the Mn and Si targets, so these too are taken as
  // they stand after the run.
  const auto rec = chemistry::current_recovery(sheet.product, entry::text_of(targets, "Mn %"),
                                               entry::text_of(targets, "Si %"), console);
  const auto assessed = calculation::assess_charge(ref.outcome.ores, ref.outcome.rfs,
                                                   ref.outcome.result.lines, ref.outcome.T, c, rec);
  if (assessed) ref.assessment = *assessed;
  return ref;
}

// A sheet's rows pasted into the grids and its product and targets set, as a user would.
void fill_from_sheet(App& app, const smeltwise::sheet::Sheet& sheet) {
  // The block starts at the top left cell and its columns follow ORE_COLUMNS. The grid must have
  // the same column order, or values would land under the wrong titles.
  paste_block(ui(*ui(app).ores_grid()).entries()[0][0], to_tsv(sheet.ores, chemistry::ORE_COLUMNS));
  paste_block(ui(*ui(app).rf_grid()).entries()[0][0],
              to_tsv(sheet.reductants_fluxes, chemistry::RF_COLUMNS));
  ui(app).product_var()->set(qs(std::string(chemistry::product_name(sheet.product))));
  // Each target of the sheet is written straight into its field. A test that wants another value,
  // such as C 7.3, has to write it after this function, or the sheet's text would replace it.
  for (const auto& [title, text] : sheet.targets) app.write_target(qs(title), qs(text));
}

// Copies the records from index from to the end. An index equal to the size gives an empty list; a
// larger one would put the first iterator past the end, so callers pass a count taken earlier from
// the same log.
std::vector<std::string> messages_from(const std::vector<std::string>& records, std::size_t from) {
  return {records.begin() + static_cast<long>(from), records.end()};
}

}  // namespace

// Every test builds its own AppFixture, so fields, recorded boxes, log and console start afresh
// each time. Only the temporary folder is shared between them.
class TestCalculate : public QObject {
  Q_OBJECT

 private:
  // Its path goes to every fixture, so it has to live as long as the test object. QTemporaryDir
  // removes the folder when it is destroyed.
  QTemporaryDir folder_;

  // Only a name, an oxide and a cost: an ore that can never make manganese metal.
  static void fill_hopeless_ore(App& app) {
    // Typed key by key, as a user would do it. The cost is there so that the row passes the rule
    // that a row with data needs one; without it that box would come up instead of the refusal or
    // the failed optimisation the tests look for.
    QTest::keyClicks(ui(app).ores_grid()->field(0, "Ore Name"), "Sand");
    QTest::keyClicks(ui(app).ores_grid()->field(0, "SiO2 %"), "50");
    QTest::keyClicks(ui(app).ores_grid()->field(0, "Cost/MT"), "10");
  }

 private slots:
  void initTestCase() { smeltwise::ui::testing::pin_c_locale(); }

  // Qt Test calls this after each test function and each data row. Deferred deletions normally
  // wait for an event loop, so they are carried out here by hand; otherwise closed windows could
  // still be among the top-level widgets when the next test starts.
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The Fe texts are written out rather than computed, which ties both the core and the window to
  // a known figure. For HC FeMn it is 100 - (75 + 1.5 + 7 + 0.20 + 0.05) = 16.25.
  void whole_calculation_data() {
    QTest::addColumn<QString>("sheet_file");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("fe_by_difference");
    QTest::newRow("HC FeMn example") << "hc_femn.json"
                                     << "HC FeMn"
                                     << "16.25";
    QTest::newRow("HC SiMn example") << "hc_simn.json"
                                     << "HC SiMn"
                                     << "19.70";
  }

  // Solves the same sheet twice, once through the core alone and once through the grids and the
  // command, then compares the window's cells with the core's figures formatted to the same number
  // of decimals.
  void whole_calculation() {
    QFETCH(QString, sheet_file);
    QFETCH(QString, product);
    QFETCH(QString, fe_by_difference);
    const auto loaded = smeltwise::sheet::load_sheet(
        std::string(SMELTWISE_SOURCE_DIR "/examples/") + sheet_file.toStdString());
    QVERIFY2(loaded.has_value(), loaded.error().c_str());
    const smeltwise::sheet::Sheet& sheet = *loaded;
    const Reference ref = reference_of(sheet);
    // Checked before any window exists: with an unsolved reference the comparisons further down
    // would have no charge to compare with. The casts to int let a mismatch print as numbers.
    QCOMPARE(int(ref.outcome.status), int(calculation::CalculationOutcome::Status::solved));
    QCOMPARE(ref.fe_by_difference, fe_by_difference);

    AppFixture f(folder_.path());
    App& app = *f.app;
    fill_from_sheet(app, sheet);
    // The paste reproduced every text of the sheet, derived columns included.
    for (std::size_t r = 0; r < sheet.ores.size(); ++r)
      for (std::string_view c : chemistry::ORE_COLUMNS)
        QCOMPARE(ui(app).ores_grid()->field(int(r), qs(std::string(c)))->text(),
                 qs(std::string(entry::text_of(sheet.ores[r], c))));
    for (std::size_t r = 0; r < sheet.reductants_fluxes.size(); ++r)
      for (std::string_view c : chemistry::RF_COLUMNS)
        QCOMPARE(ui(app).rf_grid()->field(int(r), qs(std::string(c)))->text(),
                 qs(std::string(entry::text_of(sheet.reductants_fluxes[r], c))));
    QCOMPARE(ui(app).product_combo()->currentText(), product);
    // Counted after the filling and just before the command, so that whatever was logged earlier
    // doesn't shift the indexes checked below.
    const std::size_t logged_before = f.log.lines().size();

    app.calculate();

    // The failure message quotes the first box. The inner test keeps boxes[0] from being touched
    // when the list is empty, which is the passing case.
    QVERIFY2(f.dialogs.boxes.isEmpty(),
             qPrintable(f.dialogs.boxes.isEmpty() ? "" : f.dialogs.boxes[0].text));
    // A full progress run makes 101 pauses of 60 ms, 6060 ms in all. A lower count would mean that
    // the run ended early, as it does when the progress window is closed.
    QCOMPARE(f.dialogs.pause_count, 101);
    QCOMPARE(f.dialogs.paused_ms, 101LL * 60);
    QVERIFY(!ui(app).progress_window());
    const auto logged = messages_from(f.log.lines(), logged_before);
    // Three opening messages and the closing one are fixed; others may stand between them. The
    // size check also keeps the indexes and back() within the list.
    QVERIFY(logged.size() >= 4);
    QCOMPARE(logged[0], std::string("INFO - Starting calculation process"));
    QCOMPARE(logged[1], "INFO - Product selected: " + product.toStdString());
    QCOMPARE(logged[2], std::string("INFO - Starting optimization process"));
    QCOMPARE(logged.back(), "INFO - Optimization successful - total cost: " +
                                smeltwise::fixed(ref.outcome.result.total_cost, 2));

    ResultsWindow* window = ui(app).results_window();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    // A window of its own and not modal, so the main window can still be used while the results
    // are open.
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QString("Metal Composition & Slag Chemistry"));
    QCOMPARE(window->size(), QSize(850, 750));

    const smeltwise::calculation::AchievedMetal& a = ref.assessment.achieved;
    // The order is that of the table's rows. Row 0 is not an element, so entry i is in row i + 1:
    // Mn in row 1, C (i = 3) in row 4. Column 0 has the name, 1 the target and 2 the achieved
    // value.
    const QList<std::pair<QString, double>> achieved{{"Mn", a.Mn}, {"Fe", a.Fe}, {"Si", a.Si},
                                                     {"C", a.C},   {"P", a.P},   {"S", a.S}};
    for (int i = 0; i < achieved.size(); ++i) {
      QCOMPARE(text_at(*window, METAL, i + 1, 0), achieved[i].first);
      QCOMPARE(text_at(*window, METAL, i + 1, 2), qs(smeltwise::fixed(achieved[i].second, 3)));
    }
    // The Fe row's target is the Fe by difference; the field then holds the achieved Fe.
    QCOMPARE(text_at(*window, METAL, 2, 1), fe_by_difference + "0");
    QCOMPARE(ui(app).target_entries()["Fe %"]->text(), qs(smeltwise::fixed(a.Fe, 3)));
    // Row 4 is C. Its target and achieved cells must read alike, whatever the number is.
    QCOMPARE(text_at(*window, METAL, 4, 1), text_at(*window, METAL, 4, 2));

    const auto& lines = ref.outcome.result.lines;
    // Without this an empty charge would pass, because the loop below would check nothing.
    QVERIFY(!lines.empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int row = int(i) + 1;
      QCOMPARE(text_at(*window, BALANCE, row, 0), qs(lines[i].name));
      QCOMPARE(text_at(*window, BALANCE, row, 1), qs(smeltwise::fixed(lines[i].weight, 3)));
      QCOMPARE(text_at(*window, BALANCE, row, 2), qs(smeltwise::fixed(lines[i].cost_per_mt, 2)));
    }
    // The total is looked for among all the labels, as its cell is not fixed here. findChildren
    // also goes down into nested widgets, so the label may sit in any frame of the window.
    bool grand_total_shown = false;
    for (const QLabel* label : window->findChildren<QLabel*>())
      grand_total_shown |= label->text() == qs(smeltwise::fixed(ref.assessment.grand_total, 2));
    QVERIFY(grand_total_shown);
    QCOMPARE(text_at(*window, SLAG, 0, 0),
             "Total Slag: " + qs(smeltwise::fixed(ref.assessment.slag_mass, 3)) + " MT");
    QCOMPARE(text_at(*window, SLAG, 0, 2),
             "Basicity: " + qs(smeltwise::fixed(ref.assessment.basicity, 3)));
  }

  void decimal_comma_rows_give_the_same_charge_data() {
    QTest::addColumn<QString>("sheet_file");
    QTest::newRow("HC FeMn example") << "hc_femn.json";
    QTest::newRow("HC SiMn example") << "hc_simn.json";
  }

  // The example's rows as a decimal-comma spreadsheet copies them (every point a comma), pasted
  // as one block into each grid, and its targets pasted with commas too: the same charge as the
  // sheet itself, and not a word of refusal.
  void decimal_comma_rows_give_the_same_charge() {
    QFETCH(QString, sheet_file);
    const auto loaded = smeltwise::sheet::load_sheet(
        std::string(SMELTWISE_SOURCE_DIR "/examples/") + sheet_file.toStdString());
    QVERIFY2(loaded.has_value(), loaded.error().c_str());
    const smeltwise::sheet::Sheet& sheet = *loaded;
    const Reference ref = reference_of(sheet);
    QCOMPARE(int(ref.outcome.status), int(calculation::CalculationOutcome::Status::solved));

    // The text comes in by value, so the replacement works on a copy and the caller's text keeps
    // its points. "16.25" becomes "16,25".
    const auto with_commas = [](QString text) { return text.replace('.', ','); };
    // Every number of the rows with a comma; the names as they are.
    const auto comma_rows = [&](std::vector<entry::FieldTexts> rows, std::string_view name) {
      // rows is this lambda's own copy, so the sheet stays intact for the comparisons. The name
      // column is left out because a point in a name is no decimal point and would come back from
      // the grid as a comma.
      for (entry::FieldTexts& row : rows)
        for (auto& [title, text] : row)
          if (title != name) text = with_commas(qs(text)).toStdString();
      return rows;
    };
    AppFixture f(folder_.path());
    App& app = *f.app;
    paste_block(
        ui(*ui(app).ores_grid()).entries()[0][0],
        to_tsv(comma_rows(sheet.ores, chemistry::ORE_GRID.name_column), chemistry::ORE_COLUMNS));
    paste_block(ui(*ui(app).rf_grid()).entries()[0][0],
                to_tsv(comma_rows(sheet.reductants_fluxes, chemistry::RF_GRID.name_column),
                       chemistry::RF_COLUMNS));
    // The grids hold the sheet's own texts.
    for (std::size_t r = 0; r < sheet.ores.size(); ++r)
      for (std::string_view c : chemistry::ORE_COLUMNS)
        QCOMPARE(ui(app).ores_grid()->field(int(r), qs(std::string(c)))->text(),
                 qs(std::string(entry::text_of(sheet.ores[r], c))));
    ui(app).product_var()->set(qs(std::string(chemistry::product_name(sheet.product))));
    for (const auto& [title, text] : sheet.targets) {
      QLineEdit* field = ui(app).target_entries()[qs(title)];
      // Ctrl+V inserts into the text already there, so the field is emptied first. A target that
      // is empty in the sheet then stays empty, with nothing to paste.
      field->clear();
      if (text.empty()) continue;
      QGuiApplication::clipboard()->setText(with_commas(qs(text)));
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      // The comma must already be a point when the paste ends, before any calculation reads the
      // field.
      QCOMPARE(field->text(), qs(text));
    }
    QVERIFY2(f.dialogs.boxes.isEmpty(),
             qPrintable(f.dialogs.boxes.isEmpty() ? "" : f.dialogs.boxes[0].text));

    app.calculate();
    QVERIFY2(f.dialogs.boxes.isEmpty(),
             qPrintable(f.dialogs.boxes.isEmpty() ? "" : f.dialogs.boxes[0].text));
    ResultsWindow* window = ui(app).results_window();
    QVERIFY(window != nullptr);
    const auto& lines = ref.outcome.result.lines;
    QVERIFY(!lines.empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int row = int(i) + 1;
      QCOMPARE(text_at(*window, BALANCE, row, 0), qs(lines[i].name));
      QCOMPARE(text_at(*window, BALANCE, row, 1), qs(smeltwise::fixed(lines[i].weight, 3)));
    }
    const smeltwise::calculation::AchievedMetal& a = ref.assessment.achieved;
    QCOMPARE(text_at(*window, METAL, 1, 2), qs(smeltwise::fixed(a.Mn, 3)));
    QCOMPARE(text_at(*window, SLAG, 0, 0),
             "Total Slag: " + qs(smeltwise::fixed(ref.assessment.slag_mass, 3)) + " MT");
  }

  // Mn 80 lies above the upper limit of 76. No pause was made and "Fe %" is still empty, which
  // shows that the command stopped before both the progress window and the Fe by difference.
  void entry_rule_stops_before_anything_runs() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    fill_hopeless_ore(app);
    app.write_target("Mn %", "80");
    app.calculate();
    QCOMPARE(f.dialogs.boxes, QList({RecordingDialogs::error_box(
                                  "Validation Error", "Please Enter Mn between 64 to 76")}));
    QCOMPARE(f.dialogs.box_notes.value(0),
             QStringLiteral("The ranges can be changed in Edit > Furnace Settings..."));
    QCOMPARE(f.dialogs.pause_count, 0);
    QVERIFY(!ui(app).results_window());
    QCOMPARE(ui(app).target_entries()["Fe %"]->text(), QString());
  }

  // A refusal by a range of the furnace settings says where the ranges are, under the message;
  // the fixed S and the cost rule have no such range.
  void range_refusals_point_to_the_settings_data() {
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("note");
    // clang-format off
    QTest::newRow("FeMn C")       << "HC FeMn" << "C %"  << "8"    << "Please Enter C between 7 & 7.5"                << true;
    QTest::newRow("FeMn P")       << "HC FeMn" << "P %"  << "0.5"  << "Please Enter P between 0.2 to 0.3"             << true;
    // The message speaks of Mn at 60 % and above, so this row also relies on the Mn that stands in
    // its field once HC SiMn is chosen.
    QTest::newRow("SiMn Si")      << "HC SiMn" << "Si %" << "20"   << "For Mn 60%+, Please Enter Si between 12 to 17" << true;
    QTest::newRow("fixed S")      << "HC FeMn" << "S %"  << "0.06" << "Please Enter S as 0.05"                        << false;
    // clang-format on
  }
  // The grids are empty here, yet the range message is the only box: the targets are checked
  // before the materials, so no row has to be filled in.
  void range_refusals_point_to_the_settings() {
    QFETCH(QString, product);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, note);
    AppFixture f(folder_.path());
    App& app = *f.app;
    ui(app).product_var()->set(product);
    app.write_target(field, text);
    app.calculate();
    QCOMPARE(f.dialogs.boxes, QList({RecordingDialogs::error_box("Validation Error", message)}));
    // Notes are keyed by the index of their box. contains tells a missing note from an empty one,
    // which value(0) could not do.
    QCOMPARE(f.dialogs.box_notes.contains(0), note);
    if (note) {
      QCOMPARE(f.dialogs.box_notes.value(0),
               QStringLiteral("The ranges can be changed in Edit > Furnace Settings..."));
    }
  }

  void pasted_tonnage_past_the_range_is_refused_data() {
    // All three tonnages lie below the lower limit of 0.001 MT. The last is the closest: 9e-4 MT
    // is 0.9 kg against a limit of 1 kg.
    QTest::addColumn<QString>("pasted");
    QTest::newRow("where the engine aborted") << "1e-25";
    QTest::newRow("drowned in the tolerances") << "1e-8";
    QTest::newRow("just below a kilogram") << "9e-4";
  }

  // Typing cannot give the Total MT an exponent, a paste can: with a tonnage far below any plant
  // the explanation of a charge that cannot be made aborted the process and the edits were lost.
  // The Calculate command refuses the tonnage, naming the field, and the grids keep their data.
  void pasted_tonnage_past_the_range_is_refused() {
    QFETCH(QString, pasted);
    AppFixture f(folder_.path());
    App& app = *f.app;
    fill_hopeless_ore(app);
    QLineEdit* total = ui(app).target_entries()["Total MT"];
    total->clear();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(total, Qt::Key_V, Qt::ControlModifier);
    // Makes sure the exponent got through the paste unchanged; otherwise the refusal below would
    // be about some other number.
    QCOMPARE(total->text(), pasted);
    app.calculate();
    QCOMPARE(f.dialogs.boxes,
             QList({RecordingDialogs::error_box(
                 "Validation Error", "Please Enter Total MT from 0.001 up to 1000000")}));
    QCOMPARE(f.dialogs.pause_count, 0);
    QVERIFY(!ui(app).results_window());
    QCOMPARE(ui(app).ores_grid()->field(0, "Ore Name")->text(), QString("Sand"));
  }

  // The data is in the third row, so the empty rows above it must be passed over without a box.
  // The spaces typed around the name must not appear in the message.
  void row_without_cost_is_named() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    QTest::keyClicks(ui(app).ores_grid()->field(2, "Ore Name"), "  Karoo  ");
    QTest::keyClicks(ui(app).ores_grid()->field(2, "MnO %"), "40");
    app.calculate();
    QCOMPARE(f.dialogs.boxes,
             QList({RecordingDialogs::error_box(
                 "Validation Error", "Please Enter Cost For Optimization for ore: Karoo")}));
  }

  // An oxide field left empty after a loss of focus still fills the derived cells with 0.000,
  // which counts as data.
  void nameless_row_with_derived_zeros_needs_a_cost() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    // Called directly in place of a change of focus. The row has no name and no typed value, so
    // the derived zeros alone make it count as filled, and the box calls it "Unnamed Ore".
    ui(app).ores_grid()->recalc_from_oxides(0);
    QCOMPARE(ui(app).ores_grid()->field(0, "Mn %")->text(), QString("0.000"));
    app.calculate();
    QCOMPARE(f.dialogs.boxes,
             QList({RecordingDialogs::error_box(
                 "Validation Error", "Please Enter Cost For Optimization for ore: Unnamed Ore")}));
  }

  void carbon_clamp_warns_and_goes_on() {
    const auto sheet = smeltwise::sheet::load_sheet(SMELTWISE_SOURCE_DIR "/examples/hc_femn.json");
    QVERIFY(sheet.has_value());
    AppFixture f(folder_.path());
    App& app = *f.app;
    fill_from_sheet(app, *sheet);
    // 7.3 is within the entry range of 7 to 7.5 but above the saturation limit of 7.0. It is
    // therefore not refused but lowered to 7.00 with a warning, and the calculation goes on.
    app.write_target("C %", "7.3");
    app.calculate();
    QVERIFY(!f.dialogs.boxes.isEmpty());
    QCOMPARE(
        f.dialogs.boxes[0],
        RecordingDialogs::warning_box(
            "Validation Warnings",
            QString::fromUtf8("Warnings:\n\n• C% corrected to 7.00% (HC FeMn saturation range: "
                              "6.0-7.0%)")));
    QCOMPARE(ui(app).target_entries()["C %"]->text(), QString("7.00"));
    QCOMPARE(f.dialogs.pause_count, 101);
    QVERIFY(ui(app).results_window());
    // Fe by difference used the C as entered: 100 - (75 + 1.5 + 7.3 + 0.20 + 0.05).
    QCOMPARE(text_at(*ui(app).results_window(), METAL, 2, 1), QString("15.950"));
    QCOMPARE(text_at(*ui(app).results_window(), METAL, 4, 2), QString("7.000"));
  }

  // The previous results window stays open when a calculation stops, and is replaced by the
  // next result.
  void one_results_window_at_a_time() {
    const auto sheet = smeltwise::sheet::load_sheet(SMELTWISE_SOURCE_DIR "/examples/hc_femn.json");
    QVERIFY(sheet.has_value());
    AppFixture f(folder_.path());
    App& app = *f.app;
    fill_from_sheet(app, *sheet);
    app.calculate();
    // A QPointer turns null when its object is deleted, so the test can watch the old window go
    // without holding a dangling pointer.
    QPointer<ResultsWindow> first = ui(app).results_window().data();
    QVERIFY(first);

    app.write_target("Mn %", "80");
    app.calculate();
    QCOMPARE(f.dialogs.boxes.last().text, QString("Please Enter Mn between 64 to 76"));
    QCOMPARE(ui(app).results_window().data(), first.data());
    QVERIFY(first->isVisible());

    app.write_target("Mn %", "75");
    app.calculate();
    QVERIFY(ui(app).results_window());
    QVERIFY(ui(app).results_window().data() != first.data());
    // The old window is deleted through the event loop, not inside calculate, so this waits for
    // it. The count of child windows on the next line is only 1 once that has happened.
    QTRY_VERIFY(first.isNull());  // closed and gone
    QCOMPARE(f.root->findChildren<ResultsWindow*>().size(), 1);

    // Closed by hand: forgotten; the next result opens a new window.
    ui(app).results_window()->close();
    QTRY_VERIFY(!ui(app).results_window());
    app.calculate();
    QVERIFY(ui(app).results_window());
    QVERIFY(ui(app).results_window()->isVisible());
  }

  void no_solution_leaves_the_results_window() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    fill_hopeless_ore(app);
    app.calculate();
    // The sand has no manganese, so the optimiser finds no charge. Only the last box is compared,
    // and the log has to end with the matching error.
    QCOMPARE(f.dialogs.boxes.last(), RecordingDialogs::error_box("Error", "No solution found"));
    QVERIFY(!ui(app).results_window());
    QCOMPARE(f.log.lines().back(), std::string("ERROR - Optimization failed - no solution found"));
    // The Fe by difference was written before the optimiser ran.
    QCOMPARE(ui(app).target_entries()["Fe %"]->text(), QString("16.25"));
  }

  void closing_the_progress_window_ends_the_command() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    fill_hopeless_ore(app);
    // The hook gets the running count of pauses, so the window is closed at the tenth, in the
    // middle of the run. The check for the window guards against using it when it is already gone.
    f.dialogs.on_pause = [&app](int count) {
      if (count == 10 && ui(app).progress_window()) ui(app).progress_window()->close();
    };
    app.calculate();
    // Only an upper bound: how many pauses still follow the close is left open, but the run must
    // not reach its full 101.
    QVERIFY(f.dialogs.pause_count < 101);
    QVERIFY(!ui(app).progress_window());
    for (const std::string& r : f.log.lines())
      QVERIFY(r.find("Starting optimization process") == std::string::npos);
    QVERIFY(f.dialogs.boxes.isEmpty());
    QVERIFY(!ui(app).results_window());
  }

  // Escape pressed while the progress window shows is no cancel: the command goes on to its
  // answer.
  void escape_in_the_progress_window_does_not_end_the_command() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    fill_hopeless_ore(app);
    f.dialogs.on_pause = [&app](int count) {
      if (count == 10 && ui(app).progress_window())
        QTest::keyClick(ui(app).progress_window(), Qt::Key_Escape);
    };
    app.calculate();
    // All 101 pauses are made although Escape came at the tenth, and the box that follows is the
    // ordinary answer for an ore that can't make the metal.
    QCOMPARE(f.dialogs.pause_count, 101);
    QVERIFY(!ui(app).progress_window());
    QCOMPARE(f.dialogs.boxes, QList({RecordingDialogs::error_box("Error", "No solution found")}));
  }

  // The command reads the grids at the moment of the call: empty grids stop it at the
  // builder's box, the same window filled afterwards gives a charge; the results read the
  // target fields through the window's console.
  void calculate_reads_the_fields_at_the_call() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    app.calculate();
    // Two boxes in this order: the warning that no materials were found, then the error that stops
    // the command. The progress window is not reached, hence no pauses.
    QCOMPARE(f.dialogs.boxes,
             QList({RecordingDialogs::warning_box(
                        "No Data", "No valid materials found. Please check your input data."),
                    RecordingDialogs::error_box("Error", "No ores provided")}));
    QCOMPARE(f.dialogs.pause_count, 0);
    // Emptied so that the check after the second calculation sees only boxes of that calculation.
    f.dialogs.boxes.clear();

    const auto sheet = smeltwise::sheet::load_sheet(SMELTWISE_SOURCE_DIR "/examples/hc_femn.json");
    QVERIFY(sheet.has_value());
    fill_from_sheet(app, *sheet);
    app.calculate();
    QVERIFY(f.dialogs.boxes.isEmpty());
    QVERIFY(ui(app).results_window());
    const Reference ref = reference_of(*sheet);
    QCOMPARE(text_at(*ui(app).results_window(), BALANCE, 1, 0),
             qs(ref.outcome.result.lines[0].name));

    // A lone point is no number. The charge itself is passed in ready-made, so the warning on the
    // fixture's console can only come from the popup reading the target field again.
    app.write_target("C %", ".");
    ui(app).show_results_popup(ref.outcome.ores, ref.outcome.rfs, ref.outcome.result.lines, 1.0);
    QVERIFY(f.console.str().find("Warning: Could not convert '.' to float: ") != std::string::npos);
  }

  void empty_charge_shows_no_window() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    ui(app).show_results_popup({}, {}, {}, 1.0);
    QCOMPARE(f.dialogs.boxes,
             QList({RecordingDialogs::error_box("Error", "No valid solution found")}));
    QVERIFY(!ui(app).results_window());
  }

  // A charge line that names no material: the window stays open and registered, with the
  // failure in a "Popup Error" box.
  void failed_assessment_keeps_the_window() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    chemistry::Material ore;
    ore.name = "Ore A";
    ore.MnO = 0.5;
    // The line is called "Ghost" while the only material is "Ore A", so the assessment can't match
    // it. The box must carry the missing name, and "Fe %" stays empty because no achieved Fe was
    // worked out.
    ui(app).show_results_popup({ore}, {}, {{"Ghost", 1.0, 100.0}}, 1.0);
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0].kind, RecordedBox::Kind::error);
    QCOMPARE(f.dialogs.boxes[0].title, QString("Popup Error"));
    QVERIFY(f.dialogs.boxes[0].text.contains("Ghost"));
    QVERIFY(ui(app).results_window());
    QVERIFY(ui(app).results_window()->isVisible());
    QCOMPARE(ui(app).target_entries()["Fe %"]->text(), QString());
  }
};

// Supplies main with a QApplication, which the widgets need, and runs the private slots. The class
// is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestCalculate)
#include "tst_calculate.moc"
