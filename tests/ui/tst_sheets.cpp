// Sheets in the window: the File menu, open and save, the round trip, refused files, failed
// saves, unsaved changes and the question about them, recent sheets, examples and drops.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/QtTest>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "app_fixture.hpp"
#include "app_test_adapter.hpp"
#include "c_locale.hpp"
#include "chemistry/constants.hpp"
#include "chemistry/furnace_settings.hpp"
#include "cli/run_cli.hpp"
#include "month_sheet.hpp"
#include "optimiser/material_limits.hpp"
#include "sheet/sheet.hpp"
#include "sheet_files.hpp"
#include "sheet_paste.hpp"
#include "support/recording_log.hpp"
#include "support/wake_up_alarm.hpp"
#include "ui/field_rules.hpp"
#include "ui/furnace_settings_dialog.hpp"
#include "ui/grid.hpp"
#include "ui/recent_sheets.hpp"

using smeltwise::chemistry::FurnaceSettings;
using smeltwise::chemistry::Product;
using smeltwise::optimiser::ChargeLimits;
using smeltwise::ui::App;
using smeltwise::ui::UnsavedChoice;
using smeltwise::ui::testing::AppFixture;
using smeltwise::ui::testing::AppTestAdapter;
using smeltwise::ui::testing::clear_recent_sheets;
using smeltwise::ui::testing::qs;
using smeltwise::ui::testing::read_bytes;
using smeltwise::ui::testing::RecordingDialogs;
using smeltwise::ui::testing::ui;
using smeltwise::ui::testing::write_bytes;

Q_DECLARE_METATYPE(UnsavedChoice)

namespace {

QString example_path(const char* file) {
  return QDir(QStringLiteral(SMELTWISE_SOURCE_DIR "/examples")).filePath(QString::fromLatin1(file));
}

// Every field of the window holds a text of its own: names with commas, quotes and letters
// outside ASCII, numbers of every shape the fields take, and empty cells in between.
void fill_every_field(App& app, const QString& product) {
  ui(app).product_var()->set(product);
  int n = 0;
  for (smeltwise::ui::Grid* grid : {ui(app).ores_grid(), ui(app).rf_grid()}) {
    const QStringList columns = ui(*grid).columns();
    for (int r = 0; r < grid->rows(); ++r) {
      for (int c = 0; c < columns.size(); ++c) {
        ++n;
        QString text;
        if (c == 0) {
          text = QString::fromUtf8("Erz %1, \"Nord\" Ñandú – Łódź & <b>").arg(n);
        } else if (n % 7 == 0) {
          text = QString();  // an empty cell inside a row
        } else {
          text = QStringLiteral("%1.%2").arg(n % 1000).arg(n % 997, 3, 10, QLatin1Char('0'));
        }
        smeltwise::ui::clear_and_write(grid->field(r, columns[c]), text);
        QCOMPARE(grid->field(r, columns[c])->text(), text);
      }
    }
  }
  const QStringList targets{"72.5", "", "1e2", "6", "0.200", "0.05", "0.6", "12.5"};
  int t = 0;
  const QStringList titles{"Mn %", "Fe %", "Si %", "C %", "P %", "S %", "S.Basicity", "Total MT"};
  for (const QString& title : titles) {
    app.write_target(title, targets[t]);
    QCOMPARE(app.target_text(title), targets[t]);
    ++t;
  }
}

// A small valid sheet with its own texts, to open in place of another.
QByteArray other_sheet(const QString& ore_name) {
  return QStringLiteral(R"({"product": "HC SiMn", "targets": {"Mn %": "61"},
     "ores": [{"Ore Name": "%1", "MnO %": "40", "Cost/MT": "200"}]})")
      .arg(ore_name)
      .toUtf8();
}

QString ore_name(App& app, int row) {
  return ui(app).ores_grid()->field(row, QStringLiteral("Ore Name"))->text();
}

QStringList action_texts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* a : menu->actions()) texts << (a->isSeparator() ? QString("-") : a->text());
  return texts;
}

// The product's defaults with another Fe recovery.
FurnaceSettings settings_with_fe(Product product, double fe) {
  FurnaceSettings settings = smeltwise::chemistry::default_furnace_settings(product);
  settings.recovery.Fe = fe;
  return settings;
}

// Limits on rows of the HC FeMn example, two of them binding on its cheapest charge (0.891 MT
// of the first ore, 0.247 MT of the second), with today's weights and a production rate.
ChargeLimits example_limits() {
  ChargeLimits limits;
  limits.ores = {{std::nullopt, 0.8, std::nullopt, 0.85}, {0.3, std::nullopt, 2.0, 0.2}};
  limits.reductants_fluxes = {{}, {}, {std::nullopt, std::nullopt, 5.0, std::nullopt}};
  limits.production_mt_per_month = 12000.0;
  return limits;
}

// Runs `act` in the furnace settings dialog the window opens; the dialog's own OK decides.
std::function<bool(QDialog&)> in_furnace_dialog(
    std::function<void(smeltwise::ui::FurnaceSettingsDialog&)> act) {
  return [act = std::move(act)](QDialog& dialog) {
    auto* settings = qobject_cast<smeltwise::ui::FurnaceSettingsDialog*>(&dialog);
    if (settings == nullptr) return false;
    act(*settings);
    return settings->result() == QDialog::Accepted;
  };
}

}  // namespace

