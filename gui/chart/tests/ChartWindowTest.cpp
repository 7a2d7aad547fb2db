// The chart's windows offscreen: plot panel (rendering, single segments,
// zoom, pan, flags, fitting), point bar, frame menu and property sheet.

#include "gui/chart/CGraphComboBox.h"
#include "gui/chart/CGraphFrame.h"
#include "gui/chart/CGraphPanel.h"
#include "gui/chart/CGraphPropertyPages.h"
#include "gui/chart/CGraphWnd.h"
#include "gui/chart/CPointViewBar.h"
#include "gui/chart/FRuler.h"
#include "gui/common/VxPrompts.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so m_Chart goes before m_Parent, the widget it was
// created in. Keep this order: a Qt parent deletes the children it still has when it is destroyed.
class ChartWindow : public ::testing::Test {
 protected:
  // The frame is asked for its panel and bar only after Create. Showing the parent and handling
  // the waiting events first gives the tests a laid-out panel, whose width and height some of them
  // use.
  void SetUp() override {
    m_Parent.resize(700, 420);
    m_Chart.Create("Graph Window", QRect(0, 0, 700, 420), &m_Parent, 11000, true);
    m_Parent.show();
    QCoreApplication::processEvents();
    m_pPanel = m_Chart.GetFrame()->Panel();
    m_pBar = m_Chart.GetFrame()->Bar();
  }

  // Sends the event straight to the panel and returns when it has been handled, so a test can
  // check the result on its next line. A release reports no button as held, while press and move
  // report the left one.
  void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), m_pPanel->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(m_pPanel, &event);
  }

  QWidget m_Parent;
  CGraphWnd m_Chart{32};
  CGraphPanel* m_pPanel = nullptr;
  CPointViewBar* m_pBar = nullptr;
};

// 11 is auto-extend 1 plus mark points 2 plus grid 8, the default flags. Axis 1 is the horizontal
// one: its ruler shows the unit alone, and title and unit together appear in the tool tip.
TEST_F(ChartWindow, NewChartHasItsFlagsRangeAndLabels) {
  EXPECT_EQ(m_Chart.GetGraphFlags(), 11u);
  double x1, x2, y1, y2;
  m_Chart.GetGraphWorldCoords(&x1, &x2, &y1, &y2);
  EXPECT_EQ(std::vector<double>({x1, x2, y1, y2}), std::vector<double>({0, 10, 0, 10}));
  m_Chart.SetAxisProps("Radius", "mm", 4, 1, 1);
  EXPECT_EQ(m_Chart.GetFrame()->Container()->HRuler()->GetLabel(), "mm");
  EXPECT_EQ(m_Chart.GetFrame()->Container()->HRuler()->toolTip(), "Radius, mm");
  EXPECT_EQ(m_Chart.objectName(), "11000");
  EXPECT_FALSE(m_pBar->isHidden());
  EXPECT_EQ(m_pBar->windowTitle(), "Points");
}

// The point (15, 5) lies outside 0 to 10 in x only, so x2 becomes 15 and y keeps its range. The
// new range and the new point together may cost only one rendering.
TEST_F(ChartWindow, AutoExtendWidensOneSideAndRendersOnce) {
  const int g = m_Chart.AddGraph(Qt::red, "a", 1, 0, 0);
  m_Chart.AddPoint(g, 5, 5, 1);
  const int renders = m_pPanel->RenderCount();
  m_Chart.AddPoint(g, 15, 5, 1);
  double x1, x2, y1, y2;
  m_Chart.GetGraphWorldCoords(&x1, &x2, &y1, &y2);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(x2, 15);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(y2, 10);
  EXPECT_EQ(m_pPanel->RenderCount(), renders + 1);
  EXPECT_EQ(m_Chart.GetFrame()->Container()->HRuler()->GetEnd(), 15);
  // A reversed range widens its lower end, which is x2.
  m_Chart.SetGraphWorldCoords(10, 0, 0, 10, 1);
  m_Chart.AddPoint(g, -3, 5, 1);
  m_Chart.GetGraphWorldCoords(&x1, &x2, &y1, &y2);
  EXPECT_EQ(x1, 10);
  EXPECT_EQ(x2, -3);
}

