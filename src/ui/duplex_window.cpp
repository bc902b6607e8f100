/*
 * Builds the duplex planning dialog and carries a plan from two sheets to tables, texts, a chart
 * and a workbook. The second sheet has to be chosen before a calculation, which reads the share,
 * prepares both furnaces and solves them together in local variables. Only a successful result
 * replaces the stored furnaces and plan, after which the whole view is redrawn from them. Export
 * works from that stored plan, so it needs one successful calculation first. Which stored furnace
 * makes FeMn and which SiMn is settled by the current sheet's product.
 */
#include "ui/duplex_window.hpp"

#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <utility>

#include "calculation/why_report.hpp"
#include "calculation/xlsx_report.hpp"
#include "chemistry/constants.hpp"
#include "common/concat.hpp"
#include "common/number_text.hpp"
#include "entry/read_float.hpp"
#include "plan/duplex_figures.hpp"
#include "ui/dialogs.hpp"
#include "ui/style.hpp"
#include "ui/workbook_export.hpp"

namespace smeltwise::ui {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }
QString number(double value, int decimals) { return qs(fixed(value, decimals)); }

// The table starts without rows and gets them from set_rows. Cells cannot be edited, since the
// figures are results, and the columns size themselves to their contents. The object name lets the
// table be looked up from outside.
QTableWidget* make_table(QWidget* parent, const QStringList& columns, const QString& name) {
  auto* table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
  table->setObjectName(name);
  table->setHorizontalHeaderLabels(columns);
  table->verticalHeader()->setVisible(false);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->setFont(font_normal());
  return table;
}

// Replaces the whole content: the row count is set first, so rows left from a longer earlier plan
// disappear, and setItem deletes the item it replaces. An empty list leaves just the header.
void set_rows(QTableWidget* table, const std::vector<QStringList>& rows) {
  table->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < rows[r].size(); ++c) {
      auto* item = new QTableWidgetItem(rows[r][c]);
      // The first column holds names and stays left-aligned; the others hold figures, which line
      // up on the right.
      if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table->setItem(static_cast<int>(r), c, item);
    }
  }
  // As tall as its rows, so that the furnaces sit side by side without inner scrolling.
  int height = table->horizontalHeader()->height() + 4;
  // With a header of 24 pixels and three rows of 30, the height is 24 + 4 + 90 = 118.
  for (int r = 0; r < table->rowCount(); ++r) height += table->rowHeight(r);
  // Equal minimum and maximum fix the height, so the layout can neither stretch nor squeeze the
  // table. Both must be set again whenever the rows change.
  table->setMinimumHeight(height);
  table->setMaximumHeight(height);
}

// The text can be selected with the mouse, so that figures can be copied out of the window.
QLabel* wrapped_label(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setFont(font_normal());
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// The share as typed: "Best" (any case) for the best share, or a percentage from 0 to 100.
std::optional<std::optional<double>> read_share(const QString& typed) {
  // The two optionals say different things: an empty outer one means the text cannot be read, an
  // empty inner one means the best share is wanted. Callers must test the outer one before they
  // use the inner one.
  const QString text = typed.trimmed();
  // An empty field counts as "Best" too. The value returned is an empty std::optional<double>, not
  // std::nullopt, which would make the outer optional empty and turn "Best" into an input error.
  if (text.compare(QStringLiteral("best"), Qt::CaseInsensitive) == 0 || text.isEmpty())
    return std::optional<double>();
  QString digits = text;
  // One trailing percent sign is dropped, and the second trim removes a space before it: " 45 % "
  // becomes "45 %", then "45 ", then "45", and is returned as 0.45.
  if (digits.endsWith(QLatin1Char('%'))) digits.chop(1);
  const std::optional<double> pct = entry::parse_decimal(digits.trimmed().toStdString());
  // The finite check is needed because NaN compares false with both limits and would pass them.
  // The limits themselves are accepted, so 0 and 100 give shares of 0 and 1.
  if (!pct || !std::isfinite(*pct) || *pct < 0 || *pct > 100) return std::nullopt;
  return std::optional<double>(*pct / 100);
}

}  // namespace

