// The bundle engine's input files from a project (KavrinProjectInput.h).

#include "compute/orient/KavrinProjectInput.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "adjust/ksetup/VexaKavrinSetup.h"
#include "compute/project/VxProject.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxPathHelpers.h"
#include "core/geometry/VxBoundingBox3d.h"

namespace {

// Numbers are unsigned in the project and int in the writer; the writer's
// names are made from the int ("%12d"), so every number keeps a name of
// its own.
int WriterNumber(unsigned int number) { return static_cast<int>(number); }

void HandOverCamera(VexaKavrinSetup& setup, const VxCamera& camera) {
  setup.AddCamera(WriterNumber(camera.GetId()), camera.c, camera.xh, camera.yh, camera.a1, camera.a2, camera.r0);
}

// The project's cameras in list order (a later camera of the same number
// wins, as in the writer), then the camera of every photo whose number the
// list lacks (the first such photo gives it): the camera list the bundle
// driver makes from the photos before it writes.
int HandOverCameras(const VxProject& project, VexaKavrinSetup& setup) {
  std::set<unsigned int> known;
  int count = 0;
  for (const VxCamera* camera = project.GetCameraList()->First(); camera; camera = camera->Next()) {
    HandOverCamera(setup, *camera);
    known.insert(camera->GetId());
    ++count;
  }
  for (const VxPhoto* photo = project.GetPhotoList()->First(); photo; photo = photo->Next()) {
    const VxCamera& camera = photo->GetCamera();
    if (camera.GetId() == 0 || !known.insert(camera.GetId()).second) continue;
    HandOverCamera(setup, camera);
    ++count;
  }
  return count;
}

// An image measurement ready for the writer.
struct Observation {
  unsigned int point = 0;
  unsigned int photo = 0;
  double x = 0.0, y = 0.0;
};

// Every photo's image measurements, reduced to the principal point and freed
// of distortion by the photo's camera; the photos' lists joined in photo
// order and ordered by point number (equal numbers keep their order).
std::vector<Observation> CollectObservations(const VxProject& project) {
  std::vector<Observation> all;
  VxPointList converted;
  for (const VxPhoto* photo = project.GetPhotoList()->First(); photo; photo = photo->Next()) {
    converted.Destroy();
    photo->CopyImoTo(&converted);
    photo->ConvertList(&converted, BikoToCorrBiko);
    for (const VxPoint* p = converted.First(); p; p = p->Next())
      all.push_back(Observation{p->GetId(), photo->GetId(), p->X, p->Y});
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const Observation& a, const Observation& b) { return a.point < b.point; });
  return all;
}

// The given observations as they are.
std::vector<Observation> TakeObservations(const VxPointList& list) {
  // Not reserved: counting walks the whole list once more.
  std::vector<Observation> all;
  for (const VxPoint* p = list.First(); p; p = p->Next())
    all.push_back(Observation{p->GetId(), p->GetPhotoId(), p->X, p->Y});
  return all;
}

}  // namespace

int KavrinControlCode(int controlFlags) {
  int code = 0;
  if (controlFlags & 1) code = code * 10 + 1;
  if (controlFlags & 2) code = code * 10 + 2;
  if (controlFlags & 4) code = code * 10 + 3;
  return code;
}

