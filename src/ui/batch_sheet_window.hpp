// File > "Batch Sheet...": the charge of the last calculation made into the batch the furnace
// crew weighs (batch_recipe.hpp), with the batch's base and the scale's step to choose, and a
// one-page sheet to print or save as PDF: the sheet, the product, the date, the target, the batch
// table, the kWh per MT of metal and a line for a signature.
// The window deletes itself once closed; it keeps its own copy of the charge, so a later
// calculation changes nothing in it.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "calculation/batch_recipe.hpp"
#include "calculation/charge_results.hpp"
#include "chemistry/furnace_settings.hpp"
#include "chemistry/material.hpp"
#include "chemistry/target.hpp"
#include "optimiser/charge.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTableWidget;

namespace smeltwise::ui {

class Dialogs;

// The charge a batch sheet is made from, as the results window showed it.
struct BatchSheetCharge {
  chemistry::Product product = chemistry::Product::hc_femn;
  chemistry::Target target;  // as the Calculate command built it
  calculation::ChargeResults shown;
  std::vector<chemistry::Material> ores;
  std::vector<chemistry::Material> rfs;
  std::vector<optimiser::ChargeLine> lines;
  double T = 1.0;
  std::optional<chemistry::FurnaceSettings> furnace;
  QString sheet_name;  // the sheet's file name; empty for a sheet not saved
};

class BatchSheetWindow : public QWidget {
  Q_OBJECT
 public:
  BatchSheetWindow(QWidget* parent, BatchSheetCharge charge, Dialogs& dialogs);

  // The recipe for the fields as they read, or why there is none.
  [[nodiscard]] const std::optional<calculation::BatchRecipe>& recipe() const { return recipe_; }
  [[nodiscard]] QString refusal() const;

  // The printed sheet as rich text (what Print... and Save as PDF... put on the page).
  [[nodiscard]] QString sheet_html() const;
  // Lays the sheet out on `printer`'s page.
  void print_to(QPrinter& printer) const;

  // "Save as PDF...": the save dialog, the PDF written, a "Saved" or "Export Error" box.
  void save_pdf();
  // "Print...": the print dialog (through Dialogs::run_dialog), then the sheet printed.
  void print();

  // For tests and the window's own layout.
  [[nodiscard]] QLineEdit* base_field() const { return base_field_; }
  [[nodiscard]] QComboBox* base_choice() const { return base_choice_; }
  [[nodiscard]] QLineEdit* step_field() const { return step_field_; }
  [[nodiscard]] QTableWidget* table() const { return table_; }
  [[nodiscard]] QPushButton* print_button() const { return print_button_; }
  [[nodiscard]] QPushButton* pdf_button() const { return pdf_button_; }
  [[nodiscard]] QLabel* warnings_label() const { return warnings_label_; }

 private:
  void recalculate();

  BatchSheetCharge charge_;
  Dialogs& dialogs_;
  QString made_at_;  // the date and time the sheet shows
  std::optional<calculation::BatchRecipe> recipe_;
  QString refusal_;
  QLineEdit* base_field_ = nullptr;
  QComboBox* base_choice_ = nullptr;
  QLineEdit* step_field_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* figures_label_ = nullptr;
  QLabel* warnings_label_ = nullptr;
  QPushButton* print_button_ = nullptr;
  QPushButton* pdf_button_ = nullptr;
};

}  // namespace smeltwise::ui
