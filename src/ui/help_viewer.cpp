#include "ui/help_viewer.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextDocument>
#include <QVBoxLayout>

namespace smeltwise::ui {

std::optional<qsizetype> first_invalid_utf8(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    int extra = 0;
    unsigned int code = 0;
    unsigned int minimum = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, code = c & 0x1Fu, minimum = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, code = c & 0x0Fu, minimum = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, code = c & 0x07u, minimum = 0x10000;
    } else {
      return i;
    }
    if (i + extra >= n) return i;  // the sequence is cut off by the end of the file
    for (int k = 1; k <= extra; ++k) {
      const unsigned char cc = p[i + k];
      if ((cc & 0xC0u) != 0x80u) return i;
      code = (code << 6) | (cc & 0x3Fu);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
    i += extra + 1;
  }
  return std::nullopt;
}

HelpText read_help_file(const QString& folder) {
  const QString path = QDir(folder).filePath(QString::fromLatin1(HELP_FILE_NAME));
  if (!QFileInfo::exists(path)) return {HelpText::Status::not_found, {}, {}};

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {HelpText::Status::failed, {}, file.errorString()};
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    return {HelpText::Status::failed, {}, file.errorString()};
  }
  QStringDecoder decoder(QStringConverter::Utf8);
  QString text = decoder.decode(bytes);
  const std::optional<qsizetype> bad = first_invalid_utf8(bytes);
  if (decoder.hasError() || bad) {
    QString where;
    if (bad) {
      where = QStringLiteral(" (byte 0x%1 at position %2)")
                  .arg(QString::number(static_cast<unsigned char>(bytes[*bad]), 16).toUpper())
                  .arg(*bad);
    }
    return {HelpText::Status::failed,
            {},
            QStringLiteral("the file is not valid UTF-8 text%1").arg(where)};
  }
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return {HelpText::Status::ok, text, {}};
}

HelpViewer::HelpViewer(QWidget* parent, const QString& text)
    : QWidget(parent, Qt::Window), view_(new QPlainTextEdit(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Read Me"));
  resize(600, 400);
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
