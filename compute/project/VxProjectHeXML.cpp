// Import of a surveying instrument's job into the project.

#include <set>
#include <string>
#include <vector>

#include "compute/project/VxHeXML.h"
#include "compute/project/VxHeXMLImport.h"
#include "compute/project/VxProject.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/geometry/VxPoint3d.h"

namespace {

// Changes only the bytes A to Z, whatever the locale, so "Pano_Ü1" becomes "pano_Ü1". Names match
// only when both sides have gone through this function.
std::string AsciiLower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The photo's file name without folder and extension, in lower case: the key
// by which the scan document names the images of a setup.
std::string PhotoKey(const VxPhoto& photo) { return AsciiLower(VxGetFilenameNoExt(photo.GetName()).chars()); }

// The image file of a TPS image: in the location folder below the job when it
// is there, else beside the job. A file whose name differs only in the case
// of ASCII letters counts as found and keeps the name as found.
std::string ImagePath(const VxHeXMLTPSImage& image, const std::string& folder) {
  // The record holds name and extension apart: name "IMG7" with format "jpg" gives "IMG7.jpg".
  const std::string file = image.file.name + "." + image.fileFormat;
  if (!image.location.empty()) {
    std::string location = image.location;
    for (char& c : location) {
      // A location may be written with backslashes, which are ordinary name characters on POSIX
      // systems and would not separate folders there.
      if (c == '\\') c = '/';
    }
    // The folder is joined without a separator here and below, so it must end in one or be empty.
    const std::string found = VxFindFileIgnoringCase(folder + location + "/" + file);
    if (!found.empty()) return found;
  }
  const std::string path = folder + file;
  const std::string found = VxFindFileIgnoringCase(path);
  // A missing image still yields the path beside the job, so its photo is imported with a usable
  // name.
  return found.empty() ? path : found;
}

}  // namespace

int VxProject::ReadHeXML(const char* fileName, VxIdOffsets* offsets) {
  return VxImportHeXMLJob(*this, fileName, offsets, nullptr);
}

