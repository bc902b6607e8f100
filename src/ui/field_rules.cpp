#include "ui/field_rules.hpp"

#include <QLineEdit>
#include <string>

namespace smeltwise::ui {

RuleValidator::RuleValidator(KeystrokeRule rule, QObject* parent)
    : QValidator(parent), rule_(rule) {}

QValidator::State RuleValidator::validate(QString& input, int& /*pos*/) const {
  return accepts(input) ? Acceptable : Invalid;
}

bool RuleValidator::accepts(const QString& text) const {
  const std::string utf8 = text.toStdString();
  return rule_(utf8);
}

void apply_rule(QLineEdit* field, KeystrokeRule rule) {
  field->setValidator(new RuleValidator(rule, field));
}

void clear_and_write(QLineEdit* field, const QString& text) {
  field->clear();
  if (text.isEmpty()) return;
  if (const QValidator* validator = field->validator()) {
    QString prospective = text;
    int pos = 0;
    if (validator->validate(prospective, pos) != QValidator::Acceptable) return;
  }
  field->setText(text);
  // Show a long text (a material name) from its start.
  field->setCursorPosition(0);
}

}  // namespace smeltwise::ui
