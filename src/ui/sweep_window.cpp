/*
 * Lets the user pick a price and a range, has the plan code split the range into pieces, and shows
 * the result as a chart, a table and a line for each gap. Choosing an entry in the price box
 * refills the two range fields, and a sweep reads those fields together with the box. A sweep that
 * succeeds is stored in sweep_ before it is drawn, and the export reads that stored result rather
 * than the fields. Chart and table are rebuilt from the same result, so they agree with each other
 * and with the workbook until the next sweep.
 */
#include "ui/sweep_window.hpp"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <utility>

#include "calculation/xlsx_report.hpp"
#include "plan/plan_workbook.hpp"
#include "ui/dialogs.hpp"
#include "ui/style.hpp"
#include "ui/workbook_export.hpp"

namespace smeltwise::ui {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The number is stored as text already rounded to `decimals`, so the cell does not keep the full
// value. The caller hands the item to the table, which then owns it.
QTableWidgetItem* figure(double value, int decimals) {
  auto* item = new QTableWidgetItem(QString::number(value, 'f', decimals));
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// The axis range around `lo`..`hi`, with room above and below and never of no width.
std::pair<double, double> padded(double lo, double hi) {
  const double span = hi - lo;
  // Five percent of the span goes on each end: 100..200 becomes 95..205. A flat range takes the
  // margin from its value instead, so 400..400 becomes 380..420, and 0..0 falls back to a margin
  // of 1.
  const double pad = span > 0 ? span * 0.05 : std::max(1.0, std::abs(hi) * 0.05);
  return {lo - pad, hi + pad};
}

}  // namespace

// `dialogs` is kept as a reference and must outlive the window. `setup` is moved into setup_, so
// the body reads only the member.
SweepWindow::SweepWindow(QWidget* parent, plan::SweepSetup setup, Dialogs& dialogs)
    : QWidget(parent, Qt::Window), setup_(std::move(setup)), dialogs_(dialogs) {
  // Closing deletes the object, so it has to be created with new, and a pointer kept elsewhere
  // dangles after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8(SWEEP_TITLE));
  resize(1000, 760);
  auto* outer = new QVBoxLayout(this);

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("Price:"), this));
  price_box_ = new QComboBox(this);
  price_box_->setAccessibleName(QStringLiteral("Price to sweep"));
  for (const auto* list : {&setup_.ores, &setup_.rfs})
    for (const chemistry::Material& m : *list) price_box_->addItem(qs(m.name));
  price_box_->addItem(QString::fromUtf8(ENERGY_PRICE_ITEM));
  controls->addWidget(price_box_, 1);
  controls->addWidget(new QLabel(QStringLiteral("From:"), this));
  from_ = new QLineEdit(this);
  from_->setAccessibleName(QStringLiteral("From price"));
  from_->setMaximumWidth(110);
  controls->addWidget(from_);
  controls->addWidget(new QLabel(QStringLiteral("To:"), this));
  to_ = new QLineEdit(this);
  to_->setAccessibleName(QStringLiteral("To price"));
  to_->setMaximumWidth(110);
  controls->addWidget(to_);
  sweep_button_ = new QPushButton(QStringLiteral("SWEEP"), this);
  style_action_button(sweep_button_);
  controls->addWidget(sweep_button_);
  outer->addLayout(controls);

  auto* chart = new QChart;
  chart->setTitle(QStringLiteral("Pick a price and a range, then SWEEP"));
  chart_view_ = new QChartView(chart, this);
  chart_view_->setObjectName(QStringLiteral("sweep_chart"));
  chart_view_->setRenderHint(QPainter::Antialiasing);
  chart_view_->setMinimumHeight(340);
  outer->addWidget(chart_view_, 3);

  // The nine columns match the indices 0 to 8 that fill_table writes; a column added here needs a
  // title and a cell there too.
  table_ = new QTableWidget(0, 9, this);
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Swept"),
       QStringLiteral("Per MT metal"), QStringLiteral("Cost from"), QStringLiteral("Cost to"),
       QStringLiteral("Materials cost from"), QStringLiteral("Materials cost to"),
       QStringLiteral("Charge (MT)")});
  table_->setObjectName(QStringLiteral("sweep_pieces"));
  table_->verticalHeader()->setVisible(false);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->horizontalHeader()->setStretchLastSection(true);
  outer->addWidget(table_, 2);
  gaps_ = new QLabel(this);
  gaps_->setWordWrap(true);
  outer->addWidget(gaps_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  export_button_ = new QPushButton(QStringLiteral("EXPORT TO WORKBOOK"), this);
  style_action_button(export_button_);
  // Stays disabled until show_sweep has a result to export.
  export_button_->setEnabled(false);
  buttons->addWidget(export_button_);
  buttons->addStretch(1);
  outer->addLayout(buttons);

  // Connected only after the box is filled: the first item added becomes the current one, and its
  // signal would call pick while from_ and to_ are still null. That is why the first price is
  // picked by hand below.
  connect(price_box_, &QComboBox::currentTextChanged, this,
          [this](const QString& item) { (void)pick(item); });
  connect(sweep_button_, &QPushButton::clicked, this, &SweepWindow::run_sweep);
  connect(from_, &QLineEdit::returnPressed, this, &SweepWindow::run_sweep);
  connect(to_, &QLineEdit::returnPressed, this, &SweepWindow::run_sweep);
  connect(export_button_, &QPushButton::clicked, this, &SweepWindow::export_workbook);
  if (price_box_->count() > 0) (void)pick(price_box_->itemText(0));
}

