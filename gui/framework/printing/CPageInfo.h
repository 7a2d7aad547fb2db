#pragma once
// The page of the last accepted page setup: paper size and margins, in
// hundredths of a millimetre (HIMETRIC) when the flag says so. Logical units
// of printed pages are device pixels at a fixed 600 dpi with the origin at
// the paper's top-left corner, so layouts do not depend on the printer. The
// print run's pages travel in the image views' VxPrintInfo.

#include "gui/images/VxImagePrinter.h"
#include "imaging/GearRect.h"

inline constexpr int kPrintLogicalDpi = 600;

// HIMETRIC to logical units, rounded.
int VxHimetricToLogical(int himetric);
GearRect VxHimetricToLogical(const GearRect& himetric);

class CPageInfo {
 public:
  CPageInfo() = default;
  CPageInfo(const CPageInfo&) = default;
  CPageInfo& operator=(const CPageInfo&) = default;
  virtual ~CPageInfo();

  // The paper minus the margins, converted to logical units when the values
  // are HIMETRIC; its size becomes the print info's page size.
  GearRect GetPrintArea(VxPrintInfo& info) const;
  // The same in the page's own unit, origin at the paper's top-left corner.
  GearRect GetPrintAreaInPageUnits() const;

  int m_bHimetric = 0;
  int m_nPaperWidth = 0;
  int m_nPaperHeight = 0;
  int m_nMarginLeft = 0;
  int m_nMarginTop = 0;
  int m_nMarginRight = 0;
  int m_nMarginBottom = 0;
};

// The pictures per page of the overview modes.
class CProjectOverviewPrintInfo {
 public:
  CProjectOverviewPrintInfo() = default;
  CProjectOverviewPrintInfo(const CProjectOverviewPrintInfo&) = default;
  CProjectOverviewPrintInfo& operator=(const CProjectOverviewPrintInfo&) = default;
  virtual ~CProjectOverviewPrintInfo();

  int m_nPicturesPerPage = 1;
};
