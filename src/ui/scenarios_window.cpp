/*
 * Edits named sets of price changes as plain texts and lays the calculated result of each beside
 * that of the unchanged sheet. The drafts are the working copy: the fields show the draft at
 * current_, and switching rows writes the fields back before the next draft is loaded, with
 * current_ at -1 meaning that no draft is on show. Both comparing and accepting go through
 * edited(), which turns the drafts into JSON and has the sheet's parser check them, so nothing
 * unchecked is calculated or handed on. A comparison is kept once it has run, and the export
 * writes that kept one. The caller learns of the edits through the scenarios_kept signal, sent on
 * a successful accept.
 */
#include "ui/scenarios_window.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <charconv>
#include <utility>

#include "calculation/xlsx_report.hpp"
#include "common/number_text.hpp"
#include "plan/plan_workbook.hpp"
#include "sheet/scenarios_section.hpp"
#include "ui/dialogs.hpp"
#include "ui/style.hpp"
#include "ui/workbook_export.hpp"

namespace smeltwise::ui {
namespace {

using Json = nlohmann::ordered_json;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Makes a read-only table item, with figures aligned right so that their decimals line up. The
// item has no owner until setItem hands it to a table.
QTableWidgetItem* cell(const QString& text, bool figure) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  item->setTextAlignment((figure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  return item;
}

QString signed_number(double v, int decimals) {
  return QString::fromStdString(signed_fixed(v, decimals));
}

}  // namespace

// Turns the scenarios into drafts of text, builds the widgets, connects them and then selects the
// first scenario. The services are copied, but dialogs is kept by reference and has to outlive the
// window. The input function is stored, not called, so that a later comparison sees the sheet of
// that moment.
ScenariosWindow::ScenariosWindow(QWidget* parent, const std::vector<plan::Scenario>& scenarios,
                                 std::vector<std::string> materials,
                                 std::function<calculation::CalculationInput()> input,
                                 const optimiser::OptimizeServices& services, Dialogs& dialogs)
    : QDialog(parent),
      materials_(std::move(materials)),
      input_(std::move(input)),
      services_(services),
      dialogs_(dialogs) {
  setWindowTitle(QString::fromUtf8(SCENARIOS_TITLE));
  resize(1000, 720);
  for (const plan::Scenario& s : scenarios) {
    // An unset energy price becomes an empty text, which edited() turns back into a missing entry,
    // so that "none given" survives the round trip.
    Draft d{qs(s.name), {}, s.price_per_kwh ? qs(shortest(*s.price_per_kwh)) : QString()};
    for (const auto& [name, change] : s.prices)
      d.prices.emplace_back(qs(name), qs(plan::change_text(change)));
    drafts_.push_back(std::move(d));
  }

  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Scenarios"), this));
  list_ = new QListWidget(this);
  list_->setAccessibleName(QStringLiteral("Scenarios"));
  left->addWidget(list_, 1);
  auto* list_buttons = new QHBoxLayout;
  auto* add = new QPushButton(QStringLiteral("Add"), this);
  auto* remove = new QPushButton(QStringLiteral("Remove"), this);
  list_buttons->addWidget(add);
  list_buttons->addWidget(remove);
  left->addLayout(list_buttons);
  top->addLayout(left, 1);

  auto* right = new QGridLayout;
  right->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
  name_ = new QLineEdit(this);
  name_->setAccessibleName(QStringLiteral("Scenario name"));
  right->addWidget(name_, 0, 1, 1, 2);
  prices_ = new QTableWidget(0, 2, this);
  prices_->setObjectName(QStringLiteral("scenario_prices"));
  prices_->setHorizontalHeaderLabels(
      {QStringLiteral("Material"), QStringLiteral("New price or change (e.g. 410 or +10%)")});
  prices_->verticalHeader()->setVisible(false);
  prices_->horizontalHeader()->setStretchLastSection(true);
  prices_->setColumnWidth(0, 320);
  right->addWidget(prices_, 1, 0, 1, 3);
  auto* add_price_button = new QPushButton(QStringLiteral("Add Price"), this);
  auto* remove_price_button = new QPushButton(QStringLiteral("Remove Price"), this);
  right->addWidget(add_price_button, 2, 0);
  right->addWidget(remove_price_button, 2, 1);
  right->addWidget(new QLabel(QStringLiteral("Energy price per kWh (empty: the sheet's):"), this),
                   3, 0, 1, 2);
  kwh_ = new QLineEdit(this);
  kwh_->setAccessibleName(QStringLiteral("Energy price per kWh"));
  right->addWidget(kwh_, 3, 2);
  top->addLayout(right, 2);
  outer->addLayout(top, 2);

  auto* compare_row = new QHBoxLayout;
  compare_button_ = new QPushButton(QStringLiteral("COMPARE"), this);
  style_action_button(compare_button_);
  export_button_ = new QPushButton(QStringLiteral("EXPORT TO WORKBOOK"), this);
  style_action_button(export_button_);
  // There is nothing to export until compare() has stored a result.
  export_button_->setEnabled(false);
  compare_row->addStretch(1);
  compare_row->addWidget(compare_button_);
  compare_row->addWidget(export_button_);
  compare_row->addStretch(1);
  outer->addLayout(compare_row);
  comparison_view_ = new QTableWidget(this);
  comparison_view_->setObjectName(QStringLiteral("scenario_comparison"));
  comparison_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  comparison_view_->verticalHeader()->setVisible(false);
  outer->addWidget(comparison_view_, 3);
  notes_ = new QLabel(this);
  notes_->setWordWrap(true);
  outer->addWidget(notes_);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  outer->addWidget(box);

  connect(add, &QPushButton::clicked, this, &ScenariosWindow::add_scenario);
  connect(remove, &QPushButton::clicked, this, &ScenariosWindow::remove_scenario);
  connect(add_price_button, &QPushButton::clicked, this, &ScenariosWindow::add_price);
  connect(remove_price_button, &QPushButton::clicked, this, &ScenariosWindow::remove_price);
  // editingFinished also comes when the field merely loses the focus, so an unchanged name is
  // passed over. The name goes through rename_scenario() alone; store_current() does not read it.
  connect(name_, &QLineEdit::editingFinished, this, [this] {
    if (current_ >= 0 && name_->text() != drafts_[static_cast<std::size_t>(current_)].name)
      (void)rename_scenario(name_->text());
  });
  // The order matters: load() moves current_ and overwrites the fields, so the old draft has to
  // take their texts first.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    store_current();
    load(row);
  });
  connect(compare_button_, &QPushButton::clicked, this, &ScenariosWindow::compare);
  connect(export_button_, &QPushButton::clicked, this, &ScenariosWindow::export_workbook);
  connect(box, &QDialogButtonBox::accepted, this, &ScenariosWindow::accept);
  connect(box, &QDialogButtonBox::rejected, this, &ScenariosWindow::reject);

