/*
 * Shows a calculated charge as a batch of weighed materials and puts it on paper or into a PDF.
 * Each change of a field or the base choice runs recalculate, which leaves either a recipe in
 * recipe_ or a reason in refusal_ and redraws the table, labels and buttons from that. sheet_html
 * renders the same recipe as rich text, and print_to lays it out for both the printer and the PDF.
 * Printing and saving do nothing without a recipe.
 */
#include "ui/batch_sheet_window.hpp"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringList>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "chemistry/furnace_settings.hpp"
#include "chemistry/product.hpp"
#include "common/number_text.hpp"
#include "common/trim.hpp"
#include "entry/read_float.hpp"
#include "ui/dialogs.hpp"
#include "ui/keys.hpp"
#include "ui/style.hpp"

namespace smeltwise::ui {

namespace {

QString num(double value, int decimals) { return QString::fromStdString(fixed(value, decimals)); }
QString qs(const std::string& text) { return QString::fromStdString(text); }
QString kg_text(double kg) { return qs(chemistry::setting_text(kg)); }

// A weight in kg as typed: digits with an optional point and up to three decimals.
void apply_kg_rule(QLineEdit* field) {
  // At most six digits before the point and three after it, with no sign: "123456.789" fits, a
  // seventh leading digit is refused. An empty field and a lone point match as well, so this only
  // limits typing and read_kg still decides whether there is a weight.
  field->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral(R"(\d{0,6}(\.\d{0,3})?)")), field));
}

// Empty when the trimmed text is not a number. The temporary string lasts until parse_decimal has
// returned, and only the number leaves the function.
std::optional<double> read_kg(const QLineEdit* field) {
  return entry::parse_decimal(trim(field->text().toStdString()));
}

}  // namespace

