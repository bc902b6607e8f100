/*
 * Keeps a short list of sheet paths in QSettings: remember_recent_sheet reads the list back
 * through recent_sheets, puts the new path in front and writes the whole list again.
 */
#include "ui/recent_sheets.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>
#include <memory>

namespace smeltwise::ui {

namespace {

std::unique_ptr<QSettings> settings() {
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QString::fromLatin1(SETTINGS_ORGANIZATION),
                                     QString::fromLatin1(SETTINGS_APPLICATION));
}

}  // namespace

QStringList recent_sheets() {
  const QVariant stored = settings()->value(QString::fromLatin1(RECENT_SHEETS_KEY));
  QStringList paths;
  for (const QString& path : stored.toStringList()) {
    // Of two equal paths the first, newer one stays; skipped entries do not count towards the
    // limit.
    if (path.isEmpty() || paths.contains(path)) continue;
    paths.append(path);
    if (paths.size() == MAX_RECENT_SHEETS) break;
  }
  return paths;
}

void remember_recent_sheet(const QString& path) {
  // Brought to one spelling, so that "a/../b.json" and "b.json" match in removeAll below.
  const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QStringList paths = recent_sheets();
  paths.removeAll(absolute);
  paths.prepend(absolute);
  while (paths.size() > MAX_RECENT_SHEETS) paths.removeLast();
  const std::unique_ptr<QSettings> s = settings();
  s->setValue(QString::fromLatin1(RECENT_SHEETS_KEY), paths);
  s->sync();
}

}  // namespace smeltwise::ui
