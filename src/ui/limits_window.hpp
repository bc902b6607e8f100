// Edit > "Material Limits...": the named rows of both grids, each with its minimum, maximum,
// stock and today's weight in MT, and the production rate the saving per month is counted at.
// An empty field is no limit. OK checks every field and applies all of them or none.
// The window deletes itself once closed (WA_DeleteOnClose) and says so first through closed().
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "optimiser/material_limits.hpp"
#include "ui/named_rows.hpp"

class QPushButton;

namespace smeltwise::ui {

class Dialogs;
namespace testing {
class AppTestAdapter;
}

inline constexpr const char* LIMITS_TITLE = "Material Limits";

class LimitsWindow : public QWidget {
  Q_OBJECT
 public:
  using NamedRow = ui::NamedRow;

  // A top-level window owned by `parent`, its fields filled from `limits`. Not shown.
  LimitsWindow(QWidget* parent, std::vector<NamedRow> rows, optimiser::ChargeLimits limits,
               Dialogs& dialogs);

  // The OK button's command: reads every field; on the first fault shows an error box naming
  // the row and the field and changes nothing; otherwise emits applied() and closes.
  bool apply();

 signals:
  // The limits of every row, those of rows not listed kept as they were given.
  void applied(const smeltwise::optimiser::ChargeLimits& limits);
  void closed(smeltwise::ui::LimitsWindow* window);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class testing::AppTestAdapter;
  static constexpr int FIELDS = 4;  // min, max, stock, today

  std::vector<NamedRow> rows_;
  optimiser::ChargeLimits limits_;
  Dialogs& dialogs_;
  std::vector<std::array<QLineEdit*, FIELDS>> fields_;  // per listed row
  QLineEdit* production_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace smeltwise::ui
