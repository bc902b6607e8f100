#include <QFileDialog>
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
  box.exec();
}

}  // namespace

void QtDialogs::information(QWidget* parent, const QString& title, const QString& text) {
  show_plain_box(parent, QMessageBox::Information, title, text);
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

QString QtDialogs::save_file_name(QWidget* parent, const QString& default_suffix,
                                  const QString& filter) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(default_suffix);
  dialog.setNameFilter(filter);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.front();
}

void QtDialogs::pause(int milliseconds) {
  if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

}  // namespace smeltwise::ui
