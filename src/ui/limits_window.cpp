/*
 * Lets the user edit the weights of the named materials and the production rate, and hands them on
 * as one set. The constructor lays out four fields per entry of rows_ and stores them in fields_
 * at the same index, so the two lists must stay in step. apply() walks both, reads into a copy of
 * limits_, and replaces limits_ and emits applied() once the last check has passed. OK and Enter
 * lead to apply(), Cancel and Escape to close(); both ways end in closeEvent(), which emits
 * closed().
 */
#include "ui/limits_window.hpp"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <optional>
#include <string>
#include <utility>

#include "calculation/charge_limits.hpp"
#include "common/number_text.hpp"
#include "ui/dialogs.hpp"
#include "ui/field_paste.hpp"
#include "ui/style.hpp"

namespace smeltwise::ui {
namespace {

// Indexed by the same column number as limit_fields() and each row of fields_, so a change of
// order here has to be made there too.
const std::array<QString, 4> kColumns{QStringLiteral("Min (MT)"), QStringLiteral("Max (MT)"),
                                      QStringLiteral("Stock (MT)"), QStringLiteral("Today (MT)")};

QString text_of(const std::optional<double>& value) {
  return value ? QString::fromStdString(shortest(*value)) : QString();
}

// Pointers to members let the constructor and apply() reach the weight of a column in a loop:
// index 2 is stock_mt, under the heading "Stock (MT)".
std::array<std::optional<double> optimiser::MaterialLimit::*, 4> limit_fields() {
  return {&optimiser::MaterialLimit::min_mt, &optimiser::MaterialLimit::max_mt,
          &optimiser::MaterialLimit::stock_mt, &optimiser::MaterialLimit::current_mt};
}

// Returns a reference so that apply() can resize and write the vector in place. Any number but 0
// selects the reductants and fluxes.
std::vector<optimiser::MaterialLimit>& grid_of(optimiser::ChargeLimits& limits, int grid) {
  return grid == 0 ? limits.ores : limits.reductants_fluxes;
}

QLabel* plain_label(QWidget* parent, const QString& text, const QFont& font) {
  auto* label = new QLabel(parent);
  // A QLabel guesses the format by default; plain text makes a material named "<b>Ore" show as
  // typed.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(font);
  return label;
}

}  // namespace

LimitsWindow::LimitsWindow(QWidget* parent, std::vector<NamedRow> rows,
                           optimiser::ChargeLimits limits, Dialogs& dialogs)
    : QWidget(parent, Qt::Window),
      rows_(std::move(rows)),
      limits_(std::move(limits)),
      dialogs_(dialogs) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8(LIMITS_TITLE));
  resize(640, 520);

  auto* column = new QVBoxLayout(this);
  column->addWidget(plain_label(
      this,
      QStringLiteral("Weights in MT for the Total MT of the charge. An empty field is no limit;\n"
                     "Today is the charge the furnace runs now, for the savings."),
      font_normal()));

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* table = new QWidget(scroll);
  auto* grid = new QGridLayout(table);
  scroll->setWidget(table);
  column->addWidget(scroll, 1);

  grid->addWidget(plain_label(table, QStringLiteral("Material"), font_bold()), 0, 0);
  for (int c = 0; c < FIELDS; ++c) {
    grid->addWidget(plain_label(table, kColumns[c], font_bold()), 0, c + 1, Qt::AlignHCenter);
  }
  int line = 1;
  // -1 matches no grid, so the first row gets a heading. Further headings follow a change of grid
  // number, which gives one per grid as long as rows_ keeps each grid's rows together.
  int shown_grid = -1;
  const auto fields = limit_fields();
  for (const NamedRow& named : rows_) {
    if (named.grid != shown_grid) {
      shown_grid = named.grid;
      grid->addWidget(plain_label(table, grid_heading(named.grid), font_of(10, true)), line++, 0, 1,
                      FIELDS + 1);
    }
    grid->addWidget(plain_label(table, named.name, font_normal()), line, 0);
    const auto& grid_limits = grid_of(limits_, named.grid);
    // The stored limits may be shorter than the grid; a row past their end starts from a default
    // MaterialLimit.
    const optimiser::MaterialLimit limit = static_cast<std::size_t>(named.row) < grid_limits.size()
                                               ? grid_limits[named.row]
                                               : optimiser::MaterialLimit{};
    std::array<QLineEdit*, FIELDS> edits{};
    for (int c = 0; c < FIELDS; ++c) {
      auto* edit = new QLineEdit(text_of(limit.*fields[c]), table);
      edit->setAccessibleName(named.name + QStringLiteral(", ") + kColumns[c]);
      edit->setMaximumWidth(110);
      grid->addWidget(edit, line, c + 1);
      edits[c] = edit;
    }
    fields_.push_back(edits);
    ++line;
  }
  if (rows_.empty()) {
    grid->addWidget(
        plain_label(table, QStringLiteral("No row of the grids has a name yet."), font_normal()),
        line++, 0, 1, FIELDS + 1);
  }
  // line is now one past the last used row. Stretching it, and the column after the four fields,
  // sends spare room below and to the right, so the rows stay packed together.
  grid->setRowStretch(line, 1);
  grid->setColumnStretch(FIELDS + 1, 1);

  auto* rate_row = new QHBoxLayout;
  rate_row->addWidget(
      plain_label(this, QStringLiteral("Production (MT of metal per month):"), font_normal()));
  production_ = new QLineEdit(text_of(limits_.production_mt_per_month), this);
  production_->setAccessibleName(QStringLiteral("Production, MT of metal per month"));
  production_->setMaximumWidth(140);
  rate_row->addWidget(production_);
  rate_row->addStretch(1);
  column->addLayout(rate_row);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ok_button_ = new QPushButton(QStringLiteral("OK"), this);
  cancel_button_ = new QPushButton(QStringLiteral("Cancel"), this);
  ok_button_->setDefault(true);
  buttons->addWidget(ok_button_);
  buttons->addWidget(cancel_button_);
  column->addLayout(buttons);
  connect(ok_button_, &QPushButton::clicked, this, [this] { (void)apply(); });
  connect(cancel_button_, &QPushButton::clicked, this, &QWidget::close);
  // Enter in any field is OK and Escape is Cancel, as in a dialog box.
  for (const auto& row : fields_) {
    for (QLineEdit* edit : row) {
      // A default button answers Enter only inside a QDialog; this window is a plain QWidget, so
      // each field is connected itself.
      connect(edit, &QLineEdit::returnPressed, this, [this] { (void)apply(); });
    }
  }
  connect(production_, &QLineEdit::returnPressed, this, [this] { (void)apply(); });
  // Limits kept in a spreadsheet paste as a block across the four fields and down the rows,
  // a decimal comma read as the point.
  std::vector<std::vector<QLineEdit*>> block;
  for (const auto& row : fields_) block.emplace_back(row.begin(), row.end());
  (void)new FieldPaste(this, std::move(block), dialogs_);
  (void)new FieldPaste(this, {{production_}}, dialogs_);
}

