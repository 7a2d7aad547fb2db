/*
 * Works out bar sizes from mode bits and picks a dock side from style bits. Both dynamic layouts
 * test the bits in a fixed order, so the first match decides when several are set: docked, then
 * LM_MRUWIDTH, then the floating changes. The docked and LM_MRUWIDTH answers ignore length and
 * store nothing.
 */
#include "mfcutil/bars/VxBarLayout.h"

#include <algorithm>

QSize VxDialogBarLayout::CalcDynamicLayout(int length, unsigned mode) {
  if (mode & (LM_VERTDOCK | LM_HORZDOCK)) {
    if (!(mode & LM_STRETCH)) return m_szDocked;
    // LM_HORZ picks the stretched side, not LM_HORZDOCK: a docked size of 300 x 80 gives 32767 x
    // 80 with it and 300 x 32767 without.
    return (mode & LM_HORZ) ? QSize(32767, m_szDocked.height()) : QSize(m_szDocked.width(), 32767);
  }
  if (mode & LM_MRUWIDTH) return m_szFloating;
  if (mode & LM_LENGTHY) {
    m_szFloating.setHeight(length);
    if (m_bChangeDockedSize) m_szDocked.setHeight(length);
    return QSize(m_szFloating.width(), length);
  }
  m_szFloating.setWidth(length);
  if (m_bChangeDockedSize) m_szDocked.setWidth(length);
  return QSize(length, m_szFloating.height());
}

QSize VxSizingBarLayout::CalcFixedLayout(bool stretch, bool horizontal, int topDockWidth, int leftDockHeight) const {
  // With the default sizes and a frame 800 wide, an unstretched bar gets 804 x 200.
  if (horizontal) return QSize(stretch ? 32767 : topDockWidth + 4, m_szHorz.height());
  return QSize(m_szVert.width(), stretch ? 32767 : leftDockHeight + 4);
}

QSize VxSizingBarLayout::CalcDynamicLayout(int length, unsigned mode, int topDockWidth, int leftDockHeight) {
  if (mode & (LM_HORZDOCK | LM_VERTDOCK))
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZDOCK) != 0, topDockWidth, leftDockHeight);
  if (mode & LM_MRUWIDTH) return m_szFloat;
  if (mode & LM_COMMIT) {
    m_szFloat.setWidth(length);
    return m_szFloat;
  }
  if (mode & LM_LENGTHY) {
    m_szFloat.setHeight(std::max(length, m_szMin.height()));
    return m_szFloat;
  }
  // Only a trial answer: with the default sizes, length 10 gives 32 x 200 and m_szFloat stays the
  // same.
  return QSize(std::max(length, m_szMin.width()), m_szFloat.height());
}

// The order settles styles with several sides: CBRS_ALIGN_ANY gives the top. Border bits play no
// part.
unsigned VxDockBarOfStyle(unsigned style) {
  if (style & CBRS_ALIGN_TOP) return AFX_IDW_DOCKBAR_TOP;
  if (style & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
  if (style & CBRS_ALIGN_LEFT) return AFX_IDW_DOCKBAR_LEFT;
  if (style & CBRS_ALIGN_RIGHT) return AFX_IDW_DOCKBAR_RIGHT;
  return AFX_IDW_DOCKBAR_TOP;
}
