/*
 * Builds a scrolling form from the product's table of settings and turns the typed texts back into
 * one settings value. Fields and edits are paired by index: show_settings writes through each
 * entry's getter, and try_accept reads through its setter into a working copy. That copy replaces
 * settings_ only after every text has parsed and settings_fault finds nothing wrong with the whole
 * set. Until then a refusal or Cancel leaves the earlier settings in place.
 */
#include "ui/furnace_settings_dialog.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <string>

#include "common/trim.hpp"
#include "entry/decimal_comma.hpp"
#include "entry/read_float.hpp"
#include "ui/dialogs.hpp"
#include "ui/field_paste.hpp"

namespace smeltwise::ui {
namespace {

QString group_title(std::string_view key) {
  if (key == "recovery") return QStringLiteral("Recovery to the metal (fraction)");
  if (key == "recovery_steps") {
    return QStringLiteral("HC SiMn recovery steps by the target (fraction)");
  }
  if (key == "carbon_excess") return QStringLiteral("Carbon over the reduction need (fraction)");
  if (key == "carbon_ceiling") {
    return QStringLiteral("Carbon charged at most (multiple of the need; empty: no ceiling)");
  }
  if (key == "energy") return QStringLiteral("Electric energy");
  if (key == "windows") {
    return QStringLiteral("Windows (multiples of the aim; slag in MT per MT of metal)");
  }
  if (key == "allowances") return QStringLiteral("Allowances above the target (MT per MT)");
  if (key == "slag") return QStringLiteral("Slag shares (fraction)");
  if (key == "penalties") return QStringLiteral("Penalty weights (per MT)");
  if (key == "entry_ranges") return QStringLiteral("Target ranges of the entry rules (%)");
  // A group without a title here shows its raw key, so a new group still gets a heading. The size
  // is passed because a string_view need not end in a zero byte.
  return QString::fromUtf8(key.data(), static_cast<int>(key.size()));
}

// What a group's figures measure, where the title alone leaves it open.
QString group_note(std::string_view key) {
  if (key == "carbon_ceiling") {
    return QStringLiteral(
        "The need is the carbon the reduction takes, times 1 + the carbon excess above, plus the "
        "carbon dissolved in the metal: a ceiling of 1.0 is the need itself.");
  }
  if (key == "energy") {
    return QStringLiteral(
        "Excess carbon is the fixed carbon burnt beyond what the reduction takes (without the "
        "carbon excess) and what the metal dissolves, so a charge at its carbon need still "
        "burns the excess.");
  }
  return {};
}

}  // namespace

FurnaceSettingsDialog::FurnaceSettingsDialog(QWidget* parent, chemistry::Product product,
                                             const chemistry::FurnaceSettings& current,
                                             Dialogs& dialogs)
    : QDialog(parent),
      product_(product),
      settings_(current),
      dialogs_(dialogs),
      fields_(chemistry::setting_fields(product)) {
  // fields_ is a reference to the table setting_fields returns, not a copy; try_accept relies on
  // this when it compares the addresses of its entries.
  const std::string_view name = chemistry::product_name(product);
  setWindowTitle(QStringLiteral("%1 \u2014 %2")
                     .arg(QString::fromLatin1(FURNACE_SETTINGS_TITLE),
                          QString::fromUtf8(name.data(), static_cast<int>(name.size()))));
  setModal(true);
  resize(520, 640);

  auto* content = new QWidget;
  auto* form = new QFormLayout;
  std::string_view group;
  for (const chemistry::SettingField& f : fields_) {
    // A heading is added whenever the first path element differs from that of the field before, so
    // the fields of a group must stand together in the table. Groups in the order slag, slag,
    // energy give two headings; slag, energy, slag would give three.
    if (f.path[0] != group) {
      group = f.path[0];
      auto* heading = new QLabel(group_title(group), content);
      QFont bold = heading->font();
      bold.setBold(true);
      heading->setFont(bold);
      form->addRow(heading);
      if (const QString note = group_note(group); !note.isEmpty()) {
        auto* explanation = new QLabel(note, content);
        explanation->setObjectName(QStringLiteral("note_") +
                                   QString::fromUtf8(group.data(), static_cast<int>(group.size())));
        explanation->setWordWrap(true);
        explanation->setTextFormat(Qt::PlainText);
        form->addRow(explanation);
      }
    }
    const QString label = QString::fromUtf8(f.label.data(), static_cast<int>(f.label.size()));
    auto* edit = new QLineEdit(content);
    // FieldPaste names a field by its accessible name, so this label is what its warning shows.
    edit->setAccessibleName(label);
    if (f.optional) {
      edit->setPlaceholderText(
          QString::fromUtf8(f.unset_meaning.data(), static_cast<int>(f.unset_meaning.size())));
    }
    form->addRow(label, edit);
    // Every pass adds exactly one edit, so edits_[i] belongs to fields_[i]; the other methods
    // index both with the same i.
    edits_.push_back(edit);
    // A value pasted from a spreadsheet takes its decimal comma as the point.
    (void)new FieldPaste(this, {{edit}}, dialogs_);
  }
  content->setLayout(form);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);

  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
  restore_button_ = buttons->button(QDialogButtonBox::RestoreDefaults);
  restore_button_->setText(QStringLiteral("Restore Defaults"));
  // OK runs try_accept instead of QDialog::accept, so the dialog closes only when the settings
  // were taken.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { (void)try_accept(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(restore_button_, &QPushButton::clicked, this, &FurnaceSettingsDialog::restore_defaults);

