#pragma once
// The common part of the docking bars of a main window: Qt's dock widget
// gives resizing, floating and docking by double click; this keeps the
// bar's identifier and style, tells its side, asks the main window for the
// size the bar remembers for where it is (docked or floating) and records
// the sizes the user gives it.

#include "mfcutil/bars/VxBarLayout.h"

#include <QDockWidget>

class QMainWindow;

class VxDockBar : public QDockWidget {
  Q_OBJECT

 public:
  ~VxDockBar() override;

  // The side it is docked at (AFX_IDW_DOCKBAR_TOP …), 0 when floating or
  // not docked.
  unsigned GetDockBarID() const;
  // Docked at the top or bottom.
  bool IsHorz() const;
  unsigned GetDlgCtrlID() const { return m_nId; }
  unsigned GetBarStyle() const { return m_nStyle; }
  // The sides the user may dock it at (CBRS_ALIGN_… bits).
  void EnableDocking(unsigned alignBits);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  explicit VxDockBar(QWidget* parent = nullptr);
  // Joins the main window at the side the style names.
  void Attach(QMainWindow* frame, unsigned id, unsigned style);

  // The size the bar asks for where it is, and the minimum.
  virtual QSize DockedSize(bool horizontal) const = 0;
  virtual QSize FloatingSize() const = 0;
  virtual QSize MinimumBarSize() const { return QSize(0, 0); }
  // The user gave the bar a new size where it is.
  virtual void DockedResized(bool horizontal, const QSize& size) = 0;
  virtual void FloatingResized(const QSize& previous, const QSize& size) = 0;

  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnTopLevelChanged(bool floating);

  unsigned m_nId = 0;
  unsigned m_nStyle = 0;
  bool m_bRestoring = false;
};
