// Edit > "Reconcile a Month...": a month of the furnace's production as the books close it (the
// MT charged of each named grid row, the metal and the slag tapped with their analyses, the
// MWh metered), the recoveries, closures, heat loss and carbon the core finds from it, and those
// values put into the furnace settings on request.
//
// The figures typed are the sheet's: each time they are read (Reconcile, Close, Escape) they go
// to month_read(). A figure that cannot be read, or that a sheet file could not hold, is refused
// with an error box naming its field; Close then leaves the window open on that field, so that
// nothing typed is lost without the user seeing it.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "calculation/reconcile.hpp"
#include "chemistry/furnace_settings.hpp"
#include "chemistry/product.hpp"
#include "chemistry/production.hpp"
#include "common/result.hpp"
#include "entry/field_texts.hpp"
#include "ui/named_rows.hpp"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace smeltwise::ui {

class Dialogs;
namespace testing {
class AppTestAdapter;
}

inline constexpr const char* RECONCILE_TITLE = "Reconcile a Month";

// The sheet a month is reconciled against, as the main window holds it when the window opens.
struct ReconcileSheet {
  chemistry::Product product = chemistry::Product::hc_femn;
  std::vector<entry::FieldTexts> ore_rows;  // the grids' texts, every row
  std::vector<entry::FieldTexts> rf_rows;
  std::optional<chemistry::FurnaceSettings> furnace;  // nullopt: the product's defaults
  std::string mn_text, si_text;                       // the target's "Mn %" and "Si %"
};

class ReconcileWindow : public QDialog {
  Q_OBJECT
 public:
  // A modal dialog over `parent` listing `rows` (named rows of `sheet`'s grids), its fields
  // filled from `month`. Not shown; run it through Dialogs::run_dialog. Console lines of the
  // material table and of unreadable targets go to `console`.
  ReconcileWindow(QWidget* parent, std::vector<NamedRow> rows, ReconcileSheet sheet,
                  chemistry::MonthProduction month, Dialogs& dialogs, std::ostream& console);

  // The Reconcile button: reads the figures and hands them on, then shows the core's
  // reconciliation of them and enables Use These Settings. A figure refused, or a month the
  // core refuses (its text in an error box), leaves what the window shows as it was. Returns
  // whether a reconciliation of the figures is shown.
  bool reconcile();
  // The Use These Settings button: hands the settings found on through settings_used(), says
  // in an information box what that changed, and shows the month against the new settings.
  void use_settings();
  // Close, Escape and the title bar's close: hand the figures on and close, or refuse the
  // first figure that cannot be read and stay open.
  void reject() override;

 signals:
  // The figures as typed; tonnes of rows not listed are those the window was given.
  void month_read(const smeltwise::chemistry::MonthProduction& month);
  // Today's furnace settings of the sheet's product with the values found put in.
  void settings_used(const smeltwise::chemistry::FurnaceSettings& settings);

 private:
  friend class testing::AppTestAdapter;

  // A field of the metal, the slag or the energy: where it sits, its label and what it takes.
  struct Figure {
    QString group;  // "Metal tapped", "Slag tapped", empty for the energy
    QString label;  // "Mn %", "Energy metered (MWh)"
    bool zero_allowed = true;
    double highest = 0;
    QString unit;  // "MT", "%", "MWh"
    QLineEdit* edit = nullptr;
  };

  QWidget* build_charged(QWidget* parent);
  QWidget* build_figures(QWidget* parent);
  QWidget* build_results(QWidget* parent);
  QWidget* build_carbon(QWidget* parent);
  void show_carbon(const calculation::CarbonReconciliation& carbon);
  void fill_figures(const chemistry::MonthProduction& month);
  // The figures as typed; nullopt once the first fault is refused with a box naming its field.
  [[nodiscard]] std::optional<chemistry::MonthProduction> read_month();
  [[nodiscard]] Result<calculation::Reconciliation> reconcile_month(
      const chemistry::MonthProduction& month) const;
  void show_reconciliation(const calculation::Reconciliation& reconciliation);
  bool refuse(QLineEdit* edit, const QString& text);

  std::vector<NamedRow> rows_;
  ReconcileSheet sheet_;
  chemistry::MonthProduction given_;
  Dialogs& dialogs_;
  std::ostream& console_;

  std::vector<QLineEdit*> charged_;  // per listed row
  std::vector<Figure> figures_;      // metal (MT, Mn, Fe, Si, P, C), slag (MT, MnO, FeO, SiO2),
                                     // energy
  QTableWidget* table_ = nullptr;
  QLabel* summary_ = nullptr;             // the metal tapped and the energy lines
  QLabel* carbon_summary_ = nullptr;      // the Carbon group's lines: charged, excess, need
  QTableWidget* carbon_table_ = nullptr;  // per reductant: kg of carbon and kg per MT of metal
  QPlainTextEdit* notes_ = nullptr;
  QPushButton* reconcile_button_ = nullptr;
  QPushButton* use_button_ = nullptr;
  QPushButton* close_button_ = nullptr;

  // The month of the reconciliation shown and what was found from it, for Use These Settings.
  std::optional<chemistry::MonthProduction> reconciled_month_;
  std::optional<calculation::Reconciliation> shown_;
};

}  // namespace smeltwise::ui
