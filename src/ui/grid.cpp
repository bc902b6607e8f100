/*
 * Builds a table of line edits with a Reset button per row and keeps the worked-out cells in step
 * with the typed ones. One event filter serves all fields: it finds the field's Binding,
 * recalculates the row on key release or focus loss, and turns paste keys into a delayed
 * paste_from_clipboard. That paste empties the rows it touches, writes the cells, recalculates,
 * and then reports refused texts by signal. The constructor must fill entries_ and bindings_
 * before the bind methods run, since these walk both.
 */
#include "ui/grid.hpp"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <exception>
#include <stdexcept>
#include <string>

#include "entry/derived_columns.hpp"
#include "entry/keystroke_rules.hpp"
#include "entry/paste_layout.hpp"
#include "entry/refused_paste.hpp"
#include "ui/field_rules.hpp"
#include "ui/style.hpp"

namespace smeltwise::ui {

namespace {

// The whole name when the field cannot show it, else nothing.
QString name_tooltip(const QLineEdit& field, const QString& text) {
  const QMargins margins = field.textMargins();
  // The frame and the text's own inner margin of the style, as QLineEdit draws them.
  constexpr int kInner = 8;
  // With no text margins a field 180 pixels wide has 172 for its text: a name 172 wide gets no
  // tooltip, one 173 wide does.
  const int room = field.width() - margins.left() - margins.right() - kInner;
  return field.fontMetrics().horizontalAdvance(text) > room ? text : QString();
}

// Both widths count digits of the field's font, not pixels; field_width converts them.
constexpr int NAME_WIDTH_CHARS = 22;
constexpr int NUMERIC_WIDTH_CHARS = 6;

// These lists are compared with whole column titles, so a column spelt differently in the layout
// gets no trigger.
const QStringList OXIDE_COLUMNS{"MnO %", "MnO2 %", "FeO %", "Fe2O3 %", "SiO2 %", "P2O5 %", "SO3 %"};
const QStringList RATIO_INPUTS{"Mn %", "Fe %"};
// The columns the recalculation after a paste writes from the oxides.
const QStringList ELEMENT_COLUMNS{"Mn %", "Fe %", "Si %", "P %", "S %"};

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Width of a field that shows `chars` digits of its font, as a character-sized entry does.
int field_width(const QFont& font, int chars) {
  const QFontMetrics metrics(font);
  // The 12 pixels leave space around the text: with digits 8 pixels wide, 6 of them give 6 * 8 +
  // 12 = 60.
  return metrics.horizontalAdvance(QString(chars, QLatin1Char('0'))) + 12;
}

}  // namespace

// The initializers read the grid_layout argument and not layout_, because layout_ is declared
// after most members and is not yet built when they are set. A name column that is not found falls
// back to column 0. The base starts without a parent because frame_ does not exist at that point.
Grid::Grid(QWidget* root_window, const chemistry::GridLayout& grid_layout, std::ostream& console)
    : QObject(nullptr),
      root_(root_window),
      frame_(new QGroupBox(qs(grid_layout.title), root_window)),
      rows_(grid_layout.rows),
      name_col_index_(grid_layout.column_index(grid_layout.name_column).value_or(0)),
      ratio_col_index_(grid_layout.ratio_column
                           ? grid_layout.column_index(*grid_layout.ratio_column)
                           : std::nullopt),
      layout_(grid_layout),
      title_(qs(grid_layout.title)),
      console_(console) {
  // The grid lives as long as its frame.
  setParent(frame_);
  for (std::string_view c : layout_.columns) columns_.append(qs(c));
  const QString& title = title_;

  // Only the frame's own title: a style sheet on a group box does not pass on to its fields.
  frame_->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; color: %1; }")
                            .arg(QString::fromLatin1(LABEL_COLOR)));
  auto* layout = new QGridLayout(frame_);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setHorizontalSpacing(4);
  layout->setVerticalSpacing(4);

  const int column_count = static_cast<int>(columns_.size());
  for (int c = 0; c < column_count; ++c) {
    auto* label = new QLabel(columns_[c], frame_);
    style_label(label);
    // Layout row 0 holds the titles, so grid row r sits in layout row r + 1, and the Reset buttons
    // take the column after the last field.
    layout->addWidget(label, 0, c, Qt::AlignHCenter | Qt::AlignBottom);
  }
  auto* reset_title = new QLabel(QStringLiteral("Reset"), frame_);
  style_label(reset_title);
  layout->addWidget(reset_title, 0, column_count, Qt::AlignHCenter | Qt::AlignBottom);

  // The last widget placed, carried across rows so that Tab runs through a row's fields, its Reset
  // button and on to the next row.
  QWidget* previous = nullptr;
  for (int r = 0; r < rows_; ++r) {
    std::vector<QLineEdit*> row_fields;
    for (int c = 0; c < column_count; ++c) {
      auto* field = new QLineEdit(frame_);
      if (c == name_col_index_) {
        field->setFixedWidth(field_width(field->font(), NAME_WIDTH_CHARS));
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // A name longer than the field shows whole in its tooltip; typed, pasted or loaded.
        connect(field, &QLineEdit::textChanged, field,
                [field](const QString& text) { field->setToolTip(name_tooltip(*field, text)); });
      } else {
        field->setFont(font_bold());
        field->setFixedWidth(field_width(font_bold(), NUMERIC_WIDTH_CHARS));
        field->setAlignment(Qt::AlignCenter);
        // This rule governs typing as well as clear_and_write. The name field gets no validator
        // and therefore takes any text.
        apply_rule(field, &entry::validate_grid_numeric);
      }
      // Rows are counted from 1 here and from 0 in the code. The paste names a refused cell by
      // this text.
      field->setAccessibleName(
          QStringLiteral("%1 row %2, %3").arg(title).arg(r + 1).arg(columns_[c]));
      layout->addWidget(field, r + 1, c, Qt::AlignHCenter);
      if (previous != nullptr) QWidget::setTabOrder(previous, field);
      previous = field;
      row_fields.push_back(field);
      // Both trigger flags start false; bind_ratio_updates and bind_oxide_updates set them once
      // all fields are registered.
      bindings_.insert(field, Binding{r, c, false, false});
    }
    auto* reset = new QPushButton(QStringLiteral("Reset"), frame_);
    style_action_button(reset);
    reset->setFixedWidth(field_width(font_bold(), NUMERIC_WIDTH_CHARS));
    reset->setAccessibleName(QStringLiteral("%1 row %2, Reset").arg(title).arg(r + 1));
    layout->addWidget(reset, r + 1, column_count, Qt::AlignHCenter);
    QWidget::setTabOrder(previous, reset);
    previous = reset;
    connect(reset, &QPushButton::clicked, this, [this, r] { reset_row(r); });
    reset_buttons_.push_back(reset);
    entries_.push_back(std::move(row_fields));
  }

  if (ratio_col_index_) {
    for (int r = 0; r < rows_; ++r) {
      QLineEdit* ratio = entries_[r][*ratio_col_index_];
      // Read-only stops typing only: clear_and_write and reset_row still change the ratio.
      ratio->setReadOnly(true);
      // Looks like what it is: a shown value, not an input.
      QPalette palette = ratio->palette();
      palette.setColor(QPalette::Base, palette.color(QPalette::Window));
      ratio->setPalette(palette);
    }
    bind_ratio_updates();
  }
  if (layout_.derives_from_oxides) bind_oxide_updates();
  bind_paste_events();
}

