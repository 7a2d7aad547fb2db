#pragma once
// A docking bar holding a dialog, with a docked and a floating size that
// follow the user's resizing; with the change-docked-size flag a new
// floating width or height is taken as the docked one too.

#include "mfcutil/bars/VxBarLayout.h"
#include "mfcutil/bars/VxDockBar.h"

class CStatusToolBar : public VxDockBar {
  Q_OBJECT

 public:
  explicit CStatusToolBar(QWidget* parent = nullptr);
  ~CStatusToolBar() override;

  // Puts content (the dialog; the bar takes it) in the bar and joins
  // parent at the side the style names; both sizes start as the bar's
  // natural size (the dialog with the bar's title). Returns 1, or 0
  // without content.
  int Create(QMainWindow* parent, QWidget* content, unsigned style, unsigned id, int changeDockedSize);

  QSize CalcDynamicLayout(int length, unsigned mode) { return m_Layout.CalcDynamicLayout(length, mode); }
  const VxDialogBarLayout& Layout() const { return m_Layout; }

 protected:
  QSize DockedSize(bool) const override { return m_Layout.m_szDocked; }
  QSize FloatingSize() const override { return m_Layout.m_szFloating; }
  void DockedResized(bool horizontal, const QSize& size) override;
  void FloatingResized(const QSize& previous, const QSize& size) override;

 private:
  VxDialogBarLayout m_Layout;
};
