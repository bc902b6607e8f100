/*
 * Takes one export from the file dialog through the caller's writer to a closing message box. A
 * cancelled dialog returns before `write` is called.
 */
#include "ui/workbook_export.hpp"

#include <QDir>
#include <QFileInfo>

#include "ui/dialogs.hpp"

namespace smeltwise::ui {

void save_workbook(QWidget* parent, Dialogs& dialogs, const WorkbookWriter& write) {
  QString path = dialogs.save_file_name(parent, QStringLiteral("xlsx"),
                                        QStringLiteral("Excel workbook (*.xlsx)"));
  if (path.isEmpty()) return;
  // "plan" becomes "plan.xlsx", but "plan.v2" already has the suffix "v2" and stays as typed.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".xlsx");
  if (const std::optional<std::string> failed = write(path.toStdString())) {
    dialogs.error(parent, QStringLiteral("Export Error"), QString::fromStdString(*failed));
    return;
  }
  dialogs.information(parent, QStringLiteral("Saved"),
                      QStringLiteral("Saved to '%1'").arg(QDir::toNativeSeparators(path)));
}

}  // namespace smeltwise::ui
