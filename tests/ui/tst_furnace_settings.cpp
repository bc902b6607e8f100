// Edit > "Furnace Settings...": the dialog of the selected product, OK taking every field or
// none, refusals naming the field, "Restore Defaults", the energy and carbon-ceiling fields, and
// the results window listing the settings that differ and the charge's plausibility warnings.
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <functional>

#include "app_fixture.hpp"
#include "app_test_adapter.hpp"
#include "c_locale.hpp"
#include "chemistry/furnace_settings.hpp"
#include "support/worked_example.hpp"
#include "ui/furnace_settings_dialog.hpp"
#include "ui/results_window.hpp"

using smeltwise::ui::App;
using smeltwise::ui::FurnaceSettingsDialog;
using smeltwise::ui::testing::AppFixture;
using smeltwise::ui::testing::RecordingDialogs;
using smeltwise::ui::testing::ui;
namespace chemistry = smeltwise::chemistry;

namespace {

// Acts in the dialog as `act` says; the dialog counts as accepted only when OK took it.
std::function<bool(QDialog&)> in_dialog(std::function<void(FurnaceSettingsDialog&)> act) {
  // The closure owns act, since the function is kept in on_dialog and runs after in_dialog has
  // returned. The lambdas the tests pass in mostly capture their locals by reference, so those
  // locals must live until the dialog has run.
  return [act = std::move(act)](QDialog& dialog) {
    auto* settings = qobject_cast<FurnaceSettingsDialog*>(&dialog);
    // A dialog of another type counts as cancelled and act does not run. Tests that must know it
    // ran set a flag or a string in act and check it afterwards.
    if (settings == nullptr) return false;
    act(*settings);
    // Read after act, because Qt's accept() and reject() set the result code. An act that does
    // neither leaves it at Rejected, so just looking at the fields counts as a cancel.
    return settings->result() == QDialog::Accepted;
  };
}

// Replaces the field's whole text through setText, with no key events. A failed QVERIFY2 returns
// from this helper alone: it spares the null dereference, but the calling test runs on.
void type_into(FurnaceSettingsDialog& dialog, const QString& label, const QString& text) {
  QLineEdit* field = dialog.field(label);
  QVERIFY2(field != nullptr, qPrintable(label));
  field->setText(text);
}

}  // namespace

// Each test builds its own AppFixture, so the furnace settings one test stores in its App are not
// in the next one's. The checks mostly ask furnace_settings(product), where an empty optional
// means that product stands at its defaults.
class TestFurnaceSettings : public QObject {
  Q_OBJECT

 private:
  // One temporary directory shared by all the fixtures; QTemporaryDir removes it when the test
  // object is destroyed.
  QTemporaryDir folder_;

 private slots:
  // Qt Test calls initTestCase once, before the first test function.
  void initTestCase() { smeltwise::ui::testing::pin_c_locale(); }

