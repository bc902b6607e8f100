// Keys that every window of the program answers alike: Enter presses a focused action button
// (the desktop's own buttons outside a dialog take only Space), and Escape closes a secondary
// window that has no Close button of its own.
#pragma once

class QAbstractButton;
class QWidget;

namespace smeltwise::ui {

// Return and Enter on `button`, while it has the focus, click it as Space does. A disabled
// button stays unpressed.
void click_on_enter(QAbstractButton* button);

// Escape anywhere in `window` closes it.
void close_on_escape(QWidget* window);

}  // namespace smeltwise::ui