// The sheet, folder and solver factory are kept as the window's own, while the dialogs, log and
// console are held by reference and must outlive it. Nothing is calculated here: the tables and
// texts stay empty until calculate() succeeds.
DuplexWindow::DuplexWindow(QWidget* parent, sheet::Sheet current, QString folder, Dialogs& dialogs,
                           log::Log& log, std::ostream& console, optimiser::SolverFactory solvers)
    : QDialog(parent),
      current_(std::move(current)),
      folder_(std::move(folder)),
      dialogs_(dialogs),
      log_(log),
      console_(console),
      solvers_(std::move(solvers)) {
  setWindowTitle(QString::fromUtf8(DUPLEX_TITLE));
  setModal(true);
  resize(1180, 860);
  const bool current_is_femn = current_.product == chemistry::Product::hc_femn;
  const QString other_product =
      QString::fromUtf8(chemistry::product_name(current_is_femn ? chemistry::Product::hc_simn
                                                                : chemistry::Product::hc_femn)
                            .data());

  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* this_sheet =
      new QLabel(QStringLiteral("This sheet: the %1 furnace")
                     .arg(qs(std::string(chemistry::product_name(current_.product)))),
                 this);
  style_label(this_sheet);
  top->addWidget(this_sheet);
  top->addSpacing(16);
  auto* other_title =
      new QLabel(QStringLiteral("The %1 furnace's sheet:").arg(other_product), this);
  style_label(other_title);
  top->addWidget(other_title);
  other_label_ = new QLabel(QStringLiteral("(none chosen)"), this);
  other_label_->setObjectName(QStringLiteral("duplex_other_sheet"));
  other_label_->setFont(font_normal());
  // The stretch gives the file name the spare width of the row and keeps the button at the right
  // edge.
  top->addWidget(other_label_, 1);
  choose_button_ = new QPushButton(QStringLiteral("Choose..."), this);
  style_action_button(choose_button_);
  top->addWidget(choose_button_);
  outer->addLayout(top);

  auto* controls = new QHBoxLayout;
  auto* share_title = new QLabel(QStringLiteral("Share of the FeMn slag sent (Best or %):"), this);
  style_label(share_title);
  controls->addWidget(share_title);
  share_edit_ = new QLineEdit(QStringLiteral("Best"), this);
  share_edit_->setObjectName(QStringLiteral("duplex_share"));
  share_edit_->setMaximumWidth(90);
  share_edit_->setFont(font_normal());
  controls->addWidget(share_edit_);
  calculate_button_ = new QPushButton(QStringLiteral("Calculate"), this);
  style_action_button(calculate_button_);
  controls->addWidget(calculate_button_);
  export_button_ = new QPushButton(QStringLiteral("Export..."), this);
  style_action_button(export_button_);
  // Stays disabled until calculate() has stored a plan; no later step disables it again, because a
  // failed calculation leaves the earlier plan in place.
  export_button_->setEnabled(false);
  controls->addWidget(export_button_);
  controls->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  style_action_button(close);
  controls->addWidget(close);
  outer->addLayout(controls);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  auto* body = new QWidget(scroll);
  auto* column = new QVBoxLayout(body);
  auto* furnaces = new QHBoxLayout;
  // Builds one furnace's box and hands its widgets back through references to the member pointers,
  // so both furnaces get the same layout. `name` is the prefix of the object names: "duplex_femn"
  // gives "duplex_femn_lines", "duplex_femn_metal" and "duplex_femn_slag".
  const auto furnace_box = [&](const QString& title, QTableWidget*& lines, QTableWidget*& metal,
                               QLabel*& slag, const QString& name) {
    auto* box = new QGroupBox(title, body);
    box->setFont(font_bold());
    auto* layout = new QVBoxLayout(box);
    lines = make_table(box,
                       {QStringLiteral("Material"), QStringLiteral("Weight (MT)"),
                        QStringLiteral("Cost/MT"), QStringLiteral("Total Cost")},
                       name + QStringLiteral("_lines"));
    metal = make_table(
        box, {QStringLiteral("Element"), QStringLiteral("Target %"), QStringLiteral("Achieved %")},
        name + QStringLiteral("_metal"));
    slag = wrapped_label(box, name + QStringLiteral("_slag"));
    layout->addWidget(lines);
    layout->addWidget(metal);
    layout->addWidget(slag);
    layout->addStretch(1);
    furnaces->addWidget(box, 1);
    return box;
  };
  femn_box_ = furnace_box(QStringLiteral("HC FeMn furnace"), femn_lines_, femn_metal_, femn_slag_,
                          QStringLiteral("duplex_femn"));
  simn_box_ = furnace_box(QStringLiteral("HC SiMn furnace"), simn_lines_, simn_metal_, simn_slag_,
                          QStringLiteral("duplex_simn"));
  column->addLayout(furnaces);

  slag_sent_ = wrapped_label(body, QStringLiteral("duplex_slag_sent"));
  column->addWidget(slag_sent_);
  comparison_ = make_table(
      body,
      {QString(), QStringLiteral("Joint"), QStringLiteral("Separate"), QStringLiteral("Gain")},
      QStringLiteral("duplex_comparison"));
  column->addWidget(comparison_);
  best_share_ = wrapped_label(body, QStringLiteral("duplex_best_share"));
  column->addWidget(best_share_);
  notes_ = wrapped_label(body, QStringLiteral("duplex_notes"));
  column->addWidget(notes_);
  // The view starts with an empty chart, which fill_chart() swaps out and deletes at the first
  // plan.
  chart_view_ = new QChartView(new QChart, body);
  chart_view_->setObjectName(QStringLiteral("duplex_chart"));
  chart_view_->setRenderHint(QPainter::Antialiasing);
  chart_view_->setMinimumHeight(320);
  column->addWidget(chart_view_);
  column->addStretch(1);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);

  // Enter in the share field calculates; no other button is pressed by it (a dialog's first
  // button would be, and Close among them would end the window).
  for (QPushButton* button : {choose_button_, calculate_button_, export_button_, close})
    button->setAutoDefault(false);
  calculate_button_->setDefault(true);

  // The results of choose_other_sheet() and calculate() are meant for direct callers; a click can
  // drop them because failures have already been shown in an error box.
  connect(choose_button_, &QPushButton::clicked, this, [this] { (void)choose_other_sheet(); });
  connect(calculate_button_, &QPushButton::clicked, this, [this] { (void)calculate(); });
  connect(export_button_, &QPushButton::clicked, this, &DuplexWindow::export_plan);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Members are destroyed in reverse order of declaration, so plan_ goes before the furnaces its