  for (const Draft& d : drafts_) list_->addItem(d.name);
  // This fires currentRowChanged. current_ is still -1, so the empty fields are not stored over
  // the first draft before it loads.
  if (!drafts_.empty()) list_->setCurrentRow(0);
  // With no scenarios no row signal comes, and this call with row -1 is what disables the fields.
  // Otherwise it repeats the load, which is harmless because load() empties the price table first.
  load(list_->currentRow());
}

// Appends a row whose material is a combo box laid over the cell and whose change is an ordinary
// item. read_fields() relies on this layout: column 0 has a widget, column 1 an item.
void ScenariosWindow::add_price_row(const QString& material, const QString& change) {
  const int r = prices_->rowCount();
  prices_->insertRow(r);
  auto* names = new QComboBox(prices_);
  for (const std::string& m : materials_) names->addItem(qs(m));
  // A name the grids no longer hold stays, so that the check can name it.
  if (names->findText(material) < 0) names->addItem(material);
  // The box is not editable, so setCurrentText selects an entry that exists and would otherwise
  // change nothing; an unknown name has to be added before this.
  names->setCurrentText(material);
  prices_->setCellWidget(r, 0, names);
  prices_->setItem(r, 1, new QTableWidgetItem(change));
}

// Replaces the draft's prices and energy price with the texts as typed, unchecked and untrimmed.
// The name is left alone, since rename_scenario() keeps it up to date in the draft.
void ScenariosWindow::read_fields(Draft& d) const {
  d.prices.clear();
  for (int r = 0; r < prices_->rowCount(); ++r) {
    const auto* names = qobject_cast<QComboBox*>(prices_->cellWidget(r, 0));
    const QTableWidgetItem* item = prices_->item(r, 1);
    d.prices.emplace_back(names ? names->currentText() : QString(),
                          item ? item->text() : QString());
  }
  d.kwh = kwh_->text();
}

