#include "ui/why_window.hpp"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ui/dialogs.hpp"
#include "ui/keys.hpp"
#include "ui/price_axis.hpp"
#include "ui/style.hpp"

namespace smeltwise::ui {
namespace {

// Sorts by the number a cell was rounded from; text cells sort as text, after the numbers.
class SortableItem final : public QTableWidgetItem {
 public:
  // `figures`: the cell stands in a column of figures, where its words ("open") and an empty
  // cell line up with the numbers.
  SortableItem(const calculation::WhyCell& cell, bool figures)
      : QTableWidgetItem(QString::fromStdString(cell.text)) {
    if (cell.value) setData(Qt::UserRole, *cell.value);
    setFlags(flags() & ~Qt::ItemIsEditable);
    setTextAlignment((figures ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant a = data(Qt::UserRole);
    const QVariant b = other.data(Qt::UserRole);
    if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
    if (a.isValid() != b.isValid()) return a.isValid();
    return text() < other.text();
  }
};

// Widens or narrows the columns of a table to the width it has: each column as wide as its
// contents where they fit; where they do not, the wide columns give up width in proportion to
// their excess over their title and their texts wrap, so no column needs a scroll bar.
class ColumnFitter final : public QObject {
 public:
  explicit ColumnFitter(QTableWidget* table)
      : QObject(table), table_(table), viewport_(table->viewport()) {
    viewport_->installEventFilter(this);
  }

  void fit() {
    QHeaderView* header = table_->horizontalHeader();
    const int columns = table_->columnCount();
    if (columns == 0) return;
    std::vector<int> wanted(static_cast<std::size_t>(columns));
    std::vector<int> least(static_cast<std::size_t>(columns));
    int total = 0;
    int spare = 0;
    for (int c = 0; c < columns; ++c) {
      const auto i = static_cast<std::size_t>(c);
      least[i] = header->sectionSizeHint(c);
      // Public on the item view, protected on the table that overrides it.
      wanted[i] =
          std::max(least[i], static_cast<const QAbstractItemView*>(table_)->sizeHintForColumn(c));
      total += wanted[i];
      spare += wanted[i] - least[i];
    }
    const int width = table_->viewport()->width();
    const int excess = total - width;
    for (int c = 0; c < columns; ++c) {
      const auto i = static_cast<std::size_t>(c);
      int w = wanted[i];
      if (excess > 0 && spare > 0) {
        const double share = static_cast<double>(wanted[i] - least[i]) / spare;
        w -= static_cast<int>(std::ceil(share * std::min(excess, spare)));
      }
      header->resizeSection(c, std::max(w, least[i]));
    }
    table_->resizeRowsToContents();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The viewport is compared as it was taken: while the table is being destroyed its viewport
    // still sends events, and the table is no scroll area any more.
    if (watched == viewport_ && event->type() == QEvent::Resize) fit();
    return QObject::eventFilter(watched, event);
  }

 private:
  QTableWidget* table_;
  QObject* viewport_;
};

// A column title with its unit on a line of its own: "Cost/MT" stays, "Enters at or below
// (per MT)" takes two lines, so the titles do not make the columns wider than their figures.
QString column_title(const std::string& title) {
  QString text = QString::fromStdString(title);
  const qsizetype unit = text.lastIndexOf(QStringLiteral(" ("));
  if (unit > 0) text[unit] = QLatin1Char('\n');
  return text;
}

QLabel* heading(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
  return label;
}

}  // namespace

WhyWindow::WhyWindow(QWidget* parent, const optimiser::ChargeWhy& why, Dialogs& dialogs)
    : QWidget(parent, Qt::Window), report_(calculation::why_report(why)), dialogs_(dialogs) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Why This Charge"));
  resize(980, 760);
  close_on_escape(this);

  auto* outer = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  auto* body = new QWidget(scroll);
  column_ = new QVBoxLayout(body);
  scroll->setWidget(body);
  outer->addWidget(scroll);