// The time is taken once, when the window is made, so sheets printed or saved from it later all
// carry the same date. The charge is moved into the window and is not changed by the methods here.
BatchSheetWindow::BatchSheetWindow(QWidget* parent, BatchSheetCharge charge, Dialogs& dialogs)
    : QWidget(parent, Qt::Window),
      charge_(std::move(charge)),
      dialogs_(dialogs),
      made_at_(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))) {
  // The window deletes itself on closing, so it must be created with new and never on the stack.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Batch Sheet"));
  resize(640, 560);
  close_on_escape(this);

  auto* column = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  base_field_ = new QLineEdit(kg_text(calculation::DEFAULT_BATCH_KG), this);
  base_field_->setObjectName(QStringLiteral("batch_base_kg"));
  apply_kg_rule(base_field_);
  base_choice_ = new QComboBox(this);
  // The order matters: recalculate reads index 0 as the weight of the ores and any other index as
  // that of the whole batch.
  base_choice_->addItems({QStringLiteral("kg of ores"), QStringLiteral("kg of the whole batch")});
  auto* base_row = new QHBoxLayout;
  base_row->addWidget(base_field_);
  base_row->addWidget(base_choice_);
  form->addRow(QStringLiteral("Batch:"), base_row);
  step_field_ = new QLineEdit(kg_text(calculation::DEFAULT_BATCH_STEP_KG), this);
  step_field_->setObjectName(QStringLiteral("batch_step_kg"));
  apply_kg_rule(step_field_);
  form->addRow(QStringLiteral("Scale step (kg):"), step_field_);
  column->addLayout(form);

  table_ = new QTableWidget(0, 3, this);
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("Material"), QStringLiteral("kg as charged"), QStringLiteral("kg dry")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  // The material column takes the width left over, while the two weight columns stay as wide as
  // their contents.
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  column->addWidget(table_, 1);

  figures_label_ = new QLabel(this);
  figures_label_->setTextFormat(Qt::PlainText);
  figures_label_->setWordWrap(true);
  column->addWidget(figures_label_);
  warnings_label_ = new QLabel(this);
  warnings_label_->setObjectName(QStringLiteral("batch_warnings"));
  // Plain text keeps QLabel from guessing a format, so an angle bracket in a warning shows as
  // typed and is not read as a tag.
  warnings_label_->setTextFormat(Qt::PlainText);
  warnings_label_->setWordWrap(true);
  warnings_label_->setStyleSheet(QStringLiteral("color: darkred;"));
  column->addWidget(warnings_label_);

  print_button_ = new QPushButton(QStringLiteral("Print..."), this);
  pdf_button_ = new QPushButton(QStringLiteral("Save as PDF..."), this);
  style_action_button(print_button_);
  style_action_button(pdf_button_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(print_button_);
  buttons->addSpacing(10);
  buttons->addWidget(pdf_button_);
  buttons->addStretch(1);
  column->addLayout(buttons);

  // Connected only after the table, labels and buttons exist, since recalculate touches them all.
  // The starting texts were set before this point and trigger nothing, hence the direct call at
  // the end that fills the window for the first time.
  connect(base_field_, &QLineEdit::textChanged, this, [this] { recalculate(); });
  connect(step_field_, &QLineEdit::textChanged, this, [this] { recalculate(); });
  connect(base_choice_, &QComboBox::currentIndexChanged, this, [this] { recalculate(); });
  connect(print_button_, &QPushButton::clicked, this, [this] { print(); });
  connect(pdf_button_, &QPushButton::clicked, this, [this] { save_pdf(); });
  recalculate();
}

QString BatchSheetWindow::refusal() const { return refusal_; }

void BatchSheetWindow::recalculate() {
  // Both are cleared before anything is read, so a failed attempt cannot leave the previous recipe
  // behind to be printed under the new field values.
  recipe_.reset();
  refusal_.clear();
  const std::optional<double> base_kg = read_kg(base_field_);
  const std::optional<double> step_kg = read_kg(step_field_);
  // The base weight is checked first: with both fields unreadable the message asks for the batch's
  // weight, and the one for the step follows once that is given.
  if (!base_kg || !step_kg) {
    refusal_ = !base_kg ? QStringLiteral("Give the batch's weight in kg")
                        : QStringLiteral("Give the scale's step in kg");
  } else {
    const calculation::BatchRequest request{*base_kg,
                                            base_choice_->currentIndex() == 0
                                                ? calculation::BatchBase::ores
                                                : calculation::BatchBase::batch,
                                            *step_kg};
    // Each run starts from the charge as it was calculated and not from the last rounded batch, so
    // trying several steps in a row does not pile up rounding.
    Result<calculation::BatchRecipe> made =
        calculation::batch_recipe({charge_.product, charge_.target, charge_.shown, charge_.ores,
                                   charge_.rfs, charge_.lines, charge_.T, charge_.furnace},
                                  request);
    if (made) {
      recipe_ = std::move(made).value();
    } else {
      refusal_ = qs(made.error());
    }
  }

  // The buttons follow the recipe, matching the checks at the start of print and save_pdf, which
  // also cover direct calls.
  print_button_->setEnabled(recipe_.has_value());
  pdf_button_->setEnabled(recipe_.has_value());
  // Rows are rebuilt from nothing each time; dropping them deletes their items, and after a
  // refusal the table stays empty.
  table_->setRowCount(0);
  if (!recipe_) {
    figures_label_->clear();
    warnings_label_->setText(refusal_);
    return;
  }
  const calculation::BatchRecipe& r = *recipe_;
  // Appends one row at the end of the table, which takes ownership of the items. The total is
  // added with bold set, after the materials, so it ends up last.
  const auto add_row = [this](const QString& name, double kg, double kg_dry, bool bold) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    const std::array<QString, 3> texts{name, num(kg, 1), num(kg_dry, 1)};
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(texts[static_cast<std::size_t>(c)]);
      item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                    : Qt::AlignRight | Qt::AlignVCenter);
      // A long name shows whole in its tooltip.
      if (c == 0) item->setToolTip(name);
      if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
      }
      table_->setItem(row, c, item);
    }
  };
  for (const calculation::BatchLine& line : r.lines)
    add_row(qs(line.name), line.kg, line.kg_dry, false);
  add_row(QStringLiteral("Batch"), r.kg, r.kg_dry, true);
  const auto& m = r.assessment.achieved;
  // All eight texts go into a single arg call, which fills %1 to %8 in one pass. The percent signs
  // after %4 and %5 are not followed by a digit and stay as they are: an Mn of 65 reads "Mn 65.000
  // %".
  figures_label_->setText(
      QStringLiteral("Batches per MT of metal: %1; for %2 MT: %3\n"
                     "Per MT of metal the rounded batch makes Mn %4 %, Si %5 %, basicity %6, with "
                     "%7 MT of fixed carbon and %8 kWh")
          .arg(num(r.batches_per_mt, 3), num(charge_.T, 3), num(r.batches, 3), num(m.Mn, 3),
               num(m.Si, 3), num(r.assessment.basicity, 3), num(r.assessment.carbon_charged, 3),
               num(r.energy.kwh_per_mt, 1)));
  QStringList warnings;
  for (const std::string& warning : r.warnings) warnings << qs(warning);
  // The same label carries three kinds of message: the refusal when there is no recipe, the
  // warnings one to a line, or the sentence that there are none.
  warnings_label_->setText(
      warnings.isEmpty()
          ? QStringLiteral("The rounded batch lies within every window of the furnace.")
          : QStringLiteral("Warnings of the rounded batch:\n") + warnings.join(QLatin1Char('\n')));
}

