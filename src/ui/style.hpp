// The look shared by every window of the program: fonts, the navy labels and the flat navy
// action buttons with white text.
#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QPushButton;

namespace smeltwise::ui {

inline constexpr const char* FONT_FAMILY = "Segoe UI";
inline constexpr int FONT_POINTS = 9;
inline constexpr const char* LABEL_COLOR = "navy";
inline constexpr const char* BUTTON_BG = "navy";
inline constexpr const char* BUTTON_FG = "white";

// "Segoe UI" 9 pt; Qt substitutes a similar family where it is not installed.
[[nodiscard]] QFont font_normal();
// "Segoe UI" 9 pt bold.
[[nodiscard]] QFont font_bold();
// "Segoe UI" at `points`, bold when asked.
[[nodiscard]] QFont font_of(int points, bool bold);

// A heading or column title: LABEL_COLOR, FONT_BOLD.
void style_label(QLabel* label);
// An action button: BUTTON_BG background, BUTTON_FG text, FONT_BOLD, flat; Enter presses it
// while it has the focus.
void style_action_button(QPushButton* button);

}  // namespace smeltwise::ui