// figures point into. Keep that order in the class.
DuplexWindow::~DuplexWindow() = default;

// An empty name from the dialog changes nothing: a sheet chosen earlier stays in use although the
// result is false.
bool DuplexWindow::choose_other_sheet() {
  const QString path = dialogs_.open_sheet_name(this, folder_);
  if (path.isEmpty()) return false;
  return use_other_sheet(path);
}

// The sheet is loaded into a local and stored only after both checks, so a refused file leaves the
// earlier sheet, its path and its label as they were. The plan on show is not touched either; it
// changes at the next successful calculate().
bool DuplexWindow::use_other_sheet(const QString& path) {
  auto loaded = sheet::load_sheet(path.toStdString());
  if (!loaded) {
    dialogs_.error(this, QStringLiteral("Sheet Error"), qs(loaded.error()));
    return false;
  }
  // The plan needs one furnace of each kind: femn(), simn() and calculate() look only at the
  // current sheet's product and take the other sheet to be the opposite one.
  if (loaded->product == current_.product) {
    dialogs_.error(this, QStringLiteral("Sheet Error"),
                   QStringLiteral("'%1' is an %2 sheet, as the current sheet is: choose a sheet "
                                  "for the other furnace")
                       .arg(QFileInfo(path).fileName(),
                            qs(std::string(chemistry::product_name(loaded->product)))));
    return false;
  }
  other_ = std::move(loaded).value();
  other_path_ = path;
  other_label_->setText(QFileInfo(path).fileName());
  // The next choice starts in the folder where this sheet was found.
  folder_ = QFileInfo(path).absolutePath();
  return true;
}

// Valid only once calculate() has stored both furnaces, as the pointers are null before that. With
// a FeMn sheet in the main window this is current_furnace_ and simn() is other_furnace_; with a
// SiMn sheet they change places.
const plan::PreparedFurnace& DuplexWindow::femn() const {
  return current_.product == chemistry::Product::hc_femn ? *current_furnace_ : *other_furnace_;
}
const plan::PreparedFurnace& DuplexWindow::simn() const {
  return current_.product == chemistry::Product::hc_simn ? *current_furnace_ : *other_furnace_;
}

