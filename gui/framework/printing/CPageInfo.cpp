/*
 * Turns paper size and margins into the printable rectangle, in the page's own unit or in 600 dpi
 * logical units, and passes its size to the print run through the print info.
 */
#include "gui/framework/printing/CPageInfo.h"

#include <cmath>

// An inch is 2540 HIMETRIC, so 21000 gives 4960.6, rounded to 4961.
int VxHimetricToLogical(int himetric) { return static_cast<int>(std::lround(himetric * (kPrintLogicalDpi / 2540.0))); }

GearRect VxHimetricToLogical(const GearRect& himetric) {
  return GearRect(VxHimetricToLogical(himetric.left), VxHimetricToLogical(himetric.top),
                  VxHimetricToLogical(himetric.right), VxHimetricToLogical(himetric.bottom));
}

CPageInfo::~CPageInfo() = default;

GearRect CPageInfo::GetPrintAreaInPageUnits() const {
  return GearRect(m_nMarginLeft, m_nMarginTop, m_nPaperWidth - m_nMarginRight, m_nPaperHeight - m_nMarginBottom);
}

GearRect CPageInfo::GetPrintArea(VxPrintInfo& info) const {
  const GearRect area = m_bHimetric ? VxHimetricToLogical(GetPrintAreaInPageUnits()) : GetPrintAreaInPageUnits();
  info.pageWidth = area.Width();
  info.pageHeight = area.Height();
  return area;
}

CProjectOverviewPrintInfo::~CProjectOverviewPrintInfo() = default;
