#include "ui/sheet_document.hpp"

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "log/log.hpp"
#include "ui/dialogs.hpp"
#include "ui/recent_sheets.hpp"

namespace smeltwise::ui {

namespace {

std::filesystem::path fs_path(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The examples the program ships, in its examples folder.
constexpr std::array<std::pair<const char*, const char*>, 2> EXAMPLES{{
    {"HC FeMn", "hc_femn.json"},
    {"HC SiMn", "hc_simn.json"},
}};

}  // namespace

// Only builds paths: "/opt/app" gives "/opt/app/examples/hc_femn.json" for the first entry.
// Whether the file is there is not looked at here.
QList<std::pair<QString, QString>> example_sheets(const QString& app_folder) {
  QList<std::pair<QString, QString>> examples;
  const QDir folder(QDir(app_folder).filePath(QStringLiteral("examples")));
  for (const auto& [label, file] : EXAMPLES) {
    examples.append({QString::fromLatin1(label), folder.filePath(QString::fromLatin1(file))});
  }
  return examples;
}

// Holds the window, content, dialogs and log without owning them, so all four must outlive their
// use here. No event is watched before start().
SheetDocument::SheetDocument(QMainWindow& root, SheetContent& content, Dialogs& dialogs,
                             log::Log& log)
    : root_(&root), content_(content), dialogs_(dialogs), log_(log) {}

// The window is a plain pointer and must still exist at this point. The fields are held by
// QPointer, which turns null when a field is destroyed first.
SheetDocument::~SheetDocument() {
  root_->removeEventFilter(this);
  for (const QPointer<QWidget>& field : drop_fields_) {
    if (field != nullptr) field->removeEventFilter(this);
  }
}

void SheetDocument::start() {
  // A change is any difference from the texts of the last open or save (here: the start), so a
  // change undone by hand is no change.
  saved_snapshot_ = content_.field_snapshot();
  update_title();
  root_->setAcceptDrops(true);
  root_->installEventFilter(this);
}

// The filter gets the field's events before the field does. It does not switch drops on: a field
// that does not accept them never receives the drag events to be filtered.
void SheetDocument::take_drops_on(QWidget& field) {
  field.installEventFilter(this);
  drop_fields_.append(&field);
}

// Returning true ends the event here; false passes it on to the watched widget. A destroyed
// field's entry is null and so matches no sender.
bool SheetDocument::eventFilter(QObject* watched, QEvent* event) {
  const bool drop_field =
      std::any_of(drop_fields_.cbegin(), drop_fields_.cend(),
                  [watched](const QPointer<QWidget>& f) { return f == watched; });
  if (watched == root_ || drop_field) {
    switch (event->type()) {
      case QEvent::Close:
        if (watched == root_ && !confirm_unsaved_changes()) {
          // Both steps are needed: a close event starts out accepted, so without ignore() the
          // window would still close, and returning true keeps the window's own handler from
          // accepting it again.
          event->ignore();
          return true;
        }
        break;
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // One cast serves both cases, because QDragEnterEvent derives from QDragMoveEvent.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // Anything but a single sheet file goes to the widget as usual, so dragging plain text
        // into a field still works.
        if (dropped_sheet(drag->mimeData()).isEmpty()) return false;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Read as a string now, because the mime data need not outlast the event; the delayed open
        // keeps its own copy.
        const QString path = dropped_sheet(drop->mimeData());
        if (path.isEmpty()) return false;
        drop->acceptProposedAction();
        // Opened once the drop has returned: the questions and boxes of the open must not hold
        // the program the sheet was dragged from.
        QTimer::singleShot(0, this, [this, path] { (void)open_sheet_file(path); });
        return true;
      }
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void SheetDocument::fill_recent_menu(QMenu& menu) {
  menu.clear();
  const QStringList paths = recent_sheets();
  if (paths.isEmpty()) {
    menu.addAction(QStringLiteral("No Recent Sheets"))->setEnabled(false);
    return;
  }
  for (int i = 0; i < paths.size(); ++i) {
    // The number is put in before the path, so a "%1" inside a file name is not replaced by it.
    // The first entry for "/a/R&D.json" becomes "&1 /a/R&&D.json", with the digit as its shortcut.
    const QString& path = paths[i];
    // The menu would take a "&" of the path for a shortcut mark.
    QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(
        QDir::toNativeSeparators(path).replace(QLatin1Char('&'), QStringLiteral("&&")));
    const bool exists = QFileInfo(path).isFile();
    if (!exists) text += QStringLiteral(" (not found)");
    // The path is captured by value, since the list it comes from ends with this call while the
    // action lives on in the menu.
    QAction* action = menu.addAction(text, this, [this, path] { (void)open_sheet_file(path); });
    action->setEnabled(exists);
  }
}

bool SheetDocument::open_sheet() {
  if (!confirm_unsaved_changes()) return false;
  const QString path = dialogs_.open_sheet_name(root_, dialog_folder());
  if (path.isEmpty()) return false;
  return load_sheet_file(path, false);
}

bool SheetDocument::open_sheet_file(const QString& path) {
  if (!confirm_unsaved_changes()) return false;
  return load_sheet_file(path, false);
}

bool SheetDocument::open_example(const QString& path) {
  if (!confirm_unsaved_changes()) return false;
  return load_sheet_file(path, true);
}

// A sheet without a file, which includes an opened example, has to be given a name first.
bool SheetDocument::save_sheet() {
  if (sheet_path_.isEmpty()) return save_sheet_as();
  return write_sheet_file(sheet_path_);
}

// The chosen file becomes the sheet's file only after a successful write; a cancel or a failure
// keeps the old path.
bool SheetDocument::save_sheet_as() {
  const QString suggested = sheet_path_.isEmpty()
                                ? QDir(dialog_folder()).filePath(QStringLiteral("sheet.json"))
                                : sheet_path_;
  const QString path = dialogs_.save_sheet_name(root_, suggested);
  if (path.isEmpty()) return false;
  return write_sheet_file(path);
}

bool SheetDocument::confirm_unsaved_changes() {
  if (!modified_) return true;
  const QString text =
      sheet_path_.isEmpty()
          ? QStringLiteral("The sheet has changes that are not saved.\nSave them first?")
          : QStringLiteral("The sheet \"%1\" has changes that are not saved.\nSave them first?")
                .arg(QFileInfo(sheet_path_).fileName());
  const UnsavedChoice choice =
      dialogs_.unsaved_changes(root_, QStringLiteral("Unsaved Changes"), text);
  // The box took the activation with it; without it given back the keyboard reaches no window
  // (Alt+E opened no menu).
  if (choice != UnsavedChoice::save) {
    root_->activateWindow();
    root_->raise();
  }
  switch (choice) {
    case UnsavedChoice::save:
      return save_sheet();
    case UnsavedChoice::discard:
      return true;
    case UnsavedChoice::cancel:
      break;
  }
  return false;
}

bool SheetDocument::load_sheet_file(const QString& path, bool as_example) {
  const sheet::SheetCheck check = sheet::check_sheet_file(fs_path(path), content_.capacity());
  if (!check.sheet) {
    QStringList lines;
    for (const std::string& fault : check.faults) lines.append(QString::fromStdString(fault));
    // The list of faults can be shorter than their count: 25 counted with 20 listed adds "... and
    // 5 more refused places."
    if (check.fault_count > check.faults.size()) {
      lines.append(QStringLiteral("... and %1 more refused places.")
                       .arg(check.fault_count - check.faults.size()));
    }
    const QString intro =
        QStringLiteral("The sheet \"%1\" was not opened; the window is unchanged.")
            .arg(QDir::toNativeSeparators(path));
    // Relies on the check naming at least one fault whenever it yields no sheet; front() of an
    // empty list is undefined.
    log_.error("Sheet not opened: " + path.toStdString() + ": " + check.faults.front());
    dialogs_.error(root_, QStringLiteral("Open Sheet Error"),
                   intro + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')));
    return false;
  }
  // While the content is being filled, update_modified would compare it with the previous sheet's
  // snapshot and could mark it changed. The flag silences it until the new snapshot is taken
  // below.
  loading_ = true;
  content_.apply_sheet(*check.sheet);
  loading_ = false;
  // An example leaves the path empty and is not added to the recent sheets, but it still becomes
  // the baseline for later changes.
  if (as_example) {
    sheet_path_.clear();
    saved_snapshot_ = content_.field_snapshot();
    modified_ = false;
    update_title();
  } else {
    mark_saved(path);
  }
  log_.info("Sheet opened: " + path.toStdString());
  return true;
}

bool SheetDocument::write_sheet_file(const QString& path) {
  QStringList refused = content_.unsaveable_places();
  const std::string json = sheet::sheet_to_json(content_.current_sheet());
  if (refused.isEmpty()) {
    // Whatever else the file could not be opened with (a text whose quotes and backslashes
    // take it past the limit once written) is refused before it is written, in the reader's
    // words.
    const sheet::SheetCheck again = sheet::check_sheet(json, content_.capacity());
    for (const std::string& fault : again.faults) refused.append(QString::fromStdString(fault));
  }
  if (!refused.isEmpty()) {
    log_.error("Sheet not saved: " + path.toStdString() + ": " + refused.front().toStdString());
    dialogs_.error(root_, QStringLiteral("Save Sheet Error"),
                   QStringLiteral("The sheet was not saved to \"%1\"; it could not be opened "
                                  "again:\n\n%2")
                       .arg(QDir::toNativeSeparators(path), refused.join(QLatin1Char('\n'))));
    return false;
  }
  const QByteArray bytes(json.data(), static_cast<qsizetype>(json.size()));
  // The new text goes to a file beside the old one and replaces it only once written in full,
  // so a failure leaves the old file as it was.
  QSaveFile file(path);
  QString failure;
  // A short write counts as a failure too. The file is not opened in text mode, so the bytes on
  // disk are those that were checked.
  const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  if (!written) {
    failure = file.errorString();
    file.cancelWriting();
  } else if (!file.commit()) {
    failure = file.errorString();
  }
  if (!failure.isEmpty()) {
    log_.error("Sheet not saved: " + path.toStdString() + ": " + failure.toStdString());
    dialogs_.error(root_, QStringLiteral("Save Sheet Error"),
                   QStringLiteral("The sheet was not saved to \"%1\": %2\nA file already there "
                                  "is unchanged.")
                       .arg(QDir::toNativeSeparators(path), failure));
    return false;
  }
  mark_saved(path);
  log_.info("Sheet saved: " + path.toStdString());
  return true;
}

// The path is made absolute and cleaned first, since the recent list and the title both use it:
// "x/../b.json" in "/home/u" is kept as "/home/u/b.json", whatever the working folder is later.
void SheetDocument::mark_saved(const QString& path) {
  sheet_path_ = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  saved_snapshot_ = content_.field_snapshot();
  modified_ = false;
  remember_recent_sheet(sheet_path_);
  update_title();
}

void SheetDocument::update_modified() {
  if (loading_) return;
  const bool modified = content_.field_snapshot() != saved_snapshot_;
  // The title is touched only when the state flips, not at every edit.
  if (modified == modified_) return;
  modified_ = modified;
  update_title();
}

bool SheetDocument::holds_saved_text(qsizetype index, const QString& text) const {
  return index >= 0 && index < saved_snapshot_.size() && saved_snapshot_[index] == text;
}

// Changes the baseline, not the content, so the content should already show the text. With "20"
// saved and "21" shown at index 1, taking "21" removes that difference, and the mark goes if it
// was the only one.
void SheetDocument::take_saved_text(qsizetype index, const QString& text) {
  if (index < 0 || index >= saved_snapshot_.size()) return;
  saved_snapshot_[index] = text;
  update_modified();
}

void SheetDocument::update_title() {
  // The mark shows whether closing would ask about changes, with or without a file.
  const QString name = sheet_path_.isEmpty() ? QString::fromLatin1(UNTITLED_NAME)
                                             : QFileInfo(sheet_path_).fileName();
  // Qt shows "[*]" as the modified mark or as nothing, depending on setWindowModified, which
  // expects the placeholder to be in the title already.
  root_->setWindowTitle(QStringLiteral("%1[*] - %2").arg(name, QString::fromLatin1(WINDOW_TITLE)));
  root_->setWindowModified(modified_);
}

QString SheetDocument::dialog_folder() const {
  // The folder of the last sheet opened or saved, while it is there; else the user's documents
  // folder where the desktop has one; else home. A folder that does not exist would make the
  // dialog's first answer a file that cannot be written.
  QStringList candidates;
  if (!sheet_path_.isEmpty()) candidates.append(QFileInfo(sheet_path_).absolutePath());
  if (const QStringList recent = recent_sheets(); !recent.isEmpty()) {
    candidates.append(QFileInfo(recent.front()).absolutePath());
  }
  candidates.append(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  for (const QString& folder : candidates) {
    // The documents location can come back empty, and a remembered folder may have been removed
    // since; both are passed over.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  }
  return QDir::homePath();
}

QString SheetDocument::dropped_sheet(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  const QString path = urls.front().toLocalFile();
  // Only the last suffix counts, in any letter case: "melt.old.JSON" is taken, "melt.json.bak" is
  // not. The contents are checked when the file is opened.
  return QFileInfo(path).suffix().compare(QStringLiteral("json"), Qt::CaseInsensitive) == 0
             ? path
             : QString();
}

}  // namespace smeltwise::ui
