#include "ui/app.hpp"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>

#include "entry/keystroke_rules.hpp"
#include "entry/paste_layout.hpp"
#include "entry/refused_paste.hpp"
#include "ui/dialogs.hpp"
#include "ui/field_paste.hpp"
#include "ui/field_rules.hpp"
#include "ui/grid.hpp"
#include "ui/logo.hpp"
#include "ui/style.hpp"
#include "ui/window_hooks.hpp"

namespace smeltwise::ui {

namespace {

constexpr int TARGET_WIDTH_CHARS = 8;
constexpr int PRODUCT_WIDTH_CHARS = 15;
constexpr int LOGO_MARGIN = 10;

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int char_width(const QFont& font, int chars) {
  return QFontMetrics(font).horizontalAdvance(QString(chars, QLatin1Char('0'))) + 12;
}

}  // namespace

App::App(QMainWindow& root_window, Dialogs& dialogs, log::Log& log, QString app_folder,
         optimiser::SolverFactory solvers, std::ostream& console)
    : QObject(&root_window),
      root(&root_window),
      dialogs_(dialogs),
      log_(log),
      app_folder_(std::move(app_folder)),
      solvers_(std::move(solvers)),
      console_(console),
      document_(std::make_unique<SheetDocument>(root_window, static_cast<SheetContent&>(*this),
                                                dialogs, log)) {
  // The start-up record comes before any content exists.
  root->setWindowTitle(QString::fromLatin1(WINDOW_TITLE));
  // The normal size is the screen's too: where the desktop does not maximise (or the user
  // restores the window) it still shows the whole input.
  if (const QScreen* screen = root->screen()) root->resize(screen->availableGeometry().size());
  root->setWindowState(root->windowState() | Qt::WindowMaximized);
  validate_startup_files();

  menus_ = build_menus(*root, *this, *document_);

  // The content scrolls where the screen is smaller than the grids; the logo stays in the
  // window's top-right corner above it.
  auto* host = new QWidget(root);
  auto* host_layout = new QVBoxLayout(host);
  host_layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(host);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes from field to field, never to the pane
  scroll->setWidgetResizable(true);
  host_layout->addWidget(scroll);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  root->setCentralWidget(host);
  logo_host_ = host;

  auto* layout = new QGridLayout(content);
  layout->setContentsMargins(6, 0, 6, 6);
  layout->setHorizontalSpacing(0);
  layout->setVerticalSpacing(12);

  QWidget* header = build_header();
  layout->addWidget(header, 0, 0);
  build_logo(host);

  // The selector starts on the first product.
  product_var = new ObservableText(qs(chemistry::PRODUCTS[0]), this);
  layout->addWidget(build_product_selector(), 1, 0, Qt::AlignLeft | Qt::AlignTop);

  ores_grid = new Grid(root, chemistry::ORE_GRID, console_);
  rf_grid = new Grid(root, chemistry::RF_GRID, console_);
  for (Grid* grid : {ores_grid, rf_grid}) {
    connect(grid, &Grid::paste_refused, this, &App::warn_paste_refused);
  }
  layout->addWidget(ores_grid->frame(), 2, 0, Qt::AlignLeft);
  layout->addWidget(rf_grid->frame(), 3, 0, Qt::AlignLeft);

  layout->addWidget(build_target_panel(), 4, 0, Qt::AlignLeft);
  write_target(qs(chemistry::CHARGE_LABEL), QStringLiteral("1.0"));
  layout->setRowStretch(5, 1);
  layout->setColumnStretch(0, 1);
  chain_tab_order();

  // Presets follow every write of the product, and are applied once now.
  connect(product_var, &ObservableText::written, this, [this](const QString& value) {
    if (product_combo->currentText() != value) product_combo->setCurrentText(value);
    on_product_change();
  });
  on_product_change();

  for (QLineEdit* field : all_fields()) {
    connect(field, &QLineEdit::textChanged, this, &App::update_modified);
  }
  connect(product_var, &ObservableText::written, this, &App::update_modified);
  document_->start();
  // The target fields take dropped text themselves; a dropped sheet file is the document's.
  // Enter in one of them is the window's.
  for (QLineEdit* field : target_entries) {
    document_->take_drops_on(*field);
    field->installEventFilter(this);
    route_menu_paste(field, this, [this, field] { paste_into_target(field); });
  }

  host->installEventFilter(this);
  // The keyboard starts on the window itself, not on an input: a key pressed before the user
  // chose a field must not pick a product (and overwrite the targets with its presets) or type
  // into a field. Tab leads to the first field.
  root->setFocus(Qt::OtherFocusReason);
}

App::~App() {
  if (logo_host_ != nullptr) logo_host_->removeEventFilter(this);
  for (QLineEdit* field : target_entries) field->removeEventFilter(this);
}

void App::validate_startup_files() { log_.info("Application startup complete"); }

QWidget* App::build_header() {
  auto* strip = new QWidget(root);
  auto* layout = new QGridLayout(strip);
  layout->setContentsMargins(0, 6, 0, 2);
  layout->setColumnStretch(0, 1);
  header_label = new QLabel(QString::fromLatin1(HEADER_TEXT), strip);
  header_label->setFont(font_of(14, true));
  header_label->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromLatin1(LABEL_COLOR)));
  layout->addWidget(header_label, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
  return strip;
}

