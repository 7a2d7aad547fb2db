// The on-screen digitizer: clicks, suggestions, commands and the automatic
// measurement of targets.

#include "gui/images/VxDigitizerSink.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/measure/CDlgToolTargetscanner.h"
#include "gui/measure/VxDigitalDigitizer.h"
#include "gui/measure/VxMeasureDrawStyles.h"
#include "gui/measure/VxRotatePhoto.h"
#include "gui/measure/tests/MeasureScene.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Drives the on-screen digitizer against a small scene of photos and checks what reaches the
// measuring engine. The fixture couples the digitizer to a recording measuring object, whose
// points vector collects each point sent on, so a test clears that vector, acts, and then reads
// it. Suggestions live as draw items on the photos themselves; tests seed them there and count
// what a click, a command or the target scanner leaves. The project is attached first, then the
// digitizer is created, then it is enabled. Target measurement additionally needs the scanner
// window, which is shared by the whole process.
struct Digitizer : ::testing::Test {
  Digitizer() {
    measure.SetProject(&scene.Project());
    digitizer = new VxDigitalDigitizer(&measure);  // the measuring object's list owns it
    measure.EnableDigitizer();
  }
  ~Digitizer() override {
    // The window outlives a single test, so it is closed here; the target test starts from the
    // assumption that it is not open.
    CDlgTargetscannerSingleton::DestroyWindow();
    measure.SetProject(nullptr);
  }
  // Gives the live list, not a copy, and creates the photo's draw items on first use, so a test
  // can seed or count a photo that has none yet.
  VxDrawItemList& Suggestions(unsigned int photoId) {
    return VxAttributeDrawItem::FindOrCreate(scene.Photo(photoId))->Suggestions();
  }
  // A click carries its photo number in the point itself, as SendClick has no parameter for it.
  // Number 0 stands for a point without a number of its own.
  static VxPoint At(unsigned int photoId, double x, double y, unsigned int id = 0) {
    VxPoint p(id, x, y);
    p.SetPhotoId(photoId);
    return p;
  }
  // Declared before the measuring object and so destroyed after it, because that object works on
  // this scene's project.
  MeasureScene scene;
  RecordingMeasure measure;
  VxDigitalDigitizer* digitizer = nullptr;
};

TEST_F(Digitizer, TakesTheScreenIdAndIsStarted) {
  EXPECT_EQ(digitizer->GetId(), 20u);
  EXPECT_EQ(digitizer->GetCaps(), 0xF8);
  EXPECT_TRUE(digitizer->IsStarted());
  // Without a magnifier stopping does nothing.
  ASSERT_EQ(VxDigitalDigitizer::GetMagnifier(), nullptr);
  digitizer->StopDigitizer();
  EXPECT_TRUE(digitizer->IsStarted());
}

