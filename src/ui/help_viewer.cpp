/*
 * Loads the help text from a folder, checks it strictly and shows it in a window of its own.
 * Reading and showing are separate: read_help_file returns a status with either the text or an
 * error, and HelpViewer takes a finished string, so the caller decides what to do on failure.
 */
#include "ui/help_viewer.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextDocument>
#include <QVBoxLayout>
#include <string_view>

#include "common/utf8.hpp"
#include "ui/keys.hpp"

namespace smeltwise::ui {

HelpText read_help_file(const QString& folder) {
  const QString path = QDir(folder).filePath(QString::fromLatin1(HELP_FILE_NAME));
  if (!QFileInfo::exists(path)) return {HelpText::Status::not_found, {}, {}};

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {HelpText::Status::failed, {}, file.errorString()};
  }
  const QByteArray bytes = file.readAll();
  // readAll reports no failure itself; a broken read would look like a short or empty file without
  // this check.
  if (file.error() != QFileDevice::NoError) {
    return {HelpText::Status::failed, {}, file.errorString()};
  }
  QStringDecoder decoder(QStringConverter::Utf8);
  QString text = decoder.decode(bytes);
  // The decoder tells that something is wrong but not where, so a second scan finds the position.
  // It counts from 0: the letter A followed by byte FF gives "(byte 0xFF at position 1)".
  const std::optional<std::size_t> bad = first_invalid_utf8(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (decoder.hasError() || bad) {
    QString where;
    if (bad) {
      where = QStringLiteral(" (byte 0x%1 at position %2)")
                  .arg(QString::number(
                           static_cast<unsigned char>(bytes[static_cast<qsizetype>(*bad)]), 16)
                           .toUpper())
                  .arg(*bad);
    }
    return {HelpText::Status::failed,
            {},
            QStringLiteral("the file is not valid UTF-8 text%1").arg(where)};
  }
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Comes after the pairs, or each \r\n would become two line ends.
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return {HelpText::Status::ok, text, {}};
}

// Qt::Window makes this a separate window despite its parent, which still owns it. Closing deletes
// the object, so a pointer kept by the caller is dangling after that.
HelpViewer::HelpViewer(QWidget* parent, const QString& text)
    : QWidget(parent, Qt::Window), view_(new QPlainTextEdit(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Read Me"));
  resize(600, 400);
  close_on_escape(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // A plain-text help file lines its tables up with spaces.
  view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  view_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view_->document()->setDocumentMargin(10);
  view_->setAccessibleName(QStringLiteral("Read Me"));
  view_->setPlainText(text);
  view_->setReadOnly(true);
}

}  // namespace smeltwise::ui
