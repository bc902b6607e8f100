#include "ui/results_window.hpp"

#include <QByteArray>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStringList>
#include <QVBoxLayout>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calculation/csv_report.hpp"
#include "calculation/energy_estimate.hpp"
#include "calculation/why_report.hpp"
#include "calculation/workbook_groups.hpp"
#include "calculation/xlsx_report.hpp"
#include "chemistry/product.hpp"
#include "common/number_text.hpp"
#include "entry/read_float.hpp"
#include "ui/dialogs.hpp"
#include "ui/export_type.hpp"
#include "ui/keys.hpp"
#include "ui/style.hpp"
#include "ui/sweep_window.hpp"
#include "ui/why_window.hpp"

namespace smeltwise::ui {

namespace {

constexpr int kWidth = 850;
constexpr int kHeight = 750;
// Padding around each cell of a section grid; the slag summary cells get a little more.
constexpr int kCellPadX = 4;
constexpr int kCellPadY = 2;
constexpr int kSummaryPadX = 5;

const QString kMetalSection = QStringLiteral("Metal Composition");
const QString kSlagSection = QStringLiteral("Slag Chemistry");
const QString kEnergySection = QStringLiteral("Electric Energy");
const QString kBalanceSection = QStringLiteral("Calculated Material Balance");
const QString kCurrentSection = QStringLiteral("Against Today's Charge");
const QString kFurnaceSection = QStringLiteral("Furnace Settings (differing from the defaults)");
const QString kWarningsSection = QStringLiteral("Warnings");

QString num(double value, int decimals) {
  return QString::fromStdString(smeltwise::fixed(value, decimals));
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

// What a screen reader says for a result cell: what it is, then its value as shown.
QString spoken(const QString& what, const QString& shown) {
  return QStringLiteral("%1: %2").arg(what, shown);
}

// Cells are plain text: a material name such as "<b>Ore" must show as typed.
QLabel* make_cell(QWidget* parent, const QString& text, const QFont& font, int pad_x) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(font);
  label->setContentsMargins(pad_x, kCellPadY, pad_x, kCellPadY);
  return label;
}

QLabel* make_header(QWidget* parent, const QString& text) {
  QLabel* label = make_cell(parent, text, font_bold(), kCellPadX);
  style_label(label);
  return label;
}

// The accessible name is passed separately because a bare "12.500" read aloud says nothing of its
// row and column.
QLabel* make_value(QWidget* parent, const QString& text, const QFont& font,
                   const QString& accessible_name, int pad_x = kCellPadX) {
  QLabel* label = make_cell(parent, text, font, pad_x);
  label->setAccessibleName(accessible_name);
  return label;
}

// Constructing the layout with owner installs it there, so owner must not have a layout yet; Qt
// deletes it along with owner.
QGridLayout* make_section_grid(QWidget* owner) {
  auto* grid = new QGridLayout(owner);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(0);
  return grid;
}

// Columns take the width of their widest cell and the grid keeps to the left of its section.
void anchor_left(QGridLayout* grid, int used_columns) { grid->setColumnStretch(used_columns, 1); }

constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

}  // namespace

ResultsWindow::ResultsWindow(QWidget* parent, TargetPanelAccess panel, Dialogs& dialogs)
    : QWidget(parent, Qt::Window), panel_(std::move(panel)), dialogs_(dialogs) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Metal Composition & Slag Chemistry"));
  resize(kWidth, kHeight);
  close_on_escape(this);

  // The sections scroll as one page when the window is too short for them all, so that no
  // section has a scroll bar of its own; the buttons stay at the window's foot.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("results_scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* page = new QWidget(scroll_);
  page->setObjectName(QStringLiteral("results_page"));
  scroll_->setWidget(page);
  outer->addWidget(scroll_, 1);
  buttons_ = new QHBoxLayout;
  buttons_->setContentsMargins(10, 10, 10, 10);
  outer->addLayout(buttons_);

