#include "ui/progress_window.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRect>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/dialogs.hpp"
#include "ui/style.hpp"

namespace smeltwise::ui {

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 120;
constexpr int kBarLength = 350;
constexpr int kSteps = 100;
constexpr int kStepMs = 60;

}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Calculating..."));
  setFixedSize(kWidth, kHeight);
  setWindowModality(Qt::ApplicationModal);
  setSizeGripEnabled(false);

  heading_ = new QLabel(QStringLiteral("Calculating Optimal Solution..."), this);
  heading_->setFont(font_bold());
  heading_->setAccessibleName(heading_->text());

  bar_ = new QProgressBar(this);
  bar_->setRange(0, kSteps);
  bar_->setValue(0);
  bar_->setFixedWidth(kBarLength);
  bar_->setTextVisible(false);
  bar_->setAccessibleName(QStringLiteral("Calculation progress"));

  hint_ =
      new QLabel(QStringLiteral("Please wait while solver finds the optimal combination"), this);
  hint_->setFont(font_normal());
  hint_->setAccessibleName(hint_->text());

  // Adjacent paddings add up, as they do between stacked widgets with their own margins.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addSpacing(20);
  column->addWidget(heading_, 0, Qt::AlignHCenter);
  column->addSpacing(10 + 10);
  column->addWidget(bar_, 0, Qt::AlignHCenter);
  column->addSpacing(10 + 5);
  column->addWidget(hint_, 0, Qt::AlignHCenter);
  column->addSpacing(5);
  column->addStretch(1);
}

void ProgressWindow::centre_on_screen() {
  const QScreen* where = screen();
  const QRect area = where != nullptr ? where->geometry() : QRect(0, 0, width(), height());
  const int x = area.x() + area.width() / 2 - width() / 2;
  const int y = area.y() + area.height() / 2 - height() / 2;
  move(x, y);
}

bool ProgressWindow::animate_progress(Dialogs& dialogs) {
  closed_by_user_ = false;
  bar_->setValue(0);
  centre_on_screen();
  show();
  activateWindow();

  // The window may be destroyed while events are processed; never touch it afterwards.
  QPointer<ProgressWindow> self(this);
  animating_ = true;
  for (int i = 0; i <= kSteps; ++i) {
    bar_->setValue(i);
    QCoreApplication::processEvents();
    if (self.isNull()) return false;
    if (closed_by_user_) break;
    dialogs.pause(kStepMs);
    if (self.isNull()) return false;
    if (closed_by_user_) break;
  }
  animating_ = false;
  return !closed_by_user_;
}

void ProgressWindow::keyPressEvent(QKeyEvent* event) {
  // Escape would close the dialog as a cancel. It is often pressed for the warnings box just
  // before this window appears, and a cancel by Escape ends the command with no word; only the
  // window's close button is the user's way out.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void ProgressWindow::reject() {
  // The close button arrives here; the program's own close after the animation does too, but
  // is not the user's.
  if (animating_) closed_by_user_ = true;
  QDialog::reject();
}

}  // namespace smeltwise::ui