  void edit_menu_opens_the_dialog_of_the_selected_product() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    QAction* action = ui(app).furnace_action();
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), QString("Furnace Settings..."));
    // The menu bar holds one action per menu, and menu() leads from it to the entries. The text is
    // compared with its mnemonic ampersand, "&Edit".
    bool in_edit_menu = false;
    for (QAction* menu : f.root->menuBar()->actions()) {
      if (menu->text() == "&Edit") in_edit_menu = menu->menu()->actions().contains(action);
    }
    QVERIFY(in_edit_menu);

    // The product has to be chosen before the action is triggered. Tests that choose none get the
    // HC FeMn dialog.
    ui(app).product_var()->set("HC SiMn");
    QString title, mn, fe, slag_low;
    // Field texts are copied out to locals and compared after the run, because a QVERIFY or
    // QCOMPARE failing inside the lambda leaves just the lambda.
    f.dialogs.on_dialog = in_dialog([&](FurnaceSettingsDialog& d) {
      title = d.windowTitle();
      mn = d.field("Mn recovery")->text();
      fe = d.field("Fe recovery")->text();
      slag_low = d.field("Slag window low")->text();
      QVERIFY(d.field("Si allowance") == nullptr);  // HC FeMn's only
    });
    action->trigger();
    QCOMPARE(f.dialogs.dialog_count, 1);
    QCOMPARE(title, QString("Furnace Settings \u2014 HC SiMn"));
    QCOMPARE(mn, QString());  // stepped by the target
    QCOMPARE(fe, QString("0.9"));
    QCOMPARE(slag_low, QString("0.8"));
    // The lambda looked at the fields without accepting, so opening the dialog stores nothing.
    QVERIFY(!app.furnace_settings(chemistry::Product::hc_simn).has_value());
  }

  void ok_takes_every_field_for_that_product_only() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    f.dialogs.on_dialog = in_dialog([](FurnaceSettingsDialog& d) {
      type_into(d, "Mn recovery", "0.78");
      // The spaces around the number are accepted: " 0.97 " is taken as 0.97.
      type_into(d, "Fe recovery", " 0.97 ");
      type_into(d, "Mn entry range high", "80");
      QVERIFY(d.try_accept());
    });
    app.show_furnace_settings();
    QVERIFY(f.dialogs.boxes.isEmpty());
    const auto& taken = app.furnace_settings(chemistry::Product::hc_femn);
    QVERIFY(taken.has_value());
    // Starts from the defaults and changes the three typed fields, so the comparison of the whole
    // struct also shows that no other field moved when OK took the dialog.
    chemistry::FurnaceSettings expected =
        chemistry::default_furnace_settings(chemistry::Product::hc_femn);
    expected.recovery.Mn = 0.78;
    expected.recovery.Fe = 0.97;
    expected.entry.Mn.high = 80;
    QVERIFY(*taken == expected);
    QVERIFY(!app.furnace_settings(chemistry::Product::hc_simn).has_value());
  }

  // Each row breaks one rule in one field of the HC FeMn dialog: the range, the number format, a
  // required value, or the order of a low and high pair.
  void a_bad_field_is_named_and_nothing_is_taken_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("rate above one") << "Mn recovery"
                                    << "1.2"
                                    << "Mn recovery: 1.2 is outside 0.3 to 1";
    QTest::newRow("not a number")
        << "P recovery"
        << "0,8"
        << "P recovery: \"0,8\" is not a number (write the decimal point as a point: 0.8)";
    // Empty is refused here, unlike in the HC SiMn "Mn recovery" or the "Carbon ceiling", where an
    // empty field has a meaning of its own.
    QTest::newRow("empty") << "Carbon excess"
                           << ""
                           << "Carbon excess: a value is needed";
    // One end is typed and checked against the default other end: 1.3 against 1.25 here, 8 against
    // 7.5 in the next row.
    QTest::newRow("window low above high")
        << "Fe window low"
        << "1.3"
        << "Fe window: the low end 1.3 lies above the high end 1.25";
    QTest::newRow("entry range inverted")
        << "C entry range low"
        << "8"
        << "C entry range: the low end 8 lies above the high end 7.5";
  }
  void a_bad_field_is_named_and_nothing_is_taken() {
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, message);
    AppFixture f(folder_.path());
    App& app = *f.app;
    // Both flags start at the failing value, so the test also fails if the lambda does not run or
    // stops early.
    bool accepted = true;
    bool focused = false;
    f.dialogs.on_dialog = in_dialog([&](FurnaceSettingsDialog& d) {
      d.show();
      // A widget reports hasFocus() only while its window is active, so the dialog must be shown
      // and active before the refusal moves the focus.
      QVERIFY(QTest::qWaitForWindowActive(&d));
      type_into(d, "S recovery", "0.04");  // sound, and still not taken
      type_into(d, label, text);
      accepted = d.try_accept();
      focused = d.field(label)->hasFocus();
      d.reject();  // the user gives up
    });
    app.show_furnace_settings();
    QVERIFY(!accepted);
    QVERIFY(focused);
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0], RecordingDialogs::error_box("Furnace Settings", message));
    // Also covers the sound "S recovery" typed first: a single bad field keeps the good ones out
    // as well.
    QVERIFY(!app.furnace_settings(chemistry::Product::hc_femn).has_value());
  }

  // A setting pasted from a spreadsheet takes its decimal comma as the point.
  void a_pasted_decimal_comma_is_the_point() {
    AppFixture f(folder_.path());
    bool ran = false;
    f.dialogs.on_dialog = in_dialog([&](FurnaceSettingsDialog& d) {
      ran = true;
      QLineEdit* field = d.field("P recovery");
      QVERIFY(field != nullptr);
      // The trailing newline is what a copied spreadsheet cell brings along; it must go too,
      // leaving "0.8".
      QGuiApplication::clipboard()->setText("0,8\n");
      // Pasting goes through the key event, as setText would bypass the field's paste handling.
      // The same "0,8" put in with setText is refused in the "not a number" row above.
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
      QCOMPARE(field->text(), QString("0.8"));
      QVERIFY(f.dialogs.boxes.isEmpty());
    });
    ui(*f.app).furnace_action()->trigger();
    QVERIFY(ran);
    QVERIFY(f.dialogs.boxes.isEmpty());
  }

  void restore_defaults_brings_back_the_defaults() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    chemistry::FurnaceSettings changed =
        chemistry::default_furnace_settings(chemistry::Product::hc_femn);
    changed.recovery.Mn = 0.78;
    changed.penalties.slag = 250;
    // Stored before the dialog opens, so that its fields start from 0.78 and 250 and the button
    // has something to restore.
    app.set_furnace_settings(chemistry::Product::hc_femn, changed);
    QString shown, restored;
    f.dialogs.on_dialog = in_dialog([&](FurnaceSettingsDialog& d) {
      shown = d.field("Mn recovery")->text();
      QCOMPARE(d.restore_button()->text(), QString("Restore Defaults"));
      d.restore_button()->click();
      restored = d.field("Mn recovery")->text();
      QCOMPARE(d.field("Slag penalty")->text(), QString("500"));
      // The button changes the fields; OK is still needed for the App to take them.
      QVERIFY(d.try_accept());
    });
    app.show_furnace_settings();
    QCOMPARE(shown, QString("0.78"));
    QCOMPARE(restored, QString("0.82"));
    // Settings accepted equal to the defaults are held as none at all, not as a stored copy of the
    // defaults.
    QVERIFY(!app.furnace_settings(chemistry::Product::hc_femn).has_value());
  }

  // The energy coefficients and the carbon ceiling are fields like any other: headed, checked on
  // OK, and restored. An empty ceiling means none, and one below the reduction's need is refused.
  void energy_and_carbon_ceiling_fields() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    chemistry::FurnaceSettings changed =
        chemistry::default_furnace_settings(chemistry::Product::hc_femn);
    changed.carbon_ceiling = 2.0;
    changed.energy.slag = 600;
    app.set_furnace_settings(chemistry::Product::hc_femn, changed);

    bool headed = false;
    QString ceiling_shown, ceiling_empty_means, ceiling_note, energy_note;
    bool took_half = true;
    f.dialogs.on_dialog = in_dialog([&](FurnaceSettingsDialog& d) {
      for (const QLabel* label : d.findChildren<QLabel*>())
        headed = headed || label->text() == "Electric energy";
      // The notes are found by object name. If one is absent its string stays empty and the text
      // checks below fail.
      if (const auto* note = d.findChild<QLabel*>("note_carbon_ceiling"))
        ceiling_note = note->text();
      if (const auto* note = d.findChild<QLabel*>("note_energy")) energy_note = note->text();
      ceiling_shown = d.field("Carbon ceiling")->text();
      ceiling_empty_means = d.field("Carbon ceiling")->placeholderText();
      type_into(d, "Carbon ceiling", "0.5");
      // A refused OK leaves the dialog usable, so the same run can clear the field and accept.
      // Just the first attempt adds a box.
      took_half = d.try_accept();
      type_into(d, "Carbon ceiling", "");
      QVERIFY(d.try_accept());
    });
    app.show_furnace_settings();
    QVERIFY(headed);
    // What the ceiling and the energy's excess carbon measure, under their headings.
    QVERIFY2(ceiling_note.contains("a ceiling of 1.0 is the need itself"),
             qPrintable(ceiling_note));
    QVERIFY2(ceiling_note.contains("plus the carbon dissolved in the metal"),
             qPrintable(ceiling_note));
    QVERIFY2(energy_note.startsWith("Excess carbon is the fixed carbon burnt beyond what the "
                                    "reduction takes"),
             qPrintable(energy_note));
    QCOMPARE(ceiling_shown, QString("2"));
    QCOMPARE(ceiling_empty_means, QString("none"));
    QVERIFY(!took_half);
    QCOMPARE(f.dialogs.boxes, QList({RecordingDialogs::error_box(
                                  "Furnace Settings", "Carbon ceiling: 0.5 is outside 1 to 10")}));
    // The ceiling went from 2.0 to none, its default, but energy.slag still differs at 600 against
    // 510, so the settings stay stored.
    const auto& taken = app.furnace_settings(chemistry::Product::hc_femn);
    QVERIFY(taken.has_value());
    QVERIFY(!taken->carbon_ceiling.has_value());
    QCOMPARE(taken->energy.slag, 600.0);

    QString slag_shown, slag_restored;
    f.dialogs.on_dialog = in_dialog([&](FurnaceSettingsDialog& d) {
      slag_shown = d.field("kWh per MT of slag")->text();
      // Slag energy was the last difference left; restoring it to 510 empties the stored settings.
      d.restore_button()->click();
      slag_restored = d.field("kWh per MT of slag")->text();
      QVERIFY(d.try_accept());
    });
    app.show_furnace_settings();
    QCOMPARE(slag_shown, QString("600"));
    QCOMPARE(slag_restored, QString("510"));
    QVERIFY(!app.furnace_settings(chemistry::Product::hc_femn).has_value());
  }

  void cancel_keeps_what_was_there() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    f.dialogs.on_dialog = in_dialog([](FurnaceSettingsDialog& d) {
      // 0.7 lies within the accepted 0.3 to 1, so it is the cancel, not a refusal, that keeps it
      // out.
      type_into(d, "Mn recovery", "0.7");
      d.reject();
    });
    app.show_furnace_settings();
    QVERIFY(!app.furnace_settings(chemistry::Product::hc_femn).has_value());
  }

  void simn_rate_given_replaces_the_step_and_cleared_steps_again() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    ui(app).product_var()->set("HC SiMn");
    f.dialogs.on_dialog = in_dialog([](FurnaceSettingsDialog& d) {
      type_into(d, "Mn recovery", "0.8");
      QVERIFY(d.try_accept());
    });
    app.show_furnace_settings();
    const auto& taken = app.furnace_settings(chemistry::Product::hc_simn);
    QVERIFY(taken.has_value());
    // value_or(-1) turns an absent rate into a failed comparison instead of a read of an empty
    // optional.
    QCOMPARE(taken->recovery.Mn.value_or(-1), 0.8);
    QVERIFY(!taken->recovery.Si.has_value());

    f.dialogs.on_dialog = in_dialog([](FurnaceSettingsDialog& d) {
      // An emptied rate goes back to none, which is the HC SiMn default, so nothing differs and
      // the stored settings disappear.
      type_into(d, "Mn recovery", "");
      QVERIFY(d.try_accept());
    });
    app.show_furnace_settings();
    QVERIFY(!app.furnace_settings(chemistry::Product::hc_simn).has_value());
  }

  // The results of a charge name the settings it was calculated with where they differ, and
  // what looks implausible about it; a charge with neither shows no such section.
  void results_window_lists_differing_settings_and_warnings() {
    AppFixture f(folder_.path());
    App& app = *f.app;
    const auto example = smeltwise::testing::worked_example();
    app.write_target("Fe %", "16.25");
    ui(app).show_results_popup(example.ores, {}, example.lines, example.T);
    smeltwise::ui::ResultsWindow* plain = ui(app).results_window();
    QVERIFY(plain != nullptr);
    // No differing settings means no label at all, rather than an empty one.
    QVERIFY(plain->furnace_label() == nullptr);
    QVERIFY(plain->warnings_label() != nullptr);  // the worked example misses its soft targets
    const QString warnings = plain->warnings_label()->text();
    QVERIFY2(warnings.contains("MgO in the slag 3.71 % misses its aim of 8.00 %"),
             qPrintable(warnings));

    chemistry::FurnaceSettings changed =
        chemistry::default_furnace_settings(chemistry::Product::hc_femn);
    changed.recovery.Mn = 0.78;
    // The slag misses its MgO aim by 8.00 - 3.71 = 4.29 points, or 0.0429. That is beyond the
    // default tolerance of 0.02 but within 0.05, so the warning seen above must go.
    changed.mgO_tolerance = 0.05;
    app.set_furnace_settings(chemistry::Product::hc_femn, changed);
    // The same Fe target is written again, so both popups show the same charge and differ by the
    // settings.
    app.write_target("Fe %", "16.25");
    ui(app).show_results_popup(example.ores, {}, example.lines, example.T);
    smeltwise::ui::ResultsWindow* window = ui(app).results_window();
    QVERIFY(window != nullptr && window != plain);
    QVERIFY(window->furnace_label() != nullptr);
    QCOMPARE(window->furnace_label()->text(),
             QString("Mn recovery 0.78 (default 0.82)\nMgO tolerance 0.05 (default 0.02)"));
    // The label is still there because other warnings remain; just the MgO one is gone.
    QVERIFY(window->warnings_label() != nullptr);
    QVERIFY(!window->warnings_label()->text().contains("MgO"));
  }
};

// QTEST_MAIN supplies main() with a QApplication and runs the private slots. The class is declared
// in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(TestFurnaceSettings)
#include "tst_furnace_settings.moc"
