#include "ui/app.hpp"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "calculation/calculation.hpp"
#include "calculation/charge_results.hpp"
#include "chemistry/constants.hpp"
#include "chemistry/material_builder.hpp"
#include "common/trim.hpp"
#include "entry/keystroke_rules.hpp"
#include "entry/paste_layout.hpp"
#include "entry/read_float.hpp"
#include "entry/refused_paste.hpp"
#include "plan/quiet_road.hpp"
#include "sheet/furnace_section.hpp"
#include "sheet/limits_section.hpp"
#include "sheet/production_section.hpp"
#include "sheet/scenarios_section.hpp"
#include "ui/dialogs.hpp"
#include "ui/duplex_window.hpp"
#include "ui/field_paste.hpp"
#include "ui/field_rules.hpp"
#include "ui/furnace_settings_dialog.hpp"
#include "ui/grid.hpp"
#include "ui/help_viewer.hpp"
#include "ui/logo.hpp"
#include "ui/named_rows.hpp"
#include "ui/progress_window.hpp"
#include "ui/reconcile_window.hpp"
#include "ui/results_window.hpp"
#include "ui/scenarios_window.hpp"
#include "ui/style.hpp"
#include "ui/sweep_window.hpp"
#include "ui/window_hooks.hpp"

namespace smeltwise::ui {

namespace {

constexpr int TARGET_WIDTH_CHARS = 8;
constexpr int PRODUCT_WIDTH_CHARS = 15;
constexpr int LOGO_MARGIN = 10;

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int char_width(const QFont& font, int chars) {
  return QFontMetrics(font).horizontalAdvance(QString(chars, QLatin1Char('0'))) + 12;
}

}  // namespace

QString paste_help_text() {
  static const QStringList lines{
      "EXCEL DATA PASTE INSTRUCTIONS",
      "",
      "How to paste Excel data into grids:",
      "",
      "1. In Excel:",
      "   - Select 4-5 complete rows of data",
      "   - Make sure columns match grid format exactly",
      "   - Press Ctrl+C to copy",
      "",
      "2. In Application:",
      "   - Click any cell in target grid (Ores or Reductants)",
      "   - Press Ctrl+V to paste all rows",
      "   - Data will auto-calculate oxide values",
      "",
      "3. Important:",
      "   - Column sequence must match exactly",
      "   - First column should be material names",
      "   - Numeric columns will be validated",
      "   - Mn/Fe ratio columns are auto-calculated",
      "",
      "4. Tips:",
      "   - Start pasting from first column for best results",
      "   - Use Shift+Insert as alternative to Ctrl+V",
      "   - Clear existing rows before pasting new data",
      "",
      "Supported formats:",
      "- Excel copied data (tab-separated)",
      "- Same column order as grid",
      "- Maximum 5 rows per paste",
  };
  return lines.join(QLatin1Char('\n'));
}

App::App(QMainWindow& root_window, Dialogs& dialogs, log::Log& log, QString app_folder,
         optimiser::SolverFactory solvers, std::ostream& console)
    : QObject(&root_window),
      root(&root_window),
      dialogs_(dialogs),
      log_(log),
      app_folder_(std::move(app_folder)),
      solvers_(std::move(solvers)),
      console_(console),
      document_(std::make_unique<SheetDocument>(root_window, static_cast<SheetContent&>(*this),
                                                dialogs, log)) {
  // The start-up record comes before any content exists.
  root->setWindowTitle(QString::fromLatin1(WINDOW_TITLE));
  // The normal size is the screen's too: where the desktop does not maximise (or the user
  // restores the window) it still shows the whole input.
  if (const QScreen* screen = root->screen()) root->resize(screen->availableGeometry().size());
  root->setWindowState(root->windowState() | Qt::WindowMaximized);
  validate_startup_files();

  menus_ = build_menus(*root, *this, *document_);

  // The content scrolls where the screen is smaller than the grids; the logo stays in the
  // window's top-right corner above it.
  auto* host = new QWidget(root);
  auto* host_layout = new QVBoxLayout(host);
  host_layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(host);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes from field to field, never to the pane
  scroll->setWidgetResizable(true);
  host_layout->addWidget(scroll);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  root->setCentralWidget(host);
  logo_host_ = host;

  auto* layout = new QGridLayout(content);
  layout->setContentsMargins(6, 0, 6, 6);
  layout->setHorizontalSpacing(0);
  layout->setVerticalSpacing(12);

  QWidget* header = build_header();
  layout->addWidget(header, 0, 0);
  build_logo(host);

  // The selector starts on the first product.
  product_var = new ObservableText(qs(chemistry::PRODUCTS[0]), this);
  layout->addWidget(build_product_selector(), 1, 0, Qt::AlignLeft | Qt::AlignTop);

  ores_grid = new Grid(root, chemistry::ORE_GRID, console_);
  rf_grid = new Grid(root, chemistry::RF_GRID, console_);
  for (Grid* grid : {ores_grid, rf_grid}) {
    connect(grid, &Grid::paste_refused, this, &App::warn_paste_refused);
  }
  layout->addWidget(ores_grid->frame(), 2, 0, Qt::AlignLeft);
  layout->addWidget(rf_grid->frame(), 3, 0, Qt::AlignLeft);

  layout->addWidget(build_target_panel(), 4, 0, Qt::AlignLeft);
  write_target(qs(chemistry::CHARGE_LABEL), QStringLiteral("1.0"));
  layout->setRowStretch(5, 1);
  layout->setColumnStretch(0, 1);
  chain_tab_order();

  // Presets follow every write of the product, and are applied once now.
  connect(product_var, &ObservableText::written, this, [this](const QString& value) {
    if (product_combo->currentText() != value) product_combo->setCurrentText(value);
    on_product_change();
  });
  on_product_change();

  for (QLineEdit* field : all_fields()) {
    connect(field, &QLineEdit::textChanged, this, &App::update_modified);
  }
  connect(product_var, &ObservableText::written, this, &App::update_modified);
  document_->start();
  // The target fields take dropped text themselves; a dropped sheet file is the document's.
  // Enter in one of them is the window's.
  for (QLineEdit* field : target_entries) {
    document_->take_drops_on(*field);
    field->installEventFilter(this);
    route_menu_paste(field, this, [this, field] { paste_into_target(field); });
  }

  host->installEventFilter(this);
  // The keyboard starts on the window itself, not on an input: a key pressed before the user
  // chose a field must not pick a product (and overwrite the targets with its presets) or type
  // into a field. Tab leads to the first field.
  root->setFocus(Qt::OtherFocusReason);
}

App::~App() {
  if (logo_host_ != nullptr) logo_host_->removeEventFilter(this);
  for (QLineEdit* field : target_entries) field->removeEventFilter(this);
}

void App::validate_startup_files() { log_.info("Application startup complete"); }

QWidget* App::build_header() {
  auto* strip = new QWidget(root);
  auto* layout = new QGridLayout(strip);
  layout->setContentsMargins(0, 6, 0, 2);
  layout->setColumnStretch(0, 1);
  header_label = new QLabel(QString::fromLatin1(HEADER_TEXT), strip);
  header_label->setFont(font_of(14, true));
  header_label->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromLatin1(LABEL_COLOR)));
  layout->addWidget(header_label, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
  return strip;
}