  // Every block spans the width less 10 px each side; vertical gaps are added per block.
  column_ = new QVBoxLayout(page);
  column_->setContentsMargins(10, 0, 10, 0);
  column_->setSpacing(0);
}

bool ResultsWindow::build(std::vector<optimiser::ChargeLine> lines, double T,
                          calculation::ChargeResults results, QString& error) {
  if (built_) {
    error = QStringLiteral("The results window already shows a result");
    return false;
  }
  if (!(T > 0.0) || !std::isfinite(T)) {
    error = QStringLiteral("Invalid metal tonnage: %1").arg(T);
    return false;
  }
  built_ = true;
  lines_ = std::move(lines);
  T_ = T;
  results_ = std::move(results);
  try {
    // The balance is what the planner came for: it follows the two sections it belongs with
    // and comes before the groups added to them, so that a charge of up to seven lines shows
    // whole, Grand Total included, in the window's size.
    build_metal_section();
    build_slag_section();
    build_balance_section();
    build_energy_section();
    if (results_.current) build_current_section();
    build_notes_section();
    build_rule_based_note();
    column_->addStretch(1);
    build_export_button();
  } catch (const std::exception& failure) {
    error = QString::fromLocal8Bit(failure.what());
    return false;
  } catch (...) {
    error = QStringLiteral("Unknown error while building the results window");
    return false;
  }
  return true;
}

// Today's charge next to the optimised one, row by row, and the saving below.
void ResultsWindow::build_current_section() {
  const calculation::CurrentChargeComparison& current = *results_.current;
  auto* box = new QGroupBox(kCurrentSection, this);
  box->setObjectName(QStringLiteral("current_section"));
  // The figures in a grid, the saving and the misses below it at the group's full width: a
  // wrapped text in a grid cell was given too little height and overlapped the saving.
  auto* stack = new QVBoxLayout(box);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  auto* figures = new QWidget(box);
  QGridLayout* grid = make_section_grid(figures);
  stack->addWidget(figures);
  column_->addSpacing(5);
  column_->addWidget(box);
  column_->addSpacing(5);

  // One column per figure, so that the section stays three lines high and the balance above
  // keeps its room.
  const std::array<QString, 2> sides{QStringLiteral("Today"), QStringLiteral("Optimised")};
  for (int r = 0; r < 2; ++r) grid->addWidget(make_header(box, sides[r]), r + 1, 0, kLeft);
  const std::vector<calculation::ComparisonRow> rows =
      calculation::comparison_rows(current, results_.assessment);
  int c = 0;
  for (const calculation::ComparisonRow& row : rows) {
    ++c;
    const QString label = qs(row.label);
    grid->addWidget(make_header(box, label), 0, c, kRight);
    const std::array<double, 2> values{row.today, row.optimised};
    for (int r = 0; r < 2; ++r) {
      const QString value = num(values[r], row.decimals);
      grid->addWidget(make_value(box, value, font_normal(),
                                 spoken(label + QStringLiteral(", ") + sides[r].toLower(), value)),
                      r + 1, c, kRight);
    }
  }
  anchor_left(grid, c + 1);
  const QString saving = qs(calculation::saving_text(current, T_));
  QLabel* saving_label = make_value(box, saving, font_bold(), saving, kSummaryPadX);
  saving_label->setObjectName(QStringLiteral("saving_label"));
  // With a price of energy and a production rate the saving runs longer than the group is wide.
  saving_label->setWordWrap(true);
  saving_label->setContentsMargins(kSummaryPadX + 2, kCellPadY, kSummaryPadX, kCellPadY);
  stack->addWidget(saving_label);
  // A saving against a charge that misses the target is no saving like for like: say which.
  const QString misses = qs(calculation::misses_text(current));
  if (!misses.isEmpty()) {
    QLabel* misses_label = make_value(box, misses, font_normal(), misses, kSummaryPadX);
    misses_label->setObjectName(QStringLiteral("misses_label"));
    misses_label->setWordWrap(true);
    misses_label->setContentsMargins(kSummaryPadX + 2, kCellPadY, kSummaryPadX, kCellPadY + 2);
    stack->addWidget(misses_label);
  }
  // What else the judge of every charge finds in today's charge, one line each.
  QStringList judged;
  for (const std::string& line : calculation::judged_lines(current)) judged.append(qs(line));
  if (!judged.isEmpty()) {
    const QString text = judged.join(QLatin1Char('\n'));
    QLabel* judged_label = make_value(box, text, font_normal(), text, kSummaryPadX);
    judged_label->setObjectName(QStringLiteral("todays_judgement_label"));
    judged_label->setWordWrap(true);
    judged_label->setContentsMargins(kSummaryPadX + 2, kCellPadY, kSummaryPadX, kCellPadY + 2);
    stack->addWidget(judged_label);
  }
}