void App::build_logo(QWidget* host) {
  try {
    const Logo logo = load_logo(app_folder_, console_);
    if (logo.image.isNull()) return;
    logo_label = new QLabel(host);
    logo_label->setPixmap(QPixmap::fromImage(logo.image));
    logo_label->setFixedSize(logo.image.size());
    logo_label->setAccessibleName(QStringLiteral("Logo"));
    logo_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    logo_label->raise();
    place_logo();
  } catch (const std::exception& e) {
    console_ << "Error setting up logo: " << e.what() << std::endl;
  }
}

void App::place_logo() {
  if (logo_label == nullptr || logo_host_ == nullptr) return;
  logo_label->move(logo_host_->width() - LOGO_MARGIN - logo_label->width(), LOGO_MARGIN);
  logo_label->raise();
}

bool App::eventFilter(QObject* watched, QEvent* event) {
  if (watched == logo_host_ && event->type() == QEvent::Resize) place_logo();
  const bool target_field = std::any_of(target_entries.cbegin(), target_entries.cend(),
                                        [watched](const QLineEdit* f) { return f == watched; });
  if (target_field && event->type() == QEvent::KeyPress) {
    auto* field = static_cast<QLineEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) {
      paste_into_target(field);
      return true;
    }
    if (comma_key_writes_point(field, *key)) return true;
    // Enter in a target field runs the calculation, as a form's default button would.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      calc_btn->click();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

QWidget* App::build_product_selector() {
  auto* frame = new QGroupBox(QStringLiteral("Product Selection"), root);
  frame->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; color: %1; }")
                           .arg(QString::fromLatin1(LABEL_COLOR)));
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(5, 4, 5, 4);
  layout->setSpacing(5);
  auto* label = new QLabel(QStringLiteral("Product:"), frame);
  style_label(label);
  product_combo = new QComboBox(frame);
  product_combo->setEditable(false);
  for (std::string_view p : chemistry::PRODUCTS) product_combo->addItem(qs(p));
  product_combo->setFont(font_bold());
  product_combo->setFixedWidth(char_width(font_bold(), PRODUCT_WIDTH_CHARS) + 20);
  product_combo->setAccessibleName(QStringLiteral("Product"));
  label->setBuddy(product_combo);
  product_combo->setCurrentText(product_var->get());
  // Every pick writes the product, also a pick of the product already shown.
  connect(product_combo, &QComboBox::activated, this,
          [this](int index) { product_var->set(product_combo->itemText(index)); });
  layout->addWidget(label);
  layout->addWidget(product_combo);
  return frame;
}

QWidget* App::build_target_panel() {
  target_frame = new QGroupBox(QStringLiteral("TARGET SPECIFICATION"), root);
  target_frame->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; color: %1; }")
                                  .arg(QString::fromLatin1(LABEL_COLOR)));
  auto* layout = new QGridLayout(target_frame);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setHorizontalSpacing(8);
  layout->setVerticalSpacing(4);

  QStringList titles;
  for (std::string_view t : chemistry::TARGET_COLUMNS) titles.append(qs(t));
  titles.append(qs(chemistry::CHARGE_LABEL));
  for (int c = 0; c < titles.size(); ++c) {
    auto* label = new QLabel(titles[c], target_frame);
    style_label(label);
    layout->addWidget(label, 0, c, Qt::AlignHCenter | Qt::AlignBottom);
    auto* field = new QLineEdit(target_frame);
    field->setFont(font_bold());
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(char_width(font_bold(), TARGET_WIDTH_CHARS));
    field->setAccessibleName(titles[c]);
    // Pasted values from a spreadsheet may carry no-break spaces; the field drops them, as the
    // grid paste does, so the value is taken and reads as a number everywhere.
    apply_rule(field, &entry::validate_target, &entry::tidy_target_text);
    label->setBuddy(field);
    layout->addWidget(field, 1, c, Qt::AlignHCenter);
    target_entries.insert(titles[c], field);
  }
  calc_btn = new QPushButton(QString::fromLatin1(CALCULATE_TEXT), target_frame);
  style_action_button(calc_btn);
  calc_btn->setAccessibleName(QString::fromLatin1(CALCULATE_TEXT));
  layout->addItem(new QSpacerItem(6, 0), 1, static_cast<int>(titles.size()));
  layout->addWidget(calc_btn, 1, static_cast<int>(titles.size()) + 1);
  connect(calc_btn, &QPushButton::clicked, this, &App::calculate);
  return target_frame;
}