void App::build_logo(QWidget* host) {
  try {
    const Logo logo = load_logo(app_folder_, console_);
    if (logo.image.isNull()) return;
    logo_label = new QLabel(host);
    logo_label->setPixmap(QPixmap::fromImage(logo.image));
    logo_label->setFixedSize(logo.image.size());
    logo_label->setAccessibleName(QStringLiteral("Logo"));
    logo_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    logo_label->raise();
    place_logo();
  } catch (const std::exception& e) {
    console_ << "Error setting up logo: " << e.what() << std::endl;
  }
}

void App::place_logo() {
  if (logo_label == nullptr || logo_host_ == nullptr) return;
  logo_label->move(logo_host_->width() - LOGO_MARGIN - logo_label->width(), LOGO_MARGIN);
  logo_label->raise();
}

bool App::eventFilter(QObject* watched, QEvent* event) {
  if (watched == logo_host_ && event->type() == QEvent::Resize) place_logo();
  const bool target_field = std::any_of(target_entries.cbegin(), target_entries.cend(),
                                        [watched](const QLineEdit* f) { return f == watched; });
  if (target_field && event->type() == QEvent::KeyPress) {
    auto* field = static_cast<QLineEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) {
      paste_into_target(field);
      return true;
    }
    if (comma_key_writes_point(field, *key)) return true;
    // Enter in a target field runs the calculation, as a form's default button would.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      calc_btn->click();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

QWidget* App::build_product_selector() {
  auto* frame = new QGroupBox(QStringLiteral("Product Selection"), root);
  frame->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; color: %1; }")
                           .arg(QString::fromLatin1(LABEL_COLOR)));
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(5, 4, 5, 4);
  layout->setSpacing(5);
  auto* label = new QLabel(QStringLiteral("Product:"), frame);
  style_label(label);
  product_combo = new QComboBox(frame);
  product_combo->setEditable(false);
  for (std::string_view p : chemistry::PRODUCTS) product_combo->addItem(qs(p));
  product_combo->setFont(font_bold());
  product_combo->setFixedWidth(char_width(font_bold(), PRODUCT_WIDTH_CHARS) + 20);
  product_combo->setAccessibleName(QStringLiteral("Product"));
  label->setBuddy(product_combo);
  product_combo->setCurrentText(product_var->get());
  // Every pick writes the product, also a pick of the product already shown.
  connect(product_combo, &QComboBox::activated, this,
          [this](int index) { product_var->set(product_combo->itemText(index)); });
  layout->addWidget(label);
  layout->addWidget(product_combo);
  return frame;
}

