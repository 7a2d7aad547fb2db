#pragma once
// The fixtures of the measuring GUI's tests: a project with two oriented
// digital photos (ids 1 and 2, 320 x 240 pixels, digitizer 20) of a light
// wall (the plane y = 0) carrying dark round targets, rendered with the
// scene kit and held as the photos' images; a measuring object on it that
// records every point its digitizers deliver.

#include "compute/orient/tests/support/OrientSceneKit.h"
#include "gui/measure/VxMeasureGUI.h"

#include <array>
#include <memory>
#include <vector>

// A measuring object that keeps the points instead of measuring them.
class RecordingMeasure : public VxMeasureGUI {
 public:
  bool ReceiveDigitzer2DData(const VxDigitizerEvent& event) override;
  std::vector<VxPoint> points;
  std::vector<int> buttons;
};

class MeasureScene {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;
  // The targets on the wall (object points 101, 102) and their radius (m).
  static constexpr double kTargetRadius = 0.15;
  static constexpr std::array<std::array<double, 3>, 2> kTargets{{{-1.0, 0.0, 0.5}, {1.5, 0.0, -1.0}}};

  // withImages: the rendered images are attached as the photos' images.
  explicit MeasureScene(bool withImages = true);
  ~MeasureScene();

  VxProject& Project() { return m_Kit->Project(); }
  VxPhoto* Photo(unsigned int id) { return m_Kit->Photo(id); }
  // Copies of the photos (with their rendered images) and of the object
  // points into another project, the one of an opened document.
  void CopyInto(VxProject& target);
  // The pixel (y upwards) where an object point shows in a photo.
  VxPoint PixelOf(unsigned int photoId, const double X[3]);

 private:
  std::unique_ptr<orient_test::KitProject> m_Kit;
};
