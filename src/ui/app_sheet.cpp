#include <QLineEdit>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <utility>

#include "sheet/furnace_section.hpp"
#include "sheet/limits_section.hpp"
#include "sheet/production_section.hpp"
#include "sheet/scenarios_section.hpp"
#include "ui/app.hpp"
#include "ui/field_rules.hpp"
#include "ui/grid.hpp"
#include "ui/sheet_document.hpp"

namespace smeltwise::ui {

namespace {

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool App::open_sheet() { return document_->open_sheet(); }

bool App::open_sheet_file(const QString& path) { return document_->open_sheet_file(path); }

bool App::open_example(const QString& path) { return document_->open_example(path); }

bool App::save_sheet() { return document_->save_sheet(); }

bool App::save_sheet_as() { return document_->save_sheet_as(); }

void App::quit() {
  // Closing the main window asks about unsaved changes; the program ends with its last window.
  root->close();
}

QList<std::pair<QString, QString>> App::example_sheets() const {
  return ui::example_sheets(app_folder_);
}

sheet::GridRows App::capacity() const {
  return {static_cast<std::size_t>(ores_grid->rows()), static_cast<std::size_t>(rf_grid->rows())};
}

void App::apply_sheet(const sheet::Sheet& sheet) {
  // A grid field that kept the focus would recalculate its row from the file's texts when it
  // loses the focus; the texts stay exactly as saved.
  settle_grid_focus();
  forget_batch_charge();
  product_var->set(qs(chemistry::product_name(sheet.product)));
  for (const std::string_view title : sheet::target_titles()) {
    write_target(qs(title), qs(entry::text_of(sheet.targets, title)));
  }
  const auto fill = [](Grid* grid, const std::vector<entry::FieldTexts>& rows) {
    for (int r = 0; r < grid->rows(); ++r) {
      grid->reset_row(r);
      if (static_cast<std::size_t>(r) >= rows.size()) continue;
      for (const std::string_view title : grid->layout().columns) {
        const std::string_view text = entry::text_of(rows[static_cast<std::size_t>(r)], title);
        if (!text.empty()) clear_and_write(grid->field(r, qs(title)), qs(text));
      }
    }
  };
  fill(ores_grid, sheet.ores);
  fill(rf_grid, sheet.reductants_fluxes);
  // The file is the whole document: a sheet without a "furnace" or "limits" section means the
  // product's defaults and no limits, not whatever the sheet before it had. The settings of the
  // other product are not in the file and stay as they are.
  set_furnace_settings(sheet.product, sheet.furnace);
  set_material_limits(sheet.limits);
  set_month_production(sheet.production);
  set_scenarios(sheet.scenarios);
  // An open limits window names the rows of the sheet before; its OK would put their limits on
  // the rows just read.
  if (limits_window) limits_window->close();
}

sheet::Sheet App::current_sheet() const {
  sheet::Sheet sheet;
  sheet.product = product();
  sheet.targets = target_texts();
  // Rows keep their places; only the empty rows after the last filled one are left out.
  const auto rows_of = [](const Grid* grid) {
    std::vector<entry::FieldTexts> rows = grid->all_row_texts();
    const auto empty = [](const entry::FieldTexts& row) {
      return std::all_of(row.begin(), row.end(),
                         [](const auto& cell) { return cell.second.empty(); });
    };
    while (!rows.empty() && empty(rows.back())) rows.pop_back();
    return rows;
  };
  sheet.ores = rows_of(ores_grid);
  sheet.reductants_fluxes = rows_of(rf_grid);
  sheet.limits = limits_;
  sheet.furnace = furnace_settings(sheet.product);
  sheet.production = month_;
  sheet.scenarios = scenarios_;
  return sheet;
}

QStringList App::unsaveable_places() const {
  // A field holds longer texts than a sheet file does (a name pasted from a long cell): such a
  // sheet would be saved but could not be opened again.
  QStringList places;
  const auto too_long = [](const QString& text) {
    return text.toUtf8().size() > static_cast<qsizetype>(sheet::MAX_TEXT_BYTES);
  };
  const QString why = QStringLiteral(": the text is longer than %1 bytes, more than a sheet holds")
                          .arg(sheet::MAX_TEXT_BYTES);
  for (auto it = target_entries.constBegin(); it != target_entries.constEnd(); ++it) {
    if (too_long(it.value()->text()))
      places.append(QStringLiteral("targets, \"%1\"").arg(it.key()) + why);
  }
  const auto grid_places = [&](const Grid* grid, std::string_view section) {
    for (int r = 0; r < grid->rows(); ++r) {
      for (const std::string_view title : grid->layout().columns) {
        if (!too_long(grid->field(r, qs(title))->text())) continue;
        places.append(
            QStringLiteral("%1, row %2, column \"%3\"").arg(qs(section)).arg(r + 1).arg(qs(title)) +
            why);
      }
    }
  };
  grid_places(ores_grid, sheet::KEY_ORES);
  grid_places(rf_grid, sheet::KEY_REDUCTANTS_FLUXES);
  return places;
}

QList<QLineEdit*> App::all_fields() const {
  QList<QLineEdit*> fields;
  for (std::string_view t : chemistry::TARGET_COLUMNS) fields.append(target_entries.value(qs(t)));
  fields.append(target_entries.value(qs(chemistry::CHARGE_LABEL)));
  for (const Grid* grid : {ores_grid, rf_grid}) {
    for (int r = 0; r < grid->rows(); ++r) {
      for (const std::string_view title : grid->layout().columns) {
        fields.append(grid->field(r, qs(title)));
      }
    }
  }
  return fields;
}

QStringList App::field_snapshot() const {
  QStringList texts{product_var->get()};
  for (const QLineEdit* field : all_fields()) texts.append(field->text());
  const chemistry::Product selected = product();
  texts.append(QString::fromStdString(
      sheet::furnace_to_json(
          furnace_settings(selected).value_or(chemistry::default_furnace_settings(selected)),
          selected)
          .dump()));
  texts.append(QString::fromStdString(sheet::limits_to_json(limits_).dump()));
  texts.append(QString::fromStdString(sheet::production_to_json(month_).dump()));
  texts.append(QString::fromStdString(sheet::scenarios_to_json(scenarios_).dump()));
  return texts;
}

void App::update_modified() { document_->update_modified(); }

}  // namespace smeltwise::ui
