// What the window tests drive and read of the main window and its grids, in one place: the
// windows keep their widgets and helpers private and name this class their friend, so a change
// inside them meets the tests here only.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <array>
#include <optional>
#include <sstream>
#include <vector>

#include "calculation/target_preparation.hpp"
#include "ui/app.hpp"
#include "ui/duplex_window.hpp"
#include "ui/grid.hpp"
#include "ui/limits_window.hpp"
#include "ui/observable_text.hpp"
#include "ui/progress_window.hpp"
#include "ui/reconcile_window.hpp"
#include "ui/results_window.hpp"

class QAction;
class QChartView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace smeltwise::ui::testing {

class AppTestAdapter {
 public:
  explicit AppTestAdapter(App& app) : app_(&app), grid_(nullptr) {}
  explicit AppTestAdapter(const Grid& grid) : app_(nullptr), grid_(&grid) {}

  // The main window's parts.
  [[nodiscard]] ObservableText* product_var() const { return app_->product_var; }
  [[nodiscard]] QComboBox* product_combo() const { return app_->product_combo; }
  [[nodiscard]] Grid* ores_grid() const { return app_->ores_grid; }
  [[nodiscard]] Grid* rf_grid() const { return app_->rf_grid; }
  [[nodiscard]] QGroupBox* target_frame() const { return app_->target_frame; }
  [[nodiscard]] const QMap<QString, QLineEdit*>& target_entries() const {
    return app_->target_entries;
  }
  [[nodiscard]] QPushButton* calc_btn() const { return app_->calc_btn; }
  [[nodiscard]] QPointer<ProgressWindow>& progress_window() const { return app_->progress_window; }
  [[nodiscard]] QPointer<ResultsWindow>& results_window() const { return app_->results_window; }
  [[nodiscard]] QLabel* header_label() const { return app_->header_label; }
  [[nodiscard]] QLabel* logo_label() const { return app_->logo_label; }
  [[nodiscard]] QAction* about_action() const { return app_->menus_.about_action; }
  [[nodiscard]] QAction* paste_help_action() const { return app_->menus_.paste_help_action; }
  [[nodiscard]] QAction* clear_action() const { return app_->menus_.clear_action; }
  [[nodiscard]] QAction* read_me_action() const { return app_->menus_.read_me_action; }
  // The File menu and the sheet's state.
  [[nodiscard]] QMenu* file_menu() const { return app_->menus_.file_menu; }
  [[nodiscard]] QMenu* example_menu() const { return app_->menus_.example_menu; }
  [[nodiscard]] QMenu* recent_menu() const { return app_->menus_.recent_menu; }
  [[nodiscard]] QAction* open_action() const { return app_->menus_.open_action; }
  [[nodiscard]] QAction* save_action() const { return app_->menus_.save_action; }
  [[nodiscard]] QAction* save_as_action() const { return app_->menus_.save_as_action; }
  [[nodiscard]] QAction* quit_action() const { return app_->menus_.quit_action; }
  // The Recent Sheets menu as it is filled when it opens.
  void fill_recent_menu() const { app_->document_->fill_recent_menu(*app_->menus_.recent_menu); }
  // The product and every field's text, in a fixed order.
  [[nodiscard]] QStringList field_snapshot() const { return app_->field_snapshot(); }
  [[nodiscard]] QAction* furnace_action() const { return app_->menus_.furnace_action; }
  // The results of a solved charge, as the Calculate command shows them: made for the Target the
  // command builds from the panel's fields as they stand.
  void show_results_popup(const std::vector<chemistry::Material>& ores,
                          const std::vector<chemistry::Material>& rfs,
                          const std::vector<optimiser::ChargeLine>& lines, double T) const {
    std::ostringstream quiet;  // the fields' console lines are the command's, not the results'
    const calculation::PreparedTarget prepared =
        calculation::prepare_target(app_->product(), app_->target_texts(), quiet);
    app_->show_results_popup(ores, rfs, lines, T, prepared.target);
  }

  // The material limits: the Edit menu's command, its window, and that window's parts.
  [[nodiscard]] QAction* limits_action() const { return app_->menus_.limits_action; }
  [[nodiscard]] QPointer<LimitsWindow>& limits_window() const { return app_->limits_window; }
  // The min, max, stock and today fields of each listed row, in the order the window lists them.
  [[nodiscard]] static const std::vector<std::array<QLineEdit*, 4>>& limit_fields(
      const LimitsWindow& window) {
    return window.fields_;
  }
  [[nodiscard]] static std::vector<QString> limit_row_names(const LimitsWindow& window) {
    std::vector<QString> names;
    for (const auto& row : window.rows_) names.push_back(row.name);
    return names;
  }
  [[nodiscard]] static QLineEdit* production_field(const LimitsWindow& window) {
    return window.production_;
  }
  [[nodiscard]] static QPushButton* limits_ok_button(const LimitsWindow& window) {
    return window.ok_button_;
  }

