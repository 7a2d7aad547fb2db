#include "gui/measure/CVxCoordEdit.h"

#include "core/model/VxPoint.h"

#include <QStringList>

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace {

// strtod in the C locale, whatever the thread's locale: a decimal point.
double CLocaleNumber(const QByteArray& token) {
  static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  if (token.isEmpty()) return 0.0;
  char* end = nullptr;
  const double value = strtod_l(token.constData(), &end, cLocale);
  return end == token.constData() ? 0.0 : value;
}

}  // namespace

CVxCoordEdit::CVxCoordEdit(QWidget* parent) : CEditEx(parent) {}

CVxCoordEdit::~CVxCoordEdit() = default;

QString CVxCoordEdit::Format(const VxPoint& point) const {
  const int d = m_nDecimals;
  // QString::asprintf writes a decimal point in every locale.
  switch (m_nMode) {
    case 0: return QString::asprintf("%.*f, %.*f  ", d, point.X, d, point.Y) + m_strUnit;
    case 1: return QString::asprintf("%.*f, %.*f, %.*f ", d, point.X, d, point.Y, d, point.Z) + m_strUnit;
    case 2: {
      const double length = std::sqrt(point.Dx * point.Dx + point.Dy * point.Dy + point.Dz * point.Dz);
      return QString::asprintf("%.*f, %.*f, %.*f (%.*f) ", d, point.Dx, d, point.Dy, d, point.Dz, d, length) +
             m_strUnit;
    }
    default: return QString();
  }
}

void CVxCoordEdit::Write(const VxPoint& point) {
  if (m_nMode < 0 || m_nMode > 2) return;
  const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  setText(Format(point));
  setCursorPosition(std::min(caret, static_cast<int>(text().size())));
}

void CVxCoordEdit::Read(VxPoint& point) const { ReadText(text(), m_nMode, point); }

void CVxCoordEdit::ReadText(const QString& text, int mode, VxPoint& point) {
  if (mode < 0 || mode > 2) return;
  // At most four tokens at blanks; the conversion stops at the comma behind
  // a number, and a unit token reads as 0.
  const QStringList tokens = text.split(u' ', Qt::SkipEmptyParts);
  double values[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < 3 && i < tokens.size(); ++i) values[i] = CLocaleNumber(tokens[i].toLocal8Bit());
  if (mode == 2) {
    point.Dx = values[0];
    point.Dy = values[1];
    point.Dz = values[2];
  } else {
    point.X = values[0];
    point.Y = values[1];
    point.Z = values[2];
  }
}
