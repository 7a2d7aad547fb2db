// The plane selection dialog's photo view with an OpenGL context (a virtual
// display): the photo chosen in the list is drawn, read back from the
// view's frame.

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/ortho/dialogs/CDlgSelectVxspPlanes.h"
#include "opengl/COpenGlReport.h"

#include <QApplication>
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

int Lightest(const QColor& c) { return std::max({c.red(), c.green(), c.blue()}); }
int Darkest(const QColor& c) { return std::min({c.red(), c.green(), c.blue()}); }

TEST(CtxSelectVxspPlanes, ThePhotoChosenInTheListIsDrawnInTheView) {
  std::vector<std::string> reports;
  GlSetErrorHook([&reports](const std::string&, const std::string& text) { reports.push_back(text); });
  VxProject project;
  auto* photo = new VxPhoto(3, String("facade.jpg"));
  photo->SetPhototype(Digital);
  photo->SetBikoRegion(VxRegion(-12, -9, 12, 9));
  photo->AddVxspTrafo(new VxVxspTrafo, true);
  project.GetPhotoList()->Add(photo);

  CDlgSelectVxspPlanes dialog(&project, false);
  dialog.OnInitDialog();
  dialog.resize(900, 700);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  CGLPhotoCtrl* view = dialog.PhotoView();
  ASSERT_NE(view, nullptr) << "no OpenGL view on " << QGuiApplication::platformName().toStdString();
  EXPECT_EQ(view->GetPhoto(), nullptr);
  const QImage empty = Frame(*view);
  ASSERT_FALSE(empty.isNull());
  EXPECT_LT(Lightest(QColor(empty.pixel(empty.width() / 2, empty.height() / 2))), 80);

  // Choosing the row shows the photo: its (lit, white) plane in the middle,
  // the dark background at the corner.
  ASSERT_EQ(dialog.PhotoList()->GetItemCount(), 1);
  dialog.PhotoList()->SelectLine(0, true);
  QApplication::processEvents();
  EXPECT_EQ(view->GetPhoto(), photo);
  const QImage shown = Frame(*view);
  ASSERT_FALSE(shown.isNull());
  const QColor middle(shown.pixel(shown.width() / 2, shown.height() / 2));
  EXPECT_GT(Darkest(middle), 200) << middle.name().toStdString();
  EXPECT_LT(Lightest(QColor(shown.pixel(1, 1))), 80);
  dialog.reject();
  GlSetErrorHook(nullptr);
}

}  // namespace
