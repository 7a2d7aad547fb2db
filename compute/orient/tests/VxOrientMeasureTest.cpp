// The orientation measuring workflow: which photos and which mode it
// proposes, the computations it runs with their start values, epipolar
// lines, estimates, and its control on the measuring context's stack.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "compute/orient/VxOrientMeasure.h"
#include "compute/orient/tests/OrientMeasureTestSupport.h"
#include "core/base/VxRand.h"

namespace orient_test {
namespace {

// An orientation measure whose questions answer as told and whose
// computations are logged (with keepStart) and run only when asked.
class RecordingOrientMeasure : public VxOrientMeasure {
 public:
  RecordingOrientMeasure(VxMeasure* measure, measure_test::CallLog* log) : VxOrientMeasure(measure), m_pLog(log) {}

  bool kappaAnswer = false;
  bool startValuesAnswer = false;
  // While this is false, the computations report success without doing anything, so a test sees
  // only which of them were chosen and with which start values.
  bool run = false;  // run the computations

  bool DlgKappaValues() override { return Record("DlgKappaValues", kappaAnswer); }
  bool DlgRelorStartValues() override { return Record("DlgRelorStartValues", startValuesAnswer); }
  bool DlgEinborStartValues() override { return Record("DlgEinborStartValues", startValuesAnswer); }

 protected:
  eOrientStat RunRelor(bool keepStart, bool messages, double x) override {
    // The entry is written before the computation runs, and keepStart becomes part of its text.
    // The return value of Record does not matter here.
    Record(std::string("RunRelor ") + (keepStart ? "keep" : "new"), true);
    return run ? VxOrientMeasure::RunRelor(keepStart, messages, x) : Ok;
  }
  bool RunModelOrientation() override {
    Record("RunModelOrientation", true);
    return run ? VxOrientMeasure::RunModelOrientation() : true;
  }
  bool RunEinbor(bool keepStart) override {
    Record(std::string("RunEinbor ") + (keepStart ? "keep" : "new"), true);
    return run ? VxOrientMeasure::RunEinbor(keepStart) : true;
  }

