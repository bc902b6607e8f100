/*
 * Spreads a clipboard table over a block of line edits, starting at the field that received the
 * paste. The paste key, caught by an event filter, and the context menu's entry both lead to the
 * same paste method. That method sets the fields, emits one signal and then warns about what was
 * refused or found no field.
 */
#include "ui/field_paste.hpp"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "entry/decimal_comma.hpp"
#include "entry/paste_layout.hpp"
#include "entry/refused_paste.hpp"
#include "ui/dialogs.hpp"

namespace smeltwise::ui {

void route_menu_paste(QLineEdit* field, QObject* context, std::function<void()> paste) {
  field->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(field, &QLineEdit::customContextMenuRequested, context,
                   [field, paste = std::move(paste)](const QPoint& at) {
                     QMenu* menu = field->createStandardContextMenu();
                     // The caller owns this menu, and popup() returns at once, so the menu has to
                     // delete itself when it closes.
                     menu->setAttribute(Qt::WA_DeleteOnClose);
                     // Qt names its entry with its own translated text.
                     const QString paste_text = QLineEdit::tr("&Paste");
                     QAction* action = nullptr;
                     for (QAction* a : menu->actions()) {
                       // Compares only the beginning because Qt may append the shortcut to the
                       // entry's text.
                       if (a->text().startsWith(paste_text)) action = a;
                     }
                     if (action != nullptr) {
                       // Drops the line edit's own paste; otherwise the text would be inserted a
                       // second time.
                       QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
                     } else {
                       action = menu->addAction(paste_text);
                     }
                     action->setObjectName(QStringLiteral("field-paste"));
                     action->setEnabled(!field->isReadOnly());
                     QObject::connect(action, &QAction::triggered, field, paste);
                     menu->popup(field->mapToGlobal(at));
                   });
}

// Null entries mark gaps in the block and are skipped.
FieldPaste::FieldPaste(QWidget* window, std::vector<std::vector<QLineEdit*>> block,
                       Dialogs& dialogs)
    : QObject(window), window_(window), block_(std::move(block)), dialogs_(dialogs) {
  for (const auto& row : block_) {
    for (QLineEdit* field : row) {
      if (field == nullptr) continue;
      field->installEventFilter(this);
      route_menu_paste(field, this,
                       [this, field] { (void)paste(field, QGuiApplication::clipboard()->text()); });
    }
  }
}

// Returns false, with nothing changed, when the field is not in the block or the text yields no
// layout.
bool FieldPaste::paste(QLineEdit* field, const QString& clip) {
  std::optional<std::pair<std::size_t, std::size_t>> at;
  std::size_t widest = 0;
  for (std::size_t r = 0; r < block_.size(); ++r) {
    // Rows may differ in length, so the layout gets the widest; writes past a shorter row are
    // dropped below.
    widest = std::max(widest, block_[r].size());
    for (std::size_t c = 0; c < block_[r].size(); ++c) {
      if (block_[r][c] == field) at = {r, c};
    }
  }
  if (!at) return false;
  QString text = clip;
  // Pairs must go first: replacing single returns first would turn each "\r\n" into two line
  // breaks and add empty rows.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const std::string utf8 = text.toStdString();
  const std::optional<entry::PasteLayout> layout =
      entry::paste_layout(utf8, at->first, at->second, block_.size(), widest, std::nullopt);
  if (!layout) return false;

  std::vector<entry::RefusedText> refused;
  std::size_t placed = 0;
  for (const entry::CellWrite& write : layout->writes) {
    const auto& row = block_[write.row];
    QLineEdit* target = write.col < row.size() ? row[write.col] : nullptr;
    if (target == nullptr || target->isReadOnly()) continue;
    // Counts a filled cell once it has reached an editable field, even if its text is then
    // refused, as refusals are listed separately. With 6 filled cells and 4 placed, the message is
    // told of 2 left over.
    if (!write.text.empty()) ++placed;
    const entry::PastedText pasted = entry::paste_text(target->accessibleName().toStdString(),
                                                       write.text, &entry::reads_as_decimal);
    target->setText(QString::fromStdString(pasted.write));
    if (pasted.refused) refused.push_back(*pasted.refused);
  }
  // Emitted once, after all fields are set and before the warning box opens.
  emit pasted();
  const std::string message =
      entry::refused_paste_message(refused, entry::filled_cell_count(utf8) - placed);
  if (!message.empty()) {
    dialogs_.warning(window_,
                     QString::fromUtf8(entry::PASTE_WARNING_TITLE.data(),
                                       static_cast<qsizetype>(entry::PASTE_WARNING_TITLE.size())),
                     QString::fromStdString(message));
  }
  return true;
}

bool FieldPaste::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress instead of triggering a
  // shortcut. Pasting only on the KeyPress keeps it to one paste, and returning true stops the
  // field's own.
  const bool paste_key =
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste);
  if (field == nullptr || !paste_key) return QObject::eventFilter(watched, event);
  event->accept();
  if (event->type() == QEvent::KeyPress) {
    (void)paste(field, QGuiApplication::clipboard()->text());
  }
  return true;
}

}  // namespace smeltwise::ui
