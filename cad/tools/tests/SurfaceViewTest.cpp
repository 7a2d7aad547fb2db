// The Qt views of the simplification dialogs and the preview control:
// the save button stays disabled without a pipeline result, the slider and
// the preview button, the wheel and the middle double click on the preview,
// and (on a display) the preview drawn shaded and as a wire frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include "cad/surface/VxProgressiveMesh.h"
#include "cad/surface/VxSurface.h"
#include "cad/tools/CDlgMeshSimplify.h"
#include "cad/tools/CDlgMeshSimplifyViews.h"
#include "cad/tools/CDlgPreviewMeshSimplify.h"
#include "cad/tools/COpenGlMeshViewCtrl.h"
#include "cad/tools/ProgressiveMeshOpenGl.h"
#include "cad/tools/VxToolSurface.h"

using vexatools::CDlgMeshSimplify;
using vexatools::CDlgPreviewMeshSimplify;
using vexatools::PreviewMeshView;

namespace {

template <class T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// A bumpy grid of n by n vertices with its preview built.
VxSurface PreparedGrid(int n) {
  VxSurface surface;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) surface.AddVertex(x, y, 0.3 * ((x * 7 + y * 3) % 5));
  for (int y = 0; y + 1 < n; ++y)
    for (int x = 0; x + 1 < n; ++x) {
      const int a = y * n + x;
      surface.AddFace({a, a + 1, a + n + 1});
      surface.AddFace({a, a + n + 1, a + n});
    }
  surface.PrepareProgressiveMesh();
  return surface;
}

// Pixels that differ from the corner's (the background).
int Drawn(const QImage& image) {
  int count = 0;
  const QRgb background = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) ++count;
  return count;
}

}  // namespace

TEST(MeshSimplifyView, SaveDisabledSliderAndPreviewButton) {
  vexatools::VxToolSurface tool;
  CDlgMeshSimplify model(259, 500, &tool);
  std::unique_ptr<QDialog> view = vexatools::MakeMeshSimplifyView(model, nullptr);
  EXPECT_EQ(view->windowTitle(), QString::fromUtf8("Flächenmodell vereinfachen"));
  EXPECT_FALSE(Child<QPushButton>(view.get(), "ctrl7536")->isEnabled());
  EXPECT_EQ(Child<QLabel>(view.get(), "ctrl7523")->text(), "259");
  EXPECT_EQ(Child<QLabel>(view.get(), "ctrl7525")->text(), "259");
  EXPECT_EQ(Child<QLabel>(view.get(), "ctrl7526")->text(), "518");
  Child<QSlider>(view.get(), "ctrl7522")->setValue(200);
  EXPECT_EQ(model.TargetVertexCount(), 1);
  EXPECT_EQ(Child<QLabel>(view.get(), "ctrl7525")->text(), "1");
  Child<QPushButton>(view.get(), "ctrl7527")->click();
  EXPECT_EQ(view->result(), CDlgMeshSimplify::kResultPreview);
}

TEST(MeshPreviewControl, WheelForwardMovesAwayAndMiddleDoubleClickRestores) {
  VxSurface grid = PreparedGrid(6);
  vexatools::COpenGlMeshViewCtrl ctrl;
  ctrl.resize(120, 90);
  ctrl.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ctrl));
  QWheelEvent wheel(QPointF(30, 40), ctrl.mapToGlobal(QPointF(30, 40)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&ctrl, &wheel);
  EXPECT_NEAR(PreviewMeshView().m_ZoomOffset, -120 * PreviewMeshView().m_ZoomStep, 1e-12);
  EXPECT_LT(PreviewMeshView().m_ZoomOffset, 0.0);
  QTest::mouseDClick(&ctrl, Qt::MiddleButton, {}, QPoint(30, 40));
  EXPECT_EQ(PreviewMeshView().m_ZoomOffset, 0.0);
  ProgressiveMesh::Clear();
}

TEST(CtxMeshPreview, ShadedAndWireFrameAreDrawn) {
  VxSurface grid = PreparedGrid(10);
  CDlgPreviewMeshSimplify model(grid.GetFaceCount());
  std::unique_ptr<QDialog> view = vexatools::MakePreviewMeshSimplifyView(model, nullptr);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  QApplication::processEvents();
  auto* ctrl = Child<vexatools::COpenGlMeshViewCtrl>(view.get(), "ctrl7527");
  ASSERT_NE(ctrl, nullptr);
  const QImage shaded = ctrl->GlGrabFramebuffer();
  ASSERT_FALSE(shaded.isNull());
  EXPECT_GT(Drawn(shaded), shaded.width() * shaded.height() / 50);
  EXPECT_EQ(model.FacesDrawn(), grid.GetFaceCount());

  Child<QRadioButton>(view.get(), "ctrl7535")->click();
  EXPECT_EQ(PreviewMeshView().m_PolygonMode, 1);
  const QImage wire = ctrl->GlGrabFramebuffer();
  EXPECT_GT(Drawn(wire), 100);
  // Lines cover less than the filled faces.
  EXPECT_LT(Drawn(wire), Drawn(shaded));

  // The level moves with the slider and the kept share is shown.
  Child<QSlider>(view.get(), "ctrl7528")->setValue(60);
  EXPECT_LT(model.FacesDrawn(), grid.GetFaceCount());
  EXPECT_EQ(Child<QLabel>(view.get(), "ctrl7532")->text().toStdString(), model.OptimizedText());
  view.reset();
  ProgressiveMesh::Clear();
}