 private:
  bool Record(const std::string& entry, bool answer) {
    // The log is shared with the measuring context. The prefix lets a test pick out the entries of
    // this class.
    m_pLog->push_back("O:" + entry);
    return answer;
  }
  measure_test::CallLog* m_pLog;
};

using OrientMeasureTest = OrientMeasureFixture;

// Keeps the first n image measurements of the photo that the partner
// measures too.
void KeepImos(VxPhoto* photo, const VxPhoto* partner, int n) {
  VxPointList* imos = photo->GetImoList();
  for (VxPoint* p = imos->First(); p;) {
    // The successor is fetched before p may be deleted. Subtract only takes the point out of the
    // list, so it is deleted separately. The points that are not shared go first and the list is
    // shortened afterwards, otherwise fewer than n common points could remain.
    VxPoint* next = p->Next();
    if (!partner->FindImo(p->GetId())) delete imos->Subtract(p);
    p = next;
  }
  while (imos->Count() > n) delete imos->SubtractLast();
}

TEST_F(OrientMeasureTest, CandidatesModesAndCounts) {
  struct Case {
    const char* name;
    std::vector<unsigned int> unoriented;
    unsigned int inactive;  // an unoriented photo switched off (0: none)
    bool samePhoto;         // then the second photo is set to the first
    int useFirst, useSecond;
    bool firstCamera, secondCamera;
    int keepImos;                // image measurements left in photo 3 (0: all)
    // Photo number 0 stands for no photo, here and in einbor, and is compared with a null pointer
    // below.
    unsigned int first, second;  // proposed photos
    eOrientMeasMode mode;
    unsigned int einbor;  // the single-photo candidate
    bool cameraSelect;
    bool canRelor, canEinbor;
  };
  // The cases with a limited number of measurements show the limits: a single photo needs 4
  // control points and a pair 5 common points. With 3 or 4 the mode is still proposed, but the
  // computation is not offered. The use flags can turn a pair into a single photo, and choosing
  // the same photo twice does so too.
  const Case cases[] = {
      {"all oriented", {}, 0, false, 1, 1, true, true, 0, 0, 0, OrientMeasNone, 0, false, false, false},
      {"one photo", {3}, 0, false, 1, 1, true, false, 0, 3, 0, OrientMeasSingle, 3, true, false, true},
      {"one photo, not to use", {3}, 0, false, 0, 1, true, false, 0, 3, 0, OrientMeasSingle, 0, false, false, false},
      {"one photo, 4 control points",
       {3},
       0,
       false,
       1,
       1,
       true,
       false,
       4,
       3,
       0,
       OrientMeasSingle,
       3,
       true,
       false,
       true},
      {"one photo, 3 control points",
       {3},
       0,
       false,
       1,
       1,
       true,
       false,
       3,
       3,
       0,
       OrientMeasSingle,
       3,
       true,
       false,
       false},
      {"pair past an inactive photo",
       {1, 2, 3},
       2,
       false,
       1,
       1,
       true,
       true,
       0,
       1,
       3,
       OrientMeasPair,
       0,
       true,
       true,
       false},
      {"pair, one camera", {1, 3}, 0, false, 1, 1, true, false, 0, 1, 3, OrientMeasPair, 0, false, true, false},
      {"pair, 5 common points", {1, 3}, 0, false, 1, 1, true, true, 5, 1, 3, OrientMeasPair, 0, true, true, false},
      {"pair, 4 common points", {1, 3}, 0, false, 1, 1, true, true, 4, 1, 3, OrientMeasPair, 0, true, false, false},
      {"pair, no use flag", {1, 3}, 0, false, 0, 0, true, true, 0, 1, 3, OrientMeasNone, 0, false, false, false},
      {"pair, first only", {1, 3}, 0, false, 1, 0, true, false, 0, 1, 3, OrientMeasSingle, 1, true, false, true},
      {"pair, second only", {1, 3}, 0, false, 0, 1, false, true, 0, 1, 3, OrientMeasSingle, 3, true, false, true},
      {"pair, second only, its camera missing",
       {1, 3},
       0,
       false,
       0,
       1,
       true,
       false,
       0,
       1,
       3,
       OrientMeasSingle,
       3,
       false,
       false,
       true},
      {"the same photo twice", {1, 3}, 0, true, 1, 1, true, true, 0, 1, 3, OrientMeasSingle, 1, true, false, true},
  };
  const VxCamera camera = MakeKitCamera(DistortedKitCamera());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh project from the same true data, because the cases clear
    // orientations, switch photos off and delete measurements.
    KitProject project(kit.Truth());
    measure.SetProject(&project.Project());
    for (unsigned int id : c.unoriented) project.Photo(id)->SetHasAOR(false);
    // Mind the direction of this flag: 1 switches the photo off and 0 is the active state.
    if (c.inactive) project.Photo(c.inactive)->SetActiveFlag(1);
    if (c.keepImos) KeepImos(project.Photo(3), project.Photo(1), c.keepImos);

    // The constructor already looks for photos without orientation, so the project has to be
    // prepared before this line.
    VxOrientMeasure orient(&measure);
    EXPECT_EQ(orient.GetFirstPhoto(), c.first ? project.Photo(c.first) : nullptr);
    EXPECT_EQ(orient.GetSecondPhoto(), c.second ? project.Photo(c.second) : nullptr);
    if (c.samePhoto) orient.SetSecondPhoto(orient.GetFirstPhoto());
    orient.SetUseFirst(c.useFirst);
    orient.SetUseSecond(c.useSecond);
    orient.SetFirstCamera(c.firstCamera ? &camera : nullptr);
    orient.SetSecondCamera(c.secondCamera ? &camera : nullptr);
    // The mode follows from the photos and the use flags, not from the cameras. A missing camera
    // only makes IsCameraSelect false: in the case with one camera for the pair, CanDoRelor is
    // still true.
    EXPECT_EQ(orient.GetPossibleMode(), c.mode);
    EXPECT_EQ(orient.GetCurrentMode(), c.mode);
    EXPECT_EQ(orient.GetEinborPhoto(), c.einbor ? project.Photo(c.einbor) : nullptr);
    EXPECT_EQ(orient.IsCameraSelect(), c.cameraSelect);
    EXPECT_EQ(orient.CanDoRelor(), c.canRelor);
    EXPECT_EQ(orient.CanDoEinbor(), c.canEinbor);
    // KeepImos left photo 3 only points that photo 1 measures too, so the number kept is also the
    // number of common points of the pair.
    if (c.keepImos && c.mode == OrientMeasPair) {
      EXPECT_EQ(orient.GetCommonPointCount(), c.keepImos);
    }
    if (c.keepImos && c.mode == OrientMeasSingle) {
      EXPECT_EQ(orient.GetControlPointCount(), c.keepImos);
    }
  }
  // The project of the last case has ended with the loop, so the context is pointed back to the
  // fixture's own project.
  measure.SetProject(&kit.Project());
}

TEST_F(OrientMeasureTest, StartValueModesChooseHooksAndKeepStart) {
  struct Case {
    int startValueMode;
    bool answer;     // of the start-value questions
    bool keepStart;  // the caller's
    bool pair;
    std::vector<std::string> calls;
    bool result;
  };
  // Mode 0 passes on the caller's keepStart. Mode 1 asks for the kappa values in a pair, and the
  // answer replaces the caller's choice: keep with the answer false runs as new. For a single
  // photo mode 1 asks nothing. Mode 2 asks for start values; yes runs with keep, no cancels the
  // computation and the result is false.
  const Case cases[] = {
      {0, false, false, true, {"O:RunRelor new"}, true},
      {0, false, true, true, {"O:RunRelor keep"}, true},
      {1, true, false, true, {"O:DlgKappaValues", "O:RunRelor keep"}, true},
      {1, false, true, true, {"O:DlgKappaValues", "O:RunRelor new"}, true},
      {2, true, false, true, {"O:DlgRelorStartValues", "O:RunRelor keep"}, true},
      {2, false, true, true, {"O:DlgRelorStartValues"}, false},
      {0, false, false, false, {"O:RunEinbor new"}, true},
      {0, false, true, false, {"O:RunEinbor keep"}, true},
      {1, false, false, false, {"O:RunEinbor new"}, true},
      {2, true, false, false, {"O:DlgEinborStartValues", "O:RunEinbor keep"}, true},
      {2, false, true, false, {"O:DlgEinborStartValues"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.startValueMode << " answer " << c.answer << " keep " << c.keepStart
                                    << (c.pair ? " pair" : " single"));
    KitProject project(kit.Truth());
    project->SetProjectFilename(folder.Path("runs.pro").c_str());
    measure.SetProject(&project.Project());
    // One photo without orientation leads to the single mode, two lead to the pair.
    project.Photo(1)->SetHasAOR(false);
    if (c.pair) project.Photo(2)->SetHasAOR(false);
    RecordingOrientMeasure orient(&measure, &log);
    orient.SetStartValueMode(c.startValueMode);
    orient.kappaAnswer = orient.startValuesAnswer = c.answer;
    // Both are cleared after the setup, so that what is found afterwards comes from the run
    // itself.
    project->SetDirty(false);
    log.clear();
    const bool result = c.pair ? orient.DoCalcRelor(c.keepStart, false, 1e-3) : orient.DoCalcAbsorOrEinbor(c.keepStart);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Entries("O:"), c.calls);
    // This holds for the cancelled runs too: the project is marked before it is known whether
    // anything gets computed.
    EXPECT_TRUE(project->IsDirty());
    if (c.pair) {
      // The photos are handed over even when the question was answered with no, so they can be
      // checked in each case.
      EXPECT_EQ(orient.GetModelOrientation().GetPhotoLeft(), project.Photo(1));
      EXPECT_EQ(orient.GetModelOrientation().GetPhotoRight(), project.Photo(2));
    } else {
      EXPECT_EQ(orient.GetSinglePhotoOrientation().GetPhoto(), project.Photo(1));
      EXPECT_EQ(orient.GetSinglePhotoOrientation().GetControlPoints(), project->GetCooList());
    }
  }
  measure.SetProject(&kit.Project());
}

TEST_F(OrientMeasureTest, RunsInTheWrongModeFailButMarkTheProject) {
  Unorient(2);  // single-photo mode
  RecordingOrientMeasure orient(&measure, &log);
  ASSERT_EQ(orient.GetCurrentMode(), OrientMeasSingle);
  kit->SetDirty(false);
  log.clear();
  // The wrong mode is refused before RunRelor is reached, which is why the log stays empty
  // although the project is marked as changed.
  EXPECT_FALSE(orient.DoCalcRelor(false, false, 1e-3));
  EXPECT_TRUE(kit->IsDirty());
  EXPECT_TRUE(Entries("O:").empty());

  // Nothing to orient: the second run fails as well.
  Photo(2)->SetHasAOR(true);
  // The proposal is not renewed by itself when a photo's flag changes. Without this call the
  // object would go on proposing photo 2.
  orient.Find2PhotosWithoutOrient();
  ASSERT_EQ(orient.GetPossibleMode(), OrientMeasNone);
  kit->SetDirty(false);
  EXPECT_FALSE(orient.DoCalcAbsorOrEinbor(false));
  EXPECT_TRUE(kit->IsDirty());
  EXPECT_TRUE(Entries("O:").empty());
}

TEST_F(OrientMeasureTest, AValidRelativeOrientationGoesStraightToTheModelOrientation) {
  Unorient(1);
  Unorient(2);
  RecordingOrientMeasure orient(&measure, &log);
  orient.run = true;
  // A fixed seed makes the random numbers, and with them the result, the same in each run.
  VxSrand(1);
  ASSERT_TRUE(orient.DoCalcRelor(false, false, orient.GetModelOrientation().DefaultThreshold()));
  ASSERT_TRUE(orient.IsRelorValid());
  // A front end swaps its camera choice; the valid model keeps the photos.
  const VxCamera other(9, 50.0, 0, 0, 0, 0, 8.0, "other");
  // The new choice has the principal distance 50, a value that the last check looks for in the
  // photo. It must not get there, because the model was computed with the photo's present camera.
  orient.SetFirstCamera(&other);
  log.clear();
  ASSERT_TRUE(orient.DoCalcAbsorOrEinbor(false));
  // The single entry shows that neither the relative orientation is repeated nor a resection
  // started: the valid model is used as it is.
  EXPECT_EQ(Entries("O:"), std::vector<std::string>{"O:RunModelOrientation"});
  EXPECT_NE(Photo(1)->GetCamera().c, 50.0);
}

TEST_F(OrientMeasureTest, APairIsOrientedRelativelyThenByModelOrientation) {
  Unorient(1);
  Unorient(2);
  const VxCamera camera = MakeKitCamera(DistortedKitCamera());
  VxOrientMeasure orient(&measure);
  // Both photos have lost their orientation before the object was made, so it starts with the
  // pair.
  ASSERT_EQ(orient.GetCurrentMode(), OrientMeasPair);
  orient.SetFirstCamera(&camera);
  orient.SetSecondCamera(&camera);
  ASSERT_TRUE(orient.IsCameraSelect());
  ASSERT_TRUE(orient.CanDoRelor());
  VxSrand(1);
  ASSERT_TRUE(orient.DoCalcRelor(false, true, orient.GetModelOrientation().DefaultThreshold()));
  EXPECT_TRUE(orient.IsRelorValid());
  EXPECT_EQ(orient.GetRelorStat(), Ok);
  EXPECT_LT(orient.GetRelorSigma0(), 1e-4);
  EXPECT_FALSE(orient.HasRelorPhotoSwapped());
  // Each common point has become one model point.
  EXPECT_EQ(orient.GetModellList()->Count(), orient.GetCommonPointCount());
  // The first step only builds the model. The photos stay without orientation until the model has
  // been put onto the control points in the next step.
  EXPECT_FALSE(Photo(1)->HasAOR());

  // The same call serves both ways: after a valid relative orientation it orients the model, and
  // in the single mode it computes a resection, as the next test shows.
  ASSERT_TRUE(orient.DoCalcAbsorOrEinbor(false));
  for (unsigned int id : {1u, 2u}) ExpectOrientation(*Photo(id), *kit.Truth().FindPhoto(id), 1e-3, 1e-5);
  orient.Find2PhotosWithoutOrient();
  EXPECT_EQ(orient.GetPossibleMode(), OrientMeasNone);
}

TEST_F(OrientMeasureTest, ASinglePhotoIsOrientedByResection) {
  Unorient(3);
  VxOrientMeasure orient(&measure);
  ASSERT_EQ(orient.GetCurrentMode(), OrientMeasSingle);
  ASSERT_EQ(orient.GetEinborPhoto(), Photo(3));
  ASSERT_TRUE(orient.CanDoEinbor());
  // The counts agree because each point measured in photo 3 also has object coordinates.
  EXPECT_EQ(orient.GetControlPointCount(), Photo(3)->GetImoList()->Count());
  ASSERT_TRUE(orient.DoCalcAbsorOrEinbor(false));
  EXPECT_TRUE(orient.IsEinborValid());
  EXPECT_EQ(orient.GetEinborStat(), Ok);
  EXPECT_LT(orient.GetEinborSigma0(), 1e-6);
  ExpectOrientation(*Photo(3), *kit.Truth().FindPhoto(3), 1e-5, 1e-7);
}

// The sample project with two photos' orientations removed: the workflow
// proposes exactly those two and orients them back.
TEST(OrientMeasureSample, TwoPhotosOfTheSampleAreOrientedBack) {
  // The work is done on a copy, so the sample in the source tree stays unchanged.
  projecttest::TempFolder folder;
  const std::string sample = std::string(VEXA_SOURCE_DIR) + "/examples/small-block";
  for (const auto& entry : std::filesystem::directory_iterator(sample))
    std::filesystem::copy_file(entry.path(), folder.Path(entry.path().filename().string()));
  // The project is read twice: stored keeps the orientations of the file as the reference, while
  // project loses two of them and has to find them again.
  VxProject stored, project;
  ASSERT_EQ(stored.Read(folder.Path("small-block.pro").c_str()), 1);
  ASSERT_EQ(project.Read(folder.Path("small-block.pro").c_str()), 1);
  std::vector<VxPhoto*> photos;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) photos.push_back(photo);
  // This has to stop the test when there are too few photos, because the next lines index up to 2.
  ASSERT_GE(photos.size(), 3u);
  VxPhoto* first = photos[1];
  VxPhoto* second = photos[2];
  for (VxPhoto* photo : {first, second}) {
    // Zeroing the position makes sure that the old values cannot pass the comparison at the end.
    // Clearing the flag is what makes the workflow propose the photo.
    photo->SetPosAOR(0.0, 0.0, 0.0);
    photo->SetHasAOR(false);
  }