// Turns the label shown in the box into the key the plan code uses for energy; a material's name
// is passed on as it is.
std::string SweepWindow::picked_price() const {
  const QString item = price_box_->currentText();
  if (item == QString::fromUtf8(ENERGY_PRICE_ITEM)) return plan::ENERGY_PRICE;
  return item.toStdString();
}

bool SweepWindow::pick(const QString& item) {
  const int at = price_box_->findText(item);
  if (at < 0) return false;
  // The range is set only once the box shows the item. A pick from code therefore changes the box
  // first, and the signal's nested call, which finds the index already right, fills the fields.
  if (price_box_->currentIndex() != at) {
    price_box_->setCurrentIndex(at);  // comes back here through the signal
    return true;
  }
  const std::string price = picked_price();
  const auto today = plan::todays_price(setup_, price);
  const bool energy = price == plan::ENERGY_PRICE;
  // A price of 150 today gives 0 to 300. A missing price counts as 0 and takes the default below,
  // and an energy range is then capped at the highest price a sweep accepts.
  double to = today ? 2 * *today : 0.0;
  if (to <= 0) to = energy ? 0.2 : 1.0;
  if (energy) to = std::min(to, plan::MAX_SWEPT_KWH_PRICE);
  from_->setText(QStringLiteral("0"));
  to_->setText(QString::number(to, 'g', 12));
  return true;
}

// Every refusal returns before sweep_ is touched, so the chart, table and export of the previous
// sweep stay as they were.
void SweepWindow::run_sweep() {
  bool from_ok = false;
  bool to_ok = false;
  const double from = from_->text().trimmed().toDouble(&from_ok);
  const double to = to_->text().trimmed().toDouble(&to_ok);
  if (!from_ok || !to_ok) {
    dialogs_.error(this, QStringLiteral("Sweep Error"),
                   QStringLiteral("From and To must be numbers (\"%1\", \"%2\")")
                       .arg(from_->text(), to_->text()));
    return;
  }
  auto sweep = plan::sweep_price(setup_, picked_price(), from, to);
  if (!sweep) {
    dialogs_.error(this, QStringLiteral("Sweep Error"), qs(sweep.error()));
    return;
  }
  // Stored before it is shown, because export_workbook reads sweep_ once show_sweep has enabled
  // the button.
  sweep_ = std::move(sweep).value();
  show_sweep(*sweep_);
}

void SweepWindow::show_sweep(const plan::PriceSweep& sweep) {
  draw_chart(sweep);
  fill_table(sweep);
  QStringList gaps;
  for (const plan::SweepGap& gap : sweep.gaps)
    gaps << QStringLiteral("No LP charge from %1 to %2: %3")
                .arg(gap.from, 0, 'g', 10)
                .arg(gap.to, 0, 'g', 10)
                .arg(qs(gap.why));
  // Without gaps the joined text is empty, which also clears the lines of an earlier sweep.
  gaps_->setText(gaps.join(QLatin1Char('\n')));
  export_button_->setEnabled(true);
}

