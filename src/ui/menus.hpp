// The window's menu bar: File (sheets, examples, recent sheets, the batch sheet, Quit), About, Edit
// and Help, each entry bound to its command on the window or on the sheet document.
#pragma once

class QAction;
class QMainWindow;
class QMenu;

namespace smeltwise::ui {

class App;
class SheetDocument;

// The menus and entries built, for whoever needs to reach them later.
struct Menus {
  QMenu* file_menu = nullptr;
  QMenu* example_menu = nullptr;
  QMenu* recent_menu = nullptr;
  QAction* open_action = nullptr;
  QAction* save_action = nullptr;
  QAction* save_as_action = nullptr;
  QAction* batch_sheet_action = nullptr;
  QAction* quit_action = nullptr;
  QAction* about_action = nullptr;
  QAction* paste_help_action = nullptr;
  QAction* clear_action = nullptr;
  QAction* limits_action = nullptr;
  QAction* reconcile_action = nullptr;
  QAction* duplex_action = nullptr;
  QAction* sweep_action = nullptr;
  QAction* scenarios_action = nullptr;
  QAction* furnace_action = nullptr;
  QAction* read_me_action = nullptr;
};

// Fills `root`'s menu bar; the examples offered are the window's.
[[nodiscard]] Menus build_menus(QMainWindow& root, App& app, SheetDocument& document);

}  // namespace smeltwise::ui
