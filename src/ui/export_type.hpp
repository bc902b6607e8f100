// The file type last chosen in the save dialog of EXPORT TO EXCEL, kept in the platform's
// settings so that the next export, also after a restart, offers it first.
#pragma once

#include <QString>

namespace smeltwise::ui {

inline constexpr const char* EXPORT_TYPE_KEY = "exportFileType";
inline constexpr const char* EXPORT_FOLDER_KEY = "exportFolder";

// The remembered file type, as the dialog names it ("Excel workbook (*.xlsx)"); empty when none
// was chosen yet.
[[nodiscard]] QString remembered_export_type();
void remember_export_type(const QString& type);

// The folder of the last report exported; empty when none was.
[[nodiscard]] QString remembered_export_folder();
void remember_export_folder(const QString& folder);

// The file name a report is proposed under: the sheet's file name without its extension and the
// product ("hc_simn HC SiMn.csv"), the product alone for a sheet not saved yet ("HC SiMn.csv").
// `suffix` without the point.
[[nodiscard]] QString export_file_name(const QString& sheet_path, const QString& product,
                                       const QString& suffix);

// Where the save dialog of a report opens: the folder of the last export while it exists, else
// the sheet's folder, else `fallback` (the user's documents).
[[nodiscard]] QString export_folder(const QString& remembered, const QString& sheet_path,
                                    const QString& fallback);

}  // namespace smeltwise::ui