// Each row puts suggestion 33 at (100, 100) and clicks dx beside it at the same height, so dx is
// the whole distance. The radius is 6 times CaptureFactor: 12 at 50 %, 6 at 100 % and still 6 at
// 200 %. The limit itself counts as inside: 12 snaps, 12.5 does not. A snapped point takes over
// both the place and the number of the suggestion.
TEST_F(Digitizer, ClicksSnapToSuggestionsWithinTheCaptureRadius) {
  // The suggestion symbol (type 3) has size 6: at 50 % the radius doubles.
  struct Row {
    const char* what;
    int zoom;
    double dx;        // the click's distance from the suggestion at (100, 100)
    bool suggestion;  // the click is itself a suggestion
    unsigned photoId;
    bool measured;  // a point reached the engine
    double x;       // where
    unsigned id;
    // Counted on photo 1 even if the click names photo 9, whose row therefore leaves the one
    // seeded suggestion. A measured click on photo 1 empties the list whether it snapped or not; a
    // click that is itself a suggestion adds to it, giving 2.
    int suggestionsLeft;
  };
  const Row rows[] = {
      {"far from the suggestion", 100, 50, false, 1, true, 150, 0, 0},
      {"inside at 100 %", 100, 6, false, 1, true, 100, 33, 0},
      {"inside at 50 %", 50, 12, false, 1, true, 100, 33, 0},
      {"outside at 50 %", 50, 12.5, false, 1, true, 112.5, 0, 0},
      {"inside at 200 %", 200, 6, false, 1, true, 100, 33, 0},
      {"just outside at 200 %", 200, 6.01, false, 1, true, 106.01, 0, 0},
      {"suggestion flag", 100, 3, true, 1, false, 0, 0, 2},
      {"no photo", 100, 0, false, 9, true, 100, 0, 1},
  };
  for (const Row& row : rows) {
    measure.points.clear();
    // Number 0 removes the whole list. The suggestion row leaves two entries behind, and the row
    // after it relies on starting with exactly one.
    Suggestions(1).Delete(0u);
    Suggestions(1).Add(new VxDrawItemSymbol(33, 100, 100, VxMeasureDrawStyles::Symbol(VxMeasureDrawStyles::Suggestion)),
                       1);
    // Has to be set before the click, since the capture radius depends on the photo's zoom at that
    // moment.
    scene.Photo(1)->SetScreenScale(row.zoom);
    digitizer->SendClick(At(row.photoId, 100 + row.dx, 100), 0, row.suggestion);
    ASSERT_EQ(measure.points.size(), row.measured ? 1u : 0u) << row.what;
    if (row.measured) {
      EXPECT_DOUBLE_EQ(measure.points[0].X, row.x) << row.what;
      EXPECT_EQ(measure.points[0].GetId(), row.id) << row.what;
    }
    EXPECT_EQ(Suggestions(1).Count(), row.suggestionsLeft) << row.what;
  }
  // Without suggestions a click goes straight to the engine.
  measure.points.clear();
  Suggestions(1).Delete(0u);
  // With nothing to snap to, the point keeps its own place and its own number 3.
  digitizer->SendClick(At(1, 7.5, 8.5, 3), 0, false);
  ASSERT_EQ(measure.points.size(), 1u);
  EXPECT_EQ(measure.points[0].X, 7.5);
  EXPECT_EQ(measure.points[0].GetId(), 3u);
  // A suggestion click on a photo that does not exist measures nothing.
  measure.points.clear();
  EXPECT_FALSE(digitizer->SendClick(At(9, 1, 1), 0, true));
  EXPECT_TRUE(measure.points.empty());
  // Without a project nothing at all.
  measure.SetProject(nullptr);
  EXPECT_FALSE(digitizer->SendClick(At(1, 1, 1), 0, false));
  EXPECT_TRUE(measure.points.empty());
}

TEST_F(Digitizer, CaptureFactorByZoom) {
  EXPECT_DOUBLE_EQ(VxDigitalDigitizer::CaptureFactor(50), 2.0);
  EXPECT_DOUBLE_EQ(VxDigitalDigitizer::CaptureFactor(100), 1.0);
  EXPECT_DOUBLE_EQ(VxDigitalDigitizer::CaptureFactor(200), 1.0);
  EXPECT_DOUBLE_EQ(VxDigitalDigitizer::CaptureFactor(0), 100.0);  // 0 counts as 1
}

TEST_F(Digitizer, TheMagnifierSinkDeletesTheNearSuggestion) {
  VxDigitizerSink& sink = digitizer->Sink();
  Suggestions(2).Add(new VxDrawItemSymbol(4, 50, 50, VxMeasureDrawStyles::Symbol(VxMeasureDrawStyles::Suggestion)), 1);
  // The symbol size is 6, so 10 pixels away the suggestion stays and 5 pixels away it goes.
  sink.DeleteSuggestion(At(2, 60, 50), true);  // farther than the symbol size
  EXPECT_EQ(Suggestions(2).Count(), 1);
  sink.DeleteSuggestion(At(2, 55, 50), true);
  EXPECT_EQ(Suggestions(2).Count(), 0);
  EXPECT_EQ(sink.GetChangeNotifier(), digitizer);
  EXPECT_TRUE(sink.IsEnabled());
  // The sink follows the switch of the measuring object, so turning the digitizers off there
  // disables it too.
  measure.DisableDigitizer();
  EXPECT_FALSE(sink.IsEnabled());
}

TEST_F(Digitizer, MeasuresThePhotoSize) {
  // Sends two opposite corners, upper left and then lower right. Y runs upwards, so the top row is
  // the height minus 1 and the bottom row is 0.
  EXPECT_TRUE(digitizer->MeasurePhotoSize(1));
  ASSERT_EQ(measure.points.size(), 2u);
  EXPECT_EQ(measure.points[0].X, 0);
  EXPECT_EQ(measure.points[0].Y, MeasureScene::kHeight - 1);
  EXPECT_EQ(measure.points[1].X, MeasureScene::kWidth - 1);
  EXPECT_EQ(measure.points[1].Y, 0);
  // Not loaded: nothing sent.
  measure.points.clear();
  // The photo stays in the project and loses just its image, which is enough for both questions
  // below to answer false.
  VxAttributeImage::Delete(scene.Photo(2));
  EXPECT_FALSE(digitizer->MeasurePhotoSize(2));
  EXPECT_FALSE(digitizer->IsPhotoShown(2));
  EXPECT_TRUE(digitizer->IsPhotoShown(1));
  EXPECT_TRUE(measure.points.empty());
}