  measure_test::CallLog log;
  measure_test::RecordingMeasure measure(&log);
  measure.SetProject(&project);
  VxOrientMeasure orient(&measure);
  ASSERT_EQ(orient.GetFirstPhoto(), first);
  ASSERT_EQ(orient.GetSecondPhoto(), second);
  ASSERT_EQ(orient.GetCurrentMode(), OrientMeasPair);
  ASSERT_TRUE(orient.CanDoRelor());
  VxSrand(1);
  ASSERT_TRUE(orient.DoCalcRelor(false, false, orient.GetModelOrientation().DefaultThreshold()));
  ASSERT_TRUE(orient.DoCalcAbsorOrEinbor(false));
  for (VxPhoto* photo : {first, second}) {
    SCOPED_TRACE(testing::Message() << "photo " << photo->GetId());
    const VxPhoto& truth = *stored.FindPhoto(photo->GetId());
    ASSERT_TRUE(photo->HasAOR());
    // The reference is the orientation stored in the file, so the agreement asked for is looser
    // than with the constructed photos of the other tests.
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(photo->GetPosAOR()[i], truth.GetPosAOR()[i], 5e-3) << i;
      for (int j = 1; j <= 3; ++j) EXPECT_NEAR(photo->GetRotAOR()[i][j], truth.GetRotAOR()[i][j], 5e-4) << i << j;
    }
  }
}