QWidget* App::build_target_panel() {
  target_frame = new QGroupBox(QStringLiteral("TARGET SPECIFICATION"), root);
  target_frame->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; color: %1; }")
                                  .arg(QString::fromLatin1(LABEL_COLOR)));
  auto* layout = new QGridLayout(target_frame);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setHorizontalSpacing(8);
  layout->setVerticalSpacing(4);

  QStringList titles;
  for (std::string_view t : chemistry::TARGET_COLUMNS) titles.append(qs(t));
  titles.append(qs(chemistry::CHARGE_LABEL));
  for (int c = 0; c < titles.size(); ++c) {
    auto* label = new QLabel(titles[c], target_frame);
    style_label(label);
    layout->addWidget(label, 0, c, Qt::AlignHCenter | Qt::AlignBottom);
    auto* field = new QLineEdit(target_frame);
    field->setFont(font_bold());
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(char_width(font_bold(), TARGET_WIDTH_CHARS));
    field->setAccessibleName(titles[c]);
    // Pasted values from a spreadsheet may carry no-break spaces; the field drops them, as the
    // grid paste does, so the value is taken and reads as a number everywhere.
    apply_rule(field, &entry::validate_target, &entry::tidy_target_text);
    label->setBuddy(field);
    layout->addWidget(field, 1, c, Qt::AlignHCenter);
    target_entries.insert(titles[c], field);
  }
  calc_btn = new QPushButton(QString::fromLatin1(CALCULATE_TEXT), target_frame);
  style_action_button(calc_btn);
  calc_btn->setAccessibleName(QString::fromLatin1(CALCULATE_TEXT));
  layout->addItem(new QSpacerItem(6, 0), 1, static_cast<int>(titles.size()));
  layout->addWidget(calc_btn, 1, static_cast<int>(titles.size()) + 1);
  connect(calc_btn, &QPushButton::clicked, this, &App::calculate);
  return target_frame;
}