// Order matters: the photos enter the list before the scan document is read, because setup ids and
// cloud links are found by searching that list. Everything is appended to what the project already
// holds.
int VxImportHeXMLJob(VxProject& project, const char* fileName, VxIdOffsets* offsets, bool* loaded) {
  const std::string jobFile = fileName ? fileName : "";
  VxApplicationLogger::Log(3, "Convert HeXML %s", jobFile.c_str());
  // Reset before loading, so a job that cannot be read also leaves the set empty and the flag
  // below at 1.
  project.GetInstrumentSerialNumbers().clear();
  project.SetLeicaZoriDBX(1);

  unsigned int nextPhotoId = offsets ? static_cast<unsigned int>(offsets->m_nPhotoIdOffset) : 0;
  const unsigned int cloudIdHint = offsets ? static_cast<unsigned int>(offsets->m_nPointCloudIdOffset) : 0;

  VxHeXML job;
  const bool jobLoaded = job.Load(jobFile.c_str(), false);
  // Reported before the early return, since the return value is 1 either way.
  if (loaded) *loaded = jobLoaded;
  // The content decides, not the load result. A job with neither points nor images ends here,
  // before its scan document is looked at.
  if (job.cgPoints.empty() && job.tpsImages.empty()) return 1;

  project.SetInstrumentName(String(job.GetInstrumentName().c_str()));
  VxPointList& cooList = *project.GetCooList();
  VxPhotoList& photoList = *project.GetPhotoList();
  VxPointCloudContainer& clouds = project.GetPointCloudContainer();

  // Control points; a point of an id already in the list is added again.
  for (const VxHeXMLCgPoint& cg : job.cgPoints) {
    const VxPoint& p = cg.point;
    // One undefined coordinate is enough to drop the point.
    if (IsDefinedValue(p.X) && IsDefinedValue(p.Y) && IsDefinedValue(p.Z)) cooList.Add(p);
  }

  std::set<std::string> panoramaNames;
  for (const VxHeXMLPanoramaImage& pano : job.panoramaImages) panoramaNames.insert(pano.name);
  const std::vector<VxTpsSetup> setups = CollectTpsSetups(job);
  const std::string folder = GetFolderOfFile(jobFile);

  // Photos: ids in record order from offset + 1; skipped records use none.
  ++nextPhotoId;
  int genericCount = 0;
  for (const VxHeXMLTPSImage& image : job.tpsImages) {
    // Images named like a panorama are left out; this comparison is case-sensitive, unlike the
    // matching of scan images below.
    if (panoramaNames.count(image.file.name)) continue;
    if (!IsDefinedValue(image.projectionCenterX) || !IsDefinedValue(image.projectionCenterY) ||
        !IsDefinedValue(image.projectionCenterZ))
      continue;
    // The id is taken only after both skips: with offset 100 and three records, the second without
    // a projection centre, the photos get 101 and 102.
    VxPhoto photo(nextPhotoId++, String(ImagePath(image, folder).c_str()));
    if (SetPhotoFromTpsImage(photo, image, job, *project.GetCameraList()) == 1) ++genericCount;
    const VxTpsSetup* setup = FindTpsSetupOfImage(setups, image.uniqueID);
    if (setup) photo.SetTpsSetupId(String(setup->setupId.c_str()));
    VxPhoto* added = photoList.Add(photo);
    if (setup) {
      // The points go to the list's element, because the local photo ends with this pass.
      for (const VxHeXMLCgPoint& cg : setup->points) added->GetTempList()->Add(cg.point);
    }
  }
  // The serial number is recorded once, and only if SetPhotoFromTpsImage returned 1 for at least
  // one image.
  if (genericCount > 0) project.GetInstrumentSerialNumbers().insert(job.GetInstrumentSerialNumber());

  clouds.SetIdHint(cloudIdHint);

  // The scan document beside the job: "<job without extension>_2.xml".
  const std::string scanFile = folder + VxGetFilenameNoExt(String(jobFile.c_str())).chars() + "_2.xml";
  VxHeXML scans;
  // The result is not needed: without setup groups the loop below does nothing and the points and
  // photos stay imported.
  scans.Load(scanFile.c_str(), true);

  for (VxHeXMLSetupGroup& g : scans.setupGroups) {
    std::set<std::string> imageNames;
    // Lower case to agree with PhotoKey; these names must come without an extension to match.
    for (const VxHeXMLIdName& n : g.tpsImageNames) imageNames.insert(AsciiLower(n.name));

    const String setupId(g.uniqueID.c_str());
    for (VxPhoto* photo = photoList.First(); photo; photo = photo->Next()) {
      // Runs over the whole list, including photos from before this import. A match replaces the
      // id set from the job, and if several groups name a photo, the last one wins.
      if (imageNames.count(PhotoKey(*photo))) photo->SetTpsSetupId(setupId);
    }

    const int station = scans.FindInstrumentSetup(g.uniqueID);
    for (VxHeXMLScan& s : g.scans) {
      VxApplicationLogger::Log(3, "Import %s", s.file.name.c_str());
      const std::string found = VxFindFileIgnoringCase(s.file.name);
      VxPointCloud* cloud = clouds.ReadPtsFile((found.empty() ? s.file.name : found).c_str());
      // An unreadable scan is passed over and the group's other scans still follow.
      if (!cloud) continue;
      s.file.id = static_cast<int>(cloud->GetId());

      // A reference, so the assignments below change the cloud's own descriptor.
      VxScanDescriptor& d = cloud->GetDescriptor();
      d.TimeCreated = ParseTimeStamp(s.timeCreated);
      d.TimeModified = ParseTimeStamp(s.timeModified);
      d.TimeStarted = ParseTimeStamp(s.timeStarted);
      d.TimeEnded = ParseTimeStamp(s.timeEnded);
      d.MinSNR = s.minSNR;
      d.MaxSNR = s.maxSNR;
      d.MinIntensity = s.minIntensity;
      d.MaxIntensity = s.maxIntensity;
      d.MinDistance = s.minDistance;
      d.MaxDistance = s.maxDistance;
      d.MinEasting = s.minEasting;
      d.MaxEasting = s.maxEasting;
      d.MinNorthing = s.minNorthing;
      d.MaxNorthing = s.maxNorthing;
      d.MinElevation = s.minElevation;
      d.MaxElevation = s.maxElevation;
      d.ShiftdX = s.shiftdX;
      d.ShiftdY = s.shiftdY;
      d.ShiftdZ = s.shiftdZ;
      d.RotationX = s.rotationX;
      d.RotationY = s.rotationY;
      d.RotationZ = s.rotationZ;
      d.ScaleX = s.scaleX;
      d.ScaleY = s.scaleY;
      d.ScaleZ = s.scaleZ;
      d.AngleResolutionHz = s.definition.angleResolutionHz;
      d.AngleResolutionV = s.definition.angleResolutionV;
      d.ScanVelocity = s.definition.scanVelocity;
      d.DefMinDistance = s.definition.minDistance;
      d.DefMaxDistance = s.definition.maxDistance;
      VxScanDescriptor::SetText(d.ScanDirection, s.definition.scanDirection.c_str());
      VxScanDescriptor::SetText(d.ScanMode, s.definition.scanMode.c_str());
      VxScanDescriptor::SetText(d.ScanRate, s.definition.scanRate.c_str());
      VxScanDescriptor::SetText(d.DistanceFilter, s.definition.distanceFilter.c_str());

      for (VxPhoto* photo = photoList.First(); photo; photo = photo->Next()) {
        // Links the cloud to every photo its setup group names, by the same key as the setup ids
        // above.
        if (imageNames.count(PhotoKey(*photo))) cloud->GetPhotoIds().push_back(photo->GetId());
      }
      // A negative index means the group has no instrument setup; its clouds then stay without the
      // normal estimation, which needs the instrument's position.
      if (station >= 0) {
        const _MVector& p = scans.instrumentSetups[static_cast<size_t>(station)].instrumentPoint.point;
        cloud->EstimateNormals(VxPoint3d(p.x, p.y, p.z));
      }
    }
  }
  return 1;
}
