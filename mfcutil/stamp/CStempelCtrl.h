#pragma once
// The editor of a point label's layout: the label point sits at the centre
// of the control and each text element is drawn in a small frame at its
// offset from the point (drawing units × scale, Y up). The user selects an
// element with the mouse and drags it; the element is told its new offset.
// What an element means is its own business (CStempelElemBase).

#include "core/base/Link.h"
#include "core/model/VxPoint.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <list>

class QPainter;

// One text element of a label, implemented by the label dialog.
class CStempelElemBase {
 public:
  CStempelElemBase() = default;
  virtual ~CStempelElemBase() = default;
  virtual QString GetText() { return QStringLiteral("Unknown"); }
  // The offset from the label point in drawing units (X right, Y up).
  virtual VxPoint GetPos() { return VxPoint(); }
  virtual void SetPos(VxPoint) {}
};

// One element as placed on the control; the frame is relative to the centre.
class CStempelCtrlItem {
 public:
  explicit CStempelCtrlItem(CStempelElemBase* element);
  virtual ~CStempelCtrlItem() = default;

  // The frame's top-left corner at (X × scale, −Y × scale), size kept.
  void SetDrawPosition(const VxPoint& position);
  void SetDrawPosition(const QPoint& corner);
  VxPoint GetCadCoord() const;
  // True when the point lies in the frame; it then becomes the click point.
  bool Test(const QPoint& point);
  // Moves the frame by point − click point and tells the element.
  void MoveDrawPosTo(const QPoint& point);
  void ResetClickPoint() { m_ptClick = QPoint(0, 0); }
  void SetScale(double scale);
  // Fits the frame to the element's text and draws it, the current item
  // with the green frame and the anchor circle.
  void Draw(QPainter& painter, bool selected);

  const QRect& Frame() const { return m_Rect; }
  QPoint ClickPoint() const { return m_ptClick; }
  CStempelElemBase* Element() const { return m_pElem; }
  double Scale() const { return m_dScale; }

 private:
  QPoint m_ptClick{0, 0};
  QRect m_Rect{0, 0, 15, 15};
  CStempelElemBase* m_pElem;
  double m_dScale = 10.0;
};

class CStempelCtrl : public QWidget, public LinkHdl {
  Q_OBJECT

 public:
  explicit CStempelCtrl(QWidget* parent = nullptr);
  ~CStempelCtrl() override;

  // The caller keeps the element alive while it is in the control.
  void AddStempelElem(CStempelElemBase* element);
  void ClearStempelElem();

  void SelectFirst(bool notify);
  void SelectLast(bool notify);
  void SelectNext(bool notify);
  void SelectPrev(bool notify);
  CStempelCtrlItem* GetCurSelCtrlItem() const { return m_pCurItem; }
  CStempelElemBase* GetCurSelStempelElem() const { return m_pCurItem ? m_pCurItem->Element() : nullptr; }
  QPoint GetCurElemCtrlDrawPos() const;
  // Moves the current item's frame corner there; the result is false.
  bool SetCurElemCtrlDrawPos(const QPoint& corner);

  // A zoom of exactly 0 becomes 0.1.
  void SetZoom(double zoom);
  void Redraw() { update(); }

  virtual int NotifyElemSelected();
  virtual int NotifyElemMoved();

  QPoint Origin() const { return m_ptOrigin; }
  std::list<CStempelCtrlItem>& Items() { return m_Items; }

  // Bound by the owner; called with the control.
  Link m_SelectLink;
  Link m_MoveLink;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPoint m_ptOrigin;
  std::list<CStempelCtrlItem> m_Items;
  CStempelCtrlItem* m_pCurItem = nullptr;
};