// Each early return comes before any member is assigned, so after a failure the view, plan_ and
// the furnaces still belong together and can be exported. Both sheets are prepared afresh at every
// call.
bool DuplexWindow::calculate() {
  if (!other_) {
    dialogs_.error(this, QString::fromUtf8(DUPLEX_TITLE),
                   QStringLiteral("Choose the other furnace's sheet first (Choose...)."));
    return false;
  }
  const std::optional<std::optional<double>> share = read_share(share_edit_->text());
  if (!share) {
    dialogs_.error(this, QStringLiteral("Validation Error"),
                   QStringLiteral("Share: enter Best or a percentage from 0 to 100"));
    share_edit_->setFocus();
    return false;
  }
  // Shows the error box itself and returns null, so the callers only have to stop. The furnace is
  // put on the heap before planning, which gives it an address that stays the same when its owner
  // is moved.
  const auto prepare = [&](const sheet::Sheet& s,
                           std::string label) -> std::unique_ptr<plan::PreparedFurnace> {
    plan::FurnacePreparation p =
        plan::prepare_furnace(s, std::move(label), s.product, console_, log_);
    if (!p.furnace) {
      dialogs_.error(this, qs(p.failure->title), qs(p.failure->message));
      return nullptr;
    }
    return std::make_unique<plan::PreparedFurnace>(std::move(*p.furnace));
  };
  auto current = prepare(current_, "(the current sheet)");
  if (!current) return false;
  auto other =
      prepare(*other_, concat({"\"", QFileInfo(other_path_).fileName().toStdString(), "\""}));
  if (!other) return false;
  const bool current_is_femn = current_.product == chemistry::Product::hc_femn;
  // Puts the pair in the order plan_duplex takes, FeMn first and then SiMn, whichever of them is
  // the current sheet.
  const plan::PreparedFurnace& f = current_is_femn ? *current : *other;
  const plan::PreparedFurnace& s = current_is_femn ? *other : *current;
  log_.info("Starting duplex plan");
  // The inner optional goes on as it is: empty asks for the best share, a value is a fraction from
  // 0 to 1.
  plan::DuplexOutcome outcome =
      plan::plan_duplex(f, s, plan::PlanOptions{*share}, solvers_, console_);
  if (!outcome.plan) {
    const plan::PlanFailure& failure = *outcome.failure;
    log_.error("Duplex plan failed - " + failure.message);
    QString details;
    // An explanation is not there for every failure. When it yields lines they go into the box
    // with details, otherwise the plain error box is used.
    if (failure.why && failure.why->explanation) {
      for (const std::string& line : calculation::explanation_lines(*failure.why->explanation))
        details += qs(line) + QLatin1Char('\n');
    }
    if (details.isEmpty()) {
      dialogs_.error(this, qs(failure.title), qs(failure.message));
    } else {
      dialogs_.error_with_details(this, qs(failure.title), qs(failure.message), details);
    }
    return false;
  }
  // Moving the pointers leaves the furnaces where they are, so the plan's figures that point into
  // them stay valid. Both furnaces and the plan must be replaced together: between these lines the
  // old plan_ refers to furnaces already freed, so nothing may read it until it is assigned.
  current_furnace_ = std::move(current);
  other_furnace_ = std::move(other);
  plan_ = std::move(outcome.plan);
  log_.info("Duplex plan at a slag share of " + plan::share_percent(plan_->share));
  show_plan();
  export_button_->setEnabled(true);
  return true;
}