bool LimitsWindow::apply() {
  // Working on a copy carries over the rows that are not listed, and lets an early return leave
  // limits_ untouched.
  optimiser::ChargeLimits read = limits_;
  const auto fields = limit_fields();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const NamedRow& named = rows_[i];
    const QString place = row_place(named);
    optimiser::MaterialLimit limit;
    for (int c = 0; c < FIELDS; ++c) {
      // Two layers: the outer result fails on text that cannot be read, the inner optional is
      // empty when there is no limit.
      const auto value = calculation::read_limit_field(fields_[i][c]->text().toStdString());
      if (!value) {
        // The three texts go into one arg() call, which replaces all places at once; chained calls
        // would take a "%2" typed in a material name for a placeholder.
        dialogs_.error(this, QString::fromUtf8(LIMITS_TITLE),
                       QStringLiteral("%1, %2: %3")
                           .arg(place, kColumns[c], QString::fromStdString(value.error())));
        fields_[i][c]->setFocus();
        return false;
      }
      limit.*fields[c] = *value;
    }
    // Checked once all four weights are in, since it judges the row as a whole. The message names
    // no column, so the focus goes to the row's first field.
    if (const auto fault = optimiser::limit_fault(limit)) {
      dialogs_.error(this, QString::fromUtf8(LIMITS_TITLE),
                     QStringLiteral("%1: %2").arg(place, QString::fromStdString(*fault)));
      fields_[i][0]->setFocus();
      return false;
    }
    auto& grid_limits = grid_of(read, named.grid);
    // Grows the vector just far enough: row 4 with 2 entries stored resizes it to 5, and entries 2
    // and 3 get default limits.
    if (grid_limits.size() <= static_cast<std::size_t>(named.row)) {
      grid_limits.resize(static_cast<std::size_t>(named.row) + 1);
    }
    grid_limits[static_cast<std::size_t>(named.row)] = limit;
  }
  const auto rate = calculation::read_limit_field(production_->text().toStdString());
  if (!rate) {
    dialogs_.error(this, QString::fromUtf8(LIMITS_TITLE),
                   QStringLiteral("Production (MT of metal per month): %1")
                       .arg(QString::fromStdString(rate.error())));
    production_->setFocus();
    return false;
  }
  // An empty rate skips the range check; **rate unwraps the result and then the optional.
  if (*rate) {
    if (const auto range = optimiser::limit_range_fault(**rate, "MT per month")) {
      dialogs_.error(this, QString::fromUtf8(LIMITS_TITLE),
                     QStringLiteral("Production (MT of metal per month): %1")
                         .arg(QString::fromStdString(*range)));
      production_->setFocus();
      return false;
    }
  }
  read.production_mt_per_month = *rate;
  limits_ = read;
  // Emitted before close(), so receivers get the new limits ahead of closed() and while the window
  // still exists.
  emit applied(limits_);
  close();
  return true;
}

void LimitsWindow::keyPressEvent(QKeyEvent* event) {
  // Escape with a modifier held is left to the base class.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void LimitsWindow::closeEvent(QCloseEvent* event) {
  // this is still valid here: the deletion set by WA_DeleteOnClose comes after this event, so a
  // receiver can drop its pointer in time.
  emit closed(this);
  QWidget::closeEvent(event);
}

}  // namespace smeltwise::ui
