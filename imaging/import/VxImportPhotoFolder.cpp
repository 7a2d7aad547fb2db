/*
 * Turns image files into digital photos of a project and finds cameras for them. Each file is
 * pinged for its largest page, added as a photo, given its EXIF data and a pixel frame, and marked
 * with a reason if its pixel size or focal length is missing. Only when all photos are in do three
 * camera passes run over the whole project, from the most specific source to the given focal
 * length. The folder import just lists the files and hands them on.
 */
#include "imaging/import/VxImportPhotoFolder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "compute/project/VxAssignCamera.h"
#include "compute/project/VxPhotoIdSuggestion.h"
#include "compute/project/VxPhotoPixelFrame.h"
#include "compute/project/VxProject.h"
#include "core/model/VxReseauFile.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/exif/Cexif.h"

namespace {

// The sensor's long side in mm of the digital camera list's entry for the
// EXIF model (ignoring case); the entry of the stored size is preferred.
double SensorFromCameraList(const VxReseaufileList* list, const char* model, int width, int height) {
  if (!list || !model || !*model) return 0.0;
  const VxReseauDataDesc wanted(model, 0);
  double first = 0.0;
  // An entry with the photo's pixel size in either orientation wins at once: 6000 x 4000 also fits
  // a 4000 x 6000 photo. Otherwise the first matching entry with crosses and a positive size
  // counts.
  for (const VxReseauFile* r = list->First(); r; r = r->Next()) {
    if (!wanted.Match(VxReseauDataDesc(r)) || r->GetCrossList().Count() == 0) continue;
    const double sensor = std::max(r->GetReseauWidth(), r->GetReseauHeight());
    if (sensor <= 0) continue;
    const int w = r->GetExifPixelWidth(), h = r->GetExifPixelHeight();
    if ((w == width && h == height) || (w == height && h == width)) return sensor;
    if (first == 0.0) first = sensor;
  }
  return first;
}

// mm per pixel by the rules above; 0 when no source gives one.
double PixelSize(const ExifInfo* exif, const VxImportOptions& options, int width, int height) {
  const double longSide = std::max(width, height);
  // The sensor's long side is spread over the image's long side, so portrait and landscape give
  // the same size. With f = 50, f35 = 75 and 6000 pixels: 36 x 50 / 75 = 24 mm, and 24 / 6000 =
  // 0.004 mm per pixel.
  if (exif) {
    if (const double sensor = SensorFromCameraList(options.cameraSizes, exif->CameraModel, width, height))
      return sensor / longSide;
    if (exif->CCDWidth > 0) return exif->CCDWidth / longSide;
    if (exif->FocalLength > 0 && exif->FocalLength35mmEquiv > 0)
      return 36.0 * exif->FocalLength / exif->FocalLength35mmEquiv / longSide;
  }
  return options.pixelUm > 0 ? options.pixelUm / 1000.0 : 0.0;
}

// One camera for the photos whose focal length was given, not read.
void AddGivenFocalCamera(VxProject& project, double focalMm) {
  VxCameraList* cameras = project.GetCameraList();
  const VxCamera* given = nullptr;
  for (VxPhoto* p = project.FirstPhoto(); p; p = p->Next()) {
    if (p->GetCamera().IsValid() || !p->IsActive()) continue;
    // The camera is created at the first photo that needs it, so a project whose active photos all
    // have cameras gets no unused one.
    if (!given) {
      given = cameras->Add(new VxCamera(cameras->GetFreeId(0), focalMm, 0, 0, 0, 0, 0, "Given focal length"));
    }
    p->SetCamera(given);
  }
}

}  // namespace

int VxImportResult::Usable() const {
  return int(
      std::count_if(files.begin(), files.end(), [](const VxImportedFile& f) { return f.id && f.reason.empty(); }));
}

bool VxIsPhotoFileName(const std::string& name) {
  // Only the part after the last dot counts: "a.tif.bak" is refused, "a.b.JPG" accepted.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == "jpg" || ext == "jpeg" || ext == "tif" || ext == "tiff";
}

bool VxListPhotoFiles(const std::string& folder, std::vector<std::string>& files) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return false;
  std::vector<std::string> names;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    // An entry whose type cannot be read is skipped with its own error code and does not end the
    // listing.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (VxIsPhotoFileName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
  for (const std::string& name : names) files.push_back((std::filesystem::path(folder) / name).string());
  return true;
}

VxImportResult VxImportPhotoFiles(VxProject& project, const std::vector<std::string>& files,
                                  const VxImportOptions& options) {
  VxRegisterPhotoExifAccess();
  VexaGmImage::InitMagick();
  VxImportResult result;
  for (const std::string& file : files) {
    VxImportedFile imported;
    imported.file = file;
    std::vector<VexaGmImageInfo> pages;
    int width = 0, height = 0;
    if (VexaGmImage::GetImageInfo(file, pages) == GmTypeUndefined || pages.empty() ||
        !GetLargestPageSize(&width, &height, pages) || width <= 0 || height <= 0) {
      imported.reason = "not a readable image";
      result.files.push_back(imported);
      continue;
    }
    // The id depends on the photos already in the list, so each photo must be added before the
    // next file's id is chosen.
    VxPhoto photo(VxNewPhotoIdForFile(*project.GetPhotoList(), String(file.c_str())), String(file.c_str()));
    photo.SetPhototype(Digital);
    photo.SetActiveFlag(0);
    VxPhoto* added = project.AddPhoto(photo);
    imported.id = added->GetId();
    const Cexif exif(file);
    if (exif.HasInfo()) {
      auto* attribute = new VxAttributeExif();
      attribute->Set(exif);
      added->AddAttribute(attribute);  // copies the GPS position
    }
    const ExifInfo* info = exif.HasInfo() ? &exif.GetInfo() : nullptr;
    imported.pixelMm = PixelSize(info, options, width, height);
    // The frame gets 1 mm per pixel when no size is known, while imported.pixelMm stays 0 and
    // leads to the reason below.
    VxSetPixelFrame(*added, width, height, imported.pixelMm > 0 ? imported.pixelMm : 1.0);
    if (imported.pixelMm <= 0)
      imported.reason =
          "no pixel size (no camera list entry, sensor size or 35 mm focal length in its EXIF "
          "data; give --pixel-um)";
    else if ((!info || info->FocalLength <= 0) && options.focalMm <= 0)
      imported.reason = "no focal length in its EXIF data (give --focal-mm)";
    // This must precede the camera passes: AddGivenFocalCamera passes over photos that are not
    // active.
    if (!imported.reason.empty()) added->SetActiveFlag(1);
    result.files.push_back(imported);
  }
  VxAssignCamera assign;
  assign.Assign(&project, false);
  VxAttributeExif::CreateCameraFromExifData(&project, false);
  // Runs last because it fills only photos still without a valid camera, including those that were
  // in the project before this import.
  if (options.focalMm > 0) AddGivenFocalCamera(project, options.focalMm);
  return result;
}

VxImportResult VxImportPhotoFolder(VxProject& project, const std::string& folder, const VxImportOptions& options) {
  std::vector<std::string> files;
  VxListPhotoFiles(folder, files);
  return VxImportPhotoFiles(project, files, options);
}
