// The réseau measurement: its state machine, choosing photos and files, the
// walks through the measuring context for an analogue photo on a tablet and
// a digital sensor, cleaning, estimates, the automatic measurements and its
// lifetime.

#include "compute/rectify/VxReseauMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "compute/rectify/tests/support/ReseauScene.h"

namespace {

using measure_test::CallLog;
using measure_test::MakeReseauProject;
using measure_test::RecordingMeasure;
using measure_test::RecordingReseauMeasurement;
using measure_test::ReseauIds;
using measure_test::ScriptedDigitizer;
using measure_test::TabletPose;
using RM = VxReseauMeasurement;

// The tests walk the réseau measurement through choosing a photo, the pre-measurement and the
// measurement of the crosses, and compare the recorded dialog hooks, the step and the photo's
// transformations. The fixture supplies a project, a recording context and two scripted digitizers
// that pass clicks through the context to the measurement. Make() has to come before anything that
// uses rm, and Start() before the steps that NextStep() leads to. Photos and réseau files belong
// to the project, so changes to them outlast a measurement and are seen by the next one made in
// the same test.
class ReseauMeasurementTest : public ::testing::Test {
 protected:
  // The project lives in a folder of its own: finished photos write their
  // protocol into its log file.
  ReseauMeasurementTest()
      : folder(std::filesystem::temp_directory_path() / ("vexa-reseau-" + std::to_string(::getpid()) + "-" +
                                                         std::to_string(reinterpret_cast<uintptr_t>(this)))) {
    std::filesystem::create_directories(folder);
    // The name also decides where the protocol goes: site.log beside site.pro, which LogText()
    // reads.
    project->SetProjectFilename((folder / "site.pro").string().c_str());
    measure.SetProject(project.get());
    screen = new ScriptedDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
    tablet = new ScriptedDigitizer(&measure, VxDigitizer::CapsSerialTablet, &devices);
  }
  ~ReseauMeasurementTest() override {
    // The measurement goes first, while the context, the project and the folder it works with
    // still exist.
    rm.reset();
    // With an error code remove_all reports failure through it instead of throwing a filesystem
    // error, which would end the program when it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  RecordingReseauMeasurement& Make(bool withoutControl = false) {
    // The new measurement is constructed before the assignment destroys an old one, so for a
    // moment both would be attached to the context. Tests that make several therefore reset rm in
    // between. Clearing the log afterwards drops the hooks of construction.
    rm = std::make_unique<RecordingReseauMeasurement>(&measure, withoutControl, &log);
    log.clear();
    return *rm;
  }
  VxPhoto* Photo(unsigned int id) { return project->FindPhoto(id); }
  // Grid() and Canon() go by position, first and second in the project's list; files that tests
  // add must come behind them.
  VxReseauFile* Grid() { return project->GetReseaufileList()->First(); }
  VxReseauFile* Canon() { return project->GetReseaufileList()->First()->Next(); }
  const VxPoint& Cross(unsigned int id) { return *Grid()->GetCrossList().Find(id, 0); }

  std::filesystem::path folder;
  // The order of the members matters. The context takes the address of contextLog and so is
  // declared after it, and destruction in reverse order ends the measurement before the context
  // and the context before the project.
  std::unique_ptr<VxProject> project = MakeReseauProject();
  CallLog log;
  CallLog contextLog;
  CallLog devices;
  RecordingMeasure measure{&contextLog};
  ScriptedDigitizer* screen = nullptr;  // owned by the context
  ScriptedDigitizer* tablet = nullptr;
  std::unique_ptr<RecordingReseauMeasurement> rm;
};

// --- the state machine

TEST_F(ReseauMeasurementTest, StepsAndTheirDialogs) {
  struct Row {
    const char* before;  // calls that reach the step: S Start, N NextStep
    char call;           // S, N or P (PreviousStep)
    CallLog hooks;
    RM::eReseauMeasureStep step;
  };
  // The steps form a ring forwards but not backwards: NextStep leads from the cross measurement
  // round to the photo choice, while PreviousStep ends the measurement from there and does nothing
  // in the photo choice. Start leads to the photo choice from all four states, closing the open
  // dialog first, even if it is the same one.
  const Row rows[] = {
      {"", 'S', {"StartDlgReseauPhotoSelect"}, RM::ReseauStepPhotoSelect},
      {"S", 'S', {"StopDlgReseauPhotoSelect", "StartDlgReseauPhotoSelect"}, RM::ReseauStepPhotoSelect},
      {"SN", 'S', {"StopDlgReseauPreMeasure", "StartDlgReseauPhotoSelect"}, RM::ReseauStepPhotoSelect},
      {"SNN", 'S', {"StopDlgReseauMeasure", "StartDlgReseauPhotoSelect"}, RM::ReseauStepPhotoSelect},
      {"", 'N', {"StartDlgReseauPhotoSelect"}, RM::ReseauStepPhotoSelect},
      {"S", 'N', {"StopDlgReseauPhotoSelect", "StartDlgReseauPreMeasure 0"}, RM::ReseauStepPreMeasure},
      {"SN", 'N', {"StopDlgReseauPreMeasure", "StartDlgReseauMeasure"}, RM::ReseauStepMeasure},
      {"SNN", 'N', {"StopDlgReseauMeasure", "StartDlgReseauPhotoSelect"}, RM::ReseauStepPhotoSelect},
      {"", 'P', {}, RM::ReseauStepNone},
      {"S", 'P', {}, RM::ReseauStepPhotoSelect},
      {"SN", 'P', {"StopDlgReseauPreMeasure", "StartDlgReseauPhotoSelect"}, RM::ReseauStepPhotoSelect},
      {"SNN", 'P', {"StopDlgReseauMeasure"}, RM::ReseauStepNone},
  };
  // The return value is 1 even where the call changes nothing, as with PreviousStep before the
  // start, so the step has to be checked separately.
  auto call = [](RM& r, char c) { EXPECT_EQ(c == 'S' ? r.Start() : c == 'N' ? r.NextStep() : r.PreviousStep(), 1); };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.before) + " then " + row.call);
    // Cleared before each row, because all rows share the project and a Start in an earlier one
    // would have left it dirty.
    project->SetDirty(false);
    RecordingReseauMeasurement& r = Make();
    for (const char* c = row.before; *c; ++c) call(r, *c);
    // Drops the hooks of the calls that led to the step, leaving those of the call under test.
    log.clear();
    call(r, row.call);
    EXPECT_EQ(log, row.hooks);
    EXPECT_EQ(r.GetReseauMeasureStep(), row.step);
    if (row.call == 'S') {
      EXPECT_TRUE(project->IsDirty());
    }
    // Ends this row's measurement before the next one is built on the same context.
    rm.reset();
  }
}

