// The unattended target-based orientation on the test field: outcome,
// transfer, calibration, camera file, bad input, too few control points and
// a cancel, with the summary's lines.

#include "compute/autoorient/VxAutoOrientTargetRun.h"
#include "compute/autoorient/tests/support/RecordingTarget.h"
#include "compute/autoorient/tests/support/TargetField.h"
#include "compute/orient/tests/BundleTestSupport.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/model/VxCameraList.h"
#include "core/model/VxPhoto.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using autoorient_test::RecordingTarget;
using autoorient_test::TargetField;
using autoorient_test::TargetFieldOptions;

namespace {

// Reads the orientation from the photos themselves, so that a test can hold the summary's count
// against what really stands in the project.
int CountOriented(VxProject& project) {
  int n = 0;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) n += photo->HasAOR() ? 1 : 0;
  return n;
}

// A search backwards from position 0 can match only at the start of the line, so the text found
// further inside does not count.
bool HasLine(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// Stops the run when the first photo's targets are in.
class CancellingTarget : public RecordingTarget {
 public:
  // The flag is set before the message is passed on, so the cancel is already pending when Post
  // returns to the run; the message is still recorded.
  bool Post(unsigned int msg, VxWParam wParam, VxLParam lParam) override {
    if (msg == VxOrientAutoTarget::kMsgPhotoDone) GetMeasureComm().m_Cancel = 1;
    return RecordingTarget::Post(msg, wParam, lParam);
  }
};

class TargetRun : public ::testing::Test {
 protected:
  TargetRun() { options.m_EngineRunner = orient_test::InProcessEngine(); }
  // The measure comm is not owned by the fixture. Its target is cleared in the destructor's body,
  // that is before the page member is destroyed, so no pointer to the page stays behind.
  ~TargetRun() override { GetMeasureComm().SetHWnd(nullptr); }

  projecttest::TempFolder folder;
  VxAutoOrientOptions options;
  RecordingTarget page;
};

TEST_F(TargetRun, CalibratesOnTheFieldAndWritesTheCamera) {
  TargetFieldOptions fieldOptions;
  // The field's camera constant is 8 mm, so the run starts from about 8.15 mm and the calibration
  // has an error to remove.
  fieldOptions.cOffset = 0.15;
  TargetField field(folder.dir, fieldOptions);
  VxAutoOrientTargetCamera camera;
  camera.newId = true;
  camera.file = folder.dir + "/calibrated.cam";
  const VxAutoOrientTargetSummary s =
      VxRunAutoOrientTarget(field.Project(), field.CooFile(), 1, options, camera, &page);
  EXPECT_EQ(s.outcome, VxAutoOrientTargetSummary::AllOriented);
  EXPECT_TRUE(s.transferred);
  EXPECT_EQ(s.orientedPhotos, 8);
  EXPECT_EQ(CountOriented(field.Project()), 8);
  EXPECT_EQ(s.controlPoints, static_cast<int>(field.ControlIds().size()));
  ASSERT_TRUE(s.calibrated);
  // With newId the calibrated camera is added beside the field's one: id 2 and two cameras in the
  // project, while the written file holds just the new one.
  EXPECT_EQ(s.cameraId, 2u);
  EXPECT_EQ(field.Project().GetCameraList()->Count(), 2);
  EXPECT_EQ(s.cameraFile, VxOrientAutoTarget::CameraFileWritten);
  VxCameraList written;
  written.Read(camera.file.c_str());
  ASSERT_EQ(written.Count(), 1);
  EXPECT_NEAR(written.First()->c, s.camera.c, 1e-6);
  EXPECT_GT(s.engineRuns, 0);
  ASSERT_FALSE(page.messages.empty());
  EXPECT_EQ(page.messages.back().msg, VxOrientAutoTarget::kMsgEnd);

  const std::vector<std::string> lines = VxFormatAutoOrientTargetSummary(s);
  EXPECT_LT(s.rmsPx, 0.5);
  // More than 96 observations, that is over 12 for each of the eight photos on average.
  EXPECT_GT(s.observations, 8 * 12);
  for (const char* start : {"photos   8 usable, 8 oriented", "c        ", "xh       ", "yh       ", "file     "})
    EXPECT_TRUE(HasLine(lines, start)) << start;
}

// Each case spoils one thing and expects its own outcome, but the same untouched project: no
// orientation, no new points, no measurements. The order matters too: "no engine" follows the
// cancelled case and must end as Failed, so a cancel flag left at 1 may not decide the next run.
TEST_F(TargetRun, RunsThatChangeNothing) {
  struct Case {
    const char* name;
    int controlPoints;
    bool missingFile;
    bool cancel;
    bool noEngine;
    VxAutoOrientTargetSummary::eOutcome outcome;
  };
  for (const Case& c :
       {Case{"missing coordinate file", 0, true, false, false, VxAutoOrientTargetSummary::BadInput},
        Case{"eight control points", 8, false, false, false, VxAutoOrientTargetSummary::NothingOriented},
        Case{"cancelled", 0, false, true, false, VxAutoOrientTargetSummary::Cancelled},
        Case{"no engine", 0, false, false, true, VxAutoOrientTargetSummary::Failed}}) {
    SCOPED_TRACE(c.name);
    TargetFieldOptions fieldOptions;
    fieldOptions.controlPoints = c.controlPoints;
    TargetField field(folder.dir, fieldOptions);
    // Counted after the field is built, so that a difference can come only from the run.
    const int pointsBefore = field.Project().GetCooList()->Count();
    CancellingTarget canceller;
    const std::string coo = c.missingFile ? folder.dir + "/missing.coo" : field.CooFile();
    // A copy, so that taking the engine away in one case does not change the fixture's options.
    VxAutoOrientOptions runOptions = options;
    if (c.noEngine) runOptions.m_EngineRunner = VxKavrinEngineRunner();
    const VxAutoOrientTargetSummary s =
        VxRunAutoOrientTarget(field.Project(), coo, 1, runOptions, VxAutoOrientTargetCamera(),
                              c.cancel ? static_cast<VxMsgTarget*>(&canceller) : &page);
    EXPECT_EQ(s.outcome, c.outcome);
    EXPECT_FALSE(s.transferred);
    EXPECT_EQ(CountOriented(field.Project()), 0);
    EXPECT_EQ(field.Project().GetCooList()->Count(), pointsBefore);
    for (VxPhoto* photo = field.Project().FirstPhoto(); photo; photo = photo->Next()) EXPECT_EQ(photo->CountImo(), 0);
    if (c.controlPoints == 8) {
      EXPECT_EQ(s.status, VxOrientAutoTarget::TooFewControlPoints);
      // The run ended early for want of control points, which must not look like a cancel by the
      // user.
      EXPECT_EQ(GetMeasureComm().m_Cancel.load(), 0);
      EXPECT_TRUE(HasLine(VxFormatAutoOrientTargetSummary(s), "Es sind zuwenige Passpunkte"));
    }
  }
}

}  // namespace

