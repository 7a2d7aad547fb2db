// The supplementary measurement window on a copy of the sample project
// (examples/small-block: four oriented photos, measured points). Points are
// measured by an on-screen digitizer that clicks object points into the
// photos; the window is driven through its controls' names.

#include "compute/orient/VxVorwartsschnittBase.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxDigitizer.h"
#include "compute/rectify/VxMeasureControl.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "core/model/VxPhoto.h"
#include "gui/common/CHistoryCombo.h"
#include "gui/common/VxSettingsKey.h"
#include "gui/images/CPhotoThumbNailControl.h"
#include "gui/images/VxThumbnailClickHub.h"
#include "gui/measure/CCoordListCtrl.h"
#include "gui/measure/CDlgRenumber.h"
#include "gui/measure/CDlgToolTargetscanner.h"
#include "gui/measure/CVxCoordEdit.h"
#include "gui/testsupport/VxImageViewFixtures.h"
#include "gui2/completion/CDlgErgMess.h"
#include "gui2/completion/VxErgMessRules.h"
#include "gui2/tests/Gui2TestSupport.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "mfcutil/labels/CStaticEx.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Finds a control by its object name, for most of them the control number as text. The class
// counts too: a control of that name but of another class than W is reported as not found.
template <class W = QWidget>
W* Control(QWidget* dialog, const char* name) {
  W* w = dialog->findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// setText() alone does not emit textEdited, which Qt keeps for the user's typing, so the signal is
// sent by hand to reach the window's handlers.
void Type(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  emit edit->textEdited(text);
}

// The "show" entries of a device log.
measure_test::CallLog Shown(const measure_test::CallLog& devices) {
  // An entry looks like "20:show 3". It is kept whole, so that a test can compare both the device
  // and the photo number.
  measure_test::CallLog shown;
  for (const std::string& entry : devices)
    if (entry.find(":show ") != std::string::npos) shown.push_back(entry);
  return shown;
}

// A window that ends is deleted through a posted event, and processEvents() alone does not carry
// out such deletions outside a running event loop. They are sent first, then the remaining events
// are handled.
void RunDeferredDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// A recording measuring object whose photos are all on screen and which
// has epipolar lines in the photos the test names.
class ErgMessMeasure : public measure_test::RecordingMeasure {
 public:
  using RecordingMeasure::RecordingMeasure;
  // Photo numbers, empty at the start: without a test's entry no photo has an epipolar line.
  std::set<unsigned int> epipolar;
  bool HasEpipolarLine(VxPhoto* photo) override { return photo != nullptr && epipolar.count(photo->GetId()) != 0; }
  bool IsPhotoVisible(VxPhoto* photo) override {
    // The base is called for what it does on the way; its answer is dropped, so every photo that
    // is not null counts as visible.
    RecordingMeasure::IsPhotoVisible(photo);
    return photo != nullptr;
  }
};

// The measurements of a project as (photo, number) pairs, with their
// image coordinates.
using ImoKey = std::tuple<unsigned int, unsigned int, double, double>;
// Sorting makes two lists equal whatever the order of their points. The coordinates are compared
// exactly, which suits measurements that are copied and not computed again.
std::vector<ImoKey> Measurements(const VxPointList& list) {
  std::vector<ImoKey> keys;
  for (const VxPoint* p = list.First(); p; p = p->Next()) keys.emplace_back(p->GetPhotoId(), p->GetId(), p->X, p->Y);
  std::sort(keys.begin(), keys.end());
  return keys;
}
// Collects the photos' own lists in the form of the project's list, so that the tests can tell
// whether the two agree.
std::vector<ImoKey> PhotoMeasurements(VxProject& project) {
  VxPointList all;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
    for (const VxPoint* p = photo->GetImoList()->First(); p; p = p->Next()) {
      // Works on a copy, which leaves the photo's measurement untouched while its photo number is
      // filled in for the comparison.
      VxPoint copy(*p);
      copy.SetPhotoId(photo->GetId());
      all.Add(copy);
    }
  return Measurements(all);
}

// Each test gets its own project, a recording measuring object and a scripted digitizer. TearDown
// checks that the stack of controls is as high as before the test, so a window that leaves its
// control behind fails its test.
class ErgMessDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sample is copied into a temporary folder, so what a test does to the project does not
    // reach the source tree.
    const QString source = QStringLiteral(VEXA_SOURCE_DIR "/examples/small-block");
    for (const QString& name : QDir(source).entryList(QDir::Files))
      QFile::copy(source + "/" + name, folder.path() + "/" + name);
    const QByteArray file = (folder.path() + "/small-block.pro").toUtf8();
    // A fatal failure in SetUp makes gtest skip the test's body, which could do nothing sensible
    // without the project.
    ASSERT_EQ(project.Read(file.constData()), 1);
    ASSERT_GE(project.GetPhotoList()->Count(), 4);
    // Thumbnails, so that the strip shows the photos.
    for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
      auto* thumbnail = new VxAttributeThumbnail();
      thumbnail->SetLoadThumbnailOnAdd(0);
      thumbnail->SetImage(VxMakePatternImage(128, 96).release());
      photo->AddAttribute(thumbnail);
    }
    measure.SetProject(&project);
    screen = new measure_test::ScriptedDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
    measure.EnableDigitizer();
    // Taken after the set-up is finished: the tests count their windows from this height.
    controls = Controls();
  }
  void TearDown() override {
    // Windows that have ended but still wait for deletion must go first, so that the loop below
    // meets just those a test left open.
    RunDeferredDeletes();
    // A test that stopped early leaves its window open.
    for (CDlgModelessMeasure* dialog : CDlgModelessMeasure::OpenDialogs()) delete dialog;
    EXPECT_EQ(Controls(), controls);
    measure.SetProject(nullptr);
  }

  // The cast picks the stack's Count(), since measure.Count(text) in the tests counts entries of
  // the log.
  int Controls() { return static_cast<VxMeasureControlStack&>(measure).Count(); }

  // The measuring object has to be set before the window starts, as starting puts its control on
  // that object's stack. The window is deleted after its end, so a test must not use the pointer
  // then.
  CDlgErgMess* Open() {
    auto* dialog = new CDlgErgMess;
    dialog->SetMeasureClass(&measure);
    dialog->DoModeless();
    return dialog;
  }
  // An object point seen by at least three photos.
  const VxPoint* PointInThreePhotos() {
    for (const VxPoint* p = project.GetCooList()->First(); p; p = p->Next()) {
      int seen = 0;
      for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) seen += photo->FindImo(p->GetId()) != 0;
      if (seen >= 3) return p;
    }
    // The function returns a value, so it cannot stop the test itself. It records the failure and
    // hands out the first point for the caller to go on with.
    ADD_FAILURE() << "no point in three photos";
    return project.GetCooList()->First();
  }
  std::vector<VxPhoto*> Photos() {
    std::vector<VxPhoto*> photos;
    for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) photos.push_back(photo);
    return photos;
  }
  // Clicks the object position into the photo; true when the photo holds
  // a measurement of the current number then.
  // (The device's answer tells whether a result point was made, which a
  // completion measurement never makes.)
  bool Click(VxPhoto* photo, double X, double Y, double Z) {
    // The measurement gets the number the window has at this moment, so Number() comes before the
    // clicks.
    screen->Click(*photo, X, Y, Z);
    return photo->FindImo(measure.GetControl().GetAssignedMeasId()) != nullptr;
  }
  // The number typed into the window.
  void Number(CDlgErgMess* dialog, unsigned int id) { Type(Control<QLineEdit>(dialog, "4028"), QString::number(id)); }
  // The numbers come in the order of the strip, and the tests compare that order too.
  static std::vector<unsigned int> StripPhotos(CDlgErgMess* dialog) {
    std::vector<unsigned int> ids;
    for (int i = 0; i < dialog->Strip()->Count(); ++i) ids.push_back(dialog->Strip()->Button(i)->GetPhoto()->GetId());
    return ids;
  }

  // The order of the members matters: they are destroyed from the last to the first, so the
  // measuring object goes before the logs and the project it works on.
  QTemporaryDir folder;
  VxProject project;
  measure_test::CallLog log;
  measure_test::CallLog devices;
  ErgMessMeasure measure{&log};
  measure_test::ScriptedDigitizer* screen = nullptr;  // owned by the context
  int controls = 0;
  VxScriptedPrompts prompts;
};

