// The file type last chosen in the save dialog of EXPORT TO EXCEL, kept in the platform's
// settings so that the next export, also after a restart, offers it first.
#pragma once

#include <QString>

namespace smeltwise::ui {

inline constexpr const char* EXPORT_TYPE_KEY = "exportFileType";

// The remembered file type, as the dialog names it ("Excel workbook (*.xlsx)"); empty when none
// was chosen yet.
[[nodiscard]] QString remembered_export_type();
void remember_export_type(const QString& type);

}  // namespace smeltwise::ui
