// The target wizard with real runs on the test field: the unattended run
// that calibrates the project's camera and writes the camera file and the
// calibration line, a calibration refused for too few control points, a
// missing coordinate file, and the photo page's selection and camera rules.

#include "compute/autoorient/tests/support/TargetField.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxVirtualProject.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointList.h"
#include "gui/common/CHistoryCombo.h"
#include "gui/images/CPhotoComboBox.h"
#include "gui/images/CPhotoListCtrl.h"
#include "gui/images/opengl/CGLPhotoCtrl.h"
#include "gui/measure/camera/CCameraComboBox.h"
#include "gui2/autotarget/CDlgAutoOrientTargetWizzard.h"
#include "gui2/bundle/VXBundleAdjustGUI.h"
#include "gui2/tests/Gui2TestSupport.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "mfcutil/labels/CStaticEx.h"
#include "mfcutil/logbox/CXListBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using autoorient_test::TargetField;
using autoorient_test::TargetFieldOptions;

namespace {

// Five minutes, as an upper bound for a real run; the waits return as soon as their condition
// holds.
constexpr int kRunMs = 300000;

// Swaps the engine runner that new runs use by default for one from the test support, and puts the
// regular one back afterwards, since it is static and outlives the test. The temporary folder is a
// member, so each test gets a fresh one.
class AutoTargetWizard : public ::testing::Test {
 protected:
  void SetUp() override { VXBundleAdjustGUI::SetDefaultEngineRunner(orient_test::InProcessEngine()); }
  void TearDown() override {
    // The static log name points into the folder that goes away with the fixture, so it must not
    // remain set for the next test.
    CXListBox::SetLogFilename(QString());
    VXBundleAdjustGUI::SetDefaultEngineRunner(VxKavrinEngineRunner());
  }
  projecttest::TempFolder folder;
};

// Searching backwards from position 0 can match at the start only, so this is a prefix test. It
// lets the tests name the "3:" mark and the beginning of a message and leave its remaining words
// open.
bool Logged(const VxCaptureLog& log, const std::string& start) {
  return std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// The wait keeps the event loop running, which the wizard needs to get on with its work. Hidden is
// the end of both acceptance and rejection, so callers still have to look at result(). At the time
// limit the function returns false.
bool WaitHidden(QWidget& widget) {
  return QTest::qWaitFor([&] { return !widget.isVisible(); }, kRunMs);
}

}  // namespace

TEST_F(AutoTargetWizard, UnattendedCalibrationReplacesTheCameraAndWritesItsFile) {
  TargetFieldOptions options;
  options.cOffset = 0.15;
  TargetField field(folder.dir, options);
  VxProject& user = field.Project();
  user.SetProjectFilename(String((folder.dir + "/field.pro").c_str()));
  // Read before the run, because the calibration replaces this camera in the user's project.
  const double cBefore = user.GetCameraList()->First()->c;
  VxVirtualProject handle(&user);
  CDlgAutoOrientTargetWizzard wizard;
  // The command line makes the run unattended and is set before the project and the pages. No test
  // code presses a button afterwards: showing the wizard starts the run, and the window closes by
  // itself.
  wizard.SetCmdLine(QString::fromStdString(field.CooFile()), true);
  wizard.SetMeasure(&handle);
  // Catches the application log, to which an unattended run also sends the lines of its pages.
  VxCaptureLog applicationLog;
  wizard.AddPages();
  // As stored by an earlier use of the file: a named file is used then.
  wizard.PhotoSelectPage()->m_bUseCooFile = 1;
  wizard.show();
  ASSERT_TRUE(WaitHidden(wizard));
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_TRUE(wizard.Transferred());
  EXPECT_FALSE(wizard.Failed());
  // The page has let go of the working photos and cameras, which the worker changes during the
  // run.
  EXPECT_FALSE(wizard.PhotoSelectPage()->IsAttached());
  const VxAutoOrientTargetSummary& s = wizard.Summary();
  EXPECT_EQ(s.orientedPhotos, 8);
  // An assertion, since the camera checks below have no meaning without a calibration.
  ASSERT_TRUE(s.calibrated);
  // No EXIF focal length: the first photo's own camera is calibrated and
  // replaces the project's camera of its id.
  EXPECT_TRUE(Logged(applicationLog, "3:Keine Brennweite"));
  EXPECT_EQ(s.cameraId, 1u);
  // Still one camera: the calibrated one has the id 1, which the project already holds, so it
  // takes that place instead of joining the list. The changed c below shows that it is not the old
  // one.
  EXPECT_EQ(user.GetCameraList()->Count(), 1);
  EXPECT_NE(user.GetCameraList()->First()->c, cBefore);
  EXPECT_EQ(s.cameraFile, VxOrientAutoTarget::CameraFileWritten);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(s.cameraFileName))) << s.cameraFileName;
  // The log and, once, the calibration line beside the project.
  QFile alog(QString::fromStdString(folder.dir + "/field.alog"));
  ASSERT_TRUE(alog.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(alog.readAll());
  EXPECT_TRUE(text.contains("* VEXAMETRIC Automatic Target Detection Start"));
  EXPECT_TRUE(text.contains("Gefundene Zielmarken:"));
  EXPECT_TRUE(text.contains("Orientated Images: 8 / 8"));
  QFile csv(QString::fromStdString(folder.dir + "/field.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray line = csv.readAll();
  // The calibration line is written with its line end in front, so one line end means exactly one
  // line; a second write would show as two.
  EXPECT_EQ(line.count('\n'), 1);
  EXPECT_TRUE(line.contains(';'));
  EXPECT_FALSE(line.contains('\t'));
}

TEST_F(AutoTargetWizard, TooFewControlPointsFailWithoutTransfer) {
  TargetFieldOptions options;
  // Few enough control points for the calibration to be refused; the summary must name this very
  // reason, not just a failure.
  options.controlPoints = 4;
  TargetField field(folder.dir, options);
  VxProject& user = field.Project();
  user.SetProjectFilename(String((folder.dir + "/field.pro").c_str()));
  VxVirtualProject handle(&user);
  CDlgAutoOrientTargetWizzard wizard;
  wizard.SetCmdLine(QString::fromStdString(field.CooFile()), true);
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  wizard.PhotoSelectPage()->m_bUseCooFile = 1;
  VxCaptureLog applicationLog;
  wizard.show();
  ASSERT_TRUE(WaitHidden(wizard));
  EXPECT_TRUE(wizard.Failed());
  EXPECT_FALSE(wizard.Transferred());
  EXPECT_EQ(wizard.Summary().status, VxOrientAutoTarget::TooFewControlPoints);
  EXPECT_TRUE(Logged(applicationLog, "3:Es sind zuwenige Passpunkte"));
  // The orientation takes place in the wizard's working project, so without a transfer the user's
  // photos stay unoriented.
  for (VxPhoto* photo = user.FirstPhoto(); photo; photo = photo->Next()) EXPECT_FALSE(photo->HasAOR());
}

TEST_F(AutoTargetWizard, MissingOrUnreadableCoordinateFileEndsAnUnattendedRun) {
  TargetField field(folder.dir);
  VxProject& user = field.Project();
  user.SetProjectFilename(String((folder.dir + "/field.pro").c_str()));
  const QString missing = QString::fromStdString(folder.dir + "/gone.coo");
  // This file exists but is empty. It passes the existence check and fails on its content, which
  // has to give a different message from the missing file.
  const QString unreadable = QString::fromStdString(folder.Make("empty.coo", ""));
  struct Case {
    QString file;
    std::string logged;
  };
  // The expected beginnings include the path, so a message about another file would not match.
  const Case cases[] = {{missing, "3:Kann Datei " + missing.toStdString()},
                        {unreadable, "3:Die Datei " + unreadable.toStdString() + " ist keine"}};
  // Both cases use the same user project; that works because a failed run hands nothing over to
  // it. The wizard and its working project are new each time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    VxVirtualProject handle(&user);
    CDlgAutoOrientTargetWizzard wizard;
    wizard.SetCmdLine(c.file, false);
    wizard.SetMeasure(&handle);
    wizard.AddPages();
    CPageAutoTarget1PhotoSelect* page = wizard.PhotoSelectPage();
    // A stored choice to use the file is kept in an unattended run.
    page->m_bUseCooFile = 1;
    VxCaptureLog applicationLog;
    wizard.show();
    ASSERT_TRUE(WaitHidden(wizard));
    EXPECT_TRUE(wizard.Failed());
    EXPECT_FALSE(wizard.Transferred());
    EXPECT_TRUE(Logged(applicationLog, c.logged));
    // No point may be left behind by the failed reading, and the wizard must not have moved on to
    // the analysis.
    EXPECT_EQ(wizard.Working().GetCooList()->Count(), 0);
    EXPECT_NE(wizard.currentPage(), wizard.AnalysePage());
  }
}

TEST_F(AutoTargetWizard, PhotoPageSelectionCameraAndCoordinateFile) {
  TargetField field(folder.dir);
  VxProject& user = field.Project();
  user.SetProjectFilename(String((folder.dir + "/field.pro").c_str()));
  VxVirtualProject handle(&user);
  CDlgAutoOrientTargetWizzard wizard;
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  wizard.show();
  CPageAutoTarget1PhotoSelect* page = wizard.PhotoSelectPage();
  // The first page becomes current through the event loop, so its state is read after that.
  ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.currentPage() == page; }));
  EXPECT_EQ(page->SelectionText()->text(), QStringLiteral("Selektierte Bilder: 8"));
  EXPECT_TRUE(page->CalibrateBox()->isEnabled());
  // No selected photo is below both limits of the page, two for Next and three for calibrating, so
  // both controls have to be off.
  page->SelectAll(false);
  EXPECT_EQ(page->SelectionText()->text(), QStringLiteral("Selektierte Bilder: 0"));
  EXPECT_FALSE(page->CalibrateBox()->isEnabled());
  EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled());
  page->SelectAll(true);
  EXPECT_EQ(page->SelectionText()->text(), QStringLiteral("Selektierte Bilder: 8"));
  EXPECT_TRUE(wizard.button(QWizard::NextButton)->isEnabled());
  EXPECT_TRUE(page->Link()->text().endsWith("/marker.html"));

  // A new camera through the dialog's answer.
  page->m_AskCamera = [](VxAutoTargetCameraAnswer& answer) {
    answer.designation = QStringLiteral("Feld");
    answer.focalLength = 8.0;
    return true;
  };
  // The field's photos have no EXIF focal length, so the page has to ask. The function set above
  // answers in place of the modal dialog, which would otherwise stop the test.
  ASSERT_TRUE(page->NewCamera());
  // Nobody clicked the box: making a new camera turns the calibration on by itself, in the member
  // as well as on the screen.
  EXPECT_EQ(page->m_bCalibrate, 1);
  EXPECT_TRUE(page->CalibrateBox()->isChecked());
  const unsigned newId = page->CameraCombo()->GetSelCameraId();
  // The field's own camera has the id 1, so the new one gets 2.
  EXPECT_EQ(newId, 2u);
  EXPECT_EQ(wizard.Working().FirstPhoto()->GetCamera().GetId(), 2u);
  EXPECT_EQ(user.GetCameraList()->Count(), 1);  // the user's project is untouched

  // Leaving the page empties the working points, with the file read anew.
  wizard.Working().GetCooList()->Add(new VxPoint);
  // With the file switched off nothing is read in again, so an empty list proves that the point
  // added above was removed.
  page->m_bUseCooFile = 0;
  // Called directly, so that the page's work on leaving can be checked without Next moving the
  // wizard on.
  EXPECT_TRUE(page->validatePage());
  EXPECT_EQ(wizard.Working().GetCooList()->Count(), 0);
  // Left, the page shows no working photo or camera any more (a worker
  // changes them next); shown again, it follows them anew.
  EXPECT_FALSE(page->IsAttached());
  EXPECT_EQ(page->PhotoList()->GetItemCount(), 0);
  EXPECT_EQ(page->PhotoCombo()->count(), 0);
  EXPECT_EQ(page->CameraCombo()->GetCameraList(), nullptr);
  // Stands for coming back to the page. The lists are filled again, and the camera chosen before
  // must be selected once more.
  page->OnSetActive();
  EXPECT_TRUE(page->IsAttached());
  EXPECT_EQ(page->PhotoList()->GetItemCount(), 8);
  EXPECT_EQ(page->PhotoCombo()->count(), 8);
  EXPECT_EQ(page->CameraCombo()->GetSelCameraId(), newId);
  page->SetUseCooFile(true);
  page->CooFileCombo()->AddString(QString::fromStdString(field.CooFile()));
  EXPECT_TRUE(page->validatePage());
  // The count equals the field's control points, so the file's points are all there and nothing
  // from earlier is mixed in.
  EXPECT_EQ(wizard.Working().GetCooList()->Count(), static_cast<int>(field.ControlIds().size()));
  // By now the page has passed on the calibration switch and the id of the chosen camera, which
  // the orientation needs to know which camera to calibrate.
  EXPECT_TRUE(wizard.OrientAutoTarget().m_Orientation.m_bCalibrate);
  EXPECT_EQ(wizard.OrientAutoTarget().m_Orientation.m_CalibCameraId, newId);
  page->SetUseCooFile(false);
  wizard.reject();
}

