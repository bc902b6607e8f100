/*
 * Fills the main window's menu bar and ties each entry to a method of App or SheetDocument.
 * build_menus() styles the bar, has build_file_menu() add the File menu, then adds About, Edit and
 * Help; the order of the calls is the order on screen. The pointers to the entries are gathered in
 * a Menus struct and returned, while Qt's parent links keep the menus and actions themselves
 * alive. Two parts depend on the disk: examples are checked once, while the menu is built, and
 * recent sheets each time their menu opens.
 */
#include "ui/menus.hpp"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "ui/app.hpp"
#include "ui/sheet_document.hpp"

namespace smeltwise::ui {

namespace {

// Writes its pointers into the caller's menus. root.menuBar() gives the same bar that
// build_menus() has styled.
void build_file_menu(QMainWindow& root, App& app, SheetDocument& document, Menus& menus) {
  QMenu* file_menu = root.menuBar()->addMenu(QStringLiteral("&File"));
  menus.file_menu = file_menu;
  // document is also the context object of the connection: Qt drops the connection when document
  // is destroyed, so the captured reference is not used after that. The cast discards the
  // command's result, which a menu entry has no use for.
  menus.open_action = file_menu->addAction(QStringLiteral("Open Sheet..."), &document,
                                           [&document] { (void)document.open_sheet(); });
  menus.open_action->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  menus.save_action = file_menu->addAction(QStringLiteral("Save Sheet"), &document,
                                           [&document] { (void)document.save_sheet(); });
  menus.save_action->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  menus.save_as_action = file_menu->addAction(QStringLiteral("Save Sheet As..."), &document,
                                              [&document] { (void)document.save_sheet_as(); });
  menus.save_as_action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  file_menu->addSeparator();
  menus.example_menu = file_menu->addMenu(QStringLiteral("Open Example"));
  // The list is walked once, so an example file that appears later stays disabled until the menus
  // are built again.
  for (const auto& [label, path] : app.example_sheets()) {
    // The path is copied into the lambda because the action fires long after the loop variable is
    // gone.
    QAction* action = menus.example_menu->addAction(
        label, &document, [&document, file = path] { (void)document.open_example(file); });
    // An example that is not where the program's files are cannot be opened.
    action->setEnabled(QFileInfo(path).isFile());
  }
  // The handler below captures this local pointer by value. Capturing menus would leave it with a
  // reference to the local struct of build_menus(), which is gone by the time the menu opens.
  QMenu* recent_menu = file_menu->addMenu(QStringLiteral("Recent Sheets"));
  menus.recent_menu = recent_menu;
  // Filled as it opens, so that it shows which files are still there; the settings are not
  // read before.
  QObject::connect(recent_menu, &QMenu::aboutToShow, &document,
                   [&document, recent_menu] { document.fill_recent_menu(*recent_menu); });
  file_menu->addSeparator();
  menus.batch_sheet_action =
      file_menu->addAction(QStringLiteral("Batch Sheet..."), &app, &App::show_batch_sheet);
  file_menu->addSeparator();
  menus.quit_action = file_menu->addAction(QStringLiteral("Quit"), &app, &App::quit);
  menus.quit_action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
}

}  // namespace

// Meant to run once per window: a second call would add another set of menus to the same bar.
Menus build_menus(QMainWindow& root, App& app, SheetDocument& document) {
  Menus menus;
  QMenuBar* bar = root.menuBar();
  // Menu colours; a platform that draws native menus ignores them, which is harmless.
  bar->setStyleSheet(
      QStringLiteral("QMenuBar { background-color: #f0f0f0; color: black; }"
                     "QMenuBar::item:selected { background-color: #d0d0d0; color: black; }"
                     "QMenu { background-color: #f0f0f0; color: black; }"
                     "QMenu::item:selected { background-color: #d0d0d0; color: black; }"));

  build_file_menu(root, app, document, menus);
  // The menus added here have the bar as parent, so the QMenu rules of its style sheet reach them
  // too.
  QMenu* about = bar->addMenu(QStringLiteral("&About"));
  menus.about_action = about->addAction(QStringLiteral("About"), &app, &App::show_about);
  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  menus.paste_help_action =
      edit->addAction(QStringLiteral("Paste Excel Data"), &app, &App::show_paste_help);
  edit->addSeparator();
  menus.clear_action =
      edit->addAction(QStringLiteral("Clear All Data"), &app, &App::clear_all_data);
  menus.limits_action =
      edit->addAction(QStringLiteral("Material Limits..."), &app, &App::show_material_limits);
  menus.reconcile_action =
      edit->addAction(QStringLiteral("Reconcile a Month..."), &app, &App::show_reconcile_month);
  menus.duplex_action =
      edit->addAction(QStringLiteral("Duplex Plan..."), &app, &App::show_duplex_plan);
  menus.sweep_action =
      edit->addAction(QStringLiteral("Sweep a Price..."), &app, &App::show_price_sweep);
  menus.scenarios_action =
      edit->addAction(QStringLiteral("Scenarios..."), &app, &App::show_scenarios);
  menus.furnace_action =
      edit->addAction(QStringLiteral("Furnace Settings..."), &app, &App::show_furnace_settings);
  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  menus.read_me_action = help->addAction(QStringLiteral("Read Me"), &app, &App::show_help);
  // The struct holds plain pointers and owns nothing; they are valid as long as the menu bar and
  // its menus live.
  return menus;
}

}  // namespace smeltwise::ui