// panel_.read must hold a function: calling an empty std::function throws std::bad_function_call.
QString ResultsWindow::read_field(const QString& title) const { return panel_.read(title); }

// Besides drawing, this changes the main window: its last step replaces the text of "Fe %". An
// exception from an earlier row therefore leaves that field untouched.
void ResultsWindow::build_metal_section() {
  auto* box = new QGroupBox(kMetalSection, this);
  QGridLayout* grid = make_section_grid(box);
  // Shown before its rows are drawn, so a failure part-way leaves what was drawn.
  column_->addSpacing(5);
  column_->addWidget(box);
  column_->addSpacing(5);

  const std::array<QString, 3> headers{QStringLiteral("Element"), QStringLiteral("Target %"),
                                       QStringLiteral("Achieved %")};
  for (int c = 0; c < 3; ++c) grid->addWidget(make_header(box, headers[c]), 0, c, kCentre);
  anchor_left(grid, 3);

  // Raised before use, so the first element lands in row 1, under the headers.
  int n = 0;
  for (const calculation::CompositionRow& row : results_.composition) {
    ++n;
    const QString element = qs(row.element);
    const QString target = num(row.target, 3);
    const QString achieved = num(row.achieved, 3);
    grid->addWidget(make_value(box, element, font_normal(), spoken(headers[0], element)), n, 0,
                    kCentre);
    grid->addWidget(make_value(box, target, font_normal(),
                               spoken(element + QStringLiteral(", target %"), target)),
                    n, 1, kCentre);
    grid->addWidget(make_value(box, achieved, font_normal(),
                               spoken(element + QStringLiteral(", achieved %"), achieved)),
                    n, 2, kCentre);
  }
  // The Fe row shows the Fe by difference the field held; from now on the field holds the
  // achieved Fe.
  panel_.write(QStringLiteral("Fe %"), qs(results_.fe_text));
}

void ResultsWindow::build_slag_section() {
  auto* box = new QGroupBox(kSlagSection, this);
  QGridLayout* grid = make_section_grid(box);
  column_->addSpacing(5);
  column_->addWidget(box);
  column_->addSpacing(5);

  const calculation::ChargeAssessment& a = results_.assessment;
  const QString slag = num(a.slag_mass, 3);
  const QString ratio = num(results_.slag_metal_ratio, 3);
  const QString basicity = num(a.basicity, 3);
  const QString mn_fe = num(a.mn_fe_ratio, 3);
  // The first text of a pair is shown and the second is spoken. The slag figure is spelt out in
  // both because its unit follows the number, which spoken() has no place for.
  const std::array<std::pair<QString, QString>, 4> summary{{
      {QStringLiteral("Total Slag: %1 MT").arg(slag),
       QStringLiteral("Total slag: %1 MT").arg(slag)},
      {QStringLiteral("Slag/Metal Ratio: %1").arg(ratio),
       spoken(QStringLiteral("Slag/metal ratio"), ratio)},
      {QStringLiteral("Basicity: %1").arg(basicity), spoken(QStringLiteral("Basicity"), basicity)},
      {QStringLiteral("Mn/Fe: %1").arg(mn_fe), spoken(QStringLiteral("Mn/Fe"), mn_fe)},
  }};
  for (int c = 0; c < 4; ++c) {
    grid->addWidget(make_value(box, summary[c].first, font_bold(), summary[c].second, kSummaryPadX),
                    0, c, kLeft);
  }
  anchor_left(grid, 4);

  // Row 0 is taken by the summary, so the oxides start in row 1. They share its columns: the first
  // two columns are as wide as the wider of summary cell and oxide cell.
  int n = 0;
  for (const calculation::SlagRow& row : results_.slag) {
    ++n;
    const QString oxide = qs(row.oxide);
    const QString share = num(row.share_pct, 2);
    grid->addWidget(make_value(box, oxide, font_normal(), spoken(QStringLiteral("Oxide"), oxide)),
                    n, 0, kCentre);
    grid->addWidget(make_value(box, share, font_normal(),
                               spoken(oxide + QStringLiteral(", share of slag %"), share)),
                    n, 1, kCentre);
  }
}