QList<QWidget*> Grid::tab_chain() const {
  QList<QWidget*> chain;
  for (int r = 0; r < rows_; ++r) {
    for (QLineEdit* f : entries_[static_cast<std::size_t>(r)]) chain.append(f);
    chain.append(reset_buttons_[static_cast<std::size_t>(r)]);
  }
  return chain;
}

int Grid::column_index(const QString& title) const {
  // indexOf gives -1 for an unknown title, which field() turns into nullptr.
  return static_cast<int>(columns_.indexOf(title));
}

QLineEdit* Grid::field(int row, const QString& title) const {
  const int c = column_index(title);
  if (row < 0 || row >= rows_ || c < 0) return nullptr;
  return entries_[row][c];
}

entry::FieldTexts Grid::row_texts(int row) const {
  entry::FieldTexts texts;
  for (std::size_t c = 0; c < layout_.columns.size(); ++c) {
    // columns_ was filled from layout_.columns in order, so the same index finds both the title
    // and its field.
    texts.emplace(std::string(layout_.columns[c]), entries_[row][c]->text().toStdString());
  }
  return texts;
}

std::vector<entry::FieldTexts> Grid::all_row_texts() const {
  std::vector<entry::FieldTexts> all;
  all.reserve(static_cast<std::size_t>(rows_));
  for (int r = 0; r < rows_; ++r) all.push_back(row_texts(r));
  return all;
}

