// smeltwise: the window program. The log comes first, so every later step can write to it.
#include <QApplication>
#include <QMainWindow>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "log/log.hpp"
#include "log/log_setup.hpp"
#include "ui/app.hpp"
#include "ui/dialogs.hpp"

namespace {

std::optional<std::string> read_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

int main(int argc, char** argv) {
  namespace log = smeltwise::log;
  const auto exe = log::executable_path(argc > 0 ? argv[0] : "smeltwise");
  log::setup_process_log(log::log_folder(log::run_mode_of(exe), exe, read_env));

  QApplication application(argc, argv);
  // QApplication takes the locale from the environment; numbers are always read and written
  // with a decimal point.
  std::setlocale(LC_NUMERIC, "C");
  QMainWindow root;
  smeltwise::ui::QtDialogs dialogs;
  smeltwise::ui::App app(root, dialogs, log::process_log(),
                         QString::fromStdString(exe.parent_path().string()));
  // Shown once it has its content, so its first size (where the desktop does not maximise it)
  // fits what it holds; then raised above the other windows with the keyboard focus.
  root.show();
  root.raise();
  root.activateWindow();
  return application.exec();
}
