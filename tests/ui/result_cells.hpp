// The cells of a results window found by where they stand, as a reader of the window sees them:
// the section, the grid row and the column.
#pragma once

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace smeltwise::ui::testing {

inline const QString METAL = QStringLiteral("Metal Composition");
inline const QString SLAG = QStringLiteral("Slag Chemistry");
inline const QString ENERGY = QStringLiteral("Electric Energy");
inline const QString BALANCE = QStringLiteral("Calculated Material Balance");

// The label at (row, column) of a section's grid; row 0 holds the headers (of the slag section:
// the summary cells). The energy section has its figures in columns 0 and 1 from row 0 down and
// its terms in two pairs of columns, Term and kWh per MT, in columns 3 and 4 and in 6 and 7
// (columns 2 and 5 stay empty), their headers in row 0.
inline QLabel* cell_at(const QWidget& window, const QString& section, int row, int column) {
  QWidget* host = nullptr;
  if (section == BALANCE) {
    host = window.findChild<QWidget*>(QStringLiteral("balance_table"));
  } else {
    for (QGroupBox* box : window.findChildren<QGroupBox*>())
      if (box->title() == section) host = box;
  }
  auto* grid = host != nullptr ? qobject_cast<QGridLayout*>(host->layout()) : nullptr;
  QLayoutItem* item = grid != nullptr ? grid->itemAtPosition(row, column) : nullptr;
  return item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

inline QString text_at(const QWidget& window, const QString& section, int row, int column) {
  QLabel* label = cell_at(window, section, row, column);
  return label != nullptr ? label->text()
                          : QStringLiteral("<no cell %1 %2,%3>").arg(section).arg(row).arg(column);
}

}  // namespace smeltwise::ui::testing
