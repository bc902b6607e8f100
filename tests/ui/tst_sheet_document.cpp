// The sheet document on its own: its file, the title, the changes it sees, the question about
// them, refused and unsaveable sheets, drops, closing and the recent sheets, over a content that
// keeps the sheet in memory instead of in the window's fields.
#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/QtTest>
#include <algorithm>
#include <memory>
#include <string>

#include "c_locale.hpp"
#include "chemistry/product.hpp"
#include "entry/field_texts.hpp"
#include "recording_dialogs.hpp"
#include "sheet/sheet.hpp"
#include "sheet_files.hpp"
#include "support/recording_log.hpp"
#include "ui/recent_sheets.hpp"
#include "ui/sheet_document.hpp"

using smeltwise::chemistry::Product;
using smeltwise::ui::SheetDocument;
using smeltwise::ui::UnsavedChoice;
using smeltwise::ui::testing::clear_recent_sheets;
using smeltwise::ui::testing::read_bytes;
using smeltwise::ui::testing::RecordedBox;
using smeltwise::ui::testing::RecordingDialogs;
using smeltwise::ui::testing::write_bytes;
namespace sheet = smeltwise::sheet;

// Drives a SheetDocument on a plain QMainWindow through a content held in memory, dialogs answered
// from queues and a log that records. Each test builds a Fixture, queues the answers it expects to
// be asked for, then calls the document or sends events to the window. It then checks what came
// out: the content, the recorded questions and boxes, the title, the files on disk. An answer has
// to be queued before the call that uses it. The temporary folder is shared by the tests and the
// recent sheets outlast a Fixture, so that list is emptied before each test.
Q_DECLARE_METATYPE(UnsavedChoice)

namespace {

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A sheet held as a value: what it shows is what it was last given, and its snapshot is the
// product, the targets and the ore names.
class MemoryContent final : public smeltwise::ui::SheetContent {
 public:
  // Without start targets the map would be empty, and the tests that read a target with at()
  // before any edit would throw.
  MemoryContent() { sheet.targets = sheet::start_targets(sheet.product); }

  [[nodiscard]] sheet::GridRows capacity() const override { return rows; }
  [[nodiscard]] sheet::Sheet current_sheet() const override { return sheet; }
  void apply_sheet(const sheet::Sheet& next) override {
    sheet = next;
    // Counts the sheets handed over, so a test can tell an open that happened (1) from one refused
    // or cancelled (0), even where the texts would look alike.
    ++applied;
  }
  [[nodiscard]] QStringList unsaveable_places() const override {
    QStringList places;
    for (const auto& [title, text] : sheet.targets) {
      // The limit counts bytes, not characters, and is inclusive: a text of exactly MAX_TEXT_BYTES
      // passes, one byte more is listed. Only targets are measured here, so a long ore name would
      // not be reported.
      if (text.size() > sheet::MAX_TEXT_BYTES)
        places.append(QStringLiteral("targets, \"%1\": too long").arg(qs(title)));
    }
    return places;
  }
  // The product comes first, then one text for each target title, then one for each ore row, so
  // the list grows with the ores. Other ore columns are left out: a different cost alone gives the
  // same snapshot.
  [[nodiscard]] QStringList field_snapshot() const override {
    QStringList texts{qs(smeltwise::chemistry::product_name(sheet.product))};
    // Walks the titles rather than the map, so the order is the one snapshot_index() counts in.
    for (const std::string_view title : sheet::target_titles()) {
      texts.append(qs(smeltwise::entry::text_of(sheet.targets, title)));
    }
    for (const auto& row : sheet.ores) texts.append(qs(smeltwise::entry::text_of(row, "Ore Name")));
    return texts;
  }

  // The index of a target's text in the snapshot.
  [[nodiscard]] static qsizetype snapshot_index(std::string_view title) {
    const auto titles = sheet::target_titles();
    // The 1 skips the product, so the first title has index 1. A title that is not in the list
    // raises no error: it gives 1 + titles.size(), the place where the ore names begin.
    return 1 + (std::find(titles.begin(), titles.end(), title) - titles.begin());
  }