// Returns an empty string without a recipe. Figures use the same number of decimals as the window,
// so paper and screen agree.
QString BatchSheetWindow::sheet_html() const {
  if (!recipe_) return {};
  const calculation::BatchRecipe& r = *recipe_;
  // Sheet names, material names and warnings are free text; without escaping, an ampersand or
  // angle bracket in them would be taken as HTML and could swallow part of the sheet.
  const auto esc = [](const QString& text) { return text.toHtmlEscaped(); };
  QString html = QStringLiteral(
      "<html><body style=\"font-family: sans-serif; font-size: 10pt;\">"
      "<h2 style=\"margin-bottom: 4px;\">Batch Sheet</h2>");
  const QString sheet =
      charge_.sheet_name.isEmpty() ? QStringLiteral("Untitled") : charge_.sheet_name;
  html += QStringLiteral(
              "<table cellspacing=\"0\" cellpadding=\"2\">"
              "<tr><td><b>Sheet</b></td><td>%1</td></tr>"
              "<tr><td><b>Product</b></td><td>%2</td></tr>"
              "<tr><td><b>Date</b></td><td>%3</td></tr>")
              .arg(esc(sheet), esc(qs(std::string(chemistry::product_name(charge_.product)))),
                   esc(made_at_));
  // Collects the target as one line: the composition rows in their order, then the basicity.
  // Targets of Mn 65 and Si 16 with basicity 1.2 for 1 MT print as "Mn 65.000 %, Si 16.000 %,
  // basicity 1.200; 1.000 MT of metal".
  QStringList aims;
  for (const calculation::CompositionRow& row : charge_.shown.composition) {
    aims << QStringLiteral("%1 %2 %").arg(qs(row.element), num(row.target, 3));
  }
  aims << QStringLiteral("basicity %1").arg(num(charge_.target.S_Basicity, 3));
  html += QStringLiteral("<tr><td><b>Target</b></td><td>%1; %2 MT of metal</td></tr>")
              .arg(esc(aims.join(QStringLiteral(", "))), num(charge_.T, 3));
  // Base and step come from the request kept in the recipe and not from the fields, so the sheet
  // states the values its weights were worked out with.
  html +=
      QStringLiteral(
          "<tr><td><b>Batch</b></td><td>%1 kg of %2, weighed to %3 kg</td></tr>"
          "</table>")
          .arg(kg_text(r.request.base_kg),
               r.request.base == calculation::BatchBase::ores ? QStringLiteral("ores")
                                                              : QStringLiteral("the whole batch"),
               kg_text(r.request.step_kg));

  html += QStringLiteral(
      "<p></p><table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">"
      "<tr><th align=\"left\">Material</th><th align=\"right\">kg as charged</th>"
      "<th align=\"right\">kg dry</th></tr>");
  // The three values are filled in one arg call on purpose: with chained calls a material name
  // containing "%2" would have that part replaced by a weight.
  for (const calculation::BatchLine& line : r.lines) {
    html +=
        QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td><td align=\"right\">%3</td></tr>")
            .arg(esc(qs(line.name)), num(line.kg, 1), num(line.kg_dry, 1));
  }
  html += QStringLiteral(
              "<tr><td><b>Batch</b></td><td align=\"right\"><b>%1</b></td>"
              "<td align=\"right\"><b>%2</b></td></tr></table>")
              .arg(num(r.kg, 1), num(r.kg_dry, 1));
  html += QStringLiteral(
              "<p>Batches per MT of metal: <b>%1</b>; for %2 MT: <b>%3</b><br>"
              "Electric energy: <b>%4 kWh per MT</b> of metal (the rounded batch)</p>")
              .arg(num(r.batches_per_mt, 3), num(charge_.T, 3), num(r.batches, 3),
                   num(r.energy.kwh_per_mt, 1));
  // The section is left out altogether when there are no warnings; unlike the window, the sheet
  // then says nothing about them.
  if (!r.warnings.empty()) {
    html += QStringLiteral("<p><b>Warnings of the rounded batch:</b></p><ul>");
    for (const std::string& warning : r.warnings) {
      html += QStringLiteral("<li>%1</li>").arg(esc(qs(warning)));
    }
    html += QStringLiteral("</ul>");
  }
  html += QStringLiteral(
      "<p></p><table width=\"100%\" cellspacing=\"0\" cellpadding=\"8\">"
      "<tr><td>Weighed and charged by: ________________________________</td>"
      "<td>Date: ______________</td></tr>"
      "<tr><td colspan=\"2\">Signature: ________________________________</td></tr>"
      "</table></body></html>");
  return html;
}