  // What the optimiser weighed, with its sentences under it, and the rest of the report (which
  // the CSV export writes whole) in the report's order.
  const calculation::WhyReport objective = calculation::objective_report(why);
  optimiser::ChargeWhy rest = why;
  rest.objective.reset();
  rest.unpriced.reset();
  const calculation::WhyReport others = calculation::why_report(rest);
  const auto add_objective = [&] {
    for (const calculation::WhyTable& table : objective.tables) add_table(table);
    add_lines(objective.lines, QStringLiteral("objective_lines"));
  };
  if (!why.explanation) add_objective();
  for (const calculation::WhyTable& table : others.tables) add_table(table);
  add_lines(others.lines, QStringLiteral("why_lines"));
  if (why.explanation) add_objective();
  if (why.sensitivity) add_chart(*why.sensitivity);
  column_->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  csv_button_ = new QPushButton(QStringLiteral("EXPORT TO CSV"), this);
  style_action_button(csv_button_);
  connect(csv_button_, &QPushButton::clicked, this, &WhyWindow::export_csv);
  buttons->addWidget(csv_button_);
  if (chart_view_ != nullptr) {
    png_button_ = new QPushButton(QStringLiteral("SAVE CHART AS PNG"), this);
    style_action_button(png_button_);
    connect(png_button_, &QPushButton::clicked, this, &WhyWindow::export_png);
    buttons->addSpacing(10);
    buttons->addWidget(png_button_);
  }
  buttons->addStretch(1);
  outer->addLayout(buttons);
}

void WhyWindow::add_lines(const std::vector<std::string>& lines, const QString& name) {
  if (lines.empty()) return;
  QStringList texts;
  for (const auto& line : lines) texts.append(QString::fromStdString(line));
  auto* text = new QLabel(texts.join(QLatin1Char('\n')), column_->parentWidget());
  text->setObjectName(name);
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  column_->addWidget(text);
}

void WhyWindow::add_table(const calculation::WhyTable& table) {
  QWidget* body = column_->parentWidget();
  column_->addWidget(heading(body, QString::fromStdString(table.title)));
  auto* view = new QTableWidget(static_cast<int>(table.rows.size()),
                                static_cast<int>(table.columns.size()), body);
  view->setObjectName(QString::fromStdString(table.title));
  QStringList titles;
  for (const auto& c : table.columns) titles.append(column_title(c));
  view->setHorizontalHeaderLabels(titles);
  view->verticalHeader()->setVisible(false);
  // A column with a figure in any row is a column of figures.
  std::vector<bool> figures(table.columns.size(), false);
  for (const auto& row : table.rows) {
    for (std::size_t c = 0; c < row.size() && c < figures.size(); ++c) {
      if (row[c].value) figures[c] = true;
    }
  }
  for (int c = 0; c < static_cast<int>(figures.size()); ++c) {
    if (QTableWidgetItem* title = view->horizontalHeaderItem(c)) {
      title->setTextAlignment(
          (figures[static_cast<std::size_t>(c)] ? Qt::AlignRight : Qt::AlignLeft) |
          Qt::AlignVCenter);
    }
  }
  for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
    const auto& row = table.rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < static_cast<int>(row.size()); ++c) {
      const auto i = static_cast<std::size_t>(c);
      view->setItem(r, c, new SortableItem(row[i], i < figures.size() && figures[i]));
    }
  }
  // Rows come in the report's order (the model list, the rows of the model) until a column title
  // is clicked.
  view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  view->setSortingEnabled(true);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view->setWordWrap(true);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  (new ColumnFitter(view))->fit();
  // Tall enough for its rows (two lines each, as wrapped texts take), so that the window scrolls
  // rather than each table.
  const int rows_height = view->verticalHeader()->defaultSectionSize() * (2 * view->rowCount() + 2);
  view->setMinimumHeight(std::min(rows_height + 8, 420));
  column_->addWidget(view);
  tables_.push_back(view);
}

