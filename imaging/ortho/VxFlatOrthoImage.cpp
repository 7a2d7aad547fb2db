/*
 * Turns a finished depth map into the orthophoto's image, names and writes the image file, and
 * builds the record that ties pixels to world coordinates. The composer works photo by photo, so
 * that each source image is opened once, and uses the pixel bounds gathered per transform to visit
 * only the cells that photo may have coloured. Grid rows count up from the lower edge while image
 * rows count down from the top, so rows are flipped on reading the photo and on writing the
 * result.
 */
#include "imaging/ortho/VxFlatOrthoImage.h"

#include "compute/project/VxProjectSettings.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxClock.h"
#include "core/base/VxParallelFor.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "imaging/GearRect.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "imaging/ortho/VxOrthoProgress.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A TIFF through memory: the image library would name its temporary file
// in the TIFF's DocumentName, and the file would then differ from run to run.
bool WriteTiff(VexaGmImage& image, const fs::path& path) {
  // The target is replaced only through Commit; every failure returns before it and reports false.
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

}  // namespace

// Inverted limits, so the first cell added sets all four values: column 5, row 7 gives {5, 5, 7,
// 7}. The composer recognises untouched bounds by these same extremes.
VxOrthoPixelBounds VxEmptyOrthoPixelBounds() { return {INT_MAX, INT_MIN, INT_MAX, INT_MIN}; }

void VxAddToOrthoPixelBounds(VxOrthoPixelBounds& b, int column, int row) {
  b[0] = std::min(b[0], column);
  b[1] = std::max(b[1], column);
  b[2] = std::min(b[2], row);
  b[3] = std::max(b[3], row);
}

// Returns null when the image or its pixel view cannot be had. A photo whose image cannot be
// opened is skipped, and its cells keep the new image's initial pixels. The caller owns the
// result.
std::unique_ptr<VexaGmImage> VxComposeFlatOrthoImage(const VexaOrthoDepthMap& map,
                                                     const std::vector<VxBikoTransform>& transforms,
                                                     const std::vector<VxOrthoPixelBounds>& bounds, int threads,
                                                     VxOrthoSourcePixel rule, VxOrthoProgress& progress) {
  const int nx = map.GetWidth(), ny = map.GetHeight();
  auto image = std::make_unique<VexaGmImage>(GearRect(nx, ny));
  if (!image->isValid() || !image->BeginPixelOperation()) return nullptr;
  VxPixel* out = image->GetViewPixels();
  const std::size_t n = transforms.size();
  for (std::size_t k = 0; k < n; ++k) {
    // A transform without bounds, or with empty ones, is passed over before its photo is loaded.
    const VxOrthoPixelBounds b = k < bounds.size() ? bounds[k] : VxEmptyOrthoPixelBounds();
    if (b[0] != INT_MAX && b[1] != INT_MIN && b[2] != INT_MAX && b[3] != INT_MIN) {
      auto* photo = const_cast<VxPhoto*>(transforms[k].GetPhoto());
      if (VxAttributeImage* attribute = VxAttributeImage::FindOrAdd(photo)) {
        VexaGmImage* source = attribute->GetImage();
        const bool wasOpen = source && source->HasPixelView();
        if (source && source->BeginPixelOperation()) {
          const std::uint32_t id = photo->GetId();
          // The ends are exclusive and the range has one spare cell at the lower side: columns 5
          // to 9 give c0 = 4 and c1 = 10, so 4 to 9 are visited, cut to the grid.
          const int c0 = std::max(b[0] - 1, 0), c1 = std::min(b[1] + 1, nx);
          const int r0 = std::max(b[2] - 1, 0), r1 = std::min(b[3] + 1, ny);
          const int sw = source->GetViewWidth(), sh = source->GetViewHeight();
          const VexaGmImage& src = *source;
          // The threads share out the columns. Each cell maps to its own output pixel, so the
          // writes need no lock.
          VxParallelFor(threads, c1 - c0, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t c = begin; c < end; ++c) {
              const int i = c0 + int(c);
              for (int j = r0; j < r1; ++j) {
                const VexaOrthoDepthMap::Cell& cell = map.At(i, j);
                // The rectangles of several photos may overlap; the id in the cell decides which
                // photo colours it.
                if (cell.photoId != id) continue;
                int x = 0, row = 0;
                // Nearest rounds and clamps to the border, whereas the other rule truncates and
                // skips positions outside. With sh = 100, cell.x = 12.6 and cell.y = 30.2, Nearest
                // reads column 13, row 70, and the other rule column 12, row 70. Non-finite values
                // must be dropped before the conversion to int, which is undefined for them.
                if (rule == VxOrthoSourcePixel::Nearest) {
                  if (!std::isfinite(cell.x) || !std::isfinite(cell.y) || sw <= 0 || sh <= 0) continue;
                  x = int(std::clamp(std::floor(double(cell.x) + 0.5), 0.0, double(sw - 1)));
                  row = int(std::clamp(std::floor(double(sh) - double(cell.y) + 0.5), 0.0, double(sh - 1)));
                } else {
                  // The photo's row convention: row = height − y.
                  const int y = int(cell.y);
                  x = int(cell.x);
                  if (x < 0 || x >= sw || y <= 0 || y > sh) continue;
                  row = sh - y;
                }
                VxPixel p;
                src.GetPixelLKS(x, row, p);
                // Grid row 0 is the bottom line of the image: with ny = 4, j = 0 lands in image
                // row 3.
                out[std::size_t(i) + std::size_t(ny - 1 - j) * std::size_t(nx)] = p;
              }
            }
          });
          if (!wasOpen) source->EndPixelOperation();
        }
        // Only a photo with a GUI attribute keeps its image; the others release theirs here, so
        // that the loaded images do not pile up over the run. The pixel view has to be closed
        // first.
        if (!VxAttributeGUI::Find(photo)) VxAttributeImage::Delete(photo);
      }
    }
    // The second value runs over the upper half of its bar: p = 50 shows 75.
    const int p = VxOrthoPercent((long long)k + 1, (long long)n);
    progress.SetBars(p, (p + 100) / 2);
  }
  image->EndPixelOperation();
  return image;
}

