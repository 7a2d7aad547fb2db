/*
 * Moves values between variables and line edits, with the save flag choosing the direction.
 * Reading cuts the text, unifies the decimal point and parses the longest prefix; writing formats
 * the value, puts in the user's decimal point and replaces the text only when it differs. A null
 * edit makes every overload return at once, with the value unchanged.
 */
#include "mfcutil/helpers/VxDataExchange.h"

#include "core/base/TextConversion.h"
#include "core/base/VxCLocale.h"

#include <QLineEdit>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kNumberChars = 400;
constexpr int kTextChars = 2000;

// The control's text for reading a number: at most 400 characters, the
// decimal comma taken as a point.
std::string NumberText(const QLineEdit* edit) {
  // Every comma becomes a point, so grouping is not understood: "1,234.5" turns into "1.234.5" and
  // reads as 1.234.
  QString text = edit->text().left(kNumberChars);
  text.replace(u',', u'.');
  return text.toStdString();
}

double ReadDouble(const QLineEdit* edit) {
  const std::string text = NumberText(edit);
  // strtod goes by the decimal point of the current LC_NUMERIC locale, while NumberText delivers a
  // point, so this object has to live until the parse is done.
  VxCLocale c(LC_NUMERIC);
  return std::strtod(text.c_str(), nullptr);
}

long long ReadInteger(const QLineEdit* edit) {
  const std::string text = NumberText(edit);
  // Parsing stops at the decimal point or an exponent: "12.7" reads 12 and "1e3" reads 1. Values
  // beyond the range of long long stop at its limits.
  return std::strtoll(text.c_str(), nullptr, 10);
}

// The text printf gives in the C locale, with the user's decimal point.
template <typename T>
QString Formatted(const char* format, T value) {
  // Longer output is cut to 511 bytes; snprintf still writes the closing zero.
  char buffer[512];
  {
    VxCLocale c(LC_NUMERIC);
    std::snprintf(buffer, sizeof buffer, format, value);
  }
  QString text = QString::fromUtf8(buffer);
  const QString point = QLocale().decimalPoint();
  // All points are replaced, including one that stands literally in the format.
  if (point != QStringLiteral(".")) text.replace(u'.', point);
  return text;
}

void Show(QLineEdit* edit, const QString& text, bool keepSelection) {
  // Besides keeping the cursor, this avoids a textChanged signal for a value that looks the same.
  if (edit->text() == text) return;
  // These must be read before setText, which drops the selection and moves the cursor to the end.
  // A start of -1 means nothing was selected, and then the cursor is restored instead.
  const int start = edit->selectionStart();
  const int length = edit->selectionLength();
  const int cursor = edit->cursorPosition();
  edit->setText(text);
  if (!keepSelection) return;
  if (start >= 0)
    edit->setSelection(start, length);
  else
    edit->setCursorPosition(cursor);
}

// The format must suit T as passed to snprintf, for example "%d" for int, "%ld" for long and "%u"
// for unsigned int; integral selects the parser only, not the format.
template <typename T>
void Number(bool save, QLineEdit* edit, T& value, const char* format, bool keepSelection, bool integral) {
  if (edit == nullptr) return;
  if (save)
    value = integral ? static_cast<T>(ReadInteger(edit)) : static_cast<T>(ReadDouble(edit));
  else
    Show(edit, Formatted(format, value), keepSelection);
}

}  // namespace

void DDX_Text(bool save, QLineEdit* edit, double& value, const char* format, bool keepSelection) {
  Number(save, edit, value, format, keepSelection, false);
}

// The value is read as a double and then narrowed, and shown as a double, so the format is one for
// double, such as "%.2f".
void DDX_Text(bool save, QLineEdit* edit, float& value, const char* format, bool keepSelection) {
  if (edit == nullptr) return;
  if (save)
    value = static_cast<float>(ReadDouble(edit));
  else
    Show(edit, Formatted(format, static_cast<double>(value)), keepSelection);
}

void DDX_Text(bool save, QLineEdit* edit, int& value, const char* format, bool keepSelection) {
  Number(save, edit, value, format, keepSelection, true);
}

void DDX_Text(bool save, QLineEdit* edit, long& value, const char* format, bool keepSelection) {
  Number(save, edit, value, format, keepSelection, true);
}

void DDX_Text(bool save, QLineEdit* edit, unsigned int& value, const char* format, bool keepSelection) {
  Number(save, edit, value, format, keepSelection, true);
}

// The limit of 2000 counts UTF-16 units before the conversion to UTF-8, so the stored text can
// take more bytes than that.
void DDX_Text(bool save, QLineEdit* edit, String& value, bool keepSelection) {
  if (edit == nullptr) return;
  if (save)
    value = String(edit->text().left(kTextChars).toUtf8().constData());
  else
    Show(edit, QString::fromStdString(VxCp1252ToUtf8(value)), keepSelection);  // Windows files may hold CP1252
}