// The distance of a pixel position from a polyline.
double DistanceFromLine(const std::vector<VxPoint>& line, double x, double y) {
  // A line with fewer than two points has no segment and keeps this huge value, so a check against
  // a small limit fails instead of passing by accident.
  double best = 1e300;
  for (size_t i = 1; i < line.size(); ++i) {
    const double ax = line[i - 1].X, ay = line[i - 1].Y;
    const double dx = line[i].X - ax, dy = line[i].Y - ay;
    const double length2 = dx * dx + dy * dy;
    // t is the foot of the perpendicular as a fraction of the segment, limited to 0 to 1 so that
    // the ends count beyond them. For the segment from (0, 0) to (10, 0) and the point (13, 4), t
    // is 1.3 and becomes 1, giving the distance 5. A segment without length uses its start point.
    double t = length2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / length2 : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
  }
  return best;
}

// The pixel position of a point's image measurement in a photo.
VxPoint PixelOfImo(const VxPhoto& photo, unsigned int id) {
  // The measurement is copied because ConvertBiko changes its point. The photo must have measured
  // the id, otherwise a null pointer is dereferenced, so callers check this first.
  VxPoint pixel(*photo.FindImo(id));
  photo.ConvertBiko(&pixel, BikoToPixel);
  return pixel;
}