TEST_F(ReseauMeasurementTest, RefusalsWithoutProjectFileOrFreeId) {
  // No project: every step asks for one and stays.
  VxMeasure bare;
  // The true keeps the context without a project. With false the constructor would make and bind
  // one, as the lifetime test at the end shows.
  RecordingReseauMeasurement withoutProject(&bare, true, &log);
  log.clear();
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(k == 0 ? withoutProject.Start() : k == 1 ? withoutProject.NextStep() : withoutProject.PreviousStep(), 1);
  EXPECT_EQ(log, (CallLog{"DlgNoValidProject", "DlgNoValidProject", "DlgNoValidProject"}));
  EXPECT_EQ(withoutProject.GetReseauMeasureStep(), RM::ReseauStepNone);
  log.clear();

  // No valid réseau file: nothing is prepared or edited.
  RecordingReseauMeasurement& r = Make();
  r.GuiSelectPhoto(9);  // the default réseau file cannot be read here: the dummy
  ASSERT_EQ(r.GetReseaufile(), measure.GetDummyReseaufile());
  EXPECT_EQ(r.IsValidReseaufile(), 0);
  // The mode is passed in to be filled; a refusal has to leave this value as it was.
  RM::ePreReseaumode mode = RM::PreReseauDigital;
  log.clear();
  EXPECT_EQ(r.PreparePreReseaumeasure(mode), 0);
  EXPECT_EQ(r.GuiEditPhotoToProject(), 0);
  EXPECT_EQ(r.GuiEditPhotoAsExternToProject(), 0);
  EXPECT_EQ(log, (CallLog{"DlgNoReseaufileSelected", "DlgNoReseaufileSelected", "DlgNoReseaufileSelected"}));
  EXPECT_EQ(mode, RM::PreReseauDigital);
  EXPECT_EQ(Photo(9), nullptr);

  // An external photo needs a free id.
  r.GuiNextReseaufile();
  EXPECT_EQ(r.GetReseaufile(), Grid());
  // The first call creates photo 9 and thereby takes the id, so the same call a few lines on is
  // refused.
  EXPECT_EQ(r.GuiEditPhotoAsExternToProject(), 1);
  ASSERT_NE(Photo(9), nullptr);
  EXPECT_TRUE(Photo(9)->IsExtern());
  log.clear();
  EXPECT_EQ(r.GuiEditPhotoAsExternToProject(), 0);
  EXPECT_EQ(log, CallLog{"DlgNonExternPhotoExist"});
}

TEST_F(ReseauMeasurementTest, ChoosingPhotosAndFiles) {
  RecordingReseauMeasurement& r = Make();
  EXPECT_EQ(r.GetReseauPhoto(), Photo(ReseauIds::GridPhoto)) << "the first photo without pre-transformation";
  EXPECT_EQ(r.GetReseaufile(), Grid());
  EXPECT_EQ(r.GetCross1(), 1u) << "the corner crosses";
  EXPECT_EQ(r.GetCross2(), 25u);
  EXPECT_FALSE(r.IsDigitalCameraReseau());

  // There are three photos and the walk starts at 1, so four steps give 2, 3, 1, 2. Two steps back
  // from 2 then pass 1 and wrap to 3.
  std::vector<unsigned int> walk;
  for (int k = 0; k < 4; ++k) {
    r.GuiNextPhoto();
    walk.push_back(r.GetReseauPhoto()->GetId());
  }
  EXPECT_EQ(walk, (std::vector<unsigned int>{2, 3, 1, 2}));
  r.GuiPrevPhoto();
  r.GuiPrevPhoto();
  EXPECT_EQ(r.GetReseauPhoto()->GetId(), 3u) << "wraps to the last";

  // The digital camera's réseau comes from the image data.
  r.matchingReseau = Canon();
  r.GuiSelectPhoto(ReseauIds::CanonPhoto);
  EXPECT_EQ(r.GetReseaufile(), Canon());
  EXPECT_TRUE(r.IsDigitalCameraReseau());
  EXPECT_EQ(r.GetCross1(), 11u);
  EXPECT_EQ(r.GetCross2(), 22u);
  r.GuiNextReseaufile();
  EXPECT_EQ(r.GetReseaufile(), Grid()) << "wraps to the first";
  EXPECT_EQ(std::string(r.GetTemplatePhoto().GetReseauData().GetName().chars()), "grid.res");
  r.GuiPrevReseaufile();
  EXPECT_EQ(r.GetReseaufile(), Canon());

  // The user picks the crosses.
  r.GuiNextReseaufile();
  unsigned int c1 = 7, c2 = 19;
  r.GuiSelectReseaucrosses(c1, c2);
  EXPECT_EQ(c1, 7u);
  EXPECT_EQ(c2, 19u);
  EXPECT_EQ(r.GetSelectedReseauCrosses(), 2);
  // Loading the file afresh would otherwise propose the corner crosses 1 and 25 again.
  r.LoadReseaufile("grid.res", 1);
  EXPECT_EQ(r.GetCross1(), 7u) << "two selected crosses stay";

  // The project's switch for the automatic cross measurement.
  EXPECT_EQ(r.GetProjectSettingAutoMeasureCross(), 1);
  r.SetProjectSettingAutoMeasureCross(0);
  // The switch is kept in this project setting, so it belongs to the project and not to the
  // measurement object.
  EXPECT_EQ(project->GetProjectSettings().m_nNoKeywordSetting, 0);
}

