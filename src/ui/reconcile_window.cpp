/*
 * Runs the dialog in which a month of furnace production is typed, reconciled by the calculation
 * core, and its findings handed back as furnace settings. The constructor builds the fields, wires
 * them and fills them from the given month. read_month() turns the fields back into a month, and
 * both reconcile() and reject() pass through it before they emit month_read(). A successful
 * reconcile() stores the month and its result as a pair, which use_settings() needs, and enables
 * the button that any later edit or paste disables again. Fields are found by position, so the
 * order in which they are built, filled and read must stay the same.
 */
#include "ui/reconcile_window.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "calculation/charge_limits.hpp"
#include "common/number_text.hpp"
#include "entry/read_float.hpp"
#include "ui/dialogs.hpp"
#include "ui/field_paste.hpp"
#include "ui/style.hpp"

namespace smeltwise::ui {
namespace {

using chemistry::MAX_MONTH_FIGURE;

// Serves as column heading, as part of each field's accessible name and as the place named in a
// refusal, so the three read alike.
const QString kCharged = QStringLiteral("Charged (MT)");
// This title is also compared in build_figures() to tell the metal's mass from the slag's, and the
// constructor splits the paste groups by title, so the group titles must differ from one another.
const QString kMetal = QStringLiteral("Metal tapped");
const QString kSlag = QStringLiteral("Slag tapped");
// The figures' places in ReconcileWindow::figures_.
constexpr std::size_t METAL_FIRST = 0, SLAG_FIRST = 6, ENERGY = 10;

// The length is passed because a string_view need not end in a null character.
QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A figure as the month was given it: the text it was typed with, else its shortest text.
QString text_of(const std::optional<double>& value, std::string_view kept = {}) {
  // Without a value the result is empty and `kept` is ignored, so a leftover text cannot bring
  // back a figure that is no longer given.
  return value ? qs(chemistry::figure_text(*value, kept)) : QString();
}

// The view returned points into the map's own string: it holds only while that map lives and the
// entry is neither changed nor erased. A row without an entry gives an empty view.
std::string_view kept_text(const std::map<std::size_t, std::string>& texts, std::size_t row) {
  const auto it = texts.find(row);
  return it == texts.end() ? std::string_view() : std::string_view(it->second);
}

// A dash marks a value that was not found, so that it is not mistaken for a 0.
QString optional_fixed(const std::optional<double>& value, int decimals) {
  return value ? qs(fixed(*value, decimals)) : QStringLiteral("-");
}

// The format is set before the text, so a material name holding "<" or "&" is shown as typed and
// not taken for rich text. The label belongs to `parent`, which deletes it.
QLabel* plain_label(QWidget* parent, const QString& text, const QFont& font) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(font);
  return label;
}

QGroupBox* group_box(QWidget* parent, const QString& title) {
  auto* box = new QGroupBox(title, parent);
  box->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; color: %1; }")
                         .arg(QString::fromLatin1(LABEL_COLOR)));
  return box;
}

// A figure as typed: none when the field is empty; otherwise a number of 0 or more, as the
// limits read theirs, within what a sheet file holds, so that a month kept is a month saved.
Result<std::optional<double>> read_figure(const QString& text, bool zero_allowed, double highest,
                                          const QString& unit) {
  using Read = Result<std::optional<double>>;
  auto read = calculation::read_limit_field(text.toStdString());
  // A reading error and an empty field both pass through unchanged; past this line there is a
  // number to check.
  if (!read || !*read) return read;
  const double value = **read;
  // Whether 0 counts as a figure depends on the field: 0 MT of slag is accepted, 0 MT of metal or
  // 0 MWh is refused.
  if (value == 0 && !zero_allowed) {
    return Read::fail("give a figure above 0 " + unit.toStdString() + ", or leave it empty");
  }
  // The limit itself is allowed: with a highest of 100, 100 % is accepted and 100.5 % is refused
  // with both numbers in the message.
  if (value > highest) {
    return Read::fail(chemistry::setting_text(value) + " " + unit.toStdString() + " is above " +
                      chemistry::setting_text(highest) + " " + unit.toStdString());
  }
  return read;
}

}  // namespace

