// The results window: the three sections as shown for known assessments, the write-back of the
// achieved Fe, building part-way, closing, and the CSV export through both the recording and the
// real dialogs.
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <csignal>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "c_locale.hpp"
#include "calculation/assessment.hpp"
#include "calculation/csv_report.hpp"
#include "chemistry/constants.hpp"
#include "chemistry/material.hpp"
#include "chemistry/recovery.hpp"
#include "recording_dialogs.hpp"
#include "ui/dialogs.hpp"
#include "ui/results_window.hpp"
#include "ui/style.hpp"

using smeltwise::calculation::ChargeAssessment;
using smeltwise::calculation::ReportInput;
using smeltwise::optimiser::ChargeLine;
using smeltwise::ui::QtDialogs;
using smeltwise::ui::ResultsWindow;
using smeltwise::ui::TargetPanelAccess;
using smeltwise::ui::testing::RecordingDialogs;

namespace {

// The target panel as the window sees it: texts by title, and a log of every read and write.
struct FakePanel {
  QMap<QString, QString> fields;
  QStringList events;
  QString throw_on_read;  // a title whose read fails, to make a build fail part-way

  TargetPanelAccess access() {
    return {[this](const QString& title) {
              events << QStringLiteral("read %1").arg(title);
              if (title == throw_on_read) throw std::runtime_error("target panel is gone");
              return fields.value(title);
            },
            [this](const QString& title, const QString& text) {
              events << QStringLiteral("write %1 = %2").arg(title, text);
              fields[title] = text;
            }};
  }
};

// The HC FeMn presets after the Calculate command wrote Fe by difference.
QMap<QString, QString> femn_fields() {
  return {{QStringLiteral("Mn %"), QStringLiteral("75")},
          {QStringLiteral("Fe %"), QStringLiteral("16.25")},
          {QStringLiteral("Si %"), QStringLiteral("1.5")},
          {QStringLiteral("C %"), QStringLiteral("7.0")},
          {QStringLiteral("P %"), QStringLiteral("0.20")},
          {QStringLiteral("S %"), QStringLiteral("0.05")}};
}

// The worked example of the charge assessment: T = 1, one 2.0 MT line of an ore whose tonne
// brings Mn 0.40 (all from MnO), Fe 0.05, SiO2 0.10, CaO 0.03, MgO 0.01 and Al2O3 0.04, at the
// HC FeMn recoveries.
struct WorkedExample {
  std::vector<smeltwise::chemistry::Material> ores;
  std::vector<ChargeLine> lines;
  ChargeAssessment assessment;
};

WorkedExample worked_example() {
  using namespace smeltwise::chemistry;
  Material ore;
  ore.name = "Worked Ore";
  ore.cost = 150.0;
  ore.group = Group::ore;
  ore.MnO = 0.40 / MW_FRAC.MnO;
  ore.FeO = 0.05 / MW_FRAC.FeO;
  ore.SiO2 = 0.10;
  ore.CaO = 0.03;
  ore.MgO = 0.01;
  ore.Al2O3 = 0.04;
  WorkedExample example;
  example.ores = {ore};
  example.lines = {ChargeLine{"Worked Ore", 2.0, 150.0, 0}};
  const RecoveryRates rec = current_recovery(Product::hc_femn, "75", "1.5", std::cout);
  auto assessed =
      smeltwise::calculation::assess_charge(example.ores, {}, example.lines, 1.0, 7.0, rec);
  if (!assessed) throw std::runtime_error(assessed.error());
  example.assessment = *assessed;
  return example;
}

QLabel* cell(const QWidget& window, const QString& accessible_name) {
  QLabel* found = nullptr;
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->accessibleName() == accessible_name) {
      if (found != nullptr) return nullptr;  // names must be unique
      found = label;
    }
  }
  return found;
}

QString cell_text(const QWidget& window, const QString& accessible_name) {
  QLabel* label = cell(window, accessible_name);
  return label != nullptr ? label->text() : QStringLiteral("<no cell %1>").arg(accessible_name);
}

QLabel* label_with_text(const QWidget& parent, const QString& text) {
  for (QLabel* label : parent.findChildren<QLabel*>()) {
    if (label->text() == text) return label;
  }
  return nullptr;
}