// A photo names its réseau by name and sub id; selecting the photo takes
// that réseau even where the image data would suggest another one, or none.
TEST_F(ReseauMeasurementTest, APhotosStoredReseauIsTakenByItsName) {
  // A copy under the same name, differing in sub id and comment, so the name alone no longer
  // decides which réseau is meant.
  VxReseauFile second(*Canon());
  second.SetSubId(2);
  second.SetComment(String("Vollformat, zweites Gehäuse"));
  // From here on the entry returned by the list is used, since the selection is compared by
  // address.
  VxReseauFile* other = project->GetReseaufileList()->Add(second);
  ASSERT_NE(other, nullptr);
  RecordingReseauMeasurement& r = Make();
  const struct {
    const char* what;
    unsigned int sub;
    VxReseauFile* matching;
    VxReseauFile* expected;
  } cases[] = {
      {"image data give nothing", 0, nullptr, Canon()},
      {"image data suggest the other sub id", 0, other, Canon()},
      {"the second sub id", 2, nullptr, other},
  };
  // One measurement serves all rows, so selecting the same photo again must look at its réseau
  // description anew and not keep the choice of the previous row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Photo(ReseauIds::CanonPhoto)->SetReseauData(VxReseauDataDesc("Canon EOS 5D", c.sub));
    r.matchingReseau = c.matching;
    log.clear();
    r.GuiSelectPhoto(ReseauIds::CanonPhoto);
    EXPECT_EQ(r.GetReseaufile(), c.expected);
    EXPECT_EQ(r.GetTemplatePhoto().GetReseauData().GetId(), c.sub);
    EXPECT_EQ(std::string(r.GetTemplatePhoto().GetReseauData().GetName().chars()), "Canon EOS 5D");
    EXPECT_EQ(r.GetCross1(), 11u);
  }
  // A name the project does not hold still goes by its kind: an unknown one
  // to the image data.
  Photo(ReseauIds::CanonPhoto)->SetReseauData(VxReseauDataDesc("Nikon D3", 0));
  r.matchingReseau = other;
  r.GuiSelectPhoto(ReseauIds::CanonPhoto);
  EXPECT_EQ(r.GetReseaufile(), other);
}

TEST_F(ReseauMeasurementTest, RestoringUndoesTheEditButKeepsTheObservations) {
  VxPhoto* photo = Photo(ReseauIds::GridPhoto);
  photo->AddImo(VxPoint(4, 1.0, 2.0), NoBikoConversion);
  photo->AddVxspTrafo(VxVxspTrafo(), true);
  RecordingReseauMeasurement& r = Make();
  r.Start();
  r.NextStep();  // the restore point
  // From here to the added measurement the photo is changed behind the restore point; each of
  // these edits has to be gone after restoring.
  photo->SetActiveFlag(0);
  photo->SetRotation(3);
  photo->SetDigiRegion(VxRegion(1, 2, 3, 4));
  VxTrafo2d helmert;
  // An identity maps points onto themselves but still has a type, so the type is what shows
  // whether the transformation was removed.
  helmert.SetIdent();
  photo->SetReseauPreTrafo(helmert);
  photo->AddMeasure(VxPoint(1, 5.0, 5.0), NoBikoConversion);

  EXPECT_EQ(r.RestorePhotoInProject(), 1);
  EXPECT_TRUE(photo->IsInactive());
  EXPECT_EQ(photo->GetRotation(), 0);
  EXPECT_EQ(photo->GetReseauPreTrafo().GetType(), VxTrafo2DNone);
  EXPECT_DOUBLE_EQ(photo->GetDigiRegion().Right(), 0.0);
  EXPECT_EQ(photo->CountMeasure(), 0);
  EXPECT_NE(photo->FindImo(4), nullptr) << "observations stay";
  EXPECT_EQ(photo->GetVxspList()->Count(), 1) << "rectification planes stay";
}

// --- the walks through the measuring context

