// The stamp editor: item geometry, selection, dragging.

#include "mfcutil/stamp/CStempelCtrl.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stamp element that keeps its own text and position, so a test can read pos directly and see what
// the control wrote back through SetPos.
struct Element : CStempelElemBase {
  QString text;
  VxPoint pos;
  int moves = 0;
  Element(QString t, double x, double y) : text(std::move(t)), pos(0, x, y) {}
  QString GetText() override { return text; }
  VxPoint GetPos() override { return pos; }
  void SetPos(VxPoint p) override {
    pos = p;
    ++moves;
  }
};

TEST(Stamp, ItemGeometry) {
  // At the initial scale one unit is 10 pixels, and y grows upwards for the element but downwards
  // on screen: (2.5, 1.0) becomes (25, -10).
  Element element("P1", 2.5, 1.0);
  CStempelCtrlItem item(&element);
  EXPECT_EQ(item.Frame().topLeft(), QPoint(25, -10));  // 25 right of and 10 above the centre
  EXPECT_EQ(item.Frame().size(), QSize(15, 15));
  EXPECT_TRUE(item.Test(QPoint(30, -5)));
  EXPECT_EQ(item.ClickPoint(), QPoint(30, -5));
  EXPECT_FALSE(item.Test(QPoint(40, -5)));  // right edge exclusive
  // The move counts from the stored click point: 40 - 30 = 10 pixels, one unit at scale 10, so X
  // goes from 2.5 to 3.5. The failed Test just before must leave that click point alone.
  item.MoveDrawPosTo(QPoint(40, -5));       // 10 pixels to the right
  EXPECT_DOUBLE_EQ(element.pos.X, 3.5);
  EXPECT_DOUBLE_EQ(element.pos.Y, 1.0);
  item.SetScale(20);
  // 3.5 * 20 = 70 and 1.0 * 20 = 20 upwards.
  EXPECT_EQ(item.Frame().topLeft(), QPoint(70, -20));

  CStempelElemBase plain;
  EXPECT_EQ(plain.GetText(), "Unknown");
  EXPECT_EQ(plain.GetPos().GetId(), 0u);
}

struct Notes : LinkHdl {
  int selected = 0, moved = 0;
  int LnkHdlSelected(void*) { return ++selected; }
  int LnkHdlMoved(void*) { return ++moved; }
};

TEST(Stamp, SelectionSteps) {
  // Declared before the control, so the elements outlive it; the control works on their addresses.
  Element a("A", 0, 0), b("B", 1, 0), c("C", 2, 0);
  CStempelCtrl control;
  Notes notes;
  control.m_SelectLink = Link(&notes, &Notes::LnkHdlSelected);
  control.SelectFirst(true);
  EXPECT_EQ(control.GetCurSelCtrlItem(), nullptr);
  EXPECT_EQ(notes.selected, 1);  // notified also when empty
  control.AddStempelElem(&a);
  control.AddStempelElem(&b);
  control.AddStempelElem(&c);
  control.SelectPrev(false);  // without a current item: the first
  EXPECT_EQ(control.GetCurSelStempelElem(), &a);
  control.SelectNext(false);
  control.SelectNext(false);
  control.SelectNext(true);  // the last stays current
  EXPECT_EQ(control.GetCurSelStempelElem(), &c);
  // One call from SelectFirst(true) on the empty control and one from SelectNext(true) at the end
  // of the list; the steps with false do not notify.
  EXPECT_EQ(notes.selected, 2);
  EXPECT_EQ(control.GetCurElemCtrlDrawPos(), QPoint(20, 0));
  EXPECT_FALSE(control.SetCurElemCtrlDrawPos(QPoint(5, 6)));
  EXPECT_EQ(control.GetCurElemCtrlDrawPos(), QPoint(5, 6));
  control.SetZoom(0);
  // A zoom of 0 ends as a scale of 0.1, never as zero.
  EXPECT_DOUBLE_EQ(control.GetCurSelCtrlItem()->Scale(), 0.1);
  control.ClearStempelElem();
  EXPECT_EQ(control.GetCurSelCtrlItem(), nullptr);
}

TEST(Stamp, ClickSelectsDragMovesAndAMissNotifies) {
  Element element("Punkt 17", 2.5, 1.0);
  CStempelCtrl control;
  control.resize(200, 160);
  control.AddStempelElem(&element);
  Notes notes;
  control.m_SelectLink = Link(&notes, &Notes::LnkHdlSelected);
  control.m_MoveLink = Link(&notes, &Notes::LnkHdlMoved);
  control.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
  control.repaint();  // the frame takes the text's size
  const QPoint centre = control.rect().center();
  const QRect frame = control.Items().front().Frame();
  EXPECT_EQ(frame.topLeft(), QPoint(25, -10));
  EXPECT_GT(frame.width(), 15);

  // Frames are relative to the control's centre while mouse events use widget coordinates, so the
  // centre is added; (3, 3) lands just inside the frame.
  const QPoint grab = centre + frame.topLeft() + QPoint(3, 3);
  QTest::mousePress(&control, Qt::LeftButton, {}, grab);
  EXPECT_EQ(control.GetCurSelStempelElem(), &element);
  EXPECT_EQ(notes.selected, 1);
  // A move has no triggering button, so the held left button is given in the buttons argument to
  // make this a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(10, 0)), control.mapToGlobal(QPointF(grab + QPoint(10, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&control, &move);
  QTest::mouseRelease(&control, Qt::LeftButton, {}, grab + QPoint(10, 0));
  EXPECT_EQ(notes.moved, 1);
  EXPECT_DOUBLE_EQ(element.pos.X, 3.5);
  EXPECT_DOUBLE_EQ(element.pos.Y, 1.0);

  // A miss clears the selection and still notifies (the beep is silent here).
  QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(control.GetCurSelStempelElem(), nullptr);
  EXPECT_EQ(notes.selected, 2);

  // The selected element is framed in green.
  control.SelectFirst(false);
  const QImage image = VxRenderWidget(&control);
  EXPECT_GT(VxCountPixels(image, QColor(64, 175, 0)), 10);
  // The square reaches 7 pixels to each side of the centre. The element now starts 35 pixels to
  // the right, so its text cannot supply the black pixels.
  EXPECT_GT(VxCountPixels(image, QColor(0, 0, 0), 0, QRect(centre - QPoint(7, 7), QSize(15, 15))), 10);
}

}  // namespace