// A project read from its file has its cameras in its photos only.
TEST_F(AutoTargetWizard, PhotoPageOffersThePhotosCamerasOfAProjectWithoutCameraList) {
  TargetField field(folder.dir);
  VxProject& user = field.Project();
  // Empties the project's list while the photos keep their own cameras, the state the combo box
  // has to cope with.
  user.GetCameraList()->Destroy();
  VxVirtualProject handle(&user);
  CDlgAutoOrientTargetWizzard wizard;
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  CPageAutoTarget1PhotoSelect* page = wizard.PhotoSelectPage();
  // The eight photos yield a single entry, so a camera they share is offered once. The wizard is
  // not shown here; the page is already filled after AddPages.
  ASSERT_EQ(page->CameraCombo()->count(), 1);
  page->CameraCombo()->setCurrentIndex(0);
  EXPECT_EQ(page->CameraCombo()->GetSelCameraId(), 1u);
  page->m_AskCamera = [](VxAutoTargetCameraAnswer& answer) {
    answer.focalLength = 8.0;
    return true;
  };
  ASSERT_TRUE(page->NewCamera());
  // Id 2 although the camera list was empty: the ids used by the photos count as taken too.
  EXPECT_EQ(page->CameraCombo()->GetSelCameraId(), 2u);
  EXPECT_EQ(user.GetCameraList()->Count(), 0);
}

