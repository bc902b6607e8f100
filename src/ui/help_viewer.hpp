// The "Read Me" viewer: the plain-text help file of the application folder in a read-only,
// word-wrapping window.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <optional>

class QPlainTextEdit;

namespace smeltwise::ui {

inline constexpr const char* HELP_FILE_NAME = "Read Me.txt";

struct HelpText {
  enum class Status { ok, not_found, failed };
  Status status = Status::failed;
  QString text;   // the file's text with line feeds as line ends, when ok
  QString error;  // the failure's description, when failed
};

// Reads "Read Me.txt" from `folder` as UTF-8 (a leading byte-order mark is dropped). A byte
// sequence that is not UTF-8 fails with its position rather than showing replacement marks.
[[nodiscard]] HelpText read_help_file(const QString& folder);

// A non-modal window "Read Me", 600 x 400, holding `text` read-only with word wrap.
class HelpViewer final : public QWidget {
  Q_OBJECT
 public:
  HelpViewer(QWidget* parent, const QString& text);
  [[nodiscard]] QPlainTextEdit* view() const { return view_; }

 private:
  QPlainTextEdit* view_;
};

}  // namespace smeltwise::ui