// Builds a new chart for each sweep instead of emptying the old one, so no series or axis is left
// over. Cost and breakpoints share the left axis, while the swept weight has its own on the right.
void SweepWindow::draw_chart(const plan::PriceSweep& sweep) {
  const bool energy = sweep.energy();
  auto* chart = new QChart;
  chart->setTitle(energy ? QStringLiteral("Energy price per kWh from %1 to %2")
                               .arg(sweep.from, 0, 'g', 10)
                               .arg(sweep.to, 0, 'g', 10)
                         : QStringLiteral("%1 per MT from %2 to %3")
                               .arg(qs(sweep.price))
                               .arg(sweep.from, 0, 'g', 10)
                               .arg(sweep.to, 0, 'g', 10));
  auto* cost = new QLineSeries;
  cost->setName(QStringLiteral("Cost (the optimiser's objective)"));
  auto* weight = new QLineSeries;
  weight->setName(energy ? QStringLiteral("kWh of the charge")
                         : QStringLiteral("%1, MT").arg(qs(sweep.price)));
  auto* breaks = new QScatterSeries;
  breaks->setName(QStringLiteral("Breakpoints"));
  breaks->setMarkerSize(9);
  double cost_lo = 0, cost_hi = 0, weight_hi = 0;
  bool first = true;
  for (std::size_t i = 0; i < sweep.pieces.size(); ++i) {
    const plan::SweepPiece& p = sweep.pieces[i];
    cost->append(p.from, p.objective_from);
    cost->append(p.to, p.objective_to);
    // The weight steps at a breakpoint: both ends of each piece drawn.
    weight->append(p.from, p.swept_weight);
    weight->append(p.to, p.swept_weight);
    // Marks the start of every piece but the first, so three pieces give two marks; the start of
    // the range is no breakpoint.
    if (i > 0) breaks->append(p.from, p.objective_from);
    for (const double c : {p.objective_from, p.objective_to}) {
      // The first cost seeds both limits. Comparing with the initial 0 instead would pull zero
      // into the axis and flatten a curve that runs, say, from 9000 to 9500.
      cost_lo = first ? c : std::min(cost_lo, c);
      cost_hi = first ? c : std::max(cost_hi, c);
      first = false;
    }
    weight_hi = std::max(weight_hi, p.swept_weight);
  }
  chart->addSeries(cost);
  chart->addSeries(breaks);
  chart->addSeries(weight);
  auto* price_axis = new QValueAxis;
  // A range of one single price, such as 5 to 5, is drawn as 5 to 6 so that the axis has a width.
  price_axis->setRange(sweep.from, sweep.to > sweep.from ? sweep.to : sweep.from + 1);
  price_axis->setTitleText(energy ? QStringLiteral("Price per kWh")
                                  : QStringLiteral("Price per MT"));
  auto* cost_axis = new QValueAxis;
  const auto [clo, chi] = padded(cost_lo, cost_hi);
  cost_axis->setRange(clo, chi);
  cost_axis->setTitleText(QStringLiteral("Cost"));
  auto* weight_axis = new QValueAxis;
  // Starts at zero so that heights compare as amounts, with a tenth of headroom: a peak of 20
  // gives 22. When nothing of the swept item is used, the axis runs to 1.
  weight_axis->setRange(0, weight_hi > 0 ? weight_hi * 1.1 : 1.0);
  weight_axis->setTitleText(energy ? QStringLiteral("kWh") : QStringLiteral("MT"));
  chart->addAxis(price_axis, Qt::AlignBottom);
  chart->addAxis(cost_axis, Qt::AlignLeft);
  chart->addAxis(weight_axis, Qt::AlignRight);
  for (QAbstractSeries* s :
       {static_cast<QAbstractSeries*>(cost), static_cast<QAbstractSeries*>(breaks)}) {
    // Series and axes must already belong to the chart when they are attached, so this follows the
    // addSeries and addAxis calls.
    s->attachAxis(price_axis);
    s->attachAxis(cost_axis);
  }
  weight->attachAxis(price_axis);
  weight->attachAxis(weight_axis);
  chart->legend()->setAlignment(Qt::AlignBottom);
  QChart* old = chart_view_->chart();
  chart_view_->setChart(chart);
  // setChart releases the previous chart to the caller, so it is deleted here, and only after the
  // view has let go of it.
  delete old;
}

void SweepWindow::fill_table(const plan::PriceSweep& sweep) {
  const bool energy = sweep.energy();
  const int price_decimals = energy ? 4 : 2;
  // clear() removes the header titles along with the cells, so they are set again below, worded
  // for energy or for a material.
  table_->clear();
  table_->setRowCount(static_cast<int>(sweep.pieces.size()));
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("From"), QStringLiteral("To"),
       energy ? QStringLiteral("Charge kWh") : QStringLiteral("Swept MT"),
       energy ? QStringLiteral("kWh per MT metal") : QStringLiteral("MT per MT metal"),
       QStringLiteral("Cost from"), QStringLiteral("Cost to"),
       QStringLiteral("Materials cost from"), QStringLiteral("Materials cost to"),
       QStringLiteral("Charge (MT)")});
  for (int r = 0; r < table_->rowCount(); ++r) {
    const plan::SweepPiece& p = sweep.pieces[static_cast<std::size_t>(r)];
    table_->setItem(r, 0, figure(p.from, price_decimals));
    table_->setItem(r, 1, figure(p.to, price_decimals));
    table_->setItem(r, 2, figure(p.swept_weight, energy ? 1 : 3));
    table_->setItem(r, 3, figure(p.swept_weight / sweep.T, 3));
    table_->setItem(r, 4, figure(p.objective_from, 2));
    table_->setItem(r, 5, figure(p.objective_to, 2));
    table_->setItem(r, 6, figure(p.materials_cost_from, 2));
    table_->setItem(r, 7, figure(p.materials_cost_to, 2));
    QStringList charge;
    for (const plan::SweepLine& line : p.lines)
      charge << QStringLiteral("%1 %2").arg(qs(line.name)).arg(line.weight, 0, 'f', 3);
    auto* item = new QTableWidgetItem(charge.join(QStringLiteral(", ")));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // The tooltip lists the charge one material per line, for when the joined text is wider than
    // the column.
    item->setToolTip(charge.join(QLatin1Char('\n')));
    table_->setItem(r, 8, item);
  }
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);
}

void SweepWindow::export_workbook() {
  // The button is disabled before the first sweep, but this method is public and can be called
  // without it.
  if (!sweep_) return;
  save_workbook(this, dialogs_, [this](const std::string& path) {
    return calculation::write_xlsx_table(path, plan::sweep_rows(*sweep_), "Price Sweep");
  });
}

}  // namespace smeltwise::ui
