// smeltwise [SHEET.json]: the window program. The log comes first, so every later step can
// write to it.
#include <QApplication>
#include <QMainWindow>
#include <QStringList>
#include <clocale>
#include <iostream>
#include <string>
#include <string_view>

#include "common/version.hpp"
#include "log/application_folder.hpp"
#include "log/log.hpp"
#include "log/log_setup.hpp"
#include "ui/app.hpp"
#include "ui/dialogs.hpp"

int main(int argc, char** argv) {
  namespace log = smeltwise::log;
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "smeltwise " << smeltwise::common::VERSION << '\n';
    return 0;
  }
  const auto exe = log::start_program_log(argc > 0 ? argv[0] : "smeltwise");

  QApplication application(argc, argv);
  // QApplication takes the locale from the environment; numbers are always read and written
  // with a decimal point.
  std::setlocale(LC_NUMERIC, "C");
  QMainWindow root;
  smeltwise::ui::QtDialogs dialogs;
  smeltwise::ui::App app(
      root, dialogs, log::process_log(),
      QString::fromStdString(log::application_folder(log::run_mode_of(exe), exe).string()));
  // Shown once it has its content, so its first size (where the desktop does not maximise it)
  // fits what it holds; then raised above the other windows with the keyboard focus.
  root.show();
  root.raise();
  root.activateWindow();
  // `smeltwise SHEET.json` opens the sheet; a sheet that is refused leaves the start-up window.
  if (const QStringList arguments = QCoreApplication::arguments(); arguments.size() > 1) {
    (void)app.open_sheet_file(arguments.at(1));
  }
  return application.exec();
}