// Writes one furnace's share of the plan into the widgets it is given; show_plan() calls it once
// per furnace. `furnace` supplies the figures and `prepared` the product and label for the title,
// so the two must describe the same furnace.
void DuplexWindow::fill_furnace(QGroupBox* box, QTableWidget* lines, QTableWidget* metal,
                                QLabel* slag, const plan::FurnacePlan& furnace,
                                const plan::PreparedFurnace& prepared) {
  box->setTitle(
      QStringLiteral("%1 furnace %2")
          .arg(qs(std::string(chemistry::product_name(prepared.product))), qs(prepared.label)));
  std::vector<QStringList> rows;
  for (const auto& row : furnace.results.balance) {
    rows.push_back({qs(row.material), number(row.weight, 3), number(row.cost_per_mt, 2),
                    number(row.total_cost, 2)});
  }
  // The total is the assessment's own figure, not a sum of the rounded texts above it. Weight and
  // cost per MT stay blank in this row.
  rows.push_back({QStringLiteral("Grand Total"), QString(), QString(),
                  number(furnace.results.assessment.grand_total, 2)});
  set_rows(lines, rows);
  std::vector<QStringList> metal_rows;
  for (const auto& row : furnace.results.composition)
    metal_rows.push_back({qs(row.element), number(row.target, 3), number(row.achieved, 3)});
  set_rows(metal, metal_rows);
  const auto& a = furnace.results.assessment;
  QString text = QStringLiteral("Slag %1 MT (%2 MT per MT of metal), basicity %3; ")
                     .arg(number(a.slag_mass, 3), number(furnace.results.slag_metal_ratio, 3),
                          number(a.basicity, 3));
  QStringList shares;
  // The last percent sign has no digit after it, so arg() leaves it as plain text.
  for (const auto& row : furnace.results.slag)
    shares.append(QStringLiteral("%1 %2 %").arg(qs(row.oxide), number(row.share_pct, 2)));
  text += shares.join(QStringLiteral(", "));
  // The cost is shown only when an energy price was given; if there is a price but no cost, 0 is
  // printed.
  if (furnace.results.energy.price_per_kwh) {
    text += QStringLiteral("\nEnergy %1 kWh per MT, cost %2")
                .arg(number(furnace.results.energy.kwh_per_mt, 1),
                     number(furnace.results.energy.cost.value_or(0), 2));
  } else {
    text +=
        QStringLiteral("\nEnergy %1 kWh per MT").arg(number(furnace.results.energy.kwh_per_mt, 1));
  }
  for (const std::string& w : furnace.results.plausibility)
    text += QStringLiteral("\n\u2022 ") + qs(w);
  slag->setText(text);
}

// Needs plan_ and both furnaces in place, since it dereferences them unchecked; calculate() calls
// it right after storing them.
void DuplexWindow::show_plan() {
  const plan::DuplexPlan& p = *plan_;
  fill_furnace(femn_box_, femn_lines_, femn_metal_, femn_slag_, p.femn, femn());
  fill_furnace(simn_box_, simn_lines_, simn_metal_, simn_slag_, p.simn, simn());
  QStringList oxides;
  for (const auto& [oxide, pct] : plan::slag_oxide_shares(p.slag_sent))
    oxides.append(QStringLiteral("%1 %2 %").arg(qs(std::string(oxide)), number(pct, 2)));
  // All eight values go into one arg() call, which fills the markers in a single pass. With
  // chained calls, a percent sign inside an inserted text could be taken for a marker.
  slag_sent_->setText(
      QStringLiteral("Slag sent from the HC FeMn furnace to the HC SiMn furnace: %1 MT, %2 of "
                     "%3 MT (%4); %5; P %6 %, S %7 %; Mn %8 %")
          .arg(number(p.slag_sent.mass(), 3), qs(plan::share_percent(p.share)),
               number(p.femn.results.assessment.slag_mass, 3),
               p.share_given ? QStringLiteral("the share given") : QStringLiteral("the best share"),
               oxides.join(QStringLiteral(", ")), number(plan::slag_p_pct(p.slag_sent), 3),
               number(plan::slag_s_pct(p.slag_sent), 3), number(p.slag_sent.mn_pct(), 2)));
  std::vector<QStringList> rows;
  // The separate plan's figure and the gain may be missing; a dash then keeps the gap from being
  // read as zero.
  for (const plan::ComparisonFigure& f : plan::comparison_figures(p)) {
    rows.push_back({qs(f.label), number(f.joint, 2),
                    f.separate ? number(*f.separate, 2) : QStringLiteral("-"),
                    f.gain ? number(*f.gain, 2) : QStringLiteral("-")});
  }
  set_rows(comparison_, rows);
  // The best share is shown even when a share was typed, so that the typed one can be judged
  // against it.
  best_share_->setText(
      QStringLiteral("Best share %1 (objective %2). The separate plan: the HC FeMn furnace "
                     "optimised alone, then the HC SiMn furnace with its slag; the gain is "
                     "separate less joint.")
          .arg(qs(plan::share_percent(p.best_share)), number(p.best_objective, 2)));
  QStringList notes;
  for (const std::string& n : p.notes) notes.append(QStringLiteral("\u2022 ") + qs(n));
  notes_->setText(notes.join(QLatin1Char('\n')));
  fill_chart();
}

