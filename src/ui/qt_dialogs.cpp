/*
 * Implements the program's message boxes and file dialogs with Qt's own widgets. Each box or
 * dialog lives on the stack and runs in exec(), so a call returns once the user has answered, and
 * a cancelled file dialog gives an empty name. The plain messages share show_plain_box(), which
 * shortens long texts. The save dialogs turn the chosen file type into a default extension through
 * preselected_type() and file_type_suffix().
 */
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QThread>

#include "ui/dialogs.hpp"

namespace smeltwise::ui {

namespace {

// The texts carry what the user typed (material names) and file paths: a box shows them as
// written, never as markup, so "<b>Ore" reads "<b>Ore" and not a bold "Ore".
void show_plain_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                    const QString& text) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  // A box does not scroll: a long text (every refused place of a sheet) would grow it past the
  // screen and out of reach of its button. Its start is shown, the whole text under the box's
  // "Show Details...", which scrolls.
  constexpr qsizetype MAX_SHOWN_LINES = 20;
  constexpr qsizetype MAX_SHOWN_CHARS = 1500;
  const QStringList lines = text.split(QLatin1Char('\n'));
  // A text of 35 lines and at most 1500 characters is shown whole; 36 lines are cut to the first
  // 20. The slack of 15 keeps a text just over 20 lines from being split for the sake of a few.
  if (lines.size() > MAX_SHOWN_LINES + 15 || text.size() > MAX_SHOWN_CHARS) {
    QStringList shown;
    qsizetype chars = 0;
    for (const QString& line : lines) {
      // Whole lines are taken while they fit, counting one character for each line feed. Three
      // lines of 600 give 600, then 1201, and the third would pass 1500, so two are shown. A first
      // line longer than 1500 leaves just the note.
      if (shown.size() == MAX_SHOWN_LINES || chars + line.size() > MAX_SHOWN_CHARS) break;
      shown.append(line);
      chars += line.size() + 1;
    }
    shown.append(QStringLiteral("... (\"Show Details...\" shows the whole text)"));
    box.setText(shown.join(QLatin1Char('\n')));
    // The details hold the full text, its shown start included, so it can be read or copied in one
    // piece.
    box.setDetailedText(text);
  }
  box.exec();
}

}  // namespace

QString file_type_suffix(const QString& filter) {
  // "Excel workbook (*.xlsx)" -> "xlsx": the first pattern between the parentheses.
  const qsizetype open = filter.indexOf(QStringLiteral("(*."));
  // "All files (*)" has no extension and gives an empty suffix.
  if (open < 0) return {};
  const qsizetype start = open + 3;
  qsizetype end = start;
  // Stops at a space as well, so "(*.jpg *.png)" gives "jpg"; without a closing parenthesis the
  // rest of the text is taken.
  while (end < filter.size() && filter[end] != QLatin1Char(')') &&
         filter[end] != QLatin1Char(' ')) {
    ++end;
  }
  return filter.mid(start, end - start);
}

QString preselected_type(const QStringList& filters, const QString& selected) {
  // The match is on the whole filter text. An unknown or empty selection falls back to the first
  // filter, and an empty list gives an empty string.
  if (filters.contains(selected)) return selected;
  return filters.isEmpty() ? QString() : filters.front();
}

// The fallback for a Dialogs class without its own version: it goes through save_file_name() with
// the filters joined by ";;", Qt's separator. The type in the result stays empty, since that call
// returns just a name, and the extension is that of the preselected type.
Dialogs::SaveChoice Dialogs::save_file_choice(QWidget* parent, const QStringList& filters,
                                              const QString& selected,
                                              const QString& /*suggested*/) {
  const QString type = preselected_type(filters, selected);
  return {save_file_name(parent, file_type_suffix(type), filters.join(QStringLiteral(";;"))), {}};
}

void QtDialogs::information(QWidget* parent, const QString& title, const QString& text) {
  show_plain_box(parent, QMessageBox::Information, title, text);
}