// The figures stand to the left of the terms, and the terms run down two pairs of columns: a
// group no taller than the slag's keeps the groups below the balance within reach. A term shows its
// kWh per MT of metal; its kWh in all is in its spoken name and tooltip.
void ResultsWindow::build_energy_section() {
  auto* box = new QGroupBox(kEnergySection, this);
  QGridLayout* grid = make_section_grid(box);
  column_->addSpacing(5);
  column_->addWidget(box);
  column_->addSpacing(5);

  int n = 0;
  for (const calculation::EnergyFigure& figure :
       calculation::energy_figures(results_.energy, results_.assessment.grand_total)) {
    const QString label = qs(figure.label);
    const QString value = num(figure.value, figure.decimals);
    grid->addWidget(make_cell(box, label, font_bold(), kSummaryPadX), n, 0, kLeft);
    grid->addWidget(make_value(box, value, font_bold(), spoken(label, value), kSummaryPadX), n, 1,
                    kRight);
    ++n;
  }

  // Each pair of columns follows an empty one that keeps it apart from what stands to its left.
  constexpr int kPairs = 2;
  constexpr int kFirstPair = 3;
  constexpr int kPairStride = 3;
  constexpr int kGapWidth = 18;
  const QString term_header = QStringLiteral("Term");
  const QString per_mt_header = QStringLiteral("kWh per MT");
  for (int p = 0; p < kPairs; ++p) {
    const int first = kFirstPair + p * kPairStride;
    grid->setColumnMinimumWidth(first - 1, kGapWidth);
    grid->addWidget(make_header(box, term_header), 0, first, kLeft);
    grid->addWidget(make_header(box, per_mt_header), 0, first + 1, kRight);
  }
  anchor_left(grid, kFirstPair + kPairs * kPairStride - 1);

  const std::vector<calculation::EnergyTermRow> terms =
      calculation::energy_term_rows(results_.energy.terms);
  const int per_pair = (static_cast<int>(terms.size()) + kPairs - 1) / kPairs;
  for (int i = 0; i < static_cast<int>(terms.size()); ++i) {
    const calculation::EnergyTermRow& term = terms[static_cast<std::size_t>(i)];
    const int row = 1 + i % per_pair;
    const int first = kFirstPair + (i / per_pair) * kPairStride;
    const QString title = qs(std::string(term.title));
    const QString per_mt = num(term.kwh / T_, 1);
    const QString whole =
        QStringLiteral("%1 kWh per MT of metal, %2 kWh").arg(per_mt, num(term.kwh, 1));
    QLabel* title_cell = make_value(box, title, font_normal(), spoken(term_header, title));
    QLabel* value_cell = make_value(box, per_mt, font_normal(), spoken(title, whole));
    title_cell->setToolTip(spoken(title, whole));
    value_cell->setToolTip(spoken(title, whole));
    grid->addWidget(title_cell, row, first, kLeft);
    grid->addWidget(value_cell, row, first + 1, kRight);
  }

  if (!results_.energy_notes.empty()) {
    QStringList notes;
    for (const std::string& note : results_.energy_notes) notes << qs(note);
    energy_note_label_ = new QLabel(notes.join(QLatin1Char('\n')), box);
    energy_note_label_->setObjectName(QStringLiteral("energy_note"));
    energy_note_label_->setTextFormat(Qt::PlainText);
    energy_note_label_->setWordWrap(true);
    energy_note_label_->setFont(font_normal());
    grid->addWidget(energy_note_label_, 1 + per_pair, 0, 1, kFirstPair + kPairs * kPairStride - 1);
  }
}

