// The results window: its sections as shown for known results and where they stand, the
// electric energy priced and not, the note of a rule-based charge, the names a screen reader
// speaks, the write-back of the achieved Fe, building part-way, closing, and the CSV export
// through both the recording and the real dialogs.
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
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
#include <QSettings>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <csignal>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "c_locale.hpp"
#include "calculation/charge_results.hpp"
#include "calculation/csv_report.hpp"
#include "calculation/energy_estimate.hpp"
#include "calculation/why_report.hpp"
#include "common/number_text.hpp"
#include "entry/field_texts.hpp"
#include "optimiser/charge_why.hpp"
#include "own_settings.hpp"
#include "recording_dialogs.hpp"
#include "result_cells.hpp"
#include "support/worked_example.hpp"
#include "ui/dialogs.hpp"
#include "ui/export_type.hpp"
#include "ui/recent_sheets.hpp"
#include "ui/results_window.hpp"
#include "ui/style.hpp"

using smeltwise::calculation::ChargeAssessment;
using smeltwise::calculation::ChargeEnergy;
using smeltwise::calculation::ChargeResults;
using smeltwise::calculation::CurrentChargeComparison;
using smeltwise::calculation::ReportInput;
using smeltwise::optimiser::ChargeLine;
using smeltwise::ui::QtDialogs;
using smeltwise::ui::ResultsWindow;
using smeltwise::ui::TargetPanelAccess;
using smeltwise::ui::testing::BALANCE;
using smeltwise::ui::testing::cell_at;
using smeltwise::ui::testing::ENERGY;
using smeltwise::ui::testing::METAL;
using smeltwise::ui::testing::RecordingDialogs;
using smeltwise::ui::testing::SLAG;
using smeltwise::ui::testing::text_at;

namespace {

// The target panel as the window sees it: texts by title, and a log of every read and write.
struct FakePanel {
  QMap<QString, QString> fields;
  QStringList events;
  QString throw_on_write;          // a title whose write fails, to make a build fail part-way
  std::function<void()> on_write;  // called before each write is kept
  QString sheet_path;              // the sheet the charge came from; empty: not saved yet