  // The duplex plan: the Edit menu's command and the window's parts.
  [[nodiscard]] QAction* duplex_action() const { return app_->menus_.duplex_action; }
  // The main window's sheet as the sheet document would save it.
  [[nodiscard]] sheet::Sheet current_sheet() const { return app_->current_sheet(); }
  [[nodiscard]] static QLineEdit* duplex_share(const DuplexWindow& w) { return w.share_edit_; }
  [[nodiscard]] static QPushButton* duplex_choose(const DuplexWindow& w) {
    return w.choose_button_;
  }
  [[nodiscard]] static QPushButton* duplex_calculate(const DuplexWindow& w) {
    return w.calculate_button_;
  }
  [[nodiscard]] static QPushButton* duplex_export(const DuplexWindow& w) {
    return w.export_button_;
  }
  [[nodiscard]] static QTableWidget* duplex_lines(const DuplexWindow& w, bool simn) {
    return simn ? w.simn_lines_ : w.femn_lines_;
  }
  [[nodiscard]] static QTableWidget* duplex_comparison(const DuplexWindow& w) {
    return w.comparison_;
  }
  [[nodiscard]] static QString duplex_notes(const DuplexWindow& w) { return w.notes_->text(); }
  [[nodiscard]] static QString duplex_slag_sent(const DuplexWindow& w) {
    return w.slag_sent_->text();
  }
  [[nodiscard]] static QChartView* duplex_chart(const DuplexWindow& w) { return w.chart_view_; }
  [[nodiscard]] static const std::optional<plan::DuplexPlan>& duplex_plan(const DuplexWindow& w) {
    return w.plan_;
  }

  // The month's reconciliation: the Edit menu's command and the window's parts.
  [[nodiscard]] QAction* reconcile_action() const { return app_->menus_.reconcile_action; }
  // The Charged (MT) field of each listed row, in the order the window lists them.
  [[nodiscard]] static const std::vector<QLineEdit*>& charged_fields(const ReconcileWindow& w) {
    return w.charged_;
  }
  [[nodiscard]] static std::vector<QString> charged_row_names(const ReconcileWindow& w) {
    std::vector<QString> names;
    for (const auto& row : w.rows_) names.push_back(row.name);
    return names;
  }
  // A field of the metal, the slag or the energy by its accessible name ("Metal tapped, Mn %",
  // "Energy metered (MWh)"), or nullptr.
  [[nodiscard]] static QLineEdit* figure_field(const ReconcileWindow& w, const QString& name) {
    for (const auto& figure : w.figures_) {
      if (figure.edit->accessibleName() == name) return figure.edit;
    }
    return nullptr;
  }
  [[nodiscard]] static QPushButton* reconcile_button(const ReconcileWindow& w) {
    return w.reconcile_button_;
  }
  [[nodiscard]] static QPushButton* use_settings_button(const ReconcileWindow& w) {
    return w.use_button_;
  }
  [[nodiscard]] static QPushButton* close_button(const ReconcileWindow& w) {
    return w.close_button_;
  }
  [[nodiscard]] static QTableWidget* reconcile_table(const ReconcileWindow& w) { return w.table_; }
  // The metal tapped and the energy lines shown under the table.
  [[nodiscard]] static QString reconcile_summary(const ReconcileWindow& w) {
    return w.summary_->text();
  }
  // The Carbon group: its lines, and its table of the reductants charged.
  [[nodiscard]] static QString carbon_summary(const ReconcileWindow& w) {
    return w.carbon_summary_->text();
  }
  [[nodiscard]] static QTableWidget* carbon_table(const ReconcileWindow& w) {
    return w.carbon_table_;
  }
  // What Use These Settings changes and the warnings.
  [[nodiscard]] static QString reconcile_notes(const ReconcileWindow& w) {
    return w.notes_->toPlainText();
  }

  // A grid's parts.
  [[nodiscard]] const std::vector<std::vector<QLineEdit*>>& entries() const {
    return grid_->entries_;
  }
  [[nodiscard]] const std::vector<QPushButton*>& reset_buttons() const {
    return grid_->reset_buttons_;
  }
  [[nodiscard]] const QStringList& columns() const { return grid_->columns_; }
  [[nodiscard]] std::optional<int> ratio_col_index() const { return grid_->ratio_col_index_; }

 private:
  App* app_;
  const Grid* grid_;
};

// The adapter of a main window or of one grid.
[[nodiscard]] inline AppTestAdapter ui(App& app) { return AppTestAdapter(app); }
[[nodiscard]] inline AppTestAdapter ui(const Grid& grid) { return AppTestAdapter(grid); }

}  // namespace smeltwise::ui::testing
