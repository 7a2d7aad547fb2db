// A settings action whose result no page shows tells the user in the log
// what it did: generating the camera list from the photos.

#include "FrameworkTestSupport.h"

#include "core/model/VxCamera.h"
#include "core/model/VxPhoto.h"
#include "gui/framework/CVexaSettings.h"
#include "gui/framework/settings/CDlgSettings.h"
#include "gui/framework/settings/VxSettingsPages.h"

#include <QPushButton>
#include <QTabWidget>

using namespace framework_test;

namespace {

using SettingsFeedback = FrameworkTest;

TEST_F(SettingsFeedback, GeneratingTheCameraListSaysHowManyCamerasItHolds) {
  VxProject project;
  for (unsigned id : {1u, 2u, 3u}) {
    auto* photo = new VxPhoto(id);
    VxCamera camera;
    camera.SetId(id == 3 ? 2 : id);  // two photos share a camera
    photo->SetCamera(camera);
    project.GetPhotoList()->Add(photo);
  }
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  VxPrompts::QueueAnswer("yes");  // should the action ask first
  LogCapture log;
  CDlgSettings sheet(QStringLiteral("VEXAMETRIC 10"));
  sheet.Settings().SetProject(&project);
  sheet.show();
  sheet.Tabs()->setCurrentIndex(4);
  auto* generate = sheet.Page(4)->findChild<QPushButton*>("1588");
  ASSERT_NE(generate, nullptr);
  generate->click();
  EXPECT_EQ(project.GetCameraList()->Count(), 2);
  EXPECT_EQ(log.Count("Kameraliste aus den Bildern des Projekts erzeugt: 2 Kameras", 1), 1);
  VxPrompts::ClearScript();
}

}  // namespace