void App::chain_tab_order() {
  // Row by row: the product, each grid's fields and Reset buttons, the target fields in display
  // order, the Calculate button.
  QList<QWidget*> order{product_combo};
  for (Grid* grid : {ores_grid, rf_grid}) order.append(grid->tab_chain());
  for (std::string_view t : chemistry::TARGET_COLUMNS) order.append(target_entries.value(qs(t)));
  order.append(target_entries.value(qs(chemistry::CHARGE_LABEL)));
  order.append(calc_btn);
  for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

chemistry::Product App::product() const {
  return chemistry::parse_product(product_var->get().toStdString())
      .value_or(chemistry::Product::hc_femn);
}

QString App::target_text(const QString& title) const {
  const QLineEdit* field = target_entries.value(title, nullptr);
  return field ? field->text() : QString();
}

entry::FieldTexts App::target_texts() const {
  entry::FieldTexts texts;
  for (auto it = target_entries.constBegin(); it != target_entries.constEnd(); ++it) {
    texts.emplace(it.key().toStdString(), it.value()->text().toStdString());
  }
  return texts;
}

void App::write_target(const QString& title, const QString& text) {
  if (QLineEdit* field = target_entries.value(title, nullptr)) clear_and_write(field, text);
}

void App::write_back(const QString& title, const QString& text) {
  QLineEdit* field = target_entries.value(title, nullptr);
  if (field == nullptr) return;
  const qsizetype at = all_fields().indexOf(field) + 1;  // the product comes first
  const bool was_saved = at > 0 && document_->holds_saved_text(at, field->text());
  clear_and_write(field, text);
  // A field that held its saved text holds what the calculation derives from the sheet: the
  // sheet is no more changed than before. A field the user had edited stays a change.
  if (was_saved) document_->take_saved_text(at, field->text());
}

void App::on_product_change() {
  // Any text other than "HC FeMn" takes the second column, as the selector only holds the two.
  const chemistry::Product p = product_var->get() == qs(chemistry::PRODUCTS[0])
                                   ? chemistry::Product::hc_femn
                                   : chemistry::Product::hc_simn;
  for (const auto& [title, text] : chemistry::presets(p)) write_target(qs(title), qs(text));
}

void App::show_box(const Box& box) { ui::show_box(root, dialogs_, box); }

void App::warn_paste_refused(const QString& message) {
  dialogs_.warning(root,
                   QString::fromUtf8(entry::PASTE_WARNING_TITLE.data(),
                                     static_cast<qsizetype>(entry::PASTE_WARNING_TITLE.size())),
                   message);
}

void App::paste_into_target(QLineEdit* field) {
  const QString clip = QGuiApplication::clipboard()->text();
  if (clip.isEmpty() || field->isReadOnly()) return;
  // What the toolkit's own paste would make of the field: the selection, or nothing at the
  // cursor, replaced by the text.
  const qsizetype start =
      field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
  const qsizetype length = field->hasSelectedText() ? field->selectedText().size() : 0;
  const QString before = field->text();
  QString prospective = before;
  prospective.replace(start, length, clip);
  const std::string tidied = entry::tidy_target_text(prospective.toStdString());
  const QString place =
      QStringLiteral("%1, %2").arg(target_frame->title(), field->accessibleName());
  const entry::PastedText pasted =
      entry::paste_text(place.toStdString(), tidied, &entry::validate_target);
  if (pasted.refused) {
    // Named by what was pasted; an ambiguous number by the whole text it made, whose two
    // readings the warning gives.
    entry::RefusedText refused = *pasted.refused;
    const std::string named = refused.ambiguous ? tidied : clip.toStdString();
    refused.text = std::string(entry::trim_pasted(named));
    warn_paste_refused(QString::fromStdString(entry::refused_paste_message({refused})));
    return;
  }
  const QString taken = QString::fromStdString(pasted.write);
  field->setText(taken);
  // The cursor after what was pasted, as the toolkit's paste leaves it.
  const qsizetype after = before.size() - start - length;
  field->setCursorPosition(
      static_cast<int>(std::clamp<qsizetype>(taken.size() - after, 0, taken.size())));
}

void App::calculate() {
  try {
    calculation::CalculationInput input = calculation_input();
    const std::optional<chemistry::FurnaceSettings> furnace = input.furnace;

    WindowHooks hooks(
        root, dialogs_, progress_window,
        [this](const QString& title, const QString& text) { write_back(title, text); });
    optimiser::OptimizeServices services{console_, log_, solvers_};
    services.explain = true;  // for WHY THIS CHARGE and the "No solution found" details
    const calculation::CalculationOutcome outcome =
        calculation::run_calculation(std::move(input), hooks, services);
    if (outcome.status == calculation::CalculationOutcome::Status::solved) {
      pending_why_ = outcome.result.why;
      pending_result_ = &outcome.result;
      pending_sweep_ =
          plan::SweepSetup{product(), outcome.ores,         outcome.rfs, outcome.target,
                           outcome.T, outcome.model_limits, furnace};
      show_results_popup(outcome.ores, outcome.rfs, outcome.result.lines, outcome.T, outcome.target,
                         outcome.current_lines, outcome.production_mt_per_month);
      pending_why_.reset();
      pending_result_ = nullptr;
      pending_sweep_.reset();
      if (!outcome.result.warnings.empty()) {
        QStringList warnings;
        for (const auto& warning : outcome.result.warnings) {
          warnings << QString::fromStdString(warning);
        }
        dialogs_.warning(root, QString::fromUtf8(LIMITS_TITLE), warnings.join(QLatin1Char('\n')));
      }
    }
  } catch (const std::exception& e) {
    // Nothing may escape a button's handler; the core reports its own failures as values, so
    // this is only what the system itself could not do (memory, for one).
    log_.error(std::string("Calculation failed: ") + e.what());
    dialogs_.error(root, QStringLiteral("Error"), QString::fromUtf8(e.what()));
  }
}

void App::show_results_popup(const std::vector<chemistry::Material>& ores,
                             const std::vector<chemistry::Material>& rfs,
                             const std::vector<optimiser::ChargeLine>& lines, double T,
                             const chemistry::Target& target,
                             const std::optional<std::vector<optimiser::ChargeLine>>& current_lines,
                             std::optional<double> production) {
  std::optional<calculation::TodaysCharge> today;
  if (current_lines) today = calculation::TodaysCharge{*current_lines, production};
  const calculation::ResultsOutcome shown =
      calculation::charge_results(product(), target, target_texts(), ores, rfs, lines, T, console_,
                                  furnace_settings(product()), today, pending_result_);
  // Without charge lines, or with lines that are no valid charge, there is nothing to show, and
  // a window already shown stays.
  if (lines.empty() || shown.no_valid_charge) {
    if (shown.box) show_box(*shown.box);
    return;
  }
  if (results_window) results_window->close();

  TargetPanelAccess panel{
      [this](const QString& title) { return target_text(title); },
      [this](const QString& title, const QString& text) { write_back(title, text); },
      [this] { return sheet_path(); }};
  try {
    auto* window = new ResultsWindow(root, std::move(panel), dialogs_);
    if (pending_why_) window->set_why(*pending_why_);
    if (pending_result_ != nullptr) window->set_backend(pending_result_->backend);
    if (pending_sweep_) window->set_sweep_setup(*pending_sweep_);
    results_window = window;
    connect(window, &ResultsWindow::closed, this, &App::clear_results_window);
    window->show();

    // A charge that cannot be assessed leaves the opened window empty, and registered.
    if (!shown.shows_results()) {
      show_box(*shown.box);
      return;
    }
    QString failure;
    if (!window->build(lines, T, *shown.results, failure)) {
      dialogs_.error(root, QStringLiteral("Popup Error"), failure);
    }
    // The batch sheet is made from the charge these results show, until the next ones.
    batch_charge_ = BatchSheetCharge{product(),
                                     target,
                                     *shown.results,
                                     ores,
                                     rfs,
                                     lines,
                                     T,
                                     furnace_settings(product()),
                                     QFileInfo(sheet_path()).fileName()};
    if (shown.current_failure) {
      dialogs_.warning(root, QStringLiteral("Today's Charge"),
                       QString::fromStdString(*shown.current_failure));
    }
  } catch (const std::exception& e) {
    dialogs_.error(root, QStringLiteral("Popup Error"), QString::fromUtf8(e.what()));
  }
}

namespace {

std::size_t index_of(chemistry::Product product) {
  return product == chemistry::Product::hc_simn ? 1 : 0;
}

}  // namespace

const std::optional<chemistry::FurnaceSettings>& App::furnace_settings(
    chemistry::Product product) const {
  return furnace_[index_of(product)];
}

void App::set_furnace_settings(chemistry::Product product,
                               std::optional<chemistry::FurnaceSettings> settings) {
  furnace_[index_of(product)] = settings;
  update_modified();
}

void App::set_material_limits(optimiser::ChargeLimits limits) {
  limits_ = std::move(limits);
  update_modified();
}

void App::show_furnace_settings() {
  const chemistry::Product selected = product();
  const chemistry::FurnaceSettings current =
      furnace_settings(selected).value_or(chemistry::default_furnace_settings(selected));
  FurnaceSettingsDialog dialog(root, selected, current, dialogs_);
  if (!dialogs_.run_dialog(dialog) || dialog.result() != QDialog::Accepted) return;
  take_furnace_settings(selected, dialog.settings());
}

void App::take_furnace_settings(chemistry::Product product,
                                const chemistry::FurnaceSettings& taken) {
  if (taken == chemistry::default_furnace_settings(product)) {
    set_furnace_settings(product, std::nullopt);
  } else {
    set_furnace_settings(product, taken);
  }
  log_.info(std::string("Furnace settings changed for ") +
            std::string(chemistry::product_name(product)));
}

void App::set_month_production(chemistry::MonthProduction month) {
  month_ = std::move(month);
  update_modified();
}

void App::show_batch_sheet() {
  if (!batch_charge_) {
    dialogs_.information(root, QStringLiteral("Batch Sheet"),
                         QStringLiteral("Calculate a charge first: the batch sheet is made from "
                                        "the charge the results window shows."));
    return;
  }
  // A sheet already open shows an earlier charge: the new one replaces it.
  if (batch_sheet_window_) batch_sheet_window_->close();
  batch_sheet_window_ = new BatchSheetWindow(root, *batch_charge_, dialogs_);
  batch_sheet_window_->show();
  batch_sheet_window_->raise();
  batch_sheet_window_->activateWindow();
}

void App::show_reconcile_month() {
  settle_grid_focus();
  const chemistry::Product selected = product();
  ReconcileSheet sheet{selected,
                       ores_grid->all_row_texts(),
                       rf_grid->all_row_texts(),
                       furnace_settings(selected),
                       target_text(QStringLiteral("Mn %")).toStdString(),
                       target_text(QStringLiteral("Si %")).toStdString()};
  ReconcileWindow window(root, named_rows(*ores_grid, *rf_grid), std::move(sheet), month_, dialogs_,
                         console_);
  connect(&window, &ReconcileWindow::month_read, this,
          [this](const chemistry::MonthProduction& month) { set_month_production(month); });
  connect(&window, &ReconcileWindow::settings_used, this,
          [this, selected](const chemistry::FurnaceSettings& settings) {
            take_furnace_settings(selected, settings);
          });
  (void)dialogs_.run_dialog(window);
}

void App::show_duplex_plan() {
  settle_grid_focus();
  const QString path = sheet_path();
  const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
  DuplexWindow window(root, current_sheet(), folder, dialogs_, log_, console_, solvers_);
  (void)dialogs_.run_dialog(window);
}

calculation::CalculationInput App::calculation_input() const {
  calculation::CalculationInput input;
  input.product = product();
  input.targets = target_texts();
  input.ore_rows = ores_grid->all_row_texts();
  input.rf_rows = rf_grid->all_row_texts();
  input.limits = limits_;
  input.furnace = furnace_settings(input.product);
  return input;
}

void App::set_scenarios(std::vector<plan::Scenario> scenarios) {
  scenarios_ = std::move(scenarios);
  update_modified();
}

void App::show_price_sweep() {
  settle_grid_focus();
  try {
    const plan::QuietRun run = plan::run_quietly(calculation_input(), {console_, log_, solvers_});
    auto setup = plan::sweep_setup(run);
    if (!setup) {
      dialogs_.error(root, QStringLiteral("Sweep Error"), QString::fromStdString(setup.error()));
      return;
    }
    auto* window = new SweepWindow(root, std::move(setup).value(), dialogs_);
    window->show();
  } catch (const std::exception& e) {
    dialogs_.error(root, QStringLiteral("Sweep Error"), QString::fromUtf8(e.what()));
  }
}

void App::show_scenarios() {
  settle_grid_focus();
  std::vector<std::string> names;
  for (const Grid* grid : {ores_grid, rf_grid}) {
    for (const entry::FieldTexts& row : grid->all_row_texts()) {
      const std::string_view name = trim(entry::text_of(row, grid->layout().name_column));
      if (!name.empty()) names.emplace_back(name);
    }
  }
  ScenariosWindow window(
      root, scenarios_, std::move(names), [this] { return calculation_input(); },
      {console_, log_, solvers_}, dialogs_);
  connect(&window, &ScenariosWindow::scenarios_kept, this,
          [this](const std::vector<plan::Scenario>& kept) { set_scenarios(kept); });
  (void)dialogs_.run_dialog(window);
}

void App::settle_grid_focus() {
  if (const QWidget* focus = root->focusWidget();
      focus != nullptr &&
      (ores_grid->frame()->isAncestorOf(focus) || rf_grid->frame()->isAncestorOf(focus))) {
    root->setFocus(Qt::OtherFocusReason);
  }
}

void App::clear_results_window(ResultsWindow* window) {
  // The window deletes itself once closed; only forget it when it is the registered one.
  if (results_window == window) results_window = nullptr;
}

void App::show_about() {
  dialogs_.information(root, QStringLiteral("About"),
                       QStringLiteral("Version 1.1\nDeveloped by Velmora"));
}

void App::show_paste_help() {
  dialogs_.information(root, QStringLiteral("Excel Paste Help"), paste_help_text());
}

void App::clear_all_data() {
  // A grid field that kept the focus would recalculate its emptied row when the box below, or
  // any later box or menu, takes the focus, leaving 0.000 in the derived cells.
  settle_grid_focus();
  for (int r = 0; r < ores_grid->rows(); ++r) ores_grid->reset_row(r);
  for (int r = 0; r < rf_grid->rows(); ++r) rf_grid->reset_row(r);
  // Limits, today's weights and the month's tonnes belong to the rows just emptied; the month's
  // metal and slag are nothing without its tonnes.
  set_material_limits({});
  set_month_production({});
  // The scenarios name the rows just emptied.
  set_scenarios({});
  dialogs_.information(root, QStringLiteral("Data Cleared"),
                       QStringLiteral("All grid data has been cleared."));
}

void App::show_material_limits() {
  if (limits_window) {
    limits_window->raise();
    limits_window->activateWindow();
    return;
  }
  auto* window = new LimitsWindow(root, named_rows(*ores_grid, *rf_grid), limits_, dialogs_);
  limits_window = window;
  connect(window, &LimitsWindow::applied, this,
          [this](const optimiser::ChargeLimits& limits) { set_material_limits(limits); });
  connect(window, &LimitsWindow::closed, this, [this](LimitsWindow* closed) {
    if (limits_window == closed) limits_window = nullptr;
  });
  window->show();
}

void App::show_help() {
  const HelpText help = read_help_file(app_folder_);
  switch (help.status) {
    case HelpText::Status::not_found:
      dialogs_.error(root, QStringLiteral("Help File Not Found"),
                     QStringLiteral("Read Me.txt file not found in the application folder."));
      return;
    case HelpText::Status::failed:
      dialogs_.error(root, QStringLiteral("Error"),
                     QStringLiteral("Error opening help file: %1").arg(help.error));
      return;
    case HelpText::Status::ok:
      break;
  }
  auto* viewer = new HelpViewer(root, help.text);
  viewer->show();
}

// ---- the sheet ----

bool App::open_sheet() { return document_->open_sheet(); }

bool App::open_sheet_file(const QString& path) { return document_->open_sheet_file(path); }

bool App::open_example(const QString& path) { return document_->open_example(path); }

bool App::save_sheet() { return document_->save_sheet(); }

bool App::save_sheet_as() { return document_->save_sheet_as(); }

void App::quit() {
  // Closing the main window asks about unsaved changes; the program ends with its last window.
  root->close();
}

QList<std::pair<QString, QString>> App::example_sheets() const {
  return ui::example_sheets(app_folder_);
}

sheet::GridRows App::capacity() const {
  return {static_cast<std::size_t>(ores_grid->rows()), static_cast<std::size_t>(rf_grid->rows())};
}

void App::apply_sheet(const sheet::Sheet& sheet) {
  // A grid field that kept the focus would recalculate its row from the file's texts when it
  // loses the focus; the texts stay exactly as saved.
  settle_grid_focus();
  product_var->set(qs(chemistry::product_name(sheet.product)));
  for (const std::string_view title : sheet::target_titles()) {
    write_target(qs(title), qs(entry::text_of(sheet.targets, title)));
  }
  const auto fill = [](Grid* grid, const std::vector<entry::FieldTexts>& rows) {
    for (int r = 0; r < grid->rows(); ++r) {
      grid->reset_row(r);
      if (static_cast<std::size_t>(r) >= rows.size()) continue;
      for (const std::string_view title : grid->layout().columns) {
        const std::string_view text = entry::text_of(rows[static_cast<std::size_t>(r)], title);
        if (!text.empty()) clear_and_write(grid->field(r, qs(title)), qs(text));
      }
    }
  };
  fill(ores_grid, sheet.ores);
  fill(rf_grid, sheet.reductants_fluxes);
  // The file is the whole document: a sheet without a "furnace" or "limits" section means the
  // product's defaults and no limits, not whatever the sheet before it had. The settings of the
  // other product are not in the file and stay as they are.
  set_furnace_settings(sheet.product, sheet.furnace);
  set_material_limits(sheet.limits);
  set_month_production(sheet.production);
  set_scenarios(sheet.scenarios);
  // An open limits window names the rows of the sheet before; its OK would put their limits on
  // the rows just read.
  if (limits_window) limits_window->close();
}

sheet::Sheet App::current_sheet() const {
  sheet::Sheet sheet;
  sheet.product = product();
  sheet.targets = target_texts();
  // Rows keep their places; only the empty rows after the last filled one are left out.
  const auto rows_of = [](const Grid* grid) {
    std::vector<entry::FieldTexts> rows = grid->all_row_texts();
    const auto empty = [](const entry::FieldTexts& row) {
      return std::all_of(row.begin(), row.end(),
                         [](const auto& cell) { return cell.second.empty(); });
    };
    while (!rows.empty() && empty(rows.back())) rows.pop_back();
    return rows;
  };
  sheet.ores = rows_of(ores_grid);
  sheet.reductants_fluxes = rows_of(rf_grid);
  sheet.limits = limits_;
  sheet.furnace = furnace_settings(sheet.product);
  sheet.production = month_;
  sheet.scenarios = scenarios_;
  return sheet;
}

QStringList App::unsaveable_places() const {
  // A field holds longer texts than a sheet file does (a name pasted from a long cell): such a
  // sheet would be saved but could not be opened again.
  QStringList places;
  const auto too_long = [](const QString& text) {
    return text.toUtf8().size() > static_cast<qsizetype>(sheet::MAX_TEXT_BYTES);
  };
  const QString why = QStringLiteral(": the text is longer than %1 bytes, more than a sheet holds")
                          .arg(sheet::MAX_TEXT_BYTES);
  for (auto it = target_entries.constBegin(); it != target_entries.constEnd(); ++it) {
    if (too_long(it.value()->text()))
      places.append(QStringLiteral("targets, \"%1\"").arg(it.key()) + why);
  }
  const auto grid_places = [&](const Grid* grid, std::string_view section) {
    for (int r = 0; r < grid->rows(); ++r) {
      for (const std::string_view title : grid->layout().columns) {
        if (!too_long(grid->field(r, qs(title))->text())) continue;
        places.append(
            QStringLiteral("%1, row %2, column \"%3\"").arg(qs(section)).arg(r + 1).arg(qs(title)) +
            why);
      }
    }
  };
  grid_places(ores_grid, sheet::KEY_ORES);
  grid_places(rf_grid, sheet::KEY_REDUCTANTS_FLUXES);
  return places;
}

QList<QLineEdit*> App::all_fields() const {
  QList<QLineEdit*> fields;
  for (std::string_view t : chemistry::TARGET_COLUMNS) fields.append(target_entries.value(qs(t)));
  fields.append(target_entries.value(qs(chemistry::CHARGE_LABEL)));
  for (const Grid* grid : {ores_grid, rf_grid}) {
    for (int r = 0; r < grid->rows(); ++r) {
      for (const std::string_view title : grid->layout().columns) {
        fields.append(grid->field(r, qs(title)));
      }
    }
  }
  return fields;
}

QStringList App::field_snapshot() const {
  QStringList texts{product_var->get()};
  for (const QLineEdit* field : all_fields()) texts.append(field->text());
  const chemistry::Product selected = product();
  texts.append(QString::fromStdString(
      sheet::furnace_to_json(
          furnace_settings(selected).value_or(chemistry::default_furnace_settings(selected)),
          selected)
          .dump()));
  texts.append(QString::fromStdString(sheet::limits_to_json(limits_).dump()));
  texts.append(QString::fromStdString(sheet::production_to_json(month_).dump()));
  texts.append(QString::fromStdString(sheet::scenarios_to_json(scenarios_).dump()));
  return texts;
}

void App::update_modified() { document_->update_modified(); }

}  // namespace smeltwise::ui