// Saves the fields into the draft on show. Setting current_ to -1 beforehand turns this into a
// no-op, which add_scenario() and remove_scenario() use to keep the fields from landing in the
// wrong draft.
void ScenariosWindow::store_current() {
  if (current_ < 0 || static_cast<std::size_t>(current_) >= drafts_.size()) return;
  read_fields(drafts_[static_cast<std::size_t>(current_)]);
}

// Shows the draft at index. An index outside the drafts, such as the list's -1 for no selection,
// sets current_ to -1 and leaves the fields empty and disabled. This check keeps current_ either
// -1 or a valid index for the methods that use it unchecked.
void ScenariosWindow::load(int index) {
  current_ = index >= 0 && static_cast<std::size_t>(index) < drafts_.size() ? index : -1;
  prices_->setRowCount(0);
  const bool any = current_ >= 0;
  name_->setEnabled(any);
  prices_->setEnabled(any);
  kwh_->setEnabled(any);
  if (!any) {
    name_->clear();
    kwh_->clear();
    return;
  }
  const Draft& d = drafts_[static_cast<std::size_t>(current_)];
  name_->setText(d.name);
  for (const auto& [material, change] : d.prices) add_price_row(material, change);
  kwh_->setText(d.kwh);
}

void ScenariosWindow::add_scenario() {
  store_current();
  // Counting starts one past the number of drafts and goes up while the name is taken: with
  // "Scenario 1" and "Scenario 3" it starts at 3, finds that used and settles on "Scenario 4".
  int n = static_cast<int>(drafts_.size()) + 1;
  const auto taken = [this](const QString& name) {
    for (const Draft& d : drafts_)
      if (d.name == name) return true;
    return false;
  };
  while (taken(QStringLiteral("Scenario %1").arg(n))) ++n;
  // The draft has to exist before its row is selected, because the selection loads it by index.
  drafts_.push_back({QStringLiteral("Scenario %1").arg(n), {}, {}});
  list_->addItem(drafts_.back().name);
  current_ = -1;  // the new row loads from its draft, not over it
  list_->setCurrentRow(list_->count() - 1);
}

void ScenariosWindow::remove_scenario() {
  const int row = list_->currentRow();
  if (row < 0) return;
  current_ = -1;  // what the fields hold goes with it
  // Drafts and list rows share their indexes, so both lose the same position.
  drafts_.erase(drafts_.begin() + row);
  delete list_->takeItem(row);
  // Taking the item out can itself fire currentRowChanged while the list is still changing.
  // Loading once more by the row the list ends on makes current_ and the fields agree with it.
  load(list_->currentRow());
}

// Renames the draft on show and its list row together. Spaces at the ends are dropped and the
// comparison is case-sensitive, so "Low" and "low" may stand side by side.
bool ScenariosWindow::rename_scenario(const QString& typed) {
  if (current_ < 0) return false;
  const QString name = typed.trimmed();
  QString fault;
  if (name.isEmpty()) fault = QStringLiteral("A scenario needs a name");
  for (std::size_t i = 0; i < drafts_.size() && fault.isEmpty(); ++i) {
    // The scenario's own entry is skipped, so its old name typed with extra spaces is accepted and
    // just trimmed.
    if (static_cast<int>(i) != current_ && drafts_[i].name == name)
      fault = QStringLiteral("Another scenario is named \"%1\"").arg(name);
  }
  Draft& d = drafts_[static_cast<std::size_t>(current_)];
  if (!fault.isEmpty()) {
    // The old name goes back before the box opens: if the box's taking the focus ends the editing
    // again, the field already matches the draft and no second box follows.
    name_->setText(d.name);
    dialogs_.error(this, QStringLiteral("Scenario Error"), fault);
    return false;
  }
  d.name = name;
  name_->setText(name);
  list_->item(current_)->setText(name);
  return true;
}