// The first three points are added without redraw and drawn by the explicit Render, so the
// counters taken after it measure only the later calls. Auto-extend is off because a changed range
// would force a full rendering.
TEST_F(ChartWindow, AppendDrawsOneSegmentAndAnInsertInsideRendersAll) {
  m_Chart.SetGraphFlags(eGraphMarkPoints, 1);  // no grid, no auto-extend
  const int g = m_Chart.AddGraph(Qt::red, "a", 1, 0, 0);
  for (int x = 1; x <= 3; ++x) m_Chart.AddPoint(g, x, x, 0);
  m_pPanel->Render();
  const int renders = m_pPanel->RenderCount(), segments = m_pPanel->SegmentCount();
  m_Chart.AddPoint(g, 4, 4, 1);
  EXPECT_EQ(m_pPanel->RenderCount(), renders);
  EXPECT_EQ(m_pPanel->SegmentCount(), segments + 1);
  // The changed area runs from the previous point at x 3 to the new one at x 4, widened on both
  // sides by the mark size and two more pixels.
  const QRect changed = m_pPanel->LastSegmentRect();
  const GraphAxisScale xs = m_pPanel->XScale(), ys = m_pPanel->YScale();
  const int mark = m_pPanel->MarkSize(m_pPanel);
  EXPECT_EQ(changed.left(), static_cast<int>(xs.ToPixel(3)) - mark - 2);
  EXPECT_EQ(changed.right(), static_cast<int>(xs.ToPixel(4)) + mark + 2);
  // The segment is in the buffer and on the screen.
  const QPoint middle(static_cast<int>(xs.ToPixel(3.5)), static_cast<int>(ys.ToPixel(3.5)));
  // The 5 by 5 square lies around (3.5, 3.5), halfway along the new line from (3, 3) to (4, 4). It
  // is looked for in the buffer and then in the painted panel, as either could lack it.
  EXPECT_GT(VxCountPixels(m_pPanel->Buffer()->Image(), Qt::red, 0, QRect(middle - QPoint(2, 2), QSize(5, 5))), 0);
  EXPECT_GT(VxCountPixels(m_pPanel->grab().toImage(), Qt::red, 0, QRect(middle - QPoint(2, 2), QSize(5, 5))), 0);
  // Inserted at index 1, the point splits the line from (1, 1) to (2, 2), which is already in the
  // buffer. Drawing one more segment can't remove that line, so everything is rendered again.
  m_Chart.AddPoint(g, 1.5, 9, 1, 1);
  EXPECT_EQ(m_pPanel->RenderCount(), renders + 1);
}