// The tests tell three results apart by the accuracy field's colour: (0, 204, 0) for a point
// within the limit, (204, 0, 0) for one beyond it, and (255, 0, 0) for a status text without a
// point.
COLORREF Colour(int r, int g, int b) { return RGB(r, g, b); }

TEST_F(ErgMessDialog, ThreeMeasurementsShowThePointAndItsPhotosInGreen) {
  // A copy, so the reference position stays whatever happens to the project's list during the
  // test.
  const VxPoint truth = *PointInThreePhotos();
  CDlgErgMess* dialog = Open();
  EXPECT_EQ(Controls(), controls + 1);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Ergänzungsmessung"));
  EXPECT_EQ(Control<QLineEdit>(dialog, "4028")->text(), QStringLiteral("1"));
  Number(dialog, 5000);
  EXPECT_EQ(dialog->GetCurrentId(), 5000u);
  const std::vector<VxPhoto*> photos = Photos();
  // The same object position is clicked into three photos, so the rays meet there and the computed
  // point has to come out within a centimetre of it.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Click(photos[i], truth.X, truth.Y, truth.Z)) << i;

  EXPECT_EQ(dialog->List()->GetItemCount(), 3);
  ASSERT_EQ(measure.GetStatus(), VxVorwartsschnittBase::VwsOK);
  VxPoint shown;
  dialog->CoordinateField()->Read(shown);
  EXPECT_NEAR(shown.X, truth.X, 0.01);
  EXPECT_NEAR(shown.Y, truth.Y, 0.01);
  EXPECT_NEAR(shown.Z, truth.Z, 0.01);
  EXPECT_TRUE(dialog->CoordinateField()->text().endsWith(QStringLiteral(" m")))
      << dialog->CoordinateField()->text().toStdString();
  EXPECT_TRUE(dialog->AccuracyField()->text().contains(QLatin1Char('(')))
      << dialog->AccuracyField()->text().toStdString();
  EXPECT_EQ(dialog->AccuracyField()->GetTextColor(), Colour(0, 204, 0));
  EXPECT_EQ(dialog->AccuracyLabel()->GetTextColor(), Colour(0, 170, 0));
  // The strip: the photos that see the point, marked with it.
  std::vector<unsigned int> seeing;
  // The expected photos come from the rule function, called with the computed position. The check
  // for at least three keeps two empty lists from passing as equal.
  for (VxPhoto* photo : VxErgMessStripPhotos(project, 3, true, measure.GetVWSPos(), {}))
    seeing.push_back(photo->GetId());
  EXPECT_GE(seeing.size(), 3u);
  EXPECT_EQ(StripPhotos(dialog), seeing);
  EXPECT_EQ(dialog->Strip()->GetImoId(), 5000u);
  ASSERT_NE(dialog->Strip()->Shown3dPoint(), nullptr);
  EXPECT_NEAR(dialog->Strip()->Shown3dPoint()->X, truth.X, 0.01);
}