void App::chain_tab_order() {
  // Row by row: the product, each grid's fields and Reset buttons, the target fields in display
  // order, the Calculate button.
  QList<QWidget*> order{product_combo};
  for (Grid* grid : {ores_grid, rf_grid}) order.append(grid->tab_chain());
  for (std::string_view t : chemistry::TARGET_COLUMNS) order.append(target_entries.value(qs(t)));
  order.append(target_entries.value(qs(chemistry::CHARGE_LABEL)));
  order.append(calc_btn);
  for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

chemistry::Product App::product() const {
  return chemistry::parse_product(product_var->get().toStdString())
      .value_or(chemistry::Product::hc_femn);
}

QString App::target_text(const QString& title) const {
  const QLineEdit* field = target_entries.value(title, nullptr);
  return field ? field->text() : QString();
}

entry::FieldTexts App::target_texts() const {
  entry::FieldTexts texts;
  for (auto it = target_entries.constBegin(); it != target_entries.constEnd(); ++it) {
    texts.emplace(it.key().toStdString(), it.value()->text().toStdString());
  }
  return texts;
}

void App::write_target(const QString& title, const QString& text) {
  if (QLineEdit* field = target_entries.value(title, nullptr)) clear_and_write(field, text);
}

void App::write_back(const QString& title, const QString& text) {
  QLineEdit* field = target_entries.value(title, nullptr);
  if (field == nullptr) return;
  const qsizetype at = all_fields().indexOf(field) + 1;  // the product comes first
  const bool was_saved = at > 0 && document_->holds_saved_text(at, field->text());
  clear_and_write(field, text);
  // A field that held its saved text holds what the calculation derives from the sheet: the
  // sheet is no more changed than before. A field the user had edited stays a change.
  if (was_saved) document_->take_saved_text(at, field->text());
}

void App::on_product_change() {
  // Any text other than "HC FeMn" takes the second column, as the selector only holds the two.
  const chemistry::Product p = product_var->get() == qs(chemistry::PRODUCTS[0])
                                   ? chemistry::Product::hc_femn
                                   : chemistry::Product::hc_simn;
  for (const auto& [title, text] : chemistry::presets(p)) write_target(qs(title), qs(text));
}

void App::show_box(const Box& box) { ui::show_box(root, dialogs_, box); }

void App::warn_paste_refused(const QString& message) {
  dialogs_.warning(root,
                   QString::fromUtf8(entry::PASTE_WARNING_TITLE.data(),
                                     static_cast<qsizetype>(entry::PASTE_WARNING_TITLE.size())),
                   message);
}

void App::paste_into_target(QLineEdit* field) {
  const QString clip = QGuiApplication::clipboard()->text();
  if (clip.isEmpty() || field->isReadOnly()) return;
  // What the toolkit's own paste would make of the field: the selection, or nothing at the
  // cursor, replaced by the text.
  const qsizetype start =
      field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
  const qsizetype length = field->hasSelectedText() ? field->selectedText().size() : 0;
  const QString before = field->text();
  QString prospective = before;
  prospective.replace(start, length, clip);
  const std::string tidied = entry::tidy_target_text(prospective.toStdString());
  const QString place =
      QStringLiteral("%1, %2").arg(target_frame->title(), field->accessibleName());
  const entry::PastedText pasted =
      entry::paste_text(place.toStdString(), tidied, &entry::validate_target);
  if (pasted.refused) {
    // Named by what was pasted; an ambiguous number by the whole text it made, whose two
    // readings the warning gives.
    entry::RefusedText refused = *pasted.refused;
    const std::string named = refused.ambiguous ? tidied : clip.toStdString();
    refused.text = std::string(entry::trim_pasted(named));
    warn_paste_refused(QString::fromStdString(entry::refused_paste_message({refused})));
    return;
  }
  const QString taken = QString::fromStdString(pasted.write);
  field->setText(taken);
  // The cursor after what was pasted, as the toolkit's paste leaves it.
  const qsizetype after = before.size() - start - length;
  field->setCursorPosition(
      static_cast<int>(std::clamp<qsizetype>(taken.size() - after, 0, taken.size())));
}

}  // namespace smeltwise::ui