// The order matters: build_charged() and build_figures() create the fields, then the connections
// and paste helpers are made over them, and the figures are filled in last. The widgets and
// helpers are children of the dialog or of its widgets, so Qt deletes them with it. `dialogs` and
// `console` are kept as references and must outlive the window.
ReconcileWindow::ReconcileWindow(QWidget* parent, std::vector<NamedRow> rows, ReconcileSheet sheet,
                                 chemistry::MonthProduction month, Dialogs& dialogs,
                                 std::ostream& console)
    : QDialog(parent),
      rows_(std::move(rows)),
      sheet_(std::move(sheet)),
      given_(std::move(month)),
      dialogs_(dialogs),
      console_(console) {
  setWindowTitle(QString::fromLatin1(RECONCILE_TITLE));
  setModal(true);
  resize(960, 820);

  auto* column = new QVBoxLayout(this);
  column->addWidget(plain_label(
      this,
      QStringLiteral("The month as the books close it. An empty field is a figure not given; a "
                     "metal or a slag is given whole or not at all."),
      font_normal()));
  auto* inputs = new QHBoxLayout;
  // Fills charged_, one field per entry of rows_; the next call fills figures_. Both lists must be
  // complete before the loops below walk them.
  inputs->addWidget(build_charged(this), 1);
  inputs->addWidget(build_figures(this));
  // The rows charged take the height the results leave: a month of a whole grid is seen at once.
  column->addLayout(inputs, 1);
  column->addWidget(build_results(this));

  auto* buttons = new QHBoxLayout;
  reconcile_button_ = new QPushButton(QStringLiteral("&Reconcile"), this);
  use_button_ = new QPushButton(QStringLiteral("&Use These Settings"), this);
  close_button_ = new QPushButton(QStringLiteral("Close"), this);
  // Enter in a field reconciles; Use These Settings is never pressed by a stray Enter.
  reconcile_button_->setDefault(true);
  use_button_->setAutoDefault(false);
  close_button_->setAutoDefault(false);
  use_button_->setEnabled(false);
  buttons->addWidget(reconcile_button_);
  buttons->addWidget(use_button_);
  buttons->addStretch(1);
  buttons->addWidget(close_button_);
  column->addLayout(buttons);
  connect(reconcile_button_, &QPushButton::clicked, this, [this] { (void)reconcile(); });
  connect(use_button_, &QPushButton::clicked, this, &ReconcileWindow::use_settings);
  connect(close_button_, &QPushButton::clicked, this, &ReconcileWindow::reject);

  // Settings found from other figures than those typed are not the month's: a figure edited
  // after Reconcile withholds them until the month is reconciled again.
  std::vector<QLineEdit*> edits = charged_;
  // `edits` is a copy of charged_ with the other fields added, so charged_ itself keeps one field
  // per listed row.
  for (const Figure& figure : figures_) edits.push_back(figure.edit);
  for (QLineEdit* edit : edits) {
    // textEdited comes from the user's typing and not from setText(), so filling the fields by
    // code does not touch the button.
    connect(edit, &QLineEdit::textEdited, use_button_, [this] { use_button_->setEnabled(false); });
  }
  // A month kept in a spreadsheet pastes whole: a column of tonnes down the rows charged, a
  // metal's or a slag's analysis across its group.
  std::vector<std::vector<QLineEdit*>> charged_column;
  // The outer vector is the lines and the inner one the fields across a line: five materials make
  // five lines of one field, while the metal below makes one line of six.
  for (QLineEdit* edit : charged_) charged_column.push_back({edit});
  std::vector<FieldPaste*> pastes{new FieldPaste(this, std::move(charged_column), dialogs_)};
  // Takes runs of neighbouring figures with the same title: 0 to 5 are the metal, 6 to 9 the slag,
  // and 10, with its empty title, the energy alone. The inner loop moves on by at least one, since
  // a title equals itself, so the outer one ends.
  for (std::size_t k = 0; k < figures_.size();) {
    std::vector<QLineEdit*> group;
    const QString& title = figures_[k].group;
    for (; k < figures_.size() && figures_[k].group == title; ++k)
      group.push_back(figures_[k].edit);
    pastes.push_back(new FieldPaste(this, {std::move(group)}, dialogs_));
  }
  for (FieldPaste* paste : pastes) {
    // Text put in by code gives no textEdited, so a paste needs its own connection to withhold the
    // settings found from the earlier figures.
    connect(paste, &FieldPaste::pasted, use_button_, [this] { use_button_->setEnabled(false); });
  }
  // Both field lists must exist by now, as the month is written into them by index.
  fill_figures(given_);
}