void WhyWindow::add_chart(const optimiser::ChargeSensitivity& sensitivity) {
  // An open end has no price to draw: its bar stays empty.
  std::vector<std::optional<double>> prices;
  for (const auto& m : sensitivity.materials) {
    prices.emplace_back(m.cost_per_mt);
    prices.push_back(m.in_charge ? m.keeps_makeup_to : m.enters_at_or_below);
  }
  const PriceAxis axis = price_axis(prices);
  const auto decimals = [&axis] { return axis.step >= 1.0 ? 0 : 2; };

  auto* today = new QBarSet(QStringLiteral("Price today (per MT)"));
  auto* edge = new QBarSet(QStringLiteral("Enters (left out) or leaves (in charge) at (per MT)"));
  // A horizontal chart draws its first category at the bottom: the materials go in from the
  // last, so that they read from the top in the table's order.
  QStringList names;
  for (std::size_t i = sensitivity.materials.size(); i-- > 0;) {
    QString name = QString::fromStdString(sensitivity.materials[i].name);
    // A bar past the cut ends at the axis; its name carries the price it stands for.
    QStringList beyond;
    for (const std::optional<double>& price : {prices[2 * i], prices[2 * i + 1]}) {
      if (price && *price > axis.max) beyond.append(QString::number(*price, 'f', 2));
    }
    if (!beyond.isEmpty()) name += QStringLiteral(" \u00bb ") + beyond.join(QStringLiteral(" / "));
    names.append(name);
    *today << std::min(prices[2 * i].value_or(0.0), axis.max);
    *edge << std::min(prices[2 * i + 1].value_or(0.0), axis.max);
  }
  auto* series = new QHorizontalBarSeries;
  series->append(today);
  series->append(edge);
  auto* chart = new QChart;
  chart->addSeries(series);
  chart->setTitle(
      QStringLiteral("Price today against the price at which each material enters "
                     "or leaves the charge"));
  auto* categories = new QBarCategoryAxis;
  categories->append(names);
  chart->addAxis(categories, Qt::AlignLeft);
  series->attachAxis(categories);
  auto* price_scale = new QValueAxis;
  price_scale->setRange(0.0, axis.max);
  price_scale->setTickType(QValueAxis::TicksDynamic);
  price_scale->setTickAnchor(0.0);
  price_scale->setTickInterval(axis.step);
  price_scale->setLabelFormat(QStringLiteral("%.%1f").arg(decimals()));
  price_scale->setTitleText(
      axis.cut ? QStringLiteral("Price per MT (axis cut at %1: a bar marked \u00bb is longer, "
                                "its price follows the name)")
                     .arg(QString::number(axis.max, 'f', decimals()))
               : QStringLiteral("Price per MT"));
  chart->addAxis(price_scale, Qt::AlignBottom);
  series->attachAxis(price_scale);
  chart->legend()->setAlignment(Qt::AlignBottom);

  chart_view_ = new QChartView(chart, column_->parentWidget());
  chart_view_->setObjectName(QStringLiteral("why_chart"));
  chart_view_->setRenderHint(QPainter::Antialiasing);
  chart_view_->setMinimumHeight(std::max(320, 40 * static_cast<int>(names.size()) + 120));
  column_->addWidget(heading(column_->parentWidget(), QStringLiteral("Prices")));
  column_->addWidget(chart_view_);
}

void WhyWindow::save(const QString& default_suffix, const QString& filter,
                     const QByteArray& bytes) {
  QString path = dialogs_.save_file_name(this, default_suffix, filter);
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + default_suffix;
  const QString shown = QDir::toNativeSeparators(path);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    dialogs_.error(this, QStringLiteral("Export Error"),
                   QStringLiteral("%1: '%2'").arg(reason, shown));
    return;
  }
  dialogs_.information(this, QStringLiteral("Saved"), QStringLiteral("Saved to '%1'").arg(shown));
}

void WhyWindow::export_csv() {
  const std::string csv = calculation::why_csv(report_);
  save(QStringLiteral("csv"), QStringLiteral("CSV (*.csv)"),
       QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
}

void WhyWindow::export_png() {
  if (chart_view_ == nullptr) return;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!chart_view_->grab().save(&buffer, "PNG")) {
    dialogs_.error(this, QStringLiteral("Export Error"),
                   QStringLiteral("The chart could not be drawn as PNG"));
    return;
  }
  save(QStringLiteral("png"), QStringLiteral("PNG image (*.png)"), bytes);
}

QPushButton* WhyWindow::add_sweep_button(std::function<void()> open) {
  auto* button = new QPushButton(QStringLiteral("Sweep a Price..."), this);
  button->setObjectName(QStringLiteral("sweep_a_price"));
  style_action_button(button);
  connect(button, &QPushButton::clicked, this, [open = std::move(open)] { open(); });
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(button);
  row->addStretch(1);
  if (auto* outer = qobject_cast<QBoxLayout*>(layout())) outer->addLayout(row);
  return button;
}

}  // namespace smeltwise::ui