TEST_F(AutoTargetWizard, HeadlessCalibCameraMakesTheCameraFromExifAsTheWizardDoes) {
  TargetField field(folder.dir);
  VxProject& user = field.Project();
  ExifInfo info;
  info.IsExif = 1;
  info.FocalLength = 8.0f;
  std::strncpy(info.CameraModel, "Feldkamera", sizeof info.CameraModel - 1);
  auto* exif = new VxAttributeExif;
  exif->SetInfo(info);
  // Only the first photo gets EXIF data, which is enough because the new camera is derived from
  // that photo.
  user.FirstPhoto()->AddAttribute(exif);
  VxAutoOrientOptions options;
  // The fixture changes the default of the GUI class; this run has no wizard, so it gets its
  // runner through the options.
  options.m_EngineRunner = orient_test::InProcessEngine();
  VxAutoOrientTargetCamera camera;
  // The choice is made by a callback that returns the id of the camera to calibrate. It ignores
  // its second argument and makes the camera from the first photo.
  camera.choose = [](VxOrientAutoTarget& orient, unsigned int) { return VxAutoTargetCalibCameraOfFirstPhoto(orient); };
  const VxAutoOrientTargetSummary s = VxRunAutoOrientTarget(user, field.CooFile(), 1, options, camera);
  EXPECT_TRUE(s.transferred);
  ASSERT_TRUE(s.calibrated);
  // The new camera joins the user's project beside the old one.
  EXPECT_EQ(user.GetCameraList()->Count(), 2);
  // The user's project has no camera 2, so the calibrated one is added. In the unattended wizard
  // run the id was 1 and the camera was replaced.
  EXPECT_EQ(s.cameraId, 2u);
  EXPECT_STREQ(s.camera.GetName().chars(), "Feldkamera 8.0 mm");
}

