// The measuring context: the application's instance, ids, photo tests,
// réseau and camera files, storing measurements and double measurements.

#include "compute/rectify/VxMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "compute/rectify/tests/MeasureContextFixture.h"

namespace {

using measure_test::CallLog;
using measure_test::MeasureContextTest;
using measure_test::RecordingMeasure;

// The query is a plain function pointer that may be null, so it is tested before the call. No
// query and a context without a project both give false.
bool ApplicationContextWithProject() {
  const auto query = VxMeasureControlStack::GetApplicationContextQuery();
  return query && query();
}

TEST(VxMeasureInstance, NewestRegistersAndOnlyTheRegisteredOneUnregisters) {
  // The registration is process-wide, so this only holds if earlier tests have destroyed their
  // contexts. ASSERT stops here, because the later comparisons would mean nothing otherwise.
  ASSERT_EQ(VxMeasure::GetInstance(), nullptr);
  // Older first.
  auto older = std::make_unique<VxMeasure>();
  auto newer = std::make_unique<VxMeasure>();
  EXPECT_EQ(VxMeasure::GetInstance(), newer.get());
  {
    // The copy dies at the end of this block. Its destructor has to compare itself with the
    // registered pointer before clearing it, or the live context would be lost.
    VxMeasure copy(*newer);
    EXPECT_EQ(VxMeasure::GetInstance(), newer.get()) << "a copy does not register";
  }
  EXPECT_EQ(VxMeasure::GetInstance(), newer.get()) << "a dying copy leaves the live context";
  older.reset();
  EXPECT_EQ(VxMeasure::GetInstance(), newer.get());
  newer.reset();
  EXPECT_EQ(VxMeasure::GetInstance(), nullptr);

  // Newer first: nothing takes its place.
  older = std::make_unique<VxMeasure>();
  newer = std::make_unique<VxMeasure>();
  auto copy = std::make_unique<VxMeasure>(*older);
  // Two contexts are still alive at this point, older and its copy, yet the registration becomes
  // null and does not fall back to either. Destroying them afterwards must leave it null.
  newer.reset();
  EXPECT_EQ(VxMeasure::GetInstance(), nullptr);
  copy.reset();
  older.reset();
  EXPECT_EQ(VxMeasure::GetInstance(), nullptr);
}

TEST(VxMeasureInstance, TheStackAsksForTheRegisteredContextAndItsProject) {
  VxProject project;
  CallLog log;
  {
    RecordingMeasure measure(&log);
    VxProject constructorProject;
    // Constructed after measure, so this is the registered context and the one the query asks.
    // Handing a project to the constructor is not enough; SetProject makes the binding.
    VxMeasure withArgument(&constructorProject);
    EXPECT_FALSE(withArgument.IsProjectValid()) << "the constructor's project is not bound";
    EXPECT_FALSE(ApplicationContextWithProject()) << "the newest context has no project";
    withArgument.SetProject(&project);
    EXPECT_TRUE(ApplicationContextWithProject());

    // A pop reaches the uncovered control only while there is a project.
    measure_test::RecordingTask task("T", &log);
    // Two pushes of the same task are needed. The first covers the bottom control, which has no
    // links; the second covers a control of T, so that the pop uncovers one whose pop link can
    // report. The push entries are cleared before the pop.
    withArgument.SetControl(task.MakeControl(), true);
    withArgument.SetControl(task.MakeControl(), true);
    log.clear();
    withArgument.PopControl(false);
    EXPECT_EQ(log, (CallLog{"T:popped"}));
  }
  // Both contexts are gone here while the project still lives, so the answer follows the
  // registered context and not the project.
  EXPECT_FALSE(ApplicationContextWithProject());
}

TEST(VxMeasureInstance, CopiesKeepTheStateAndTheResultReachesTheProject) {
  VxProject project;
  // Processing and rounding are switched on with a step of 1.0 in X, so the raw 2.4 becomes 2.0. A
  // result of 2.4 in a copy would mean that it had lost its link to the project settings.
  project.GetProjectSettings().m_nMeasProcess = 1;
  project.GetProjectSettings().m_nMeasRounding = 1;
  project.GetProjectSettings().m_dMeasRoundX = 1.0;
  VxMeasure measure;
  measure.SetProject(&project);
  measure.SetSpecialMode(MeasSpecialAddToCooList);
  measure.GetMeasureResult().SetRawValue(VxPoint(1, 2.4, 3.0, 4.0));
  measure.GetMeasureResult().SetSigma0(0.5, 0.1, 0.2, 0.3);
  measure.SetMode(MeasModeSip);

  VxMeasure copy(measure);
  VxMeasure assigned;
  assigned = measure;
  for (VxMeasure* m : {&copy, &assigned}) {
    EXPECT_EQ(m->GetProject(), &project);
    EXPECT_EQ(m->GetSpecialMode(), MeasSpecialAddToCooList);
    EXPECT_EQ(m->GetMode(), MeasModeSip);
    EXPECT_DOUBLE_EQ(m->GetMeasureResult().GetSigma0(), 0.5);
    EXPECT_DOUBLE_EQ(m->GetMeasureResult().Get_dz(), 0.3);
    EXPECT_DOUBLE_EQ(m->GetResult().X, 2.0) << "processed with the project's rounding";
    EXPECT_EQ(m->GetDummyReseaufile()->GetCrossList().Count(), 9);
  }
  // Only the original loses its project. With the step now 5.0, the nearest multiple to 2.4 is 0,
  // so the copy gives 0.0 only if it still reads the settings through its own binding. The raw
  // value is set again after the step has changed.
  measure.SetProject(nullptr);
  project.GetProjectSettings().m_dMeasRoundX = 5.0;
  copy.GetMeasureResult().SetRawValue(VxPoint(1, 2.4, 3.0, 4.0));
  EXPECT_DOUBLE_EQ(copy.GetResult().X, 0.0) << "the copy's result uses the copy's own binding";
}

TEST(VxMeasureInstance, HooksWithoutGui) {
  VxMeasure measure;
  // The answers of the base class when no dialog overrides them: the error hook returns true, the
  // warning and the question return false, and a double measurement keeps the stored point.
  EXPECT_TRUE(measure.DlgMeasureError());
  EXPECT_FALSE(measure.DlgMeasureWarning());
  EXPECT_FALSE(measure.DlgMeasureUserQuestion());
  EXPECT_EQ(measure.DlgDoubleMeasure(nullptr, nullptr, nullptr), DblMeasKeep);
  EXPECT_EQ(measure.DlgSelectVxspTrafo(nullptr, nullptr), nullptr);
  EXPECT_EQ(measure.DlgLoadReseau("x.rsf").length(), 0u);
  EXPECT_FALSE(measure.IsPhotoVisible(nullptr));
  EXPECT_FALSE(measure.GetMeasureDrawItemSymbolAsDigiCoord(nullptr, 1, nullptr));
  // Nothing bound: every project operation stays harmless.
  measure.SendResult();
  EXPECT_TRUE(measure.RemoveCurrentMeasurement());
  EXPECT_FALSE(measure.RestoreMeasurement(nullptr));
  // The two lookups differ without a project: the camera file is null, so callers have to check
  // it, while the réseau file falls back to the dummy.
  EXPECT_EQ(measure.GetCameraFile(), nullptr);
  EXPECT_EQ(measure.GetReseaufile(VxReseauDataDesc("x.rsf", 0)), measure.GetDummyReseaufile());
  // The point is accepted without a project too, and its Z of 3 arrives in the result.
  EXPECT_TRUE(measure.ReceiveDigitzer3dData(VxPoint(0, 1, 2, 3), VxPoint()));
  EXPECT_DOUBLE_EQ(measure.GetResult().Z, 3.0);
}

TEST_F(MeasureContextTest, NextMeasIdFromTheControlThePhotoOrNothing) {
  // AktBikoId returns a reference, so this sets the photo's own counter. It is the source of the
  // next id as long as the control has none; an unknown photo or a null pointer gives 0.
  Photo(2)->AktBikoId() = 5;
  EXPECT_EQ(measure.GetNextMeasId(2u), 5u);
  EXPECT_EQ(measure.GetNextMeasId(Photo(2)), 5u);
  EXPECT_EQ(measure.GetNextMeasId(99u), 0u);
  EXPECT_EQ(measure.GetNextMeasId(static_cast<VxPhoto*>(nullptr)), 0u);
  // An id assigned to the control goes before the photo's 5. The photo is then not needed at all,
  // so even the unknown number 99 gives 17.
  Start([](VxMeasureControl& c) { c.SetOrientMeasMode(17); });
  EXPECT_EQ(measure.GetNextMeasId(2u), 17u);
  EXPECT_EQ(measure.GetNextMeasId(99u), 17u);
}

TEST_F(MeasureContextTest, PhotoTestsRefuseInactiveAndUnorientedPhotos) {
  VxMeasureControl& c = Start([](VxMeasureControl& c) { c.SetModeSip(); });
  struct Row {
    int activeFlag;
    bool oriented;
    bool active, orient;
    std::vector<int> errors;
  };
  // Flag 0 is the only active value in the table; 1 and 2 are both refused with code 4. An
  // inactive photo also fails the orientation test although it is oriented, which is why 4 appears
  // twice. An active photo without orientation passes the first test and logs a single 5.
  const Row rows[] = {
      {0, true, true, true, {}},
      {1, true, false, false, {4, 4}},
      {2, true, false, false, {4, 4}},
      {0, false, true, false, {5}},
  };
  for (const Row& row : rows) {
    // Packs the row into one number for the failure message: flag 2 with orientation shows as 21.
    SCOPED_TRACE(row.activeFlag * 10 + row.oriented);
    // The codes accumulate over calls, so they are cleared to leave just those of this row.
    measure.errorCodes.clear();
    Photo(1)->SetActiveFlag(row.activeFlag);
    Photo(1)->SetHasAOR(row.oriented);
    c.SetPhoto(Photo(1));
    EXPECT_EQ(measure.TestPhotoActive(c), row.active);
    EXPECT_EQ(measure.TestPhotoOrient(c), row.orient);
    EXPECT_EQ(measure.errorCodes, row.errors);
  }
  c.SetPhoto(nullptr);
  EXPECT_FALSE(measure.TestPhotoActive(c));
}

TEST_F(MeasureContextTest, ReseauFileIsNeverNull) {
  VxReseaufileList* files = scene.Project().GetReseaufileList();
  // The checks below compare pointers, so a lookup has to return this very object and not an equal
  // one.
  auto* known = new VxReseauFile();
  known->SetName("known.rsf");
  files->Add(known);

  Photo(1)->SetReseauData(VxReseauDataDesc("known.rsf", 0));
  EXPECT_EQ(measure.GetReseaufile(Photo(1)), known);
  EXPECT_EQ(log, CallLog{});

  // Missing: the user is asked; no answer gives the dummy.
  Photo(1)->SetReseauData(VxReseauDataDesc("missing.rsf", 0));
  EXPECT_EQ(measure.GetReseaufile(Photo(1)), measure.GetDummyReseaufile());
  EXPECT_EQ(log, (CallLog{"DlgLoadReseau missing.rsf"}));
  // An answer that names a loaded file.
  measure.reseauAnswer = "KNOWN.rsf";
  // The answer differs from the loaded name only in case. The match ignores case and returns the
  // list's object, so no second file of the same name is read in.
  EXPECT_EQ(measure.GetReseaufile(Photo(1)), known);
  // An answer that cannot be read.
  measure.reseauAnswer = "/nonexistent/folder/other.rsf";
  EXPECT_EQ(measure.GetReseaufile(Photo(1)), measure.GetDummyReseaufile());
  EXPECT_EQ(measure.GetReseaufile(static_cast<VxPhoto*>(nullptr)), measure.GetDummyReseaufile());
}

TEST_F(MeasureContextTest, CameraFileIsAskedForOnlyWithoutCameras) {
  EXPECT_EQ(measure.IsCameraFileLoaded(), 1);
  EXPECT_EQ(measure.GetCameraFile(), scene.Project().GetCameraList());
  EXPECT_EQ(log, CallLog{});
  // Destroy empties the list but leaves the list object in place. GetCameraFile returns that same
  // object even after a failed load, so a non-null result doesn't mean that there are cameras;
  // IsCameraFileLoaded tells that.
  scene.Project().GetCameraList()->Destroy();
  measure.cameraFileAnswer = "/nonexistent/cameras.cam";
  EXPECT_EQ(measure.GetCameraFile(), scene.Project().GetCameraList());
  EXPECT_EQ(log, (CallLog{"DlgLoadCamerafile "}));
  EXPECT_EQ(measure.IsCameraFileLoaded(), 0);
}

// --- double measurements

struct ModeList {
  eVxMeasureMode mode;
  bool imo;                 // kept in the image observations
  eConvertBikoMode toList;  // digitizer -> list frame
  eConvertBikoMode toDigitizer;
};

// Only Orient and Ergmess store into the image observations; the other rows use the photo's
// measure list. The frames differ as well: réseau coordinates for Reseau, corrected image
// coordinates for Sip, 2Pic and NPic, plain image coordinates for the rest. The test below covers
// just the modes listed here.
const ModeList kStoringModes[] = {
    {MeasModeReseau, false, PixelToReseau, ReseauToPixel},   {MeasModeOrient, true, PixelToBiko, BikoToPixel},
    {MeasModeErgmess, true, PixelToBiko, BikoToPixel},       {MeasModeDefVxsp, false, PixelToBiko, BikoToPixel},
    {MeasModeVxspConnect, false, PixelToBiko, BikoToPixel},  {MeasModeVxsp, false, PixelToBiko, BikoToPixel},
    {MeasModeSip, false, PixelToCorrBiko, CorrBikoToPixel},  {MeasMode2Pic, false, PixelToCorrBiko, CorrBikoToPixel},
    {MeasModeNPic, false, PixelToCorrBiko, CorrBikoToPixel},
};

TEST_F(MeasureContextTest, DoubleMeasurementByModeAnswerAndStoredPoint) {
  VxPhoto* photo = Photo(1);
  // Old and new position differ, so that keeping, replacing and averaging lead to three different
  // stored points.
  const VxPoint oldPixel = PixelOf(1, -2.0, 0.0, 4.0);
  const VxPoint newPixel = PixelOf(1, -1.9, 0.0, 4.1);
  const unsigned int id = 5;
  for (const ModeList& m : kStoringModes) {
    for (int answer = 0; answer <= 3; ++answer) {
      for (bool stored : {false, true}) {
        SCOPED_TRACE(testing::Message() << "mode " << m.mode << " answer " << answer << " stored " << stored);
        // Both lists are emptied for each combination, since the check further down expects
        // exactly one point.
        photo->DestroyMeasure();
        photo->DestroyImo();
        log.clear();
        VxPointList* list = m.imo ? photo->GetImoList() : photo->GetMeasureList();
        if (stored) {
          VxPoint old(oldPixel);
          old.SetId(id);
          // A stored point is in the list's frame, not in pixels. AddMeasureToPhoto therefore has
          // to convert it before it can be averaged with the new event, which is in pixels.
          photo->ConvertBiko(&old, m.toList);
          list->Add(new VxPoint(old));
        }
        VxMeasureControl& c = measure.GetControl();
        c.SetMode(m.mode);
        c.SetPhoto(photo);
        VxPoint event(newPixel);
        event.SetId(id);
        c.GetEvent().GetPoint() = event;
        measure.doubleMeasureAnswer = answer;

        // True is expected for every answer, also when the old point is kept and the new one is
        // dropped.
        EXPECT_TRUE(measure.AddMeasureToPhoto(c));
        EXPECT_EQ(measure.Count("DlgDoubleMeasure"), stored ? 1 : 0);
        // The new point is expected by default: when nothing was stored, and for the answers other
        // than keep and mean.
        VxPoint expected(newPixel);
        if (stored && answer == DblMeasKeep) expected = oldPixel;
        if (stored && answer == DblMeasMean) {
          // The average is formed in pixels and converted to the list frame afterwards. Averaging
          // in the list frame could give another point where the conversion is not linear.
          expected.X = (oldPixel.X + newPixel.X) / 2;
          expected.Y = (oldPixel.Y + newPixel.Y) / 2;
          EXPECT_NEAR(c.GetEvent().GetPoint().X, expected.X, 1e-6) << "the mean goes back to the event";
          EXPECT_NEAR(c.GetEvent().GetPoint().Y, expected.Y, 1e-6);
        }
        photo->ConvertBiko(&expected, m.toList);
        // One entry after every answer: a second measurement with the same id replaces the first
        // or is dropped, but is never appended.
        ASSERT_EQ(list->Count(), 1);
        const VxPoint* inList = list->Find(id, 0);
        ASSERT_NE(inList, nullptr);
        EXPECT_NEAR(inList->X, expected.X, 1e-9);
        EXPECT_NEAR(inList->Y, expected.Y, 1e-9);
        EXPECT_EQ(inList->GetPhotoId(), 1u);
      }
    }
  }
}

TEST_F(MeasureContextTest, MeanOfAnIntersectionRayReproducesItsPixelPosition) {
  Start([](VxMeasureControl& c) { c.SetMode2Pic(); });
  const VxPoint pixel = PixelOf(1, -2.0, 0.5, 4.0);
  ASSERT_FALSE(screen->ClickPixel(1, pixel.X, pixel.Y));
  measure.doubleMeasureAnswer = DblMeasMean;
  // The same pixel again, so the mean of the old and the new position must be that pixel. The
  // first click was stored as a corrected image coordinate; a wrong conversion on the way back
  // would shift the mean.
  ASSERT_FALSE(screen->ClickPixel(1, pixel.X, pixel.Y));
  const VxPoint& mean = measure.GetControl().GetEvent().GetPoint();
  EXPECT_NEAR(mean.X, pixel.X, 1e-6);
  EXPECT_NEAR(mean.Y, pixel.Y, 1e-6);

  // The drawn symbol's position wins over the conversion.
  measure.drawnMeasureKnown = true;
  // The symbol is said to be drawn at +4 in X and -2 in Y from the click. The mean with the click
  // is then +2 and -1, whereas converting the stored ray would give an offset of 0.
  measure.drawnMeasure = VxPoint(0, pixel.X + 4.0, pixel.Y - 2.0);
  ASSERT_FALSE(screen->ClickPixel(1, pixel.X, pixel.Y));
  EXPECT_NEAR(measure.GetControl().GetEvent().GetPoint().X, pixel.X + 2.0, 1e-9);
  EXPECT_NEAR(measure.GetControl().GetEvent().GetPoint().Y, pixel.Y - 1.0, 1e-9);
}

TEST_F(MeasureContextTest, StoringHooksAndTheImageObservationCopy) {
  VxMeasureControl& c = Start([](VxMeasureControl& c) { c.SetModeSipMesh(); });
  ASSERT_FALSE(Click(1, -2.0, 0.0, 4.0));
  // The id in this entry, 4294967295, is the largest 32-bit unsigned value. The old symbol is
  // deleted and a new one added once each, and no question is asked.
  EXPECT_EQ(measure.Count("DeleteMeasureDrawItemSymbol 4294967295 1 1"), 1);
  EXPECT_EQ(measure.Count("AddMeasureAsDrawItemSymbol 1"), 1);
  EXPECT_EQ(measure.Count("DlgDoubleMeasure"), 0);
  EXPECT_FALSE(measure.IsImoCopy());
  // SubtractImo takes the point out of the list and leaves it to the caller, hence the delete. Id
  // 3 has to be free, so that a point found under it later can only be the copy.
  delete Photo(1)->SubtractImo(3);
  const int imos = Photo(1)->CountImo();
  ASSERT_FALSE(Click(1, -1.5, 0.0, 4.0));
  EXPECT_EQ(Photo(1)->CountImo(), imos) << "no copy without the flag";

  // With the copy flag the ray is also an image observation (image
  // coordinates) with the copy id, the list sorted.
  measure.SetImoCopy(true, 3);
  ASSERT_FALSE(Click(1, -1.5, 0.0, 4.0));
  ASSERT_EQ(Photo(1)->CountImo(), imos + 1);
  VxPoint image = PixelOf(1, -1.5, 0.0, 4.0);
  Photo(1)->ConvertBiko(&image, PixelToBiko);
  const VxPoint* copy = Photo(1)->FindImo(3);
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(copy->X, image.X, 1e-9);
  // Starting from 0 with a strict comparison, the walk demands rising ids: a duplicate, a wrong
  // order or an id of 0 would fail.
  unsigned int previous = 0;
  for (const VxPoint* p = Photo(1)->FirstImo(); p; p = p->Next()) {
    EXPECT_LT(previous, p->GetId());
    previous = p->GetId();
  }
  measure.SetImoCopy(false, 0);

  // A mesh point replaces the current measurement without asking.
  c.SetPhoto(Photo(1));
  // AddMeasureToPhoto is called directly here, so the event has to be filled in by hand, including
  // the id. Finding the new X under CurrentMeasId shows that the point of the last click was
  // overwritten.
  c.GetEvent().GetPoint() = PixelOf(1, -1.0, 0.0, 4.0);
  c.GetEvent().GetPoint().SetId(VxMeasure::CurrentMeasId);
  measure.AddMeasureToPhoto(c);
  VxPoint expected = PixelOf(1, -1.0, 0.0, 4.0);
  Photo(1)->ConvertBiko(&expected, PixelToCorrBiko);
  EXPECT_NEAR(Photo(1)->FindMeasure(VxMeasure::CurrentMeasId)->X, expected.X, 1e-9);
}

}  // namespace