// A press and release at one place is a click and must not start a zoom, so the apply command is
// still disabled. Only the drag from (100, 100) to (200, 150) sets a rectangle, 100 wide and 50
// high.
TEST_F(ChartWindow, RubberBandTurnsTheZoomToolOnAndDoubleClickZooms) {
  Mouse(QEvent::MouseButtonPress, {100, 100});
  Mouse(QEvent::MouseButtonRelease, {100, 100});
  EXPECT_FALSE(m_pPanel->IsZoomTool());
  QMenu menu;
  m_pPanel->AppendMenuItems(&menu);
  QAction* apply = nullptr;
  for (QAction* a : menu.findChildren<QAction*>())
    if (a->data().toInt() == eGraphCmdZoomApply) apply = a;
  ASSERT_NE(apply, nullptr);
  EXPECT_FALSE(apply->isEnabled());
  Mouse(QEvent::MouseButtonPress, {100, 100});
  Mouse(QEvent::MouseMove, {150, 120});
  Mouse(QEvent::MouseMove, {200, 150});
  Mouse(QEvent::MouseButtonRelease, {200, 150});
  ASSERT_TRUE(m_pPanel->IsZoomTool());
  EXPECT_EQ(m_pPanel->ZoomRect(), QRect(QPoint(100, 100), QSize(100, 50)));
  // The scales are copied before the zoom changes the range, as the expected ends are the old
  // world values at the edges of the rectangle.
  const GraphAxisScale xs = m_pPanel->XScale(), ys = m_pPanel->YScale();
  // The zoom rectangle is drawn over the plot.
  EXPECT_GT(VxCountPixels(m_pPanel->grab().toImage(), Qt::black, 0, QRect(100, 100, 100, 1)), 90);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(150, 120), m_pPanel->mapToGlobal(QPointF(150, 120)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(m_pPanel, &dbl);
  EXPECT_FALSE(m_pPanel->IsZoomTool());
  double x1, x2, y1, y2;
  m_Chart.GetGraphWorldCoords(&x1, &x2, &y1, &y2);
  EXPECT_DOUBLE_EQ(x1, xs.ToWorld(100));
  EXPECT_DOUBLE_EQ(x2, xs.ToWorld(200));
  // Pixels count downwards and y values upwards, so the lower edge at 150 gives the small end y1
  // and the upper edge at 100 the large end y2.
  EXPECT_DOUBLE_EQ(y1, ys.ToWorld(150));
  EXPECT_DOUBLE_EQ(y2, ys.ToWorld(100));
  // The zoom tool command enables "Anwenden".
  m_pPanel->OnGraphCommand(eGraphCmdZoomTool);
  QMenu again;
  m_pPanel->AppendMenuItems(&again);
  for (QAction* a : again.findChildren<QAction*>())
    if (a->data().toInt() == eGraphCmdZoomApply) EXPECT_TRUE(a->isEnabled());
}

// The range is 10 wide, so one pixel is 10 / width. Dragging 20 pixels to the right moves both
// ends down by 20 such steps: a panel 500 pixels wide would show -0.4 to 9.6. With Shift held the
// same drag leaves no zoom rectangle.
TEST_F(ChartWindow, ShiftDragPansByTheDraggedPixels) {
  const double pixelWidth = 10.0 / m_pPanel->width();
  Mouse(QEvent::MouseButtonPress, {100, 100}, Qt::ShiftModifier);
  Mouse(QEvent::MouseMove, {110, 100}, Qt::ShiftModifier);
  Mouse(QEvent::MouseMove, {120, 100}, Qt::ShiftModifier);
  Mouse(QEvent::MouseButtonRelease, {120, 100}, Qt::ShiftModifier);
  double x1, x2, y1, y2;
  m_Chart.GetGraphWorldCoords(&x1, &x2, &y1, &y2);
  EXPECT_NEAR(x1, -20 * pixelWidth, 1e-9);
  EXPECT_NEAR(x2, 10 - 20 * pixelWidth, 1e-9);
  EXPECT_NEAR(y1, 0, 1e-9);
  EXPECT_FALSE(m_pPanel->IsZoomTool());
}

TEST_F(ChartWindow, CursorTipTogglesWithoutRenderingAndFollowsEveryFourthMove) {
  const int renders = m_pPanel->RenderCount();
  m_pPanel->OnGraphCommand(eGraphCmdCursorTip);
  EXPECT_TRUE(m_Chart.GetGraphFlags() & eGraphCursorTip);
  // The tip is no part of the rendered plot, so switching its flag must not cost a rendering.
  EXPECT_EQ(m_pPanel->RenderCount(), renders);
  m_Chart.SetAxisProps("", "mm", 1, 1, 0);
  // The lower left corner of the panel is the world point (0, 0). In the expected text x has the
  // precision and unit just set, while y has the default three decimals and an empty unit, which
  // leaves the blank at the end.
  Mouse(QEvent::MouseMove, {0, m_pPanel->height()});
  EXPECT_TRUE(m_pPanel->IsCursorTipActive());
  EXPECT_EQ(m_pPanel->CursorTip(), "x=0.0 mm, y=0.000 ");
  m_pPanel->OnGraphCommand(eGraphCmdCursorTip);
  // The command alone does not take the tip away. The next three moves are skipped and still find
  // it active; the fourth is handled and ends it.
  for (int i = 0; i < 3; ++i) Mouse(QEvent::MouseMove, {5, 5});
  EXPECT_TRUE(m_pPanel->IsCursorTipActive());
  Mouse(QEvent::MouseMove, {5, 5});
  EXPECT_FALSE(m_pPanel->IsCursorTipActive());
}

// Both points have x 5, and a range without width can't be scaled, so it is widened by 0.5 on each
// side. The y values 1 and 3 already form a range and are taken as they are.
TEST_F(ChartWindow, FitToDataWidensAZeroWidthRange) {
  const int g = m_Chart.AddGraph(Qt::red, "a", 1, 0, 0);
  m_Chart.AddPoint(g, 5, 1, 0);
  m_Chart.AddPoint(g, 5, 3, 0);
  m_pPanel->OnGraphCommand(eGraphCmdFitPage);
  double x1, x2, y1, y2;
  m_Chart.GetGraphWorldCoords(&x1, &x2, &y1, &y2);
  EXPECT_DOUBLE_EQ(x1, 4.5);
  EXPECT_DOUBLE_EQ(x2, 5.5);
  EXPECT_DOUBLE_EQ(y1, 1);
  EXPECT_DOUBLE_EQ(y2, 3);
  double lo = 0, hi = 0;
  // A range at 0 gets -1 to 1, since a margin in proportion to the value would be 0 there.
  CGraphPanel::WidenEmptyRange(lo, hi);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 1);
  // Width only keeps the height.
  m_Chart.SetGraphWorldCoords(0, 1, -7, 7, 1);
  m_pPanel->OnGraphCommand(eGraphCmdFitWidth);
  m_Chart.GetGraphWorldCoords(&x1, &x2, &y1, &y2);
  EXPECT_DOUBLE_EQ(x1, 4.5);
  EXPECT_DOUBLE_EQ(y1, -7);
}

