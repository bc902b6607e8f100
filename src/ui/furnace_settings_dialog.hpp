// The "Furnace Settings" dialog of one product: a field per setting the product reads, grouped
// as the sheet groups them, with "Restore Defaults". OK applies all the fields or none: a field
// that is not a number or a setting that cannot be used is refused with an error box naming
// it, and the dialog stays open with that field focused.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "chemistry/furnace_settings.hpp"
#include "chemistry/product.hpp"

class QLineEdit;
class QPushButton;

namespace smeltwise::ui {

class Dialogs;

inline constexpr const char* FURNACE_SETTINGS_TITLE = "Furnace Settings";

class FurnaceSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // Shows `current` for `product`. Not shown yet; run it through Dialogs::run_dialog.
  FurnaceSettingsDialog(QWidget* parent, chemistry::Product product,
                        const chemistry::FurnaceSettings& current, Dialogs& dialogs);

  // The settings taken by the last successful OK; `current` until then.
  [[nodiscard]] const chemistry::FurnaceSettings& settings() const { return settings_; }

  // Fills every field with the product's defaults; nothing is taken until OK.
  void restore_defaults();
  // OK: takes every field and accepts, or shows the first fault and keeps the dialog open.
  // Returns whether the settings were taken.
  bool try_accept();

  // The field of a setting by its label ("Mn recovery"), or nullptr.
  [[nodiscard]] QLineEdit* field(const QString& label) const;
  [[nodiscard]] QPushButton* restore_button() const { return restore_button_; }

 private:
  void show_settings(const chemistry::FurnaceSettings& settings);

  chemistry::Product product_;
  chemistry::FurnaceSettings settings_;
  Dialogs& dialogs_;
  const std::vector<chemistry::SettingField>& fields_;
  std::vector<QLineEdit*> edits_;  // one per field, in field order
  QPushButton* restore_button_ = nullptr;
};

}  // namespace smeltwise::ui
