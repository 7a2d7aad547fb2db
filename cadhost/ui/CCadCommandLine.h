#pragma once
// The docked command line: the transcript above, the input line below.
// Enter and a blank end what was typed, as the input queue's rules have it
// ("LINE " is one token, Enter alone is the empty token); Escape is a
// cancel. What is typed leaves as text with its separator (entered).

#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace cadhost {

class CCadCommandLine : public QWidget {
  Q_OBJECT

 public:
  explicit CCadCommandLine(QWidget* parent = nullptr);

  // Adds printed text at the end of the transcript.
  void appendTranscript(const QString& text);
  QString transcriptText() const;
  QLineEdit* input() const noexcept { return mInput; }
  // Keys typed elsewhere (the drawing view) continue the input line.
  void type(const QString& text);

 signals:
  void entered(QString text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void edited(const QString& text);

  QPlainTextEdit* mTranscript = nullptr;
  QLineEdit* mInput = nullptr;
};

}  // namespace cadhost
