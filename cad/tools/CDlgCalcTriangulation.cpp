/*
 * Keeps the text and position of two progress bars at index bar - 1 and calls Changed after each
 * accepted write, so that a derived class can follow.
 */
#include "cad/tools/CDlgCalcTriangulation.h"

#include <algorithm>

namespace vexatools {

void CDlgCalcTriangulation::SetText(int bar, const std::string& text) {
  if (bar != 1 && bar != 2) return;
  m_Text[bar - 1] = text;
  Changed(bar);
}

void CDlgCalcTriangulation::SetPos(int bar, int position) {
  if (bar != 1 && bar != 2) return;
  // A position of 120 is stored as 100.
  m_Pos[bar - 1] = std::clamp(position, 0, 100);
  Changed(bar);
}

std::string CDlgCalcTriangulation::Text(int bar) const { return bar == 1 || bar == 2 ? m_Text[bar - 1] : ""; }

int CDlgCalcTriangulation::Pos(int bar) const { return bar == 1 || bar == 2 ? m_Pos[bar - 1] : 0; }

}  // namespace vexatools