void ScenariosWindow::add_price() {
  if (current_ < 0 || materials_.empty()) return;
  // A change of "+0%" leaves the price as it is until the user types another.
  add_price_row(qs(materials_.front()), QStringLiteral("+0%"));
}

// Takes the row out of the table alone; the draft follows when the fields are next stored or read.
void ScenariosWindow::remove_price() {
  const int row = prices_->currentRow();
  if (row >= 0) prices_->removeRow(row);
}

Result<std::vector<plan::Scenario>> ScenariosWindow::edited() const {
  // The fields as a sheet would hold them, read by the sheet's own check: the same rules and the
  // same words for a fault.
  auto drafts = drafts_;
  // The fields are read into the copy, so edits not yet stored count while the window's own drafts
  // stay untouched.
  if (current_ >= 0) read_fields(drafts[static_cast<std::size_t>(current_)]);
  Json list = Json::array();
  for (const Draft& d : drafts) {
    Json entry = Json::object();
    entry["name"] = d.name.toStdString();
    Json prices = Json::object();
    for (const auto& [material, change] : d.prices) {
      const std::string key = material.toStdString();
      // A JSON object holds one value per key, so a second row for the same material would
      // silently replace the first. It has to be caught here, before the parser sees the object.
      if (prices.contains(key))
        return Result<std::vector<plan::Scenario>>::fail("scenarios, \"" + d.name.toStdString() +
                                                         "\", \"prices\", \"" + key +
                                                         "\": the material is given twice");
      prices[key] = change.toStdString();
    }
    entry["prices"] = std::move(prices);
    const std::string kwh = d.kwh.trimmed().toStdString();
    if (!kwh.empty()) {
      double v = 0.0;
      // from_chars ignores the locale and may stop early, so the whole text has to be used up for
      // it to count as a number. "0.12" becomes a number, while "0,12" stops at the comma and is
      // passed on as text for the sheet's check to judge.
      const auto [stop, ec] = std::from_chars(kwh.data(), kwh.data() + kwh.size(), v);
      entry["price_per_kwh"] =
          ec == std::errc{} && stop == kwh.data() + kwh.size() ? Json(v) : Json(kwh);
    }
    list.push_back(std::move(entry));
  }
  return sheet::parse_scenarios_section(list, &materials_);
}

// Checks the edits, then calculates with the sheet as it is now. On a fault it returns early, and
// an earlier comparison stays in the table and available for export.
void ScenariosWindow::compare() {
  const auto scenarios = edited();
  if (!scenarios) {
    dialogs_.error(this, QStringLiteral("Scenario Error"), qs(scenarios.error()));
    return;
  }
  comparison_ = plan::compare_scenarios(input_(), scenarios.value(), services_);
  show_comparison(*comparison_);
  export_button_->setEnabled(true);
}