class ReseauWalkTest : public ReseauMeasurementTest {
 protected:
  std::string LogText() {
    // If the file cannot be opened the text comes back empty, and the searches in it fail instead
    // of the reading.
    std::ifstream in(folder / "site.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // As a tablet reports a point: with the photo that lies there.
  bool ClickOnTablet(TabletPose& pose, const VxPoint& reseau) {
    const VxPoint p = pose.OnTablet(reseau);
    const VxPhoto* at = tablet->FindPhotoAtPos(p, true);
    // Photo id 0 stands for a position where no photo was found.
    return tablet->ClickPixel(at ? at->GetId() : 0, p.X, p.Y);
  }
};

TEST_F(ReseauWalkTest, AnalogPhotoOnATablet) {
  const double sigma = 0.002;
  TabletPose pose(1, 120.0, 120.0, sigma);  // a quarter turn
  VxPhoto* photo = Photo(ReseauIds::GridPhoto);
  RecordingReseauMeasurement& r = Make();
  r.Start();
  r.NextStep();
  EXPECT_EQ(r.GetPreReseauMode(), RM::PreReseauAnalog);
  EXPECT_EQ(r.GetPreReseauMeasureStep(), RM::PreStepSizeMark1);
  EXPECT_EQ(measure.GetControl().GetMode(), MeasModePreReseauSize);
  EXPECT_TRUE(measure.IsDigitizerEnabled());
  EXPECT_TRUE(tablet->IsStarted());

  // The size marks: the corners of the photo.
  log.clear();
  // Two opposite corners of a 50 by 50 photo are enough to give its extent on the tablet.
  EXPECT_FALSE(ClickOnTablet(pose, VxPoint(0, -25.0, -25.0)));
  EXPECT_FALSE(ClickOnTablet(pose, VxPoint(0, 25.0, 25.0)));
  EXPECT_EQ(log, (CallLog{"UpdateDlgReseauPreMeasure 0", "ShowStepDlgReseauPreMeasure 1", "UpdateDlgReseauPreMeasure 1",
                          "ShowStepDlgReseauPreMeasure 4"}));
  EXPECT_TRUE(photo->IsActive());
  EXPECT_TRUE(Photo(ReseauIds::CoveredPhoto)->IsInactive()) << "it lay where the new photo lies";
  EXPECT_TRUE(Photo(ReseauIds::CanonPhoto)->IsInactive());
  // The photo's centre lies at 120 and its half width is 25, so the left edge is at 95; the
  // quarter turn does not change the extent of a square.
  EXPECT_NEAR(photo->GetDigiRegion().Left(), 95.0, 0.01);
  EXPECT_EQ(measure.GetControl().GetMode(), MeasModePreReseauCross);
  EXPECT_EQ(measure.GetControl().GetAssignedMeasId(), 1u);

  // Crosses 1 and 25, then the measurement of all crosses.
  log.clear();
  EXPECT_FALSE(ClickOnTablet(pose, Cross(1)));
  EXPECT_EQ(measure.GetControl().GetAssignedMeasId(), 25u);
  EXPECT_FALSE(ClickOnTablet(pose, Cross(25)));
  EXPECT_EQ(log, (CallLog{"UpdateDlgReseauPreMeasure 4", "ShowStepDlgReseauPreMeasure 5", "UpdateDlgReseauPreMeasure 5",
                          "StopDlgReseauPreMeasure", "StartDlgReseauMeasure"}));
  EXPECT_EQ(r.GetReseauMeasureStep(), RM::ReseauStepMeasure);
  const VxMeasureControl& control = measure.GetControl();
  EXPECT_EQ(control.GetMode(), MeasModeReseau);
  EXPECT_DOUBLE_EQ(control.GetReseauMaxDist(), 0.2);
  EXPECT_TRUE(control.IsReseauAsk());
  EXPECT_EQ(photo->GetRotation(), 1);
  EXPECT_EQ(photo->GetReseauPreTrafo().GetType(), VxTrafo2DHelmert);

  // A cross 0.3 mm off: only with the warning accepted.
  VxPoint far(Cross(13));
  // 0.3 exceeds the maximum distance of 0.2 set in the control, which leads to warning 7.
  // Declined, the point is dropped; accepted, it is stored although it is off.
  far.X += 0.3;
  EXPECT_FALSE(ClickOnTablet(pose, far));
  EXPECT_EQ(measure.warningCodes, (std::vector<int>{7}));
  EXPECT_EQ(photo->FindMeasure(13), nullptr);
  measure.warningAnswer = true;
  EXPECT_FALSE(ClickOnTablet(pose, far));
  EXPECT_NE(photo->FindMeasure(13), nullptr);
  measure.warningAnswer = false;
  // Cross 13 is now stored in the wrong place and comes up again in the loop below, where this
  // answer lets the good point replace it.
  measure.doubleMeasureAnswer = DblMeasReplace;

  // Crosses 1 and 25 are already there from the pre-measurement, so these 23 clicks bring the
  // count to 25.
  for (unsigned int id = 2; id <= 24; ++id) EXPECT_FALSE(ClickOnTablet(pose, Cross(id)));
  ASSERT_EQ(photo->CountMeasure(), 25);
  EXPECT_EQ(r.GetActualTrafo(), VxTrafo2DPolynom) << "the suggestion for 25 crosses";
  double dx = 0, dy = 0;
  r.GetMediumError(dx, dy);
  EXPECT_LT(dx, 1.5 * sigma);
  EXPECT_LT(dy, 1.5 * sigma);
  for (const VxPoint* m = photo->FirstMeasure(); m; m = m->Next()) {
    // A stored measurement needs just the main transformation to reach the réseau, whereas the raw
    // tablet point at the end of the test goes through the full conversion.
    VxPoint mapped(*m);
    photo->GetReseauMainTrafo().Transform(&mapped);
    EXPECT_NEAR(mapped.X, Cross(m->GetId()).X, 3 * sigma) << m->GetId();
    EXPECT_NEAR(mapped.Y, Cross(m->GetId()).Y, 3 * sigma) << m->GetId();
  }

  // Finishing writes the protocol and empties the measurements but leaves the transformations in
  // the photo, so points can still be converted afterwards.
  EXPECT_EQ(r.FinishPhotoInProject(), 1);
  EXPECT_EQ(photo->GetRotation(), 1);
  EXPECT_TRUE(photo->IsActive());
  EXPECT_EQ(photo->CountMeasure(), 0);
  EXPECT_EQ(photo->GetReseauPolyInv().GetType(), VxTrafo2DPolynom);
  const std::string text = LogText();
  EXPECT_NE(text.find("RÉSEAU MAINTRAFO\nPhoto       : 1 - grid photo\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Trafo       : Polynomial\n"), std::string::npos);
  // A tablet point far from every photo region of a digitized photo now
  // lands in photo 1's measurement through its transformations.
  VxPoint image = pose.OnTablet(Cross(7));
  photo->ConvertBiko(&image, PixelToBiko);
  EXPECT_NEAR(image.X, Cross(7).X, 3 * sigma);
  EXPECT_NEAR(image.Y, Cross(7).Y, 3 * sigma);
}

TEST_F(ReseauWalkTest, DigitalSensorFromItsPixelExtent) {
  VxPhoto* photo = Photo(ReseauIds::CanonPhoto);
  RecordingReseauMeasurement& r = Make();
  r.matchingReseau = Canon();
  r.GuiSelectPhoto(ReseauIds::CanonPhoto);
  r.Start();
  r.NextStep();
  EXPECT_EQ(r.GetPreReseauMode(), RM::PreReseauDigitalSensor);
  EXPECT_EQ(r.GetPreReseauMeasureStep(), RM::PreStepFirstPoint);
  EXPECT_FALSE(r.CanAutoMeasureCrossBelowMouse());
  EXPECT_TRUE(screen->IsStarted());
  EXPECT_NE(std::find(devices.begin(), devices.end(), "20:show 2"), devices.end());

  // Pixel coordinates start at 0, so the last column and row are one less than the width and
  // height.
  const double w = ReseauIds::CanonWidth - 1.0, h = ReseauIds::CanonHeight - 1.0;
  screen->photoSizePoints = {VxPoint(0, 0.0, 0.0), VxPoint(0, w, h)};
  // The first click near the upper left corner.
  EXPECT_FALSE(screen->ClickPixel(ReseauIds::CanonPhoto, 15.0, h - 20.0));
  // The digitizer supplies the two extent points by itself. The global beep setting is 0 while it
  // does so and has to be 1 again afterwards.
  EXPECT_EQ(screen->beepAtPhotoSize, 0) << "no beeps for the digitizer's own points";
  EXPECT_EQ(sVxGeneralVexaSettings.Get().m_nBeepOnMeasure, 1) << "restored";
  EXPECT_EQ(r.GetReseauMeasureStep(), RM::ReseauStepMeasure);
  EXPECT_EQ(measure.GetControl().GetMode(), MeasModeReseau);
  EXPECT_DOUBLE_EQ(photo->GetDigiRegion().Right(), w);

  // Crosses 11 (upper left) and 22 at their calibrated positions, 12 and
  // 21 from the other corners, and a main transformation from them.
  ASSERT_EQ(photo->CountMeasure(), 4);
  for (unsigned int id : {11u, 12u, 21u, 22u}) EXPECT_NE(photo->FindMeasure(id), nullptr) << id;
  EXPECT_DOUBLE_EQ(photo->FindMeasure(11)->X, -18.0);
  EXPECT_EQ(photo->GetReseauPreTrafo().GetType(), VxTrafo2DHelmert);
  EXPECT_EQ(photo->GetReseauMainTrafo().GetType(), VxTrafo2DAffin);
  // The lower right pixel must land on the lower right sensor corner (18, -12), so y grows upwards
  // in both systems.
  VxPoint corner(0, w, 0.0);
  photo->ConvertBiko(&corner, PixelToBiko);
  EXPECT_NEAR(corner.X, 18.0, 0.01);
  EXPECT_NEAR(corner.Y, -12.0, 0.01);

  // The on-screen digitizer measures all crosses by itself.
  screen->autoCrossPoints = {VxPoint(0, 0.0, h), VxPoint(0, w, h), VxPoint(0, 0.0, 0.0), VxPoint(0, w, 0.0)};
  screen->beepAtCommand.clear();
  measure.doubleMeasureAnswer = DblMeasReplace;
  EXPECT_EQ(r.DoAutoMeasureCross(), 1);
  EXPECT_EQ(photo->GetReseauMainTrafo().GetType(), VxTrafo2DHelmert);
  ASSERT_FALSE(screen->beepAtCommand.empty());
  EXPECT_EQ(screen->beepAtCommand.back(), 0);
  EXPECT_EQ(sVxGeneralVexaSettings.Get().m_nBeepOnMeasure, 1);
  EXPECT_TRUE(measure.GetControl().IsReseauAsk());
  EXPECT_EQ(photo->CountMeasure(), 4);
}

// --- cleaning

TEST_F(ReseauMeasurementTest, WrongCrossesGoWorstFirst) {
  RecordingReseauMeasurement& r = Make();
  VxPhoto* photo = r.GetReseauPhoto();
  // Residuals of at most 2 µm, and two crosses 60 and 40 µm off.
  for (const VxPoint* c = Grid()->GetCrossList().First(); c; c = c->Next()) {
    VxPoint m(*c);
    const unsigned int id = c->GetId();
    // The remainder runs from 0 to 4, which gives offsets from -0.002 to 0.002. Cross 8 has 56 % 5
    // = 1, so -0.001 and with the gross error 0.059; cross 17 gets -0.001 - 0.04 = -0.041 in y.
    m.X += 0.001 * static_cast<double>((id * 7) % 5) - 0.002;
    m.Y += 0.001 * static_cast<double>((id * 3) % 5) - 0.002;
    if (id == 8) m.X += 0.06;
    if (id == 17) m.Y -= 0.04;
    photo->AddMeasure(m, NoBikoConversion);
  }
  r.SetActualTrafo(VxTrafo2DAffin);
  EXPECT_EQ(r.IsUserSelected(), 0);
  EXPECT_EQ(r.GetMaxError(), 8u);

  // Explicit limits above the worst residual keep it.
  EXPECT_EQ(r.DeleteWrongMeasuredCrossesWithMaxError(1.0, 1.0), 0);
  // Limit 0: three times the axis' root mean square.
  double dx = 0, dy = 0;
  r.GetMediumError(dx, dy);
  const VxPoint* worst = photo->FindMeasure(8);
  // Makes sure the automatic limit can catch the cross. A single error of 0.06 among 25 points
  // gives a root mean square of roughly 0.06 / 5 = 0.012, so the limit is around 0.036. The
  // pointer must not be used after the deletion below.
  ASSERT_GT(std::fabs(worst->Dx), 3 * dx);
  EXPECT_EQ(r.DeleteWrongMeasuredCrossesWithMaxError(0.0, 0.0), 1);
  EXPECT_EQ(photo->FindMeasure(8), nullptr);
  // One call removes one cross, the worst, so cross 17 needs a second call. The third finds just
  // the small residuals and returns 0, leaving 25 - 2 = 23.
  EXPECT_EQ(r.DeleteWrongMeasuredCrosses(), 1);
  EXPECT_EQ(photo->FindMeasure(17), nullptr);
  EXPECT_EQ(photo->CountMeasure(), 23);
  EXPECT_EQ(r.DeleteWrongMeasuredCrosses(), 0);
}

// --- estimates

TEST_F(ReseauMeasurementTest, EstimateInTheMeasurementIsTheNearestCross) {
  RecordingReseauMeasurement& r = Make();
  r.Start();
  r.NextStep();
  // Moves on without measuring the size marks or the two crosses, which is why the photo has no
  // transformations here.
  r.NextStep();
  ASSERT_EQ(r.GetReseauMeasureStep(), RM::ReseauStepMeasure);
  // Photo 1 without transformations: its image coordinates are the
  // tablet's. The jump command asks the estimate through the control.
  tablet->commands.clear();
  EXPECT_FALSE(tablet->ClickPixel(ReseauIds::GridPhoto, -9.7, 0.2, 'X'));
  ASSERT_EQ(tablet->commands.size(), 1u);
  EXPECT_EQ(tablet->commands[0].m_nKind, MagnifierMoveToPoint);
  // The jump goes to the coordinates of the cross itself, not to the clicked position (-9.7, 0.2).
  EXPECT_DOUBLE_EQ(tablet->commands[0].m_Point.X, Cross(12).X);
  EXPECT_DOUBLE_EQ(tablet->commands[0].m_Point.Y, Cross(12).Y);
}

TEST_F(ReseauMeasurementTest, EstimatesInThePreMeasurement) {
  // A réseau of two crosses; its region decides the diagonal.
  auto* file = new VxReseauFile();
  file->SetName(String("two.res"));
  file->GetCrossList().Add(new VxPoint(1, -15.0, 10.0));
  file->GetCrossList().Add(new VxPoint(2, 15.0, -10.0));
  // The list takes over the file, but the pointer stays in use: the rows below change its region
  // between measurements.
  project->GetReseaufileList()->Add(file);
  VxPhoto* edit = Photo(ReseauIds::GridPhoto);
  edit->SetReseauData(VxReseauDataDesc("two.res", 0));
  // Another photo of that réseau, its digitized width in the row.
  auto* other = new VxPhoto(7);
  other->SetReseauData(VxReseauDataDesc("two.res", 0));
  VxMatrix scale(3, 3);
  // A pixel is 0.01 wide and the origin is shifted by (-16, -5). Cross 1 at (-15, 10) therefore
  // lies at pixel ((-15 + 16) / 0.01, (10 + 5) / 0.01) = (100, 1500) in the other photo.
  const double s[9] = {0.01, 0, -16.0, 0, 0.01, -5.0, 0, 0, 1};
  scale.Set(s, 3, 3);
  VxTrafo2d main;
  main.SetFromMatrix(scale, VxTrafo2DHelmert);
  other->SetReseauMainTrafo(main);
  project->GetPhotoList()->Add(other);

  const VxRegion pixels(0.0, 0.0, 3000.0, 2000.0);
  // Corner-based: the réseau region onto the pixel extent.
  auto byCorners = [&](const VxRegion& r, const VxPoint& c) {
    // With the region of diagonal 46 and cross 1 this gives x = (-15 + 18.4) / 36.8 * 3000, about
    // 277, and y = (10 + 13.8) / 27.6 * 2000, about 1725. With the film region it is about (214,
    // 1870).
    return VxPoint(0, (c.X - r.Left()) / r.Width() * 3000.0, (c.Y - r.Bottom()) / r.Height() * 2000.0);
  };
  auto byOther = [&](const VxPoint& c) {
    VxPoint p(c);
    other->ConvertBiko(&p, BikoToPixel);
    return p;
  };
  // The names are the diagonals: 38.4 by 28.8 gives the root of 2304, which is 48, and 36.8 by
  // 27.6 gives the root of 2116, which is 46.
  const VxRegion diagonal48(-19.2, -14.4, 19.2, 14.4), diagonal46(-18.4, -13.8, 18.4, 13.8);
  const VxRegion film(-17.5, -11.5, 17.5, 11.5);
  const VxPoint& cross1 = *file->GetCrossList().First();
  struct Row {
    const char* name;
    VxRegion region;
    double otherWidth;  // 0: no such photo
    VxPoint expected;
  };
  // The first two rows decide by the diagonal alone. In the others a second photo of the same
  // réseau offers its transformation: 3090 against 3000 pixels is near enough for it to be used,
  // 3180 is not, and the estimate falls back to the corners.
  const Row rows[] = {
      {"diagonal 48.0: the film region", diagonal48, 0.0, byCorners(film, cross1)},
      {"diagonal 46.0: its own region", diagonal46, 0.0, byCorners(diagonal46, cross1)},
      {"another photo 3 % wider", diagonal46, 3090.0, byOther(cross1)},
      {"another photo 6 % wider", diagonal46, 3180.0, byCorners(diagonal46, cross1)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    file->SetPhotoRegion(row.region);
    other->SetDigiRegion(VxRegion(0.0, 0.0, row.otherWidth, 2000.0));
    // With width 0 the other photo also loses its transformation, so it cannot serve as a model.
    other->SetReseauMainTrafo(row.otherWidth > 0 ? main : VxTrafo2d());
    RecordingReseauMeasurement& r = Make();
    r.GuiSelectPhoto(ReseauIds::GridPhoto);
    r.Start();
    r.NextStep();
    ASSERT_EQ(r.GetReseauMeasureStep(), RM::ReseauStepPreMeasure);
    VxMeasureControl control;
    // Without a pixel extent there is nothing to map the réseau onto, so the estimate is refused.
    EXPECT_EQ(r.LnkHdlEstimateBiko(&control), 0) << "no pixel extent";
    r.pixelSizeKnown = true;
    r.pixelSize = pixels;
    ASSERT_EQ(r.LnkHdlEstimateBiko(&control), 1);
    EXPECT_NEAR(control.GetEstimatedPoint().X, row.expected.X, 1e-6);
    EXPECT_NEAR(control.GetEstimatedPoint().Y, row.expected.Y, 1e-6);
    rm.reset();
  }

  // Turned by a quarter: the pixel corners' order moves on; a target
  // outside the extent is kept inside it.
  file->SetPhotoRegion(diagonal46);
  other->SetReseauMainTrafo(VxTrafo2d());
  RecordingReseauMeasurement& r = Make();
  r.GuiSelectPhoto(ReseauIds::GridPhoto);
  r.Start();
  r.NextStep();
  r.pixelSizeKnown = true;
  r.pixelSize = pixels;
  r.pixelRotation = 1;
  VxMeasureControl control;
  ASSERT_EQ(r.LnkHdlEstimateBiko(&control), 1);
  const VxPoint straight = byCorners(diagonal46, cross1);
  // Unturned, the estimate would lie near x = 277; a shift of more than 100 pixels shows that the
  // rotation was taken into account.
  EXPECT_GT(std::fabs(control.GetEstimatedPoint().X - straight.X), 100.0);
  // The limits are one pixel inside the extent of 3000 by 2000.
  EXPECT_GE(control.GetEstimatedPoint().X, 1.0);
  EXPECT_LE(control.GetEstimatedPoint().X, 2999.0);
  EXPECT_GE(control.GetEstimatedPoint().Y, 1.0);
  EXPECT_LE(control.GetEstimatedPoint().Y, 1999.0);
}

// --- the réseau of a digital photo from its pixel size

TEST_F(ReseauMeasurementTest, DigitalReseauFromThePixelSize) {
  VxReseauFile file;
  file.SetName(String("camera 4000"));
  // 36 over 4000 pixels and 27 over 3000 both give 0.009 per pixel, so the pixels are square.
  file.CreateDigitalFormat(4000, 3000, 36.0, 27.0);
  VxPhoto* photo = Photo(ReseauIds::CanonPhoto);
  // Both rotations start out different from 0, so the reset is visible. The old photo rotation is
  // handed back through the second argument, the other one is simply cleared.
  photo->SetRotation(2);
  photo->SetDigPictRot(1);

  RecordingReseauMeasurement automatic(&measure, true, &log);
  int rotation = -1;
  ASSERT_TRUE(automatic.DoDigitalAutoReseauMeasurement(photo, rotation, &file));
  EXPECT_EQ(rotation, 2);
  EXPECT_EQ(photo->GetRotation(), 0);
  EXPECT_EQ(photo->GetDigPictRot(), 0);
  EXPECT_TRUE(photo->IsActive());
  EXPECT_EQ(photo->GetDigitizerId(), VxDigitizer::DigitalPhotoDigitizerId);
  EXPECT_EQ(std::string(photo->GetReseauData().GetName().chars()), "camera 4000");
  EXPECT_DOUBLE_EQ(photo->GetDigiRegion().Right(), 3999.0);
  EXPECT_DOUBLE_EQ(photo->GetDigiRegion().Top(), 2999.0);
  EXPECT_EQ(photo->GetReseauPreTrafo().GetType(), VxTrafo2DHelmert);
  EXPECT_EQ(photo->GetReseauMainTrafo().GetType(), VxTrafo2DAffin);
  // The corner measurements serve to compute the transformations and are removed again.
  EXPECT_EQ(photo->CountMeasure(), 0);
  // The pixel corners land on the sensor's corner crosses.
  struct Corner {
    unsigned int id;
    double px, py;
  };
  for (const Corner& c : {Corner{11, 0, 2999}, Corner{12, 3999, 2999}, Corner{21, 0, 0}, Corner{22, 3999, 0}}) {
    VxPoint p(0, c.px, c.py);
    photo->ConvertBiko(&p, PixelToBiko);
    const VxPoint* cross = file.GetCrossList().Find(c.id, 0);
    EXPECT_NEAR(p.X, cross->X, 1e-6) << c.id;
    EXPECT_NEAR(p.Y, cross->Y, 1e-6) << c.id;
  }
}

TEST_F(ReseauMeasurementTest, DigitalReseauRefusesAndChangesNothing) {
  VxReseauFile noPixels = measure_test::MakeGridReseau();
  struct Row {
    const char* name;
    unsigned int photoId;  // 0: none
    // The flag is inverted: 0 means active and 1 inactive, so the row with the active photo is the
    // one with 0.
    int activeFlag;
    VxReseauFile* file;
  };
  const Row rows[] = {
      {"an active photo", ReseauIds::CanonPhoto, 0, Canon()},
      {"an analogue photo", ReseauIds::GridPhoto, 1, Canon()},
      {"no photo", 0, 1, Canon()},
      {"a réseau without pixel size", ReseauIds::CanonPhoto, 1, &noPixels},
      {"no réseau", ReseauIds::CanonPhoto, 1, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VxPhoto* photo = row.photoId ? Photo(row.photoId) : nullptr;
    if (photo) {
      photo->SetActiveFlag(row.activeFlag);
      // A rotation other than 0 would be lost if the function reset the photo before refusing it.
      photo->SetRotation(3);
    }
    RecordingReseauMeasurement automatic(&measure, true, &log);
    int rotation = -1;
    EXPECT_FALSE(automatic.DoDigitalAutoReseauMeasurement(photo, rotation, row.file));
    // The output argument keeps its starting value when the measurement is refused.
    EXPECT_EQ(rotation, -1);
    if (photo) {
      EXPECT_EQ(photo->GetRotation(), 3);
      EXPECT_EQ(photo->GetActiveFlag(), row.activeFlag);
      EXPECT_EQ(photo->GetReseauPreTrafo().GetType(), VxTrafo2DNone);
      EXPECT_EQ(photo->CountMeasure(), 0);
    }
  }
}

// --- lifetime

TEST_F(ReseauMeasurementTest, TheTerminateWalkDeletesTheMeasurement) {
  // The flag lives outside the object, because the object can no longer be asked once it is gone.
  bool destroyed = false;
  // Allocated without an owner, since the terminate notification deletes it. The test must neither
  // delete it nor use it after that call.
  auto* self = new RecordingReseauMeasurement(&measure, false, &log);
  self->destroyed = &destroyed;
  // The context's own control and the one the measurement has put on top.
  ASSERT_EQ(measure.VxMeasureControlStack::Count(), 2);
  measure.NotifyTerminate();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), 1) << "its control went with it";
  // The project was bound by the fixture, not made by the measurement, so it outlives it.
  EXPECT_TRUE(measure.IsProjectValid());
}

TEST(VxReseauMeasurementLifetime, AProjectOfItsOwnWhenTheContextHasNone) {
  CallLog log;
  VxMeasure measure;
  {
    // The inner block ends the measurement while the context lives on, so the context can be
    // checked afterwards.
    RecordingReseauMeasurement r(&measure, false, &log);
    ASSERT_TRUE(measure.IsProjectValid()) << "made and bound";
    // The new project holds no photos, so there is none to edit; the template photo stands ready
    // with the first id.
    EXPECT_EQ(r.GetReseauPhoto(), nullptr);
    EXPECT_EQ(r.GetTemplatePhoto().GetId(), 1u) << "a new photo for the empty project";
    r.Start();
    EXPECT_EQ(r.GetReseauMeasureStep(), RM::ReseauStepPhotoSelect);
  }
  EXPECT_FALSE(measure.IsProjectValid()) << "the project went with its owner";
  EXPECT_EQ(measure.VxMeasureControlStack::Count(), 1);
}

}  // namespace
