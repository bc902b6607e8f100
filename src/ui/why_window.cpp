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

#include "ui/dialogs.hpp"
#include "ui/style.hpp"

namespace smeltwise::ui {
namespace {

// Sorts by the number a cell was rounded from; text cells sort as text, after the numbers.
class SortableItem final : public QTableWidgetItem {
 public:
  explicit SortableItem(const calculation::WhyCell& cell)
      : QTableWidgetItem(QString::fromStdString(cell.text)) {
    if (cell.value) setData(Qt::UserRole, *cell.value);
    setFlags(flags() & ~Qt::ItemIsEditable);
    if (cell.value) setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant a = data(Qt::UserRole);
    const QVariant b = other.data(Qt::UserRole);
    if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
    if (a.isValid() != b.isValid()) return a.isValid();
    return text() < other.text();
  }
};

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

  auto* outer = new QVBoxLayout(this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  auto* body = new QWidget(scroll);
  column_ = new QVBoxLayout(body);
  scroll->setWidget(body);
  outer->addWidget(scroll);

  for (const calculation::WhyTable& table : report_.tables) add_table(table);
  if (!report_.lines.empty()) {
    QStringList lines;
    for (const auto& line : report_.lines) lines.append(QString::fromStdString(line));
    auto* text = new QLabel(lines.join(QLatin1Char('\n')), body);
    text->setObjectName(QStringLiteral("why_lines"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column_->addWidget(text);
  }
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

void WhyWindow::add_table(const calculation::WhyTable& table) {
  QWidget* body = column_->parentWidget();
  column_->addWidget(heading(body, QString::fromStdString(table.title)));
  auto* view = new QTableWidget(static_cast<int>(table.rows.size()),
                                static_cast<int>(table.columns.size()), body);
  view->setObjectName(QString::fromStdString(table.title));
  QStringList titles;
  for (const auto& c : table.columns) titles.append(QString::fromStdString(c));
  view->setHorizontalHeaderLabels(titles);
  view->verticalHeader()->setVisible(false);
  for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
    const auto& row = table.rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < static_cast<int>(row.size()); ++c)
      view->setItem(r, c, new SortableItem(row[static_cast<std::size_t>(c)]));
  }
  // Rows come in the report's order (the model list, the rows of the model) until a column title
  // is clicked.
  view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  view->setSortingEnabled(true);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tall enough for its rows, so that the window scrolls rather than each table.
  const int rows_height = view->verticalHeader()->defaultSectionSize() * (view->rowCount() + 1);
  view->setMinimumHeight(std::min(rows_height + 8, 420));
  column_->addWidget(view);
  tables_.push_back(view);
}

void WhyWindow::add_chart(const optimiser::ChargeSensitivity& sensitivity) {
  auto* today = new QBarSet(QStringLiteral("Price today (per MT)"));
  auto* edge = new QBarSet(QStringLiteral("Enters (left out) or leaves (in charge) at (per MT)"));
  QStringList names;
  double top = 0.0;
  for (const auto& m : sensitivity.materials) {
    names.append(QString::fromStdString(m.name));
    // An open end has no price to draw: its bar stays empty.
    const std::optional<double> at = m.in_charge ? m.keeps_makeup_to : m.enters_at_or_below;
    *today << m.cost_per_mt;
    *edge << at.value_or(0.0);
    top = std::max({top, m.cost_per_mt, at.value_or(0.0)});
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
  auto* prices = new QValueAxis;
  prices->setRange(0.0, top > 0 ? top * 1.05 : 1.0);
  prices->setTitleText(QStringLiteral("Price per MT"));
  chart->addAxis(prices, Qt::AlignBottom);
  series->attachAxis(prices);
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

}  // namespace smeltwise::ui
