// Paste into the number fields of the secondary windows (the month's figures, the material
// limits, the furnace settings): spreadsheet cells laid out from the field that received the
// keys, across its row and down its column as the grids lay them out, each text with a decimal
// comma read as the point. A text that still does not read as a number leaves its field empty;
// the texts refused and the cells that found no field are named in one warning box.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QLineEdit;
class QWidget;

namespace smeltwise::ui {

class Dialogs;

// The context menu of `field` runs `paste` for its Paste entry (enabled whenever the field is),
// in place of the toolkit's paste into the one field.
void route_menu_paste(QLineEdit* field, QObject* context, std::function<void()> paste);

class FieldPaste final : public QObject {
  Q_OBJECT
 public:
  // Takes Control+V, Shift+Insert and the context menu's Paste of every field of `block` (rows
  // of fields; rows may be of different lengths) and warns over `window`. Each field is named
  // by its accessible name. Owned by `window`.
  FieldPaste(QWidget* window, std::vector<std::vector<QLineEdit*>> block, Dialogs& dialogs);

  // Lays `text` out from `field`; false for an empty text or a field outside the block.
  bool paste(QLineEdit* field, const QString& text);

 signals:
  // After every paste that wrote a field, as textEdited would be after typing.
  void pasted();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  std::vector<std::vector<QLineEdit*>> block_;
  Dialogs& dialogs_;
};

}  // namespace smeltwise::ui