class TestSheets : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { smeltwise::ui::testing::begin_sheet_tests(); }
  void init() {
    clear_recent_sheets();
    QVERIFY(dir_.isValid());
  }
  void cleanupTestCase() { clear_recent_sheets(); }

  void file_menu_comes_first_with_its_commands() {
    AppFixture f(QStringLiteral(SMELTWISE_SOURCE_DIR));
    QStringList menus;
    for (const QAction* a : f.root->menuBar()->actions()) menus << a->text();
    QCOMPARE(menus, (QStringList{"&File", "&About", "&Edit", "&Help"}));
    QCOMPARE(action_texts(ui(*f.app).file_menu()),
             (QStringList{"Open Sheet...", "Save Sheet", "Save Sheet As...", "-", "Open Example",
                          "Recent Sheets", "-", "Batch Sheet...", "-", "Quit"}));
    QCOMPARE(ui(*f.app).open_action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(ui(*f.app).save_action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(ui(*f.app).save_as_action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    QCOMPARE(ui(*f.app).quit_action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QCOMPARE(action_texts(ui(*f.app).example_menu()), (QStringList{"HC FeMn", "HC SiMn"}));
    for (const QAction* a : ui(*f.app).example_menu()->actions()) QVERIFY(a->isEnabled());
    // Start-up without a file: an untitled sheet, nothing changed.
    QCOMPARE(f.root->windowTitle(), QStringLiteral("Untitled[*] - Smeltwise"));
    QVERIFY(!f.root->isWindowModified());
    QVERIFY(!f.app->is_modified());
    QVERIFY(f.app->sheet_path().isEmpty());
    ui(*f.app).fill_recent_menu();
    QCOMPARE(action_texts(ui(*f.app).recent_menu()), QStringList{"No Recent Sheets"});
    QVERIFY(!ui(*f.app).recent_menu()->actions().front()->isEnabled());
  }

  void round_trip_is_the_identity_for_every_field_data() {
    QTest::addColumn<QString>("product");
    QTest::newRow("HC FeMn") << "HC FeMn";
    QTest::newRow("HC SiMn") << "HC SiMn";
  }
  void round_trip_is_the_identity_for_every_field() {
    QFETCH(QString, product);
    const QString path = dir_.filePath(product + QStringLiteral(" sheet.json"));
    AppFixture f(dir_.path());
    fill_every_field(*f.app, product);
    const QStringList filled = ui(*f.app).field_snapshot();
    QVERIFY(f.app->is_modified());

    // Without a file, Save asks for a name.
    f.dialogs.save_sheet_names.enqueue(path);
    QVERIFY(f.app->save_sheet());
    QCOMPARE(f.dialogs.save_sheet_suggestions.size(), 1);
    QVERIFY(f.dialogs.boxes.isEmpty());
    QVERIFY(!f.app->is_modified());
    QCOMPARE(f.app->sheet_path(), path);
    QCOMPARE(f.root->windowTitle(), product + QStringLiteral(" sheet.json[*] - Smeltwise"));
    QVERIFY(!f.root->isWindowModified());

    AppFixture g(dir_.path());
    QVERIFY(g.app->open_sheet_file(path));
    QVERIFY(g.dialogs.boxes.isEmpty());
    QCOMPARE(ui(*g.app).field_snapshot(), filled);
    QVERIFY(!g.app->is_modified());

    // The window's file is the command-line program's sheet, with the very same texts.
    const auto loaded = smeltwise::sheet::load_sheet(path.toStdString());
    QVERIFY2(loaded.has_value(), loaded.error().c_str());
    QCOMPARE(qs(smeltwise::chemistry::product_name(loaded->product)), product);
    QCOMPARE(int(loaded->ores.size()), 7);
    QCOMPARE(int(loaded->reductants_fluxes.size()), 6);
    QCOMPARE(qs(loaded->ores[3].at("Ore Name")), ore_name(*f.app, 3));
    QCOMPARE(qs(loaded->targets.at("Fe %")), QString());

    // A second save of the same texts writes the same bytes.
    const QByteArray first = read_bytes(path);
    QVERIFY(g.app->save_sheet());
    QCOMPARE(read_bytes(path), first);
  }

  void empty_rows_keep_their_places() {
    const QString path = dir_.filePath(QStringLiteral("gaps.json"));
    AppFixture f(dir_.path());
    smeltwise::ui::clear_and_write(ui(*f.app).ores_grid()->field(2, QStringLiteral("Ore Name")),
                                   QStringLiteral("Third"));
    f.dialogs.save_sheet_names.enqueue(path);
    QVERIFY(f.app->save_sheet_as());
    const auto loaded = smeltwise::sheet::load_sheet(path.toStdString());
    QVERIFY(loaded.has_value());
    // The empty rows above it are kept, those after it are not written.
    QCOMPARE(int(loaded->ores.size()), 3);
    QCOMPARE(int(loaded->reductants_fluxes.size()), 0);
    AppFixture g(dir_.path());
    QVERIFY(g.app->open_sheet_file(path));
    QCOMPARE(ui(*g.app).field_snapshot(), ui(*f.app).field_snapshot());
  }

  // A refused file is not half-loaded: one box names every refused place, and the window keeps
  // what it held, unsaved changes included.
  void refused_file_changes_nothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("places");
    const QString grid_rule = QStringLiteral(
        "(a grid field takes up to three digits, optionally a point and up to three decimals; "
        "no sign, space, comma or exponent)");
    QString eight_ores;
    for (int i = 0; i < 8; ++i) eight_ores += (i ? "," : "") + QStringLiteral(R"({"MnO %": "1"})");
    QTest::newRow("more ores than the grid holds")
        << QStringLiteral(R"({"ores": [%1]})").arg(eight_ores).toUtf8()
        << QStringList{"ores, rows 8 to 8: the sheet has 8 rows, more than the 7 the grid holds"};
    QTest::newRow("every refused place")
        << QByteArray(R"({"targets": {"C %": "7,0"},
              "ores": [{"Ore Name": "A", "MnO %": "4 0"}, {"Colour": "red", "Cost/MT": "-5"}],
              "reductants_fluxes": [{}, {}, {}, {}, {}, {}, {"FC %": "85"}]})")
        << QStringList{
               "targets, \"C %\": the text \"7,0\" is refused (a target field takes up to three "
               "digits, optionally a point and up to three decimals, optionally followed by e or "
               "E, a sign and one or two digits; write the decimal point as a point: \"7.0\")",
               "ores, row 1, column \"MnO %\": the text \"4 0\" is refused " + grid_rule,
               "ores, row 2: unknown column \"Colour\" (the columns are \"Ore Name\", \"VM%\", "
               "\"Mois%\", \"MnO %\", \"MnO2 %\", \"FeO %\", \"Fe2O3 %\", \"Mn %\", \"Fe %\", "
               "\"SiO2 %\", \"Si %\", \"Al2O3 %\", \"CaO %\", \"MgO %\", \"P2O5 %\", \"P %\", "
               "\"SO3 %\", \"S %\", \"Mn/Fe\", \"Cost/MT\")",
               "ores, row 2, column \"Cost/MT\": the text \"-5\" is refused " + grid_rule,
               "reductants_fluxes, rows 7 to 7: the sheet has 7 rows, more than the 6 the grid "
               "holds"};
    QTest::newRow("not a sheet")
        << QByteArray(R"(["HC FeMn"])")
        << QStringList{
               "The sheet must be a JSON object with the keys \"product\", \"targets\", "
               "\"ores\", \"reductants_fluxes\", \"limits\", \"furnace\", \"production\", "
               "\"scenarios\", "
               "found a list"};
    QTest::newRow("not JSON") << QByteArray("{\"ores\": [")
                              << QStringList{"The sheet is not valid JSON: "};
    QTest::newRow("unreadable") << QByteArray()
                                << QStringList{"Cannot open the sheet ",
                                               ": No such file or directory"};
  }
  void refused_file_changes_nothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, places);
    const QString good = dir_.filePath(QStringLiteral("good.json"));
    write_bytes(good, other_sheet(QStringLiteral("Kept")));
    const QString bad = dir_.filePath(QStringLiteral("bad.json"));
    QFile::remove(bad);
    if (!bytes.isEmpty()) write_bytes(bad, bytes);

    AppFixture f(dir_.path());
    QVERIFY(f.app->open_sheet_file(good));
    f.app->write_target(QStringLiteral("Mn %"), QStringLiteral("63"));  // an unsaved change
    const QStringList before = ui(*f.app).field_snapshot();
    const QString title = f.root->windowTitle();
    f.dialogs.unsaved_answers.enqueue(UnsavedChoice::discard);

    QVERIFY(!f.app->open_sheet_file(bad));

    QCOMPARE(f.dialogs.boxes.size(), 1);
    const auto& box = f.dialogs.boxes.front();
    QCOMPARE(box.kind, smeltwise::ui::testing::RecordedBox::Kind::error);
    QCOMPARE(box.title, QStringLiteral("Open Sheet Error"));
    const QString intro =
        QStringLiteral("The sheet \"%1\" was not opened; the window is unchanged.\n\n").arg(bad);
    QVERIFY2(box.text.startsWith(intro), qPrintable(box.text));
    const QStringList listed = box.text.mid(intro.size()).split(QLatin1Char('\n'));
    if (places.size() == 2 && places[1].startsWith(QLatin1Char(':'))) {
      // The system's words for a missing file, around the path.
      QCOMPARE(listed, QStringList{places[0] + bad + places[1]});
    } else if (places.size() == 1 && places[0].endsWith(QStringLiteral(": "))) {
      QCOMPARE(listed.size(), 1);
      QVERIFY2(listed[0].startsWith(places[0]), qPrintable(listed[0]));
    } else {
      QCOMPARE(listed, places);
    }
    QCOMPARE(ui(*f.app).field_snapshot(), before);
    QCOMPARE(f.app->sheet_path(), good);
    QCOMPARE(f.root->windowTitle(), title);
    QVERIFY(f.app->is_modified());
    QVERIFY(f.root->isWindowModified());
    QVERIFY(!smeltwise::ui::recent_sheets().contains(bad));
  }

  // A fifo picked as the sheet froze the window for good, waiting for a writer. It is refused at
  // once, as anything but a plain file is. The alarm turns a wait into a failed test.
  void a_fifo_is_refused_without_waiting() {
    const QString fifo = dir_.filePath(QStringLiteral("waiting.json"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    AppFixture f(dir_.path());
    const QStringList before = ui(*f.app).field_snapshot();
    const smeltwise::testing::WakeUpAlarm alarm;  // until the test ends
    f.dialogs.open_sheet_names.enqueue(fifo);
    const bool opened = f.app->open_sheet();

    QVERIFY(!opened);
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0].title, QStringLiteral("Open Sheet Error"));
    QCOMPARE(f.dialogs.boxes[0].text,
             QStringLiteral("The sheet \"%1\" was not opened; the window is unchanged.\n\n"
                            "Cannot read the sheet %1: it is not a plain file (a pipe, a device "
                            "or a socket)")
                 .arg(fifo));
    QCOMPARE(ui(*f.app).field_snapshot(), before);
  }

  // A file size limit stops the write part-way, before anything replaces the old file; a folder
  // in the way fails when it would be replaced.
  void failed_save_keeps_the_old_file_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("size_limit");
    QTest::newRow("a write stopped part-way")
        << QString(250, QLatin1Char('s')) + QStringLiteral(".json") << false << true;
    QTest::newRow("a folder of that name") << QStringLiteral("taken.json") << true << false;
  }
  void failed_save_keeps_the_old_file() {
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(bool, size_limit);
    const QString path = dir_.filePath(name);
    const QByteArray old_bytes("{\"product\": \"HC SiMn\"}\n");
    if (folder) {
      QVERIFY(QDir(dir_.path()).mkpath(name));
      write_bytes(QDir(path).filePath(QStringLiteral("inside.txt")), old_bytes);
    } else {
      write_bytes(path, old_bytes);
    }
    AppFixture f(dir_.path());
    f.app->write_target(QStringLiteral("Mn %"), QStringLiteral("70"));
    f.dialogs.save_sheet_names.enqueue(path);

    struct rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    if (size_limit) {
      struct rlimit limited = saved;
      limited.rlim_cur = 10;
      QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    const bool saved_sheet = f.app->save_sheet_as();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    QVERIFY(!saved_sheet);

    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes[0].title, QStringLiteral("Save Sheet Error"));
    const QString start = QStringLiteral("The sheet was not saved to \"%1\": ").arg(path);
    QVERIFY2(f.dialogs.boxes[0].text.startsWith(start), qPrintable(f.dialogs.boxes[0].text));
    QVERIFY(
        f.dialogs.boxes[0].text.endsWith(QStringLiteral("\nA file already there is unchanged.")));
    if (folder) {
      QVERIFY(QFileInfo(path).isDir());
      QCOMPARE(read_bytes(QDir(path).filePath(QStringLiteral("inside.txt"))), old_bytes);
    } else {
      QCOMPARE(read_bytes(path), old_bytes);
    }
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(name.left(20)).size(),
             folder ? 0 : 1);
    // Nothing counts as saved.
    QVERIFY(f.app->is_modified());
    QVERIFY(f.app->sheet_path().isEmpty());
    QCOMPARE(f.root->windowTitle(), QStringLiteral("Untitled[*] - Smeltwise"));
    QVERIFY(f.root->isWindowModified());
    QVERIFY(smeltwise::ui::recent_sheets().isEmpty());
  }

  // A sheet the window could not open again is not written: a name field takes a longer text
  // than a sheet file holds.
  void a_sheet_that_could_not_be_opened_again_is_not_saved() {
    const QString path = dir_.filePath(QStringLiteral("too long.json"));
    AppFixture f(dir_.path());
    smeltwise::ui::clear_and_write(
        ui(*f.app).rf_grid()->field(1, QStringLiteral("Reductants & Fluxs Names")),
        QString(4097, QLatin1Char('n')));
    f.dialogs.save_sheet_names.enqueue(path);
    QVERIFY(!f.app->save_sheet());
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(
        f.dialogs.boxes[0],
        RecordingDialogs::error_box(
            QStringLiteral("Save Sheet Error"),
            QStringLiteral("The sheet was not saved to \"%1\"; it could not be opened again:\n\n"
                           "reductants_fluxes, row 2, column \"Reductants & Fluxs Names\": "
                           "the text is longer than 4096 bytes, more than a sheet holds")
                .arg(path)));
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(f.app->is_modified());
    QVERIFY(f.app->sheet_path().isEmpty());
    // Quotes take two bytes each once written, but a text is measured as it reads: a name of
    // 4060 bytes with 60 quotes is within the limit, saved and opened again as it was.
    {
      const QString quoted_path = dir_.filePath(QStringLiteral("quoted.json"));
      AppFixture h(dir_.path());
      smeltwise::ui::clear_and_write(
          ui(*h.app).rf_grid()->field(1, QStringLiteral("Reductants & Fluxs Names")),
          QString(4000, QLatin1Char('n')) + QString(60, QLatin1Char('"')));
      h.dialogs.save_sheet_names.enqueue(quoted_path);
      QVERIFY(h.app->save_sheet());
      QVERIFY(h.dialogs.boxes.isEmpty());
      AppFixture q(dir_.path());
      QVERIFY(q.app->open_sheet_file(quoted_path));
      QCOMPARE(ui(*q.app).field_snapshot(), ui(*h.app).field_snapshot());
    }
    // At the limit it is saved and opens again.
    smeltwise::ui::clear_and_write(
        ui(*f.app).rf_grid()->field(1, QStringLiteral("Reductants & Fluxs Names")),
        QString(4096, QLatin1Char('n')));
    f.dialogs.save_sheet_names.enqueue(path);
    QVERIFY(f.app->save_sheet());
    AppFixture g(dir_.path());
    QVERIFY(g.app->open_sheet_file(path));
    QCOMPARE(ui(*g.app).field_snapshot(), ui(*f.app).field_snapshot());
  }

  // When the question comes, and what each answer does; Cancel keeps everything.
  void unsaved_changes_question_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("has_file");
    QTest::addColumn<UnsavedChoice>("answer");
    QTest::addColumn<bool>("name_given");  // the save dialog's answer, where it is asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("goes_on");
    QTest::addColumn<bool>("saved");

    using C = UnsavedChoice;
    // clang-format off
    //                                                  action    changed file   answer      name   asked  goes_on saved
    QTest::newRow("open, unchanged: no question")    << "open"    << false << true  << C::cancel  << false << false << true  << false;
    QTest::newRow("open, Cancel keeps everything")   << "open"    << true  << true  << C::cancel  << false << true  << false << false;
    QTest::newRow("open, Discard")                   << "open"    << true  << true  << C::discard << false << true  << true  << false;
    QTest::newRow("open, Save to its file")          << "open"    << true  << true  << C::save    << false << true  << true  << true;
    QTest::newRow("open, Save without a file")       << "open"    << true  << false << C::save    << true  << true  << true  << true;
    QTest::newRow("open, Save, name dialog closed")  << "open"    << true  << false << C::save    << false << true  << false << false;
    QTest::newRow("recent, Cancel")                  << "recent"  << true  << true  << C::cancel  << false << true  << false << false;
    QTest::newRow("example, Cancel")                 << "example" << true  << true  << C::cancel  << false << true  << false << false;
    QTest::newRow("example, Discard")                << "example" << true  << false << C::discard << false << true  << true  << false;
    QTest::newRow("close, unchanged: no question")   << "close"   << false << true  << C::cancel  << false << false << true  << false;
    QTest::newRow("close, Cancel keeps the window")  << "close"   << true  << true  << C::cancel  << false << true  << false << false;
    QTest::newRow("close, Discard")                  << "close"   << true  << false << C::discard << false << true  << true  << false;
    QTest::newRow("quit, Save to its file")          << "quit"    << true  << true  << C::save    << false << true  << true  << true;
    QTest::newRow("quit, Cancel")                    << "quit"    << true  << false << C::cancel  << false << true  << false << false;
    // clang-format on
  }
  void unsaved_changes_question() {
    QFETCH(QString, action);
    QFETCH(bool, changed);
    QFETCH(bool, has_file);
    QFETCH(UnsavedChoice, answer);
    QFETCH(bool, name_given);
    QFETCH(bool, asked);
    QFETCH(bool, goes_on);
    QFETCH(bool, saved);

    const QString first = dir_.filePath(QStringLiteral("first.json"));
    const QString next = dir_.filePath(QStringLiteral("next.json"));
    const QString named = dir_.filePath(QStringLiteral("named.json"));
    write_bytes(first, other_sheet(QStringLiteral("First")));
    write_bytes(next, other_sheet(QStringLiteral("Next")));
    QFile::remove(named);
    const QByteArray first_bytes = read_bytes(first);

    AppFixture f(QStringLiteral(SMELTWISE_SOURCE_DIR));
    if (has_file) QVERIFY(f.app->open_sheet_file(first));
    smeltwise::ui::remember_recent_sheet(next);
    f.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.root.get()));
    if (changed) f.app->write_target(QStringLiteral("Mn %"), QStringLiteral("64.5"));
    const QStringList before = ui(*f.app).field_snapshot();
    f.dialogs.unsaved_answers.enqueue(answer);
    if (name_given) f.dialogs.save_sheet_names.enqueue(named);
    f.dialogs.open_sheet_names.enqueue(next);

    bool done = false;
    if (action == "open") {
      done = f.app->open_sheet();
    } else if (action == "recent") {
      ui(*f.app).fill_recent_menu();
      ui(*f.app).recent_menu()->actions().front()->trigger();
      done = f.app->sheet_path() == next;
    } else if (action == "example") {
      ui(*f.app).example_menu()->actions().back()->trigger();  // HC SiMn
      done = ore_name(*f.app, 0) != QStringLiteral("First") && !before.isEmpty() &&
             ui(*f.app).field_snapshot() != before;
    } else if (action == "close") {
      done = f.root->close();
    } else {
      ui(*f.app).quit_action()->trigger();
      done = !f.root->isVisible();
    }

    QCOMPARE(f.dialogs.unsaved_questions.size(), asked ? 1 : 0);
    if (asked) {
      QCOMPARE(f.dialogs.unsaved_questions[0].title, QStringLiteral("Unsaved Changes"));
      QCOMPARE(f.dialogs.unsaved_questions[0].text,
               has_file ? QStringLiteral("The sheet \"first.json\" has changes that are not "
                                         "saved.\nSave them first?")
                        : QStringLiteral("The sheet has changes that are not saved.\nSave them "
                                         "first?"));
    }
    QCOMPARE(done, goes_on);
    QCOMPARE(f.root->isVisible(), !(goes_on && (action == "close" || action == "quit")));
    if (!goes_on) {
      QCOMPARE(ui(*f.app).field_snapshot(), before);
      QCOMPARE(f.app->is_modified(), changed);
    }
    if (action == "open" && goes_on) QCOMPARE(ore_name(*f.app, 0), QStringLiteral("Next"));
    // Only Save writes, to the sheet's file or to the name the dialog gave.
    const QString written = has_file ? first : named;
    if (saved) {
      const auto loaded = smeltwise::sheet::load_sheet(written.toStdString());
      QVERIFY(loaded.has_value());
      QCOMPARE(qs(loaded->targets.at("Mn %")), QStringLiteral("64.5"));
    } else {
      QCOMPARE(read_bytes(first), first_bytes);
      QVERIFY(!QFileInfo::exists(named));
    }
    QVERIFY(f.dialogs.boxes.isEmpty());
  }

  // Every kind of change marks the sheet, in the title too; undoing it by hand unmarks it.
  void changes_mark_the_sheet_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("typing") << "typing";
    QTest::newRow("paste") << "paste";
    QTest::newRow("product pick") << "product";
    QTest::newRow("Clear All Data") << "clear";
    QTest::newRow("Reset of a row") << "reset";
  }
  void changes_mark_the_sheet() {
    QFETCH(QString, change);
    const QString path = dir_.filePath(QStringLiteral("hc_femn.json"));
    QFile::remove(path);
    QVERIFY(QFile::copy(example_path("hc_femn.json"), path));
    AppFixture f(dir_.path());
    QVERIFY(f.app->open_sheet_file(path));
    QCOMPARE(f.root->windowTitle(), QStringLiteral("hc_femn.json[*] - Smeltwise"));
    QVERIFY(!f.root->isWindowModified());
    QVERIFY(!f.app->is_modified());

    if (change == "typing") {
      QLineEdit* name = ui(*f.app).ores_grid()->field(0, QStringLiteral("Ore Name"));
      name->end(false);
      QTest::keyClicks(name, QStringLiteral("x"));
      QVERIFY(f.app->is_modified());
      QTest::keyClick(name, Qt::Key_Backspace);
      QVERIFY(!f.app->is_modified());  // back to the saved text
      QTest::keyClicks(name, QStringLiteral("y"));
    } else if (change == "paste") {
      QGuiApplication::clipboard()->setText(QStringLiteral("Pasted ore\t1\t2\t40"));
      QVERIFY(ui(*f.app).ores_grid()->paste_from_clipboard(6, 0));
    } else if (change == "product") {
      ui(*f.app).product_var()->set(QStringLiteral("HC SiMn"));
    } else if (change == "clear") {
      f.app->clear_all_data();
    } else {
      ui(*ui(*f.app).rf_grid()).reset_buttons()[1]->click();
    }
    QVERIFY(f.app->is_modified());
    QVERIFY(f.root->isWindowModified());
    // Saving clears the mark.
    QVERIFY(f.app->save_sheet());
    QVERIFY(!f.app->is_modified());
    QVERIFY(!f.root->isWindowModified());
  }

  // What the calculation writes back into the target panel (Fe by difference, the clamped C, the
  // achieved Fe) is derived from the sheet: no change to save, and the title says so. A value
  // the user typed is still a change after the calculation overwrote it.
  void calculation_write_backs_are_no_change_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("typed_c");  // typed into "C %" before calculating, or nothing
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("modified");
    // clang-format off
    QTest::newRow("example")                 << "example" << "" << "Untitled[*] - Smeltwise"       << false;
    QTest::newRow("file, C clamped")          << "file"    << "" << "clamped.json[*] - Smeltwise" << false;
    QTest::newRow("file, C typed, clamped")  << "file"    << "7.4" << "clamped.json[*] - Smeltwise" << true;
    QTest::newRow("example, C typed, clamped") << "example" << "7.2" << "Untitled[*] - Smeltwise"   << true;
    // clang-format on
  }
  void calculation_write_backs_are_no_change() {
    QFETCH(QString, source);
    QFETCH(QString, typed_c);
    QFETCH(QString, title);
    QFETCH(bool, modified);
    AppFixture f(QStringLiteral(SMELTWISE_SOURCE_DIR));
    if (source == "example") {
      ui(*f.app).example_menu()->actions().front()->trigger();  // HC FeMn
    } else {
      // The example with a C above the saturation range, which the calculation clamps.
      const QString path = dir_.filePath(QStringLiteral("clamped.json"));
      QByteArray bytes = read_bytes(example_path("hc_femn.json"));
      QVERIFY(bytes.contains("\"C %\": \"7.0\""));
      bytes.replace("\"C %\": \"7.0\"", "\"C %\": \"7.3\"");
      write_bytes(path, bytes);
      QVERIFY(f.app->open_sheet_file(path));
    }
    QVERIFY(f.dialogs.boxes.isEmpty());
    if (!typed_c.isEmpty()) f.app->write_target(QStringLiteral("C %"), typed_c);
    const QString fe_before = f.app->target_text(QStringLiteral("Fe %"));

    f.app->calculate();
    QVERIFY(ui(*f.app).results_window());
    QVERIFY(f.app->target_text(QStringLiteral("Fe %")) != fe_before);
    if (source == "file")
      QCOMPARE(f.app->target_text(QStringLiteral("C %")), QStringLiteral("7.00"));
    QCOMPARE(f.app->is_modified(), modified);
    QCOMPARE(f.root->windowTitle(), title);
    QCOMPARE(f.root->isWindowModified(), modified);
    // Closing asks about changes exactly when the title shows some (the question is cancelled).
    QCOMPARE(f.root->close(), !modified);
    QCOMPARE(f.dialogs.unsaved_questions.size(), modified ? 1 : 0);
  }

  // Save As proposes "sheet.json" in the folder of the last sheet opened or saved while that
  // folder is there, else in the documents folder where there is one, else at home: never in a
  // folder that does not exist. Open starts in the same folder.
  void save_as_proposes_a_folder_that_exists_data() {
    QTest::addColumn<bool>("documents");    // the home folder holds a "Documents" folder
    QTest::addColumn<QString>("last");      // the folder of the last sheet: "", "there", "gone"
    QTest::addColumn<QString>("proposed");  // "home", "documents" or "last"
    // clang-format off
    QTest::newRow("no documents folder: home")        << false << ""      << "home";
    QTest::newRow("documents folder")                 << true  << ""      << "documents";
    QTest::newRow("last sheet's folder")              << false << "there" << "last";
    QTest::newRow("last folder gone, documents")      << true  << "gone"  << "documents";
    QTest::newRow("last folder gone, no documents")   << false << "gone"  << "home";
    // clang-format on
  }
  void save_as_proposes_a_folder_that_exists() {
    QFETCH(bool, documents);
    QFETCH(QString, last);
    QFETCH(QString, proposed);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString home = QDir(base.path()).filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    if (documents) QVERIFY(QDir(home).mkdir(QStringLiteral("Documents")));
    const QString last_folder = QDir(base.path()).filePath(QStringLiteral("sheets"));
    if (!last.isEmpty()) {
      QVERIFY(QDir().mkpath(last_folder));
      smeltwise::ui::remember_recent_sheet(QDir(last_folder).filePath(QStringLiteral("old.json")));
      if (last == "gone") QVERIFY(QDir(last_folder).removeRecursively());
    }
    // The desktop's folders are those of this home alone.
    const QByteArray saved_home = qgetenv("HOME");
    const QByteArray saved_config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home));
    qunsetenv("XDG_CONFIG_HOME");
    AppFixture f(QStringLiteral(SMELTWISE_SOURCE_DIR));
    ui(*f.app).example_menu()->actions().front()->trigger();  // a sheet without a file
    QVERIFY(!f.app->save_sheet_as());                         // the dialog is cancelled
    QVERIFY(!f.app->open_sheet());
    qputenv("HOME", saved_home);
    if (!saved_config.isEmpty()) qputenv("XDG_CONFIG_HOME", saved_config);

    const QString folder = proposed == "home" ? home
                           : proposed == "documents"
                               ? QDir(home).filePath(QStringLiteral("Documents"))
                               : last_folder;
    QCOMPARE(f.dialogs.save_sheet_suggestions,
             QStringList{QDir(folder).filePath(QStringLiteral("sheet.json"))});
    QCOMPARE(f.dialogs.open_sheet_folders, QStringList{folder});
  }

  // The furnace settings of the sheet's product and the limits go into the file and come back
  // from it; the other product's settings are not the sheet's.
  void settings_and_limits_round_trip() {
    const QString path = dir_.filePath(QStringLiteral("with settings.json"));
    AppFixture f(QStringLiteral(SMELTWISE_SOURCE_DIR));
    ui(*f.app).example_menu()->actions().front()->trigger();  // HC FeMn
    f.app->set_furnace_settings(Product::hc_femn, settings_with_fe(Product::hc_femn, 0.93));
    f.app->set_furnace_settings(Product::hc_simn, settings_with_fe(Product::hc_simn, 0.85));
    f.app->set_material_limits(example_limits());
    f.dialogs.save_sheet_names.enqueue(path);
    QVERIFY(f.app->save_sheet());
    QVERIFY(f.dialogs.boxes.isEmpty());
    QVERIFY(!f.app->is_modified());

    const auto loaded = smeltwise::sheet::load_sheet(path.toStdString());
    QVERIFY2(loaded.has_value(), loaded.error().c_str());
    QVERIFY(loaded->furnace == settings_with_fe(Product::hc_femn, 0.93));
    QVERIFY(loaded->limits == example_limits());

    AppFixture g(dir_.path());
    QVERIFY(g.app->open_sheet_file(path));
    QVERIFY(g.dialogs.boxes.isEmpty());
    QVERIFY(g.app->furnace_settings(Product::hc_femn) == settings_with_fe(Product::hc_femn, 0.93));
    QVERIFY(!g.app->furnace_settings(Product::hc_simn).has_value());
    QVERIFY(g.app->material_limits() == example_limits());
    QCOMPARE(ui(*g.app).field_snapshot(), ui(*f.app).field_snapshot());
    QVERIFY(!g.app->is_modified());

    // Settings put back to the defaults leave the section out of the file.
    g.app->set_furnace_settings(Product::hc_femn, std::nullopt);
    g.app->set_material_limits({});
    QVERIFY(g.app->save_sheet());
    const QByteArray plain = read_bytes(path);
    QVERIFY(!plain.contains("\"furnace\""));
    QVERIFY(!plain.contains("\"limits\""));
  }

  // The sheet is the whole document: one without the sections brings the defaults and no
  // limits; a refused one, also for a fault in these sections, changes none of them.
  void opening_a_sheet_replaces_settings_and_limits() {
    AppFixture f(dir_.path());
    f.app->set_furnace_settings(Product::hc_simn, settings_with_fe(Product::hc_simn, 0.85));
    f.app->set_furnace_settings(Product::hc_femn, settings_with_fe(Product::hc_femn, 0.93));
    f.app->set_material_limits(example_limits());
    QVERIFY(f.app->is_modified());  // settings and limits are the sheet's, not yet saved
    f.dialogs.unsaved_answers.enqueue(UnsavedChoice::discard);
    f.dialogs.unsaved_answers.enqueue(UnsavedChoice::discard);

    const QString bad = dir_.filePath(QStringLiteral("bad sections.json"));
    write_bytes(bad, QByteArray(R"({"product": "HC SiMn", "ores": [{"Ore Name": "A"}],
        "limits": {"ores": [{"min_mt": 2, "max_mt": 1}]},
        "furnace": {"recovery": {"Fe": 1.5}}})"));
    QVERIFY(!f.app->open_sheet_file(bad));
    QCOMPARE(f.dialogs.boxes.size(), 1);
    const QString text = f.dialogs.boxes.front().text;
    QVERIFY2(text.contains(QStringLiteral("limits, ores, row 1")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("furnace, \"recovery\", \"Fe\"")), qPrintable(text));
    QVERIFY(f.app->furnace_settings(Product::hc_simn) == settings_with_fe(Product::hc_simn, 0.85));
    QVERIFY(f.app->material_limits() == example_limits());
    QCOMPARE(ore_name(*f.app, 0), QString());

    const QString plain = dir_.filePath(QStringLiteral("plain.json"));
    write_bytes(plain, other_sheet(QStringLiteral("Plain")));
    QVERIFY(f.app->open_sheet_file(plain));
    QVERIFY(!f.app->furnace_settings(Product::hc_simn).has_value());
    QVERIFY(f.app->material_limits() == ChargeLimits{});
    QVERIFY(!f.app->is_modified());
    // The file holds only its own product's settings; the other product's stay.
    QVERIFY(f.app->furnace_settings(Product::hc_femn) == settings_with_fe(Product::hc_femn, 0.93));
  }

  // The month's production is the sheet's as its limits are: saved with it, a change of it is a
  // change of the sheet, and a sheet without one brings none.
  void production_section_is_kept() {
    const QString path = dir_.filePath(QStringLiteral("month.json"));
    write_bytes(path, smeltwise::ui::testing::month_sheet_bytes());
    const auto original = smeltwise::sheet::load_sheet(path.toStdString());
    QVERIFY2(original.has_value(), original.error().c_str());
    QVERIFY(!original->production.empty());

    AppFixture f(dir_.path());
    QVERIFY(f.app->open_sheet_file(path));
    QVERIFY(f.dialogs.boxes.isEmpty());
    QVERIFY(f.app->month_production() == original->production);
    QVERIFY(!f.app->is_modified());
    f.app->write_target(QStringLiteral("Total MT"), QStringLiteral("2"));
    QVERIFY(f.app->save_sheet());
    const auto saved = smeltwise::sheet::load_sheet(path.toStdString());
    QVERIFY2(saved.has_value(), saved.error().c_str());
    QVERIFY(saved->production == original->production);

    smeltwise::chemistry::MonthProduction month = original->production;
    month.energy_mwh = 28000.0;
    f.app->set_month_production(month);
    QVERIFY(f.app->is_modified());
    f.app->set_month_production(original->production);
    QVERIFY(!f.app->is_modified());

    const QString plain = dir_.filePath(QStringLiteral("no month.json"));
    write_bytes(plain, other_sheet(QStringLiteral("Plain")));
    QVERIFY(f.app->open_sheet_file(plain));
    QVERIFY(f.app->month_production().empty());
  }

  // OK in the furnace settings dialog or the limits window that changes a value marks the
  // sheet and brings the unsaved-changes question; one that leaves the saved values does not.
  void settings_and_limits_changes_mark_the_sheet_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("modified");
    QTest::newRow("furnace settings changed") << "furnace" << true;
    QTest::newRow("furnace settings OK unchanged") << "furnace same" << false;
    QTest::newRow("furnace Restore Defaults back to the saved") << "furnace restore" << false;
    QTest::newRow("limit set") << "limits" << true;
    QTest::newRow("limits OK unchanged") << "limits same" << false;
    QTest::newRow("limit set and taken back") << "limits back" << false;
  }
  void settings_and_limits_changes_mark_the_sheet() {
    QFETCH(QString, change);
    QFETCH(bool, modified);
    const QString path = dir_.filePath(QStringLiteral("marked.json"));
    QFile::remove(path);
    QVERIFY(QFile::copy(example_path("hc_femn.json"), path));
    AppFixture f(dir_.path());
    QVERIFY(f.app->open_sheet_file(path));
    QVERIFY(!f.app->is_modified());

    const auto furnace_ok =
        [&](const std::function<void(smeltwise::ui::FurnaceSettingsDialog&)>& act) {
          f.dialogs.on_dialog = in_furnace_dialog([&](smeltwise::ui::FurnaceSettingsDialog& d) {
            act(d);
            QVERIFY(d.try_accept());
          });
          f.app->show_furnace_settings();
        };
    const auto limits_ok = [&](const QString& max_text) {
      ui(*f.app).limits_action()->trigger();
      smeltwise::ui::LimitsWindow* window = ui(*f.app).limits_window().data();
      QVERIFY(window != nullptr);
      QLineEdit* max = AppTestAdapter::limit_fields(*window)[0][1];
      max->setText(max_text);
      QTest::mouseClick(AppTestAdapter::limits_ok_button(*window), Qt::LeftButton);
      QVERIFY(!window->isVisible());
    };
    const auto type_fe = [](const QString& text) {
      return [text](smeltwise::ui::FurnaceSettingsDialog& d) {
        d.field(QStringLiteral("Fe recovery"))->setText(text);
      };
    };
    if (change == "furnace") {
      furnace_ok(type_fe(QStringLiteral("0.93")));
    } else if (change == "furnace same") {
      furnace_ok([](smeltwise::ui::FurnaceSettingsDialog&) {});
    } else if (change == "furnace restore") {
      furnace_ok(type_fe(QStringLiteral("0.93")));
      QVERIFY(f.app->is_modified());
      furnace_ok([](smeltwise::ui::FurnaceSettingsDialog& d) { d.restore_defaults(); });
    } else if (change == "limits") {
      limits_ok(QStringLiteral("0.8"));
    } else if (change == "limits same") {
      limits_ok(QString());
    } else {
      limits_ok(QStringLiteral("0.8"));
      QVERIFY(f.app->is_modified());
      limits_ok(QString());
    }
    QVERIFY(f.dialogs.boxes.isEmpty());
    QCOMPARE(f.app->is_modified(), modified);
    QCOMPARE(f.root->isWindowModified(), modified);

    // Another sheet asks first when there is something to lose; Cancel keeps it all.
    const QString other = dir_.filePath(QStringLiteral("other.json"));
    write_bytes(other, other_sheet(QStringLiteral("Other")));
    const ChargeLimits limits = f.app->material_limits();
    const auto settings = f.app->furnace_settings(Product::hc_femn);
    f.dialogs.unsaved_answers.enqueue(UnsavedChoice::cancel);
    QCOMPARE(f.app->open_sheet_file(other), !modified);
    QCOMPARE(f.dialogs.unsaved_questions.size(), modified ? 1 : 0);
    if (modified) {
      QVERIFY(f.app->material_limits() == limits);
      QVERIFY(f.app->furnace_settings(Product::hc_femn) == settings);
      // Saving clears the mark.
      QVERIFY(f.app->save_sheet());
      QVERIFY(!f.app->is_modified());
    }
  }

  void open_writes_the_texts_without_recalculating() {
    // Element columns that do not follow the oxides stay as the file has them.
    const QString path = dir_.filePath(QStringLiteral("as saved.json"));
    write_bytes(path, QByteArray(R"({"ores": [{"Ore Name": "A", "MnO2 %": "50", "Mn %": "1",
        "Fe %": "2", "Mn/Fe": "9"}], "targets": {"Fe %": "3", "C %": "99"}})"));
    AppFixture f(dir_.path());
    f.root->show();
    QVERIFY(QTest::qWaitForWindowActive(f.root.get()));
    // A grid field with the focus would recalculate its row when it loses it.
    QLineEdit* focused = ui(*f.app).ores_grid()->field(0, QStringLiteral("MnO2 %"));
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    QVERIFY(f.app->open_sheet_file(path));
    ui(*f.app).rf_grid()->field(0, QStringLiteral("FC %"))->setFocus();
    QTRY_VERIFY(!focused->hasFocus());
    QCOMPARE(ui(*f.app).ores_grid()->field(0, QStringLiteral("Mn %"))->text(), QString("1"));
    QCOMPARE(ui(*f.app).ores_grid()->field(0, QStringLiteral("Mn/Fe"))->text(), QString("9"));
    QCOMPARE(f.app->target_text(QStringLiteral("C %")), QString("99"));
    QCOMPARE(f.app->target_text(QStringLiteral("Total MT")), QString("1.0"));
    QVERIFY(f.dialogs.boxes.isEmpty());
    QVERIFY(!f.app->is_modified());
  }

  void recent_sheets_newest_first_missing_ones_disabled() {
    AppFixture f(dir_.path());
    QStringList paths;
    for (int i = 1; i <= 10; ++i) {
      paths << dir_.filePath(QStringLiteral("recent %1 & co.json").arg(i));
      write_bytes(paths.last(), other_sheet(QStringLiteral("Recent %1").arg(i)));
      QVERIFY(f.app->open_sheet_file(paths.last()));
    }
    QVERIFY(f.app->open_sheet_file(paths[4]));  // opened again: first, and only once
    f.dialogs.save_sheet_names.enqueue(dir_.filePath(QStringLiteral("saved.json")));
    QVERIFY(f.app->save_sheet_as());  // a save counts as well
    QCOMPARE(smeltwise::ui::recent_sheets(),
             (QStringList{dir_.filePath("saved.json"), paths[4], paths[9], paths[8], paths[7],
                          paths[6], paths[5], paths[3]}));

    QVERIFY(QFile::remove(paths[9]));
    ui(*f.app).fill_recent_menu();
    const QList<QAction*> entries = ui(*f.app).recent_menu()->actions();
    QCOMPARE(entries.size(), 8);
    QCOMPARE(entries[2]->text(),
             QStringLiteral("&3 %1 (not found)").arg(QString(paths[9]).replace("&", "&&")));
    QVERIFY(!entries[2]->isEnabled());
    QCOMPARE(entries[1]->text(), QStringLiteral("&2 %1").arg(QString(paths[4]).replace("&", "&&")));
    QVERIFY(entries[1]->isEnabled());
    entries[3]->trigger();
    QCOMPARE(f.app->sheet_path(), paths[8]);
    QCOMPARE(ore_name(*f.app, 0), QStringLiteral("Recent 9"));
  }

  void examples_open_as_sheets_without_a_file() {
    AppFixture f(QStringLiteral(SMELTWISE_SOURCE_DIR));
    ui(*f.app).example_menu()->actions().back()->trigger();
    QVERIFY(f.dialogs.boxes.isEmpty());
    QCOMPARE(f.app->product(), smeltwise::chemistry::Product::hc_simn);
    const auto example = smeltwise::sheet::load_sheet(example_path("hc_simn.json").toStdString());
    QVERIFY(example.has_value());
    QCOMPARE(ore_name(*f.app, 0), qs(example->ores[0].at("Ore Name")));
    QVERIFY(f.app->sheet_path().isEmpty());
    QCOMPARE(f.root->windowTitle(), QStringLiteral("Untitled[*] - Smeltwise"));
    QVERIFY(!f.root->isWindowModified());
    QVERIFY(!f.app->is_modified());
    QVERIFY(smeltwise::ui::recent_sheets().isEmpty());
    // Save never writes over the example: it asks for a name.
    const QByteArray example_bytes = read_bytes(example_path("hc_simn.json"));
    QVERIFY(!f.app->save_sheet());
    QCOMPARE(f.dialogs.save_sheet_suggestions.size(), 1);
    QCOMPARE(read_bytes(example_path("hc_simn.json")), example_bytes);

    // Without the examples where the program's files are, the entries cannot be chosen.
    AppFixture bare(dir_.path());
    for (const QAction* a : ui(*bare.app).example_menu()->actions()) QVERIFY(!a->isEnabled());
  }

  void a_dropped_sheet_file_is_opened() {
    const QString path = dir_.filePath(QStringLiteral("dropped.json"));
    write_bytes(path, other_sheet(QStringLiteral("Dropped")));
    const QString text_file = dir_.filePath(QStringLiteral("notes.txt"));
    write_bytes(text_file, QByteArray("notes"));
    AppFixture f(dir_.path());
    const auto drag_accepted = [&](const QList<QUrl>& urls) {
      QMimeData mime;
      mime.setUrls(urls);
      QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      enter.ignore();
      QApplication::sendEvent(f.root.get(), &enter);
      return enter.isAccepted();
    };
    QVERIFY(!drag_accepted({QUrl::fromLocalFile(text_file)}));
    QVERIFY(!drag_accepted({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}));
    QVERIFY(!drag_accepted({QUrl(QStringLiteral("https://example.org/sheet.json"))}));
    QVERIFY(drag_accepted({QUrl::fromLocalFile(path)}));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.root.get(), &drop);
    QVERIFY(drop.isAccepted());
    QTRY_COMPARE(f.app->sheet_path(), path);
    QCOMPARE(ore_name(*f.app, 0), QStringLiteral("Dropped"));
    QCOMPARE(f.root->windowTitle(), QStringLiteral("dropped.json[*] - Smeltwise"));

    // A target field takes dropped text itself, but a sheet file dropped on it is the window's.
    const QString second = dir_.filePath(QStringLiteral("second.json"));
    write_bytes(second, other_sheet(QStringLiteral("Second")));
    QLineEdit* target = ui(*f.app).target_entries().value(QStringLiteral("Mn %"));
    QMimeData on_field;
    on_field.setUrls({QUrl::fromLocalFile(second)});
    on_field.setText(second);  // as file managers offer it besides the address
    QDragEnterEvent field_enter(QPoint(2, 2), Qt::CopyAction, &on_field, Qt::LeftButton,
                                Qt::NoModifier);
    QApplication::sendEvent(target, &field_enter);
    QVERIFY(field_enter.isAccepted());
    QDropEvent field_drop(QPointF(2, 2), Qt::CopyAction, &on_field, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &field_drop);
    QTRY_COMPARE(f.app->sheet_path(), second);
    QCOMPARE(ore_name(*f.app, 0), QStringLiteral("Second"));
    QMimeData text;
    text.setText(QStringLiteral("12"));
    QDragEnterEvent text_enter(QPoint(2, 2), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &text_enter);
    QVERIFY(text_enter.isAccepted());
  }

  // The command-line program, given the sheet the window saved, finds the same charge and
  // writes the same report as the window did, with the window's furnace settings and limits.
  void cli_gives_the_windows_charge_and_report() {
    AppFixture f(QStringLiteral(SMELTWISE_SOURCE_DIR));
    ui(*f.app).example_menu()->actions().front()->trigger();  // HC FeMn
    f.app->set_furnace_settings(Product::hc_femn, settings_with_fe(Product::hc_femn, 0.93));
    f.app->set_material_limits(example_limits());
    f.app->calculate();
    QVERIFY(ui(*f.app).results_window());
    const QString window_csv = dir_.filePath(QStringLiteral("window.csv"));
    f.dialogs.save_names.enqueue(window_csv);
    ui(*f.app).results_window()->export_popup_data();
    QVERIFY(QFileInfo::exists(window_csv));

    const QString sheet_path = dir_.filePath(QStringLiteral("campaign.json"));
    f.dialogs.save_sheet_names.enqueue(sheet_path);
    QVERIFY(f.app->save_sheet());

    const QString cli_csv = dir_.filePath(QStringLiteral("cli.csv"));
    smeltwise::testing::RecordingLog log;
    std::ostringstream out;
    std::ostringstream err;
    const int code = smeltwise::cli::run_cli(
        {"solve", sheet_path.toStdString(), "--csv", cli_csv.toStdString()}, out, err, {log});
    QVERIFY2(code == smeltwise::cli::EXIT_CHARGE_FOUND, err.str().c_str());
    QCOMPARE(read_bytes(cli_csv), read_bytes(window_csv));

    // The settings and limits made a difference: the example as shipped has another charge.
    const QString plain_csv = dir_.filePath(QStringLiteral("plain.csv"));
    std::ostringstream plain_out;
    std::ostringstream plain_err;
    QCOMPARE(smeltwise::cli::run_cli({"solve", example_path("hc_femn.json").toStdString(), "--csv",
                                      plain_csv.toStdString()},
                                     plain_out, plain_err, {log}),
             smeltwise::cli::EXIT_CHARGE_FOUND);
    QVERIFY(read_bytes(plain_csv) != read_bytes(window_csv));
  }

 private:
  QTemporaryDir dir_;
};

QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"
