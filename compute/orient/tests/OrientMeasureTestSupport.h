#pragma once
// The fixture of the orientation-measuring and completion-measuring tests:
// a façade of four oriented photos (kit scene, distorted camera, no noise)
// with its points as object points, the project named into a temporary
// folder (the orientations write their protocols beside it), bound to a
// recording measuring context with an on-screen digitizer.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "compute/orient/VxEpipolar.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "core/model/VxPhoto.h"

namespace orient_test {

// A recording context that shows only some photos, keeps the shown lines
// and lets a test set the intersection's outcome.
class MeasureWithPhotos : public measure_test::RecordingMeasure {
 public:
  using RecordingMeasure::RecordingMeasure;

  std::set<unsigned int> visible;
  struct Line {
    unsigned int photoId;
    std::vector<VxPoint> points;  // pixels
  };
  std::vector<Line> lines;

  bool IsPhotoVisible(VxPhoto* photo) override {
    RecordingMeasure::IsPhotoVisible(photo);
    return photo && visible.count(photo->GetId()) != 0;
  }
  void ShowEpipolarLine(const VxEpipolar& epipolar, VxPhoto* photo) override {
    RecordingMeasure::ShowEpipolarLine(epipolar, photo);
    Line line{photo ? photo->GetId() : 0u, {}};
    for (const VxPoint* p = epipolar.GetLine().First(); p; p = p->Next()) line.points.push_back(*p);
    lines.push_back(line);
  }
  // The status and sigma0 of the last forward intersection, and its point.
  void SetIntersection(int status, double sigma0, const VxPoint& point) {
    m_nStatus = status;
    m_dSigma0 = sigma0;
    m_VWSPos = point;
  }
};

// An on-screen digitizer that can call back while it runs a command.
class CallbackDigitizer : public measure_test::ScriptedDigitizer {
 public:
  using ScriptedDigitizer::ScriptedDigitizer;
  std::function<void()> onCommand;
  bool DigitizerCommand(eDigitizercommand command, CmdParam* param) override {
    const bool answer = ScriptedDigitizer::DigitizerCommand(command, param);
    if (onCommand) onCommand();
    return answer;
  }
};

class OrientMeasureFixture : public ::testing::Test {
 public:
  OrientMeasureFixture() : kit(Facade(4, 40, 7, DistortedKitCamera())) {
    kit->SetProjectFilename(folder.Path("facade.pro").c_str());
    measure.SetProject(&kit.Project());
    screen = new CallbackDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
    measure.EnableDigitizer();
    log.clear();
    devices.clear();
  }

  VxPhoto* Photo(unsigned int id) { return kit.Photo(id); }
  // The photo loses its orientation (its numbers are moved, so a result
  // close to the truth comes from the computation).
  void Unorient(unsigned int id) {
    VxPhoto* photo = Photo(id);
    photo->SetPosAOR(photo->GetPosAOR()[1] + 3.0, photo->GetPosAOR()[2] - 2.0, photo->GetPosAOR()[3] + 1.0);
    photo->SetHasAOR(false);
  }
  int StackDepth() { return measure.VxMeasureControlStack::Count(); }
  // Entries of the log that start with prefix, in order.
  std::vector<std::string> Entries(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& entry : log)
      if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
    return found;
  }

  projecttest::TempFolder folder;
  KitProject kit;
  measure_test::CallLog log;
  measure_test::CallLog devices;
  MeasureWithPhotos measure{&log};
  CallbackDigitizer* screen = nullptr;  // owned by the context
};

// The "show" entries of a device log.
inline measure_test::CallLog Shown(const measure_test::CallLog& devices) {
  measure_test::CallLog shown;
  for (const std::string& entry : devices)
    if (entry.find(":show ") != std::string::npos) shown.push_back(entry);
  return shown;
}

// The photo's orientation is the truth's.
inline void ExpectOrientation(const VxPhoto& photo, const KitPhoto& truth, double position, double rotation) {
  ASSERT_TRUE(photo.HasAOR());
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(photo.GetPosAOR()[i + 1], truth.X0[i], position) << "centre " << i;
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(photo.GetRotAOR()[i + 1][j + 1], truth.R[i][j], rotation) << "R " << i << j;
  }
}

}  // namespace orient_test