  sheet::Sheet sheet;
  // Two ore rows and one row in the other grid: small enough that a sheet with three ores is
  // already too large. A test that opens a bigger sheet has to raise this first.
  sheet::GridRows rows{2, 1};
  int applied = 0;
};

// A window, its document and what the document said, started as the window starts it.
struct Fixture {
  Fixture() : document(std::make_unique<SheetDocument>(root, content, dialogs, log)) {
    document->take_drops_on(field);
    document->start();
  }
  // Changes a target as a user would, and tells the document as the field's signal does.
  void edit_target(const std::string& title, const std::string& text) {
    // Writing to the map sends no signal, so the document learns of the new text only from the
    // call that follows.
    content.sheet.targets[title] = text;
    document->update_modified();
  }

  QMainWindow root;
  // A child of the window that is also a member: declared after root, it is destroyed first and
  // leaves the window's list of children, so the window does not try to delete it as well.
  QLineEdit field{&root};
  MemoryContent content;
  RecordingDialogs dialogs;
  smeltwise::testing::RecordingLog log;
  // Declared last, so it is destroyed first, while the window, content, dialogs and log it was
  // given still exist.
  std::unique_ptr<SheetDocument> document;
};

QByteArray sheet_with_ore(const QString& ore_name) {
  // The name goes into the JSON unescaped, so it must hold no quote or backslash. arg() replaces
  // only a percent sign followed by a digit, which leaves keys such as "Mn %" as they are.
  return QStringLiteral(R"({"product": "HC SiMn", "targets": {"Mn %": "61"},
     "ores": [{"Ore Name": "%1", "MnO %": "40", "Cost/MT": "200"}]})")
      .arg(ore_name)
      .toUtf8();
}

