// The main window: what a start shows, the menus, the product presets, the target fields' rule,
// the logo and the commands of the About, Edit and Help menus.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include "app_fixture.hpp"
#include "app_test_adapter.hpp"
#include "c_locale.hpp"
#include "sheet_paste.hpp"
#include "ui/field_rules.hpp"
#include "ui/grid.hpp"
#include "ui/help_viewer.hpp"
#include "ui/logo.hpp"

using smeltwise::ui::App;
using smeltwise::ui::HelpViewer;
using smeltwise::ui::testing::AppFixture;
using smeltwise::ui::testing::RecordingDialogs;
using smeltwise::ui::testing::ui;

namespace {

const QStringList TARGET_ORDER{"Mn %", "Fe %", "Si %",       "C %",
                               "P %",  "S %",  "S.Basicity", "Total MT"};

QStringList target_texts(App& app) {
  QStringList texts;
  for (const QString& t : TARGET_ORDER) texts << ui(app).target_entries().value(t)->text();
  return texts;
}

void write_file(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
}

void write_image(const QString& path, int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  QVERIFY(image.save(path));
}

// 90 x 30 pixels of blue; Qt reads GIF but cannot write it.
const QByteArray BLUE_GIF = QByteArray::fromHex(
    "4749463839615a001e00f000000000ff00000021f90400000000002c000000005a001e00000235848fa9cbed0fa39c"
    "b4"
    "da8bb3debcfb0f86e24896e689a6eacab6ee0bc7f24cd7f68de7facef7fe0f0c0a87c4a2f1884c2a974c6601003b");

// The widget Tab moves to from `w`: the next one in the focus chain that takes Tab focus.
QWidget* next_tab_stop(QWidget* w) {
  for (QWidget* n = w->nextInFocusChain(); n != w; n = n->nextInFocusChain())
    if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled()) return n;
  return nullptr;
}

// Takes the keyboard focus away from `main` the way a modal box or another window does, then
// hands it back.
void focus_visits_another_window(QWidget& main) {
  QWidget other;
  other.setWindowTitle(QStringLiteral("box"));
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  other.close();
  main.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&main));
}

const std::string NO_LOGO_LINE =
    "No logo file found. Checked: ['logo.png', 'logo.jpg', 'logo.jpeg', 'logo.gif', 'Logo.png', "
    "'Logo..png']\n";

}  // namespace

