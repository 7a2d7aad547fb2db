#pragma once
// A docking bar whose depth the user sets by dragging its edge (the main
// window's separator), which floats and docks by dragging or double
// clicking its title, and which remembers a depth for the top and bottom
// sides, one for the left and right sides, and its floating size. The
// depth never goes below the minimum of 32 pixels.

#include "mfcutil/bars/VxBarLayout.h"
#include "mfcutil/bars/VxDockBar.h"

class CControlBarEx : public VxDockBar {
  Q_OBJECT

 public:
  explicit CControlBarEx(QWidget* parent = nullptr);
  ~CControlBarEx() override;

  // Takes size as docked and floating size and joins parent (a main
  // window) at the side the style names; the bar's content is set with
  // setWidget. Returns 1.
  int Create(QMainWindow* parent, const QSize& size, unsigned id, unsigned style = CBRS_TOP);

  QSize CalcFixedLayout(bool stretch, bool horizontal) const;
  QSize CalcDynamicLayout(int length, unsigned mode);

  const VxSizingBarLayout& Layout() const { return m_Layout; }

 protected:
  QSize DockedSize(bool horizontal) const override;
  QSize FloatingSize() const override { return m_Layout.m_szFloat; }
  QSize MinimumBarSize() const override { return m_Layout.m_szMin; }
  void DockedResized(bool horizontal, const QSize& size) override;
  void FloatingResized(const QSize& previous, const QSize& size) override;

 private:
  // The frame's dock bar extents that the fixed layout needs.
  int FrameWidth() const;
  int FrameHeight() const;

  VxSizingBarLayout m_Layout;
};