TEST_F(ErgMessDialog, OneMeasurementShowsTheEpipolarPhotosAndTheStatusInRed) {
  const VxPoint truth = *PointInThreePhotos();
  const std::vector<VxPhoto*> photos = Photos();
  // Set before the click, because the strip is filled as soon as the measurement arrives. The
  // measured photo itself is not among them.
  measure.epipolar = {photos[1]->GetId(), photos[3]->GetId()};
  CDlgErgMess* dialog = Open();
  Number(dialog, 5001);
  ASSERT_TRUE(Click(photos[0], truth.X, truth.Y, truth.Z));
  EXPECT_EQ(dialog->List()->GetItemCount(), 1);
  // One ray fixes a direction but no position, so the intersection must fail here.
  ASSERT_NE(measure.GetStatus(), VxVorwartsschnittBase::VwsOK);
  EXPECT_EQ(StripPhotos(dialog), (std::vector<unsigned int>{photos[1]->GetId(), photos[3]->GetId()}));
  EXPECT_EQ(dialog->AccuracyField()->text(), GetVwsStatusText(measure.GetStatus()));
  EXPECT_FALSE(dialog->AccuracyField()->text().isEmpty());
  EXPECT_EQ(dialog->AccuracyField()->GetTextColor(), Colour(255, 0, 0));
  EXPECT_EQ(dialog->Strip()->Shown3dPoint(), nullptr) << "the strip is told the point is not valid";
  // Moving on does not store the failed point.
  const int points = project.GetCooList()->Count();
  // Changing the number is what stores a point, so this is the moment at which the failed one
  // could slip into the project.
  Number(dialog, 5002);
  EXPECT_EQ(project.GetCooList()->Count(), points);
  EXPECT_EQ(project.GetCooList()->Find(5001u), nullptr);
}