class TestApp : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { smeltwise::ui::testing::pin_c_locale(); }

  void cleanup() {
    // Windows a test left open must not leak into the next test.
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
  }

  void start_up() {
    QTemporaryDir folder;
    AppFixture f(folder.path());
    App& app = *f.app;
    // A sheet without a file, unchanged.
    QCOMPARE(f.root->windowTitle(), QString("Untitled[*] - Smeltwise"));
    QVERIFY(!f.root->isWindowModified());
    QVERIFY(f.root->windowState() & Qt::WindowMaximized);
    QCOMPARE(target_texts(app),
             QStringList({"75", "", "1.5", "7.0", "0.20", "0.05", "0.6", "1.0"}));
    QCOMPARE(ui(app).product_var()->get(), QString("HC FeMn"));
    QCOMPARE(ui(app).product_combo()->currentText(), QString("HC FeMn"));
    QCOMPARE(f.log.lines(), std::vector<std::string>{"INFO - Application startup complete"});
    QVERIFY(f.dialogs.boxes.isEmpty());
    QVERIFY(!ui(app).progress_window());
    QVERIFY(!ui(app).results_window());
    QCOMPARE(ui(app).header_label()->text(), QString("MOST ECONOMICAL SMELTWISE"));
    QCOMPARE(ui(app).ores_grid()->frame()->title(), QString("MANGANESE ORES"));
    QCOMPARE(ui(app).ores_grid()->rows(), 7);
    QCOMPARE(ui(app).rf_grid()->frame()->title(), QString("REDUCTANTS AND FLUXES"));
    QCOMPARE(ui(app).rf_grid()->rows(), 6);
    QCOMPARE(ui(*ui(app).ores_grid()).ratio_col_index(), std::optional<int>(18));
    for (const smeltwise::ui::Grid* g : {ui(app).ores_grid(), ui(app).rf_grid()})
      for (const auto& row : ui(*g).entries())
        for (const QLineEdit* e : row) QCOMPARE(e->text(), QString());
    QCOMPARE(ui(app).target_frame()->title(), QString("TARGET SPECIFICATION"));
    QCOMPARE(ui(app).calc_btn()->text(), QString("CALCULATE MOST ECONOMICAL COMBINATION"));
    QVERIFY(ui(app).calc_btn()->isFlat());
    // No logo in the folder: one console line, no label.
    QCOMPARE(f.console.str(), NO_LOGO_LINE);
    QCOMPARE(ui(app).logo_label(), nullptr);
  }

  void menus() {
    QTemporaryDir folder;
    AppFixture f(folder.path());
    const QList<QAction*> menus = f.root->menuBar()->actions();
    QStringList titles;
    for (QAction* m : menus) titles << m->text();
    QCOMPARE(titles, QStringList({"&File", "&About", "&Edit", "&Help"}));
    // Alt and the marked letter open each menu; no two menus share a letter.
    QCOMPARE(QKeySequence::mnemonic(menus[0]->text()), QKeySequence(Qt::ALT | Qt::Key_F));
    QCOMPARE(QKeySequence::mnemonic(menus[1]->text()), QKeySequence(Qt::ALT | Qt::Key_A));
    QCOMPARE(QKeySequence::mnemonic(menus[2]->text()), QKeySequence(Qt::ALT | Qt::Key_E));
    QCOMPARE(QKeySequence::mnemonic(menus[3]->text()), QKeySequence(Qt::ALT | Qt::Key_H));
    auto entries = [](QAction* menu) {
      QStringList names;
      for (QAction* a : menu->menu()->actions()) names << (a->isSeparator() ? "---" : a->text());
      return names;
    };
    QCOMPARE(entries(menus[0]),
             QStringList({"Open Sheet...", "Save Sheet", "Save Sheet As...", "---", "Open Example",
                          "Recent Sheets", "---", "Batch Sheet...", "---", "Quit"}));
    QCOMPARE(entries(menus[1]), QStringList({"About"}));
    QCOMPARE(entries(menus[2]),
             QStringList({"Paste Excel Data", "---", "Clear All Data", "Material Limits...",
                          "Reconcile a Month...", "Duplex Plan...", "Sweep a Price...",
                          "Scenarios...", "Furnace Settings..."}));
    QCOMPARE(entries(menus[3]), QStringList({"Read Me"}));
    for (QAction* m : menus) QVERIFY(!m->menu()->isTearOffEnabled());
    // The entries run their commands.
    ui(*f.app).about_action()->trigger();
    ui(*f.app).paste_help_action()->trigger();
    QCOMPARE(f.dialogs.boxes.size(), 2);
    QCOMPARE(f.dialogs.boxes[0].title, QString("About"));
    QCOMPARE(f.dialogs.boxes[1].title, QString("Excel Paste Help"));
  }

  void product_switching() {
    QTemporaryDir folder;
    AppFixture f(folder.path());
    App& app = *f.app;
    smeltwise::ui::clear_and_write(ui(app).target_entries()["Fe %"], "16.25");
    smeltwise::ui::clear_and_write(ui(app).target_entries()["Total MT"], "25");
    // A pick in the list: the six presets of HC SiMn; Fe % and Total MT keep their texts.
    QTest::keyClick(ui(app).product_combo(), Qt::Key_Down);
    QCOMPARE(ui(app).product_var()->get(), QString("HC SiMn"));
    QCOMPARE(target_texts(app),
             QStringList({"62", "16.25", "16", "2.0", "0.25", "0.05", "0.70", "25"}));
    QCOMPARE(app.product(), smeltwise::chemistry::Product::hc_simn);
    // Picking the shown product again restores its presets over edited values.
    ui(app).target_entries()["Mn %"]->clear();
    QTest::keyClicks(ui(app).target_entries()["Mn %"], "60");
    QTest::keyClicks(ui(app).target_entries()["S.Basicity"], "5");
    emit ui(app).product_combo()->activated(1);
    QCOMPARE(target_texts(app),
             QStringList({"62", "16.25", "16", "2.0", "0.25", "0.05", "0.70", "25"}));
    // Back to HC FeMn through the observable product: the list follows.
    ui(app).product_var()->set("HC FeMn");
    QCOMPARE(ui(app).product_combo()->currentText(), QString("HC FeMn"));
    QCOMPARE(target_texts(app),
             QStringList({"75", "16.25", "1.5", "7.0", "0.20", "0.05", "0.6", "25"}));
    // The list is read-only: a product is picked, never typed.
    QVERIFY(!ui(app).product_combo()->isEditable());
  }

  // Keys pressed right after the start reach no input: the product stays "HC FeMn" and the
  // targets keep its presets until the user picks a product. Tab leads to the product list.
  void keys_at_start_pick_no_product() {
    QTemporaryDir folder;
    AppFixture f(folder.path());
    App& app = *f.app;
    f.root->setWindowState(Qt::WindowNoState);
    f.root->show();
    QVERIFY(QTest::qWaitForWindowActive(f.root.get()));
    QWidget* start = QApplication::focusWidget();
    QVERIFY(start != nullptr);
    QCOMPARE(start, f.root.get());
    QTest::keyClick(start, Qt::Key_Down);
    QTest::keyClicks(start, "h");
    QTest::keyClick(start, Qt::Key_End);
    QCOMPARE(ui(app).product_var()->get(), QString("HC FeMn"));
    QCOMPARE(ui(app).product_combo()->currentText(), QString("HC FeMn"));
    QCOMPARE(target_texts(app),
             QStringList({"75", "", "1.5", "7.0", "0.20", "0.05", "0.6", "1.0"}));
    QTest::keyClick(start, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), ui(app).product_combo());
  }

  void target_typing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("an e typed left to right is refused") << "Total MT"
                                                         << "1e5"
                                                         << "15";
    QTest::newRow("leading space stays") << "Mn %"
                                         << " 75"
                                         << " 75";
    QTest::newRow("trailing space stays") << "Mn %"
                                          << "75 "
                                          << "75 ";
    QTest::newRow("four digits refused") << "Mn %"
                                         << "1000"
                                         << "100";
    QTest::newRow("four decimals refused") << "S %"
                                           << "0.0505"
                                           << "0.050";
    QTest::newRow("no sign") << "P %"
                             << "-0.2"
                             << "0.2";
    QTest::newRow("the comma key writes the point") << "C %"
                                                    << "7,5"
                                                    << "7.5";
  }

  void target_typing() {
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    AppFixture f(folder.path());
    QLineEdit* e = ui(*f.app).target_entries()[field];
    e->clear();
    QTest::keyClicks(e, keys);
    QCOMPARE(e->text(), expected);
  }

  // The scientific form is taken when the e goes between digits already there, or pasted whole.
  void target_scientific_form() {
    QTemporaryDir folder;
    AppFixture f(folder.path());
    QLineEdit* e = ui(*f.app).target_entries()["Total MT"];
    e->clear();
    QTest::keyClicks(e, "15");
    e->setCursorPosition(1);
    QTest::keyClicks(e, "e");
    QCOMPARE(e->text(), QString("1e5"));
    QTest::keyClicks(e, "+");  // 1e+5
    QCOMPARE(e->text(), QString("1e+5"));
    QTest::keyClicks(e, "+");  // a second sign is refused
    QCOMPARE(e->text(), QString("1e+5"));
    e->clear();
    QGuiApplication::clipboard()->setText("5e3");
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), QString("5e3"));
    // A system write the rule refuses leaves the field empty.
    f.app->write_target("Total MT", "1000");
    QCOMPARE(e->text(), QString());
    f.app->write_target("Total MT", "  ");
    QCOMPARE(e->text(), QString("  "));
    f.app->write_target("Total MT", "1e");
    QCOMPARE(e->text(), QString());
  }

  // What a target field holds after the text is typed into it emptied, and after it is pasted
  // over the whole field; a pasted text the field refuses is named and the field keeps its text.
  void target_comma_texts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("named");
    QTest::newRow("75,5") << "75,5"
                          << "75.5"
                          << "75.5"
                          << "";
    QTest::newRow("0,125") << "0,125"
                           << "0.125"
                           << "0.125"
                           << "";
    // The exponent form keeps its rule: pasted whole it is taken, typed the e is refused.
    QTest::newRow("1,5e-3") << "1,5e-3"
                            << "1.53"
                            << "1.5e-3"
                            << "";
    QTest::newRow("1,234") << "1,234"
                           << "1.234"
                           << "62"
                           << "TARGET SPECIFICATION, Mn %: '1,234' (a thousands separator or a "
                              "decimal comma: write 1234 or 1.234)";
    QTest::newRow("45 %") << "45 %"
                          << "45 "
                          << "62"
                          << "TARGET SPECIFICATION, Mn %: '45 %'";
  }

  void target_comma_texts() {
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, named);
    QTemporaryDir folder;
    AppFixture f(folder.path());
    QLineEdit* e = ui(*f.app).target_entries()["Mn %"];
    e->clear();
    QTest::keyClicks(e, text);
    QCOMPARE(e->text(), typed);

    f.app->write_target("Mn %", "62");
    e->selectAll();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), pasted);
    if (named.isEmpty()) {
      QVERIFY(f.dialogs.boxes.isEmpty());
    } else {
      QCOMPARE(f.dialogs.boxes.size(), 1);
      QCOMPARE(
          f.dialogs.boxes[0],
          RecordingDialogs::warning_box(
              "Paste Warning", "A pasted value could not be read and was not taken:\n" + named));
    }
  }

  // The paste goes where the toolkit's own would: into the selection or at the cursor.
  void target_paste_goes_into_the_selection() {
    QTemporaryDir folder;
    AppFixture f(folder.path());
    QLineEdit* e = ui(*f.app).target_entries()["Mn %"];
    f.app->write_target("Mn %", "75");
    e->setCursorPosition(2);
    QGuiApplication::clipboard()->setText(",5");
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), QString("75.5"));
    QCOMPARE(e->cursorPosition(), 4);
    e->setSelection(0, 2);
    QGuiApplication::clipboard()->setText("6");
    QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(e->text(), QString("6.5"));
    QCOMPARE(e->cursorPosition(), 1);
    // Pasted into 1, ",234" makes the ambiguous 1,234: refused, and named as what it made.
    f.app->write_target("Mn %", "1");
    e->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(",234");
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), QString("1"));
    QCOMPARE(f.dialogs.boxes,
             QList({RecordingDialogs::warning_box(
                 "Paste Warning",
                 "A pasted value could not be read and was not taken:\nTARGET SPECIFICATION, Mn %: "
                 "'1,234' (a thousands separator or a decimal comma: write 1234 or 1.234)")}));
  }

  // A grid paste of the main window shows the grid's warning in one box.
  void grid_paste_refusals_in_one_warning_box() {
    QTemporaryDir folder;
    AppFixture f(folder.path());
    smeltwise::ui::testing::paste_block(ui(*ui(*f.app).rf_grid()).entries()[1][0],
                                        "Coke\t8,5\t1 %\t12,5\t85,5\n");
    QCOMPARE(ui(*f.app).rf_grid()->field(1, "Moi %")->text(), QString("8.5"));
    QCOMPARE(ui(*f.app).rf_grid()->field(1, "FC %")->text(), QString("85.5"));
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0],
             RecordingDialogs::warning_box("Paste Warning",
                                           "A pasted value could not be read and was not taken:\n"
                                           "REDUCTANTS AND FLUXES row 2, VM %: '1 %'"));
  }

  void target_paste_with_spreadsheet_spaces_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("kept");
    QTest::newRow("no-break space after") << QString::fromUtf8("75\u00a0") << "75";
    QTest::newRow("no-break space before") << QString::fromUtf8("\u00a075") << "75";
    QTest::newRow("narrow no-break and ASCII") << QString::fromUtf8(" \u202f75\t") << "75";
    QTest::newRow("ASCII alone stays") << " 75"
                                       << " 75";
    QTest::newRow("space inside refused") << QString::fromUtf8("7\u00a05") << "";
  }

  // A value copied from a spreadsheet cell often ends in a no-break space; the target field
  // takes it as the grid paste does, and the value is the one the calculation reads.
  void target_paste_with_spreadsheet_spaces() {
    QFETCH(QString, clipboard);
    QFETCH(QString, kept);
    QTemporaryDir folder;
    AppFixture f(folder.path());
    App& app = *f.app;
    QLineEdit* mn = ui(app).target_entries()["Mn %"];
    mn->clear();
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keyClick(mn, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(mn->text(), kept);
    // The program's own writes are tidied the same way.
    app.write_target("Si %", QString::fromUtf8("1.5\u00a0"));
    QCOMPARE(ui(app).target_entries()["Si %"]->text(), QString("1.5"));
    if (kept.isEmpty()) return;

    // Fe by difference from Mn 75: 100 - (75 + 1.5 + 7.0 + 0.20 + 0.05).
    QTest::keyClicks(ui(app).ores_grid()->field(0, "Ore Name"), "Sand");
    QTest::keyClicks(ui(app).ores_grid()->field(0, "SiO2 %"), "50");
    QTest::keyClicks(ui(app).ores_grid()->field(0, "Cost/MT"), "10");
    app.calculate();
    QCOMPARE(ui(app).target_entries()["Fe %"]->text(), QString("16.25"));
    QVERIFY(f.console.str().find("Could not convert") == std::string::npos);
  }

  void logo_only_double_point_name() {
    QTemporaryDir folder;
    write_image(folder.filePath("Logo..png"), 40, 40, Qt::red);
    AppFixture f(folder.path());
    QVERIFY(ui(*f.app).logo_label() != nullptr);
    QCOMPARE(ui(*f.app).logo_label()->pixmap().size(), QSize(40, 40));
    QCOMPARE(f.console.str(), std::string());
  }

  void logo_unreadable_png_then_gif() {
    QTemporaryDir folder;
    write_file(folder.filePath("logo.png"), "this is not an image");
    write_file(folder.filePath("logo.gif"), BLUE_GIF);
    AppFixture f(folder.path());
    const QString console = QString::fromStdString(f.console.str());
    QVERIFY2(console.startsWith("Error loading logo.png: "), qPrintable(console));
    QVERIFY2(console.count(QLatin1Char('\n')) == 1, qPrintable(console));
    QVERIFY(console.size() > QString("Error loading logo.png: \n").size());  // the reader's reason
    QVERIFY(ui(*f.app).logo_label() != nullptr);
    const QImage shown = ui(*f.app).logo_label()->pixmap().toImage();
    QCOMPARE(shown.size(), QSize(60, 20));
    QCOMPARE(QColor(shown.pixel(30, 10)), QColor(Qt::blue));
  }

  void logo_scaled_to_fit_and_placed_top_right() {
    QTemporaryDir folder;
    write_image(folder.filePath("logo.jpg"), 120, 30, Qt::darkGreen);
    AppFixture f(folder.path());
    QLabel* logo = ui(*f.app).logo_label();
    QVERIFY(logo != nullptr);
    QCOMPARE(logo->pixmap().size(), QSize(60, 15));
    // Rounded corners: the corner pixel is transparent, the middle opaque.
    const QImage shown = logo->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(shown.pixel(30, 7)), 255);
    // Top-right corner, 10 px in from the edges, and there again after a resize.
    f.root->setWindowState(Qt::WindowNoState);
    f.root->resize(900, 600);
    f.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.root.get()));
    QWidget* host = logo->parentWidget();
    QTRY_COMPARE(logo->geometry().right() + 1, host->width() - 10);
    QCOMPARE(logo->geometry().top(), 10);
    f.root->resize(1200, 700);
    QTRY_COMPARE(logo->geometry().right() + 1, host->width() - 10);
    QVERIFY(logo->isVisible());
  }

  void about_box() {
    QTemporaryDir folder;
    AppFixture f(folder.path());
    f.app->show_about();
    QCOMPARE(f.dialogs.boxes,
             QList({RecordingDialogs::info_box("About", "Version 1.1\nDeveloped by Velmora")}));
  }

  void paste_help_box() {
    QTemporaryDir folder;
    AppFixture f(folder.path());
    f.app->show_paste_help();
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0].kind, smeltwise::ui::testing::RecordedBox::Kind::information);
    QCOMPARE(f.dialogs.boxes[0].title, QString("Excel Paste Help"));
    const QStringList lines = f.dialogs.boxes[0].text.split('\n');
    QCOMPARE(lines.size(), 29);
    QCOMPARE(lines[0], QString("EXCEL DATA PASTE INSTRUCTIONS"));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[5], QString("   - Select 4-5 complete rows of data"));
    QCOMPARE(lines[10], QString("   - Click any cell in target grid (Ores or Reductants)"));
    QCOMPARE(lines[22], QString("   - Use Shift+Insert as alternative to Ctrl+V"));
    QCOMPARE(lines[27], QString("- Same column order as grid"));
    QCOMPARE(lines[28], QString("- Maximum 5 rows per paste"));
    for (int i : {1, 3, 8, 13, 19, 24}) QCOMPARE(lines[i], QString());
  }

  void clear_all_data() {
    QTemporaryDir folder;
    AppFixture f(folder.path());
    App& app = *f.app;
    QTest::keyClicks(ui(app).ores_grid()->field(0, "Ore Name"), "Ore");
    QTest::keyClicks(ui(app).ores_grid()->field(0, "MnO %"), "60");
    QTest::keyClicks(ui(app).ores_grid()->field(6, "Cost/MT"), "5");
    QTest::keyClicks(ui(app).rf_grid()->field(5, "FeO %"), "10");
    QCOMPARE(ui(app).ores_grid()->field(0, "Mn/Fe")->text(), QString("0.000"));
    ui(app).product_var()->set("HC SiMn");
    app.clear_all_data();
    for (const smeltwise::ui::Grid* g : {ui(app).ores_grid(), ui(app).rf_grid()})
      for (const auto& row : ui(*g).entries())
        for (const QLineEdit* e : row) QCOMPARE(e->text(), QString());
    QCOMPARE(
        f.dialogs.boxes,
        QList({RecordingDialogs::info_box("Data Cleared", "All grid data has been cleared.")}));
    // Target panel and product untouched.
    QCOMPARE(ui(app).product_var()->get(), QString("HC SiMn"));
    QCOMPARE(ui(app).target_entries()["Mn %"]->text(), QString("62"));
    // Already empty grids still give the box.
    app.clear_all_data();
    QCOMPARE(f.dialogs.boxes.size(), 2);
  }

  void clear_all_data_with_the_focus_in_a_field_data() {
    QTest::addColumn<bool>("ore_grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("column");
    QTest::newRow("ore oxide") << true << 0 << "MnO %";
    QTest::newRow("ore ratio input") << true << 3 << "Fe %";
    QTest::newRow("ore cost") << true << 6 << "Cost/MT";
    QTest::newRow("reductant oxide") << false << 0 << "SiO2 %";
    QTest::newRow("reductant name") << false << 5 << "Reductants & Fluxs Names";
  }

  // The field that holds the focus while the grids are cleared must not recalculate its emptied
  // row when the "Data Cleared" box, or any later box or window, takes the focus: the derived
  // cells would show 0.000 and the next Calculate would ask a cost for "Unnamed Ore".
  void clear_all_data_with_the_focus_in_a_field() {
    QFETCH(bool, ore_grid);
    QFETCH(int, row);
    QFETCH(QString, column);
    QTemporaryDir folder;
    AppFixture f(folder.path());
    App& app = *f.app;
    f.root->setWindowState(Qt::WindowNoState);
    f.root->show();
    QVERIFY(QTest::qWaitForWindowActive(f.root.get()));
    smeltwise::ui::Grid* grid = ore_grid ? ui(app).ores_grid() : ui(app).rf_grid();
    QLineEdit* field = grid->field(row, column);
    QVERIFY(field != nullptr);
    QTest::keyClicks(ui(app).ores_grid()->field(0, "MnO %"), "60");
    QCOMPARE(ui(app).ores_grid()->field(0, "Mn %")->text(), QString("46.467"));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    if (!field->validator()) {
      QTest::keyClicks(field, "Coke");
    } else {
      QTest::keyClicks(field, "12");
    }

    f.dialogs.on_box = [&](const auto&) { focus_visits_another_window(*f.root); };
    ui(app).clear_action()->trigger();
    QCOMPARE(
        f.dialogs.boxes,
        QList({RecordingDialogs::info_box("Data Cleared", "All grid data has been cleared.")}));
    // Later boxes and menus take the focus too.
    f.dialogs.on_box = nullptr;
    focus_visits_another_window(*f.root);
    app.show_about();
    focus_visits_another_window(*f.root);
    for (const smeltwise::ui::Grid* g : {ui(app).ores_grid(), ui(app).rf_grid()})
      for (const auto& cells : ui(*g).entries())
        for (const QLineEdit* e : cells) QCOMPARE(e->text(), QString());

    // Nothing is left that needs a cost: the next Calculate gets past the cost rule.
    f.dialogs.boxes.clear();
    app.calculate();
    QVERIFY(!f.dialogs.boxes.isEmpty());
    QCOMPARE(f.dialogs.boxes.last(), RecordingDialogs::error_box("Error", "No ores provided"));
    for (const auto& box : f.dialogs.boxes) QVERIFY(!box.text.startsWith("Please Enter Cost"));
  }

  void read_me_viewer() {
    QTemporaryDir folder;
    const QByteArray paragraph =
        "A long paragraph on one line that a user never has to scroll sideways to read, because "
        "the viewer wraps it at word boundaries, even in a narrow window.";
    write_file(folder.filePath("Read Me.txt"), "Title\r\n\r\n" + paragraph + "\r\nManganèse\n");
    AppFixture f(folder.path());
    f.app->show_help();
    ui(*f.app).read_me_action()->trigger();
    QVERIFY(f.dialogs.boxes.isEmpty());
    const QList<HelpViewer*> viewers = f.root->findChildren<HelpViewer*>();
    QCOMPARE(viewers.size(), 2);  // each use opens another window
    HelpViewer* v = viewers[0];
    QVERIFY(v->isWindow());
    QVERIFY(v->isVisible());
    QVERIFY(!v->isModal());
    QCOMPARE(v->windowTitle(), QString("Read Me"));
    QCOMPARE(v->size(), QSize(600, 400));
    QCOMPARE(v->view()->toPlainText(),
             "Title\n\n" + QString::fromUtf8(paragraph) + "\nManganèse\n");
    QVERIFY(v->view()->isReadOnly());
    QCOMPARE(v->view()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(v->view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Typing changes nothing.
    QTest::keyClicks(v->view(), "xyz");
    QVERIFY(!v->view()->toPlainText().contains("xyz"));
  }

  void read_me_missing() {
    QTemporaryDir folder;
    AppFixture f(folder.path());
    f.app->show_help();
    QCOMPARE(f.dialogs.boxes,
             QList({RecordingDialogs::error_box(
                 "Help File Not Found", "Read Me.txt file not found in the application folder.")}));
    QVERIFY(f.root->findChildren<HelpViewer*>().isEmpty());
  }

  // A byte the decoder cannot read is an error, not a page of replacement marks.
  void read_me_not_utf8() {
    QTemporaryDir folder;
    write_file(folder.filePath("Read Me.txt"), "Mangan\xE8se ore\n");
    AppFixture f(folder.path());
    f.app->show_help();
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0].kind, smeltwise::ui::testing::RecordedBox::Kind::error);
    QCOMPARE(f.dialogs.boxes[0].title, QString("Error"));
    QCOMPARE(f.dialogs.boxes[0].text,
             QString("Error opening help file: the file is not valid UTF-8 text (byte 0xE8 at "
                     "position 6)"));
    QVERIFY(f.root->findChildren<HelpViewer*>().isEmpty());
  }

  void read_me_unreadable() {
    QTemporaryDir folder;
    // A folder where the file should be: it exists but cannot be read as a file.
    QVERIFY(QDir(folder.path()).mkdir("Read Me.txt"));
    AppFixture f(folder.path());
    f.app->show_help();
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0].title, QString("Error"));
    QVERIFY(f.dialogs.boxes[0].text.startsWith("Error opening help file: "));
    QVERIFY(f.dialogs.boxes[0].text.size() > QString("Error opening help file: ").size());
  }

  // The help file shipped with the program opens in the viewer.
  void shipped_read_me_opens() {
    const smeltwise::ui::HelpText help = smeltwise::ui::read_help_file(SMELTWISE_SOURCE_DIR "/app");
    QCOMPARE(help.status, smeltwise::ui::HelpText::Status::ok);
    QVERIFY(help.text.contains("CALCULATE MOST ECONOMICAL COMBINATION"));
    QVERIFY(help.text.contains("EXPORT TO EXCEL"));
    QVERIFY(!help.text.contains('\r'));
  }

  void enter_presses_the_focused_button_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::newRow("CALCULATE, Return") << "calculate" << int(Qt::Key_Return);
    QTest::newRow("CALCULATE, keypad Enter") << "calculate" << int(Qt::Key_Enter);
    QTest::newRow("Reset, Return") << "reset" << int(Qt::Key_Return);
    QTest::newRow("Reset, keypad Enter") << "reset" << int(Qt::Key_Enter);
    QTest::newRow("Enter in a target field runs CALCULATE") << "Total MT" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in a target field too") << "Mn %" << int(Qt::Key_Enter);
  }

  // A focused button outside a dialog takes only Space unless told otherwise; users press Enter.
  void enter_presses_the_focused_button() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QTemporaryDir folder;
    AppFixture f(folder.path());
    App& app = *f.app;
    f.root->setWindowState(Qt::WindowNoState);
    f.root->show();
    QVERIFY(QTest::qWaitForWindowActive(f.root.get()));
    QLineEdit* name = ui(app).ores_grid()->field(2, "Ore Name");
    QTest::keyClicks(name, "Karoo");
    QTest::keyClicks(ui(app).ores_grid()->field(2, "MnO %"), "40");
    QWidget* target = button == "calculate" ? static_cast<QWidget*>(ui(app).calc_btn())
                      : button == "reset"
                          ? static_cast<QWidget*>(ui(*ui(app).ores_grid()).reset_buttons()[2])
                          : static_cast<QWidget*>(ui(app).target_entries()[button]);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    const QString before = target_texts(app).join('|');
    QTest::keyClick(target, Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    if (button == "reset") {
      QCOMPARE(name->text(), QString());
      QVERIFY(f.dialogs.boxes.isEmpty());
    } else {
      // The calculation ran once: a named row without a cost stops it with its box.
      QCOMPARE(f.dialogs.boxes,
               QList({RecordingDialogs::error_box(
                   "Validation Error", "Please Enter Cost For Optimization for ore: Karoo")}));
      QCOMPARE(name->text(), QString("Karoo"));
      QCOMPARE(target_texts(app).join('|'), before);  // Enter typed nothing into the field
    }
  }

  // Enter with a modifier is not a press, and a disabled button stays unpressed.
  void enter_leaves_other_keys_and_disabled_buttons() {
    QTemporaryDir folder;
    AppFixture f(folder.path());
    App& app = *f.app;
    QPushButton* calc = ui(app).calc_btn();
    QTest::keyClick(calc, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(ui(app).target_entries()["Mn %"], Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(calc, Qt::Key_A);
    QVERIFY(f.dialogs.boxes.isEmpty());
    calc->setEnabled(false);
    QTest::keyClick(calc, Qt::Key_Return);
    QVERIFY(f.dialogs.boxes.isEmpty());
  }

  // Escape closes the Read Me viewer, wherever the focus is in it.
  void escape_closes_the_read_me() {
    QTemporaryDir folder;
    write_file(folder.filePath("Read Me.txt"), "Help text\n");
    AppFixture f(folder.path());
    f.app->show_help();
    QPointer<HelpViewer> viewer = f.root->findChild<HelpViewer*>();
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowActive(viewer.data()));
    viewer->view()->setFocus();
    QTest::keyClick(viewer->view(), Qt::Key_Escape);
    QTRY_VERIFY(viewer.isNull() || !viewer->isVisible());
  }

  // The program's own logo is copied next to it as "logo.png", the first name looked for, so a
  // start finds it at once and says nothing about missing files.
  void the_program_folder_has_its_logo() {
    const QString folder = QStringLiteral(SMELTWISE_PROGRAM_DIR);
    QVERIFY2(QFileInfo(QDir(folder).filePath("logo.png")).isFile(), qPrintable(folder));
    AppFixture f(folder);
    QCOMPARE(f.console.str(), std::string());
    QCOMPARE(smeltwise::ui::load_logo(folder, f.console).file_name, QStringLiteral("logo.png"));
    QLabel* logo = ui(*f.app).logo_label();
    QVERIFY(logo != nullptr);
    QVERIFY(logo->pixmap().width() <= 60 && logo->pixmap().height() <= 60);
    QVERIFY(logo->pixmap().width() >= 48);
  }

  void accessibility_and_tab_order() {
    QTemporaryDir folder;
    AppFixture f(folder.path());
    App& app = *f.app;
    // The keyboard starts on the window itself, not on an input.
    f.root->setWindowState(Qt::WindowNoState);
    f.root->show();
    QVERIFY(QTest::qWaitForWindowActive(f.root.get()));
    QCOMPARE(QApplication::focusWidget(), f.root.get());
    for (const QString& t : TARGET_ORDER)
      QCOMPARE(ui(app).target_entries()[t]->accessibleName(), t);
    QCOMPARE(ui(app).calc_btn()->accessibleName(),
             QString("CALCULATE MOST ECONOMICAL COMBINATION"));
    QCOMPARE(ui(app).product_combo()->accessibleName(), QString("Product"));
    QCOMPARE(ui(app).ores_grid()->field(6, "Mn/Fe")->accessibleName(),
             QString("MANGANESE ORES row 7, Mn/Fe"));
    QCOMPARE(next_tab_stop(ui(app).calc_btn()), ui(app).product_combo());  // the chain closes
    QCOMPARE(next_tab_stop(ui(app).product_combo()), ui(app).ores_grid()->field(0, "Ore Name"));
    QCOMPARE(next_tab_stop(ui(*ui(app).ores_grid()).reset_buttons()[6]),
             ui(app).rf_grid()->field(0, "Reductants & Fluxs Names"));
    QCOMPARE(next_tab_stop(ui(*ui(app).rf_grid()).reset_buttons()[5]),
             ui(app).target_entries()["Mn %"]);
    for (int i = 1; i < TARGET_ORDER.size(); ++i)
      QCOMPARE(next_tab_stop(ui(app).target_entries()[TARGET_ORDER[i - 1]]),
               ui(app).target_entries()[TARGET_ORDER[i]]);
    QCOMPARE(next_tab_stop(ui(app).target_entries()["Total MT"]), ui(app).calc_btn());
  }
};

QTEST_MAIN(TestApp)
#include "tst_app.moc"