// The whole wizard by hand on the test field: a new camera from the first
// photo's EXIF data, the field's coordinates, Start; the result page shows
// the calibration with the distribution of the measurements, offers no
// replacing (the user's project has no camera of the new id), and Finish
// adds the calibrated camera beside the old one.
class CtxAutoTargetWizard : public AutoTargetWizard {};

TEST_F(CtxAutoTargetWizard, ResultPageOfACalibrationWithANewCamera) {
  TargetFieldOptions options;
  options.cOffset = 0.15;
  TargetField field(folder.dir, options);
  VxProject& user = field.Project();
  user.SetProjectFilename(String((folder.dir + "/field.pro").c_str()));
  ExifInfo info;
  info.IsExif = 1;
  info.FocalLength = 8.0f;
  std::strncpy(info.CameraModel, "Feldkamera", sizeof info.CameraModel - 1);
  auto* exif = new VxAttributeExif;
  exif->SetInfo(info);
  user.FirstPhoto()->AddAttribute(exif);
  VxVirtualProject handle(&user);
  CDlgAutoOrientTargetWizzard wizard;
  wizard.SetMeasure(&handle);
  wizard.AddPages();
  // A fixed size gives the distribution view enough pixels for the counts further down.
  wizard.resize(1180, 700);
  wizard.show();
  // The picture is read from the OpenGL view later, which needs a window that is really on the
  // screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
  CPageAutoTarget1PhotoSelect* page1 = wizard.PhotoSelectPage();
  ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.currentPage() == page1; }));
  // No answer function is set: the EXIF focal length of 8 mm makes the question unnecessary.
  ASSERT_TRUE(page1->NewCamera());
  EXPECT_EQ(page1->CameraCombo()->GetSelCameraId(), 2u);
  page1->SetUseCooFile(true);
  page1->CooFileCombo()->AddString(QString::fromStdString(field.CooFile()));
  // One step is enough. The detection and the orientation follow on their own while the wait below
  // keeps the event loop running, until the result page is current.
  wizard.next();
  CPageAutoTarget4Finish* page4 = wizard.FinishPage();
  ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.currentPage() == page4; }, kRunMs));
  QApplication::processEvents();

  VxOrientAutoTarget& orient = wizard.OrientAutoTarget();
  ASSERT_TRUE(orient.m_Orientation.m_bCameraCalibrated);
  EXPECT_EQ(page4->Label(4334)->text(), QStringLiteral("8 / 8"));
  EXPECT_TRUE(page4->Control(4355)->isEnabled());
  EXPECT_FALSE(page4->Label(4231)->text().isEmpty());
  auto* replace = qobject_cast<QRadioButton*>(page4->Control(4370));
  auto* addNew = qobject_cast<QRadioButton*>(page4->Control(4371));
  ASSERT_TRUE(replace && addNew);
  // The check mark of the disabled button does not decide anything: m_bReplaceCamera is false, so
  // Finish will add the camera.
  EXPECT_TRUE(replace->isChecked());
  EXPECT_FALSE(replace->isEnabled());
  EXPECT_FALSE(addNew->isEnabled());
  EXPECT_FALSE(orient.m_bReplaceCamera);

  // The distribution view draws the calibration photo: its image format
  // light on the dark ground, with the measurements on it.
  auto* view = dynamic_cast<CGLPhotoCtrl*>(page4->Control(4058));
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isEnabled());
  // The view shows the photo inside the orientation object itself, not a copy, so that object has
  // to live as long as the view draws.
  ASSERT_EQ(view->GetPhoto(), &orient.m_Orientation.m_KalibQuality.m_Photo);
  EXPECT_GT(view->GetPhoto()->GetImoList()->Count(), 0);
  // Draws at once instead of waiting for a paint event, so that the frame read next holds the
  // current picture.
  view->repaint();
  QApplication::processEvents();
  const QImage frame = view->GlFrameImage();
  ASSERT_FALSE(frame.isNull());
  // Along the middle row: the ground, then the light format with dark
  // measurement marks inside it.
  const int y = frame.height() / 2;
  // The value -1 means that no light pixel was found. The first pass fixes the extent of the light
  // area, which the second pass needs.
  int light = 0, marks = 0, first = -1, last = -1;
  for (int x = 0; x < frame.width(); ++x) {
    const QColor c(frame.pixel(x, y));
    // The darkest channel must be above 200, so a strong colour such as pure red does not count as
    // light.
    if (std::min({c.red(), c.green(), c.blue()}) > 200) {
      ++light;
      if (first < 0) first = x;
      last = x;
    }
  }
  // Restricted to the span between the outermost light pixels, since the dark ground beside it
  // would otherwise count as marks. Without any light pixel the loop does not run, and the checks
  // below fail instead of reading outside the image.
  for (int x = first; x >= 0 && x <= last; ++x) {
    const QColor c(frame.pixel(x, y));
    marks += std::max({c.red(), c.green(), c.blue()}) < 80 ? 1 : 0;
  }
  // Relative to the width: a frame of 400 pixels needs more than 40 light ones in this row.
  EXPECT_GT(light, frame.width() / 10);
  EXPECT_GT(marks, 3);
  const QColor corner(frame.pixel(1, 1));
  EXPECT_LT(std::max({corner.red(), corner.green(), corner.blue()}), 80) << corner.name().toStdString();

  // No camera file this time (the save dialog is not asked), then Finish.
  auto* saveFile = qobject_cast<QCheckBox*>(page4->Control(4021));
  ASSERT_NE(saveFile, nullptr);
  EXPECT_TRUE(saveFile->isChecked());
  // A click instead of setting the state, so that the page's handler runs; the flag checked next
  // shows that it did.
  saveFile->click();
  EXPECT_FALSE(orient.m_bSaveCameraFile);
  wizard.button(QWizard::FinishButton)->click();
  ASSERT_TRUE(WaitHidden(wizard));
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_TRUE(wizard.Transferred());
  // Two cameras: the old one stays, and the calibrated one keeps the id 2 it had in the working
  // project. The user's first photo refers to it after the transfer.
  ASSERT_EQ(user.GetCameraList()->Count(), 2);
  EXPECT_EQ(user.FirstPhoto()->GetCamera().GetId(), 2u);
  EXPECT_NE(user.GetCameraList()->Find(2u), nullptr);
}

