// The image of a flat orthophoto: every cell's colour from its photo, the
// file with its georeference, and the orthophoto record.

#include "imaging/ortho/VexaCalcOrthoPhoto.h"

#include "compute/project/VxProjectSettings.h"
#include "core/base/TextConversion.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxParallelFor.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "imaging/GearRect.h"
#include "imaging/IGImageTag.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "imaging/geotiff/VxGeoTiffData.h"
#include "imaging/geotiff/VxGeoTiffFile.h"
#include "imaging/ortho/VxFlatOrthoImage.h"
#include "imaging/ortho/VxOrthoProgress.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsTiff(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".TIFF";
}

// The path with another extension, made unique like the first name.
fs::path WithExtension(const fs::path& path, const std::string& ext) {
  fs::path stem = path;
  stem.replace_extension();
  fs::path result = stem;
  result += "." + ext;
  std::error_code error;
  for (int n = 2; fs::exists(result, error); ++n) {
    result = stem;
    result += "_" + std::to_string(n) + "." + ext;
  }
  return result;
}

std::string Number(double v) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 17);
  return std::string(buffer, result.ptr);
}

// The world file GDAL looks for beside an image: the first and last letter
// of the extension and "w", in the extension's letter case ("JPG": "JGW").
fs::path WorldFilePath(const fs::path& image) {
  std::string ext = image.extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::string world;
  if (ext.size() >= 2)
    world = std::string(1, ext.front()) + ext.back();
  else
    world = ext;
  const bool upper = !ext.empty() && std::isupper(static_cast<unsigned char>(ext.front()));
  world += upper ? "W" : "w";
  fs::path result = image;
  result.replace_extension(world);
  return result;
}

bool WriteWorldFile(const fs::path& image, double ps, double left, double top) {
  const fs::path path = WorldFilePath(image);
  fs::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // Pixel size along x, the two rotation terms, the negative pixel size
    // along y, the centre of the upper-left pixel.
    out << Number(ps) << "\n0\n0\n"
        << Number(-ps) << "\n"
        << Number(left + ps / 2.0) << "\n"
        << Number(top - ps / 2.0) << "\n";
    if (!out.flush()) {
      std::error_code error;
      fs::remove(temp, error);
      return false;
    }
  }
  std::error_code error;
  fs::rename(temp, path, error);
  if (error) fs::remove(temp, error);
  return !error;
}

bool WriteGeoTiff(const fs::path& image, double ps, double left, double top) {
  VxGeoTiffData data;
  data.InitKeyDirectory();
  data.SetModelType(1);   // projected
  data.SetRasterType(1);  // pixel is area
  data.SetPixelScale(ps, ps, 0.0);
  data.AddTiePoint(0, 0, 0, left, top, 0);
  IGImageTagArray tags;
  data.WriteTags(tags);
  return WriteGeoTiffTags(image.string(), tags);
}

}  // namespace

VxOrthoPhoto* VexaCalcOrthoPhoto::ComputeFlatOrthoPhotoImage(VexaOrthoRaster& raster,
                                                             std::vector<VxBikoTransform>& transforms,
                                                             const std::wstring& wpath) {
  const int nx = raster.m_pixelsX, ny = raster.m_pixelsY;
  const double ps = raster.m_pixelSize;
  std::unique_ptr<VxOrthoProgress> progress = VxMakeOrthoProgress(2);
  progress->SetText(6083, "Orthophoto: Berechne Bild");
  progress->Show();

  std::unique_ptr<VexaGmImage> image = VxComposeFlatOrthoImage(raster.m_map, transforms, m_pixelBounds, Threads(),
                                                               VxOrthoSourcePixel::Truncated, *progress);
  progress->Close();
  if (!image) {
    m_error = "Nicht genügend Speicher für das Bild des Orthophotos.";
    return nullptr;
  }

  // The file; a JPEG or BMP that cannot be written becomes a TIFF.
  fs::path path(wpath);
  // The depth map is not needed any more.
  raster.m_map = VexaOrthoDepthMap();
  const bool isTiff = IsTiff(path);
  bool written = VxWriteFlatOrthoImage(*image, path.string());
  if (!written && !isTiff) {
    path = WithExtension(path, VexaGmImage::GetExtension(GmTypeTIFF));
    written = VxWriteFlatOrthoImage(*image, path.string());
  }
  if (!written) {
    m_error = "Das Orthophoto kann nicht geschrieben werden: " + path.string();
    return nullptr;
  }

  // Georeference: the plane frame through the world origin, as the plane
  // info's matrix gives it; the upper-left corner of the image.
  const VxAffinMap3d pixelToWorld = m_FlatOrthoToWcs * VxAffinMap3d::Scale(ps, ps, 1.0);
  const VxAffinMap3d worldToFrame = VxAffinMap3d::Inv(VxOrthoPlaneToWorld(m_plane, m_userPlaneFrame));
  const VxPoint3d corner = worldToFrame.Transform(pixelToWorld.Transform(VxPoint3d(0.0, double(ny), 0.0)));
  const bool tiff = IsTiff(path);
  if (!(tiff ? WriteGeoTiff(path, ps, corner.x, corner.y) : WriteWorldFile(path, ps, corner.x, corner.y))) {
    std::error_code error;
    fs::remove(path, error);
    m_error = "Die Georeferenz des Orthophotos kann nicht geschrieben werden: " + path.string();
    return nullptr;
  }
  VxAttributeThumbnail::CreateThumbnailFiles(image.get(), path.string());

  std::unique_ptr<VxOrthoPhoto> ortho =
      VxMakeFlatOrthoRecord(path.string(), nx, ny, ps, pixelToWorld, m_stopwatch.CurrentValue());
  auto* attribute = new VxAttributeImage();
  attribute->SetImage(image.release());
  ortho->AddAttribute(attribute);
  return ortho.release();
}
