/*
 * Keeps the last export type and folder in the user's QSettings store and works out the name and
 * folder a save dialog proposes; reading and writing must use the same organization, application
 * and key to meet.
 */
#include "ui/export_type.hpp"

#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include "ui/recent_sheets.hpp"

namespace smeltwise::ui {

QString remembered_export_type() {
  const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromLatin1(SETTINGS_ORGANIZATION),
                           QString::fromLatin1(SETTINGS_APPLICATION));
  return settings.value(QString::fromLatin1(EXPORT_TYPE_KEY)).toString();
}

void remember_export_type(const QString& type) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(SETTINGS_ORGANIZATION),
                     QString::fromLatin1(SETTINGS_APPLICATION));
  settings.setValue(QString::fromLatin1(EXPORT_TYPE_KEY), type);
  // Writes the change to the store at once instead of leaving it to a later flush by QSettings.
  settings.sync();
}

QString remembered_export_folder() {
  const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromLatin1(SETTINGS_ORGANIZATION),
                           QString::fromLatin1(SETTINGS_APPLICATION));
  return settings.value(QString::fromLatin1(EXPORT_FOLDER_KEY)).toString();
}

void remember_export_folder(const QString& folder) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(SETTINGS_ORGANIZATION),
                     QString::fromLatin1(SETTINGS_APPLICATION));
  settings.setValue(QString::fromLatin1(EXPORT_FOLDER_KEY), folder);
  settings.sync();
}

QString export_file_name(const QString& sheet_path, const QString& product, const QString& suffix) {
  // Only the last extension is removed: "mix.v2.csv" gives "mix.v2", and with product "HC SiMn"
  // and suffix "csv" the name is "mix.v2 HC SiMn.csv". An empty suffix adds no point.
  const QString sheet = QFileInfo(sheet_path).completeBaseName();
  const QString stem = sheet.isEmpty() ? product : sheet + QLatin1Char(' ') + product;
  return suffix.isEmpty() ? stem : stem + QLatin1Char('.') + suffix;
}

QString export_folder(const QString& remembered, const QString& sheet_path,
                      const QString& fallback) {
  // The remembered folder may have been removed since, so it is checked on disk, as is the sheet's
  // folder; `fallback` is returned unchecked.
  if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
  if (!sheet_path.isEmpty()) {
    QString folder = QFileInfo(sheet_path).absolutePath();
    if (QFileInfo(folder).isDir()) return folder;
  }
  return fallback;
}

}  // namespace smeltwise::ui