TEST_F(ErgMessDialog, ANumberChangeStoresThePointOnlyWithinMeasureError) {
  const VxPoint truth = *PointInThreePhotos();
  const std::vector<VxPhoto*> photos = Photos();
  // Read from the project, so the test follows the sample's own limit instead of a number written
  // here.
  const double limit = project.GetProjectSettings().m_dMeasureError;
  CDlgErgMess* dialog = Open();
  // With no shift all three rays meet and the error stays within the limit. Half a metre on the
  // third click, in X and against it in Y, still gives a point, but one beyond the limit.
  struct Case {
    unsigned int id;
    double shift;  // of the third click, in metres
    bool stored;
  } cases[] = {{6000, 0.0, true}, {6001, 0.5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Number(dialog, c.id);
    ASSERT_TRUE(Click(photos[0], truth.X, truth.Y, truth.Z));
    ASSERT_TRUE(Click(photos[1], truth.X, truth.Y, truth.Z));
    ASSERT_TRUE(Click(photos[2], truth.X + c.shift, truth.Y - c.shift, truth.Z));
    ASSERT_EQ(measure.GetStatus(), VxVorwartsschnittBase::VwsOK);
    // Checks the case itself first: the error must really lie on the side of the limit that the
    // table claims.
    EXPECT_EQ(measure.GetSigma0() <= limit, c.stored) << measure.GetSigma0();
    EXPECT_EQ(dialog->AccuracyField()->GetTextColor(), c.stored ? Colour(0, 204, 0) : Colour(204, 0, 0));
    Type(dialog->NameCombo()->lineEdit(), QStringLiteral("Punkt %1").arg(c.id));
    // Emptied just before the number change, so that the beep counted below belongs to it.
    log.clear();
    Number(dialog, c.id + 100);
    EXPECT_EQ(project.GetCooList()->Find(c.id) != nullptr, c.stored);
    // The point left behind takes the name typed for it.
    if (c.stored)
      EXPECT_EQ(std::string(project.GetCooList()->Find(c.id)->GetName().chars()), "Punkt " + std::to_string(c.id));
    // A point that is refused is announced by one beep; storing is silent.
    EXPECT_EQ(measure.Count("PlatformBeep 1000 80"), c.stored ? 0 : 1);
    EXPECT_EQ(dialog->GetCurrentId(), c.id + 100);
  }
  dialog->End();
}

TEST_F(ErgMessDialog, NumbersNamesAndTheirHistory) {
  VxPoint* existing = project.GetCooList()->First();
  existing->SetName("Alt");
  CDlgErgMess* dialog = Open();
  auto* number = Control<QLineEdit>(dialog, "4028");
  // 0 typed gives 1; down from 1 stays 1; up goes on.
  Type(number, QStringLiteral("0"));
  EXPECT_EQ(dialog->GetCurrentId(), 1u);
  EXPECT_EQ(number->text(), QStringLiteral("1"));
  // The numbers start at 1, so the step down has no effect here.
  Control<QToolButton>(dialog, "4273.down")->click();
  EXPECT_EQ(dialog->GetCurrentId(), 1u);
  Control<QToolButton>(dialog, "4273.up")->click();
  EXPECT_EQ(dialog->GetCurrentId(), 2u);
  EXPECT_EQ(number->text(), QStringLiteral("2"));
  Type(number, QString());  // an emptied field changes nothing
  EXPECT_EQ(dialog->GetCurrentId(), 2u);

  // An object point's number shows its name; every keystroke renames it,
  // without double quotes.
  Number(dialog, existing->GetId());
  CHistoryCombo* name = dialog->NameCombo();
  EXPECT_EQ(name->currentText(), QStringLiteral("Alt"));
  QLineEdit* nameEdit = name->lineEdit();
  // A single quote without its partner is dropped as well, so the name is right after each
  // keystroke and not just at the end.
  Type(nameEdit, QStringLiteral("\"E"));
  EXPECT_STREQ(existing->GetName().chars(), "E");
  Type(nameEdit, QString::fromUtf8("\"Ecke\" Süd"));
  EXPECT_STREQ(existing->GetName().chars(), "Ecke Süd");

  // A name for a number without object point reaches no point, but the
  // history on the next change.
  Number(dialog, 7777);
  // There is no object point 7777, so the typed name has nowhere to go yet. Leaving the number
  // moves it into the history.
  Type(nameEdit, QStringLiteral("Nirgends"));
  EXPECT_EQ(project.GetCooList()->Find(7777u), nullptr);
  Number(dialog, 7778);
  for (const VxPoint* p = project.GetCooList()->First(); p; p = p->Next())
    EXPECT_STRNE(p->GetName().chars(), "Nirgends");
  std::string first;
  // Entry 0 is the newest one.
  ASSERT_TRUE(VxSettingsKey().ReadText("HistoryPointName0", first));
  EXPECT_EQ(first, "Nirgends");
  std::vector<std::string> history;
  for (int i = 0; i < 10; ++i) {
    std::string text;
    // The entries are stored without gaps, so the first one that is absent or empty ends the list.
    if (!VxSettingsKey().ReadText(("HistoryPointName" + std::to_string(i)).c_str(), text) || text.empty()) break;
    history.push_back(text);
  }
  // The history keeps the text as typed.
  EXPECT_NE(std::find(history.begin(), history.end(), std::string("\"Ecke\" Süd")), history.end());
  dialog->End();

  // The next window starts with the history, the newest entry first.
  CDlgErgMess* next = Open();
  EXPECT_EQ(next->NameCombo()->itemText(0), QStringLiteral("Nirgends"));
  EXPECT_GE(next->NameCombo()->count(), 2);
  next->End();
}

// Answers the renumber dialog with the number when it comes up.
void AnswerRenumber(unsigned int newId, bool* seen) {
  // The click that opens the renumber dialog does not return until the dialog closes. The answer
  // therefore has to be set up before it: a timer runs in the dialog's own event loop and looks
  // for it every 10 ms.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, newId, seen] {
    auto* dialog = qobject_cast<CDlgRenumber*>(QApplication::activeModalWidget());
    // Not up yet, or another modal window is in front: the timer tries again.
    if (dialog == nullptr) return;
    // Stopped before the click on OK, so it cannot fire again. The deletion is put off because
    // this code runs inside the timer's own signal.
    timer->stop();
    timer->deleteLater();
    *seen = true;
    dialog->NumberSpin()->setValue(static_cast<int>(newId));
    dialog->OkButton()->click();
  });
  timer->start(10);
}

