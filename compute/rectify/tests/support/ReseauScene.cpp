// Réseau fixtures (ReseauScene.h).

#include "compute/rectify/tests/support/ReseauScene.h"

namespace measure_test {

VxReseauFile MakeGridReseau() {
  VxReseauFile file;
  file.SetName(String("grid.res"));
  file.SetComment(String("5 x 5 crosses"));
  unsigned int id = 1;
  // Ids run along the rows while y falls: row 1, column 2 gives id 8 at (0, 10).
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col)
      file.GetCrossList().Add(new VxPoint(id++, -20.0 + 10.0 * col, 20.0 - 10.0 * row, 0.0, VxReseauCrossSmall));
  file.SetPhotoRegion(VxRegion(-25.0, -25.0, 25.0, 25.0));
  return file;
}

VxReseauFile MakeCanonReseau() {
  VxReseauFile file;
  file.SetName(String("Canon EOS 5D"));
  file.SetComment(String("Vollformat"));
  // 4368 / 36 and 2912 / 24 both give 121.33 pixels per mm, so the pixels are square; change both
  // pairs together to keep that.
  file.CreateDigitalFormat(ReseauIds::CanonWidth, ReseauIds::CanonHeight, 36.0, 24.0);
  return file;
}

std::unique_ptr<VxProject> MakeReseauProject() {
  auto project = std::make_unique<VxProject>();
  project->GetReseaufileList()->Destroy();
  project->GetReseaufileList()->Add(MakeGridReseau());
  project->GetReseaufileList()->Add(MakeCanonReseau());

  auto* grid = new VxPhoto(ReseauIds::GridPhoto);
  grid->SetComment(String("grid photo"));
  grid->SetDigitizer(ReseauIds::TabletId);
  // Repeats the name set in MakeGridReseau, as the Canon photo below repeats that of
  // MakeCanonReseau; rename both ends together.
  grid->SetReseauData(VxReseauDataDesc("grid.res", 0));
  project->GetPhotoList()->Add(grid);

  auto* canon = new VxPhoto(ReseauIds::CanonPhoto, String("canon.jpg"));
  canon->SetPhototype(Digital);
  canon->SetActiveFlag(1);
  canon->SetDigiRegion(VxRegion(0.0, 0.0, ReseauIds::CanonWidth - 1.0, ReseauIds::CanonHeight - 1.0));
  canon->SetReseauData(VxReseauDataDesc("Canon EOS 5D", 0));
  project->GetPhotoList()->Add(canon);

  auto* covered = new VxPhoto(ReseauIds::CoveredPhoto);
  covered->SetDigitizer(ReseauIds::TabletId);
  // Here 0 means active and 1, as on the Canon photo, inactive.
  covered->SetActiveFlag(0);
  covered->SetDigiRegion(VxRegion(80.0, 80.0, 160.0, 160.0));
  VxTrafo2d helmert;
  helmert.SetIdent();
  covered->SetReseauPreTrafo(helmert);
  project->GetPhotoList()->Add(covered);
  return project;
}

VxPoint TabletPose::OnTablet(const VxPoint& reseau) {
  double x = reseau.X, y = reseau.Y;
  // The double modulo brings negative turns into 0 ... 3: -1 becomes 3. Each pass maps (x, y) to
  // (-y, x), so one turn takes (20, 0) to (0, 20).
  for (int k = 0; k < ((m_nTurns % 4) + 4) % 4; ++k) {
    const double t = x;
    x = -y;
    y = t;
  }
  std::normal_distribution<double> noise(0.0, m_dSigma);
  VxPoint p(reseau);
  // With sigma 0 nothing is drawn. Otherwise each call moves the generator on, so results depend
  // on the order of calls.
  p.X = x + m_dX0 + (m_dSigma > 0.0 ? noise(m_Random) : 0.0);
  p.Y = y + m_dY0 + (m_dSigma > 0.0 ? noise(m_Random) : 0.0);
  return p;
}

// Writes to the log and, if set, the flag, so both must outlive the object.
RecordingReseauMeasurement::~RecordingReseauMeasurement() {
  Record("destroyed");
  if (destroyed) *destroyed = true;
}

void RecordingReseauMeasurement::StartDlgReseauPreMeasure(ePreReseaumode mode) {
  // The entry ends with the enumerator's number, so reordering the enum changes the logged
  // strings.
  Record("StartDlgReseauPreMeasure " + std::to_string(mode));
}

void RecordingReseauMeasurement::ShowStepDlgReseauPreMeasure(ePreReseauMeasureStep step) {
  Record("ShowStepDlgReseauPreMeasure " + std::to_string(step));
}

void RecordingReseauMeasurement::UpdateDlgReseauPreMeasure(ePreReseauMeasureStep step) {
  Record("UpdateDlgReseauPreMeasure " + std::to_string(step));
}

bool RecordingReseauMeasurement::GetPhotoPixelSize(VxRegion* pixels, int* rotation) {
  Record("GetPhotoPixelSize");
  // While the size is unknown, the caller's variables stay untouched.
  if (pixelSizeKnown) {
    *pixels = pixelSize;
    *rotation = pixelRotation;
  }
  return pixelSizeKnown;
}

VxReseauFile* RecordingReseauMeasurement::FindMatchingReseauFromImageData() {
  Record("FindMatchingReseauFromImageData");
  return matchingReseau;
}

}  // namespace measure_test
