// The engine track's synthetic scenes in project form (ProjectSceneKit.h).

#include "compute/orient/tests/support/ProjectSceneKit.h"

#include "core/geometry/VxMatrix.h"

namespace orient_test {

void ProjectRotation(const kavrin_test::Photo& p, double r[9]) {
  // The engine matrix M (object to camera) stored column by column is R
  // (camera to object) stored row by row.
  kavrin_test::RotationFromAngles(p.angles, r);
}

std::unique_ptr<VxProject> ProjectFromScene(const kavrin_test::Scene& s, const ProjectFormOptions& o) {
  auto project = std::make_unique<VxProject>();
  // Whatever cameras a new project starts with are cleared first, which leaves the scene's camera
  // as the single entry.
  project->GetCameraList()->Destroy();
  VxCamera camera(o.cameraNumber, s.cStart, s.camera.xh, s.camera.yh, 0.0, 0.0, s.camera.r0, "scene");
  project->GetCameraList()->Add(camera);

  std::vector<VxPhoto*> photos;
  for (const kavrin_test::Photo& sp : s.photos) {
    auto photo = std::make_unique<VxPhoto>(static_cast<unsigned int>(sp.number));
    photo->SetCamera(camera);
    photo->SetPosAOR(sp.x0[0], sp.x0[1], sp.x0[2]);
    double r[9];
    ProjectRotation(sp, r);
    VxMatrix rot(3, 3);
    // VxMatrix counts rows and columns from 1 while r counts from 0, so r[5] (i = 1, j = 2) goes
    // to rot[2][3].
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rot[i + 1][j + 1] = r[3 * i + j];
    photo->SetRotAOR(rot);
    photo->SetHasAOR(true);
    // release() hands the photo over to the project's list. The returned pointers are kept in
    // scene order because observations name their photo by index, not by number.
    photos.push_back(project->GetPhotoList()->Add(photo.release()));
  }
  // These photos stay out of the photos vector, so no observation index can reach them.
  for (unsigned int number : o.extraPhotos) {
    auto photo = std::make_unique<VxPhoto>(number);
    photo->SetCamera(camera);
    photo->SetPosAOR(0.0, 0.0, 100.0);
    photo->SetRotAOR(0.0, 0.0, 0.0);
    photo->SetHasAOR(true);
    project->GetPhotoList()->Add(photo.release());
  }

  for (const kavrin_test::Observation& ob : s.observations) {
    const kavrin_test::Photo& sp = s.photos[ob.photo];
    // An observation of x = 5.000 with xh = 0.012 becomes 5.012; a "Cal" photo's value is taken as
    // it is.
    const double shiftX = sp.cal ? 0.0 : s.camera.xh, shiftY = sp.cal ? 0.0 : s.camera.yh;
    VxPoint measured(static_cast<unsigned int>(s.points[ob.point].number), ob.x + shiftX, ob.y + shiftY, 0.0);
    // The photo id has to be set before the point goes to the two lists below, so that both
    // receive it.
    measured.SetPhotoId(static_cast<unsigned int>(sp.number));
    project->GetImoList()->Add(measured);
    photos[ob.photo]->AddImoFast(measured, NoBikoConversion);
  }

  for (const kavrin_test::Point& sp : s.points) {
    VxPoint point(static_cast<unsigned int>(sp.number), sp.xyz[0], sp.xyz[1], sp.xyz[2]);
    point.SetAsControlFlag(sp.code);
    project->GetCooList()->Add(point);
  }

  // Scene distances refer to their end points by index; the project refers to them by point
  // number, hence the lookup.
  for (const kavrin_test::Distance& sd : s.distances) {
    VxBundleAOB aob;
    aob.Kind = sd.type;
    aob.Point1 = static_cast<unsigned int>(s.points[sd.a].number);
    aob.Point2 = static_cast<unsigned int>(s.points[sd.b].number);
    aob.Value = sd.observed;
    aob.Sigma = sd.sigma;
    aob.SetActive(true);
    project->GetAobList()->Add(aob);
  }

  // A reference, so the assignments below change the project's own settings.
  VxProjectSettings& settings = project->GetProjectSettings();
  settings.m_nBundleIterat = s.job.maxi;
  settings.m_nBundleCamIterat = o.camIterations;
  settings.m_nBundleKamera = o.calibrationCamera;
  settings.m_dBundleBikoPrec = s.job.sebi;
  settings.m_dBundlePtPrec = s.job.seo[0];
  return project;
}

// Pass the same form options as to ProjectFromScene, otherwise the calibration camera here differs
// from the one in the project settings.
KavrinJobOptions JobOptionsFromScene(const kavrin_test::Scene& s, const ProjectFormOptions& o) {
  KavrinJobOptions options;
  options.calibrationCamera = o.calibrationCamera;
  options.sigmaPrincipalDistance = s.job.calk;
  options.sigmaPrincipalPoint = s.job.calh;
  options.sigmaRadialDistortion = s.job.calr;
  return options;
}

}  // namespace orient_test