TEST_F(Digitizer, CommandTable) {
  struct Row {
    int command;
    int value;
    int kind;
    bool result;
  };
  const Row rows[] = {{0, 0, 0, true},  {2, 0, 0, true},  {2, 1, 0, true}, {2, 2, 0, true}, {2, 3, 0, false},
                      {3, 0, 0, true},  {3, 1, 0, true},  {3, 2, 0, true}, {3, 4, 0, true}, {3, 9, 0, true},
                      {5, 0, 0, false}, {7, 0, 0, false}, {4, 0, 0, false}};
  for (const Row& row : rows) {
    // The value is passed in both places, so a row does not depend on which of them its command
    // reads.
    CmdParam param(1, row.value, VxPoint(0, 0.0, 0.0), row.value);
    EXPECT_EQ(digitizer->DigitizerCommand(static_cast<eDigitizercommand>(row.command), &param), row.result)
        << row.command << "/" << row.value;
  }
  EXPECT_FALSE(digitizer->DigitizerCommand(DigiCmdMagnifier, nullptr));
  // The cross below the mouse: on for photo 1, then off again.
  CmdParam on(1, 0, VxPoint(), 0);
  digitizer->DigitizerCommand(DigiCmdAutoCross, &on);
  // Asked with 0, the answer is true as soon as one photo has the cross, here photo 1; photo 2
  // stays without.
  EXPECT_TRUE(digitizer->IsMeasureCrossBelowMouseEnabled(0));
  EXPECT_TRUE(digitizer->IsMeasureCrossBelowMouseEnabled(1));
  EXPECT_FALSE(digitizer->IsMeasureCrossBelowMouseEnabled(2));
  // Seeded so that switching off has something to remove: it also clears the suggestions of photo
  // 1, although the command names photo 0.
  Suggestions(1).Add(new VxDrawItemSymbol(4, 5, 5, VxMeasureDrawStyles::Symbol(VxMeasureDrawStyles::Suggestion)), 1);
  CmdParam off(0, 1, VxPoint(), 0);
  digitizer->DigitizerCommand(DigiCmdAutoCross, &off);
  EXPECT_FALSE(digitizer->IsMeasureCrossBelowMouseEnabled(0));
  EXPECT_EQ(Suggestions(1).Count(), 0);
}

TEST_F(Digitizer, RotatesImageAndPhoto) {
  // The second value is the rotation wanted, in quarter turns, not a step to add: 1 swaps width
  // and height, and 0 brings the image back.
  CmdParam param(1, 1, VxPoint(), 0);
  EXPECT_TRUE(digitizer->DigitizerCommand(DigiCmdRotatePhoto, &param));
  EXPECT_EQ(scene.Photo(1)->GetRotation(), 1);
  const VxImageSize size = VxAttributeImage::Find(scene.Photo(1))->GetSize();
  EXPECT_EQ(size.cx, MeasureScene::kHeight);
  EXPECT_EQ(size.cy, MeasureScene::kWidth);
  CmdParam back(1, 0, VxPoint(), 0);
  EXPECT_TRUE(digitizer->DigitizerCommand(DigiCmdRotatePhoto, &back));
  EXPECT_EQ(VxAttributeImage::Find(scene.Photo(1))->GetSize().cx, MeasureScene::kWidth);
  CmdParam missing(9, 1, VxPoint(), 0);
  EXPECT_FALSE(digitizer->DigitizerCommand(DigiCmdRotatePhoto, &missing));
}