// Builds a new chart for each plan and then swaps it in, so no series or axes of the earlier plan
// remain. The objective and the materials cost have separate vertical axes, each scaled to its own
// range.
void DuplexWindow::fill_chart() {
  const plan::DuplexPlan& p = *plan_;
  auto* chart = new QChart;
  chart->setTitle(QStringLiteral("The plan's cost against the share of the FeMn slag sent"));
  auto* objective = new QLineSeries;
  objective->setName(QStringLiteral("Objective"));
  auto* money = new QLineSeries;
  money->setName(QStringLiteral("Materials cost"));
  double lo = 0, hi = 0, mlo = 0, mhi = 0;
  bool first = true;
  for (const plan::CurvePoint& c : p.curve) {
    // A point lacking either figure is left out of both lines, and each line then runs straight
    // between its neighbours.
    if (!c.objective || !c.materials_cost) continue;
    objective->append(c.share * 100, *c.objective);
    money->append(c.share * 100, *c.materials_cost);
    // The first usable point sets the ranges; starting from 0 would pull the axis down to zero.
    // Objectives 950, 900 and 1000 give lo 950, 900, 900 and hi 950, 950, 1000.
    lo = first ? *c.objective : std::min(lo, *c.objective);
    hi = first ? *c.objective : std::max(hi, *c.objective);
    mlo = first ? *c.materials_cost : std::min(mlo, *c.materials_cost);
    mhi = first ? *c.materials_cost : std::max(mhi, *c.materials_cost);
    first = false;
  }
  auto* best = new QScatterSeries;
  best->setName(QStringLiteral("Best share %1").arg(qs(plan::share_percent(p.best_share))));
  best->setMarkerSize(11);
  best->append(p.best_share * 100, p.best_objective);
  // Series and axes have to be in the chart before attachAxis can join them; the chart then owns
  // them.
  chart->addSeries(objective);
  chart->addSeries(best);
  chart->addSeries(money);
  auto* x = new QValueAxis;
  x->setRange(0, 100);
  x->setTitleText(QStringLiteral("Share of the FeMn slag sent (%)"));
  x->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(x, Qt::AlignBottom);
  const auto padded = [](double a, double b) {
    // Adds a tenth of the range on both sides, but at least 1: 900 to 1000 becomes 890 to 1010. A
    // flat curve at 500 gets 499 to 501, and a curve without usable points -1 to 1, so the axis
    // never has zero width.
    const double pad = std::max(1.0, (b - a) * 0.1);
    return std::pair(a - pad, b + pad);
  };
  auto* y = new QValueAxis;
  const auto [ylo, yhi] = padded(lo, hi);
  y->setRange(ylo, yhi);
  y->setTitleText(QStringLiteral("Objective"));
  y->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(y, Qt::AlignLeft);
  auto* m = new QValueAxis;
  const auto [ml, mh] = padded(mlo, mhi);
  m->setRange(ml, mh);
  m->setTitleText(QStringLiteral("Materials cost"));
  m->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(m, Qt::AlignRight);
  // The best-share marker is an objective value, so it must use the left axis together with the
  // objective line; the materials cost goes on the right one.
  for (QAbstractSeries* s :
       {static_cast<QAbstractSeries*>(objective), static_cast<QAbstractSeries*>(best)}) {
    s->attachAxis(x);
    s->attachAxis(y);
  }
  money->attachAxis(x);
  money->attachAxis(m);
  chart->legend()->setAlignment(Qt::AlignBottom);
  // setChart hands ownership of the previous chart back to the caller, so it is fetched beforehand
  // and deleted once the view has let go of it.
  QChart* old = chart_view_->chart();
  chart_view_->setChart(chart);
  delete old;
}

void DuplexWindow::export_plan() {
  // Also guards femn() and simn() below, whose pointers are set whenever plan_ is.
  if (!plan_) return;
  // The workbook is built inside the callback, once a path is known. The callback returns the
  // error text, or an empty optional on success, and only a success is logged.
  save_workbook(this, dialogs_, [this](const std::string& path) {
    std::optional<std::string> failed = calculation::write_xlsx_workbook(
        path, plan::duplex_workbook(*plan_, femn(), simn(), console_));
    if (!failed) log_.info("Duplex plan exported to " + path);
    return failed;
  });
}

}  // namespace smeltwise::ui
