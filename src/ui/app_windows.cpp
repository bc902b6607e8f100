/*
 * Opens the application's secondary windows and message boxes from App and stores in App what they
 * hand back. Modal dialogs live on the stack and report through signals or their result while they
 * run; the other windows are heap objects parented to root and shown without blocking. State comes
 * back through the set_ methods, which store the value and then call update_modified. Methods that
 * read or empty the grids first call settle_grid_focus, so a field being edited loses the focus
 * before its rows are used.
 */
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/trim.hpp"
#include "plan/quiet_road.hpp"
#include "ui/app.hpp"
#include "ui/dialogs.hpp"
#include "ui/duplex_window.hpp"
#include "ui/furnace_settings_dialog.hpp"
#include "ui/grid.hpp"
#include "ui/help_viewer.hpp"
#include "ui/named_rows.hpp"
#include "ui/reconcile_window.hpp"
#include "ui/results_window.hpp"
#include "ui/scenarios_window.hpp"
#include "ui/sweep_window.hpp"

namespace smeltwise::ui {

QString paste_help_text() {
  // Built on the first call and kept; later calls only join the lines again.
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

namespace {

// Maps a product to its slot in furnace_: hc_simn is 1 and any other value falls to 0, so a
// further product would share slot 0 until it gets a case here.
std::size_t index_of(chemistry::Product product) {
  return product == chemistry::Product::hc_simn ? 1 : 0;
}

}  // namespace

// Hands out the stored slot itself: an empty optional means the product runs on its default
// settings, and callers supply those with value_or where they need numbers.
const std::optional<chemistry::FurnaceSettings>& App::furnace_settings(
    chemistry::Product product) const {
  return furnace_[index_of(product)];
}

void App::set_furnace_settings(chemistry::Product product,
                               std::optional<chemistry::FurnaceSettings> settings) {
  // The value is stored before update_modified runs, so whatever that compares already sees the
  // new settings; the other setters keep the same order.
  furnace_[index_of(product)] = settings;
  update_modified();
}

void App::set_material_limits(optimiser::ChargeLimits limits) {
  limits_ = std::move(limits);
  update_modified();
}

void App::show_furnace_settings() {
  // The product is read once and kept, so the accepted settings go to the product the dialog was
  // opened for.
  const chemistry::Product selected = product();
  const chemistry::FurnaceSettings current =
      furnace_settings(selected).value_or(chemistry::default_furnace_settings(selected));
  FurnaceSettingsDialog dialog(root, selected, current, dialogs_);
  // Both answers must agree: a dialog that was not run to acceptance leaves the stored settings
  // untouched.
  if (!dialogs_.run_dialog(dialog) || dialog.result() != QDialog::Accepted) return;
  take_furnace_settings(selected, dialog.settings());
}

// Settings equal to the product's defaults are stored as an empty slot, not as a copy of the
// defaults. Accepting the dialog unchanged on an empty slot therefore leaves it empty, and
// furnace_settings keeps answering "defaults". The log line is written in either case.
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

// Drops the last calculated charge together with the window made from it. Afterwards
// show_batch_sheet only asks for a calculation until batch_charge_ is filled again.
void App::forget_batch_charge() {
  batch_charge_.reset();
  if (batch_sheet_window_) batch_sheet_window_->close();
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
  // The charge is passed as a copy, so resetting batch_charge_ later does not pull data from under
  // the open window.
  batch_sheet_window_ = new BatchSheetWindow(root, *batch_charge_, dialogs_);
  batch_sheet_window_->show();
  batch_sheet_window_->raise();
  batch_sheet_window_->activateWindow();
}

void App::show_reconcile_month() {
  settle_grid_focus();
  const chemistry::Product selected = product();
  // A snapshot of the rows and targets as text, taken after the focus has settled. The furnace
  // settings go in as the optional, so an empty slot stays recognisable as "defaults".
  ReconcileSheet sheet{selected,
                       ores_grid->all_row_texts(),
                       rf_grid->all_row_texts(),
                       furnace_settings(selected),
                       target_text(QStringLiteral("Mn %")).toStdString(),
                       target_text(QStringLiteral("Si %")).toStdString()};
  // The window lives on the stack for the length of run_dialog; its signals are connected before
  // that call because they can only arrive while it runs.
  ReconcileWindow window(root, named_rows(*ores_grid, *rf_grid), std::move(sheet), month_, dialogs_,
                         console_);
  connect(&window, &ReconcileWindow::month_read, this,
          [this](const chemistry::MonthProduction& month) { set_month_production(month); });
  // Settings go through take_furnace_settings, so values equal to the defaults empty the slot here
  // too. The captured product keeps them with the product the sheet was made for.
  connect(&window, &ReconcileWindow::settings_used, this,
          [this, selected](const chemistry::FurnaceSettings& settings) {
            take_furnace_settings(selected, settings);
          });
  (void)dialogs_.run_dialog(window);
}

void App::show_duplex_plan() {
  settle_grid_focus();
  const QString path = sheet_path();
  // A sheet without a path gives an empty folder instead of the absolute path of an empty file
  // name.
  const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
  DuplexWindow window(root, current_sheet(), folder, dialogs_, log_, console_, solvers_);
  (void)dialogs_.run_dialog(window);
}

void App::set_scenarios(std::vector<plan::Scenario> scenarios) {
  scenarios_ = std::move(scenarios);
  update_modified();
}

void App::show_price_sweep() {
  settle_grid_focus();
  try {
    // A refused setup comes back as an error value, while a failure inside the calculation arrives
    // as an exception; both end in the same "Sweep Error" box and no window is opened.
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
  // Names are gathered ores first, then reductants, in row order. Rows whose name is blank after
  // trimming are skipped; a name used twice is listed twice.
  for (const Grid* grid : {ores_grid, rf_grid}) {
    for (const entry::FieldTexts& row : grid->all_row_texts()) {
      const std::string_view name = trim(entry::text_of(row, grid->layout().name_column));
      if (!name.empty()) names.emplace_back(name);
    }
  }
  // The window gets a function instead of a finished input, so calculation_input is read afresh
  // whenever the window asks for it.
  ScenariosWindow window(
      root, scenarios_, std::move(names), [this] { return calculation_input(); },
      {console_, log_, solvers_}, dialogs_);
  // The kept list replaces scenarios_ as a whole; nothing is merged with the earlier one.
  connect(&window, &ScenariosWindow::scenarios_kept, this,
          [this](const std::vector<plan::Scenario>& kept) { set_scenarios(kept); });
  (void)dialogs_.run_dialog(window);
}

// Moves the focus to root only when it sits inside one of the two grids, so the field's focus-out
// handling happens now and not when a dialog opens. A focus elsewhere, such as in a target field,
// stays where it is.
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
  // The stored charge was calculated from the rows about to be emptied, so it goes first, along
  // with its open sheet. The furnace settings are not touched here.
  forget_batch_charge();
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

// Keeps at most one limits window registered. Rows and limits are handed over only when a window
// is created; an open one is just brought to the front.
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
  // The pointer is cleared only for the window that is registered, so the next call creates a new
  // one.
  connect(window, &LimitsWindow::closed, this, [this](LimitsWindow* closed) {
    if (limits_window == closed) limits_window = nullptr;
  });
  window->show();
}

void App::show_help() {
  // The file is read on each call, before any window exists, so a missing or unreadable file ends
  // in a box and never in an empty viewer.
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

}  // namespace smeltwise::ui
