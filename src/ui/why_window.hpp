// The "Why This Charge" window of a results window: what the optimiser weighed for the charge,
// the sortable tables of what each price and window is worth to the LP charge (or why no LP
// charge exists), a bar chart of each material's price against the price at which it enters or
// leaves the charge, and exports of its own (CSV of the tables, PNG of the chart). Deletes itself
// once closed.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "calculation/why_report.hpp"
#include "optimiser/charge_why.hpp"

class QChartView;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace smeltwise::ui {

class Dialogs;

class WhyWindow : public QWidget {
  Q_OBJECT
 public:
  // A top-level window owned by `parent`, built at once. Not shown.
  WhyWindow(QWidget* parent, const optimiser::ChargeWhy& why, Dialogs& dialogs);

  // The tables in the order of the report ("Objective" when the why holds one, then "Materials",
  // "Windows", or the explanation's).
  [[nodiscard]] const std::vector<QTableWidget*>& tables() const { return tables_; }
  // The chart of an LP charge's prices; nullptr without a sensitivity.
  [[nodiscard]] QChartView* chart_view() const { return chart_view_; }
  [[nodiscard]] QPushButton* csv_button() const { return csv_button_; }
  [[nodiscard]] QPushButton* png_button() const { return png_button_; }

  // The buttons' commands: the save dialog, then the file, then a "Saved" or "Export Error" box.
  void export_csv();
  void export_png();
  // Adds a "Sweep a Price..." button below the others that calls `open`; returns it.
  QPushButton* add_sweep_button(std::function<void()> open);

 private:
  void add_table(const calculation::WhyTable& table);
  // The sentences as one wrapped label named `name`; nothing without any.
  void add_lines(const std::vector<std::string>& lines, const QString& name);
  void add_chart(const optimiser::ChargeSensitivity& sensitivity);
  // Writes the whole file or leaves the old one as it was; says how it went.
  void save(const QString& default_suffix, const QString& filter, const QByteArray& bytes);

  calculation::WhyReport report_;
  std::vector<QTableWidget*> tables_;
  QChartView* chart_view_ = nullptr;
  QPushButton* csv_button_ = nullptr;
  QPushButton* png_button_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  Dialogs& dialogs_;
};

}  // namespace smeltwise::ui
