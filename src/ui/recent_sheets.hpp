// The sheets last opened or saved, newest first, kept in the platform's settings so that the
// File menu offers them again after a restart.
#pragma once

#include <QString>
#include <QStringList>

namespace smeltwise::ui {

inline constexpr int MAX_RECENT_SHEETS = 8;
inline constexpr const char* SETTINGS_ORGANIZATION = "Smeltwise";
inline constexpr const char* SETTINGS_APPLICATION = "Smeltwise";
inline constexpr const char* RECENT_SHEETS_KEY = "recentSheets";

// The remembered paths, newest first, at most MAX_RECENT_SHEETS; whatever else the settings hold
// under the key (an edited or damaged file) is dropped.
[[nodiscard]] QStringList recent_sheets();
// Puts `path` (made absolute) first, dropping an earlier entry of the same file and the oldest
// past the limit.
void remember_recent_sheet(const QString& path);

}  // namespace smeltwise::ui