void ResultsWindow::build_balance_section() {
  auto* title = new QLabel(kBalanceSection, this);
  title->setTextFormat(Qt::PlainText);
  title->setFont(font_of(10, true));
  title->setStyleSheet(QStringLiteral("color: green;"));
  column_->addSpacing(10);
  column_->addWidget(title, 0, Qt::AlignLeft);

  // Every line at its full height: a long charge makes the page scroll, never the table alone.
  auto* table = new QWidget(this);
  table->setObjectName(QStringLiteral("balance_table"));
  QGridLayout* grid = make_section_grid(table);
  grid->setContentsMargins(0, 0, 0, 0);
  column_->addSpacing(5);
  column_->addWidget(table);
  column_->addSpacing(5);

  const std::array<QString, 4> headers{QStringLiteral("Material"), QStringLiteral("Weight (MT)"),
                                       QStringLiteral("Cost/MT"), QStringLiteral("Total Cost")};
  grid->addWidget(make_header(table, headers[0]), 0, 0, kLeft);
  for (int c = 1; c < 4; ++c) grid->addWidget(make_header(table, headers[c]), 0, c, kRight);
  anchor_left(grid, 4);

  const std::array<QString, 4> spoken_columns{
      QStringLiteral("Material"), QStringLiteral("weight MT"), QStringLiteral("cost/MT"),
      QStringLiteral("total cost")};
  int n = 0;
  for (const calculation::BalanceRow& row : results_.balance) {
    ++n;
    const QString material = qs(row.material);
    const std::array<QString, 4> texts{material, num(row.weight, 3), num(row.cost_per_mt, 2),
                                       num(row.total_cost, 2)};
    for (int c = 0; c < 4; ++c) {
      const QString what =
          c == 0 ? spoken_columns[0] : QStringLiteral("%1, %2").arg(material, spoken_columns[c]);
      grid->addWidget(make_value(table, texts[c], font_normal(), spoken(what, texts[c])), n, c,
                      c == 0 ? kLeft : kRight);
    }
  }
  ++n;
  const QString grand_total = num(results_.assessment.grand_total, 2);
  grid->addWidget(
      make_value(table, QStringLiteral("Grand Total"), font_bold(), QStringLiteral("Grand total")),
      n, 0, kLeft);
  grid->addWidget(make_value(table, grand_total, font_bold(),
                             spoken(QStringLiteral("Grand total"), grand_total)),
                  n, 3, kRight);
}

void ResultsWindow::build_notes_section() {
  // label is a reference to the member pointer, so a group that is made sets furnace_label_ or
  // warnings_label_ directly. Without lines the early return leaves it null and adds neither box
  // nor gap.
  const auto add_group = [this](const QString& title, const std::vector<std::string>& lines,
                                QLabel*& label) {
    if (lines.empty()) return;
    QStringList texts;
    for (const std::string& line : lines) texts << qs(line);
    auto* box = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(box);
    label = new QLabel(box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font_normal());
    label->setText(texts.join(QLatin1Char('\n')));
    // The lines are parted by "; " for speech, where a line break may not be heard as a pause.
    label->setAccessibleName(spoken(title, texts.join(QStringLiteral("; "))));
    layout->addWidget(label);
    column_->addSpacing(5);
    column_->addWidget(box);
  };
  add_group(kFurnaceSection, results_.furnace_differences, furnace_label_);
  add_group(kWarningsSection, results_.plausibility, warnings_label_);
}