TEST_F(OrientMeasureTest, EpipolarLinesInTheVisiblePhotos) {
  Unorient(4);  // single-photo mode: no line from a relative orientation
  VxOrientMeasure orient(&measure);
  const unsigned int id = Photo(1)->GetImoList()->First()->GetId();
  // Photo 3 is oriented but not visible and photo 4 is visible but not oriented, so each of the
  // two conditions has a photo that fails it.
  measure.visible = {1, 2, 4};
  log.clear();
  ASSERT_TRUE(orient.CalcEpipolarLines(Photo(1), id, true));
  EXPECT_EQ(Entries("DeleteEpipolarLine"),
            (std::vector<std::string>{"DeleteEpipolarLine 1 1", "DeleteEpipolarLine 2 0", "DeleteEpipolarLine 4 0"}));
  // Only the oriented visible photo besides photo 1 gets a line, and the
  // point lies on it.
  ASSERT_EQ(measure.lines.size(), 1u);
  EXPECT_EQ(measure.lines[0].photoId, 2u);
  ASSERT_GE(measure.lines[0].points.size(), 2u);
  // The id comes from photo 1's list, and photo 2 need not have measured it. Only if it did is
  // there a position to compare.
  if (Photo(2)->FindImo(id)) {
    const VxPoint pixel = PixelOfImo(*Photo(2), id);
    EXPECT_LT(DistanceFromLine(measure.lines[0].points, pixel.X, pixel.Y), 0.05);
  }

  // Without clearing nothing is deleted; an unoriented photo clears all.
  log.clear();
  measure.lines.clear();
  orient.CalcEpipolarLines(Photo(1), id, false);
  EXPECT_TRUE(Entries("DeleteEpipolarLine").empty());
  EXPECT_EQ(measure.lines.size(), 1u);
  log.clear();
  measure.lines.clear();
  // A source photo without orientation gives no ray here, so one request without a photo clears
  // the lines and no new ones are drawn.
  orient.CalcEpipolarLines(Photo(4), id, true);
  EXPECT_EQ(Entries("DeleteEpipolarLine"), std::vector<std::string>{"DeleteEpipolarLine null 1"});
  EXPECT_TRUE(measure.lines.empty());
}