TEST_F(ChartWindow, FrameMenuShowsTheBarStateAndToggles) {
  QMenu menu;
  // Each member of the panel's chain appends its own items to the one menu, so the expected texts
  // also fix the order of the members. The empty texts are separators.
  CGraphBaseClass::ForEachInChain(m_pPanel, [&](CGraphBaseClass& member) { member.AppendMenuItems(&menu); });
  QAction* points = nullptr;
  QStringList texts;
  for (QAction* a : menu.actions()) texts << a->text();
  // The search through the child objects also reaches actions in submenus, which the list of the
  // menu's own actions leaves out.
  for (QAction* a : menu.findChildren<QAction*>())
    if (a->data().toInt() == eGraphCmdPoints) points = a;
  EXPECT_EQ(texts, (QStringList{"Punkte markieren", "Punktgrafik", "Mauszeiger Koordinaten", "Achsen", "", "Zoom",
                                "Einpassen...", "", "Eigenschaften", "", "View"}));
  ASSERT_NE(points, nullptr);
  EXPECT_TRUE(points->isChecked());
  CGraphBaseClass::BroadcastCommand(m_pPanel, eGraphCmdPoints);
  EXPECT_TRUE(m_pBar->isHidden());
  // Bit 1 shows the bar again and bit 8 turns the point display on.
  m_Chart.OperateWithPointView(1 | 8);
  EXPECT_FALSE(m_pBar->isHidden());
  EXPECT_TRUE(m_pBar->List()->IsPointDisplay());
}

TEST_F(ChartWindow, DrawGraphToAnImageSizesRulersForItsResolution) {
  m_Chart.SetGraphFlags(0, 1);
  QImage image(400, 300, QImage::Format_RGB32);
  // Qt keeps the resolution in dots per metre, so 192 dots per inch are divided by 0.0254. A sixth
  // of an inch is then 32 pixels, the ruler size expected below.
  image.setDotsPerMeterX(static_cast<int>(192 / 0.0254));
  image.setDotsPerMeterY(static_cast<int>(192 / 0.0254));
  image.fill(Qt::black);
  {
    // The block ends the painter before the image is read.
    QPainter painter(&image);
    m_Chart.DrawGraphToDC(painter, image.rect());
  }
  const int t = FRuler::InchToPixels(&image, 1.0 / 6.0, false);
  EXPECT_EQ(t, 32);
  // The pixels at x 200 near the upper edge belong to the top ruler, those at y 200 near the left
  // edge to the side ruler; one grey pixel out of two is enough for each. The point (200, 200) is
  // plot area, white because the flags exclude the grid.
  EXPECT_TRUE(VxPixelIs(image, 200, t / 2, QColor(192, 192, 192), 0) ||
              VxPixelIs(image, 200, 4, QColor(192, 192, 192)));
  EXPECT_TRUE(VxPixelIs(image, 200, 200, Qt::white));
  EXPECT_TRUE(VxPixelIs(image, t / 2, 200, QColor(192, 192, 192)) || VxPixelIs(image, 3, 200, QColor(192, 192, 192)));
}

