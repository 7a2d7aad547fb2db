#pragma once
// Réseau fixtures for the réseau measurement tests:
// - a 5 x 5 réseau file "grid.res" (crosses 10 mm apart from (-20, 20) to
//   (20, -20), ids 1 ... 25 row-wise from the upper left, photo region
//   (-25, -25) to (25, 25));
// - the digital-camera réseau "Canon EOS 5D" (4368 x 2912 pixels, a sensor of
//   36 x 24 mm: crosses 11, 12, 21, 22 at its corners);
// - a project with both files, the analogue photo 1 of the grid on the
//   tablet (digitizer 1, inactive, no transformations), the digital photo 2
//   of the Canon (4368 x 2912 pixels, inactive), and an active analogue
//   photo 3 on the same tablet where photo 1 will lie;
// - how a photo of the grid lies on the tablet (turned by quarter turns,
//   shifted, with seeded noise);
// - RecordingReseauMeasurement: a réseau measurement whose GUI hooks log
//   their calls and answer what the test sets.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "compute/project/VxProject.h"
#include "compute/rectify/VxReseauMeasurement.h"
#include "compute/rectify/tests/support/MeasuringDoubles.h"

namespace measure_test {

struct ReseauIds {
  static constexpr unsigned int GridPhoto = 1;
  static constexpr unsigned int CanonPhoto = 2;
  static constexpr unsigned int CoveredPhoto = 3;
  static constexpr unsigned int TabletId = 1;
  static constexpr int CanonWidth = 4368;
  static constexpr int CanonHeight = 2912;
};

VxReseauFile MakeGridReseau();
VxReseauFile MakeCanonReseau();
std::unique_ptr<VxProject> MakeReseauProject();

// Réseau coordinates (mm) to tablet coordinates (mm): turned by
// quarterTurns (counter-clockwise), then shifted by (x0, y0), with noise of
// the given sigma (mm) from a seeded generator.
class TabletPose {
 public:
  TabletPose(int quarterTurns, double x0, double y0, double sigma = 0.0, unsigned int seed = 41)
      : m_nTurns(quarterTurns), m_dX0(x0), m_dY0(y0), m_dSigma(sigma), m_Random(seed) {}
  VxPoint OnTablet(const VxPoint& reseau);

 private:
  int m_nTurns;
  double m_dX0, m_dY0, m_dSigma;
  std::mt19937_64 m_Random;
};

class RecordingReseauMeasurement : public VxReseauMeasurement {
 public:
  RecordingReseauMeasurement(VxMeasure* measure, bool withoutControl, CallLog* log)
      : VxReseauMeasurement(measure, withoutControl), m_pLog(log) {}
  ~RecordingReseauMeasurement() override;

  // --- answers
  bool pixelSizeKnown = false;
  VxRegion pixelSize;
  int pixelRotation = 0;
  VxReseauFile* matchingReseau = nullptr;
  // Set to true by the destructor (the object may delete itself).
  bool* destroyed = nullptr;

  void DlgNoValidProject() override { Record("DlgNoValidProject"); }
  void DlgNoReseaufileSelected() override { Record("DlgNoReseaufileSelected"); }
  void DlgNonExternPhotoExist() override { Record("DlgNonExternPhotoExist"); }
  void StartDlgReseauPhotoSelect() override { Record("StartDlgReseauPhotoSelect"); }
  void StopDlgReseauPhotoSelect() override { Record("StopDlgReseauPhotoSelect"); }
  void StartDlgReseauPreMeasure(ePreReseaumode mode) override;
  void ShowStepDlgReseauPreMeasure(ePreReseauMeasureStep step) override;
  void UpdateDlgReseauPreMeasure(ePreReseauMeasureStep step) override;
  void StopDlgReseauPreMeasure() override { Record("StopDlgReseauPreMeasure"); }
  void StartDlgReseauMeasure() override { Record("StartDlgReseauMeasure"); }
  void StopDlgReseauMeasure() override { Record("StopDlgReseauMeasure"); }
  bool GetPhotoPixelSize(VxRegion* pixels, int* rotation) override;
  VxReseauFile* FindMatchingReseauFromImageData() override;

 private:
  void Record(const std::string& entry) { m_pLog->push_back(entry); }

  CallLog* m_pLog;
};

}  // namespace measure_test
