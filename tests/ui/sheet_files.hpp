// Files for the sheet tests: whole-file reads and writes, the settings the recent sheets are kept
// in, and those emptied so that each test starts without any.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include "c_locale.hpp"
#include "own_settings.hpp"
#include "ui/recent_sheets.hpp"

namespace smeltwise::ui::testing {

// The file's bytes, none when it cannot be read.
inline QByteArray read_bytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

inline void write_bytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
}

// Once before a sheet test's cases: the C locale, and the recent sheets kept in a settings
// folder of the test's own, never in the user's settings.
inline void begin_sheet_tests() {
  pin_c_locale();
  // In a folder of this process alone: the window tests run side by side, and one that opens a
  // sheet adds it to the recent sheets another one counts (seen failing under a parallel ctest).
  static QTemporaryDir settings;
  use_own_settings(settings.path());
}

inline void clear_recent_sheets() {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(SETTINGS_ORGANIZATION),
                     QString::fromLatin1(SETTINGS_APPLICATION));
  settings.remove(QString::fromLatin1(RECENT_SHEETS_KEY));
  settings.sync();
}

}  // namespace smeltwise::ui::testing
