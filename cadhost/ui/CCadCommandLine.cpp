/*
 * Collects typed characters in an input line and sends them on through the entered signal as soon
 * as a token is complete. Keys reach the line directly or through type, and both ways end in the
 * same signal. The separator or escape character stays in the text that is sent, so the receiver
 * can tell how the input ended.
 */
#include "cadhost/ui/CCadCommandLine.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace cadhost {

namespace {
// Lines the transcript keeps on screen (the host keeps all of them).
constexpr int kShownLines = 5000;
}  // namespace

CCadCommandLine::CCadCommandLine(QWidget* parent) : QWidget(parent) {
  mTranscript = new QPlainTextEdit(this);
  mTranscript->setReadOnly(true);
  // Beyond this count Qt drops the oldest lines from the top.
  mTranscript->setMaximumBlockCount(kShownLines);
  mTranscript->setFocusPolicy(Qt::ClickFocus);
  mTranscript->setObjectName(QStringLiteral("transcript"));
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  mTranscript->setFont(fixed);
  mInput = new QLineEdit(this);
  mInput->setObjectName(QStringLiteral("commandInput"));
  mInput->setFont(fixed);
  mInput->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(mTranscript, 1);
  layout->addWidget(mInput);
  setFocusProxy(mInput);
  connect(mInput, &QLineEdit::textEdited, this, &CCadCommandLine::edited);
  connect(mInput, &QLineEdit::returnPressed, this, [this] {
    const QString text = mInput->text() + QLatin1Char('\n');
    // The line is cleared before the signal, so whatever the receiver does finds an empty input
    // line.
    mInput->clear();
    emit entered(text);
  });
}

void CCadCommandLine::appendTranscript(const QString& text) {
  QScrollBar* bar = mTranscript->verticalScrollBar();
  // A cursor of its own leaves the user's selection alone, and insertText adds no line break, so
  // output printed in pieces stays on one line.
  QTextCursor cursor(mTranscript->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  bar->setValue(bar->maximum());
}

QString CCadCommandLine::transcriptText() const { return mTranscript->toPlainText(); }

void CCadCommandLine::type(const QString& text) {
  if (text == QLatin1String("\n")) {
    // Takes the same path as a real Enter, so an empty line gives "\n" here too.
    emit mInput->returnPressed();
    return;
  }
  if (text == QLatin1String("\x1b")) {
    mInput->clear();
    emit entered(text);
    return;
  }
  mInput->setFocus();
  mInput->insert(text);
  // Checks the line as it stands after the insertion: "LINE" stays, "LINE " is sent. On a line
  // without a blank the call does nothing.
  edited(mInput->text());
}

void CCadCommandLine::edited(const QString& text) {
  // A blank ends the token at once, as on the hosts' command lines.
  if (!text.contains(QLatin1Char(' '))) return;
  mInput->clear();
  emit entered(text);
}

bool CCadCommandLine::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mInput && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    mInput->clear();
    emit entered(QStringLiteral("\x1b"));
    // True keeps the key from the line edit and from any further handling.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace cadhost