  auto* column = new QVBoxLayout(this);
  column->addWidget(scroll, 1);
  column->addWidget(buttons);
  // Runs last because it writes to edits_, which the loop above has to fill first.
  show_settings(current);
}

void FurnaceSettingsDialog::show_settings(const chemistry::FurnaceSettings& settings) {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const std::optional<double> value = fields_[i].get(settings);
    // An unset value becomes an empty text, which lets the placeholder of an optional field show
    // through.
    edits_[i]->setText(value ? QString::fromStdString(chemistry::setting_text(*value)) : QString());
  }
}

void FurnaceSettingsDialog::restore_defaults() {
  // Only the edits change. settings_ stays as it was, so Cancel after this still drops the
  // defaults.
  show_settings(chemistry::default_furnace_settings(product_));
}

bool FurnaceSettingsDialog::try_accept() {
  // Starting from the current settings keeps whatever the fields do not cover, and a refusal
  // halfway through the loop discards only this copy.
  chemistry::FurnaceSettings taken = settings_;
  // Shows the error, then selects the whole text so that typing replaces it. It returns false so
  // that a caller can hand the result straight back.
  const auto refuse = [this](QLineEdit* edit, const QString& text) {
    dialogs_.error(this, QString::fromLatin1(FURNACE_SETTINGS_TITLE), text);
    edit->setFocus();
    edit->selectAll();
    return false;
  };
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const chemistry::SettingField& f = fields_[i];
    const std::string text = edits_[i]->text().toStdString();
    const QString label = QString::fromUtf8(f.label.data(), static_cast<int>(f.label.size()));
    const std::string_view trimmed = trim(text);
    // A text of blanks counts as empty: it unsets an optional setting and is refused for a
    // required one.
    if (trimmed.empty()) {
      if (!f.optional) return refuse(edits_[i], QStringLiteral("%1: a value is needed").arg(label));
      f.set(taken, std::nullopt);
      continue;
    }
    const std::optional<double> value = entry::parse_decimal(trimmed);
    if (!value) {
      // An empty result means there is no reading with a point to suggest, and the message then
      // ends without the hint.
      const std::string point = entry::with_point_instead(trimmed, &entry::reads_as_decimal);
      const QString hint = point.empty()
                               ? QString()
                               : QStringLiteral(" (write the decimal point as a point: %1)")
                                     .arg(QString::fromStdString(point));
      return refuse(edits_[i], QStringLiteral("%1: \"%2\" is not a number%3")
                                   .arg(label, QString::fromStdString(std::string(trimmed)), hint));
    }
    f.set(taken, value);
  }
  // The set is judged as a whole, and only once all fields are read, so the check never sees a mix
  // of new and old figures.
  if (const auto fault = chemistry::settings_fault(taken, product_)) {
    // The first field takes the focus when the fault points at no entry of the table.
    QLineEdit* at = edits_.front();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      // Entries are matched by address, so fault->field must point into the very table fields_
      // refers to; a copy of the entry would not match.
      if (&fields_[i] == fault->field) at = edits_[i];
    }
    return refuse(at, QString::fromStdString(fault->message()));
  }
  // Stored before accept(), so that whoever reacts to the dialog closing already reads the new
  // settings.
  settings_ = taken;
  accept();
  return true;
}

QLineEdit* FurnaceSettingsDialog::field(const QString& label) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // The whole label must match, with case; if two settings shared a label, the first would be
    // returned.
    if (QString::fromUtf8(fields_[i].label.data(), static_cast<int>(fields_[i].label.size())) ==
        label) {
      return edits_[i];
    }
  }
  return nullptr;
}

}  // namespace smeltwise::ui