// Lays out one line per named row and adds one field to charged_ for each, in the order of rows_.
// fill_figures() and read_month() rely on charged_[i] belonging to rows_[i], so headings and the
// empty-list message add nothing to it.
QWidget* ReconcileWindow::build_charged(QWidget* parent) {
  QGroupBox* box = group_box(parent, QStringLiteral("Tonnes charged over the month"));
  auto* outer = new QVBoxLayout(box);
  auto* scroll = new QScrollArea(box);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* table = new QWidget(scroll);
  auto* grid = new QGridLayout(table);
  scroll->setWidget(table);
  outer->addWidget(scroll);

  grid->addWidget(plain_label(table, QStringLiteral("Material"), font_bold()), 0, 0);
  grid->addWidget(plain_label(table, kCharged, font_bold()), 0, 1, Qt::AlignHCenter);
  int line = 1;
  // Matches no grid of the list, so the first row gets a heading too, also when it is of grid 0.
  int shown_grid = -1;
  for (const NamedRow& named : rows_) {
    if (named.grid != shown_grid) {
      shown_grid = named.grid;
      grid->addWidget(plain_label(table, grid_heading(named.grid), font_of(10, true)), line++, 0, 1,
                      2);
    }
    grid->addWidget(plain_label(table, named.name, font_normal()), line, 0);
    auto* edit = new QLineEdit(table);
    edit->setAccessibleName(named.name + QStringLiteral(", ") + kCharged);
    edit->setMaximumWidth(120);
    grid->addWidget(edit, line, 1);
    charged_.push_back(edit);
    ++line;
  }
  if (rows_.empty()) {
    grid->addWidget(
        plain_label(table, QStringLiteral("No row of the grids has a name yet."), font_normal()),
        line++, 0, 1, 2);
  }
  // The unused line after the last one takes the spare height, which keeps the rows together at
  // the top.
  grid->setRowStretch(line, 1);
  grid->setColumnStretch(0, 1);
  return box;
}

// Creates the metal, slag and energy fields and appends them to figures_ in that order. The
// positions must agree with METAL_FIRST, SLAG_FIRST and ENERGY, so a label added or moved here
// also changes those constants, the value lists in fill_figures() and the indices in read_month().
QWidget* ReconcileWindow::build_figures(QWidget* parent) {
  auto* host = new QWidget(parent);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  const auto add_group = [&](const QString& title, const QStringList& labels) {
    QGroupBox* box = group_box(host, title);
    auto* grid = new QGridLayout;
    box->setLayout(grid);
    for (int c = 0; c < labels.size(); ++c) {
      // The first label of a group is its mass in MT, the others are percentages up to 100.
      const bool mass = c == 0;
      // The metal is what every recovery is counted per; no slag tapped is a figure.
      figures_.push_back({title, labels[c], !(mass && title == kMetal),
                          mass ? MAX_MONTH_FIGURE : 100.0,
                          mass ? QStringLiteral("MT") : QStringLiteral("%"), nullptr});
      auto* label = plain_label(box, labels[c], font_bold());
      auto* edit = new QLineEdit(box);
      edit->setAccessibleName(title + QStringLiteral(", ") + labels[c]);
      edit->setMaximumWidth(mass ? 90 : 60);
      label->setBuddy(edit);
      grid->addWidget(label, 0, c, Qt::AlignHCenter | Qt::AlignBottom);
      grid->addWidget(edit, 1, c);
      // The entry was pushed with a null field above; it gets its field here, before anything
      // reads it.
      figures_.back().edit = edit;
    }
    column->addWidget(box);
  };
  // Six labels fill places 0 to 5, and the four of the slag 6 to 9, which leaves 10 for the
  // energy.
  add_group(kMetal, {QStringLiteral("MT"), QStringLiteral("Mn %"), QStringLiteral("Fe %"),
                     QStringLiteral("Si %"), QStringLiteral("P %"), QStringLiteral("C %")});
  add_group(kSlag, {QStringLiteral("MT"), QStringLiteral("MnO %"), QStringLiteral("FeO %"),
                    QStringLiteral("SiO2 %")});

  QGroupBox* energy = group_box(host, QStringLiteral("Energy"));
  auto* row = new QHBoxLayout(energy);
  // The energy has no group title, so this label alone has to name the field and its unit in a
  // refusal.
  const QString label = QStringLiteral("Energy metered (MWh)");
  auto* edit = new QLineEdit(energy);
  edit->setAccessibleName(label);
  edit->setMaximumWidth(120);
  auto* caption = plain_label(energy, label + QStringLiteral(":"), font_normal());
  caption->setBuddy(edit);
  row->addWidget(caption);
  row->addWidget(edit);
  row->addStretch(1);
  // The heat loss is counted per MWh metered: 0 is no meter reading.
  figures_.push_back({QString(), label, false, MAX_MONTH_FIGURE, QStringLiteral("MWh"), edit});
  column->addWidget(energy);
  column->addStretch(1);
  return host;
}