TEST_F(OrientMeasureTest, TheUnorientedPartnersLineComesFromTheRelativeOrientation) {
  Unorient(1);
  Unorient(2);
  VxOrientMeasure orient(&measure);
  VxSrand(1);
  ASSERT_TRUE(orient.DoCalcRelor(false, false, orient.GetModelOrientation().DefaultThreshold()));
  // Photos 3 and 4 are oriented and visible, but photo 1 is known only relative to photo 2. A line
  // is therefore possible in photo 2 alone.
  measure.visible = {1, 2, 3, 4};
  // A point of photo 1 that photo 2 measures too.
  unsigned int id = 0;
  // 0 means that nothing has been found yet, and the loop ends with the first id that both photos
  // measure.
  for (const VxPoint* p = Photo(1)->GetImoList()->First(); p && !id; p = p->Next())
    if (Photo(2)->FindImo(p->GetId())) id = p->GetId();
  ASSERT_NE(id, 0u);
  log.clear();
  ASSERT_TRUE(orient.CalcEpipolarLines(Photo(1), id, true));
  EXPECT_EQ(Entries("DeleteEpipolarLine"), std::vector<std::string>{"DeleteEpipolarLine null 1"});
  ASSERT_EQ(measure.lines.size(), 1u);
  EXPECT_EQ(measure.lines[0].photoId, 2u);
  const VxPoint pixel = PixelOfImo(*Photo(2), id);
  EXPECT_LT(DistanceFromLine(measure.lines[0].points, pixel.X, pixel.Y), 0.05);

  // Once the partner is oriented its line comes from the orientations.
  ASSERT_TRUE(orient.DoCalcAbsorOrEinbor(false));
  measure.lines.clear();
  orient.CalcEpipolarLines(Photo(1), id, true);
  // Photo 1 now has an orientation in the object system, so each of the other three visible photos
  // gets its line.
  EXPECT_EQ(measure.lines.size(), 3u);
}

