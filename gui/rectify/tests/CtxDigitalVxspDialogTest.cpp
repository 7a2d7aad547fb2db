// The digital rectification dialog's photo view with an OpenGL context (a
// virtual display): the photo shown is drawn, read back from the view.

#include "compute/rectify/tests/RectifiedImageScene.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/VxDigitalVxspGUI.h"
#include "gui/rectify/digital/CDlgVxspDigital.h"
#include "opengl/COpenGlReport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QImage Frame(CGLPhotoCtrl& view) {
  view.repaint();
  QApplication::processEvents();
  return view.GlFrameImage();
}

TEST(CtxDigitalVxspDialog, TheFirstPhotoIsDrawnInTheView) {
  std::vector<std::string> reports;
  GlSetErrorHook([&reports](const std::string&, const std::string& text) { reports.push_back(text); });
  rectify_test::SyntheticPlanes scene;
  for (unsigned int id : {1u, 2u}) scene.AddPlane(scene.AddPhoto(id, 400, 300), 0.0, 0.01, id == 1 ? 0.0 : 3.0);
  VxDigitalVxspGUI digital(&scene.measure);
  CDlgVxspDigital dialog;
  dialog.SetDigitalVxsp(&digital);
  dialog.OnInitDialog();
  dialog.resize(1100, 750);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  CGLPhotoCtrl* view = dialog.PhotoView();
  ASSERT_NE(view, nullptr) << "no OpenGL view on " << QGuiApplication::platformName().toStdString();
  EXPECT_EQ(view->GetPhoto(), scene.project.FindPhoto(1));
  const QImage shown = Frame(*view);
  ASSERT_FALSE(shown.isNull());
  // The (lit, white) photo plane in the middle, the dark background at the
  // corner.
  const QColor middle(shown.pixel(shown.width() / 2, shown.height() / 2));
  EXPECT_GT(std::min({middle.red(), middle.green(), middle.blue()}), 150) << middle.name().toStdString();
  const QColor corner(shown.pixel(1, 1));
  EXPECT_LT(std::max({corner.red(), corner.green(), corner.blue()}), 80) << corner.name().toStdString();
  // The second row shows the second photo.
  dialog.PhotoList()->SelectLine(1, true);
  QApplication::processEvents();
  EXPECT_EQ(view->GetPhoto(), scene.project.FindPhoto(2));
  dialog.reject();
  GlSetErrorHook(nullptr);
}

}  // namespace