// The image starts out red, so a pixel the ruler leaves unpainted would be missing from the grey
// count. With a thickness of 16 the area inside the frame is 2 by 14, and all 28 pixels must be
// grey, with no tick or label among them.
TEST(ChartRuler, TooNarrowForTicksShowsOnlyItsFrame) {
  FHRuler ruler;
  ruler.SetRange(0, 10, false);
  QImage image(20, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  {
    QPainter painter(&image);
    ruler.Draw(painter, QRect(0, 0, 20, 16));
  }
  const int t = ruler.GetThickness(&image);
  ASSERT_GE(t + 5, 19);
  // Inside the frame only the grey background.
  EXPECT_EQ(VxCountPixels(image, QColor(192, 192, 192), 0, QRect(t + 1, 1, 18 - t, 14)), (18 - t) * 14);
}

// Point bar.

TEST_F(ChartWindow, BarListsTheSelectedGraphInEachAxisFormat) {
  m_Chart.SetAxisProps("X", "mm", 2, 1, 0);
  m_Chart.SetAxisProps("Y", "px", 1, 0, 0);
  const int a = m_Chart.AddGraph(Qt::red, "a", 1, 0, 0);
  const int b = m_Chart.AddGraph(Qt::blue, "b", 1, 0, 0);
  // The first graph added becomes the selected one, and adding the second does not change that.
  // The point of b below therefore must not appear in the list.
  EXPECT_EQ(m_pBar->GetSelectedGraph(), a);
  EXPECT_EQ(m_pBar->Combo()->count(), 2);
  m_Chart.AddPoint(a, 1.5, 2.25, 1);
  m_Chart.AddPoint(a, 3, 4, 1);
  m_Chart.AddPoint(b, 7, 7, 1);
  CPointListModel* model = m_pBar->List()->Model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(), "1.50 mm");
  // 2.25 is exact in binary and lies halfway between 2.2 and 2.3; the formatting rounds such a tie
  // to the even digit.
  EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), "2.2 px");
  EXPECT_EQ(model->data(model->index(5, 1), Qt::DisplayRole).toString(), "");
  // Display off: changes leave the list; on again brings it up to date.
  m_Chart.OperateWithPointView(4);
  m_Chart.AddPoint(a, 5, 5, 1);
  EXPECT_EQ(model->rowCount(), 2);
  m_Chart.OperateWithPointView(8);
  EXPECT_EQ(model->rowCount(), 3);
  m_Chart.RemovePoint(a, 0, 1);
  EXPECT_EQ(model->rowCount(), 2);
  // The first point is gone, so row 0 now shows the former second one, with x 3.
  EXPECT_EQ(model->data(model->index(0, 0), Qt::DisplayRole).toString(), "3.00 mm");
  // Removing the selected graph selects the first one left; the last one
  // empties combo box and list.
  m_Chart.RemoveGraph(a, 1);
  EXPECT_EQ(m_pBar->GetSelectedGraph(), b);
  EXPECT_EQ(model->rowCount(), 1);
  m_Chart.RemoveGraph(b, 1);
  EXPECT_EQ(m_pBar->Combo()->count(), 0);
  EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(ChartWindow, ThousandPointsWithoutRedrawWaitForTheRedraw) {
  const int g = m_Chart.AddGraph(Qt::red, "a", 1, 0, 0);
  // Paints still waiting from the set-up have to be done before the count is taken, or they would
  // be counted for the loop below.
  QTest::qWait(50);
  C3DListCtrl* list = m_pBar->List();
  const int paints = list->PaintCount();
  for (int i = 0; i < 1000; ++i) m_Chart.AddPoint(g, i, i, 0);
  QTest::qWait(50);
  EXPECT_TRUE(m_pBar->IsHeldBack());
  EXPECT_EQ(list->PaintCount(), paints);
  // Only the painting is held back: the model already has all 1000 rows, and the redraw after the
  // loop just has to show them.
  EXPECT_EQ(list->Model()->rowCount(), 1000);
  m_Chart.UpdateWindows(eGraphRenderPlot);
  QTest::qWait(50);
  EXPECT_FALSE(m_pBar->IsHeldBack());
  EXPECT_GT(list->PaintCount(), paints);
  // With -1 in place of a graph index the points of g are cleared too.
  m_Chart.ClearGraph(-1, 1);
  EXPECT_EQ(list->Model()->rowCount(), 0);
}

// Property sheet.

struct ScriptedPrompts {
  ScriptedPrompts() { VxPrompts::SetMode(VxPrompts::Mode::Scripted); }
  // Runs even when a failed ASSERT leaves the test early, so the next test finds interactive
  // prompts and no texts left over from this one.
  ~ScriptedPrompts() {
    VxPrompts::TakeRecordedTexts();
    VxPrompts::SetMode(VxPrompts::Mode::Interactive);
  }
};

