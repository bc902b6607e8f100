// Filling the grids as a user does: rows copied from a spreadsheet and pasted into a field.
#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "entry/field_texts.hpp"

namespace smeltwise::ui::testing {

// A core text (UTF-8) as Qt's text.
inline QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Spreadsheet rows of `rows` in the grid's column order, as a spreadsheet copies them.
template <std::size_t N>
QString to_tsv(const std::vector<entry::FieldTexts>& rows,
               const std::array<std::string_view, N>& columns) {
  QStringList lines;
  for (const entry::FieldTexts& row : rows) {
    QStringList cells;
    for (std::string_view c : columns) cells << qs(entry::text_of(row, c));
    lines << cells.join('\t');
  }
  return lines.join('\n') + '\n';
}

// Ctrl+V of `text` into `field`, and the events it sets off handled.
inline void paste_block(QLineEdit* field, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  bool passed = false;
  QTimer::singleShot(20, [&passed] { passed = true; });
  QTRY_VERIFY_WITH_TIMEOUT(passed, 2000);
}

}  // namespace smeltwise::ui::testing
