// The main window and the controller of the whole tool: header and logo, the product selector,
// the two material grids and the target panel with the Calculate button, and the commands of
// the menus. Every command reads the entry fields, calls the core and writes its answer back
// into the fields or shows it; nothing else holds input. The menu bar, the sheet's file and the
// calculation's way into the window are units of their own.
#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "calculation/calculation.hpp"
#include "chemistry/furnace_settings.hpp"
#include "chemistry/material.hpp"
#include "chemistry/product.hpp"
#include "chemistry/production.hpp"
#include "chemistry/target.hpp"
#include "common/box.hpp"
#include "common/result.hpp"
#include "entry/field_texts.hpp"
#include "log/log.hpp"
#include "optimiser/charge.hpp"
#include "optimiser/material_limits.hpp"
#include "optimiser/optimize.hpp"
#include "plan/price_sweep.hpp"
#include "plan/scenario.hpp"
#include "sheet/sheet.hpp"
#include "ui/batch_sheet_window.hpp"
#include "ui/limits_window.hpp"
#include "ui/menus.hpp"
#include "ui/observable_text.hpp"
#include "ui/progress_window.hpp"
#include "ui/results_window.hpp"
#include "ui/sheet_document.hpp"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QWidget;

namespace smeltwise::ui {

class Dialogs;
class Grid;
namespace testing {
class AppTestAdapter;
}

inline constexpr const char* HEADER_TEXT = "MOST ECONOMICAL SMELTWISE";
inline constexpr const char* CALCULATE_TEXT = "CALCULATE MOST ECONOMICAL COMBINATION";

// The 29 lines of the "Excel Paste Help" box, joined by line feeds.
[[nodiscard]] QString paste_help_text();

class App : public QObject, private SheetContent {
  Q_OBJECT
 public:
  // Fills `root`. `app_folder` holds the logo and "Read Me.txt". Console lines (logo, paste,
  // unreadable numbers) go to `console`; log records to `log`.
  App(QMainWindow& root, Dialogs& dialogs, log::Log& log, QString app_folder,
      optimiser::SolverFactory solvers = optimiser::default_solver_factory(),
      std::ostream& console = std::cout);
  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Commands of the button and the menus.
  void calculate();
  void show_about();
  void show_paste_help();
  void clear_all_data();
  void show_help();
  // Edit > "Material Limits...": opens the limits window of the named grid rows (or raises the
  // one open); OK there replaces the limits the next calculation uses.
  void show_material_limits();

  // The per-row limits, today's charge and the production rate, for the sheet file.
  [[nodiscard]] const optimiser::ChargeLimits& material_limits() const { return limits_; }
  void set_material_limits(optimiser::ChargeLimits limits);

  // Edit > "Reconcile a Month...": the month's production of the sheet, reconciled against its
  // grids, its furnace settings and its target; the values found may replace the settings of
  // the selected product.
  void show_reconcile_month();
  // Edit > "Duplex Plan...": the current sheet's furnace and another sheet's furnace planned
  // together; the sheet of this window is read, never changed.
  void show_duplex_plan();
  // The month's production as the sheet file holds it; none before one is given.
  [[nodiscard]] const chemistry::MonthProduction& month_production() const { return month_; }
  void set_month_production(chemistry::MonthProduction month);

  // Edit > "Sweep a Price...": one price of the sheet as it stands walked over a range (its own
  // window); a sheet the calculation stops on says why in a box instead.
  void show_price_sweep();
  // Edit > "Scenarios...": the sheet's scenarios edited and compared; OK keeps the edits.
  void show_scenarios();
  [[nodiscard]] const std::vector<plan::Scenario>& scenarios() const { return scenarios_; }
  void set_scenarios(std::vector<plan::Scenario> scenarios);

  // Commands of the File menu. Each one that replaces the sheet or ends the program first asks
  // about unsaved changes; false when it did not happen (cancelled, refused or failed).
  bool open_sheet();
  bool open_sheet_file(const QString& path);
  // Opens an example as a sheet without a file, so that Save never writes over it.
  bool open_example(const QString& path);
  bool save_sheet();
  bool save_sheet_as();
  void quit();

  // The file of the sheet, empty before the first open or save.
  [[nodiscard]] QString sheet_path() const { return document_->sheet_path(); }
  // Whether a field (or the product) differs from the last open or save, or from the start.
  [[nodiscard]] bool is_modified() const { return document_->is_modified(); }
  // The example sheets shipped with the program: menu text and file.
  [[nodiscard]] QList<std::pair<QString, QString>> example_sheets() const;
  // File > "Batch Sheet...": the batch sheet of the charge the last results window showed, in a
  // window that replaces one open; before any calculation, or after the sheet was replaced or
  // cleared, a box says to calculate first.
  void show_batch_sheet();
  // The batch sheet window while one is open, otherwise nullptr.
  [[nodiscard]] BatchSheetWindow* batch_sheet_window() const { return batch_sheet_window_; }

  // Edit > "Furnace Settings...": the settings of the selected product, taken on OK.
  void show_furnace_settings();

