#pragma once
// The fixture of the measuring-context tests: the façade scene bound to a
// recording context, an on-screen digitizer and a serial tablet (enabled),
// and one recording task whose controls the tests push.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compute/rectify/tests/support/MeasuringContextDoubles.h"
#include "compute/rectify/tests/support/MeasuringScene.h"

namespace measure_test {

class MeasureContextTest : public ::testing::Test {
 public:
  using ModeSetter = std::function<void(VxMeasureControl&)>;

  MeasureContextTest() {
    measure.SetProject(&scene.Project());
    screen = new ScriptedDigitizer(&measure, VxDigitizer::CapsScreen, &devices);
    tablet = new ScriptedDigitizer(&measure, VxDigitizer::CapsSerialTablet, &devices);
    measure.EnableDigitizer();
    log.clear();
    devices.clear();
  }

  // Pushes a control of the task whose mode the setter chose; the top.
  VxMeasureControl& Start(const ModeSetter& setMode) {
    VxMeasureControl control = task.MakeControl();
    setMode(control);
    measure.SetControl(control, true);
    log.clear();
    return measure.GetControl();
  }

  VxPhoto* Photo(unsigned int id) { return scene.Photo(id); }
  // The pixel position of an object point in a photo.
  VxPoint PixelOf(unsigned int photoId, double X, double Y, double Z) {
    VxPoint pixel;
    EXPECT_TRUE(ScriptedDigitizer::PixelOf(*Photo(photoId), X, Y, Z, pixel));
    return pixel;
  }
  // A click of the on-screen digitizer on an object point.
  bool Click(unsigned int photoId, double X, double Y, double Z, int buttons = 0) {
    return screen->Click(*Photo(photoId), X, Y, Z, buttons);
  }
  // A click on a scene point.
  bool ClickPoint(unsigned int photoId, unsigned int pointId) {
    const orient_test::KitPoint* p = scene.Truth().FindPoint(pointId);
    return Click(photoId, p->X[0], p->X[1], p->X[2]);
  }
  // The log entries of the task's links.
  std::vector<std::string> Links() const {
    std::vector<std::string> links;
    for (const std::string& entry : log)
      if (entry.rfind("T:", 0) == 0) links.push_back(entry);
    return links;
  }
  // A scene point seen in the three photos.
  unsigned int PointInAllPhotos() {
    for (const orient_test::KitPoint& p : scene.Truth().points)
      if (Photo(1)->FindImo(p.id) && Photo(2)->FindImo(p.id) && Photo(3)->FindImo(p.id)) return p.id;
    ADD_FAILURE() << "no scene point in all three photos";
    return 0;
  }

  CallLog log;
  CallLog devices;
  MeasuringScene scene;
  RecordingMeasure measure{&log};
  RecordingTask task{"T", &log};
  ScriptedDigitizer* screen = nullptr;  // owned by the context
  ScriptedDigitizer* tablet = nullptr;
};

}  // namespace measure_test
