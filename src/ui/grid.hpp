// One editable table of material rows: a titled frame with the column titles, rows of entry
// fields and a "Reset" button per row. The grid keeps its element columns and the Mn/Fe ratio
// in step with the oxides, and takes spreadsheet rows pasted with Control+V or Shift+Insert.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/grid_layout.hpp"
#include "entry/field_texts.hpp"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace smeltwise::ui {

namespace testing {
class AppTestAdapter;
}

class Grid : public QObject {
  Q_OBJECT
 public:
  // The grid `layout` describes, in a frame the caller places. `root` is the main window
  // (clipboard and deferred calls). Console lines of the paste go to `console`.
  Grid(QWidget* root, const chemistry::GridLayout& layout, std::ostream& console = std::cout);

  // The titled frame that holds the grid, for the caller to place.
  [[nodiscard]] QGroupBox* frame() const { return frame_; }
  [[nodiscard]] int rows() const { return rows_; }
  // The fields and "Reset" buttons row by row, in the order Tab visits them.
  [[nodiscard]] QList<QWidget*> tab_chain() const;

  // Empties every field of the row.
  void reset_row(int row);
  // Writes the element columns (and the ratio) the oxides of the row give.
  void recalc_from_oxides(int row);
  // False when the clipboard held an empty text or the paste failed ("Paste error: {e}"). A
  // decimal comma in a pasted number is read as the point; the texts a field still refuses are
  // named, after the paste, in one paste_refused() (but for the element columns, which the
  // recalculation rewrites whatever was pasted).
  bool paste_from_clipboard(int start_row = 0, int start_col = 0);

  // The column's index, or -1 when the grid has no such column.
  [[nodiscard]] int column_index(const QString& title) const;
  [[nodiscard]] QLineEdit* field(int row, const QString& title) const;
  // Texts of one row, or of every row, keyed by column title.
  [[nodiscard]] entry::FieldTexts row_texts(int row) const;
  [[nodiscard]] std::vector<entry::FieldTexts> all_row_texts() const;
  [[nodiscard]] QString title() const { return title_; }
  [[nodiscard]] const chemistry::GridLayout& layout() const { return layout_; }

 signals:
  // The warning's text naming every pasted text a field refused (entry::refused_paste_message).
  void paste_refused(const QString& message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class testing::AppTestAdapter;

  void update_ratio(int row);
  void bind_ratio_updates();
  void bind_oxide_updates();
  // Paste keys and the context menu's Paste on every field; bound once by the constructor.
  void bind_paste_events();
  // Schedules the paste 1 ms later and reports the key event as handled.
  bool handle_paste(int row, int col);

  struct Binding {
    int row = 0;
    int col = 0;
    bool ratio_trigger = false;  // "Mn %" / "Fe %" of a grid with a ratio column
    bool oxide_trigger = false;  // an oxide column of a grid derived from oxides
  };
  [[nodiscard]] const Binding* binding_of(const QObject* watched) const;
  void run_row_triggers(const Binding& binding);

  QWidget* root_;
  QGroupBox* frame_;
  QStringList columns_;
  int rows_;
  std::vector<std::vector<QLineEdit*>> entries_;  // [row][column]
  std::vector<QPushButton*> reset_buttons_;
  int name_col_index_;
  std::optional<int> ratio_col_index_;
  chemistry::GridLayout layout_;
  QString title_;
  QHash<const QObject*, Binding> bindings_;
  bool paste_bound_ = false;
  std::ostream& console_;
};

}  // namespace smeltwise::ui
