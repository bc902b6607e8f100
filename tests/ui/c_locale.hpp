// Pins the C locale for a window test. QApplication sets the process locale from the
// environment when it is created, so this runs after it (from initTestCase): a decimal comma in
// the test machine's locale can then never change a number the window shows or reads.
#pragma once

#include <QLocale>
#include <clocale>
#include <locale>

namespace smeltwise::ui::testing {

inline void pin_c_locale() {
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
  QLocale::setDefault(QLocale::c());
}

}  // namespace smeltwise::ui::testing
