// The "Export to Excel" of the plan windows (duplex plan, price sweep, scenarios): the file name
// asked for, the workbook written, and the one box that says how it went.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace smeltwise::ui {

class Dialogs;

// Writes a workbook: `write(path)` for its fault, nullopt once written.
using WorkbookWriter = std::function<std::optional<std::string>(const std::string& path)>;

// Asks for an .xlsx file name (".xlsx" added to a name typed without a suffix) and writes the
// workbook there: "Saved to '...'" when it is written, the fault as an "Export Error" box
// otherwise; nothing when the user cancelled.
void save_workbook(QWidget* parent, Dialogs& dialogs, const WorkbookWriter& write);

}  // namespace smeltwise::ui