// Renumbering the selected measurement changes it in its photo only and
// draws that photo's symbols again.
TEST_F(ErgMessDialog, RenumberingTheSelectedMeasurement) {
  const VxPoint truth = *PointInThreePhotos();
  CDlgErgMess* dialog = Open();
  Number(dialog, truth.GetId());
  // Typing the number of an existing point brings in its measurements, so the list is filled
  // without a click.
  const int rays = measure.GetVwsBikoList().Count();
  // The list counts from 0, so this is the second measurement.
  VxPoint* ray = measure.GetVwsBikoList().Get(1);
  VxPhoto* photo = project.FindPhoto(ray->GetPhotoId());
  dialog->List()->SelectCoord(ray);
  bool seen = false;
  AnswerRenumber(8100, &seen);
  log.clear();
  Control<QPushButton>(dialog, "4287")->click();
  ASSERT_TRUE(seen);
  EXPECT_EQ(photo->FindImo(truth.GetId()), nullptr);
  EXPECT_NE(photo->FindImo(8100), nullptr);
  // The entries carry 0 in the place of a number. Deleting one measurement logs that measurement's
  // number there instead.
  EXPECT_EQ(measure.Count("DeleteImoDrawItemSymbol 0 " + std::to_string(photo->GetId())), 1);
  EXPECT_EQ(measure.Count("AddImoAsDrawItemSymbol 0 " + std::to_string(photo->GetId())), 1);
  // The window stays on the old number, which has one ray fewer now.
  EXPECT_EQ(measure.GetVwsBikoList().Count(), rays - 1) << "intersected again";
  EXPECT_EQ(dialog->List()->GetItemCount(), rays - 1);
  dialog->End();
}

TEST_F(ErgMessDialog, RenumberAllSkipsAPhotoHoldingTheNewNumber) {
  const VxPoint truth = *PointInThreePhotos();
  const unsigned int oldId = truth.GetId();
  const unsigned int newId = 8000;
  std::vector<VxPhoto*> holders;
  for (VxPhoto* photo : Photos())
    if (photo->FindImo(oldId)) holders.push_back(photo);
  ASSERT_GE(holders.size(), 3u);
  // The new number is already in use in the first photo. The position 1, 2 serves to recognise
  // this measurement later.
  VxPoint taken(newId, 1.0, 2.0, 0.0);
  taken.SetPhotoId(holders[0]->GetId());
  holders[0]->GetImoList()->Add(taken);
  holders[0]->SetImoSorted();

  CDlgErgMess* dialog = Open();
  Number(dialog, oldId);
  ASSERT_EQ(measure.GetVwsBikoList().Count(), static_cast<int>(holders.size()));
  bool seen = false;
  AnswerRenumber(newId, &seen);
  Control<QPushButton>(dialog, "4043")->click();
  ASSERT_TRUE(seen);
  // Unlike the renumbering of one measurement, this takes the window along to the new number.
  EXPECT_EQ(dialog->GetCurrentId(), newId);
  EXPECT_EQ(Control<QLineEdit>(dialog, "4028")->text(), QString::number(newId));
  // The holder keeps both, the others have the new number only.
  EXPECT_NE(holders[0]->FindImo(oldId), nullptr);
  // X is still 1, so the measurement that was there before has not been overwritten.
  EXPECT_DOUBLE_EQ(holders[0]->FindImo(newId)->X, 1.0);
  for (std::size_t i = 1; i < holders.size(); ++i) {
    EXPECT_EQ(holders[i]->FindImo(oldId), nullptr) << i;
    EXPECT_NE(holders[i]->FindImo(newId), nullptr) << i;
  }
  // Object points are not renumbered.
  EXPECT_NE(project.GetCooList()->Find(oldId), nullptr);
  EXPECT_EQ(project.GetCooList()->Find(newId), nullptr);

  // A cancelled dialog changes nothing.
  auto* timer = new QTimer;
  // Closes whatever modal window is up, which the renumber dialog takes as a cancel.
  QObject::connect(timer, &QTimer::timeout, [timer] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      modal->close();
    }
  });
  timer->start(10);
  Control<QPushButton>(dialog, "4043")->click();
  EXPECT_EQ(dialog->GetCurrentId(), newId);
  dialog->End();
}

