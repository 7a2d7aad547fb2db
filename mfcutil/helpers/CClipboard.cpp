/*
 * Moves text and images to and from the system clipboard and takes snapshots of widgets. Clipboard
 * access goes through one helper that yields null without a QApplication, and the callers turn
 * that null into their failure result. The snapshot functions return images, which the SetAs
 * functions hand to SetBitmap; a failed snapshot is a null image and is refused there.
 */
#include "mfcutil/helpers/CClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

// The cast gives null both when no application object exists and when it is a plain
// QCoreApplication.
QClipboard* Board() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr ? QApplication::clipboard() : nullptr;
}

}  // namespace

int CClipboard::SetText(const QString& text) {
  QClipboard* board = Board();
  if (board == nullptr) return 0;
  board->setText(text);
  return 1;
}

QString CClipboard::GetText() {
  QClipboard* board = Board();
  return board != nullptr ? board->text() : QString();
}

int CClipboard::GetText(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // Clearing first leaves an empty string in the buffer when there is no text, and supplies the
  // closing zero after the copied bytes.
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  const QByteArray text = GetText().toUtf8();
  if (text.isEmpty()) return 0;
  // At most size - 1 bytes, never the first part of a character.
  qsizetype n = std::min<qsizetype>(text.size(), size - 1);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  // With size 4 and "abü" (4 bytes) n starts at 3, inside the "ü", and steps back to 2, so "ab" is
  // copied.
  std::memcpy(buffer, text.constData(), static_cast<std::size_t>(n));
  return 1;
}

int CClipboard::GetTextLength() {
  // Counts the same UTF-8 form that GetText copies, so a buffer of the returned size holds the
  // whole text.
  const QByteArray text = GetText().toUtf8();
  return text.isEmpty() ? 0 : static_cast<int>(text.size()) + 1;
}

int CClipboard::SetBitmap(const QImage& image) {
  QClipboard* board = Board();
  if (board == nullptr || image.isNull()) return 0;
  board->setImage(image);
  return 1;
}

int CClipboard::SetAsBitmap(QWidget* widget) { return SetBitmap(MakeClientSnapshot(widget)); }

QImage CClipboard::MakeClientSnapshot(QWidget* widget) {
  // Board() serves here as the test for a QApplication; the clipboard itself is not used.
  if (widget == nullptr || Board() == nullptr) return QImage();
  return widget->grab().toImage();
}

QImage CClipboard::GetScreenShot(QWidget* widget, const QRect* rect) {
  if (widget == nullptr || Board() == nullptr) return QImage();
  QWidget* window = widget->window();
  // The size (-1, -1) makes grab extend to the window's lower right corner.
  return window->grab(rect != nullptr ? *rect : QRect(QPoint(0, 0), QSize(-1, -1))).toImage();
}

int CClipboard::SetAsBitmapViaScreenShot(QWidget* widget, const QRect* /*rect: callers pass none*/) {
  if (widget == nullptr) return 0;
  return SetBitmap(GetScreenShot(widget));
}

bool WriteToClipBoard(const std::string& text, QWidget* /*owner*/) {
  // The length is passed along, so a zero byte inside the string does not end the text.
  return CClipboard::SetText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) != 0;
}