  // The product the selector shows.
  [[nodiscard]] chemistry::Product product() const;
  // The target panel's texts by title.
  [[nodiscard]] entry::FieldTexts target_texts() const;
  // A target field's text, "" for an unknown title.
  [[nodiscard]] QString target_text(const QString& title) const;
  // Clears a target field and writes `text` through its keystroke rule.
  void write_target(const QString& title, const QString& text);
  // The furnace settings of a product as the next calculation uses them; nullopt for the
  // product's defaults (a sheet without a "furnace" section). Each product keeps its own.
  [[nodiscard]] const std::optional<chemistry::FurnaceSettings>& furnace_settings(
      chemistry::Product product) const;
  void set_furnace_settings(chemistry::Product product,
                            std::optional<chemistry::FurnaceSettings> settings);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class testing::AppTestAdapter;

  void on_product_change();
  // The furnace settings taken for `product` by a command (the settings dialog's OK, a month's
  // values used): equal to the defaults they are the defaults, which the sheet leaves out.
  void take_furnace_settings(chemistry::Product product, const chemistry::FurnaceSettings& taken);
  // Takes the focus from a grid field, so that the row it holds is recalculated now, from the
  // texts about to be read or replaced, and not later when a box or menu takes the focus.
  void settle_grid_focus();
  // Control+V, Shift+Insert and the context menu's Paste in a target field: the pasted text put
  // in the field's selection, a decimal comma read as the point; a text the field refuses is
  // named in a warning box and the field keeps its text.
  void paste_into_target(QLineEdit* field);
  void warn_paste_refused(const QString& message);
  // What the Calculate command hands the calculation road: the sheet as the window holds it.
  [[nodiscard]] calculation::CalculationInput calculation_input() const;
  // A value the calculation writes back into a target field (Fe by difference, the clamped C,
  // the achieved Fe): like write_target, but no change of the sheet where the field held the
  // text last opened or saved.
  void write_back(const QString& title, const QString& text);
  void validate_startup_files();
  // Opens the results window of a charge solved for `target` (closing the one shown), or says
  // why not. With today's charge (`current_lines`, lines of ores then rfs) the window also shows
  // it and the savings at `production` MT per month.
  void show_results_popup(
      const std::vector<chemistry::Material>& ores, const std::vector<chemistry::Material>& rfs,
      const std::vector<optimiser::ChargeLine>& lines, double T, const chemistry::Target& target,
      const std::optional<std::vector<optimiser::ChargeLine>>& current_lines = std::nullopt,
      std::optional<double> production = std::nullopt);
  void clear_results_window(ResultsWindow* window);
  // A box decided by the core, shown with the matching Dialogs call.
  void show_box(const Box& box);

  // The window's content as the sheet document reads and writes it.
  [[nodiscard]] sheet::GridRows capacity() const override;
  void apply_sheet(const sheet::Sheet& sheet) override;
  [[nodiscard]] sheet::Sheet current_sheet() const override;
  // The fields whose texts a sheet file cannot hold, each with its place and why.
  [[nodiscard]] QStringList unsaveable_places() const override;
  // The product, every field's text, then the product's furnace settings, the limits and the
  // month's production as the sheet file writes them, so that values put back to their saved
  // ones are no change.
  [[nodiscard]] QStringList field_snapshot() const override;
  [[nodiscard]] QList<QLineEdit*> all_fields() const;
  void update_modified();
  QWidget* build_header();
  void build_logo(QWidget* host);
  void place_logo();
  QWidget* build_product_selector();
  QWidget* build_target_panel();
  void chain_tab_order();

  QMainWindow* root;
  ObservableText* product_var = nullptr;
  Grid* ores_grid = nullptr;
  Grid* rf_grid = nullptr;
  QGroupBox* target_frame = nullptr;
  QMap<QString, QLineEdit*> target_entries;
  QPushButton* calc_btn = nullptr;
  QPointer<ProgressWindow> progress_window;
  QPointer<ResultsWindow> results_window;
  // Why the charge being shown is what it is, handed to its results window as it opens.
  std::optional<optimiser::ChargeWhy> pending_why_;
  // The optimiser's result the popup shows, while show_results_popup runs for calculate().
  const optimiser::ChargeResult* pending_result_ = nullptr;
  // The charge of the last results shown, for the batch sheet; none before the first.
  std::optional<BatchSheetCharge> batch_charge_;
  // Another sheet or emptied grids: the crew is never handed the batch of a charge they no
  // longer hold, in the menu or in a batch window left open.
  void forget_batch_charge();
  QPointer<BatchSheetWindow> batch_sheet_window_;
  // The model of the charge being shown, for the price walk its why window offers.
  std::optional<plan::SweepSetup> pending_sweep_;
  QComboBox* product_combo = nullptr;
  QLabel* header_label = nullptr;
  QLabel* logo_label = nullptr;  // null when there is no logo
  Menus menus_;
  QPointer<LimitsWindow> limits_window;
  optimiser::ChargeLimits limits_;
  chemistry::MonthProduction month_;
  std::vector<plan::Scenario> scenarios_;
  std::array<std::optional<chemistry::FurnaceSettings>, 2> furnace_;  // by product

  Dialogs& dialogs_;
  log::Log& log_;
  QString app_folder_;
  optimiser::SolverFactory solvers_;
  std::ostream& console_;
  QPointer<QWidget> logo_host_;
  std::unique_ptr<SheetDocument> document_;
};

}  // namespace smeltwise::ui