void Grid::reset_row(int row) {
  if (row < 0 || row >= rows_) return;
  // clear() empties a read-only field as well, so the ratio needs no change of state.
  for (QLineEdit* field : entries_[row]) field->clear();
}

void Grid::update_ratio(int row) {
  if (!ratio_col_index_ || row < 0 || row >= rows_) return;
  const QLineEdit* mn = field(row, QStringLiteral("Mn %"));
  const QLineEdit* fe = field(row, QStringLiteral("Fe %"));
  // A grid without one of the two columns passes an empty text for it. When ratio_text returns
  // nothing, the ratio shown is left as it is.
  const std::optional<std::string> text = entry::ratio_text(
      mn ? mn->text().toStdString() : std::string(), fe ? fe->text().toStdString() : std::string());
  if (text) clear_and_write(entries_[row][*ratio_col_index_], QString::fromStdString(*text));
}

void Grid::recalc_from_oxides(int row) {
  if (row < 0 || row >= rows_) return;
  // The row is read in full before anything is written, so a cell written below cannot influence
  // the others.
  const std::vector<entry::FieldWrite> writes =
      entry::recalc_from_oxides(row_texts(row), layout_.columns, layout_.ratio_column);
  for (const auto& [title, text] : writes) {
    // A title that has no column in this grid is skipped.
    if (QLineEdit* target = field(row, QString::fromStdString(title))) {
      clear_and_write(target, QString::fromStdString(text));
    }
  }
}

void Grid::bind_ratio_updates() {
  for (auto it = bindings_.begin(); it != bindings_.end(); ++it) {
    if (RATIO_INPUTS.contains(columns_[it->col])) it->ratio_trigger = true;
  }
}

void Grid::bind_oxide_updates() {
  for (auto it = bindings_.begin(); it != bindings_.end(); ++it) {
    if (OXIDE_COLUMNS.contains(columns_[it->col])) it->oxide_trigger = true;
  }
}

void Grid::bind_paste_events() {
  // A second pass would connect the menu handler again and open two menus for one request.
  if (paste_bound_) return;
  paste_bound_ = true;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c) {
      QLineEdit* f = entries_[r][c];
      f->installEventFilter(this);
      // Spreadsheet rows dropped or pasted from the context menu would land in the one field
      // with their tabs: the menu's Paste runs the grid's paste instead, and drops are refused.
      f->setAcceptDrops(false);
      f->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(f, &QLineEdit::customContextMenuRequested, this, [this, f, r, c](const QPoint& at) {
        QMenu* menu = f->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Qt names its entry with its own translated text; a read-only field has none.
        const QString paste_text = QLineEdit::tr("&Paste");
        QAction* paste = nullptr;
        for (QAction* action : menu->actions()) {
          // Compared by its beginning, because Qt may append the shortcut to the entry's text.
          if (action->text().startsWith(paste_text)) paste = action;
        }
        if (paste != nullptr) {
          // Without this the entry would also run Qt's own paste into the single field.
          disconnect(paste, &QAction::triggered, nullptr, nullptr);
        } else {
          paste = menu->addAction(paste_text);
        }
        paste->setObjectName(QStringLiteral("grid-paste"));
        // Qt greys the entry out when there is nothing to paste. Here it stays enabled, and
        // paste_from_clipboard reports a clipboard without text on the console.
        paste->setEnabled(true);
        connect(paste, &QAction::triggered, this, [this, r, c] { (void)handle_paste(r, c); });
        // popup() returns at once while the menu is still open; the delete-on-close attribute set
        // above frees it afterwards.
        menu->popup(f->mapToGlobal(at));
      });
    }
  }
}

const Grid::Binding* Grid::binding_of(const QObject* watched) const {
  const auto it = bindings_.constFind(watched);
  // The pointer leads into bindings_ and holds only as long as that hash is not changed; nullptr
  // means the object is not a field of this grid.
  return it == bindings_.constEnd() ? nullptr : &*it;
}

void Grid::run_row_triggers(const Binding& binding) {
  // The oxide and ratio title lists share no title, so a field has at most one flag set. The oxide
  // branch needs no update_ratio, since recalc_from_oxides is given the ratio column too.
  if (binding.oxide_trigger) {
    recalc_from_oxides(binding.row);
  } else if (binding.ratio_trigger) {
    update_ratio(binding.row);
  }
}

