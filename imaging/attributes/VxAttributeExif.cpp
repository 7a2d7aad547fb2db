/*
 * Keeps an image file's metadata record on its photo and turns it into project data. Attaching the
 * attribute writes the GPS position into the photo, so the record has to be filled before that.
 * Cameras are made from the focal lengths in two passes over the photos, first collecting, then
 * assigning. An adapter at the end offers the same data to the computation library.
 */
#include "imaging/attributes/VxAttributeExif.h"

#include "compute/project/VxPhotoExifAccess.h"
#include "compute/project/VxProject.h"
#include "imaging/attributes/VxAttributeKind.h"
#include "imaging/attributes/VxImageSettings.h"
#include "imaging/exif/Cexif.h"

#include <map>
#include <set>

namespace {

// Minutes and seconds become fractions of a degree: 48, 30, 36 gives 48 + 0.5 + 0.01 = 48.51, or
// -48.51 when negative.
double Degrees(double d, double m, double s, bool negative) {
  const double value = d + m / 60.0 + s / 3600.0;
  return negative ? -value : value;
}

// The focal length in micrometres of a photo that contributes a camera;
// 0 when it does not.
int FocalMicrometres(const VxPhoto* photo, bool all) {
  if (!all && photo->GetCamera().IsValid()) return 0;
  const double f = VxAttributeExif::GetFocalLenght(photo);
  // Whole micrometres make a reliable set and map key; the rest is cut off, so 4.2504 and 4.2507
  // both become 4250 and share a camera.
  return f != 0 ? int(f * 1000) : 0;
}

}  // namespace

VxAttributeExif::VxAttributeExif() : VxAttribute(kName) {}

VxAttributeExif::~VxAttributeExif() = default;

VxAttributeExif* VxAttributeExif::Find(const VxPhoto* photo) {
  return VxAttributeKind<VxAttributeExif>::Find(photo, kName);
}

void VxAttributeExif::Delete(VxPhoto* photo) { VxAttributeKind<VxAttributeExif>::Delete(photo, kName); }

void VxAttributeExif::Set(const Cexif& exif) {
  // A reader without data leaves the record held so far unchanged.
  if (exif.HasInfo()) m_Info = exif.GetInfo();
}

double VxAttributeExif::GetFocalLenght(const VxPhoto* photo) {
  const VxAttributeExif* exif = Find(photo);
  return exif != nullptr ? exif->GetFocalLenght() : 0.0;
}

const char* VxAttributeExif::GetExifAssignDataFromCurrentSettings(const VxPhoto* photo) {
  const VxAttributeExif* exif = Find(photo);
  return exif != nullptr ? GetExifTagString(exif->m_Info, VxGetImageSettings().ExifAssInfo) : nullptr;
}

int VxAttributeExif::OnAdd() {
  auto* photo = dynamic_cast<VxPhoto*>(GetParent());
  if (m_Info.GpsInfoPresent == 0 || photo == nullptr) return 1;
  VxGPSPosition& gps = photo->GetGPSPosition();
  // South and west are negative; any other reference letter counts as north or east.
  gps.SetLatitude(Degrees(m_Info.GpsLatDeg, m_Info.GpsLatMin, m_Info.GpsLatSec, m_Info.GpsLat[0] == 'S'));
  gps.SetLongitude(Degrees(m_Info.GpsLongDeg, m_Info.GpsLongMin, m_Info.GpsLongSec, m_Info.GpsLong[0] == 'W'));
  gps.SetAltitude(m_Info.GpsAltitude);
  return 1;
}

int VxAttributeExif::CreateCameraFromExifData(VxProject* project, bool all) {
  if (project == nullptr) return 0;
  VxPhotoList* photos = project->GetPhotoList();
  VxCameraList* cameras = project->GetCameraList();
  // The set removes duplicates and sorts, so photos with 50, 35 and 50 give two cameras, the one
  // for 35 first.
  std::set<int> focals;
  for (VxPhoto* p = photos->First(); p != nullptr; p = p->Next())
    if (const int f = FocalMicrometres(p, all)) focals.insert(f);
  std::map<int, unsigned> cameraOf;
  for (const int f : focals) {
    // Asked for in each round, after the previous camera has joined the list, because that camera
    // has used up an id.
    const unsigned id = cameras->GetFreeId(0);
    cameras->Add(new VxCamera(id, f / 1000.0, 0, 0, 0, 0, 0, "Exif"));
    cameraOf[f] = id;
  }
  // The first pass changed no photo, so the same filter picks the same photos again; a photo gets
  // its camera only after its own test.
  for (VxPhoto* p = photos->First(); p != nullptr; p = p->Next()) {
    const int f = FocalMicrometres(p, all);
    const auto found = cameraOf.find(f);
    if (f == 0 || found == cameraOf.end()) continue;
    if (const VxCamera* camera = cameras->Find(found->second)) p->SetCamera(camera);
  }
  return 0;
}

namespace {

class VxExifAttributeAccess : public VxPhotoExifAccess {
 public:
  VxPhotoExifForCamera ReadForCamera(const VxPhoto* photo) override {
    VxPhotoExifForCamera exif;
    exif.focalLength = VxAttributeExif::GetFocalLenght(photo);
    // A null text leaves assignText as it was constructed.
    if (const char* text = VxAttributeExif::GetExifAssignDataFromCurrentSettings(photo)) exif.assignText = text;
    return exif;
  }
  void CopyExif(const VxPhoto& from, VxPhoto& to) override {
    const VxAttributeExif* exif = VxAttributeExif::Find(&from);
    if (exif == nullptr) return;
    auto* copy = new VxAttributeExif();
    // Filled before AddAttribute, so that OnAdd finds the GPS data and writes the position into
    // the target photo as well.
    copy->SetInfo(exif->GetInfo());
    to.AddAttribute(copy);
  }
};

}  // namespace

void VxRegisterPhotoExifAccess() {
  // Static because the registered pointer has to stay valid after this function returns.
  static VxExifAttributeAccess access;
  VxPhotoExifAccess::Register(&access);
}