bool VxWriteFlatOrthoImage(VexaGmImage& image, const std::string& path) {
  image.depth(8);
  // Clamped before the cast, since a negative setting would become a huge unsigned quality.
  image.SetQuality(unsigned(std::clamp(sVxGeneralVexaSettings.Get().m_nJpegQuality, 0, 100)));
  if (Upper(fs::path(path).extension().string()) == ".TIFF") return WriteTiff(image, fs::path(path));
  return image.WriteFile(path);
}

std::string VxFlatOrthoFilePath(const std::string& folder, int format, int nx, int ny) {
  // A format other than JPEG or TIFF falls back to BMP.
  int type = format == GmTypeJPEG || format == GmTypeTIFF ? format : GmTypeBMP;
  // libjpeg refuses sides above 65500 pixels.
  if (type == GmTypeJPEG && (nx >= 65500 || ny >= 65500)) type = GmTypeTIFF;
  const std::tm local = VxLocalTime(VxGetClock().WallNow());
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  const std::string ext = VexaGmImage::GetExtension(VexaGmImageType(type));
  const fs::path base = fs::path(folder) / (std::string("VexaOrtho") + stamp);
  // A second orthophoto within the same second gets "_2", "_3", ...
  fs::path path = base;
  path += "." + ext;
  // With an error code, exists does not throw; a failed query counts as a free name and ends the
  // search. The file is not created here, so the name is not reserved.
  std::error_code error;
  for (int n = 2; fs::exists(path, error); ++n) {
    path = base;
    path += "_" + std::to_string(n) + "." + ext;
  }
  return path.string();
}

// The regions are in pixels except the object region, which is in project units. The scale comes
// to 1 / ps, so ps = 0.05 gives 20 pixels per unit; nx and ps must not be zero. The caller owns
// the record and still has to attach the image.
std::unique_ptr<VxOrthoPhoto> VxMakeFlatOrthoRecord(const std::string& path, int nx, int ny, double ps,
                                                    const VxAffinMap3d& pixelToWorld, double seconds) {
  auto ortho = std::make_unique<VxOrthoPhoto>(0u);
  ortho->SetName(String(path.c_str()));
  ortho->SetDigiRegion(VxRegion(0, 0, nx, ny));
  ortho->SetBikoRegion(VxRegion(0, 0, nx, ny));
  ortho->SetObjectRegion(VxRegion(0, 0, nx * ps, ny * ps));
  ortho->SetScale(double(nx) / (nx * ps));
  ortho->SetStatTime(seconds);
  ortho->SetStatPixel(nx * ny);
  auto* info = new VxVxspPlaneInfo();
  VxPolygon& range = info->GetRange();
  // The image's corners in pixel coordinates, counter-clockwise from the lower left, the same
  // frame that pixelToWorld expects.
  range.AddPoint(VxPoint(1, 0.0, 0.0, 0.0));
  range.AddPoint(VxPoint(2, double(nx), 0.0, 0.0));
  range.AddPoint(VxPoint(3, double(nx), double(ny), 0.0));
  range.AddPoint(VxPoint(4, 0.0, double(ny), 0.0));
  VxMatrix matrix(4, 4);
  // VxMatrix is indexed from 1 and the map from 0: the x translation in pixelToWorld[0][3] goes to
  // matrix[1][4].
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) matrix[r + 1][c + 1] = pixelToWorld[r][c];
  info->GetTransformation() = matrix;
  ortho->VxspPlaneList()->Add(info);
  ortho->AddAttribute(new VxAttributeThumbnail());
  return ortho;
}
