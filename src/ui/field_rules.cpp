/*
 * Gives Qt line edits a text rule that judges the whole text at once, for typed input and for text
 * the program writes. RuleValidator runs the optional tidy and then the rule; clear_and_write
 * calls the same validator itself, because QLineEdit::setText does not consult it.
 */
#include "ui/field_rules.hpp"

#include <QKeyEvent>
#include <QLineEdit>
#include <string>

namespace smeltwise::ui {

RuleValidator::RuleValidator(KeystrokeRule rule, QObject* parent, TextTidy tidy)
    : QValidator(parent), rule_(rule), tidy_(tidy) {}

QValidator::State RuleValidator::validate(QString& input, int& pos) const {
  if (tidy_ != nullptr) {
    const QString tidied = QString::fromStdString(tidy_(input.toStdString()));
    if (tidied != input) {
      if (!accepts(tidied)) return Invalid;
      // The field takes the tidied text in place of what was typed or pasted.
      input = tidied;
      // The old cursor offset counted characters of the untidied text, so the cursor moves to the
      // end of the new one.
      pos = static_cast<int>(input.size());
      return Acceptable;
    }
  }
  return accepts(input) ? Acceptable : Invalid;
}

bool RuleValidator::accepts(const QString& text) const {
  const std::string utf8 = text.toStdString();
  return rule_(utf8);
}

void apply_rule(QLineEdit* field, KeystrokeRule rule, TextTidy tidy) {
  field->setValidator(new RuleValidator(rule, field, tidy));
}

void clear_and_write(QLineEdit* field, const QString& text) {
  field->clear();
  if (text.isEmpty()) return;
  // validate may replace its argument with the tidied text, so it works on a copy and that copy is
  // written.
  QString kept = text;
  if (const QValidator* validator = field->validator()) {
    int pos = 0;
    if (validator->validate(kept, pos) != QValidator::Acceptable) return;
  }
  field->setText(kept);
  // Show a long text (a material name) from its start.
  field->setCursorPosition(0);
}

bool comma_key_writes_point(QLineEdit* field, const QKeyEvent& key) {
  if (field == nullptr || field->isReadOnly() || key.text() != QStringLiteral(",")) return false;
  // Shift and the keypad flag are ignored; a comma with Control, Alt or Meta is left alone.
  const Qt::KeyboardModifiers modifiers =
      key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (modifiers != Qt::NoModifier) return false;
  field->insert(QStringLiteral("."));
  return true;
}

}  // namespace smeltwise::ui