void QtDialogs::information_with_note(QWidget* parent, const QString& title, const QString& text,
                                      const QString& note) {
  // Built directly and not through show_plain_box(), which has no place for a note; the text is
  // therefore not shortened here.
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(note);
  box.exec();
}

void QtDialogs::warning(QWidget* parent, const QString& title, const QString& text) {
  show_plain_box(parent, QMessageBox::Warning, title, text);
}

void QtDialogs::error(QWidget* parent, const QString& title, const QString& text) {
  show_plain_box(parent, QMessageBox::Critical, title, text);
}

void QtDialogs::error_with_details(QWidget* parent, const QString& title, const QString& text,
                                   const QString& details) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDetailedText(details);  // always shown as plain text
  box.exec();
}

void QtDialogs::error_with_note(QWidget* parent, const QString& title, const QString& text,
                                const QString& note) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(note);
  box.exec();
}

QString QtDialogs::save_file_name(QWidget* parent, const QString& default_suffix,
                                  const QString& filter) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt appends this to a name typed without an extension.
  dialog.setDefaultSuffix(default_suffix);
  dialog.setNameFilter(filter);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.front();
}

Dialogs::SaveChoice QtDialogs::save_file_choice(QWidget* parent, const QStringList& filters,
                                                const QString& selected, const QString& suggested) {
  QFileDialog dialog(parent);
  if (!suggested.isEmpty()) {
    const QFileInfo proposed(suggested);
    // The suggestion is split: the folder is opened first, then the bare file name is filled in.
    dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
  }
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  const QString type = preselected_type(filters, selected);
  if (!type.isEmpty()) {
    // The filters have to be set before one can be selected. The suffix is set by hand here
    // because the connection that follows the user's choice is made further down.
    dialog.selectNameFilter(type);
    dialog.setDefaultSuffix(file_type_suffix(type));
  }
  // The extension added to a bare name follows the type the user picks.
  QObject::connect(
      &dialog, &QFileDialog::filterSelected, &dialog,
      [&dialog](const QString& filter) { dialog.setDefaultSuffix(file_type_suffix(filter)); });
  // A cancel returns a choice with both name and type empty.
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return {};
  // The type goes back with the name, so the caller can tell which filter was active whatever
  // extension was typed.
  return {chosen.front(), dialog.selectedNameFilter()};
}

void QtDialogs::pause(int milliseconds) {
  // Sleeps the calling thread, and no events are handled meanwhile; ProgressWindow therefore
  // processes them between its pauses, 101 of 60 ms or about 6 seconds. The test also keeps a
  // negative number from turning into a huge unsigned one.
  if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

QString QtDialogs::open_sheet_name(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent, QStringLiteral("Open Sheet"), folder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // ExistingFile makes the dialog refuse a name that is not there.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Sheets (*.json)"), QStringLiteral("All files (*)")});
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.front();
}

QString QtDialogs::save_sheet_name(QWidget* parent, const QString& suggested) {
  QFileDialog dialog(parent, QStringLiteral("Save Sheet As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("json"));
  dialog.setNameFilter(QStringLiteral("Sheets (*.json)"));
  // Fills in the proposed name, which the user can still change.
  dialog.selectFile(suggested);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.front();
}

UnsavedChoice QtDialogs::unsaved_changes(QWidget* parent, const QString& title,
                                         const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Save);
  // Escape and the box's close button count as Cancel, so dismissing the question never discards
  // the changes.
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return UnsavedChoice::save;
    case QMessageBox::Discard:
      return UnsavedChoice::discard;
    // Whatever is not an explicit Save or Discard ends as cancel, the answer that loses nothing.
    default:
      return UnsavedChoice::cancel;
  }
}
// Runs a dialog built by the caller, who keeps ownership and can read its fields afterwards; true
// means it was accepted.
bool QtDialogs::run_dialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

}  // namespace smeltwise::ui