void ScenariosWindow::show_comparison(const plan::ScenarioComparison& c) {
  // The base comes first, so column k for k > 0 is scenario k - 1 and its entry in c.differences
  // has that same index. The pointers lead into c and are used during this call alone.
  std::vector<const plan::ScenarioColumn*> columns{&c.base};
  for (const plan::ScenarioColumn& s : c.scenarios) columns.push_back(&s);
  QStringList titles{QString()};
  // The base takes one table column and a scenario two, its value and its difference: two
  // scenarios give 1 + 1 + 2 * 2 = 6 columns with the row titles.
  for (std::size_t k = 0; k < columns.size(); ++k) {
    titles << qs(columns[k]->name);
    if (k > 0) titles << QStringLiteral("vs %1").arg(QString::fromUtf8(plan::BASE_NAME));
  }
  // The material rows take their names from the first column that was calculated. The other
  // columns are then read by position, which relies on their lines being in the same order. If no
  // column was calculated there are no material rows, but the totals below still appear with their
  // status texts.
  std::vector<std::string> names;
  for (const plan::ScenarioColumn* col : columns) {
    if (col->status != plan::ScenarioColumn::Status::ok) continue;
    for (const plan::SweepLine& line : col->lines) names.push_back(line.name);
    break;
  }
  // clear() drops the header texts as well, so the labels are set after it.
  comparison_view_->clear();
  comparison_view_->setColumnCount(static_cast<int>(titles.size()));
  comparison_view_->setHorizontalHeaderLabels(titles);
  comparison_view_->setRowCount(0);
  using Opt = std::optional<double>;
  // Adds one row across all the columns. value is called for calculated columns alone and
  // difference where both sides could be compared, so neither has to handle a failed column; an
  // empty optional from either shows as "-".
  const auto add = [&](const QString& title, int decimals, auto value, auto difference) {
    const int r = comparison_view_->rowCount();
    comparison_view_->insertRow(r);
    comparison_view_->setItem(r, 0, cell(title, false));
    int at = 1;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const plan::ScenarioColumn::Status status = columns[k]->status;
      const bool ok = status == plan::ScenarioColumn::Status::ok;
      const Opt v = ok ? value(*columns[k]) : Opt();
      // A column that stopped before the optimiser (its prices, a failed rule) found no charge
      // to tell of; the note below the table says why.
      const QString none = ok ? QStringLiteral("-")
                           : status == plan::ScenarioColumn::Status::no_lp_charge
                               ? QStringLiteral("no LP charge")
                               : QStringLiteral("not calculated");
      comparison_view_->setItem(r, at++, cell(v ? QString::number(*v, 'f', decimals) : none, true));
      // The base has no difference column, and k - 1 below would run out of range for it.
      if (k == 0) continue;
      const auto& d = c.differences[k - 1];
      const Opt dv = d ? difference(*d) : Opt();
      comparison_view_->setItem(
          r, at++, cell(dv ? signed_number(*dv, decimals) : QStringLiteral("-"), true));
    }
  };
  for (std::size_t j = 0; j < names.size(); ++j) {
    // The bounds checks turn a column with fewer lines into "-" instead of reading past its end.
    add(
        qs(names[j]) + QStringLiteral(" (MT)"), 3,
        [j](const plan::ScenarioColumn& s) {
          return j < s.lines.size() ? Opt(s.lines[j].weight) : Opt();
        },
        [j](const plan::ScenarioDifference& d) {
          return j < d.lines.size() ? Opt(d.lines[j].weight) : Opt();
        });
  }
  add(
      QStringLiteral("Materials cost"), 2,
      [](const plan::ScenarioColumn& s) { return Opt(s.total_cost); },
      [](const plan::ScenarioDifference& d) { return Opt(d.total_cost); });
  add(
      QStringLiteral("Energy (kWh)"), 1,
      [](const plan::ScenarioColumn& s) { return Opt(s.energy_kwh); },
      [](const plan::ScenarioDifference& d) { return Opt(d.energy_kwh); });
  // The energy cost is itself optional, so it is passed on unwrapped and a missing one shows as
  // "-".
  add(
      QStringLiteral("Energy cost"), 2, [](const plan::ScenarioColumn& s) { return s.energy_cost; },
      [](const plan::ScenarioDifference& d) { return d.energy_cost; });
  add(
      QStringLiteral("Cost per MT of metal"), 2,
      [](const plan::ScenarioColumn& s) { return Opt(s.cost_per_mt); },
      [](const plan::ScenarioDifference& d) { return Opt(d.cost_per_mt); });
  comparison_view_->resizeColumnsToContents();
  QStringList notes;
  for (const plan::ScenarioColumn* col : columns) {
    if (col->status != plan::ScenarioColumn::Status::ok)
      notes << QStringLiteral("%1: %2").arg(qs(col->name), qs(col->message));
  }
  notes_->setText(notes.join(QLatin1Char('\n')));
}

// Writes the comparison last run, not the fields: edits made since then are not in the workbook
// until compare() runs again.
void ScenariosWindow::export_workbook() {
  if (!comparison_) return;
  save_workbook(this, dialogs_, [this](const std::string& path) {
    return calculation::write_xlsx_table(path, plan::scenario_rows(*comparison_), "Scenarios");
  });
}

// The dialog's own OK handling is overridden so that faulty edits keep the window open with the
// texts as typed. The signal goes out before QDialog::accept(), so the receiver has the scenarios
// by the time the dialog reports that it was accepted.
void ScenariosWindow::accept() {
  const auto scenarios = edited();
  if (!scenarios) {
    dialogs_.error(this, QStringLiteral("Scenario Error"), qs(scenarios.error()));
    return;
  }
  emit scenarios_kept(scenarios.value());
  QDialog::accept();
}

}  // namespace smeltwise::ui
