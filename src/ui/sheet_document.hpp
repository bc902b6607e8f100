// The sheet as a document of the window: its file, open and save (also as an example or a dropped
// file), the Recent Sheets menu, the question about unsaved changes and the window title that
// shows the file and whether it has changes. What the sheet holds stays with its content; the
// document only reads it as a whole, writes it as a whole and compares snapshots of it.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <utility>

#include "sheet/sheet.hpp"

class QEvent;
class QMainWindow;
class QMenu;
class QMimeData;
class QWidget;

namespace smeltwise::log {
class Log;
}

namespace smeltwise::ui {

class Dialogs;

inline constexpr const char* WINDOW_TITLE = "Smeltwise";
// The window title's name of a sheet without a file.
inline constexpr const char* UNTITLED_NAME = "Untitled";

// What a document reads and writes of the window's content.
class SheetContent {
 public:
  SheetContent() = default;
  SheetContent(const SheetContent&) = delete;
  SheetContent& operator=(const SheetContent&) = delete;
  virtual ~SheetContent() = default;

  // The rows each grid holds; a file with more is refused.
  [[nodiscard]] virtual sheet::GridRows capacity() const = 0;
  // The content as the file holds it.
  [[nodiscard]] virtual sheet::Sheet current_sheet() const = 0;
  // Replaces the whole content with a checked sheet.
  virtual void apply_sheet(const sheet::Sheet& sheet) = 0;
  // The places whose texts a file cannot hold, each with its place and why.
  [[nodiscard]] virtual QStringList unsaveable_places() const = 0;
  // Every text of the content in a fixed order: equal snapshots are an unchanged sheet.
  [[nodiscard]] virtual QStringList field_snapshot() const = 0;

 protected:
  SheetContent(SheetContent&&) = default;
  SheetContent& operator=(SheetContent&&) = default;
};

// The examples shipped in `app_folder`'s examples folder: menu text and file.
[[nodiscard]] QList<std::pair<QString, QString>> example_sheets(const QString& app_folder);

class SheetDocument : public QObject {
  Q_OBJECT
 public:
  // `root` is the window whose title shows the sheet and whose closing asks about changes.
  SheetDocument(QMainWindow& root, SheetContent& content, Dialogs& dialogs, log::Log& log);
  ~SheetDocument() override;
  SheetDocument(const SheetDocument&) = delete;
  SheetDocument& operator=(const SheetDocument&) = delete;

  // Takes the content as it is as the unchanged sheet, shows the title, and from now on asks
  // before the window closes and opens the sheet files dropped on it.
  void start();
  // A sheet file dropped on `field` is opened too, instead of the field taking it as text.
  void take_drops_on(QWidget& field);

  // Each command that replaces the sheet first asks about unsaved changes; false when it did
  // not happen (cancelled, refused or failed).
  bool open_sheet();
  bool open_sheet_file(const QString& path);
  // Opens an example as a sheet without a file, so that Save never writes over it.
  bool open_example(const QString& path);
  bool save_sheet();
  bool save_sheet_as();
  // True when the user may go on: nothing unsaved, saved, or discarded.
  bool confirm_unsaved_changes();

  // Fills the Recent Sheets menu with the remembered files, those no longer there disabled.
  void fill_recent_menu(QMenu& menu);

  // The file of the sheet, empty before the first open or save.
  [[nodiscard]] QString sheet_path() const { return sheet_path_; }
  // Whether the content differs from the last open or save, or from the start.
  [[nodiscard]] bool is_modified() const { return modified_; }
  // Compares the content with the last open or save again.
  void update_modified();
  // Whether the snapshot's text at `index` is the one last opened or saved.
  [[nodiscard]] bool holds_saved_text(qsizetype index, const QString& text) const;
  // Takes `text` as the saved text at `index`: what the program derived from the sheet is no
  // change of it.
  void take_saved_text(qsizetype index, const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Checks the file and fills the window from it; an error box lists every refused place and
  // leaves the window as it was.
  bool load_sheet_file(const QString& path, bool as_example);
  bool write_sheet_file(const QString& path);
  void mark_saved(const QString& path);
  void update_title();
  [[nodiscard]] QString dialog_folder() const;
  // The sheet file a drag carries, or an empty string when it carries anything else.
  [[nodiscard]] static QString dropped_sheet(const QMimeData* mime);

  QMainWindow* root_;
  SheetContent& content_;
  Dialogs& dialogs_;
  log::Log& log_;
  QList<QPointer<QWidget>> drop_fields_;
  QString sheet_path_;
  QStringList saved_snapshot_;
  bool modified_ = false;
  bool loading_ = false;  // the content is being filled from a file
};

}  // namespace smeltwise::ui