// Builds the result widgets with placeholder texts and tables without rows; show_reconciliation()
// fills them after each successful run. The headings here and the cells there must keep the same
// seven columns in the same order.
QWidget* ReconcileWindow::build_results(QWidget* parent) {
  QGroupBox* box = group_box(parent, QStringLiteral("Found from the month"));
  auto* column = new QVBoxLayout(box);
  table_ = new QTableWidget(0, 7, box);
  table_->setHorizontalHeaderLabels({QStringLiteral("Element"), QStringLiteral("Charged MT"),
                                     QStringLiteral("In metal MT"), QStringLiteral("Recovery"),
                                     QStringLiteral("Today's setting"),
                                     QStringLiteral("In slag MT"), QStringLiteral("Closure")});
  table_->setAccessibleName(QStringLiteral("Reconciliation"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Four elements and the header, without a scroll bar.
  table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() +
                         4 * table_->verticalHeader()->defaultSectionSize() +
                         2 * table_->frameWidth());
  column->addWidget(table_);
  summary_ = plain_label(box,
                         QStringLiteral("Reconcile finds the furnace's own recoveries and heat "
                                        "loss from the month's figures."),
                         font_normal());
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The carbon beside the metal and energy lines: the notes below keep their height.
  auto* beside = new QHBoxLayout;
  beside->addWidget(summary_);
  beside->addWidget(build_carbon(box), 1);
  column->addLayout(beside);
  notes_ = new QPlainTextEdit(box);
  notes_->setReadOnly(true);
  notes_->setAccessibleName(QStringLiteral("Changes and warnings"));
  notes_->setFont(font_normal());
  // The changes of every setting found and a few warnings without scrolling.
  notes_->setFixedHeight(9 * notes_->fontMetrics().lineSpacing() + 2 * notes_->frameWidth() + 8);
  column->addWidget(notes_);
  return box;
}

// The Carbon group's counterpart of the element table: show_carbon() writes its summary and its
// three columns in the order of the headings set here.
QWidget* ReconcileWindow::build_carbon(QWidget* parent) {
  QGroupBox* box = group_box(parent, QStringLiteral("Carbon"));
  auto* row = new QVBoxLayout(box);
  carbon_summary_ = plain_label(box,
                                QStringLiteral("Reconcile finds the carbon charged against what "
                                               "the metal and its reduction took."),
                                font_normal());
  carbon_summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  carbon_summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  row->addWidget(carbon_summary_);
  carbon_table_ = new QTableWidget(0, 3, box);
  carbon_table_->setHorizontalHeaderLabels({QStringLiteral("Reductant"),
                                            QStringLiteral("C kg per MT of metal"),
                                            QStringLiteral("Charged kg per MT of metal")});
  carbon_table_->setAccessibleName(QStringLiteral("Carbon per reductant"));
  carbon_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  carbon_table_->setSelectionMode(QAbstractItemView::NoSelection);
  carbon_table_->setFocusPolicy(Qt::NoFocus);
  carbon_table_->verticalHeader()->setVisible(false);
  // Row heights are not fitted to their contents, so a long reductant name is cut short on one
  // line instead of wrapping out of sight.
  carbon_table_->setWordWrap(false);
  // The name column takes the width that the two number columns, sized to their contents, leave
  // over.
  carbon_table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  carbon_table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  carbon_table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  // Two reductants without scrolling (coke and a coal); a month of more scrolls.
  carbon_table_->setFixedHeight(carbon_table_->horizontalHeader()->sizeHint().height() +
                                2 * carbon_table_->verticalHeader()->defaultSectionSize() +
                                2 * carbon_table_->frameWidth());
  row->addWidget(carbon_table_);
  return box;
}

// Replaces the whole content of the Carbon group, so nothing of an earlier reconciliation remains
// beside the new one.
void ReconcileWindow::show_carbon(const calculation::CarbonReconciliation& c) {
  carbon_summary_->setText(QStringList{
      QStringLiteral("Carbon charged: %1 MT, %2 kg per MT of metal")
          .arg(qs(fixed(c.charged_mt, 3)), qs(fixed(c.charged_kg_per_mt, 1))),
      QStringLiteral("Reduction %1 MT, metal %2 MT")
          .arg(qs(fixed(c.reduction_mt, 3)), qs(fixed(c.metal_mt, 3))),
      QStringLiteral("Carbon excess found: %1 (today's setting %2)")
          .arg(optional_fixed(c.excess_found, 4), qs(chemistry::setting_text(c.excess_setting))),
      QStringLiteral("Carbon charged %1 times today's need").arg(qs(fixed(c.ratio_to_need, 3)))}
                               .join(QLatin1Char('\n')));
  // A smaller count drops the surplus rows with their items, and setItem() below deletes the item
  // it replaces, so repeated runs do not pile up items.
  carbon_table_->setRowCount(static_cast<int>(c.reductants.size()));
  for (int row = 0; row < carbon_table_->rowCount(); ++row) {
    const calculation::ReductantCarbon& r = c.reductants[static_cast<std::size_t>(row)];
    const std::array<QString, 3> cells{qs(r.name), qs(fixed(r.carbon_kg_per_mt, 1)),
                                       qs(fixed(r.kg_per_mt, 1))};
    for (int col = 0; col < 3; ++col) {
      auto* item = new QTableWidgetItem(cells[static_cast<std::size_t>(col)]);
      item->setTextAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                      : Qt::AlignRight | Qt::AlignVCenter);
      carbon_table_->setItem(row, col, item);
    }
  }
}