bool Grid::eventFilter(QObject* watched, QEvent* event) {
  const Binding* binding = binding_of(watched);
  if (binding == nullptr) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Claim the paste keys before any shortcut of the window can take them, so they arrive
      // here as a key press.
      if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        event->accept();
        return true;
      }
      break;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Returning true keeps the key from the line edit, which would otherwise put the whole
      // clipboard text into this one field.
      if (key->matches(QKeySequence::Paste)) return handle_paste(binding->row, binding->col);
      // In the name column a comma is ordinary text and passes through.
      if (binding->col != name_col_index_ &&
          comma_key_writes_point(static_cast<QLineEdit*>(watched), *key)) {
        return true;
      }
      break;
    }
    case QEvent::KeyRelease:
    case QEvent::FocusOut: {
      // On release the typed character is already in the field, so the row is worked out from the
      // new text. Leaving the field covers changes that came without a key. The event still goes
      // on to the field afterwards.
      const Binding copy = *binding;
      run_row_triggers(copy);
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

bool Grid::handle_paste(int row, int col) {
  // The delay lets the key or menu event finish before the fields are rewritten. With the grid as
  // context, the call is dropped if the grid is destroyed first. The true returned below says the
  // key was handled, not that the paste succeeded.
  QTimer::singleShot(1, this, [this, row, col] { (void)paste_from_clipboard(row, col); });
  return true;
}

bool Grid::paste_from_clipboard(int start_row, int start_col) {
  try {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // Thrown so that a clipboard without text takes the same path to the console as other
    // failures.
    if (mime == nullptr || !mime->hasText()) {
      throw std::runtime_error("the clipboard holds no text");
    }
    QString text = mime->text();
    // One spreadsheet row per line, whatever line ends the platform delivered.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Must follow the replacement of the pair: done first, it would turn "a\r\nb" into "a\n\nb"
    // and put an empty row between the two.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    const std::optional<entry::PasteLayout> layout = entry::paste_layout(
        text.toStdString(), static_cast<std::size_t>(start_row),
        static_cast<std::size_t>(start_col), static_cast<std::size_t>(rows_),
        static_cast<std::size_t>(columns_.size()),
        ratio_col_index_ ? std::optional<std::size_t>(static_cast<std::size_t>(*ratio_col_index_))
                         : std::nullopt);
    // Nothing has been reset yet, so the grid keeps its contents when there is no layout.
    if (!layout) return false;

    // The range excludes its end: first 2 and end 5 reset and recalculate rows 2, 3 and 4.
    const int first = static_cast<int>(layout->first_reset_row);
    const int end = static_cast<int>(layout->end_reset_row);
    // Whole rows are emptied, also the columns the paste does not reach, so no old figure is left
    // beside the new ones to enter the recalculation.
    for (int r = first; r < end; ++r) reset_row(r);
    std::vector<entry::RefusedText> refused;
    for (const entry::CellWrite& write : layout->writes) {
      QLineEdit* target = entries_[write.row][write.col];
      if (static_cast<int>(write.col) == name_col_index_) {
        // Names are written as they come, with no number reading and no refusal.
        clear_and_write(target, QString::fromStdString(write.text));
        continue;
      }
      const entry::PastedText pasted = entry::paste_text(target->accessibleName().toStdString(),
                                                         write.text, &entry::validate_grid_numeric);
      // Written even when the text was refused; the cell then holds whatever paste_text gives for
      // it, as far as the field's rule accepts it.
      clear_and_write(target, QString::fromStdString(pasted.write));
      // An element column's pasted value gives way to the one worked out from the oxides
      // whether it was read or not: its refusal loses nothing and is not named.
      const bool rewritten =
          layout_.derives_from_oxides && ELEMENT_COLUMNS.contains(columns_[write.col]);
      if (pasted.refused && !rewritten) refused.push_back(*pasted.refused);
    }
    // The program's own writes raise no key event, so the filter does not recalculate after them
    // and it has to be done here, once all cells of the rows are in place.
    for (int r = first; r < end; ++r) recalc_from_oxides(r);
    if (!refused.empty()) {
      // Sent after the recalculation, so a receiver that opens a warning box does so over finished
      // rows.
      emit paste_refused(QString::fromStdString(entry::refused_paste_message(refused)));
    }
    // Refused texts do not count as failure; the paste itself went through.
    return true;
  } catch (const std::exception& e) {
    // Caught here because the call comes from a timer, and exceptions must not pass through Qt's
    // event loop.
    console_ << "Paste error: " << e.what() << std::endl;
    return false;
  }
}

}  // namespace smeltwise::ui