TEST_F(ErgMessDialog, SelectedMeasurementNamesItsPhotoAndCanBeDeleted) {
  const VxPoint truth = *PointInThreePhotos();
  CDlgErgMess* dialog = Open();
  Number(dialog, truth.GetId());
  // This button has two roles: with a measurement selected it loads that one photo and names it,
  // otherwise it loads the photos of the point.
  auto* load = Control<QPushButton>(dialog, "4288");
  auto* del = Control<QPushButton>(dialog, "4286");
  EXPECT_EQ(load->text(), QStringLiteral("B&ilder laden"));
  EXPECT_FALSE(del->isEnabled());
  // Nothing selected: nothing deleted.
  const int rays = measure.GetVwsBikoList().Count();
  // Called directly, because a click on the disabled button would not reach the handler.
  dialog->OnButtonDelete();
  EXPECT_EQ(measure.GetVwsBikoList().Count(), rays);

  VxPoint* ray = measure.GetVwsBikoList().Get(1);
  const unsigned int photoId = ray->GetPhotoId();
  dialog->List()->SelectCoord(ray);
  EXPECT_EQ(dialog->GetLoadPhotoId(), photoId);
  EXPECT_EQ(load->text(), QStringLiteral("Bild %1 laden.").arg(photoId));
  EXPECT_TRUE(del->isEnabled());
  EXPECT_TRUE(Control<QPushButton>(dialog, "4287")->isEnabled());
  devices.clear();
  load->click();
  // One entry means that no other photo was opened along with it.
  EXPECT_EQ(Shown(devices), measure_test::CallLog{"20:show " + std::to_string(photoId)});
  log.clear();
  del->click();
  EXPECT_EQ(project.FindPhoto(photoId)->FindImo(truth.GetId()), nullptr);
  EXPECT_EQ(measure.Count("DeleteImoDrawItemSymbol " + std::to_string(truth.GetId()) + " " + std::to_string(photoId)),
            1)
      << "its symbol goes";
  EXPECT_EQ(measure.GetVwsBikoList().Count(), rays - 1);
  EXPECT_EQ(dialog->List()->GetItemCount(), rays - 1);
  EXPECT_EQ(load->text(), QStringLiteral("B&ilder laden"));
  EXPECT_FALSE(del->isEnabled());
  // The load button opens the photos of the point.
  devices.clear();
  load->click();
  // The photo of the deleted measurement is not opened any more, hence one fewer than at the
  // start.
  EXPECT_EQ(static_cast<int>(Shown(devices).size()), rays - 1);
  dialog->End();
}

TEST_F(ErgMessDialog, ThumbnailClicksOpenThePhotoAndMoveTheMagnifier) {
  CDlgErgMess* dialog = Open();
  VxPhoto* photo = Photos()[2];
  VxThumbnailClick click;
  click.photoId = photo->GetId();
  click.onMarker = true;
  click.markedPoint = VxPoint(0, 1.5, -2.0, 0.0);
  devices.clear();
  screen->commands.clear();
  // Sent through the hub and not to the window, which also shows that the open window listens
  // there.
  VxThumbnailClickHub::Instance().Click(true, click);
  EXPECT_EQ(Shown(devices), measure_test::CallLog{"20:show " + std::to_string(photo->GetId())});
  // A click on the marker does two things: the photo is opened, and one command moves the
  // magnifier to the marked point.
  ASSERT_EQ(screen->commands.size(), 1u);
  EXPECT_EQ(screen->commands[0].m_nPhotoId, photo->GetId());
  EXPECT_EQ(screen->commands[0].m_nKind, static_cast<int>(MagnifierMoveToPoint));
  EXPECT_DOUBLE_EQ(screen->commands[0].m_Point.X, 1.5);
  // Off the marker: the photo only; a photo that is gone: nothing.
  click.onMarker = false;
  screen->commands.clear();
  // The answer is 0 when the click was handled and 1 when there is no such photo. Both 999 and 0
  // are numbers the project does not have.
  EXPECT_EQ(dialog->OnTnbLClicked(click), 0);
  EXPECT_TRUE(screen->commands.empty());
  devices.clear();
  click.photoId = 999;
  EXPECT_EQ(dialog->OnTnbLClicked(click), 1);
  click.photoId = 0;
  EXPECT_EQ(dialog->OnTnbLClicked(click), 1);
  EXPECT_TRUE(Shown(devices).empty());
  dialog->End();
}

TEST_F(ErgMessDialog, OkStoresPointMeasurementsAndHistory) {
  const VxPoint truth = *PointInThreePhotos();
  const std::vector<VxPhoto*> photos = Photos();
  const int projectImos = project.GetImoList()->Count();
  CDlgErgMess* dialog = Open();
  // Becomes null when the window is deleted, which shows the deletion without touching the
  // pointer.
  QPointer<CDlgErgMess> watch(dialog);
  Number(dialog, 5100);
  Type(dialog->NameCombo()->lineEdit(), QStringLiteral("Neu"));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Click(photos[i], truth.X, truth.Y, truth.Z));
  Control<QPushButton>(dialog, "1")->click();
  RunDeferredDeletes();
  EXPECT_TRUE(watch.isNull());
  EXPECT_EQ(Controls(), controls);
  // OK keeps the measurements without asking.
  EXPECT_TRUE(prompts.Take().isEmpty());
  const VxPoint* stored = project.GetCooList()->Find(5100u);
  ASSERT_NE(stored, nullptr);
  EXPECT_NEAR(stored->X, truth.X, 0.01);
  EXPECT_EQ(project.GetImoList()->Count(), projectImos + 3);
  // After OK the project's list and the photos' lists hold the same measurements, with the three
  // new ones in both.
  EXPECT_EQ(Measurements(*project.GetImoList()), PhotoMeasurements(project));
  std::string first;
  ASSERT_TRUE(VxSettingsKey().ReadText("HistoryPointName0", first));
  EXPECT_EQ(first, "Neu");
}

