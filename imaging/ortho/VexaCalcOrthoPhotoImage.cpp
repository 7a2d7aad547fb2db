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

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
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

// A TIFF through memory: the image library would name its temporary file
// in the TIFF's DocumentName, and the file would then differ from run to run.
bool WriteTiff(VexaGmImage& image, const fs::path& path) {
  VxAtomicFileWriter file(path.string(), std::ios::out | std::ios::binary);
  if (!file.IsOpen()) return false;
  try {
    VxCLocale numbers(LC_NUMERIC);
    Magick::Blob blob;
    image.magick("TIFF");
    image.write(&blob);
    if (blob.length() == 0) return false;
    file.Stream().write(static_cast<const char*>(blob.data()), std::streamsize(blob.length()));
  } catch (const std::exception& e) {
    image.ReportError("Error WriteFile %s: %s", path.string().c_str(), e.what());
    return false;
  }
  return file.Commit();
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

  auto image = std::make_unique<VexaGmImage>(GearRect(nx, ny));
  if (!image->isValid() || !image->BeginPixelOperation()) {
    progress->Close();
    m_error = "Nicht genügend Speicher für das Bild des Orthophotos.";
    return nullptr;
  }
  VxPixel* out = image->GetViewPixels();
  const int threads = Threads();
  const std::size_t n = transforms.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::array<int, 4> b =
        k < m_pixelBounds.size() ? m_pixelBounds[k] : std::array<int, 4>{INT_MAX, INT_MIN, INT_MAX, INT_MIN};
    if (b[0] != INT_MAX && b[1] != INT_MIN && b[2] != INT_MAX && b[3] != INT_MIN) {
      auto* photo = const_cast<VxPhoto*>(transforms[k].GetPhoto());
      if (VxAttributeImage* attribute = VxAttributeImage::FindOrAdd(photo)) {
        VexaGmImage* source = attribute->GetImage();
        const bool wasOpen = source && source->HasPixelView();
        if (source && source->BeginPixelOperation()) {
          const std::uint32_t id = photo->GetId();
          const int c0 = std::max(b[0] - 1, 0), c1 = std::min(b[1] + 1, nx);
          const int r0 = std::max(b[2] - 1, 0), r1 = std::min(b[3] + 1, ny);
          const int sw = source->GetViewWidth(), sh = source->GetViewHeight();
          const VexaGmImage& src = *source;
          VxParallelFor(threads, c1 - c0, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t c = begin; c < end; ++c) {
              const int i = c0 + int(c);
              for (int j = r0; j < r1; ++j) {
                const VexaOrthoDepthMap::Cell& cell = raster.m_map.At(i, j);
                if (cell.photoId != id) continue;
                // The photo's row convention: row = height − y.
                const int x = int(cell.x), y = int(cell.y);
                if (x < 0 || x >= sw || y <= 0 || y > sh) continue;
                VxPixel p;
                src.GetPixelRKS(x, y, p);
                out[std::size_t(i) + std::size_t(ny - 1 - j) * std::size_t(nx)] = p;
              }
            }
          });
          if (!wasOpen) source->EndPixelOperation();
        }
        if (!VxAttributeGUI::Find(photo)) VxAttributeImage::Delete(photo);
      }
    }
    const int p = VxOrthoPercent((long long)k + 1, (long long)n);
    progress->SetBars(p, (p + 100) / 2);
  }
  progress->Close();
  image->EndPixelOperation();

  // The file; a JPEG or BMP that cannot be written becomes a TIFF.
  image->depth(8);
  image->SetQuality(unsigned(std::clamp(sVxGeneralVexaSettings.Get().m_nJpegQuality, 0, 100)));
  fs::path path(wpath);
  // The depth map is not needed any more.
  raster.m_map = VexaOrthoDepthMap();
  const bool isTiff = Upper(path.extension().string()) == ".TIFF";
  bool written = isTiff ? WriteTiff(*image, path) : image->WriteFile(path.string());
  if (!written && !isTiff) {
    path = WithExtension(path, VexaGmImage::GetExtension(GmTypeTIFF));
    written = WriteTiff(*image, path);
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
  const bool tiff = Upper(path.extension().string()) == ".TIFF";
  if (!(tiff ? WriteGeoTiff(path, ps, corner.x, corner.y) : WriteWorldFile(path, ps, corner.x, corner.y))) {
    std::error_code error;
    fs::remove(path, error);
    m_error = "Die Georeferenz des Orthophotos kann nicht geschrieben werden: " + path.string();
    return nullptr;
  }
  VxAttributeThumbnail::CreateThumbnailFiles(image.get(), path.string());

  auto ortho = std::make_unique<VxOrthoPhoto>(0u);
  ortho->SetName(String(path.string().c_str()));
  ortho->SetDigiRegion(VxRegion(0, 0, nx, ny));
  ortho->SetBikoRegion(VxRegion(0, 0, nx, ny));
  ortho->SetObjectRegion(VxRegion(0, 0, nx * ps, ny * ps));
  ortho->SetScale(double(nx) / (nx * ps));
  ortho->SetStatTime(m_stopwatch.CurrentValue());
  ortho->SetStatPixel(nx * ny);
  auto* info = new VxVxspPlaneInfo();
  VxPolygon& range = info->GetRange();
  range.AddPoint(VxPoint(1, 0.0, 0.0, 0.0));
  range.AddPoint(VxPoint(2, double(nx), 0.0, 0.0));
  range.AddPoint(VxPoint(3, double(nx), double(ny), 0.0));
  range.AddPoint(VxPoint(4, 0.0, double(ny), 0.0));
  VxMatrix matrix(4, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) matrix[r + 1][c + 1] = pixelToWorld[r][c];
  info->GetTransformation() = matrix;
  ortho->VxspPlaneList()->Add(info);
  auto* attribute = new VxAttributeImage();
  attribute->SetImage(image.release());
  ortho->AddAttribute(attribute);
  ortho->AddAttribute(new VxAttributeThumbnail());
  return ortho.release();
}