// The rotate command and the rotation of a photo by hand keep the same
// fields: a photo turned by one of them and then by the other lies as asked.
TEST_F(Digitizer, RotateCommandAndRotationByHandAgree) {
  VxPhoto* photo = scene.Photo(1);
  // Looked up anew on each call, so that a check sees the image as the latest turn left it.
  auto size = [&] { return VxAttributeImage::Find(photo)->GetSize(); };
  VxRotatePhoto(photo).Rotate(1);
  ASSERT_EQ(size().cx, MeasureScene::kHeight);
  // The photo already lies at 1, so nothing may turn; one more quarter would make the width kWidth
  // again.
  CmdParam same(1, 1, VxPoint(), 0);
  EXPECT_TRUE(digitizer->DigitizerCommand(DigiCmdRotatePhoto, &same));
  EXPECT_EQ(size().cx, MeasureScene::kHeight) << "already at one quarter turn";
  CmdParam half(1, 2, VxPoint(), 0);
  EXPECT_TRUE(digitizer->DigitizerCommand(DigiCmdRotatePhoto, &half));
  EXPECT_EQ(photo->GetRotation(), 2);
  EXPECT_EQ(photo->GetDigPictRot(), 2);
  EXPECT_EQ(size().cx, MeasureScene::kWidth);
  // Rotation by hand is absolute as well: from 2 to 3 is one quarter turn, which swaps the sides
  // once more.
  VxRotatePhoto(photo).Rotate(3);
  EXPECT_EQ(size().cx, MeasureScene::kHeight);
  EXPECT_EQ(photo->GetRotation(), 3);
  EXPECT_EQ(photo->GetDigPictRot(), 3);
  CmdParam back(1, 0, VxPoint(), 0);
  EXPECT_TRUE(digitizer->DigitizerCommand(DigiCmdRotatePhoto, &back));
  EXPECT_EQ(size().cx, MeasureScene::kWidth);
  EXPECT_EQ(photo->GetRotation(), 0);
  EXPECT_EQ(photo->GetDigPictRot(), 0);
}

// ---- automatic targets

TEST_F(Digitizer, TargetsAreMeasuredOnlyWhileTheWindowIsOpen) {
  const VxPoint target101(101, MeasureScene::kTargets[0][0], MeasureScene::kTargets[0][1],
                          MeasureScene::kTargets[0][2]);
  EXPECT_EQ(digitizer->MeasureSignaledPoints(target101, true), 0);
  EXPECT_TRUE(measure.points.empty());

  CDlgTargetscannerSingleton::Dlg();
  VxTargetScannerState::m_eScanMode = eScanModeCircle;
  // The result counts the points measured, here one in each of the two photos.
  EXPECT_EQ(digitizer->MeasureSignaledPoints(target101, true), 2);
  ASSERT_EQ(measure.points.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(measure.buttons[i], 48);
    // The points arrive in photo order, so index 0 is compared with the target's projection into
    // photo 1 and index 1 with photo 2.
    const VxPoint truth = scene.PixelOf(static_cast<unsigned>(i + 1), MeasureScene::kTargets[0].data());
    EXPECT_NEAR(measure.points[i].X, truth.X, 1.0);
    EXPECT_NEAR(measure.points[i].Y, truth.Y, 1.0);
    EXPECT_EQ(measure.points[i].GetPhotoId(), i + 1);
  }

  // A prediction far from the target: the target found is only suggested.
  measure.points.clear();
  VxPoint far(target101);
  far.X += 0.6;  // 18 pixels beside it, still within the clip
  // A target that is merely suggested does not count in the result.
  EXPECT_EQ(digitizer->MeasureSignaledPoints(far, true), 0);
  EXPECT_TRUE(measure.points.empty());
  EXPECT_EQ(Suggestions(1).Count(), 1);
  EXPECT_EQ(Suggestions(2).Count(), 1);

  // Closing the window takes every suggestion away.
  CDlgTargetscannerSingleton::DestroyWindow();
  EXPECT_FALSE(CDlgTargetscannerSingleton::IsDlgRunning());
  EXPECT_EQ(Suggestions(1).Count(), 0);
  EXPECT_EQ(Suggestions(2).Count(), 0);
}

TEST_F(Digitizer, APhotoThatHoldsThePointIsSkipped) {
  CDlgTargetscannerSingleton::Dlg();
  VxTargetScannerState::m_eScanMode = eScanModeCircle;
  // The number 101 alone makes the photo count as done; the stored position (0, 0) is nowhere near
  // the target and does not matter.
  scene.Photo(1)->AddImo(VxPoint(101, 0.0, 0.0), NoBikoConversion);
  const VxPoint target(101, MeasureScene::kTargets[0][0], MeasureScene::kTargets[0][1], MeasureScene::kTargets[0][2]);
  // With true the image measurements decide, so only photo 2 is left to measure.
  EXPECT_EQ(digitizer->MeasureSignaledPoints(target, true), 1);
  ASSERT_EQ(measure.points.size(), 1u);
  EXPECT_EQ(measure.points[0].GetPhotoId(), 2u);
  // In the measurement list the point is missing in both.
  measure.points.clear();
  EXPECT_EQ(digitizer->MeasureSignaledPoints(target, false), 2);
}

}  // namespace