void FeedKavrinSetupFromProject(const VxProject& project, VexaKavrinSetup& setup, const KavrinJobOptions& options,
                                KavrinInputCounts* counts, const VxPointList* given) {
  KavrinInputCounts n;
  const VxProjectSettings& settings = project.GetProjectSettings();

  // Calibration and job control values.
  int maxi = settings.m_nBundleIterat;
  if (options.calibrationCamera != 0) {
    setup.SetKalibCameraId(options.calibrationCamera);
    if (options.sigmaPrincipalDistance >= 0.0) setup.SetKalibPrincipalDistance(options.sigmaPrincipalDistance);
    if (options.sigmaPrincipalPoint >= 0.0) setup.SetKalibPrincipalPoint(options.sigmaPrincipalPoint);
    if (options.sigmaRadialDistortion >= 0.0) setup.SetKalibRadialDistort(options.sigmaRadialDistortion);
    maxi += settings.m_nBundleCamIterat;
  }
  setup.SetKavrinParam(maxi, settings.m_dBundleBikoPrec, settings.m_dBundlePtPrec, settings.m_dBundlePtPrec,
                       settings.m_dBundlePtPrec, "1.", "m");
  setup.SetAllowSinglePointObervation(options.allowSinglePointObservation);
  setup.SetChangeYSign(options.changeYSign);

  n.cameras = HandOverCameras(project, setup);

  // Photos sorted by number, with their orientation in gon.
  std::vector<VxPoint> orientations;
  for (const VxPhoto* photo = project.GetPhotoList()->First(); photo; photo = photo->Next()) {
    orientations.emplace_back();
    photo->GetAOR(&orientations.back(), true);
  }
  std::stable_sort(orientations.begin(), orientations.end(),
                   [](const VxPoint& a, const VxPoint& b) { return a.GetId() < b.GetId(); });
  for (const VxPoint& o : orientations) {
    if (setup.AddPhoto(WriterNumber(o.GetId()), WriterNumber(o.CameraId), o.X, o.Y, o.Z, o.Dx, o.Dy, o.Dz))
      ++n.photos;
    else
      ++n.photosRefused;
  }

  // Object points in list order with the control code of their flags.
  const VxPointList* points = project.GetCooList();
  setup.ReserveCoo(static_cast<std::size_t>(points->Count()));
  for (const VxPoint* p = points->First(); p; p = p->Next()) {
    setup.AddPoint(WriterNumber(p->GetId()), KavrinControlCode(p->GetControlFlags()), p->X, p->Y, p->Z);
    ++n.points;
  }

  // Active distances between two numbered points.
  for (const VxBundleAOB* d = project.GetAobList()->First(); d; d = d->Next()) {
    if (!d->IsActive() || d->Point1 == 0 || d->Point2 == 0) continue;
    if (setup.AddAob(d->Kind, WriterNumber(d->Point1), WriterNumber(d->Point2), d->Value, d->Sigma))
      ++n.distances;
    else
      ++n.distancesRefused;
  }

  // Image measurements.
  const std::vector<Observation> observations = given ? TakeObservations(*given) : CollectObservations(project);
  setup.ReserveImo(observations.size());
  for (const Observation& o : observations) {
    if (setup.AddImo(WriterNumber(o.photo), WriterNumber(o.point), o.x, o.y))
      ++n.observations;
    else
      ++n.observationsRefused;
  }

  // A distance that ends at a point the writer will not write is dropped
  // when the files are written: it counts as refused.
  const int dropped = n.distances - setup.CountWrittenDistances();
  n.distances -= dropped;
  n.distancesRefused += dropped;

  n.status = setup.GetStatus();
  if (counts) *counts = n;
}

bool KavrinRepairDistances(const VxProject& project, VexaKavrinSetup& setup, KavrinInputCounts& counts) {
  if (counts.distances > 0 || counts.distancesRefused == 0) return false;
  const VxPointList* points = project.GetCooList();
  if (points->Count() < 2) return false;
  VxBoundingBox3d box;
  for (const VxPoint* p = points->First(); p; p = p->Next()) box.Update(p->X, p->Y, p->Z);
  const double extent[3] = {box.GetXSize(), box.GetYSize(), box.GetZSize()};
  const double minimum = box.GetMax() / 5.0;
  dbgprintf("fixing Aob Error, Bounding Box %f %f %f, MinDist %f", extent[0], extent[1], extent[2], minimum);
  const VxPoint* first = points->First();
  for (const VxPoint* p = first->Next(); p; p = p->Next()) {
    const double distance = first->Distance(*p);
    if (distance < minimum) continue;
    dbgprintf("Fix Aob: %d - %d: %f", WriterNumber(first->GetId()), WriterNumber(p->GetId()), distance);
    if (!setup.AddAob(123, WriterNumber(first->GetId()), WriterNumber(p->GetId()), distance, 0.01)) return false;
    counts.distanceRepaired = true;
    ++counts.distances;
    return true;
  }
  dbgprintf("cant fix");
  return false;
}

bool WriteKavrinInputForBundle(const VxProject& project, const VxPointList& observations, const std::string& engineDir,
                               const KavrinJobOptions& options, bool repairDistances, KavrinInputCounts* counts) {
  const String cameraFile = VxMakeFilename(String(engineDir.empty() ? "." : engineDir.c_str()), "KAVRIN.CCP");
  if (!project.GetCameraList()->WriteFile(cameraFile, true))
    dbgprintf("KAVRIN.CCP could not be written in %s", engineDir.c_str());
  VexaKavrinSetup setup;
  KavrinInputCounts n;
  FeedKavrinSetupFromProject(project, setup, options, &n, &observations);
  if (repairDistances) KavrinRepairDistances(project, setup, n);
  n.written = setup.WriteKavrinFiles(engineDir);
  n.status = setup.GetStatus();
  if (counts) *counts = n;
  return n.written;
}

bool WriteKavrinInputFromProject(const VxProject& project, const std::string& engineDir,
                                 const KavrinJobOptions& options, KavrinInputCounts* counts) {
  VexaKavrinSetup setup;
  KavrinInputCounts n;
  FeedKavrinSetupFromProject(project, setup, options, &n);
  n.written = setup.WriteKavrinFiles(engineDir);
  n.status = setup.GetStatus();
  if (counts) *counts = n;
  return n.written;
}
