// The keystroke rules on Qt entry fields. Typing, deleting and pasting are checked by a
// validator with the whole prospective text; the program's own writes bypass validators in Qt,
// so they all go through clear_and_write, which applies the same rule.
#pragma once

#include <QString>
#include <QValidator>
#include <string>
#include <string_view>

class QKeyEvent;
class QLineEdit;

namespace smeltwise::ui {

using KeystrokeRule = bool (*)(std::string_view prospective);
// Turns a prospective text into the text the field keeps, before the rule judges it.
using TextTidy = std::string (*)(std::string_view prospective);

// Accepts a text the rule accepts and refuses every other one outright: never Intermediate, so
// a refused keystroke or deletion is simply not made. With a tidy, the text is tidied first and
// the field keeps the tidied text.
class RuleValidator final : public QValidator {
  Q_OBJECT
 public:
  RuleValidator(KeystrokeRule rule, QObject* parent, TextTidy tidy = nullptr);
  State validate(QString& input, int& pos) const override;
  [[nodiscard]] bool accepts(const QString& text) const;

 private:
  KeystrokeRule rule_;
  TextTidy tidy_;
};

// Gives `field` the rule (and the tidy, where given) as its validator.
void apply_rule(QLineEdit* field, KeystrokeRule rule, TextTidy tidy = nullptr);

// The one way the program writes a field: clear it, then write `text` when the field's rule
// accepts it (tidied as the field tidies typed text). A refused text leaves the field empty.
// Works on read-only fields too.
void clear_and_write(QLineEdit* field, const QString& text);

// The comma key in a numeric field writes the decimal point, so that a planner whose keyboard
// (or keypad) has a decimal comma types 45,5 and the field holds 45.5. True when `key` was
// the comma and the point was offered to the field (its rule still decides); false for any other
// key and in a read-only field.
bool comma_key_writes_point(QLineEdit* field, const QKeyEvent& key);

}  // namespace smeltwise::ui
