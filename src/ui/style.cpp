#include "ui/style.hpp"

#include <QLabel>
#include <QPushButton>

#include "ui/keys.hpp"

namespace smeltwise::ui {

QFont font_of(int points, bool bold) {
  QFont font(QString::fromLatin1(FONT_FAMILY), points);
  font.setBold(bold);
  // Where Segoe UI is missing, prefer a plain sans-serif over whatever fontconfig picks first.
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QFont font_normal() { return font_of(FONT_POINTS, false); }

QFont font_bold() { return font_of(FONT_POINTS, true); }

void style_label(QLabel* label) {
  label->setFont(font_bold());
  label->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromLatin1(LABEL_COLOR)));
}

void style_action_button(QPushButton* button) {
  button->setFont(font_bold());
  button->setFlat(true);
  // A flat QPushButton paints no background of its own; the style sheet gives it the navy face.
  button->setStyleSheet(
      QStringLiteral("QPushButton { background-color: %1; color: %2; border: none;"
                     " padding: 3px 8px; }"
                     "QPushButton:pressed { background-color: #000050; }"
                     "QPushButton:focus { border: 1px dotted %2; }")
          .arg(QString::fromLatin1(BUTTON_BG), QString::fromLatin1(BUTTON_FG)));
  click_on_enter(button);
}

}  // namespace smeltwise::ui