// The controls carry their number as object name. The result is null if no child has both this
// name and the type T.
template <class T>
T* Find(QWidget* dialog, const char* name) {
  return dialog->findChild<T*>(QString::fromLatin1(name));
}

// The button works on the sheet's own copy of the graph. After Cancel the chart's graph is still
// visible; after OK it is hidden, hence the expected !accept.
TEST_F(ChartWindow, SheetCancelKeepsAndOkTakesTheGraphPage) {
  const int g = m_Chart.AddGraph(Qt::red, "a", 1, 0, 0);
  for (bool accept : {false, true}) {
    QStringList pages;
    // The answer has to be registered before the command, which opens the sheet as a modal dialog
    // and returns only when it is closed. The captured list is therefore filled when it is
    // compared below.
    VxAnswerNextModal([&](QWidget* dialog) {
      auto* sheet = qobject_cast<CGraphPropertySheet*>(dialog);
      ASSERT_NE(sheet, nullptr);
      for (int i = 0; i < sheet->PageCount(); ++i) pages << sheet->Page(i)->Caption();
      QPushButton* visible = Find<QPushButton>(dialog, "1724");
      visible->click();
      EXPECT_EQ(visible->text(), "Show");
      accept ? sheet->accept() : sheet->reject();
    });
    m_pPanel->OnGraphCommand(eGraphCmdProperties);
    EXPECT_EQ(pages, (QStringList{"Allgemein", "Achsen Beschriftungen", "Graphen"}));
    EXPECT_EQ(m_Chart.GetGraph(g)->IsVisible(), !accept);
  }
  // "Alle anzeigen" and OK make every graph visible again.
  VxAnswerNextModal([&](QWidget* dialog) {
    Find<QPushButton>(dialog, "1529")->click();
    qobject_cast<QDialog*>(dialog)->accept();
  });
  m_pPanel->OnGraphCommand(eGraphCmdProperties);
  EXPECT_TRUE(m_Chart.GetGraph(g)->IsVisible());
}

TEST_F(ChartWindow, SheetRefusesPrecisionElevenAndTakesRangeAndFlags) {
  ScriptedPrompts prompts;
  bool stayedOpen = false;
  QStringList messages;
  VxAnswerNextModal([&](QWidget* dialog) {
    auto* sheet = qobject_cast<CGraphPropertySheet*>(dialog);
    Find<QLineEdit>(dialog, "1728")->setText("11");
    // The first accept meets the precision 11 and must leave the sheet open with one message. Its
    // state is stored here, inside the callback, because the second accept closes the sheet before
    // the checks below run.
    sheet->accept();
    stayedOpen = sheet->isVisible() && sheet->result() != QDialog::Accepted;
    messages = VxPrompts::TakeRecordedTexts();
    Find<QLineEdit>(dialog, "1728")->setText("6");
    Find<QLineEdit>(dialog, "1526")->setText("Radius");
    Find<QLineEdit>(dialog, "1714")->setText("20");
    Find<QCheckBox>(dialog, "1525")->setChecked(false);
    Find<QCheckBox>(dialog, "1727")->setChecked(true);
    sheet->accept();
  });
  m_pPanel->OnGraphCommand(eGraphCmdProperties);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(messages, QStringList{"Geben Sie eine ganze Zahl zwischen 0 und 10 ein."});
  EXPECT_EQ(m_Chart.GetAxisProps(1)->GetPrecision(), 6);
  EXPECT_EQ(m_Chart.GetAxisProps(1)->GetTitle(), "Radius");
  double x1, x2, y1, y2;
  m_Chart.GetGraphWorldCoords(&x1, &x2, &y1, &y2);
  EXPECT_EQ(x2, 20);
  // From the default 11 the cleared box takes the grid, 8, and the ticked box adds the cursor tip,
  // 4, which gives 7.
  EXPECT_EQ(m_Chart.GetGraphFlags(), unsigned(eGraphAutoExtend | eGraphMarkPoints | eGraphCursorTip));
}

// With no graph in the table there is no selected copy to work on, so each handler has to return
// without touching one.
TEST(ChartPages, GraphsPageWithoutGraphsDoesNothing) {
  CGraphWnd chart(4);
  CGraphicsPropertyPage page(&chart);
  EXPECT_EQ(page.Combo()->count(), 0);
  page.OnToggleVisible();
  page.OnShowAll();
  page.OnTitle();
  page.OnColour();
  EXPECT_EQ(page.SelectedCopy(), nullptr);
}

}  // namespace
