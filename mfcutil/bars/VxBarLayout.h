#pragma once
// The size arithmetic of the frame bars, apart from any window: which size
// a bar asks for when docked or floating, and what a change of its length
// stores.

#include <QRect>
#include <QSize>

// Layout modes of a bar's size query.
enum : unsigned {
  LM_STRETCH = 0x01,   // stretch to the frame's width or height
  LM_HORZ = 0x02,      // horizontal
  LM_MRUWIDTH = 0x04,  // the most recently used (floating) size
  LM_HORZDOCK = 0x08,  // docked at the top or bottom
  LM_VERTDOCK = 0x10,  // docked at the left or right
  LM_LENGTHY = 0x20,   // length is a height
  LM_COMMIT = 0x40,    // keep the length as the floating width
};

// The sides a bar can dock at, by their dock bar identifiers (0: floating
// or not docked).
enum : unsigned {
  AFX_IDW_DOCKBAR_TOP = 59419,
  AFX_IDW_DOCKBAR_LEFT = 59420,
  AFX_IDW_DOCKBAR_RIGHT = 59421,
  AFX_IDW_DOCKBAR_BOTTOM = 59422,
};

// Bar style bits that say where a bar goes.
enum : unsigned {
  CBRS_ALIGN_LEFT = 0x1000,
  CBRS_ALIGN_TOP = 0x2000,
  CBRS_ALIGN_RIGHT = 0x4000,
  CBRS_ALIGN_BOTTOM = 0x8000,
  CBRS_ALIGN_ANY = 0xF000,
  CBRS_BORDER_LEFT = 0x0100,
  CBRS_BORDER_TOP = 0x0200,
  CBRS_BORDER_RIGHT = 0x0400,
  CBRS_BORDER_BOTTOM = 0x0800,
  CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT,
  CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
  CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT,
  CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP,
};

// The docking bar with a dialog inside: a docked and a floating size; with
// the change-docked-size flag a new floating length also changes the
// docked one.
class VxDialogBarLayout {
 public:
  VxDialogBarLayout() = default;
  VxDialogBarLayout(QSize defaultSize, int changeDockedSize)
      : m_szDocked(defaultSize), m_szFloating(defaultSize), m_bChangeDockedSize(changeDockedSize) {}

  // Docked: the docked size (32767 along the stretched side with
  // LM_STRETCH). LM_MRUWIDTH: the floating size. LM_LENGTHY: length
  // becomes the floating height. Otherwise length becomes the floating
  // width.
  QSize CalcDynamicLayout(int length, unsigned mode);

  QSize m_szDocked;
  QSize m_szFloating;
  int m_bChangeDockedSize = 0;
};

// The sizing docking bar: a depth for the top/bottom sides (height of
// m_szHorz) and one for the left/right sides (width of m_szVert), a
// floating size and a minimum.
class VxSizingBarLayout {
 public:
  // Docked: horizontal → (width of the frame's top dock bar + 4, or 32767
  // when stretching; the top/bottom depth); vertical → (the left/right
  // depth; height of the frame's left dock bar + 4, or 32767).
  QSize CalcFixedLayout(bool stretch, bool horizontal, int topDockWidth, int leftDockHeight) const;
  // Floating: LM_MRUWIDTH the floating size; LM_COMMIT length becomes the
  // floating width; LM_LENGTHY the floating height becomes max(length,
  // minimum height); otherwise (max(length, minimum width), floating
  // height) without storing. Docked modes give CalcFixedLayout.
  QSize CalcDynamicLayout(int length, unsigned mode, int topDockWidth, int leftDockHeight);

  QSize m_szMin{32, 32};
  QSize m_szHorz{200, 200};
  QSize m_szVert{200, 200};
  QSize m_szFloat{200, 200};
};

// The dock bar identifier of the side a style's alignment bits name (the
// top when they name none).
unsigned VxDockBarOfStyle(unsigned style);
