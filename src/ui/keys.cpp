/*
 * Adds two keyboard habits to widgets: Enter clicks a button, through one shared event filter, and
 * Escape closes a window, through a shortcut the window owns.
 */
#include "ui/keys.hpp"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QShortcut>
#include <QWidget>

namespace smeltwise::ui {

namespace {

bool is_enter(const QKeyEvent& key) {
  // Enter on the number pad carries the keypad modifier, so it is masked out first. Shift+Enter or
  // Ctrl+Enter still does not count.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// One filter, shared by every button, that turns Enter into a click of the watched button.
class EnterClicks final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || !is_enter(*static_cast<QKeyEvent*>(event))) {
      return QObject::eventFilter(watched, event);
    }
    if (button->isEnabled()) button->click();
    // Consumed even when the button is disabled, so the key does not travel on to a parent widget.
    return true;
  }
};

EnterClicks& enter_clicks() {
  // One object can serve all buttons because it holds no state and gets the button with each
  // event.
  static EnterClicks* filter = new EnterClicks;  // lives as long as the program
  return *filter;
}

}  // namespace

void click_on_enter(QAbstractButton* button) { button->installEventFilter(&enter_clicks()); }

void close_on_escape(QWidget* window) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window);
  // Fires while the focus is on any child of the window, not just on the window itself.
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
}

}  // namespace smeltwise::ui