// The reverse of read_month(): writes a month into the fields, using the text each figure was
// typed with where one was kept. What the month lacks leaves its field empty.
void ReconcileWindow::fill_figures(const chemistry::MonthProduction& month) {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const auto& list = rows_[i].grid == 0 ? month.ores_charged_mt : month.rfs_charged_mt;
    const auto& texts = rows_[i].grid == 0 ? month.texts.ores_charged : month.texts.rfs_charged;
    const auto r = static_cast<std::size_t>(rows_[i].row);
    // The month's list may be shorter than the grid, as read_month() cuts empty rows off its end.
    // A row past the end is a figure not given.
    charged_[i]->setText(r < list.size() ? text_of(list[r], kept_text(texts, r)) : QString());
  }
  // One place per entry of figures_, eleven in all. The metal and slag lists below must follow the
  // order of the labels in build_figures(), or a figure lands in another one's field.
  std::array<std::optional<double>, ENERGY + 1> values{};
  if (const auto& m = month.metal) {
    const std::array<double, 6> metal{m->mt, m->Mn, m->Fe, m->Si, m->P, m->C};
    for (std::size_t k = 0; k < metal.size(); ++k) values[METAL_FIRST + k] = metal[k];
  }
  if (const auto& s = month.slag) {
    const std::array<double, 4> slag{s->mt, s->MnO, s->FeO, s->SiO2};
    for (std::size_t k = 0; k < slag.size(); ++k) values[SLAG_FIRST + k] = slag[k];
  }
  values[ENERGY] = month.energy_mwh;
  std::array<std::string, ENERGY + 1> texts{};
  // The kept texts are copied even when the metal or slag is absent; text_of() ignores them where
  // there is no value.
  std::copy(month.texts.metal.begin(), month.texts.metal.end(), texts.begin() + METAL_FIRST);
  std::copy(month.texts.slag.begin(), month.texts.slag.end(), texts.begin() + SLAG_FIRST);
  texts[ENERGY] = month.texts.energy;
  for (std::size_t k = 0; k < figures_.size(); ++k) {
    figures_[k].edit->setText(text_of(values[k], texts[k]));
  }
}