TEST_F(OrientMeasureTest, EstimatesOfTheNextPoint) {
  Unorient(4);
  VxOrientMeasure orient(&measure);
  VxMeasureControl& control = measure.GetControl();
  const VxPoint* stored = Photo(2)->GetImoList()->First();
  const unsigned int storedId = stored->GetId();
  // A point without measurement in photo 2 but with an object point.
  const unsigned int freeId = 7000;
  // The id has object coordinates but no image measurement, so an estimate for it can only come
  // from projecting the object point.
  kit->GetCooList()->Add(VxPoint(freeId, 1.0, 0.5, 4.0));

  struct Case {
    const char* name;
    unsigned int photo;  // the control's photo and the event's
    bool inactive;
    unsigned int assignedId;
    unsigned int aktBikoId;  // the photo's current image-coordinate id
    int result;
    bool projected;  // the estimate is the projected object point
  };
  // A stored measurement is looked up by the assigned id, so the current id may be 0. The
  // projection goes by the photo's current id instead: with 8000 there is no estimate, although
  // the assigned 7000 has an object point.
  const Case cases[] = {
      {"stored measurement", 2, false, storedId, 0, 1, false},
      {"inactive photo", 2, true, storedId, 0, 0, false},
      {"unoriented photo", 4, false, freeId, freeId, 0, false},
      {"no object point", 2, false, freeId, 8000, 0, false},
      {"projected object point", 2, false, freeId, freeId, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VxPhoto* photo = Photo(c.photo);
    photo->SetActiveFlag(c.inactive ? 1 : 0);
    photo->AktBikoId() = c.aktBikoId;
    control.SetPhoto(photo);
    VxPoint event;
    event.SetPhotoId(c.photo);
    control.GetEvent().GetPoint() = event;
    control.AssignMeasId(c.assignedId, false);
    // The values of -5 serve as a marker: a link that answers 0 must leave the estimate as it was.
    control.GetEstimatedPoint() = VxPoint(1, -5.0, -5.0, -5.0);
    // The link is called directly with the control as its argument, so no measuring device has to
    // be simulated.
    EXPECT_EQ(control.GetEstimateBikoLink().Call(&control), c.result);
    const VxPoint& estimate = control.GetEstimatedPoint();
    if (c.result == 1 && !c.projected) {
      EXPECT_EQ(estimate.GetId(), storedId);
      EXPECT_EQ(estimate.X, stored->X);
      EXPECT_EQ(estimate.Y, stored->Y);
    }
    if (c.projected) {
      VxPoint expected(freeId, 1.0, 0.5, 4.0);
      photo->ConvertBiko(&expected, ObjectToBiko);
      EXPECT_NEAR(estimate.X, expected.X, 1e-12);
      EXPECT_NEAR(estimate.Y, expected.Y, 1e-12);
    }
    if (c.result == 0) {
      EXPECT_EQ(estimate.X, -5.0);
    }
    // Several cases use the same photo, so a photo switched off here would spoil the next one.
    photo->SetActiveFlag(0);
  }
}

TEST_F(OrientMeasureTest, SetActBikoIdAndLoadSelectedPics) {
  Unorient(2);
  Unorient(3);
  VxOrientMeasure orient(&measure);
  orient.SetActBikoId(42);
  for (VxPhoto* photo = kit->FirstPhoto(); photo; photo = photo->Next()) EXPECT_EQ(photo->AktBikoId(), 42u);
  devices.clear();
  orient.LoadSelectedPics();
  // Only the two proposed photos are shown, the first before the second.
  EXPECT_EQ(Shown(devices), (measure_test::CallLog{"20:show 2", "20:show 3"}));
}

TEST_F(OrientMeasureTest, TheControlLivesWithItsOwnerOnly) {
  // The depth is compared relative to this value, so the test does not depend on what the fixture
  // has put on the stack.
  const int depth = StackDepth();
  {
    Unorient(2);
    VxOrientMeasure orient(&measure);
    EXPECT_EQ(StackDepth(), depth + 1);
    EXPECT_EQ(measure.GetControl().GetMode(), MeasModeOrient);
    EXPECT_TRUE(measure.IsDigitizerEnabled());
    {
      // The copy takes over the photos but not the control. If it pushed one, the depth would be
      // wrong at once; if its end removed the original's, the orientation would go on without its
      // control.
      VxOrientMeasure copy(orient);
      EXPECT_EQ(copy.GetFirstPhoto(), orient.GetFirstPhoto());
      EXPECT_EQ(StackDepth(), depth + 1);
    }
    // The copy popped nothing.
    EXPECT_EQ(StackDepth(), depth + 1);
    EXPECT_EQ(measure.GetControl().GetMode(), MeasModeOrient);

    // Another task covers the control: the orientation's end leaves it
    // on top and takes its own control out from below.
    measure_test::RecordingTask task("T", &log);
    VxMeasureControl other = task.MakeControl();
    other.SetModeProgrammButton();
    measure.SetControl(other, true);
    EXPECT_EQ(StackDepth(), depth + 2);
  }
  // Two controls were added and the lower one was taken out again. Popping the top instead would
  // give the same depth, which is why the mode is checked as well.
  EXPECT_EQ(StackDepth(), depth + 1);
  EXPECT_EQ(measure.GetControl().GetMode(), MeasModeProgrammButton);
  measure.PopControl(false);
  EXPECT_EQ(StackDepth(), depth);

  // A control popped by someone else is not popped again.
  {
    VxOrientMeasure orient(&measure);
    // The orientation's control is gone before its owner ends, and another one then takes its
    // place at the same depth. The owner must recognise its own control and not go by the depth,
    // or it would remove the task's.
    measure.PopControl(false);
    measure_test::RecordingTask task("U", &log);
    measure.SetControl(task.MakeControl(), true);
  }
  EXPECT_EQ(StackDepth(), depth + 1);
  measure.PopControl(false);
  EXPECT_EQ(StackDepth(), depth);
}

TEST(OrientMeasureWithoutContext, OrientsNothing) {
  // Without a measuring context there is no project either, so the questions get neutral answers.
  // The last two calls return nothing and only have to end without a crash.
  VxOrientMeasure orient(nullptr);
  EXPECT_EQ(orient.GetCurrentMode(), OrientMeasNone);
  EXPECT_EQ(orient.GetProject(), nullptr);
  EXPECT_FALSE(orient.CanDoEinbor());
  EXPECT_FALSE(orient.DoCalcAbsorOrEinbor(false));
  EXPECT_FALSE(orient.CalcEpipolarLines(nullptr, 1, true));
  orient.LoadSelectedPics();
  orient.SetActBikoId(3);
}

}  // namespace
}  // namespace orient_test
