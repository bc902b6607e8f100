// A main window built for a test: recorded boxes and log, the console in a string, and an
// application folder of the test's choosing.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <sstream>

#include "optimiser/optimize.hpp"
#include "recording_dialogs.hpp"
#include "support/recording_log.hpp"
#include "ui/app.hpp"

namespace smeltwise::ui::testing {

struct AppFixture {
  explicit AppFixture(const QString& app_folder,
                      optimiser::SolverFactory solvers = optimiser::default_solver_factory())
      : root(std::make_unique<QMainWindow>()) {
    app = new App(*root, dialogs, log, app_folder, std::move(solvers), console);
  }
  ~AppFixture() {
    delete app;  // before the window it fills
    root.reset();
  }
  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  RecordingDialogs dialogs;
  smeltwise::testing::RecordingLog log;
  std::ostringstream console;
  std::unique_ptr<QMainWindow> root;
  App* app = nullptr;
};

}  // namespace smeltwise::ui::testing