// The field is focused and selected after the error box, so the next typing replaces the refused
// text. The result is false in every case, which lets a check return it directly.
bool ReconcileWindow::refuse(QLineEdit* edit, const QString& text) {
  dialogs_.error(this, QString::fromLatin1(RECONCILE_TITLE), text);
  edit->setFocus();
  edit->selectAll();
  return false;
}

// Reads the fields in their order on screen and stops at the first fault, so one attempt brings up
// one error box. The month is built in a local copy; given_ changes in the callers and only once
// the whole of it has been read.
std::optional<chemistry::MonthProduction> ReconcileWindow::read_month() {
  // Starting from the month last read keeps the tonnes of rows that have no field in this window.
  chemistry::MonthProduction month = given_;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const auto read =
        read_figure(charged_[i]->text(), true, MAX_MONTH_FIGURE, QStringLiteral("MT"));
    if (!read) {
      (void)refuse(
          charged_[i],
          QStringLiteral("%1, %2: %3").arg(row_place(rows_[i]), kCharged, qs(read.error())));
      return std::nullopt;
    }
    auto& list = rows_[i].grid == 0 ? month.ores_charged_mt : month.rfs_charged_mt;
    auto& texts = rows_[i].grid == 0 ? month.texts.ores_charged : month.texts.rfs_charged;
    const auto r = static_cast<std::size_t>(rows_[i].row);
    // The text kept for the earlier figure goes first; otherwise an emptied or retyped field would
    // keep a text that no longer belongs to it.
    texts.erase(r);
    if (*read) {
      // An empty result means there is no text to keep, and then no entry is made for the row.
      if (std::string kept = chemistry::text_to_keep(charged_[i]->text().toStdString(), **read);
          !kept.empty()) {
        texts[r] = std::move(kept);
      }
    }
    // The list grows only for a figure that is given. With a list of 2 and 12.5 typed for row 4,
    // it becomes 5 long, rows 2 and 3 hold nothing and row 4 holds 12.5; an empty field there
    // leaves it at 2.
    if (list.size() <= r) {
      if (!*read) continue;
      list.resize(r + 1);
    }
    // An empty field within the list clears the earlier figure.
    list[r] = *read;
  }
  // Rows at the end with nothing given add nothing to the month.
  for (auto* list : {&month.ores_charged_mt, &month.rfs_charged_mt}) {
    while (!list->empty() && !list->back()) list->pop_back();
  }

  std::array<std::optional<double>, ENERGY + 1> values{};
  for (std::size_t k = 0; k < figures_.size(); ++k) {
    const Figure& f = figures_[k];
    const auto read = read_figure(f.edit->text(), f.zero_allowed, f.highest, f.unit);
    if (!read) {
      // The label may itself contain "%", as in "Mn %". Passing both texts to one arg() call puts
      // them in together, so neither is searched for place markers.
      const QString place = f.group.isEmpty() ? f.label : f.group + QStringLiteral(", ") + f.label;
      (void)refuse(f.edit, QStringLiteral("%1: %2").arg(place, qs(read.error())));
      return std::nullopt;
    }
    values[k] = *read;
  }
  // A metal or slag with a figure missing reconciles nothing, and a sheet file cannot hold it.
  const auto whole = [&](std::size_t first, std::size_t count) {
    // Counts the figures given in the group. With MT and Fe % typed and the other four metal
    // fields empty the count is 2, so the group is refused and the focus goes to Mn %, the first
    // one missing.
    std::size_t given = 0;
    for (std::size_t k = first; k < first + count; ++k) given += values[k] ? 1 : 0;
    if (given == 0 || given == count) return true;
    QStringList labels;
    // The search below stays within the group, because the count has shown that at least one of
    // its figures is missing.
    std::size_t missing = first;
    while (values[missing]) ++missing;
    for (std::size_t k = first; k < first + count; ++k) labels << figures_[k].label;
    return refuse(figures_[missing].edit,
                  QStringLiteral("%1, %2: a value is needed (give all of %3, or none of them)")
                      .arg(figures_[first].group, figures_[missing].label,
                           labels.join(QStringLiteral(", "))));
  };
  // The metal is checked first, and when it is refused the slag is not checked, so two boxes never
  // follow each other.
  if (!whole(METAL_FIRST, SLAG_FIRST - METAL_FIRST) || !whole(SLAG_FIRST, ENERGY - SLAG_FIRST)) {
    return std::nullopt;
  }
  // The copy of given_ may still hold a metal whose fields have since been emptied.
  month.metal.reset();
  // The check above makes the first value stand for the group: when it is given, the other five
  // are too and can be read without a test.
  if (values[METAL_FIRST]) {
    month.metal = chemistry::MetalTapped{*values[0], *values[1], *values[2],
                                         *values[3], *values[4], *values[5]};
  }
  month.slag.reset();
  if (values[SLAG_FIRST]) {
    // Places 6 to 9 are SLAG_FIRST and the three after it, in the order MT, MnO, FeO, SiO2.
    month.slag = chemistry::SlagTapped{*values[6], *values[7], *values[8], *values[9]};
  }
  month.energy_mwh = values[ENERGY];
  std::array<std::string, ENERGY + 1> texts{};
  for (std::size_t k = 0; k < texts.size(); ++k) {
    // A text is kept only beside a value; the other places stay empty.
    if (values[k])
      texts[k] = chemistry::text_to_keep(figures_[k].edit->text().toStdString(), *values[k]);
  }
  // Cleared before the copies below, so a metal or slag that was emptied does not leave its old
  // texts in the month.
  month.texts.metal = {};
  month.texts.slag = {};
  if (month.metal)
    std::copy_n(texts.begin() + METAL_FIRST, month.texts.metal.size(), month.texts.metal.begin());
  if (month.slag)
    std::copy_n(texts.begin() + SLAG_FIRST, month.texts.slag.size(), month.texts.slag.begin());
  month.texts.energy = texts[ENERGY];
  return month;
}