TEST_F(ErgMessDialog, CancelWithNoLeavesTheProjectsMeasurements) {
  const VxPoint truth = *PointInThreePhotos();
  const std::vector<VxPhoto*> photos = Photos();
  // Brings the project's list in line with the photos first, so that one saved state can be
  // compared with both afterwards.
  project.CopyPhotoImoToImo(true);
  const std::vector<ImoKey> before = Measurements(*project.GetImoList());
  ASSERT_EQ(PhotoMeasurements(project), before);
  CDlgErgMess* dialog = Open();
  Number(dialog, 5200);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Click(photos[i], truth.X, truth.Y, truth.Z));
  Number(dialog, 5201);  // stores 5200
  ASSERT_TRUE(Click(photos[0], truth.X, truth.Y, truth.Z));
  ASSERT_TRUE(Click(photos[1], truth.X, truth.Y, truth.Z));
  // The clicks change the photos' lists at once, while the window is still open. Answering no
  // therefore has to undo something.
  ASSERT_NE(PhotoMeasurements(project), before);
  // The answer is queued before the click, since the question is asked and answered within it.
  VxPrompts::QueueAnswer(QStringLiteral("no"));
  log.clear();
  Control<QPushButton>(dialog, "2")->click();
  RunDeferredDeletes();
  EXPECT_EQ(measure.Count("AddImoAsDrawItemSymbol"), project.GetPhotoList()->Count()) << "the symbols drawn again";
  const QStringList asked = prompts.Take();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(QString::fromUtf8("Die Orientierungsmessungen für das Projekt wurden verändert.")));
  EXPECT_EQ(Measurements(*project.GetImoList()), before);
  EXPECT_EQ(PhotoMeasurements(project), before);
  // The no takes back measurements and not object points: 5200 was stored when the number changed,
  // while 5201 never got that far.
  EXPECT_NE(project.GetCooList()->Find(5200u), nullptr) << "stored by the number change";
  EXPECT_EQ(project.GetCooList()->Find(5201u), nullptr);
}

// Every way out takes the control off the stack once and stops the
// observation; the program's end goes the same way.
TEST_F(ErgMessDialog, EveryWayOutEndsTheMeasurementOnce) {
  // The values also serve as offsets of the point numbers, so the measurements of one pass cannot
  // be mistaken for those of another.
  enum Way { Ok, CancelYes, CancelNo, CloseBox, Terminate, ProgramEnd, Delete };
  const VxPoint truth = *PointInThreePhotos();
  VxPhoto* photo = Photos()[0];
  for (Way way : {Ok, CancelYes, CancelNo, CloseBox, Terminate, ProgramEnd, Delete}) {
    SCOPED_TRACE(static_cast<int>(way));
    // All passes share one project. A measurement left in a photo by an earlier pass is taken over
    // here, before the count is read, and so does not disturb the comparison.
    project.CopyPhotoImoToImo(true);
    const int projectImos = project.GetImoList()->Count();
    CDlgErgMess* dialog = Open();
    QPointer<CDlgErgMess> watch(dialog);
    EXPECT_EQ(Controls(), controls + 1);
    EXPECT_EQ(measure.GetVwsBikoList().GetObserverCount(), 2) << "the window and its list";
    Number(dialog, 5300 + static_cast<unsigned int>(way));
    // One measurement is enough to count as a change, and the project's list then grows by 1 or
    // not at all.
    ASSERT_TRUE(Click(photo, truth.X, truth.Y, truth.Z));
    switch (way) {
      case Ok: Control<QPushButton>(dialog, "1")->click(); break;
      case CancelYes:
        VxPrompts::QueueAnswer(QStringLiteral("yes"));
        dialog->reject();
        break;
      case CancelNo:
        VxPrompts::QueueAnswer(QStringLiteral("no"));
        dialog->reject();
        break;
      case CloseBox:
        VxPrompts::QueueAnswer(QStringLiteral("no"));
        dialog->close();
        break;
      case Terminate:
        VxPrompts::QueueAnswer(QStringLiteral("no"));
        measure.NotifyTerminate();
        break;
      // The program's end and the plain deletion ask nothing and do not take the measurement into
      // the project.
      case ProgramEnd: CDlgModelessMeasure::EndAll(); break;
      case Delete: delete dialog; break;
    }
    RunDeferredDeletes();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(Controls(), controls);
    EXPECT_EQ(measure.GetVwsBikoList().GetObserverCount(), 0);
    // The four ways that ask have an answer queued above; OK, the program's end and the deletion
    // must not put the question.
    const bool asked = way == CancelYes || way == CancelNo || way == CloseBox || way == Terminate;
    EXPECT_EQ(prompts.Take().size(), asked ? 1 : 0);
    // The measurement reaches the project after OK and after a yes, and in no other case.
    const bool kept = way == Ok || way == CancelYes;
    EXPECT_EQ(project.GetImoList()->Count(), projectImos + (kept ? 1 : 0));
    if (way == CancelNo || way == CloseBox || way == Terminate)
      EXPECT_EQ(photo->FindImo(5300 + static_cast<unsigned int>(way)), nullptr);
  }
}