// The printer's page must be set up before this call, because the layout is taken from it. Callers
// check for a recipe first, as the HTML would otherwise be empty.
void BatchSheetWindow::print_to(QPrinter& printer) const {
  QTextDocument document;
  document.setHtml(sheet_html());
  // With a page size set, the document counts as paginated and is printed as it stands; without
  // one, Qt would print a copy with its own margins and a page number. The size is that of the
  // printable area in points.
  document.setPageSize(printer.pageRect(QPrinter::Point).size());
  document.print(&printer);
}

void BatchSheetWindow::save_pdf() {
  if (!recipe_) return;
  QString path =
      dialogs_.save_file_name(this, QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  // Only a name without any suffix gets one: "batch" becomes "batch.pdf", while "batch.txt" stays
  // as typed.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  // Taken after the suffix is added, so both boxes name the file really written. The native
  // separators are for display only; Qt gets the unchanged path.
  const QString shown = QDir::toNativeSeparators(path);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setOutputFileName(path);
  // Removes an earlier file of that name, which the check after printing would otherwise take for
  // the new one.
  QFile::remove(path);
  print_to(printer);
  // The PDF writer says nothing of a file it could not make: look for it.
  if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
    dialogs_.error(this, QStringLiteral("Export Error"),
                   QStringLiteral("The batch sheet could not be written: '%1'").arg(shown));
    return;
  }
  dialogs_.information_with_note(this, QStringLiteral("Saved"),
                                 QStringLiteral("Batch sheet saved."), shown);
}

void BatchSheetWindow::print() {
  if (!recipe_) return;
  QPrinter printer(QPrinter::HighResolution);
  // A4 is only the starting value here: the dialog works on this same printer, and print_to lays
  // the sheet out for whatever page was chosen in it.
  printer.setPageSize(QPageSize(QPageSize::A4));
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Print Batch Sheet"));
  // Cancelling ends here with nothing sent to the printer and no message.
  if (!dialogs_.run_dialog(dialog)) return;
  print_to(printer);
}

}  // namespace smeltwise::ui