// Works from the month passed in and the settings in sheet_, not from the fields. That lets
// use_settings() run the same month again after it has changed sheet_.furnace.
Result<calculation::Reconciliation> ReconcileWindow::reconcile_month(
    const chemistry::MonthProduction& month) const {
  // The target's Mn and Si read as the calculation reads them: they step HC SiMn's rates.
  const double mn = entry::read_float(sheet_.mn_text, console_);
  const double si = entry::read_float(sheet_.si_text, console_);
  return calculation::reconcile(
      {sheet_.product, sheet_.ore_rows, sheet_.rf_rows, month, sheet_.furnace, mn, si}, console_);
}

// Works in a fixed order: read the fields, hand the month on, calculate, and only then change what
// is shown. A failure at either step returns before the display is touched.
bool ReconcileWindow::reconcile() {
  const std::optional<chemistry::MonthProduction> month = read_month();
  if (!month) return false;
  // Kept and emitted before the calculation, so the figures typed are not lost when the core
  // refuses the month.
  given_ = *month;
  emit month_read(*month);
  const Result<calculation::Reconciliation> found = reconcile_month(*month);
  if (!found) {
    dialogs_.error(this, QString::fromLatin1(RECONCILE_TITLE), qs(found.error()));
    return false;
  }
  // Set only after success and together with shown_, which the next call stores, so that the two
  // belong to the same run.
  reconciled_month_ = *month;
  show_reconciliation(found.value());
  use_button_->setEnabled(true);
  return true;
}