// A photo counts as oriented only when its residuals are within the run's
// pixel limit (15 px without calibration): with a camera constant of 3 mm
// for the field's 8 mm the block cannot fit, and most photos keep residuals
// of 15 to 40 px. They are neither reported as oriented nor handed over.
TEST_F(TargetRun, ResidualsAboveThePixelLimitAreNotOriented) {
  TargetFieldOptions fieldOptions;
  fieldOptions.cOffset = -5.0;
  TargetField field(folder.dir, fieldOptions);
  // The 0 runs without calibration, so the wrong camera constant stays as it is and the 15 px
  // limit applies.
  const VxAutoOrientTargetSummary s = VxRunAutoOrientTarget(field.Project(), field.CooFile(), 0, options, {}, &page);
  // How many photos pass is left open; the checks only require that at least one fails and that
  // the summary, the project and the limit agree.
  EXPECT_NE(s.outcome, VxAutoOrientTargetSummary::AllOriented);
  EXPECT_LT(s.orientedPhotos, 8);
  EXPECT_EQ(CountOriented(field.Project()), s.orientedPhotos);
  EXPECT_LE(s.rmsPx, 15.0);
  const std::vector<std::string> lines = VxFormatAutoOrientTargetSummary(s);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("left out", 0) == 0 && l.find("above the run's pixel limit of 15.00 px") != std::string::npos;
  }));
}

// The rule of both runs: a photo whose reprojection errors exceed the
// limit, or that measures no object point, loses its orientation; the others
// keep theirs.
TEST(PixelLimit, PhotosAboveTheLimitLoseTheirOrientation) {
  orient_test::KitProject kit(autoorient_test::TargetFieldScene(4));
  VxProject& project = kit.Project();
  ASSERT_EQ(CountOriented(project), 4);
  // Photo 2 turned by a few pixels' worth, photo 3 without measurements.
  const VxPhoto* two = kit.Photo(2);
  // Makes sure that the shift below acts on real measurements; on an empty list the photo would
  // fail for the other reason.
  ASSERT_GT(two->CountImo(), 5);
  // Each x moves by 6 pixels, converted to image units by the pixel size, and y stays. The rms per
  // point is then sqrt(6² + 0²) = 6.00 px, above the limit of 5. Averaged over both coordinates it
  // would be 4.24 px and the photo would pass.
  for (VxPoint* imo = kit.Photo(2)->GetImoList()->First(); imo; imo = imo->Next())
    imo->X += 6.0 * autoorient_test::TargetFieldCamera().pixel;
  // The photo stays oriented until the call below; having no observations is what makes it fail,
  // as there are no residuals to compare.
  kit.Photo(3)->DestroyImo();
  const std::vector<VxPhotoAboveLimit> failed = VxUnorientPhotosAboveLimit(project, 5.0);
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0].photoId, 2u);
  EXPECT_NEAR(failed[0].rmsPx, 6.0, 0.01);
  EXPECT_EQ(VxAboveLimitReason(failed[0], 5.0), "residuals 6.00 px rms above the run's pixel limit of 5.00 px");
  EXPECT_EQ(failed[1].photoId, 3u);
  EXPECT_EQ(failed[1].observations, 0);
  EXPECT_EQ(VxAboveLimitReason(failed[1], 5.0), "oriented without any measured object point");
  // Photos 1 and 4 were left alone and stay oriented. The repeated call at the end returns
  // nothing, so photos that have already lost their orientation are not reported again.
  EXPECT_TRUE(kit.Photo(1)->HasAOR());
  EXPECT_FALSE(kit.Photo(2)->HasAOR());
  EXPECT_FALSE(kit.Photo(3)->HasAOR());
  EXPECT_TRUE(kit.Photo(4)->HasAOR());
  // Within the limit nothing changes.
  EXPECT_TRUE(VxUnorientPhotosAboveLimit(project, 5.0).empty());
}
