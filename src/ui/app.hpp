// The main window and the controller of the whole tool: menus, header and logo, the product
// selector, the two material grids and the target panel with the Calculate button. Every
// command reads the entry fields, calls the core and writes its answer back into the fields or
// shows it; nothing else holds input.
#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "chemistry/material.hpp"
#include "chemistry/product.hpp"
#include "chemistry/target.hpp"
#include "common/box.hpp"
#include "common/result.hpp"
#include "entry/field_texts.hpp"
#include "log/log.hpp"
#include "optimiser/charge.hpp"
#include "optimiser/optimize.hpp"
#include "ui/observable_text.hpp"
#include "ui/progress_window.hpp"
#include "ui/results_window.hpp"

class QAction;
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

inline constexpr const char* WINDOW_TITLE = "Smeltwise";
inline constexpr const char* HEADER_TEXT = "MOST ECONOMICAL SMELTWISE";
inline constexpr const char* CALCULATE_TEXT = "CALCULATE MOST ECONOMICAL COMBINATION";

// The 29 lines of the "Excel Paste Help" box, joined by line feeds.
[[nodiscard]] QString paste_help_text();

class App : public QObject {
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

  // The product the selector shows.
  [[nodiscard]] chemistry::Product product() const;
  // The target panel's texts by title.
  [[nodiscard]] entry::FieldTexts target_texts() const;
  // A target field's text, "" for an unknown title.
  [[nodiscard]] QString target_text(const QString& title) const;
  // Clears a target field and writes `text` through its keystroke rule.
  void write_target(const QString& title, const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class AppHooks;
  friend class testing::AppTestAdapter;

  void on_product_change();
  void validate_startup_files();
  // Opens the results window of a solved charge (closing the one shown), or says why not.
  void show_results_popup(const std::vector<chemistry::Material>& ores,
                          const std::vector<chemistry::Material>& rfs,
                          const std::vector<optimiser::ChargeLine>& lines, double T);
  void clear_results_window(ResultsWindow* window);
  // The modal progress window of the Calculate command; false when the user closed it.
  bool run_progress();
  // A box decided by the core, shown with the matching Dialogs call.
  void show_box(const Box& box);

  void build_menus();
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
  QComboBox* product_combo = nullptr;
  QLabel* header_label = nullptr;
  QLabel* logo_label = nullptr;  // null when there is no logo
  QAction* about_action = nullptr;
  QAction* paste_help_action = nullptr;
  QAction* clear_action = nullptr;
  QAction* read_me_action = nullptr;

  Dialogs& dialogs_;
  log::Log& log_;
  QString app_folder_;
  optimiser::SolverFactory solvers_;
  std::ostream& console_;
  QPointer<QWidget> logo_host_;
};

}  // namespace smeltwise::ui