QStringList action_texts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* a : menu.actions()) texts << a->text();
  return texts;
}

}  // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, which supplies its rows; renaming one of a pair without the other breaks the link.
class TestSheetDocument : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    smeltwise::ui::testing::begin_sheet_tests();
    // A failure here stops the whole run, so the tests can use the folder without checking it
    // again.
    QVERIFY(dir_.isValid());
  }
  // Runs before each row of a data-driven test too, so a sheet saved by one row is not in the list
  // the next one sees.
  void init() { clear_recent_sheets(); }
  void cleanupTestCase() { clear_recent_sheets(); }

  // A change is a difference from the last save, shown by the title's mark; undone, it is gone.
  void title_shows_the_file_and_its_changes() {
    Fixture f;
    // windowTitle() returns the text with Qt's [*] placeholder still in it, whether or not the
    // sheet is changed. The mark itself is therefore checked through isWindowModified().
    QCOMPARE(f.root.windowTitle(), QStringLiteral("Untitled[*] - Smeltwise"));
    QVERIFY(!f.document->is_modified());
    QVERIFY(!f.root.isWindowModified());
    QVERIFY(f.document->sheet_path().isEmpty());

    const std::string before = f.content.sheet.targets.at("Mn %");
    f.edit_target("Mn %", "70");
    QVERIFY(f.document->is_modified());
    QVERIFY(f.root.isWindowModified());
    f.edit_target("Mn %", before);
    QVERIFY(!f.document->is_modified());
    QVERIFY(!f.root.isWindowModified());

    f.edit_target("Mn %", "70");
    const QString path = dir_.filePath(QStringLiteral("furnace 2.json"));
    f.dialogs.save_sheet_names.enqueue(path);
    QVERIFY(f.document->save_sheet());
    QCOMPARE(f.root.windowTitle(), QStringLiteral("furnace 2.json[*] - Smeltwise"));
    QVERIFY(!f.root.isWindowModified());
    // The save made "70" the text to compare with, so "71" counts as a change although the sheet
    // was already modified before the save.
    f.edit_target("Mn %", "71");
    QVERIFY(f.root.isWindowModified());
  }

  // The file holds the content as written, opens back into it, and becomes the recent sheet.
  void save_and_open_round_trip() {
    Fixture f;
    f.content.sheet.product = Product::hc_simn;
    f.content.sheet.targets = sheet::start_targets(Product::hc_simn);
    f.content.sheet.targets["Mn %"] = "63.5";
    // Taken before the save, so the file is compared with what the content held then and not with
    // anything the save may have done to it.
    const std::string written = sheet::sheet_to_json(f.content.sheet);
    const QString path = dir_.filePath(QStringLiteral("round.json"));

    f.dialogs.save_sheet_names.enqueue(path);
    QVERIFY(f.document->save_sheet());
    QCOMPARE(f.dialogs.save_sheet_suggestions.size(), 1);
    // The proposed folder depends on the machine, so only the file name is checked.
    QVERIFY(f.dialogs.save_sheet_suggestions.front().endsWith(QStringLiteral("/sheet.json")));
    QCOMPARE(read_bytes(path), QByteArray::fromStdString(written));
    QCOMPARE(f.document->sheet_path(), path);
    QCOMPARE(smeltwise::ui::recent_sheets(), QStringList{path});

    // Save with a file asks for no name.
    f.edit_target("Mn %", "64");
    // No name is queued this time; the count of suggestions staying at 1 shows that the dialog was
    // not opened.
    QVERIFY(f.document->save_sheet());
    QCOMPARE(f.dialogs.save_sheet_suggestions.size(), 1);
    const std::string saved = sheet::sheet_to_json(f.content.sheet);

    // A second document with a content of its own, so the texts it shows can only have come from
    // the file.
    Fixture g;
    QVERIFY(g.document->open_sheet_file(path));
    QCOMPARE(g.content.applied, 1);
    QCOMPARE(sheet::sheet_to_json(g.content.sheet), saved);
    QVERIFY(!g.document->is_modified());
    QCOMPARE(g.document->sheet_path(), path);
    QVERIFY(g.dialogs.boxes.isEmpty());
    QCOMPARE(g.log.messages().back(), "Sheet opened: " + path.toStdString());
  }

  void unsaved_changes_question_data() {
    QTest::addColumn<UnsavedChoice>("choice");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("saves");
    QTest::newRow("save first") << UnsavedChoice::save << true << true;
    QTest::newRow("discard") << UnsavedChoice::discard << true << false;
    QTest::newRow("cancel keeps the changes") << UnsavedChoice::cancel << false << false;
  }
  void unsaved_changes_question() {
    QFETCH(UnsavedChoice, choice);
    QFETCH(bool, opens);
    QFETCH(bool, saves);
    const QString mine = dir_.filePath(QStringLiteral("mine.json"));
    const QString other = dir_.filePath(QStringLiteral("other.json"));
    write_bytes(other, sheet_with_ore(QStringLiteral("Other Ore")));
    Fixture f;
    f.dialogs.save_sheet_names.enqueue(mine);
    // Gives the sheet a file first, so that the question can name it and the "save first" row
    // needs no second file name.
    QVERIFY(f.document->save_sheet());
    const QByteArray first = read_bytes(mine);
    f.edit_target("Mn %", "66");

    f.dialogs.unsaved_answers.enqueue(choice);
    QCOMPARE(f.document->open_sheet_file(other), opens);
    QCOMPARE(f.dialogs.unsaved_questions.size(), 1);
    QCOMPARE(f.dialogs.unsaved_questions.front().title, QStringLiteral("Unsaved Changes"));
    QCOMPARE(f.dialogs.unsaved_questions.front().text,
             QStringLiteral("The sheet \"mine.json\" has changes that are not saved.\n"
                            "Save them first?"));
    // The first save was made before the edit to "66", so the bytes differ exactly when the answer
    // led to another save.
    QCOMPARE(read_bytes(mine) != first, saves);
    QCOMPARE(f.content.applied, opens ? 1 : 0);
    QCOMPARE(f.document->sheet_path(), opens ? other : mine);
    // After an open the new sheet is unchanged; after Cancel the edit to "66" is still there and
    // still unsaved.
    QCOMPARE(f.document->is_modified(), !opens);
  }

  // A real box takes the activation and gives it to no window when it closes: after Discard (or
  // Cancel) the keyboard reaches the main window again, its menus included.
  void the_main_window_is_active_again_after_the_question() {
    for (const UnsavedChoice choice : {UnsavedChoice::discard, UnsavedChoice::cancel}) {
      const QString other = dir_.filePath(QStringLiteral("other.json"));
      write_bytes(other, sheet_with_ore(QStringLiteral("Other Ore")));
      Fixture f;
      f.root.show();
      QVERIFY(QTest::qWaitForWindowActive(&f.root));
      f.edit_target("Mn %", "66");
      // Has no parent, so it is a window of its own that can take the activation away from the
      // main window.
      QWidget box;
      f.dialogs.on_unsaved = [&box] {
        box.show();
        box.activateWindow();
        // Inside the lambda a failed check leaves only the lambda; the test is marked as failed
        // but carries on below.
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.hide();
      };
      f.dialogs.unsaved_answers.enqueue(choice);
      (void)f.document->open_sheet_file(other);
      // Activation arrives through the event loop, so it is waited for instead of being read once.
      QTRY_VERIFY(f.root.isActiveWindow());
    }
  }

  // A file that cannot be opened changes neither the content nor the document.
  void refused_file_changes_nothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault");
    QTest::newRow("not JSON") << QByteArray("{ not json") << "";
    // Three ore rows against the two that MemoryContent offers.
    QTest::newRow("more ore rows than the grid holds")
        << QByteArray(R"({"product": "HC FeMn", "ores": [{"Ore Name": "A"}, {"Ore Name": "B"},
                         {"Ore Name": "C"}]})")
        << "ores";
    QTest::newRow("unknown product") << QByteArray(R"({"product": "Pig Iron"})") << "product";
  }
  void refused_file_changes_nothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);
    const QString path = dir_.filePath(QStringLiteral("refused.json"));
    write_bytes(path, bytes);
    Fixture f;
    f.edit_target("Mn %", "66");
    const std::string before = sheet::sheet_to_json(f.content.sheet);
    // With Discard at hand, no answer of the user's can be what keeps the sheet: only the refusal
    // can.
    f.dialogs.unsaved_answers.enqueue(UnsavedChoice::discard);

    QVERIFY(!f.document->open_sheet_file(path));
    QCOMPARE(f.content.applied, 0);
    QCOMPARE(sheet::sheet_to_json(f.content.sheet), before);
    QVERIFY(f.document->is_modified());
    QVERIFY(f.document->sheet_path().isEmpty());
    QCOMPARE(f.dialogs.boxes.size(), 1);
    const RecordedBox& box = f.dialogs.boxes.front();
    QCOMPARE(box.kind, RecordedBox::Kind::error);
    QCOMPARE(box.title, QStringLiteral("Open Sheet Error"));
    QVERIFY2(box.text.startsWith(QStringLiteral("The sheet \"%1\" was not opened; the window is "
                                                "unchanged.\n\n")
                                     .arg(QDir::toNativeSeparators(path))),
             qPrintable(box.text));
    QVERIFY2(box.text.contains(fault), qPrintable(box.text));
    // rfind() with position 0 matches only at the start, so this checks the beginning of the
    // message and leaves the reason after it open.
    QVERIFY(f.log.messages().back().rfind("Sheet not opened: " + path.toStdString(), 0) == 0);
  }

  // A text the file could not give back is refused before anything is written.
  void unsaveable_text_is_not_written() {
    Fixture f;
    // One byte over the limit, the shortest text that unsaveable_places() reports.
    f.edit_target("Si %", std::string(sheet::MAX_TEXT_BYTES + 1, '1'));
    const QString path = dir_.filePath(QStringLiteral("long.json"));
    // A name is ready, so the save cannot fail merely because the dialog was cancelled.
    f.dialogs.save_sheet_names.enqueue(path);
    QVERIFY(!f.document->save_sheet());
    QVERIFY(!QFile::exists(path));
    QVERIFY(f.document->sheet_path().isEmpty());
    QVERIFY(f.document->is_modified());
    QCOMPARE(f.dialogs.boxes.size(), 1);
    QCOMPARE(f.dialogs.boxes.front().title, QStringLiteral("Save Sheet Error"));
    // These are the words of MemoryContent::unsaveable_places(), which the document passes on in
    // its box.
    QVERIFY(f.dialogs.boxes.front().text.contains(QStringLiteral("targets, \"Si %\": too long")));
    QVERIFY(smeltwise::ui::recent_sheets().isEmpty());
  }

  // What the program derives from a saved text (a value written back) is no change of the
  // sheet; a text the user had changed stays a change.
  void derived_texts_are_no_change() {
    Fixture f;
    const qsizetype fe = MemoryContent::snapshot_index("Fe %");
    const QString saved = f.content.field_snapshot().at(fe);
    QVERIFY(f.document->holds_saved_text(fe, saved));
    QVERIFY(!f.document->holds_saved_text(fe, QStringLiteral("3.5")));
    // An index outside the saved snapshot gives false and not a fault: -1 lies before it, and its
    // size, used next, is the first index past the end.
    QVERIFY(!f.document->holds_saved_text(-1, saved));
    QVERIFY(!f.document->holds_saved_text(f.content.field_snapshot().size(), saved));

    f.edit_target("Fe %", "3.5");
    QVERIFY(f.document->is_modified());
    // Changes the saved side only. The content already shows "3.5", so both sides agree again and
    // the mark goes.
    f.document->take_saved_text(fe, QStringLiteral("3.5"));
    QVERIFY(!f.document->is_modified());
    QVERIFY(!f.root.isWindowModified());
    QVERIFY(f.document->holds_saved_text(fe, QStringLiteral("3.5")));
    // An index past the end is ignored; the saved texts stay as they were.
    f.document->take_saved_text(f.content.field_snapshot().size(), QStringLiteral("x"));
    QVERIFY(!f.document->is_modified());

    f.edit_target("Mn %", "60");
    // Only the text at this index is taken as saved. "Mn %" still differs from its own saved text,
    // so the sheet stays modified.
    f.document->take_saved_text(fe, QStringLiteral("3.5"));
    QVERIFY(f.document->is_modified());
  }

  void drops_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("on_field");
    QTest::addColumn<bool>("taken");
    const QUrl sheet = QUrl::fromLocalFile(dir_.filePath(QStringLiteral("dropped.json")));
    const QUrl upper = QUrl::fromLocalFile(dir_.filePath(QStringLiteral("DROPPED.JSON")));
    const QUrl text = QUrl::fromLocalFile(dir_.filePath(QStringLiteral("dropped.txt")));
    QTest::newRow("sheet on the window") << QList<QUrl>{sheet} << false << true;
    QTest::newRow("sheet on a field") << QList<QUrl>{sheet} << true << true;
    QTest::newRow("upper-case ending") << QList<QUrl>{upper} << false << true;
    QTest::newRow("another file") << QList<QUrl>{text} << false << false;
    QTest::newRow("two sheets") << QList<QUrl>{sheet, sheet} << true << false;
    QTest::newRow("not a local file")
        << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.json"))} << false << false;
    QTest::newRow("plain text") << QList<QUrl>{} << true << false;
  }
  void drops() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, on_field);
    QFETCH(bool, taken);
    for (const QUrl& url : urls) {
      // Even dropped.txt gets the bytes of a valid sheet, so its refusal rests on the name's
      // ending and not on the content. The web address has no file to write.
      if (url.isLocalFile())
        write_bytes(url.toLocalFile(), sheet_with_ore(QStringLiteral("Dropped")));
    }
    Fixture f;
    QVERIFY(f.root.acceptDrops());
    // The cast is needed because pointers to a line edit and to a main window have no common type
    // for the conditional to pick.
    QWidget* target = on_field ? static_cast<QWidget*>(&f.field) : &f.root;
    QMimeData mime;
    // File managers send the path as text too, which a field would take as its text.
    if (urls.isEmpty()) {
      mime.setText(QStringLiteral("12.5"));
    } else {
      mime.setUrls(urls);
      mime.setText(urls.front().toString());
    }
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starts as not accepted, so an accepted event afterwards means that a handler took it.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(target, &enter);
    // A field takes dropped text itself; what only the document takes is a sheet file.
    if (taken || !on_field) QCOMPARE(enter.isAccepted(), taken);

    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(target, &drop);
    // The sheet opens once the drop has returned.
    QCOMPARE(f.content.applied, 0);
    // Lets the postponed opening run; the check before it shows that nothing was opened during the
    // drop itself.
    QCoreApplication::processEvents();
    QCOMPARE(f.content.applied, taken ? 1 : 0);
    if (taken) {
      QCOMPARE(f.document->sheet_path(), QDir::cleanPath(urls.front().toLocalFile()));
      // The address was offered as text too; an empty field shows that it was not also inserted
      // there.
      QVERIFY(f.field.text().isEmpty());
    }
  }

  // Closing the window is a question like any other that would lose the changes.
  void closing_asks_about_changes_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<UnsavedChoice>("choice");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("questions");
    // Cancel is queued although no question is expected: if one came, the window would stay open
    // and the row would fail.
    QTest::newRow("nothing changed") << false << UnsavedChoice::cancel << true << 0;
    QTest::newRow("discarded") << true << UnsavedChoice::discard << true << 1;
    QTest::newRow("cancelled") << true << UnsavedChoice::cancel << false << 1;
  }
  void closing_asks_about_changes() {
    QFETCH(bool, changed);
    QFETCH(UnsavedChoice, choice);
    QFETCH(bool, closes);
    QFETCH(int, questions);
    Fixture f;
    f.root.show();
    if (changed) f.edit_target("Mn %", "66");
    f.dialogs.unsaved_answers.enqueue(choice);
    // close() returns whether the window accepted the close event, so a cancelled question shows
    // up as false.
    QCOMPARE(f.root.close(), closes);
    QCOMPARE(f.root.isVisible(), !closes);
    QCOMPARE(f.dialogs.unsaved_questions.size(), questions);
    if (questions > 0) {
      // This sheet has no file, so the question leaves out the name that a saved sheet would have
      // in it.
      QCOMPARE(f.dialogs.unsaved_questions.front().text,
               QStringLiteral("The sheet has changes that are not saved.\nSave them first?"));
    }
  }

  // Newest first, numbered, "&" kept as text; a file no longer there is shown but disabled.
  void recent_menu_lists_the_sheets() {
    Fixture f;
    QMenu menu;
    f.document->fill_recent_menu(menu);
    QCOMPARE(action_texts(menu), QStringList{"No Recent Sheets"});
    QVERIFY(!menu.actions().front()->isEnabled());

    const QString gone = dir_.filePath(QStringLiteral("gone.json"));
    const QString kept = dir_.filePath(QStringLiteral("R&D.json"));
    // Saved in this order, "R&D.json" is the newer one and comes first in the menu. Save As asks
    // for a name each time, although the first round already gave the sheet a file.
    for (const QString& path : {gone, kept}) {
      f.dialogs.save_sheet_names.enqueue(path);
      QVERIFY(f.document->save_sheet_as());
    }
    QVERIFY(QFile::remove(gone));
    // Fills the same menu a second time; the exact comparison below also shows that the "No Recent
    // Sheets" entry was replaced and not added to.
    f.document->fill_recent_menu(menu);
    QString escaped = QDir::toNativeSeparators(kept);
    // A single "&" in a menu text marks the shortcut letter, so "R&D.json" has to be written
    // "R&&D.json" to be shown as it is.
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QCOMPARE(
        action_texts(menu),
        (QStringList{QStringLiteral("&1 ") + escaped,
                     QStringLiteral("&2 %1 (not found)").arg(QDir::toNativeSeparators(gone))}));
    QVERIFY(menu.actions().at(0)->isEnabled());
    QVERIFY(!menu.actions().at(1)->isEnabled());

    // Puts another ore in the file than the content holds, so the name "Kept" below proves that
    // the entry read the file.
    write_bytes(kept, sheet_with_ore(QStringLiteral("Kept")));
    menu.actions().at(0)->trigger();
    QCOMPARE(f.content.applied, 1);
    QCOMPARE(qs(smeltwise::entry::text_of(f.content.sheet.ores.front(), "Ore Name")),
             QStringLiteral("Kept"));
  }

  // An example opens as a sheet without a file, so that Save asks for a name instead of
  // writing over it.
  void examples_open_without_a_file() {
    const auto examples = smeltwise::ui::example_sheets(QStringLiteral(SMELTWISE_SOURCE_DIR));
    QCOMPARE(examples.size(), 2);
    QCOMPARE(examples.at(0).first, QStringLiteral("HC FeMn"));
    QCOMPARE(examples.at(1).first, QStringLiteral("HC SiMn"));
    QCOMPARE(examples.at(1).second, QStringLiteral(SMELTWISE_SOURCE_DIR "/examples/hc_simn.json"));
    // Kept to compare at the end, after the attempted save, so a write to the shipped example
    // would be noticed.
    const QByteArray shipped = read_bytes(examples.at(1).second);

    Fixture f;
    f.content.rows = {7, 6};  // as many rows as the examples fill
    QVERIFY(f.document->open_example(examples.at(1).second));
    QCOMPARE(f.content.sheet.product, Product::hc_simn);
    QVERIFY(f.document->sheet_path().isEmpty());
    QVERIFY(!f.document->is_modified());
    QCOMPARE(f.root.windowTitle(), QStringLiteral("Untitled[*] - Smeltwise"));
    QVERIFY(smeltwise::ui::recent_sheets().isEmpty());

    f.edit_target("Mn %", "62");
    QVERIFY(!f.document->save_sheet());  // the save dialog is cancelled
    QCOMPARE(f.dialogs.save_sheet_suggestions.size(), 1);
    QCOMPARE(read_bytes(examples.at(1).second), shipped);
  }

 private:
  // Deleted with its files when the test object goes. Tests reuse names in it, such as other.json,
  // so each one writes the files it reads.
  QTemporaryDir dir_;
};

QTEST_MAIN(TestSheetDocument)
#include "tst_sheet_document.moc"
