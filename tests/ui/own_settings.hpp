// Settings of a window test's own: the recent sheets, the export type and folder and the other
// settings a test writes go into a folder of this process alone, never into the user's settings
// nor into those of the other window tests that run beside it.
#pragma once

#include <QSettings>
#include <QStandardPaths>
#include <QString>

namespace smeltwise::ui::testing {

// Once, before the test's cases: the user-scope settings kept under `folder`.
inline void use_own_settings(const QString& folder) {
  QStandardPaths::setTestModeEnabled(true);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

}  // namespace smeltwise::ui::testing