// The alignment a grid gives one of its cells.
Qt::Alignment alignment_in_grid(QLabel* label) {
  auto* grid = qobject_cast<QGridLayout*>(label->parentWidget()->layout());
  if (grid == nullptr) return {};
  const int index = grid->indexOf(label);
  return index < 0 ? Qt::Alignment{} : grid->itemAt(index)->alignment();
}

QColor text_colour(QLabel* label) {
  label->ensurePolished();
  return label->palette().color(label->foregroundRole());
}

QByteArray file_bytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
  return file.readAll();
}

QByteArray bytes_of(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// What the report must hold for the worked example, given the target texts at export time.
ReportInput expected_report(const WorkedExample& example, double mn, double fe, double si, double c,
                            double p, double s) {
  ReportInput input;
  input.targets = {mn, fe, si, c, p, s};
  input.lines = example.lines;
  input.T = 1.0;
  input.slag_mass = example.assessment.slag_mass;
  input.basicity = example.assessment.basicity;
  input.mn_fe_ratio = example.assessment.mn_fe_ratio;
  input.MnO_slag = example.assessment.mno_slag_mass;
  input.achieved = example.assessment.achieved;
  input.grand_total = example.assessment.grand_total;
  return input;
}

// A hand-made assessment for balance tests, with a given grand total.
ChargeAssessment assessment_with_total(double grand_total) {
  ChargeAssessment a;
  a.slag_mass = 1.0;
  a.oxides = {
      {{"CaO", 0.0}, {"MgO", 0.0}, {"SiO2", 0.0}, {"Al2O3", 0.0}, {"MnO", 0.0}, {"FeO", 0.0}}};
  a.grand_total = grand_total;
  return a;
}

}  // namespace

class TestResultsWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    smeltwise::ui::testing::pin_c_locale();
    QVERIFY(dir_.isValid());
  }

  void an_unbuilt_window_is_an_empty_titled_top_level() {
    QWidget main;
    FakePanel panel;
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QCOMPARE(window->windowTitle(), QStringLiteral("Metal Composition & Slag Chemistry"));
    QCOMPARE(window->size(), QSize(850, 750));
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), &main);
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(window->findChildren<QGroupBox*>().isEmpty());
    QVERIFY(window->export_button() == nullptr);
    // Nothing to export yet: no dialog is even asked.
    window->export_popup_data();
    QVERIFY(dialogs.save_requests.isEmpty());
    QVERIFY(panel.events.isEmpty());
  }

  // The worked example of the assessment, every figure as the window shows it.
  void shows_the_worked_example() {
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    window->show();
    QString error;
    QVERIFY2(window->build(example.lines, 1.0, example.assessment, error), qPrintable(error));
    QVERIFY(dialogs.boxes.isEmpty());

    const QString metal = QStringLiteral("Metal Composition, row %1, %2");
    const QStringList elements{"Mn", "Fe", "Si", "C", "P", "S"};
    const QStringList targets{"75.000", "16.250", "1.500", "7.000", "0.200", "0.050"};
    const QStringList achieved{"65.600", "9.000", "0.935", "7.000", "0.000", "0.000"};
    for (int row = 1; row <= 6; ++row) {
      QCOMPARE(cell_text(*window, metal.arg(row).arg("Element")), elements[row - 1]);
      QCOMPARE(cell_text(*window, metal.arg(row).arg("Target %")), targets[row - 1]);
      QCOMPARE(cell_text(*window, metal.arg(row).arg("Achieved %")), achieved[row - 1]);
    }

    QCOMPARE(cell_text(*window, "Slag Chemistry, Total Slag"),
             QStringLiteral("Total Slag: 0.539 MT"));
    QCOMPARE(cell_text(*window, "Slag Chemistry, Slag/Metal Ratio"),
             QStringLiteral("Slag/Metal Ratio: 0.539"));
    QCOMPARE(cell_text(*window, "Slag Chemistry, Basicity"), QStringLiteral("Basicity: 0.308"));
    QCOMPARE(cell_text(*window, "Slag Chemistry, Mn/Fe"), QStringLiteral("Mn/Fe: 8.000"));
    const QStringList oxides{"CaO", "MgO", "SiO2", "Al2O3", "MnO", "FeO"};
    const QStringList shares{"11.14", "3.71", "33.41", "14.85", "34.51", "2.39"};
    for (int row = 1; row <= 6; ++row) {
      QCOMPARE(cell_text(*window, QStringLiteral("Slag Chemistry, row %1, Oxide").arg(row)),
               oxides[row - 1]);
      QCOMPARE(cell_text(*window, QStringLiteral("Slag Chemistry, row %1, Share %").arg(row)),
               shares[row - 1]);
    }

    const QString balance = QStringLiteral("Calculated Material Balance, row %1, %2");
    QCOMPARE(cell_text(*window, balance.arg(1).arg("Material")), QStringLiteral("Worked Ore"));
    QCOMPARE(cell_text(*window, balance.arg(1).arg("Weight (MT)")), QStringLiteral("2.000"));
    QCOMPARE(cell_text(*window, balance.arg(1).arg("Cost/MT")), QStringLiteral("150.00"));
    QCOMPARE(cell_text(*window, balance.arg(1).arg("Total Cost")), QStringLiteral("300.00"));
    QCOMPARE(cell_text(*window, balance.arg(2).arg("Material")), QStringLiteral("Grand Total"));
    QCOMPARE(cell_text(*window, balance.arg(2).arg("Total Cost")), QStringLiteral("300.00"));

    // Afterwards the field holds the achieved Fe.
    QCOMPARE(panel.fields.value("Fe %"), QStringLiteral("9.000"));
  }

  // Group titles, headers and their look: bold navy headers, plain values, bold summary cells,
  // the green balance title and the navy export button.
  void sections_and_their_look() {
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(window->build(example.lines, 1.0, example.assessment, error));

    QStringList titles;
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) titles << box->title();
    QCOMPARE(titles, QStringList({"Metal Composition", "Slag Chemistry"}));

    const QColor navy(QStringLiteral("navy"));
    for (const QString& header : QStringList{"Element", "Target %", "Achieved %", "Material",
                                             "Weight (MT)", "Cost/MT", "Total Cost"}) {
      QLabel* label = label_with_text(*window, header);
      QVERIFY2(label != nullptr, qPrintable(header));
      QVERIFY2(label->font().bold(), qPrintable(header));
      QCOMPARE(text_colour(label), navy);
    }
    QLabel* value = cell(*window, "Metal Composition, row 1, Achieved %");
    QVERIFY(!value->font().bold());
    QCOMPARE(value->font(), smeltwise::ui::font_normal());
    QVERIFY(text_colour(value) != navy);
    QCOMPARE(cell(*window, "Slag Chemistry, Basicity")->font(), smeltwise::ui::font_bold());
    QCOMPARE(
        alignment_in_grid(cell(*window, "Slag Chemistry, Basicity")) & Qt::AlignHorizontal_Mask,
        Qt::AlignLeft);
    QCOMPARE(cell(*window, "Slag Chemistry, row 1, Share %")->font(), smeltwise::ui::font_normal());
    QCOMPARE(cell(*window, "Calculated Material Balance, row 2, Material")->font(),
             smeltwise::ui::font_bold());

    QLabel* title = label_with_text(*window, "Calculated Material Balance");
    QVERIFY(title != nullptr);
    QCOMPARE(title->font().pointSize(), 10);
    QVERIFY(title->font().bold());
    QCOMPARE(text_colour(title), QColor(QStringLiteral("green")));

    QPushButton* button = window->export_button();
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), QStringLiteral("EXPORT TO EXCEL"));
    QVERIFY(button->isFlat());
    QCOMPARE(button->font(), smeltwise::ui::font_bold());
    button->ensurePolished();
    QCOMPARE(button->palette().color(button->foregroundRole()), QColor(QStringLiteral("white")));
  }

  // The Fe row shows what the field held (Fe by difference), then the field is rewritten; the
  // rows after Fe read only their own fields.
  void fe_is_written_back_right_after_its_row() {
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(window->build(example.lines, 1.0, example.assessment, error));
    QCOMPARE(panel.events, QStringList({"read Mn %", "read Fe %", "write Fe % = 9.000", "read Si %",
                                        "read C %", "read P %", "read S %"}));
    QCOMPARE(cell_text(*window, "Metal Composition, row 2, Target %"), QStringLiteral("16.250"));
    QCOMPARE(panel.fields.value("Fe %"), QStringLiteral("9.000"));
  }

  void target_texts_are_read_leniently_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty field") << ""
                                 << "0.000";
    QTest::newRow("only blanks") << "   "
                                 << "0.000";
    QTest::newRow("thousands comma") << "1,234.5"
                                     << "1234.500";
    QTest::newRow("dollar sign") << "$12"
                                 << "12.000";
    QTest::newRow("lone point") << "."
                                << "0.000";
    QTest::newRow("not a number") << "abc"
                                  << "0.000";
    QTest::newRow("rounded to three decimals") << "0.0505"
                                               << "0.051";
  }

  // The target column reads each field leniently at draw time.
  void target_texts_are_read_leniently() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    panel.fields["P %"] = text;
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(window->build(example.lines, 1.0, example.assessment, error));
    QCOMPARE(cell_text(*window, "Metal Composition, row 5, Target %"), shown);
    QVERIFY(dialogs.boxes.isEmpty());
  }

  // Every line is listed, same-named ones too, with its own total; the Grand Total row carries
  // only the assessment's total; names show as typed.
  void material_balance_rows() {
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    const std::vector<ChargeLine> lines{{"Ore A", 2.5, 120.40},
                                        {"Coke, Nut", 1.25, 300.0},
                                        {"Ore A", 1.0, 100.0},
                                        {"<b>Flux</b>", 0.0005, 1.0}};
    QString error;
    QVERIFY(window->build(lines, 2.0, assessment_with_total(776.0005), error));

    const QString balance = QStringLiteral("Calculated Material Balance, row %1, %2");
    const QList<QStringList> rows{{"Ore A", "2.500", "120.40", "301.00"},
                                  {"Coke, Nut", "1.250", "300.00", "375.00"},
                                  {"Ore A", "1.000", "100.00", "100.00"},
                                  {"<b>Flux</b>", "0.001", "1.00", "0.00"}};
    const QStringList columns{"Material", "Weight (MT)", "Cost/MT", "Total Cost"};
    for (int r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < 4; ++c) {
        QLabel* label = cell(*window, balance.arg(r + 1).arg(columns[c]));
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), rows[r][c]);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->font(), smeltwise::ui::font_normal());
        QCOMPARE(alignment_in_grid(label) & Qt::AlignHorizontal_Mask,
                 c == 0 ? Qt::AlignLeft : Qt::AlignRight);
      }
    }
    QLabel* grand = cell(*window, balance.arg(5).arg("Material"));
    QVERIFY(grand != nullptr);
    QCOMPARE(grand->text(), QStringLiteral("Grand Total"));
    QCOMPARE(alignment_in_grid(grand) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(cell_text(*window, balance.arg(5).arg("Total Cost")), QStringLiteral("776.00"));
    QVERIFY(cell(*window, balance.arg(5).arg("Weight (MT)")) == nullptr);
    QVERIFY(cell(*window, balance.arg(5).arg("Cost/MT")) == nullptr);
    auto* grid = qobject_cast<QGridLayout*>(grand->parentWidget()->layout());
    QVERIFY(grid != nullptr);
    QVERIFY(grid->itemAtPosition(5, 1) == nullptr);
    QVERIFY(grid->itemAtPosition(5, 2) == nullptr);
    QCOMPARE(grid->itemAtPosition(5, 3)->widget()->property("text").toString(),
             QStringLiteral("776.00"));

    // Slag/metal ratio uses T.
    QCOMPARE(cell_text(*window, "Slag Chemistry, Slag/Metal Ratio"),
             QStringLiteral("Slag/Metal Ratio: 0.500"));
  }

  void zero_slag_shows_zero_shares() {
    QWidget main;
    FakePanel panel;
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    ChargeAssessment a = assessment_with_total(0.0);
    a.slag_mass = 0.0;
    a.oxides[0].second = 0.5;  // an oxide mass with no slag to share it
    QString error;
    QVERIFY(window->build({{"Ore", 1.0, 1.0}}, 1.0, a, error));
    QCOMPARE(cell_text(*window, "Slag Chemistry, row 1, Share %"), QStringLiteral("0.00"));
    QCOMPARE(cell_text(*window, "Slag Chemistry, Total Slag"),
             QStringLiteral("Total Slag: 0.000 MT"));
  }

  // With a short charge the button follows the table; with a long one the table scrolls and the
  // button stays inside the window.
  void balance_table_fits_or_scrolls_data() {
    QTest::addColumn<int>("line_count");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("three lines") << 3 << false;
    QTest::newRow("sixty lines") << 60 << true;
  }

  void balance_table_fits_or_scrolls() {
    QFETCH(int, line_count);
    QFETCH(bool, scrolls);
    QWidget main;
    FakePanel panel;
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    std::vector<ChargeLine> lines;
    for (int i = 0; i < line_count; ++i)
      lines.push_back({"Material " + std::to_string(i), 1.0, 1.0});
    QString error;
    QVERIFY(window->build(lines, 1.0, assessment_with_total(line_count), error));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->size(), QSize(850, 750));

    auto* scroll = window->findChild<QScrollArea*>();
    QVERIFY(scroll != nullptr);
    QPushButton* button = window->export_button();
    QVERIFY(button->geometry().bottom() < window->height());
    QVERIFY(button->isVisible());
    QCOMPARE(scroll->verticalScrollBar()->isVisible(), scrolls);
    if (!scrolls) {
      // 5 px below the table, 10 above the button.
      QCOMPARE(button->y(), scroll->geometry().bottom() + 1 + 5 + 10);
      QCOMPARE(scroll->height(), scroll->widget()->height());
    }
    // The balance stretches across the window less 10 px each side, like the group boxes.
    QCOMPARE(scroll->x(), 10);
    QCOMPARE(scroll->width(), 850 - 20);
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
      QCOMPARE(box->x(), 10);
      QCOMPARE(box->width(), 850 - 20);
    }
  }

  // A failure part-way keeps what was drawn and reports its own description.
  void a_failing_build_keeps_what_was_drawn() {
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    panel.throw_on_read = QStringLiteral("Si %");
    RecordingDialogs dialogs;
    QPointer<ResultsWindow> window = new ResultsWindow(&main, panel.access(), dialogs);
    window->show();
    QString error;
    QVERIFY(!window->build(example.lines, 1.0, example.assessment, error));
    QCOMPARE(error, QStringLiteral("target panel is gone"));
    QVERIFY(window->isVisible());
    QCOMPARE(cell_text(*window, "Metal Composition, row 1, Achieved %"), QStringLiteral("65.600"));
    QCOMPARE(cell_text(*window, "Metal Composition, row 2, Achieved %"), QStringLiteral("9.000"));
    QVERIFY(cell(*window, "Metal Composition, row 3, Element") == nullptr);
    QCOMPARE(window->findChildren<QGroupBox*>().size(), 1);
    QVERIFY(window->export_button() == nullptr);
    QCOMPARE(panel.fields.value("Fe %"), QStringLiteral("9.000"));
    QVERIFY(dialogs.boxes.isEmpty());  // the caller shows "Popup Error"
  }

  void build_refuses_bad_calls() {
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(!window->build(example.lines, 0.0, example.assessment, error));
    QVERIFY(!error.isEmpty());
    QVERIFY(panel.events.isEmpty());
    QVERIFY(window->findChildren<QGroupBox*>().isEmpty());

    QVERIFY(window->build(example.lines, 1.0, example.assessment, error));
    error.clear();
    QVERIFY(!window->build(example.lines, 1.0, example.assessment, error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(window->findChildren<QGroupBox*>().size(), 2);
  }

  // Closing tells the owner which window went and destroys it; no field changes.
  void closing_announces_and_destroys_the_window() {
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    RecordingDialogs dialogs;
    QPointer<ResultsWindow> window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(window->build(example.lines, 1.0, example.assessment, error));
    window->show();
    const QStringList events_before = panel.events;
    const auto fields_before = panel.fields;
    QSignalSpy spy(window.data(), &ResultsWindow::closed);
    ResultsWindow* raw = window.data();
    QVERIFY(window->close());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<ResultsWindow*>(), raw);
    QTRY_VERIFY(window.isNull());
    QCOMPARE(panel.events, events_before);
    QCOMPARE(panel.fields, fields_before);
  }

  // The export writes exactly the report of the kept figures with the targets as they read at
  // export time, and tells so.
  void export_writes_the_report() {
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(window->build(example.lines, 1.0, example.assessment, error));
    panel.fields["Mn %"] = QStringLiteral("70");  // edited after the window was built
    const QString path = dir_.filePath("report.csv");
    dialogs.save_names.enqueue(path);
    window->export_button()->click();

    QCOMPARE(dialogs.save_requests.size(), 1);
    QCOMPARE(dialogs.save_requests[0].default_suffix, QStringLiteral("csv"));
    QCOMPARE(dialogs.save_requests[0].filter, QStringLiteral("CSV (*.csv)"));
    QCOMPARE(dialogs.boxes, QList<smeltwise::ui::testing::RecordedBox>({RecordingDialogs::info_box(
                                "Saved", "Report exported successfully!")}));
    QCOMPARE(dialogs.boxes[0].parent, static_cast<QWidget*>(window));
    const std::string expected =
        smeltwise::calculation::csv_report(expected_report(example, 70, 9.0, 1.5, 7.0, 0.2, 0.05));
    QCOMPARE(file_bytes(path), bytes_of(expected));
    QVERIFY(file_bytes(path).contains("Fe,9.000,9.000\r\n"));
    QCOMPARE(window->findChildren<QGroupBox*>().size(), 2);
  }

  // A name without extension gets ".csv".
  void export_adds_the_default_suffix() {
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(window->build(example.lines, 1.0, example.assessment, error));
    dialogs.save_names.enqueue(dir_.filePath("bare_name"));
    window->export_popup_data();
    QVERIFY(!QFile::exists(dir_.filePath("bare_name")));
    QVERIFY(QFile::exists(dir_.filePath("bare_name.csv")));
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].title, QStringLiteral("Saved"));
  }

  void cancelling_the_dialog_does_nothing() {
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(window->build(example.lines, 1.0, example.assessment, error));
    QTemporaryDir empty_dir;
    const QStringList events_before = panel.events;
    window->export_popup_data();  // no queued name: the dialog was cancelled
    QCOMPARE(dialogs.save_requests.size(), 1);
    QVERIFY(dialogs.boxes.isEmpty());
    QCOMPARE(panel.events, events_before);
    QVERIFY(QDir(empty_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  }

  void export_failure_is_reported_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder does not exist") << "missing/report.csv"
                                           << "No such file or directory";
    QTest::newRow("disk full") << "full.csv"
                               << "No space left on device";
    QTest::newRow("a folder, not a file") << "folder.csv"
                                          << "";
  }

  // Opening or writing fails: one "Export Error" box naming the system's reason and the path.
  void export_failure_is_reported() {
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QTemporaryDir here;
    QVERIFY(QFile::link("/dev/full", here.filePath("full.csv")));
    QVERIFY(QDir(here.path()).mkdir("folder.csv"));
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(window->build(example.lines, 1.0, example.assessment, error));
    const QString path = here.filePath(target);
    dialogs.save_names.enqueue(path);
    window->export_popup_data();
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, smeltwise::ui::testing::RecordedBox::Kind::error);
    QCOMPARE(dialogs.boxes[0].title, QStringLiteral("Export Error"));
    QVERIFY2(dialogs.boxes[0].text.contains(reason), qPrintable(dialogs.boxes[0].text));
    QVERIFY2(dialogs.boxes[0].text.contains(QDir::toNativeSeparators(path)),
             qPrintable(dialogs.boxes[0].text));
    QVERIFY(dialogs.boxes[0].text.size() > path.size() + 4);
  }

  // A write stopped part-way (a file size limit here, as a full disk) used to leave a
  // well-formed report lacking only its "Grand Total" where the old file had been.
  void export_stopped_part_way_keeps_the_old_file() {
    QTemporaryDir here;
    const QString path = here.filePath(QStringLiteral("report.csv"));
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("the old report\n");
    }
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(window->build(example.lines, 1.0, example.assessment, error));
    dialogs.save_names.enqueue(path);

    struct rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 100;  // within the first section of the report
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    window->export_popup_data();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].title, QStringLiteral("Export Error"));
    QVERIFY2(dialogs.boxes[0].text.contains(QStringLiteral("the file is left as it was")),
             qPrintable(dialogs.boxes[0].text));
    QCOMPARE(file_bytes(path), QByteArray("the old report\n"));
    QCOMPARE(QDir(here.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{QStringLiteral("report.csv")});
  }

  // A second export to the same path replaces the first report completely.
  void exporting_twice_keeps_only_the_second_report() {
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    RecordingDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(window->build(example.lines, 1.0, example.assessment, error));
    const QString path = dir_.filePath("twice.csv");
    dialogs.save_names.enqueue(path);
    dialogs.save_names.enqueue(path);
    panel.fields["Mn %"] = QStringLiteral("75");
    window->export_popup_data();
    const QByteArray first = file_bytes(path);
    panel.fields["Mn %"] = QStringLiteral("7");  // one character shorter in the report
    window->export_popup_data();
    const QByteArray second = file_bytes(path);
    QCOMPARE(second.size(), first.size() - 1);
    QCOMPARE(second, bytes_of(smeltwise::calculation::csv_report(
                         expected_report(example, 7, 9.0, 1.5, 7.0, 0.2, 0.05))));
    QCOMPARE(dialogs.boxes.size(), 2);
    QCOMPARE(dialogs.boxes[1],
             RecordingDialogs::info_box("Saved", "Report exported successfully!"));
  }

  // The real dialogs end to end: the Qt save dialog gets a name without extension, the report
  // lands in "<name>.csv" and a real information box says so.
  void export_through_the_real_dialogs() {
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    QtDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(window->build(example.lines, 1.0, example.assessment, error));
    window->show();

    QTemporaryDir here;
    QString dialog_suffix;
    QString dialog_filter;
    QFileDialog::AcceptMode dialog_mode = QFileDialog::AcceptOpen;
    QString box_title;
    QString box_text;
    QMessageBox::Icon box_icon = QMessageBox::NoIcon;
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        dialog_suffix = files->defaultSuffix();
        dialog_filter = files->nameFilters().join(";;");
        dialog_mode = files->acceptMode();
        // The name goes straight into the dialog's name field and done() closes it: selectFile()
        // and accept() wait on the dialog's file-system model, which under load may not have
        // read the folder yet and then leave the dialog open or resolve another folder.
        auto* name_field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name_field != nullptr);
        name_field->setText(here.filePath("from_dialog"));
        static_cast<QDialog*>(files)->done(QDialog::Accepted);
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box_title = box->windowTitle();
        box_text = box->text();
        box_icon = box->icon();
        box->buttons().front()->click();
      }
    });
    driver.start();
    window->export_popup_data();
    driver.stop();

    QCOMPARE(dialog_mode, QFileDialog::AcceptSave);
    QCOMPARE(dialog_suffix, QStringLiteral("csv"));
    QCOMPARE(dialog_filter, QStringLiteral("CSV (*.csv)"));
    QCOMPARE(box_title, QStringLiteral("Saved"));
    QCOMPARE(box_text, QStringLiteral("Report exported successfully!"));
    QCOMPARE(box_icon, QMessageBox::Information);
    QCOMPARE(file_bytes(here.filePath("from_dialog.csv")),
             bytes_of(smeltwise::calculation::csv_report(
                 expected_report(example, 75, 9.0, 1.5, 7.0, 0.2, 0.05))));
  }

  void real_boxes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::newRow("information") << 0 << "Saved"
                                 << "Report exported successfully!"
                                 << int(QMessageBox::Information);
    QTest::newRow("warning") << 1 << "Validation Warnings"
                             << "Warnings:\n\n\u2022 x" << int(QMessageBox::Warning);
    QTest::newRow("error") << 2 << "Export Error"
                           << "No such file or directory: 'x'" << int(QMessageBox::Critical);
  }

  // Each kind of box is a modal message box with its own icon, title and text.
  void real_boxes() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QWidget main;
    main.show();
    QtDialogs dialogs;
    QString seen_title;
    QString seen_text;
    int seen_icon = -1;
    QWidget* seen_parent = nullptr;
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        seen_title = box->windowTitle();
        seen_text = box->text();
        seen_icon = int(box->icon());
        seen_parent = box->parentWidget();
        box->buttons().front()->click();
      }
    });
    driver.start();
    if (kind == 0) dialogs.information(&main, title, text);
    if (kind == 1) dialogs.warning(&main, title, text);
    if (kind == 2) dialogs.error(&main, title, text);
    driver.stop();
    QCOMPARE(seen_icon, icon);
    QCOMPARE(seen_title, title);
    QCOMPARE(seen_text, text);
    QCOMPARE(seen_parent, &main);
  }

  // Cancelling the real save dialog gives an empty name.
  void real_save_dialog_cancelled() {
    QWidget main;
    main.show();
    QtDialogs dialogs;
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, [] {
      if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
        files->reject();
    });
    driver.start();
    QCOMPARE(dialogs.save_file_name(&main, "csv", "CSV (*.csv)"), QString());
  }

 private:
  QTemporaryDir dir_;
};

QTEST_MAIN(TestResultsWindow)
#include "tst_results_window.moc"