void ResultsWindow::build_export_button() {
  export_button_ = new QPushButton(QStringLiteral("EXPORT TO EXCEL"), this);
  style_action_button(export_button_);
  connect(export_button_, &QPushButton::clicked, this, &ResultsWindow::export_popup_data);
  buttons_->addStretch(1);
  buttons_->addWidget(export_button_);
  if (why_) {
    why_button_ = new QPushButton(QStringLiteral("WHY THIS CHARGE"), this);
    style_action_button(why_button_);
    connect(why_button_, &QPushButton::clicked, this, [this] { show_why(); });
    buttons_->addSpacing(10);
    buttons_->addWidget(why_button_);
  }
  buttons_->addStretch(1);
}

void ResultsWindow::set_why(optimiser::ChargeWhy why) { why_ = std::move(why); }

// A charge of the rules, not of the LP, says so under the sections, which stay as they are.
void ResultsWindow::build_rule_based_note() {
  if (results_.rule_based_note.empty()) return;
  QStringList lines;
  for (const std::string& line : results_.rule_based_note) lines.append(qs(line));
  rule_based_note_ = new QLabel(lines.join(QLatin1Char('\n')), this);
  rule_based_note_->setObjectName(QStringLiteral("rule_based_note"));
  rule_based_note_->setTextFormat(Qt::PlainText);
  rule_based_note_->setWordWrap(true);
  rule_based_note_->setStyleSheet(QStringLiteral("color: darkred;"));
  column_->addSpacing(5);
  column_->addWidget(rule_based_note_);
}

void ResultsWindow::set_sweep_setup(plan::SweepSetup setup) { sweep_setup_ = std::move(setup); }

WhyWindow* ResultsWindow::show_why() {
  if (!built_ || !why_) return nullptr;
  if (!why_window_) {
    why_window_ = new WhyWindow(this, *why_, dialogs_);
    if (sweep_setup_ && why_->sensitivity) {
      WhyWindow* why = why_window_;
      why->add_sweep_button(
          [why, setup = *sweep_setup_, this] { (new SweepWindow(why, setup, dialogs_))->show(); });
    }
  }
  why_window_->show();
  why_window_->raise();
  why_window_->activateWindow();
  return why_window_;
}