// An end request while the renumber dialog is up waits until it returns.
TEST_F(ErgMessDialog, AnEndRequestDuringTheRenumberDialogWaitsForIt) {
  CDlgErgMess* dialog = Open();
  QPointer<CDlgErgMess> watch(dialog);
  // Filled in by the timer while the renumber dialog is up, and checked once the click has
  // returned.
  bool aliveAfterRequest = false;
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [&, timer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    timer->stop();
    timer->deleteLater();
    // Queued for the question that comes later, after the renumber dialog has returned.
    VxPrompts::QueueAnswer(QStringLiteral("no"));
    measure.NotifyTerminate();
    // Gives an end that was merely posted the chance to run. The window must outlive this, because
    // its own handler is still waiting for the dialog.
    QCoreApplication::processEvents();
    // Take() also empties the record of prompts, so the single one counted at the end was asked
    // after this point.
    aliveAfterRequest = !watch.isNull() && prompts.Take().isEmpty();
    modal->close();
  });
  timer->start(10);
  Control<QPushButton>(dialog, "4043")->click();
  EXPECT_TRUE(aliveAfterRequest);
  RunDeferredDeletes();
  EXPECT_TRUE(watch.isNull());
  EXPECT_EQ(prompts.Take().size(), 1) << "asked once the renumber dialog had returned";
  EXPECT_EQ(Controls(), controls);
}

// Automatic measuring runs while the box is ticked and the target scanner
// window is open: after a measurement the device is asked to measure the
// targets at the point.
TEST_F(ErgMessDialog, AutomaticMeasuringNeedsTheTargetScannerWindow) {
  const VxPoint truth = *PointInThreePhotos();
  const std::vector<VxPhoto*> photos = Photos();
  CDlgErgMess* dialog = Open();
  Number(dialog, 5400);
  ASSERT_TRUE(Click(photos[0], truth.X, truth.Y, truth.Z));
  ASSERT_TRUE(Click(photos[1], truth.X, truth.Y, truth.Z));
  // Two measurements are there, but the box is not ticked yet.
  EXPECT_FALSE(dialog->CanRunAutoMeasure());
  screen->commands.clear();
  auto* box = Control<QCheckBox>(dialog, "4015");
  // Ticking opens the target scanner window and asks for a measurement at once, without waiting
  // for the next click. It goes to the photo measured last, the second one.
  box->click();
  EXPECT_TRUE(CDlgTargetscannerSingleton::IsDlgRunning());
  EXPECT_TRUE(dialog->CanRunAutoMeasure());
  ASSERT_EQ(screen->commands.size(), 1u);
  EXPECT_EQ(screen->commands[0].m_nValue, 1);
  EXPECT_EQ(screen->commands[0].m_nPhotoId, photos[1]->GetId());
  // Without the window the box is cleared on the next display.
  CDlgTargetscannerSingleton::DestroyWindow();
  QCoreApplication::processEvents();
  // With the window gone nothing is measured automatically, even though the box keeps its tick
  // until the next measurement refreshes the display.
  EXPECT_FALSE(dialog->CanRunAutoMeasure());
  ASSERT_TRUE(Click(photos[2], truth.X, truth.Y, truth.Z));
  EXPECT_FALSE(box->isChecked());
  // Still the one command from the ticking: the third click has not asked the device for another.
  EXPECT_EQ(screen->commands.size(), 1u);
  dialog->End();
}

// A second task pushed over the measurement hides the window; popping it
// shows the window again.
TEST_F(ErgMessDialog, AnotherTaskOnTopHidesTheWindow) {
  CDlgErgMess* dialog = Open();
  measure_test::RecordingTask task("T", &log);
  // The window has not ended here. It is hidden while its control lies below the new one, and it
  // takes no call to the window itself to bring it back.
  measure.SetControl(task.MakeControl(), true);
  EXPECT_FALSE(dialog->isVisible());
  measure.PopControl(false);
  EXPECT_TRUE(dialog->isVisible());
  dialog->End();
}

}  // namespace
