// The non-modal "Metal Composition & Slag Chemistry" window: achieved metal against target, the
// slag, the material balance, the charge's electric energy, the furnace settings that differ
// from the defaults and the charge's plausibility warnings (each only when there is one), and
// the export button.
// The window deletes itself once closed (WA_DeleteOnClose, deferred) and says so first through
// closed(window). Closing it writes no field of the main window.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calculation/charge_results.hpp"
#include "calculation/csv_report.hpp"
#include "calculation/xlsx_report.hpp"
#include "optimiser/charge.hpp"
#include "plan/price_sweep.hpp"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace smeltwise::ui {

class Dialogs;
class WhyWindow;

// What the window needs from the main window while it is built and when it exports.
struct TargetPanelAccess {
  // The current text of a target field by title ("Mn %", ...).
  std::function<QString(const QString& title)> read;
  // Clears a target field and writes text through its keystroke rule.
  std::function<void(const QString& title, const QString& text)> write;
  // The path of the sheet the charge came from; empty (or unset) for a sheet not saved yet.
  std::function<QString()> sheet_path = {};
};

class ResultsWindow : public QWidget {
  Q_OBJECT
 public:
  // A top-level window owned by `parent` (the main window), titled and sized, with no section
  // yet. Not shown.
  ResultsWindow(QWidget* parent, TargetPanelAccess panel, Dialogs& dialogs);

  // Keeps the charge lines, T and the assessment for the export and draws, top to bottom on a
  // page that scrolls as a whole when the window is too short, the "Metal Composition" group
  // (writing results.fe_text into "Fe %" through panel.write once the group is drawn), the
  // "Slag Chemistry" group, the material balance with every line and its Grand Total, the
  // "Electric Energy" group, "Against Today's Charge" when results.current is set, the furnace
  // settings and warnings; the "EXPORT TO EXCEL" button stands below the page. Every result cell is
  // named for assistive technology by what it shows and its value. Returns false with the failure's
  // description in `error` when a step fails; what was drawn before the failure stays in the
  // window. Call it once.
  [[nodiscard]] bool build(std::vector<optimiser::ChargeLine> lines, double T,
                           calculation::ChargeResults results, QString& error);

  // The export button's command: save dialog, report bytes, "Saved" / "Export Error" boxes.
  // The dialog proposes export_file_name() in export_folder(); the "Saved" box names the file
  // written under its text, and its folder is the next export's.
  // The dialog offers the CSV report, the Excel workbook and the CSV report for decimal-comma
  // spreadsheets, the type last chosen preselected (the CSV report at first); a name ending in
  // ".xlsx" makes a workbook, one ending in ".csv" the CSV form selected (the plain one unless
  // the decimal-comma one is), any other name the type selected, and a name without an
  // extension gets that type's. Does nothing before build() has kept a charge.
  void export_popup_data();

  // The "EXPORT TO EXCEL" button once built, otherwise nullptr.
  [[nodiscard]] QPushButton* export_button() const { return export_button_; }
  // The furnace settings that differ from the defaults and the charge's plausibility warnings,
  // one a line, or nullptr when the charge has none.
  [[nodiscard]] QLabel* furnace_label() const { return furnace_label_; }
  [[nodiscard]] QLabel* warnings_label() const { return warnings_label_; }
  // The sentences under the energy's figures (results.energy_notes), or nullptr without any.
  [[nodiscard]] QLabel* energy_note_label() const { return energy_note_label_; }

  // Why the charge is what it is; call before build(). build() then puts a "WHY THIS CHARGE"
  // button next to "EXPORT TO EXCEL". A rule-based charge's note under the sections comes from
  // the results themselves (ChargeResults::rule_based_note), with or without this.
  void set_why(optimiser::ChargeWhy why);
  // What found the charge ("CBC", "greedy"), for the workbook's title block; call before an
  // export.
  void set_backend(std::string backend) { backend_ = std::move(backend); }
  // The "WHY THIS CHARGE" button once built with a why, otherwise nullptr.
  [[nodiscard]] QPushButton* why_button() const { return why_button_; }
  // The note of a rule-based charge once built, otherwise nullptr.
  [[nodiscard]] QLabel* rule_based_note() const { return rule_based_note_; }
  // Opens (or raises) the why window; nullptr before build() kept a why.
  WhyWindow* show_why();
  // The model of the charge shown: its why window then offers "Sweep a Price..." over it.
  void set_sweep_setup(plan::SweepSetup setup);

 signals:
  void closed(smeltwise::ui::ResultsWindow* window);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_metal_section();
  void build_slag_section();
  void build_energy_section();
  void build_balance_section();
  void build_current_section();
  void build_notes_section();
  void build_export_button();
  void build_rule_based_note();
  [[nodiscard]] QString read_field(const QString& title) const;
  // The workbook's title block: the product, the sheet, now, and what found the charge.
  [[nodiscard]] calculation::WorkbookTitle workbook_title() const;
  // The report for the kept charge with the target fields as they read now.
  [[nodiscard]] calculation::ReportInput report_input() const;
  [[nodiscard]] std::string report_bytes(const calculation::CsvDialect& dialect) const;

  QScrollArea* scroll_ = nullptr;  // the sections, one page that scrolls as a whole
  QVBoxLayout* column_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;  // at the window's foot, outside the page
  QPushButton* export_button_ = nullptr;
  QLabel* furnace_label_ = nullptr;
  QLabel* warnings_label_ = nullptr;
  QLabel* energy_note_label_ = nullptr;
  QPushButton* why_button_ = nullptr;
  QLabel* rule_based_note_ = nullptr;
  QPointer<WhyWindow> why_window_;
  std::optional<optimiser::ChargeWhy> why_;
  std::string backend_;
  std::optional<plan::SweepSetup> sweep_setup_;
  bool built_ = false;
  std::vector<optimiser::ChargeLine> lines_;
  double T_ = 1.0;
  calculation::ChargeResults results_;
  TargetPanelAccess panel_;
  Dialogs& dialogs_;
};

}  // namespace smeltwise::ui