void ResultsWindow::export_popup_data() {
  if (!built_) return;
  const QString csv_type = QStringLiteral("CSV (*.csv)");
  const QString workbook_type = QStringLiteral("Excel workbook (*.xlsx)");
  const QString decimal_comma_type = QStringLiteral("CSV for decimal-comma spreadsheets (*.csv)");
  const QStringList types{csv_type, workbook_type, decimal_comma_type};
  const QString type = preselected_type(types, remembered_export_type());
  const QString sheet = panel_.sheet_path ? panel_.sheet_path() : QString();
  const QString folder =
      export_folder(remembered_export_folder(), sheet,
                    QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  const QString name = export_file_name(
      sheet, qs(std::string(chemistry::product_name(results_.product))), file_type_suffix(type));
  const Dialogs::SaveChoice choice = dialogs_.save_file_choice(
      this, types, type, folder.isEmpty() ? name : QDir(folder).filePath(name));
  QString path = choice.path;
  if (path.isEmpty()) return;
  if (!choice.filter.isEmpty()) remember_export_type(choice.filter);
  // A name that says what it is wins over the type left selected in the dialog; both CSV forms
  // end in ".csv", and the type selected tells them apart.
  const QString suffix = QFileInfo(path).suffix().toLower();
  const bool workbook = suffix == QStringLiteral("xlsx") ||
                        (suffix != QStringLiteral("csv") && choice.filter == workbook_type);
  const bool decimal_comma = !workbook && choice.filter == decimal_comma_type;
  // The real dialog adds the default suffix itself; a name that arrives without one gets it here.
  if (QFileInfo(path).suffix().isEmpty()) {
    path += workbook ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
  }

  const QString shown_path = QDir::toNativeSeparators(path);
  auto fail = [&](const QString& reason) {
    dialogs_.error(this, QStringLiteral("Export Error"),
                   QStringLiteral("%1: '%2'").arg(reason, shown_path));
  };

  // The report goes to a new file that replaces the old one only once complete: a write that
  // fails part-way (a full disk, a file size limit) leaves the old file as it was. A device or
  // a pipe is written directly: it keeps no content, and a file must never take its place.
  const QFileInfo existing(path);
  const bool in_place = existing.exists() && !existing.isFile() && !existing.isDir();
  QFile device(path);
  QSaveFile whole(path);
  QFileDevice& file = in_place ? static_cast<QFileDevice&>(device) : whole;
  const auto mode = in_place ? QIODevice::WriteOnly | QIODevice::Truncate
                             : QIODevice::WriteOnly | QIODevice::Unbuffered;
  if (!file.open(mode)) {
    fail(file.errorString());
    return;
  }

  // Nothing may escape a button's handler: a failure while assembling the report is an export
  // failure like any other.
  std::string report;
  try {
    if (workbook) {
      Result<std::string> made = calculation::xlsx_report(
          report_input(), calculation::workbook_groups(results_, T_, why_), workbook_title());
      if (!made) {
        if (!in_place) whole.cancelWriting();
        fail(QString::fromStdString(made.error()));
        return;
      }
      report = std::move(made).value();
    } else {
      report =
          report_bytes(decimal_comma ? calculation::DECIMAL_COMMA_CSV : calculation::PLAIN_CSV);
    }
  } catch (const std::exception& failure) {
    if (!in_place) whole.cancelWriting();
    fail(QString::fromLocal8Bit(failure.what()));
    return;
  }
  const QByteArray bytes(report.data(), static_cast<qsizetype>(report.size()));
  if (in_place) {
    if (device.write(bytes) != bytes.size() || !device.flush()) {
      fail(device.errorString());
      return;
    }
  } else {
    // Unbuffered, each write reports what really reached the file; a buffered QSaveFile was
    // seen to commit a file cut short by a size limit as a success.
    errno = 0;
    qsizetype written = 0;
    while (written < bytes.size()) {
      const qint64 n = whole.write(bytes.constData() + written, bytes.size() - written);
      if (n <= 0) break;
      written += static_cast<qsizetype>(n);
    }
    if (written != bytes.size() || !whole.commit()) {
      const int code = errno;
      const QString reason =
          code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : whole.errorString();
      whole.cancelWriting();
      fail(reason + QStringLiteral(". Nothing was saved; the file is left as it was"));
      return;
    }
  }
  if (!in_place) remember_export_folder(QFileInfo(path).absolutePath());
  dialogs_.information_with_note(this, QStringLiteral("Saved"),
                                 QStringLiteral("Report exported successfully!"), shown_path);
}

calculation::WorkbookTitle ResultsWindow::workbook_title() const {
  const QString sheet = panel_.sheet_path ? panel_.sheet_path() : QString();
  return {std::string(chemistry::product_name(results_.product)),
          QFileInfo(sheet).fileName().toStdString(),
          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString(),
          calculation::charge_method(backend_)};
}

// The targets are read from the fields anew at each call, while the lines, T and the assessment
// are those kept by build().
calculation::ReportInput ResultsWindow::report_input() const {
  const calculation::ReportTargets targets = calculation::read_report_targets(
      [this](std::string_view title) {
        // A string_view need not end in a zero byte, so its length has to go along with the
        // pointer.
        return read_field(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())))
            .toStdString();
      },
      std::cout);
  return calculation::make_report_input(targets, lines_, T_, results_.assessment);
}

std::string ResultsWindow::report_bytes(const calculation::CsvDialect& dialect) const {
  return calculation::csv_report(report_input(), dialect);
}

// The signal goes out while the window is still whole, so a slot may use the pointer it receives.
// It must not delete the window directly, because the base handler still runs on it afterwards.
void ResultsWindow::closeEvent(QCloseEvent* event) {
  emit closed(this);
  QWidget::closeEvent(event);
}

}  // namespace smeltwise::ui
