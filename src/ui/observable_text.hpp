// A text that tells its observers of every write, also of a write of the value it already holds
// (picking the product that is shown puts its presets back).
#pragma once

#include <QObject>
#include <QString>

namespace smeltwise::ui {

class ObservableText final : public QObject {
  Q_OBJECT
 public:
  ObservableText(QString initial, QObject* parent) : QObject(parent), value_(std::move(initial)) {}

  [[nodiscard]] QString get() const { return value_; }
  void set(const QString& value) {
    value_ = value;
    emit written(value_);
  }

 signals:
  void written(const QString& value);

 private:
  QString value_;
};

}  // namespace smeltwise::ui