  TargetPanelAccess access() {
    return {[this](const QString& title) {
              events << QStringLiteral("read %1").arg(title);
              return fields.value(title);
            },
            [this](const QString& title, const QString& text) {
              events << QStringLiteral("write %1 = %2").arg(title, text);
              if (on_write) on_write();
              if (title == throw_on_write) throw std::runtime_error("target panel is gone");
              fields[title] = text;
            },
            [this] { return sheet_path; }};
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

smeltwise::entry::FieldTexts texts_of(const QMap<QString, QString>& fields) {
  smeltwise::entry::FieldTexts texts;
  for (auto it = fields.cbegin(); it != fields.cend(); ++it)
    texts.emplace(it.key().toStdString(), it.value().toStdString());
  return texts;
}

// The results the core gives the window for an assessed charge, the targets as the panel holds
// them.
ChargeResults results_of(const ChargeAssessment& assessment, const std::vector<ChargeLine>& lines,
                         double T, const QMap<QString, QString>& fields) {
  std::ostringstream console;
  return smeltwise::calculation::shown_results(assessment, lines, T, texts_of(fields), console);
}

// The worked example of the charge assessment (tests/support), with the results the core gives
// for it over the HC FeMn fields.
struct WorkedExample {
  std::vector<ChargeLine> lines;
  ChargeResults results;
  const ChargeAssessment& assessment() const { return results.assessment; }
};

WorkedExample worked_example() {
  const auto example = smeltwise::testing::worked_example();
  std::ostringstream console;
  // The Target the Calculate command builds from those fields.
  const smeltwise::chemistry::Target target{75, 1.5, 16.25, 7.0, 0.20, 0.05, 0.0};
  const auto shown = smeltwise::calculation::charge_results(
      smeltwise::chemistry::Product::hc_femn, target, texts_of(femn_fields()), example.ores, {},
      example.lines, example.T, console);
  if (!shown.results) throw std::runtime_error(shown.box ? shown.box->text : "no results");
  return {example.lines, *shown.results};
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
  input.slag_mass = example.assessment().slag_mass;
  input.basicity = example.assessment().basicity;
  input.mn_fe_ratio = example.assessment().mn_fe_ratio;
  input.MnO_slag = example.assessment().mno_slag_mass;
  input.achieved = example.assessment().achieved;
  input.grand_total = example.assessment().grand_total;
  return input;
}

// One results window over a fake target panel that holds the HC FeMn fields, with recorded
// boxes; the window is owned by `main`.
struct ResultsFixture {
  ResultsFixture() {
    panel.fields = femn_fields();
    window = new ResultsWindow(&main, panel.access(), dialogs);
  }
  // Builds the window as the main window does: with the results the core gives for the
  // charge over the panel's fields as they stand.
  bool build(const std::vector<ChargeLine>& lines, double T, const ChargeAssessment& assessment,
             QString& error) {
    return window->build(lines, T, results_of(assessment, lines, T, panel.fields), error);
  }
  // The example's energy is the core's estimate for its charge, which no target text changes.
  bool build_example(QString& error) {
    ChargeResults results = results_of(example.assessment(), example.lines, 1.0, panel.fields);
    results.energy = example.results.energy;
    return window->build(example.lines, 1.0, std::move(results), error);
  }

  FakePanel panel;
  RecordingDialogs dialogs;
  const WorkedExample example = worked_example();
  QWidget main;  // destroyed first, with the window, while the panel and dialogs still exist
  QPointer<ResultsWindow> window;
};

// A hand-made assessment for balance tests, with a given grand total.
ChargeAssessment assessment_with_total(double grand_total) {
  ChargeAssessment a;
  a.slag_mass = 1.0;
  a.oxides = {
      {{"CaO", 0.0}, {"MgO", 0.0}, {"SiO2", 0.0}, {"Al2O3", 0.0}, {"MnO", 0.0}, {"FeO", 0.0}}};
  a.grand_total = grand_total;
  return a;
}

// An energy estimate with a distinct figure per term, for T = 2 MT of metal, priced at
// `price_per_kwh` unless that is 0, as the core gives it.
ChargeEnergy hand_made_energy(double price_per_kwh) {
  ChargeEnergy e;
  e.terms = {1500.44, -320.6, 40.2, 610.8, 255.0, 410.0, 83.36, 12.0, 96.2, 350.0};
  e.kwh = e.terms.total();
  e.kwh_per_mt = e.kwh / 2.0;
  if (price_per_kwh > 0) {
    e.price_per_kwh = price_per_kwh;
    e.cost = price_per_kwh * e.kwh;
  }
  return e;
}

QGroupBox* group_titled(const QWidget& window, const QString& title) {
  for (QGroupBox* box : window.findChildren<QGroupBox*>())
    if (box->title() == title) return box;
  return nullptr;
}

}  // namespace

void forget_export_type() {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(smeltwise::ui::SETTINGS_ORGANIZATION),
                     QString::fromLatin1(smeltwise::ui::SETTINGS_APPLICATION));
  settings.remove(QString::fromLatin1(smeltwise::ui::EXPORT_TYPE_KEY));
  settings.remove(QString::fromLatin1(smeltwise::ui::EXPORT_FOLDER_KEY));
  settings.sync();
}

class TestResultsWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    smeltwise::ui::testing::pin_c_locale();
    // The file type last chosen is kept in the settings: the test's own, emptied before each test,
    // and in a folder of this process alone, as the other window tests that export run beside it.
    QVERIFY(dir_.isValid());
    smeltwise::ui::testing::use_own_settings(dir_.filePath("settings"));
  }

  void init() { forget_export_type(); }
  void cleanupTestCase() { forget_export_type(); }

  void an_unbuilt_window_is_an_empty_titled_top_level() {
    ResultsFixture f;
    ResultsWindow* window = f.window;
    QCOMPARE(window->windowTitle(), QStringLiteral("Metal Composition & Slag Chemistry"));
    QCOMPARE(window->size(), QSize(850, 750));
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), &f.main);
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(window->findChildren<QGroupBox*>().isEmpty());
    QVERIFY(window->export_button() == nullptr);
    // Nothing to export yet: no dialog is even asked.
    window->export_popup_data();
    QVERIFY(f.dialogs.save_requests.isEmpty());
    QVERIFY(f.panel.events.isEmpty());
  }

  // The worked example of the assessment, every figure as the window shows it.
  void shows_the_worked_example() {
    ResultsFixture f;
    f.window->show();
    QString error;
    QVERIFY2(f.build_example(error), qPrintable(error));
    QVERIFY(f.dialogs.boxes.isEmpty());
    const QWidget& window = *f.window;

    namespace figures = smeltwise::testing::worked_figures;
    const QStringList targets{"75.000", "16.250", "1.500", "7.000", "0.200", "0.050"};
    for (int row = 1; row <= 6; ++row) {
      const auto i = static_cast<std::size_t>(row - 1);
      QCOMPARE(text_at(window, METAL, row, 0), QString::fromLatin1(figures::ELEMENTS[i]));
      QCOMPARE(text_at(window, METAL, row, 1), targets[row - 1]);
      QCOMPARE(text_at(window, METAL, row, 2), QString::fromLatin1(figures::ACHIEVED[i]));
    }

    QCOMPARE(text_at(window, SLAG, 0, 0), QStringLiteral("Total Slag: 0.539 MT"));
    QCOMPARE(text_at(window, SLAG, 0, 1), QStringLiteral("Slag/Metal Ratio: 0.539"));
    QCOMPARE(text_at(window, SLAG, 0, 2), QStringLiteral("Basicity: 0.308"));
    QCOMPARE(text_at(window, SLAG, 0, 3), QStringLiteral("Mn/Fe: 8.000"));
    for (int row = 1; row <= 6; ++row) {
      const auto& [oxide, share] = figures::SLAG_SHARES[static_cast<std::size_t>(row - 1)];
      QCOMPARE(text_at(window, SLAG, row, 0), QString::fromLatin1(oxide));
      QCOMPARE(text_at(window, SLAG, row, 1), QString::fromLatin1(share));
    }

    // The energy the core estimated for the charge, as the group's first figure.
    const smeltwise::calculation::ChargeEnergy& energy = f.example.results.energy;
    QVERIFY(energy.kwh_per_mt > 0);
    QCOMPARE(text_at(window, ENERGY, 0, 0), QStringLiteral("kWh per MT of metal"));
    QCOMPARE(text_at(window, ENERGY, 0, 1),
             QString::fromStdString(smeltwise::fixed(energy.kwh_per_mt, 1)));
    QCOMPARE(text_at(window, ENERGY, 1, 0), QStringLiteral("kWh in all"));
    QCOMPARE(text_at(window, ENERGY, 1, 1),
             QString::fromStdString(smeltwise::fixed(energy.kwh, 1)));

    QCOMPARE(text_at(window, BALANCE, 1, 0), QStringLiteral("Ore W"));
    QCOMPARE(text_at(window, BALANCE, 1, 1), QStringLiteral("2.000"));
    QCOMPARE(text_at(window, BALANCE, 1, 2), QStringLiteral("150.00"));
    QCOMPARE(text_at(window, BALANCE, 1, 3), QStringLiteral("300.00"));
    QCOMPARE(text_at(window, BALANCE, 2, 0), QStringLiteral("Grand Total"));
    QCOMPARE(text_at(window, BALANCE, 2, 3), QStringLiteral("300.00"));

    // Afterwards the field holds the achieved Fe.
    QCOMPARE(f.panel.fields.value("Fe %"), QStringLiteral("9.000"));
  }

  void result_cells_are_named_by_meaning_and_value_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::newRow("element") << METAL << 1 << 0 << "Element: Mn";
    QTest::newRow("target") << METAL << 2 << 1 << "Fe, target %: 16.250";
    QTest::newRow("achieved") << METAL << 1 << 2 << "Mn, achieved %: 65.600";
    QTest::newRow("last achieved") << METAL << 6 << 2 << "S, achieved %: 0.000";
    QTest::newRow("total slag") << SLAG << 0 << 0 << "Total slag: 0.539 MT";
    QTest::newRow("slag/metal") << SLAG << 0 << 1 << "Slag/metal ratio: 0.539";
    QTest::newRow("basicity") << SLAG << 0 << 2 << "Basicity: 0.308";
    QTest::newRow("Mn/Fe") << SLAG << 0 << 3 << "Mn/Fe: 8.000";
    QTest::newRow("oxide") << SLAG << 1 << 0 << "Oxide: CaO";
    QTest::newRow("oxide share") << SLAG << 3 << 1 << "SiO2, share of slag %: 33.41";
    // The worked example charges no carbon, so it earns no excess-carbon credit:
    // 2 x (455.6 + 36.1 + 31.9 + 137.4) + 410 + 350.
    QTest::newRow("energy figure") << ENERGY << 0 << 1 << "kWh per MT of metal: 2082.0";
    QTest::newRow("energy term") << ENERGY << 1 << 3 << "Term: Mn reduction";
    QTest::newRow("term per MT") << ENERGY << 1 << 4
                                 << "Mn reduction: 911.2 kWh per MT of metal, 911.2 kWh";
    QTest::newRow("last term") << ENERGY << 5 << 6 << "Term: Losses";
    QTest::newRow("last per MT") << ENERGY << 5 << 7
                                 << "Losses: 350.0 kWh per MT of metal, 350.0 kWh";
    QTest::newRow("material") << BALANCE << 1 << 0 << "Material: Ore W";
    QTest::newRow("weight") << BALANCE << 1 << 1 << "Ore W, weight MT: 2.000";
    QTest::newRow("cost per MT") << BALANCE << 1 << 2 << "Ore W, cost/MT: 150.00";
    QTest::newRow("line total") << BALANCE << 1 << 3 << "Ore W, total cost: 300.00";
    QTest::newRow("grand total") << BALANCE << 2 << 3 << "Grand total: 300.00";
  }

  // A screen reader speaks a cell's accessible name: it must say what the cell is and the value
  // as shown, not where the cell stands.
  void result_cells_are_named_by_meaning_and_value() {
    QFETCH(QString, section);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, name);
    ResultsFixture f;
    QString error;
    QVERIFY2(f.build_example(error), qPrintable(error));
    QLabel* label = cell_at(*f.window, section, row, column);
    QVERIFY(label != nullptr);
    QCOMPARE(label->accessibleName(), name);
  }

  // Every value cell of every section carries its shown text in its name; none is named by
  // its position.
  void every_value_cell_speaks_its_value() {
    ResultsFixture f;
    QString error;
    QVERIFY2(f.build_example(error), qPrintable(error));
    int named = 0;
    for (QLabel* label : f.window->findChildren<QLabel*>()) {
      const QString name = label->accessibleName();
      if (name.isEmpty()) continue;  // headers and the balance title speak their own text
      ++named;
      QVERIFY2(!name.contains(QStringLiteral("row")), qPrintable(name));
      QVERIFY2(name.contains(label->text().section(QStringLiteral(": "), -1)) ||
                   name.compare(label->text(), Qt::CaseInsensitive) == 0,
               qPrintable(name + " / " + label->text()));
    }
    // 18 metal cells, 4 summary and 12 oxide cells, the values of the 2 energy figures of an
    // unpriced charge and 20 term cells, 4 line cells and 2 of the grand total.
    QCOMPARE(named, 18 + 4 + 12 + 2 + 20 + 4 + 2);
  }

  // Group titles, headers and their look: bold navy headers, plain values, bold summary cells,
  // the green balance title and the navy export button.
  void sections_and_their_look() {
    ResultsFixture f;
    const ResultsWindow& window = *f.window;
    QString error;
    QVERIFY(f.build_example(error));

    QStringList titles;
    for (QGroupBox* box : window.findChildren<QGroupBox*>()) titles << box->title();
    QCOMPARE(titles, QStringList({"Metal Composition", "Slag Chemistry", "Electric Energy"}));

    const QColor navy(QStringLiteral("navy"));
    for (const QString& header : QStringList{"Element", "Target %", "Achieved %", "Material",
                                             "Weight (MT)", "Cost/MT", "Total Cost"}) {
      QLabel* label = label_with_text(window, header);
      QVERIFY2(label != nullptr, qPrintable(header));
      QVERIFY2(label->font().bold(), qPrintable(header));
      QCOMPARE(text_colour(label), navy);
    }
    QLabel* value = cell_at(window, METAL, 1, 2);
    QVERIFY(!value->font().bold());
    QCOMPARE(value->font(), smeltwise::ui::font_normal());
    QVERIFY(text_colour(value) != navy);
    QCOMPARE(cell_at(window, SLAG, 0, 2)->font(), smeltwise::ui::font_bold());
    QCOMPARE(alignment_in_grid(cell_at(window, SLAG, 0, 2)) & Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);
    QCOMPARE(cell_at(window, SLAG, 1, 1)->font(), smeltwise::ui::font_normal());
    QCOMPARE(cell_at(window, BALANCE, 2, 0)->font(), smeltwise::ui::font_bold());
    // The energy's figures are bold like the slag summary, its term table is headed like the
    // balance.
    for (int column = 0; column < 2; ++column)
      QCOMPARE(cell_at(window, ENERGY, 0, column)->font(), smeltwise::ui::font_bold());
    for (int column : {3, 4, 6, 7}) {
      QLabel* header = cell_at(window, ENERGY, 0, column);
      QVERIFY(header != nullptr);
      QCOMPARE(header->font(), smeltwise::ui::font_bold());
      QCOMPARE(text_colour(header), navy);
    }
    QCOMPARE(cell_at(window, ENERGY, 1, 4)->font(), smeltwise::ui::font_normal());
    QCOMPARE(cell_at(window, ENERGY, 1, 7)->font(), smeltwise::ui::font_normal());

    QLabel* title = label_with_text(window, "Calculated Material Balance");
    QVERIFY(title != nullptr);
    QCOMPARE(title->font().pointSize(), 10);
    QVERIFY(title->font().bold());
    QCOMPARE(text_colour(title), QColor(QStringLiteral("green")));

    QPushButton* button = window.export_button();
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), QStringLiteral("EXPORT TO EXCEL"));
    QVERIFY(button->isFlat());
    QCOMPARE(button->font(), smeltwise::ui::font_bold());
    button->ensurePolished();
    QCOMPARE(button->palette().color(button->foregroundRole()), QColor(QStringLiteral("white")));
  }

  // The Fe row shows what the field held (Fe by difference); the field is rewritten once the
  // metal section is drawn and before the slag section is, and the window reads no field.
  void fe_is_written_back_right_after_its_row() {
    ResultsFixture f;
    int rows_at_write = -1;
    int groups_at_write = -1;
    f.panel.on_write = [&] {
      groups_at_write = static_cast<int>(f.window->findChildren<QGroupBox*>().size());
      rows_at_write = 0;
      while (cell_at(*f.window, METAL, rows_at_write + 1, 2) != nullptr) ++rows_at_write;
    };
    QString error;
    QVERIFY(f.build_example(error));
    QCOMPARE(f.panel.events, QStringList({"write Fe % = 9.000"}));
    QCOMPARE(groups_at_write, 1);
    QCOMPARE(rows_at_write, 6);
    QCOMPARE(text_at(*f.window, METAL, 2, 1), QStringLiteral("16.250"));
    QCOMPARE(f.panel.fields.value("Fe %"), QStringLiteral("9.000"));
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

  // The target column shows each field as read leniently when the results were made.
  void target_texts_are_read_leniently() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    ResultsFixture f;
    f.panel.fields["P %"] = text;
    QString error;
    QVERIFY(f.build_example(error));
    QCOMPARE(text_at(*f.window, METAL, 5, 1), shown);
    QVERIFY(f.dialogs.boxes.isEmpty());
  }

  // Every line is listed, same-named ones too, with its own total; the Grand Total row carries
  // only the assessment's total; names show as typed.
  void material_balance_rows() {
    ResultsFixture f;
    const std::vector<ChargeLine> lines{{"Ore A", 2.5, 120.40},
                                        {"Coke, Nut", 1.25, 300.0},
                                        {"Ore A", 1.0, 100.0},
                                        {"<b>Flux</b>", 0.0005, 1.0}};
    QString error;
    QVERIFY(f.build(lines, 2.0, assessment_with_total(776.0005), error));
    const QWidget& window = *f.window;

    const QList<QStringList> rows{{"Ore A", "2.500", "120.40", "301.00"},
                                  {"Coke, Nut", "1.250", "300.00", "375.00"},
                                  {"Ore A", "1.000", "100.00", "100.00"},
                                  {"<b>Flux</b>", "0.001", "1.00", "0.00"}};
    for (int r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < 4; ++c) {
        QLabel* label = cell_at(window, BALANCE, r + 1, c);
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), rows[r][c]);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->font(), smeltwise::ui::font_normal());
        QCOMPARE(alignment_in_grid(label) & Qt::AlignHorizontal_Mask,
                 c == 0 ? Qt::AlignLeft : Qt::AlignRight);
      }
    }
    QLabel* grand = cell_at(window, BALANCE, 5, 0);
    QVERIFY(grand != nullptr);
    QCOMPARE(grand->text(), QStringLiteral("Grand Total"));
    QCOMPARE(alignment_in_grid(grand) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(text_at(window, BALANCE, 5, 3), QStringLiteral("776.00"));
    auto* grid = qobject_cast<QGridLayout*>(grand->parentWidget()->layout());
    QVERIFY(grid != nullptr);
    QVERIFY(grid->itemAtPosition(5, 1) == nullptr);
    QVERIFY(grid->itemAtPosition(5, 2) == nullptr);

    // Slag/metal ratio uses T.
    QCOMPARE(text_at(window, SLAG, 0, 1), QStringLiteral("Slag/Metal Ratio: 0.500"));
  }

  void sections_stand_in_reading_order_data() {
    QTest::addColumn<double>("price");
    QTest::newRow("unpriced: two figures") << 0.0;
    QTest::newRow("priced: five figures, the most the energy shows") << 0.085;
  }

  // Stacked top to bottom: the metal, the slag, the balance, then the energy at its full height
  // and no taller than the slag; the worked example needs no scrolling.
  void sections_stand_in_reading_order() {
    QFETCH(double, price);
    ResultsFixture f;
    ChargeResults results =
        results_of(f.example.assessment(), f.example.lines, 1.0, f.panel.fields);
    results.energy = f.example.results.energy;
    if (price > 0) {
      results.energy.price_per_kwh = price;
      results.energy.cost = price * results.energy.kwh;
    }
    QString error;
    QVERIFY2(f.window->build(f.example.lines, 1.0, std::move(results), error), qPrintable(error));
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    QGroupBox* metal = group_titled(*f.window, METAL);
    QGroupBox* slag = group_titled(*f.window, SLAG);
    QGroupBox* energy = group_titled(*f.window, ENERGY);
    auto* balance = f.window->findChild<QWidget*>(QStringLiteral("balance_table"));
    QVERIFY(metal != nullptr && slag != nullptr && energy != nullptr && balance != nullptr);

    QVERIFY(metal->geometry().bottom() < slag->y());
    for (QGroupBox* box : {metal, slag, energy}) {
      QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->title()));
      QVERIFY2(box->height() >= box->sizeHint().height(), qPrintable(box->title()));
    }
    QVERIFY(slag->geometry().bottom() < balance->y());
    QVERIFY(balance->geometry().bottom() < energy->y());
    QVERIFY2(
        energy->height() <= slag->height(),
        qPrintable(
            QStringLiteral("energy %1 px, slag %2 px").arg(energy->height()).arg(slag->height())));
    QVERIFY(!f.window->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
  }

  void energy_figures_priced_or_not_data() {
    QTest::addColumn<double>("price");
    QTest::addColumn<QList<QStringList>>("figures");
    const QList<QStringList> unpriced{{"kWh per MT of metal", "1518.7"}, {"kWh in all", "3037.4"}};
    QTest::newRow("no price: kWh only") << 0.0 << unpriced;
    QTest::newRow("priced: the cost and the charge with it")
        << 0.085
        << (unpriced + QList<QStringList>{{"Price per kWh", "0.0850"},
                                          {"Energy cost", "258.18"},
                                          {"Charge cost plus energy", "558.18"}});
  }

  // The figures one a row, labels to the left and values to the right, with the decimals each
  // is shown with; the price and the costs only for a priced charge (the materials cost 300).
  void energy_figures_priced_or_not() {
    QFETCH(double, price);
    QFETCH(QList<QStringList>, figures);
    ResultsFixture f;
    const std::vector<ChargeLine> lines{{"Ore", 2.0, 150.0}};
    ChargeResults results = results_of(assessment_with_total(300.0), lines, 2.0, f.panel.fields);
    results.energy = hand_made_energy(price);
    QString error;
    QVERIFY2(f.window->build(lines, 2.0, results, error), qPrintable(error));
    const QWidget& window = *f.window;
    for (int row = 0; row < figures.size(); ++row) {
      QLabel* label = cell_at(window, ENERGY, row, 0);
      QLabel* value = cell_at(window, ENERGY, row, 1);
      QVERIFY(label != nullptr && value != nullptr);
      QCOMPARE(label->text(), figures[row][0]);
      QCOMPARE(value->text(), figures[row][1]);
      QCOMPARE(alignment_in_grid(label) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
      QCOMPARE(alignment_in_grid(value) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
      QCOMPARE(value->accessibleName(), figures[row][0] + ": " + figures[row][1]);
    }
    QVERIFY(cell_at(window, ENERGY, static_cast<int>(figures.size()), 0) == nullptr);
    QCOMPARE(label_with_text(window, QStringLiteral("Energy cost")) != nullptr, price > 0);
  }

  // The energy's notes stand under its figures and terms, across the group; none without notes.
  void energy_notes_stand_under_the_terms() {
    ResultsFixture f;
    const std::vector<ChargeLine> lines{{"Ore", 2.0, 150.0}};
    ChargeResults results = results_of(assessment_with_total(300.0), lines, 2.0, f.panel.fields);
    results.energy = hand_made_energy(0.085);
    results.energy_notes = {"The slag surcharge counts the slag's heat a second time."};
    QString error;
    QVERIFY2(f.window->build(lines, 2.0, results, error), qPrintable(error));
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    QLabel* note = f.window->energy_note_label();
    QVERIFY(note != nullptr);
    QCOMPARE(note->text(),
             QStringLiteral("The slag surcharge counts the slag's heat a second time."));
    QLabel* losses = label_with_text(*f.window, QStringLiteral("Losses"));
    QLabel* charge = label_with_text(*f.window, QStringLiteral("Charge cost plus energy"));
    QVERIFY(losses != nullptr && charge != nullptr);
    QCOMPARE(note->parentWidget(), losses->parentWidget());
    QVERIFY(note->y() > losses->y() + losses->height() - 1);
    QVERIFY(note->y() > charge->y() + charge->height() - 1);

    ResultsFixture plain;
    ChargeResults without =
        results_of(assessment_with_total(300.0), lines, 2.0, plain.panel.fields);
    without.energy = hand_made_energy(0.085);
    QVERIFY2(plain.window->build(lines, 2.0, without, error), qPrintable(error));
    QVERIFY(plain.window->energy_note_label() == nullptr);
  }

  // The ten terms in the reports' order, the first five down the left pair of columns and the
  // last five down the right, each per MT of metal (here 2 MT) to one decimal and to the right;
  // its kWh in all is what a screen reader and the tooltip add.
  void energy_terms_are_listed() {
    ResultsFixture f;
    const std::vector<ChargeLine> lines{{"Ore", 2.0, 150.0}};
    ChargeResults results = results_of(assessment_with_total(300.0), lines, 2.0, f.panel.fields);
    results.energy = hand_made_energy(0.0);
    QString error;
    QVERIFY2(f.window->build(lines, 2.0, results, error), qPrintable(error));
    const QWidget& window = *f.window;

    const QList<int> pairs{3, 6};  // the Term column of each pair
    for (int first : pairs) {
      QCOMPARE(text_at(window, ENERGY, 0, first), QStringLiteral("Term"));
      QCOMPARE(text_at(window, ENERGY, 0, first + 1), QStringLiteral("kWh per MT"));
      QCOMPARE(alignment_in_grid(cell_at(window, ENERGY, 0, first)) & Qt::AlignHorizontal_Mask,
               Qt::AlignLeft);
      QCOMPARE(alignment_in_grid(cell_at(window, ENERGY, 0, first + 1)) & Qt::AlignHorizontal_Mask,
               Qt::AlignRight);
    }
    // Title, kWh per MT of metal, kWh in all.
    const QList<QStringList> terms{
        {"Mn reduction", "750.2", "1500.4"}, {"Higher oxide credit (MnO2)", "-160.3", "-320.6"},
        {"Fe reduction", "20.1", "40.2"},    {"Si reduction", "305.4", "610.8"},
        {"Slag heat", "127.5", "255.0"},     {"Metal heat", "205.0", "410.0"},
        {"Water", "41.7", "83.4"},           {"Carbonates (ore volatiles)", "6.0", "12.0"},
        {"Excess carbon", "48.1", "96.2"},   {"Losses", "175.0", "350.0"}};
    const int per_pair = static_cast<int>(terms.size()) / static_cast<int>(pairs.size());
    for (int i = 0; i < terms.size(); ++i) {
      const QStringList& term = terms[i];
      const int row = 1 + i % per_pair;
      const int first = pairs[i / per_pair];
      QLabel* title = cell_at(window, ENERGY, row, first);
      QLabel* value = cell_at(window, ENERGY, row, first + 1);
      QVERIFY2(title != nullptr && value != nullptr, qPrintable(term[0]));
      QCOMPARE(title->text(), term[0]);
      QCOMPARE(value->text(), term[1]);
      for (QLabel* cell : {title, value}) {
        QCOMPARE(cell->font(), smeltwise::ui::font_normal());
        QCOMPARE(cell->toolTip(),
                 term[0] + ": " + term[1] + " kWh per MT of metal, " + term[2] + " kWh");
      }
      QCOMPARE(alignment_in_grid(title) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
      QCOMPARE(alignment_in_grid(value) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
      QCOMPARE(title->accessibleName(), "Term: " + term[0]);
      QCOMPARE(value->accessibleName(), value->toolTip());
    }
    // Nothing below the fifth term, in the columns that keep the pairs apart, or past the right
    // pair.
    for (int first : pairs) QVERIFY(cell_at(window, ENERGY, per_pair + 1, first) == nullptr);
    for (int row = 0; row <= per_pair; ++row)
      for (int column : {2, 5, 8}) QVERIFY(cell_at(window, ENERGY, row, column) == nullptr);
  }

  void rule_based_note_and_the_price_of_energy_data() {
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("first_line");
    const QString note =
        QStringLiteral("This is a rule-based charge: no charge meets every window of the furnace.");
    QTest::newRow("unpriced: nothing to weigh") << 0.0 << note;
    QTest::newRow("priced: the rules do not weigh it")
        << 0.085 << note + QStringLiteral(" It does not weigh the price of electric energy.");
  }

  // The rules choose by the materials' own costs: with a price per kWh, the note of a
  // rule-based charge says that the charge does not weigh it, and goes on as before.
  void rule_based_note_and_the_price_of_energy() {
    QFETCH(double, price);
    QFETCH(QString, first_line);
    ResultsFixture f;
    smeltwise::optimiser::InfeasibilityExplanation explanation;
    explanation.elastic_solved = true;
    explanation.broken = {{"Mn floor", "Mn", "%", 74.25, 75.75, 71.8, true}};
    explanation.conflicting = {"Mn floor", "Fe ceiling"};
    explanation.greedy_misses = {{"Carbon supply", "%", 7.0, 0.0}};
    f.window->set_why(smeltwise::optimiser::ChargeWhy{std::nullopt, explanation});
    const std::vector<ChargeLine> lines{{"Ore", 2.0, 150.0}};
    ChargeResults results = results_of(assessment_with_total(300.0), lines, 2.0, f.panel.fields);
    results.energy = hand_made_energy(price);
    smeltwise::optimiser::ChargeResult greedy;
    greedy.backend = std::string(smeltwise::optimiser::GREEDY_BACKEND);
    greedy.why = smeltwise::optimiser::ChargeWhy{std::nullopt, explanation};
    results.rule_based_note =
        smeltwise::calculation::rule_based_note(greedy, results.energy.price_per_kwh.has_value());
    QString error;
    QVERIFY2(f.window->build(lines, 2.0, results, error), qPrintable(error));

    QLabel* note = f.window->rule_based_note();
    QVERIFY(note != nullptr);
    QStringList expected{first_line};
    for (const std::string& line : smeltwise::calculation::explanation_lines(explanation))
      expected << QString::fromStdString(line);
    QVERIFY(expected.size() > 1);
    QCOMPARE(note->text(), expected.join(QLatin1Char('\n')));
  }

  void zero_slag_shows_zero_shares() {
    ResultsFixture f;
    ChargeAssessment a = assessment_with_total(0.0);
    a.slag_mass = 0.0;
    a.oxides[0].second = 0.5;  // an oxide mass with no slag to share it
    QString error;
    QVERIFY(f.build({{"Ore", 1.0, 1.0}}, 1.0, a, error));
    QCOMPARE(text_at(*f.window, SLAG, 1, 1), QStringLiteral("0.00"));
    QCOMPARE(text_at(*f.window, SLAG, 0, 0), QStringLiteral("Total Slag: 0.000 MT"));
  }

  // The balance shows every line and its Grand Total without a scroll bar of its own. In the
  // window's size a charge of seven lines with today's charge, furnace settings, a warning of two
  // lines and a priced energy has its whole balance in sight, and the groups below it are reached
  // by scrolling the page; the buttons stay at the window's foot. A charge of sixty lines
  // scrolls the page, never the table.
  void balance_shows_whole_and_the_page_scrolls_data() {
    QTest::addColumn<int>("line_count");
    QTest::addColumn<bool>("everything");  // today's charge, settings and a warning
    QTest::addColumn<bool>("balance_in_sight");
    QTest::addColumn<bool>("page_scrolls");
    QTest::newRow("three lines, nothing added") << 3 << false << true << false;
    QTest::newRow("seven lines with every added group") << 7 << true << true << true;
    QTest::newRow("sixty lines") << 60 << false << false << true;
  }

  void balance_shows_whole_and_the_page_scrolls() {
    QFETCH(int, line_count);
    QFETCH(bool, everything);
    QFETCH(bool, balance_in_sight);
    QFETCH(bool, page_scrolls);
    ResultsFixture f;
    ResultsWindow* window = f.window;
    std::vector<ChargeLine> lines;
    for (int i = 0; i < line_count; ++i)
      lines.push_back({"Material " + std::to_string(i), 1.0, 1.0});
    ChargeResults results =
        results_of(assessment_with_total(line_count), lines, 1.0, f.panel.fields);
    results.energy = hand_made_energy(0.085);
    results.plausibility.clear();
    if (everything) {
      results.plausibility.push_back(
          "MnO in the slag 11.12 % is below its minimum of 13.00 %: a conflict of settings, the "
          "Mn recovery 0.9 leaves at most 11.12 % MnO in a slag of at least 0.8 MT per MT of "
          "metal");
      results.furnace_differences = {"Mn recovery 0.78 (default 0.82)",
                                     "Fe recovery 0.97 (default 0.95)"};
      CurrentChargeComparison today;
      today.lines = lines;
      today.total_cost = line_count + 12.5;
      today.assessment = assessment_with_total(today.total_cost);
      today.saving = 12.5;
      today.saving_per_mt = 12.5;
      today.saving_per_month = 150000.0;
      today.misses = {"Mn 73.10 % below its window 74.25-75.75 %"};
      today.warnings = {
          "Carbon charged 2.492 MT falls 2.387 MT (48.93 %) short of the 4.879 MT the charge needs",
          "MgO in the slag 4.58 % misses its aim of 8.00 % by more than 2.00 %"};
      results.current = today;
    }
    QString error;
    QVERIFY2(window->build(lines, 1.0, std::move(results), error), qPrintable(error));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->size(), QSize(850, 750));

    // One scroll area, the page's.
    const QList<QScrollArea*> scrolls = window->findChildren<QScrollArea*>();
    QCOMPARE(scrolls.size(), 1);
    QScrollArea* page = scrolls.front();
    QCOMPARE(page->verticalScrollBar()->isVisible(), page_scrolls);
    QWidget* viewport = page->viewport();
    const auto in_sight = [&](QWidget* widget) {
      const QRect shown(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
      return viewport->rect().contains(shown);
    };

    // Every line and the Grand Total, each row's every cell.
    auto* table = window->findChild<QWidget*>(QStringLiteral("balance_table"));
    QVERIFY(table != nullptr);
    QCOMPARE(table->height(), table->sizeHint().height());
    QCOMPARE(text_at(*window, BALANCE, line_count + 1, 0), QStringLiteral("Grand Total"));
    bool all_in_sight = true;
    for (int row = 0; row <= line_count + 1; ++row) {
      for (int column : {0, 3}) {
        QLabel* cell = cell_at(*window, BALANCE, row, column);
        QVERIFY(cell != nullptr);
        all_in_sight = all_in_sight && in_sight(cell);
      }
    }
    QCOMPARE(all_in_sight, balance_in_sight);

    // The three sections in their order, the added groups after them; the last is reached by
    // scrolling the page to its end.
    QGroupBox* metal = group_titled(*window, METAL);
    QGroupBox* slag = group_titled(*window, SLAG);
    QVERIFY(metal->geometry().bottom() < slag->y());
    QVERIFY(slag->geometry().bottom() < table->y());
    QGroupBox* last = group_titled(*window, QStringLiteral("Warnings"));
    if (last == nullptr) last = group_titled(*window, ENERGY);
    QVERIFY(table->geometry().bottom() < last->y());
    if (everything) {
      QGroupBox* current = group_titled(*window, QStringLiteral("Against Today's Charge"));
      QGroupBox* settings =
          group_titled(*window, QStringLiteral("Furnace Settings (differing from the defaults)"));
      QVERIFY(current != nullptr && settings != nullptr);
      QVERIFY(group_titled(*window, ENERGY)->geometry().bottom() < current->y());
      QVERIFY(current->geometry().bottom() < settings->y());
      QVERIFY(settings->geometry().bottom() < last->y());
      // The wrapped misses have the height their width needs, below the saving.
      auto* saving = current->findChild<QLabel*>(QStringLiteral("saving_label"));
      auto* misses = current->findChild<QLabel*>(QStringLiteral("misses_label"));
      QVERIFY(saving != nullptr && misses != nullptr);
      QVERIFY(saving->geometry().bottom() < misses->y());
      QVERIFY(misses->height() >= misses->heightForWidth(misses->width()));
      // What else the judge finds in today's charge stands below, whole, overlapping nothing.
      auto* judged = current->findChild<QLabel*>(QStringLiteral("todays_judgement_label"));
      QVERIFY(judged != nullptr);
      QVERIFY(misses->geometry().bottom() < judged->y());
      QVERIFY(judged->height() >= judged->heightForWidth(judged->width()));
    }
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    QVERIFY(in_sight(last));

    QPushButton* button = window->export_button();
    QVERIFY(button->isVisible());
    QVERIFY(button->geometry().bottom() < window->height());
    QVERIFY(page->geometry().bottom() < button->y());
    // Every group spans the page less 10 px each side.
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
      QCOMPARE(box->x(), 10);
      QCOMPARE(box->width(), page->widget()->width() - 20);
    }
  }

  // A failure part-way keeps what was drawn and reports its own description.
  void a_failing_build_keeps_what_was_drawn() {
    ResultsFixture f;
    f.panel.throw_on_write = QStringLiteral("Fe %");
    f.window->show();
    QString error;
    QVERIFY(!f.build_example(error));
    QCOMPARE(error, QStringLiteral("target panel is gone"));
    QVERIFY(f.window->isVisible());
    QCOMPARE(text_at(*f.window, METAL, 1, 2), QStringLiteral("65.600"));
    QCOMPARE(text_at(*f.window, METAL, 6, 2), QStringLiteral("0.000"));
    QCOMPARE(f.window->findChildren<QGroupBox*>().size(), 1);
    QVERIFY(f.window->export_button() == nullptr);
    QCOMPARE(f.panel.fields.value("Fe %"), QStringLiteral("16.25"));
    QVERIFY(f.dialogs.boxes.isEmpty());  // the caller shows "Popup Error"
  }

  void build_refuses_bad_calls() {
    ResultsFixture f;
    QString error;
    QVERIFY(!f.window->build(f.example.lines, 0.0, f.example.results, error));
    QVERIFY(!error.isEmpty());
    QVERIFY(f.panel.events.isEmpty());
    QVERIFY(f.window->findChildren<QGroupBox*>().isEmpty());

    QVERIFY(f.build_example(error));
    error.clear();
    QVERIFY(!f.build_example(error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(f.window->findChildren<QGroupBox*>().size(), 3);
  }

  // Closing tells the owner which window went and destroys it; no field changes.
  void closing_announces_and_destroys_the_window() {
    ResultsFixture f;
    FakePanel& panel = f.panel;
    QPointer<ResultsWindow> window = f.window;
    QString error;
    QVERIFY(f.build_example(error));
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
    ResultsFixture f;
    const WorkedExample& example = f.example;
    FakePanel& panel = f.panel;
    RecordingDialogs& dialogs = f.dialogs;
    QPointer<ResultsWindow> window = f.window;
    QString error;
    QVERIFY(f.build_example(error));
    panel.fields["Mn %"] = QStringLiteral("70");  // edited after the window was built
    const QString path = dir_.filePath("report.csv");
    dialogs.save_names.enqueue(path);
    window->export_button()->click();

    QCOMPARE(dialogs.save_requests.size(), 1);
    QCOMPARE(dialogs.save_requests[0].default_suffix, QStringLiteral("csv"));
    QCOMPARE(
        dialogs.save_requests[0].filter,
        QStringLiteral(
            "CSV (*.csv);;Excel workbook (*.xlsx);;CSV for decimal-comma spreadsheets (*.csv)"));
    QCOMPARE(dialogs.boxes, QList<smeltwise::ui::testing::RecordedBox>({RecordingDialogs::info_box(
                                "Saved", "Report exported successfully!")}));
    QCOMPARE(dialogs.boxes[0].parent, static_cast<QWidget*>(window));
    const std::string expected =
        smeltwise::calculation::csv_report(expected_report(example, 70, 9.0, 1.5, 7.0, 0.2, 0.05));
    QCOMPARE(file_bytes(path), bytes_of(expected));
    QVERIFY(file_bytes(path).contains("Fe,9.000,9.000\r\n"));
    QCOMPARE(window->findChildren<QGroupBox*>().size(), 3);
  }

  // A name without extension gets ".csv".
  void export_adds_the_default_suffix() {
    ResultsFixture f;
    RecordingDialogs& dialogs = f.dialogs;
    QPointer<ResultsWindow> window = f.window;
    QString error;
    QVERIFY(f.build_example(error));
    dialogs.save_names.enqueue(dir_.filePath("bare_name"));
    window->export_popup_data();
    QVERIFY(!QFile::exists(dir_.filePath("bare_name")));
    QVERIFY(QFile::exists(dir_.filePath("bare_name.csv")));
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].title, QStringLiteral("Saved"));
  }

  // The dialog proposes the sheet's name and the product, in the sheet's folder before the first
  // export and in the last export's folder after it, with the extension of the type preselected;
  // the "Saved" box keeps its title and text and names the file written under it.
  void export_proposes_a_name_and_names_the_file_written() {
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("sheets")));
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("reports")));
    ResultsFixture f;
    f.panel.sheet_path = dir_.filePath(QStringLiteral("sheets/june furnace 2.json"));
    QString error;
    QVERIFY(f.build_example(error));
    const QString written = dir_.filePath(QStringLiteral("reports/first.csv"));
    f.dialogs.save_names.enqueue(written);
    f.window->export_popup_data();
    QCOMPARE(f.dialogs.save_requests.size(), 1);
    QCOMPARE(f.dialogs.save_requests[0].suggested,
             dir_.filePath(QStringLiteral("sheets/june furnace 2 HC FeMn.csv")));
    QCOMPARE(f.dialogs.boxes,
             QList<smeltwise::ui::testing::RecordedBox>{RecordingDialogs::info_box(
                 QStringLiteral("Saved"), QStringLiteral("Report exported successfully!"))});
    QCOMPARE(f.dialogs.box_notes.value(0), QDir::toNativeSeparators(written));

    // The next export opens where the last one went, the type last chosen lending its extension.
    f.dialogs.chosen_filters.enqueue(QStringLiteral("Excel workbook (*.xlsx)"));
    f.dialogs.save_names.enqueue(dir_.filePath(QStringLiteral("reports/second.xlsx")));
    f.window->export_popup_data();
    f.window->export_popup_data();  // cancelled
    QCOMPARE(f.dialogs.save_requests.size(), 3);
    QCOMPARE(f.dialogs.save_requests[1].suggested,
             dir_.filePath(QStringLiteral("reports/june furnace 2 HC FeMn.csv")));
    QCOMPARE(f.dialogs.save_requests[2].suggested,
             dir_.filePath(QStringLiteral("reports/june furnace 2 HC FeMn.xlsx")));
  }

  // Names and folders proposed: the product alone for a sheet not saved yet, and a remembered
  // folder that is gone gives way to the sheet's, then to the fallback.
  void export_name_and_folder_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    const QString here = QDir::tempPath();
    QTest::newRow("saved sheet, nothing remembered") << here + "/hc_simn.json"
                                                     << ""
                                                     << "hc_simn HC SiMn.csv" << here;
    QTest::newRow("sheet not saved yet") << ""
                                         << ""
                                         << "HC SiMn.csv"
                                         << "/fallback";
    QTest::newRow("remembered folder gone") << here + "/a.b.json"
                                            << "/no/such/folder"
                                            << "a.b HC SiMn.csv" << here;
    QTest::newRow("remembered folder") << "" << here << "HC SiMn.csv" << here;
  }
  void export_name_and_folder() {
    QFETCH(QString, sheet);
    QFETCH(QString, remembered);
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QCOMPARE(
        smeltwise::ui::export_file_name(sheet, QStringLiteral("HC SiMn"), QStringLiteral("csv")),
        name);
    QCOMPARE(smeltwise::ui::export_folder(remembered, sheet, QStringLiteral("/fallback")), folder);
  }

  void cancelling_the_dialog_does_nothing() {
    ResultsFixture f;
    FakePanel& panel = f.panel;
    RecordingDialogs& dialogs = f.dialogs;
    QPointer<ResultsWindow> window = f.window;
    QString error;
    QVERIFY(f.build_example(error));
    QTemporaryDir empty_dir;
    const QStringList events_before = panel.events;
    window->export_popup_data();  // no queued name: the dialog was cancelled
    QCOMPARE(dialogs.save_requests.size(), 1);
    QVERIFY(dialogs.boxes.isEmpty());
    QCOMPARE(panel.events, events_before);
    QVERIFY(QDir(empty_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  }

  void export_type_decides_the_writer_data() {
    const QString csv = QStringLiteral("CSV (*.csv)");
    const QString xlsx = QStringLiteral("Excel workbook (*.xlsx)");
    const QString comma = QStringLiteral("CSV for decimal-comma spreadsheets (*.csv)");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");   // the file type left selected in the dialog
    QTest::addColumn<QString>("written");  // the one file that appears
    QTest::addColumn<bool>("workbook");
    QTest::addColumn<bool>("decimal_comma");
    QTest::newRow("workbook type, bare name") << "bare" << xlsx << "bare.xlsx" << true << false;
    QTest::newRow("workbook type, .xlsx name")
        << "book.xlsx" << xlsx << "book.xlsx" << true << false;
    QTest::newRow("CSV type, .xlsx name: the name wins")
        << "named.xlsx" << csv << "named.xlsx" << true << false;
    QTest::newRow("workbook type, .csv name: the name wins")
        << "named.csv" << xlsx << "named.csv" << false << false;
    QTest::newRow("upper-case extension") << "UPPER.XLSX" << csv << "UPPER.XLSX" << true << false;
    QTest::newRow("workbook type, other extension")
        << "report.dat" << xlsx << "report.dat" << true << false;
    QTest::newRow("CSV type, bare name") << "plain" << csv << "plain.csv" << false << false;
    QTest::newRow("decimal-comma type, bare name")
        << "komma" << comma << "komma.csv" << false << true;
    QTest::newRow("decimal-comma type, .csv name")
        << "de.csv" << comma << "de.csv" << false << true;
    QTest::newRow("decimal-comma type, .xlsx name: the name wins")
        << "book.xlsx" << comma << "book.xlsx" << true << false;
    QTest::newRow("decimal-comma type, other extension")
        << "report.txt" << comma << "report.txt" << false << true;
  }

  // The second file type of the save dialog writes a workbook; CSV stays the first, preselected
  // type and keeps its bytes.
  void export_type_decides_the_writer() {
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(bool, workbook);
    QFETCH(bool, decimal_comma);
    QTemporaryDir here;
    ResultsFixture f;
    RecordingDialogs& dialogs = f.dialogs;
    QString error;
    QVERIFY(f.build_example(error));
    dialogs.save_names.enqueue(here.filePath(name));
    dialogs.chosen_filters.enqueue(filter);
    f.window->export_popup_data();

    QCOMPARE(dialogs.save_requests.size(), 1);
    QCOMPARE(dialogs.save_requests[0].default_suffix, QStringLiteral("csv"));
    QCOMPARE(
        dialogs.save_requests[0].filter,
        QStringLiteral(
            "CSV (*.csv);;Excel workbook (*.xlsx);;CSV for decimal-comma spreadsheets (*.csv)"));
    QCOMPARE(dialogs.boxes, QList<smeltwise::ui::testing::RecordedBox>({RecordingDialogs::info_box(
                                "Saved", "Report exported successfully!")}));
    QCOMPARE(QDir(here.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{written});
    const QByteArray bytes = file_bytes(here.filePath(written));
    if (workbook) {
      QVERIFY(bytes.startsWith(QByteArray("PK\x03\x04", 4)));
      // Zip entry names are stored as they are: one worksheet and its shared texts.
      QVERIFY(bytes.contains("xl/worksheets/sheet1.xml"));
      QVERIFY(!bytes.contains("xl/worksheets/sheet2.xml"));
      QVERIFY(bytes.contains("xl/sharedStrings.xml"));
    } else {
      QCOMPARE(bytes, bytes_of(smeltwise::calculation::csv_report(
                          expected_report(f.example, 75, 9.0, 1.5, 7.0, 0.2, 0.05),
                          decimal_comma ? smeltwise::calculation::DECIMAL_COMMA_CSV
                                        : smeltwise::calculation::PLAIN_CSV)));
    }
  }

  // The file type chosen is offered first by the next export, also of another results window;
  // a cancelled dialog changes nothing, and at first the CSV report is preselected.
  void export_remembers_the_file_type_chosen() {
    const QString csv = QStringLiteral("CSV (*.csv)");
    const QString xlsx = QStringLiteral("Excel workbook (*.xlsx)");
    const QString comma = QStringLiteral("CSV for decimal-comma spreadsheets (*.csv)");
    QTemporaryDir here;
    {
      ResultsFixture f;
      QString error;
      QVERIFY(f.build_example(error));
      f.dialogs.save_names.enqueue(here.filePath("first"));
      f.dialogs.chosen_filters.enqueue(comma);
      f.window->export_popup_data();
      f.window->export_popup_data();  // cancelled
      QCOMPARE(f.dialogs.save_requests.size(), 2);
      QCOMPARE(f.dialogs.save_requests[0].selected, csv);
      QCOMPARE(f.dialogs.save_requests[0].default_suffix, QStringLiteral("csv"));
      QCOMPARE(f.dialogs.save_requests[1].selected, comma);
      QVERIFY(file_bytes(here.filePath("first.csv")).startsWith("\xEF\xBB\xBFMETAL COMPOSITION"));
    }
    ResultsFixture f;
    QString error;
    QVERIFY(f.build_example(error));
    f.dialogs.save_names.enqueue(here.filePath("second"));  // the type left as preselected
    f.dialogs.save_names.enqueue(here.filePath("third"));
    f.dialogs.chosen_filters.enqueue(comma);
    f.dialogs.chosen_filters.enqueue(xlsx);
    f.window->export_popup_data();
    f.window->export_popup_data();
    f.window->export_popup_data();  // cancelled
    QCOMPARE(f.dialogs.save_requests.size(), 3);
    QCOMPARE(f.dialogs.save_requests[0].selected, comma);
    QCOMPARE(f.dialogs.save_requests[1].selected, comma);
    QCOMPARE(f.dialogs.save_requests[2].selected, xlsx);
    QCOMPARE(f.dialogs.save_requests[2].default_suffix, QStringLiteral("xlsx"));
    QVERIFY(file_bytes(here.filePath("second.csv")).startsWith("\xEF\xBB\xBF"));
    QVERIFY(file_bytes(here.filePath("third.xlsx")).startsWith(QByteArray("PK\x03\x04", 4)));
    QCOMPARE(smeltwise::ui::remembered_export_type(), xlsx);
  }

  // A workbook that cannot be made (no temporary folder for its scratch file) is an "Export
  // Error" saying why, and the old file stays as it was.
  void workbook_that_cannot_be_made_keeps_the_old_file() {
    QTemporaryDir here;
    const QString path = here.filePath(QStringLiteral("report.xlsx"));
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("the old workbook");
    }
    ResultsFixture f;
    RecordingDialogs& dialogs = f.dialogs;
    QString error;
    QVERIFY(f.build_example(error));
    dialogs.save_names.enqueue(path);
    const QByteArray old_tmpdir = qgetenv("TMPDIR");
    const bool had_tmpdir = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", here.filePath(QStringLiteral("gone")).toUtf8());
    f.window->export_popup_data();
    if (had_tmpdir) {
      qputenv("TMPDIR", old_tmpdir);
    } else {
      qunsetenv("TMPDIR");
    }

    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, smeltwise::ui::testing::RecordedBox::Kind::error);
    QCOMPARE(dialogs.boxes[0].title, QStringLiteral("Export Error"));
    QVERIFY2(dialogs.boxes[0].text.startsWith(QStringLiteral("Cannot find the temporary folder")),
             qPrintable(dialogs.boxes[0].text));
    QVERIFY2(dialogs.boxes[0].text.contains(QDir::toNativeSeparators(path)),
             qPrintable(dialogs.boxes[0].text));
    QCOMPARE(file_bytes(path), QByteArray("the old workbook"));
    QCOMPARE(QDir(here.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{QStringLiteral("report.xlsx")});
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
    ResultsFixture f;
    RecordingDialogs& dialogs = f.dialogs;
    QPointer<ResultsWindow> window = f.window;
    QString error;
    QVERIFY(f.build_example(error));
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
    ResultsFixture f;
    RecordingDialogs& dialogs = f.dialogs;
    QPointer<ResultsWindow> window = f.window;
    QString error;
    QVERIFY(f.build_example(error));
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
    ResultsFixture f;
    const WorkedExample& example = f.example;
    FakePanel& panel = f.panel;
    RecordingDialogs& dialogs = f.dialogs;
    QPointer<ResultsWindow> window = f.window;
    QString error;
    QVERIFY(f.build_example(error));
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
    QVERIFY(window->build(example.lines, 1.0, example.results, error));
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
    QCOMPARE(
        dialog_filter,
        QStringLiteral(
            "CSV (*.csv);;Excel workbook (*.xlsx);;CSV for decimal-comma spreadsheets (*.csv)"));
    QCOMPARE(box_title, QStringLiteral("Saved"));
    QCOMPARE(box_text, QStringLiteral("Report exported successfully!"));
    QCOMPARE(box_icon, QMessageBox::Information);
    QCOMPARE(file_bytes(here.filePath("from_dialog.csv")),
             bytes_of(smeltwise::calculation::csv_report(
                 expected_report(example, 75, 9.0, 1.5, 7.0, 0.2, 0.05))));
  }

  // The real dialog: picking the workbook type makes a bare name end in ".xlsx" and the window
  // writes a workbook there.
  void workbook_through_the_real_dialog() {
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    QtDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(window->build(example.lines, 1.0, example.results, error));
    window->show();

    QTemporaryDir here;
    QStringList offered;
    QString suffix_after_pick;
    QString box_title;
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        offered = files->nameFilters();
        // As the user picks the second entry of the file type list.
        auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types != nullptr);
        types->setCurrentIndex(1);
        emit types->activated(1);
        emit types->textActivated(types->itemText(1));
        suffix_after_pick = files->defaultSuffix();
        auto* name_field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name_field != nullptr);
        name_field->setText(here.filePath("from_dialog"));
        static_cast<QDialog*>(files)->done(QDialog::Accepted);
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box_title = box->windowTitle();
        box->buttons().front()->click();
      }
    });
    driver.start();
    window->export_popup_data();
    driver.stop();

    QCOMPARE(offered,
             QStringList({QStringLiteral("CSV (*.csv)"), QStringLiteral("Excel workbook (*.xlsx)"),
                          QStringLiteral("CSV for decimal-comma spreadsheets (*.csv)")}));
    QCOMPARE(suffix_after_pick, QStringLiteral("xlsx"));
    QCOMPARE(box_title, QStringLiteral("Saved"));
    QVERIFY(!QFile::exists(here.filePath("from_dialog.csv")));
    QVERIFY(file_bytes(here.filePath("from_dialog.xlsx")).startsWith(QByteArray("PK\x03\x04", 4)));
  }

  // The real dialog opens on the type last chosen, with its extension for a bare name: here the
  // decimal-comma CSV, which a bare name then gets.
  void real_dialog_opens_on_the_type_last_chosen() {
    const QString comma = QStringLiteral("CSV for decimal-comma spreadsheets (*.csv)");
    smeltwise::ui::remember_export_type(comma);
    const WorkedExample example = worked_example();
    QWidget main;
    FakePanel panel;
    panel.fields = femn_fields();
    QtDialogs dialogs;
    auto* window = new ResultsWindow(&main, panel.access(), dialogs);
    QString error;
    QVERIFY(window->build(example.lines, 1.0, example.results, error));
    window->show();

    QTemporaryDir here;
    QString selected;
    QString suffix;
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        selected = files->selectedNameFilter();
        suffix = files->defaultSuffix();
        auto* name_field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name_field != nullptr);
        name_field->setText(here.filePath("from_dialog"));
        static_cast<QDialog*>(files)->done(QDialog::Accepted);
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box->buttons().front()->click();
      }
    });
    driver.start();
    window->export_popup_data();
    driver.stop();

    QCOMPARE(selected, comma);
    QCOMPARE(suffix, QStringLiteral("csv"));
    QCOMPARE(file_bytes(here.filePath("from_dialog.csv")),
             bytes_of(smeltwise::calculation::csv_report(
                 expected_report(example, 75, 9.0, 1.5, 7.0, 0.2, 0.05),
                 smeltwise::calculation::DECIMAL_COMMA_CSV)));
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
