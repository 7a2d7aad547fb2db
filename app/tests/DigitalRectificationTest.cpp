// Messen → "Digitale Entzerrung..." in the program: on a new project with
// two photos of one plane side by side the command opens the digital
// rectification dialog, and OK makes an orthophoto of the arrangement in
// the project, opened in an image window.

#include "gui/framework/tests/AppFixtures.h"

#include "app/CVEXAMETRIC10App.h"
#include "compute/project/VxProject.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/rectify/digital/CDlgVxspDigital.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "mfcutil/testsupport/VxTestSupport.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace framework_test {
namespace {

// A selected digital photo of 400 x 300 pixels in one colour with one
// active plane (0.01 plane units per image unit, moved by dx along x).
void AddPhotoWithPlane(VxProject& project, unsigned int id, double dx, const VxPixel& colour) {
  auto* photo = new VxPhoto(id, String("plane.jpg"));
  photo->SetPhototype(Digital);
  photo->SetActiveFlag(0);
  // The region's corners are inclusive: 0 to 399 and 0 to 299 give 400 x 300 pixels, the size of
  // the image filled below.
  photo->SetDigiRegion(VxRegion(0, 0, 399, 299));
  photo->CalcBikoRegionFromDigiRegion();
  photo->SetFlag(VxPhoto::CheckActive);
  project.GetPhotoList()->Add(photo);
  VxVxspTrafo trafo;
  VxMatrix rect(3, 3);
  // Matrix indices start at 1. With the identity set first, only the two scale entries change and
  // rect[3][3] stays 1.
  rect.SetIdent();
  rect[1][1] = 0.01;
  rect[2][2] = 0.01;
  trafo.SetVxspMat(rect);
  VxMatrix place(4, 4);
  place.SetIdent();
  // Row 1, column 4 holds the shift along x, so dx = 3.0 moves the second photo's plane 3 units
  // beside the first, which has dx = 0.0.
  place[1][4] = dx;
  trafo.SetTransMat(place);
  trafo.SetActive(true);
  photo->AddVxspTrafo(trafo, true);
  // The pixels exist only in memory: no plane.jpg is written, so the photo needs this image
  // attached as an attribute.
  auto* image = new VexaGmImage(GearRect(400, 300));
  image->FillImage(colour);
  auto* attribute = new VxAttributeImage();
  attribute->SetImage(image);
  photo->AddAttribute(attribute);
}

class Vx10DigitalRectification : public FrameworkTest {
 protected:
  void TearDown() override {
    // m_pApp is still null when a test stops before creating the program. Otherwise ExitInstance
    // must run while the object lives, and the posted deletions are then carried out before the
    // base class tears down. Several rounds are made because deleting one object can post the
    // deletion of another.
    if (m_pApp) m_pApp->ExitInstance();
    m_pApp.reset();
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrameworkTest::TearDown();
  }
  std::unique_ptr<CVEXAMETRIC10App> m_pApp;
};

TEST_F(Vx10DigitalRectification, TheMeasureMenuOpensTheDialogAndOkMakesTheOrthophoto) {
  Vx10StartSettings settings;
  settings.startScreen = false;
  m_pApp = std::make_unique<CVEXAMETRIC10App>(settings);
  ASSERT_TRUE(m_pApp->InitInstance());
  // This has to follow InitInstance, which switches the prompts to interactive.
  VxPrompts::SetMode(VxPrompts::Mode::Scripted);
  m_pApp->GetMainFrame()->resize(1280, 900);
  m_pApp->GetMainFrame()->show();
  EXPECT_FALSE(m_pApp->Router().QueryState(35511).enabled) << "no project";
  m_pApp->OnFileNew();
  VxProject* project = CVexaAppBaseStatic::GetCurrentVexaProject();
  ASSERT_NE(project, nullptr);
  AddPhotoWithPlane(*project, 1, 0.0, VxPixel{200, 40, 10, 0});
  AddPhotoWithPlane(*project, 2, 3.0, VxPixel{10, 40, 200, 0});

  // The entry stands in the Messen menu.
  QAction* entry = nullptr;
  for (QAction* top : m_pApp->GetMainFrame()->menuBar()->actions()) {
    if (top->menu() == nullptr) continue;
    // The menus are never opened on screen, so the signal is sent by hand to let a menu that fills
    // itself on showing do so before its actions are read.
    emit top->menu()->aboutToShow();
    for (QAction* action : top->menu()->actions())
      if (action->objectName() == QLatin1String("35511") || action->data().toUInt() == 35511u) entry = action;
  }
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), QStringLiteral("Digitale Entzerrung..."));
  ASSERT_TRUE(m_pApp->Router().QueryState(35511).enabled);

  QString title, photos, planes;
  int rows = -1;
  // The handler must be in place before Dispatch, which blocks while the modal dialog is open. It
  // copies the dialog's values into locals that are checked afterwards; rows starts at -1, so a
  // dialog that never came fails the check. An unexpected dialog is closed so that the test does
  // not hang.
  VxAnswerNextModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    if (auto* digital = qobject_cast<CDlgVxspDigital*>(dialog)) {
      rows = digital->PhotoList()->GetItemCount();
      photos = digital->Text(1875)->text();
      planes = digital->Text(1872)->text();
      digital->accept();
    } else {
      dialog->close();
    }
  });
  m_pApp->Router().Dispatch(35511);
  QCoreApplication::processEvents();
  EXPECT_EQ(title, "Vxsp Digitale Entzerrung");
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(photos, "2");
  EXPECT_EQ(planes, "2");
  ASSERT_EQ(project->GetOrthoPhotoList()->Count(), 1);
  VxOrthoPhoto* ortho = project->GetOrthoPhotoList()->First();
  EXPECT_EQ(ortho->VxspPlaneList()->Count(), 2);
  const VxAttributeGUI* gui = VxAttributeGUI::Find(ortho);
  EXPECT_TRUE(gui && gui->GetImageView());
  // Clears the changed mark that the new orthophoto and photos may have left, before TearDown ends
  // the program.
  project->SetDirty(false);
}

}  // namespace
}  // namespace framework_test
