/*
 * Runs a calculation from the window's fields and brings its answer back to the user. The sheet is
 * gathered into one input value and handed to the calculation together with hooks into the window;
 * a solved outcome then goes on to the results popup. What the popup's parameters do not carry
 * travels in the pending members, which are set just before the call and cleared after it. The
 * charge is assessed before an open results window is touched, and a charge whose results are
 * shown is also kept for the batch sheet.
 */
#include <QFileInfo>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calculation/calculation.hpp"
#include "calculation/charge_results.hpp"
#include "ui/app.hpp"
#include "ui/dialogs.hpp"
#include "ui/grid.hpp"
#include "ui/progress_window.hpp"
#include "ui/results_window.hpp"
#include "ui/window_hooks.hpp"

namespace smeltwise::ui {

void App::calculate() {
  try {
    calculation::CalculationInput input = calculation_input();
    // Copied out first because `input` is moved into the calculation below, and the price walk
    // needs the same furnace settings afterwards.
    const std::optional<chemistry::FurnaceSettings> furnace = input.furnace;

    WindowHooks hooks(
        root, dialogs_, progress_window,
        [this](const QString& title, const QString& text) { write_back(title, text); });
    optimiser::OptimizeServices services{console_, log_, solvers_};
    services.explain = true;  // for WHY THIS CHARGE and the "No solution found" details
    const calculation::CalculationOutcome outcome =
        calculation::run_calculation(std::move(input), hooks, services);
    // With any other status the command ends here: no popup opens, and the results window and the
    // batch charge stay as they were.
    if (outcome.status == calculation::CalculationOutcome::Status::solved) {
      pending_why_ = outcome.result.why;
      // Points into the local `outcome`, so it is valid only inside this block and must be cleared
      // before the block ends.
      pending_result_ = &outcome.result;
      pending_sweep_ =
          plan::SweepSetup{product(), outcome.ores,         outcome.rfs, outcome.target,
                           outcome.T, outcome.model_limits, furnace};
      show_results_popup(outcome.ores, outcome.rfs, outcome.result.lines, outcome.T, outcome.target,
                         outcome.current_lines, outcome.production_mt_per_month);
      pending_why_.reset();
      pending_result_ = nullptr;
      pending_sweep_.reset();
      // Shown after the popup has returned, in a single box: two warnings give two lines, not two
      // boxes.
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
  // `production` counts only together with today's charge; without `current_lines` it is dropped.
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

  // The callbacks look up the field texts and the sheet's path when they are called, so the window
  // gets the values of that moment, not copies from its opening.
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
      // Relies on the assessment giving a box whenever it has no results to show. Returning here
      // also leaves the batch charge of the earlier results in place.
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
    // A failure of today's charge alone is only a warning; the results of the new charge stay
    // open.
    if (shown.current_failure) {
      dialogs_.warning(root, QStringLiteral("Today's Charge"),
                       QString::fromStdString(*shown.current_failure));
    }
  } catch (const std::exception& e) {
    // Ending a failure to build the window here lets calculate() go on to clear the pending
    // members and show the warnings.
    dialogs_.error(root, QStringLiteral("Popup Error"), QString::fromUtf8(e.what()));
  }
}

calculation::CalculationInput App::calculation_input() const {
  calculation::CalculationInput input;
  input.product = product();
  input.targets = target_texts();
  input.ore_rows = ores_grid->all_row_texts();
  input.rf_rows = rf_grid->all_row_texts();
  input.limits = limits_;
  // Looked up by the product just stored, so that the two always match; nullopt stands for that
  // product's defaults.
  input.furnace = furnace_settings(input.product);
  return input;
}

}  // namespace smeltwise::ui
