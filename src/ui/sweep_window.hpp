// "Sweep a Price": one material's price (or the energy price) walked over a range, the exact
// pieces within which the charge stays the same. A chart of the optimiser's cost and of the swept
// weight against the price with the breakpoints marked, the table of pieces below it, and an
// export to a workbook. Deletes itself once closed.
#pragma once

#include <QWidget>
#include <optional>

#include "plan/price_sweep.hpp"

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace smeltwise::ui {

class Dialogs;

inline constexpr const char* SWEEP_TITLE = "Sweep a Price";
// The energy price in the list of prices.
inline constexpr const char* ENERGY_PRICE_ITEM = "Energy price (per kWh)";

class SweepWindow : public QWidget {
  Q_OBJECT
 public:
  // A top-level window owned by `parent` for the model `setup`, the first material picked and its
  // range set to 0 to twice today's price. Not shown; nothing swept yet.
  SweepWindow(QWidget* parent, plan::SweepSetup setup, Dialogs& dialogs);

  // Picks the price to sweep by its name in the list (a material's, or ENERGY_PRICE_ITEM) and
  // sets the range to 0 to twice its price today (1 per MT or 0.2 per kWh for a price of 0).
  bool pick(const QString& item);
  // Walks the range typed; a range or name it refuses is an error box "Sweep Error".
  void run_sweep();
  // The save dialog, then the workbook, then a "Saved" or "Export Error" box.
  void export_workbook();

  [[nodiscard]] QComboBox* price_box() const { return price_box_; }
  [[nodiscard]] QLineEdit* from_edit() const { return from_; }
  [[nodiscard]] QLineEdit* to_edit() const { return to_; }
  [[nodiscard]] QPushButton* sweep_button() const { return sweep_button_; }
  [[nodiscard]] QPushButton* export_button() const { return export_button_; }
  [[nodiscard]] QChartView* chart_view() const { return chart_view_; }
  [[nodiscard]] QTableWidget* table() const { return table_; }
  [[nodiscard]] QLabel* gaps_label() const { return gaps_; }
  [[nodiscard]] const std::optional<plan::PriceSweep>& sweep() const { return sweep_; }

 private:
  [[nodiscard]] std::string picked_price() const;
  void show_sweep(const plan::PriceSweep& sweep);
  void draw_chart(const plan::PriceSweep& sweep);
  void fill_table(const plan::PriceSweep& sweep);

  plan::SweepSetup setup_;
  Dialogs& dialogs_;
  std::optional<plan::PriceSweep> sweep_;
  QComboBox* price_box_ = nullptr;
  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QPushButton* sweep_button_ = nullptr;
  QPushButton* export_button_ = nullptr;
  QChartView* chart_view_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* gaps_ = nullptr;
};

}  // namespace smeltwise::ui
