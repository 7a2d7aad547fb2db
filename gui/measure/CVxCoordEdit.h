#pragma once
// A single-line edit that shows one point as comma-separated numbers with a
// unit text behind them, and reads such a line back into a point:
//   mode 0: "X, Y  unit"
//   mode 1: "X, Y, Z unit"
//   mode 2: "dx, dy, dz (length) unit" (the point's accuracy triple)
// Numbers are always written and read with a decimal point, whatever the
// desktop's locale, since the commas separate them. Rewriting the text
// keeps the caret at its character offset, so the owner may rewrite the
// line while the user types in it. The owning dialog sets the public
// members directly.

#include "mfcutil/edit/CEditEx.h"

#include <QString>

class VxPoint;

class CVxCoordEdit : public CEditEx {
  Q_OBJECT

 public:
  explicit CVxCoordEdit(QWidget* parent = nullptr);
  ~CVxCoordEdit() override;

  // The text of the point in the current mode; empty for another mode.
  QString Format(const VxPoint& point) const;
  // Replaces the text by Format(point), keeping the caret; a mode outside
  // 0 … 2 writes nothing.
  void Write(const VxPoint& point);
  // Reads the text into the point (X, Y, Z in modes 0 and 1, the accuracy
  // triple in mode 2); a missing or unreadable number gives 0. A mode
  // outside 0 … 2 leaves the point unchanged.
  void Read(VxPoint& point) const;
  // The same for any text.
  static void ReadText(const QString& text, int mode, VxPoint& point);

  int m_nDecimals = 4;
  QString m_strUnit;
  int m_nMode = 1;
};
