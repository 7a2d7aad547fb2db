#pragma once
// The clipboard (text and images) and snapshots of widgets. Every function
// needs the QApplication; without it they fail (0, false, empty).

#include <QImage>
#include <QRect>
#include <QString>

#include <string>

class QWidget;

class CClipboard {
 public:
  static int SetText(const QString& text);
  // The clipboard's text; "" when none.
  static QString GetText();
  // Copies at most size - 1 bytes of the text (UTF-8, cut at a character
  // boundary) into the zero-filled buffer; 0 for a null buffer, size 0 or
  // no text.
  static int GetText(char* buffer, int size);
  // The size of the text in bytes with its closing zero; 0 when none.
  static int GetTextLength();

  // Puts a copy of the image on the clipboard; the caller keeps its image.
  static int SetBitmap(const QImage& image);
  // Puts a snapshot of the widget's client area on the clipboard.
  static int SetAsBitmap(QWidget* widget);
  // A snapshot of the widget's client area; null image on failure.
  static QImage MakeClientSnapshot(QWidget* widget);
  // The window of the widget, frame included as far as it is drawn, or the
  // part of it given in window coordinates.
  static QImage GetScreenShot(QWidget* widget, const QRect* rect = nullptr);
  // GetScreenShot of the whole window onto the clipboard; 0 for null.
  static int SetAsBitmapViaScreenShot(QWidget* widget, const QRect* rect = nullptr);
};

// Puts 8-bit (UTF-8) text on the clipboard; false without an application.
bool WriteToClipBoard(const std::string& text, QWidget* owner = nullptr);
