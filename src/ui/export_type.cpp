/*
 * Reads and writes one string under a single key in the user's native settings; both functions
 * must name the same store, or the saved type is not found.
 */
#include "ui/export_type.hpp"

#include <QSettings>
#include <QVariant>

#include "ui/recent_sheets.hpp"

namespace smeltwise::ui {

QString remembered_export_type() {
  const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromLatin1(SETTINGS_ORGANIZATION),
                           QString::fromLatin1(SETTINGS_APPLICATION));
  // An unset key gives an invalid QVariant, which toString() turns into an empty string.
  return settings.value(QString::fromLatin1(EXPORT_TYPE_KEY)).toString();
}

void remember_export_type(const QString& type) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(SETTINGS_ORGANIZATION),
                     QString::fromLatin1(SETTINGS_APPLICATION));
  settings.setValue(QString::fromLatin1(EXPORT_TYPE_KEY), type);
  // Pushes the value to permanent storage now; setValue alone may only cache it.
  settings.sync();
}

}  // namespace smeltwise::ui