TEST(AutoTargetCameraDialog, OkFollowsTheFocalLength) {
  VxCameraList cameras;
  // The first camera has c = 0 and is useless as a template, the second has 24.0; the steps below
  // choose both.
  cameras.Add(new VxCamera(1, 0.0, 0, 0, 0, 0, 0, "leer"));
  cameras.Add(new VxCamera(2, 24.0, 0, 0, 0, 0, 14, "Vorlage"));
  CDlgAutoTargetCameraParam dialog;
  dialog.m_pCameraList = &cameras;
  // exec() blocks until the dialog closes, so the checks are queued first and run inside its event
  // loop. The captured references stay valid because exec() is called from this same function.
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.FocalEdit()->setText(QStringLiteral("8"));
    // Called by hand after setting the text, so the check does not depend on which signal of the
    // edit field is connected.
    dialog.FocalChanged();
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    // The text is not empty and has a unit, but its value is zero, and that is what counts.
    dialog.FocalEdit()->setText(QStringLiteral("0 mm"));
    dialog.FocalChanged();
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // Choosing a template without a camera constant must not enable OK; the second one does so and
    // also fills in the name.
    dialog.TemplateCombo()->SelectCamera(1u);
    dialog.TemplateChanged();
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.TemplateCombo()->SelectCamera(2u);
    dialog.TemplateChanged();
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Vorlage"));
    // Ends exec(). A disabled button ignores the click, so if OK were off here the dialog would
    // stay open and the test would not return.
    dialog.OkButton()->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  // The 24.0 comes from the template and has replaced the zero typed before it.
  EXPECT_DOUBLE_EQ(dialog.m_FocalLength, 24.0);
  ASSERT_NE(dialog.m_pTemplate, nullptr);
  EXPECT_EQ(dialog.m_pTemplate->GetId(), 2u);
}