// Writes one result into the tables, the summary and the notes, and keeps a copy of it in shown_.
// It leaves the Use button alone, as use_settings() also calls it and wants the button to stay
// disabled.
void ReconcileWindow::show_reconciliation(const calculation::Reconciliation& r) {
  shown_ = r;
  table_->setRowCount(static_cast<int>(r.elements.size()));
  for (int row = 0; row < table_->rowCount(); ++row) {
    const calculation::ElementReconciliation& e = r.elements[static_cast<std::size_t>(row)];
    // The order follows the headings set in build_results(). Recovery, slag tonnes and closure may
    // be absent and then show a dash.
    const std::array<QString, 7> cells{qs(e.element),
                                       qs(fixed(e.charged_mt, 3)),
                                       qs(fixed(e.in_metal_mt, 3)),
                                       optional_fixed(e.recovery, 4),
                                       qs(chemistry::setting_text(e.setting)),
                                       optional_fixed(e.in_slag_mt, 3),
                                       optional_fixed(e.closure, 4)};
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(cells[static_cast<std::size_t>(c)]);
      item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                    : Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(row, c, item);
    }
  }

  QStringList summary{
      QStringLiteral("%1: %2 MT of metal tapped")
          .arg(qs(chemistry::product_name(sheet_.product)), qs(fixed(r.metal_mt, 3)))};
  // Without a metered energy there is no loss line at all; with one, the loss can still be
  // missing, and the summary then points to the warnings.
  if (r.kwh_per_mt) {
    summary << QStringLiteral("Energy metered: %1 kWh per MT of metal")
                   .arg(qs(fixed(*r.kwh_per_mt, 1)));
    summary << (r.loss_kwh_per_mt
                    ? QStringLiteral("Heat loss: %1 kWh per MT of metal (today's setting %2)")
                          .arg(qs(fixed(*r.loss_kwh_per_mt, 1)),
                               qs(chemistry::setting_text(r.loss_setting)))
                    : QStringLiteral("Heat loss: none found (see the warnings)"));
  } else {
    summary << QStringLiteral("No energy metered: the heat loss is not reconciled");
  }
  summary_->setText(summary.join(QLatin1Char('\n')));
  show_carbon(r.carbon);

  QStringList notes;
  if (r.changes.empty()) {
    notes << QStringLiteral("The settings found are today's.");
  } else {
    notes << QStringLiteral("Use These Settings changes:");
    for (const std::string& change : r.changes) notes << QStringLiteral("  ") + qs(change);
  }
  notes << QString();
  if (r.warnings.empty()) {
    notes << QStringLiteral("Warnings: none");
  } else {
    notes << QStringLiteral("Warnings:");
    for (const std::string& warning : r.warnings)
      notes << QStringLiteral("  \u2022 ") + qs(warning);
  }
  notes_->setPlainText(notes.join(QLatin1Char('\n')));
}

void ReconcileWindow::use_settings() {
  // The method can also be called without a click, so it checks for itself. A disabled button
  // means that the figures were edited since, or that these settings were already handed on.
  if (!shown_ || !reconciled_month_ || !use_button_->isEnabled()) return;
  // A copy, because show_reconciliation() below overwrites shown_.
  const calculation::Reconciliation used = *shown_;
  emit settings_used(used.settings);
  // Later runs in this window now compare with the new settings instead of those it was opened
  // with.
  sheet_.furnace = used.settings;
  // Stays off until the next successful reconcile(), so the same result is not handed on twice.
  use_button_->setEnabled(false);
  const QString product = qs(chemistry::product_name(sheet_.product));
  QString text;
  // The message is built from the changes of the run just used; the repeated run below compares
  // with the new settings and has its own list.
  if (used.changes.empty()) {
    text = QStringLiteral(
               "The furnace settings of %1 hold the values found already: nothing "
               "changed.")
               .arg(product);
  } else {
    QStringList lines{
        QStringLiteral("The furnace settings of %1 now hold the values found:").arg(product)};
    for (const std::string& change : used.changes) lines << QStringLiteral("\u2022 ") + qs(change);
    text = lines.join(QLatin1Char('\n'));
  }
  // The table's today's settings are the ones just put in.
  if (const auto again = reconcile_month(*reconciled_month_)) show_reconciliation(again.value());
  // Comes after the table is refreshed, so the window behind the box already shows the new
  // settings.
  dialogs_.information(this, QString::fromLatin1(RECONCILE_TITLE), text);
}

// Reads the month even if nothing was edited. Returning without the base call keeps the dialog
// open, with the focus on the field that read_month() refused.
void ReconcileWindow::reject() {
  const std::optional<chemistry::MonthProduction> month = read_month();
  if (!month) return;
  given_ = *month;
  emit month_read(*month);
  // The base class does the closing, so the month has to be handed on before this call.
  QDialog::reject();
}

}  // namespace smeltwise::ui
