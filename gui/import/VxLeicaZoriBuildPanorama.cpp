/*
 * Groups a project's panorama tiles into column-by-row layouts, composes each layout into one
 * mosaic TIFF in the project's folder, enters it in the panorama list and colours the points of a
 * matching point cloud from the same tiles. The parameterless BuildPanorama() sorts, groups and
 * finally saves; the overload with a table builds one mosaic. Within it the tile size and
 * m_CurrentFile are set first, because AddPanoramaPhoto() reads both. CalcPointCloudColorPixels()
 * must fill m_Work, one entry per scan point, before the tile loop, where ColorizeScan() uses it
 * while each tile's pixels are open.
 */
#include "gui/import/VxLeicaZoriBuildPanorama.h"

#include "compute/project/VxProject.h"
#include "core/base/VxIdTable.h"
#include "core/base/VxLogger.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPointCloud.h"
#include "core/model/VxZarerUruzPano.h"
#include "gui/common/VxGUIModule.h"
#include "gui/import/VxImportStrings.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "mfcutil/helpers/VxFileNames.h"
#include "mfcutil/progress/CDlgTextProgressSingleton.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <set>
#include <thread>

namespace {

// A mosaic larger than this many pixels on a side is not composed (the
// image library's own limit for most formats lies far below).
constexpr std::int64_t kMaxMosaicSide = 1 << 20;
// Layouts read from file names with absurd column or row numbers are not
// allocated.
constexpr std::int64_t kMaxLayoutCells = 1 << 20;

// The tiles of one second (equal date and time) are all kept: the order
// goes on by row, column and photo id, so the tile at column 0, row 0
// comes first among them.
struct TileOrder {
  // A std::set drops an element that sorts neither before nor after one it holds. With the photo
  // id as the last key, two photos that agree in all the other values still both stay.
  bool operator()(const VxZoriPanoInfo& a, const VxZoriPanoInfo& b) const {
    if (a.GetDate() != b.GetDate()) return a.GetDate() < b.GetDate();
    if (a.GetTime() != b.GetTime()) return a.GetTime() < b.GetTime();
    if (a.GetRow() != b.GetRow()) return a.GetRow() < b.GetRow();
    if (a.GetColumn() != b.GetColumn()) return a.GetColumn() < b.GetColumn();
    return a.GetPhotoId() < b.GetPhotoId();
  }
};

// As many threads as the machine has processors.
int ProcessorCount() { return std::max(1u, std::thread::hardware_concurrency()); }

// The layout of a group of tiles: (largest column + 1) x (largest row + 1),
// each tile's photo id at its place; tiles outside are ignored. False when
// the layout would be absurdly large.
bool MakeLayout(const std::vector<VxZoriPanoInfo>& tiles, int maxColumn, int maxRow, VxIdTable2D& table) {
  // Widened to 64 bits before the addition and the product, so the largest int as a column number
  // cannot overflow. 1024 x 1024 = 1048576 cells still pass; 1025 x 1024 = 1049600 are refused.
  const std::int64_t columns = std::int64_t(maxColumn) + 1;
  const std::int64_t rows = std::int64_t(maxRow) + 1;
  if (columns * rows > kMaxLayoutCells) {
    VxApplicationLogger::Log(1, "Panorama mit %lld x %lld Bildern übersprungen: zu groß",
                             static_cast<long long>(columns), static_cast<long long>(rows));
    return false;
  }
  table = VxIdTable2D(static_cast<int>(columns), static_cast<int>(rows));
  for (const VxZoriPanoInfo& tile : tiles)
    if (tile.GetColumn() >= 0 && tile.GetRow() >= 0 && tile.GetColumn() < columns && tile.GetRow() < rows)
      table.Set(tile.GetColumn(), tile.GetRow(), tile.GetPhotoId());
  return true;
}

// The text as UTF-8 bytes, for the image writer, the thumbnails and the log.
std::string Local(const QString& text) { return text.toUtf8().toStdString(); }

// Copies the open view of src into the open view of dst at (x, y), clipped
// to dst.
void CopyView(const VexaGmImage& src, VexaGmImage& dst, int x, int y) {
  const int width = src.GetViewWidth();
  const int height = src.GetViewHeight();
  // Source columns left to right - 1 land inside dst. A 100 pixel wide source at x = -10 in a 60
  // pixel wide target gives left = 10 and right = min(100, 70) = 70, so 60 pixels go to target
  // column 0 onwards.
  const int left = std::max(0, -x);
  const int right = std::min(width, dst.GetViewWidth() - x);
  if (right <= left) return;
  // Copied row by row because the two views differ in width. A negative y skips the rows above the
  // target's top edge.
  for (int row = std::max(0, -y); row < height && y + row < dst.GetViewHeight(); ++row)
    std::memcpy(dst.GetViewPixels() + dst.IndexLKS(x + left, y + row), src.GetViewPixels() + src.IndexLKS(left, row),
                sizeof(VxPixel) * static_cast<size_t>(right - left));
}

}  // namespace

VxLeicaZoriBuildPanorama::VxLeicaZoriBuildPanorama(VxProject* project) : m_pProject(project) {}

VxLeicaZoriBuildPanorama::~VxLeicaZoriBuildPanorama() = default;

// Stops at the first tile found; false without a project.
bool VxLeicaZoriBuildPanorama::ContainsPanoramas() const {
  if (m_pProject == nullptr) return false;
  for (VxPhoto* photo = m_pProject->FirstPhoto(); photo != nullptr; photo = photo->Next())
    if (VxZoriPanoInfo(photo).IsPanoImage()) return true;
  return false;
}

// Returns the number of start tiles found, which also counts panoramas whose mosaic was skipped or
// failed. 0 without a project.
int VxLeicaZoriBuildPanorama::BuildPanorama() {
  m_nPanoramaCount = 0;
  m_nProgressTotal = 0;
  m_nProgressDone = 0;
  if (m_pProject == nullptr) return 0;

  std::set<VxZoriPanoInfo, TileOrder> tiles;
  for (VxPhoto* photo = m_pProject->FirstPhoto(); photo != nullptr; photo = photo->Next()) {
    const VxZoriPanoInfo info(photo);
    if (!info.IsPanoImage()) continue;
    tiles.insert(info);
    if (info.IsPanoStart()) ++m_nPanoramaCount;
  }
  // One step for each tile and one for each finished mosaic: two panoramas of 12 tiles each give 2
  // + 24 = 26.
  m_nProgressTotal = m_nPanoramaCount + static_cast<int>(tiles.size());

  std::vector<VxIdTable2D> layouts;
  std::vector<VxZoriPanoInfo> group;
  int maxColumn = 0;
  int maxRow = 0;
  // Turns the collected tiles into a layout and starts over. The group and its maxima are cleared
  // even when the layout was refused, so they cannot enlarge the next one; an empty group adds
  // nothing.
  const auto close = [&] {
    VxIdTable2D table;
    if (!group.empty() && MakeLayout(group, maxColumn, maxRow, table)) layouts.push_back(table);
    group.clear();
    maxColumn = 0;
    maxRow = 0;
  };
  for (const VxZoriPanoInfo& tile : tiles) {
    // A start tile ends the group before it: the order S a b S c gives {S, a, b} and {S, c}. Tiles
    // ahead of the first start tile form a group of their own.
    if (tile.IsPanoStart() && !group.empty()) close();
    group.push_back(tile);
    maxColumn = std::max(maxColumn, tile.GetColumn());
    maxRow = std::max(maxRow, tile.GetRow());
  }
  // No further start tile follows the last group, so it has to be closed here.
  close();

  for (const VxIdTable2D& table : layouts) {
    // The window opens at the first layout without a file and then stays for the rest; when every
    // mosaic exists already, it never appears.
    if (!ExistCurrentPanoramaFile(table) && !m_bProgressShown && !Startprocessing()) return 0;
    // Called for existing mosaics too, since they may still be absent from the panorama list. The
    // result is ignored, so one failed panorama does not stop the others.
    BuildPanorama(table);
  }

  // Comes before Write, so the project is saved in its state after the reset. A failed save is
  // only logged; the count is returned all the same.
  m_pProject->ResetLeicaZoriDBX();
  const String file = m_pProject->GetProjectFilename();
  if (m_pProject->Write(file.chars(), true) == 0)
    VxApplicationLogger::Log(1, "Kann das Projekt %s nach den Panoramen nicht speichern", file.chars());
  EndProcsssing();
  return m_nPanoramaCount;
}

// True when the mosaic file was there already or has been written now; false when the layout is
// empty, has no usable tile size or no first photo, or when composing or writing fails.
bool VxLeicaZoriBuildPanorama::BuildPanorama(const VxIdTable2D& table) {
  if (m_pProject == nullptr) return false;
  const int columns = table.GetColumns();
  const int rows = table.GetRows();
  if (columns <= 0 || rows <= 0) return false;
  GetImgMaxXY(table);
  // Both are zero only when no tile of the layout gave a usable size.
  if (m_nTileWidth == 0 && m_nTileHeight == 0) return false;
  m_CurrentFile = GetPanoramaFilename(table);
  if (m_pProject->FindPhoto(table.Get(0, 0)) == nullptr) {
    VxApplicationLogger::Log(2, "Panorama ohne erstes Bild (Id %u) übersprungen", table.Get(0, 0));
    return false;
  }

  // The tile sizes are last pixel indices, so a cell is one larger: an image 1920 pixels wide
  // gives 1919 and a cell of 1920. The frame lies only between cells, hence the one subtracted at
  // the end: with a frame f, three such columns take 3 * (1920 + f) - f = 5760 + 2f pixels.
  const int cellWidth = m_nTileWidth + 1;
  const int cellHeight = m_nTileHeight + 1;
  const std::int64_t width = std::int64_t(columns) * (cellWidth + kPixelFrame) - kPixelFrame;
  const std::int64_t height = std::int64_t(rows) * (cellHeight + kPixelFrame) - kPixelFrame;

  // An existing file is not composed again, and no scan is coloured on this path; the mosaic is
  // only entered in the list if it is absent there.
  if (VxExistFile(m_CurrentFile)) {
    if (m_pProject->GetPanoramaList()->Find(String(m_CurrentFile.toUtf8().constData()), false) == nullptr)
      VxAttributeThumbnail::FindOrAdd(AddPanoramaPhoto(table));
    return true;
  }

  const std::string file = Local(m_CurrentFile);
  VxPointCloud* cloud = nullptr;
  VxZarerUruzPano* pano = nullptr;
  try {
    // Tested before the sizes are narrowed to int for the image below. Throwing here sends an
    // oversized mosaic through the same cleanup and message as a real lack of memory.
    if (width > kMaxMosaicSide || height > kMaxMosaicSide) throw std::bad_alloc();
    cloud = FindPointCloud(table);
    if (cloud != nullptr) {
      m_pProject->GetPointCloudContainer().SetDirty();
      // Must run before the tile loop: without the photo and pixel assigned to each point,
      // ColorizeScan() has nothing to colour.
      CalcPointCloudColorPixels(cloud);
    }
    VexaGmImage mosaic(GearRect(static_cast<int>(width), static_cast<int>(height)));
    if (!mosaic.isValid() || !mosaic.BeginPixelOperation()) throw std::bad_alloc();
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r) {
        VxPhoto* photo = m_pProject->FindPhoto(table.Get(c, r));
        if (photo == nullptr) continue;
        // Remembers whether the image was loaded already. Only images loaded by this loop are
        // released again after their tile, so the tiles do not pile up in memory and images in use
        // elsewhere stay.
        const bool loadedBefore = VxAttributeImage::Find(photo) != nullptr;
        VxAttributeImage* attribute = VxAttributeImage::FindOrAdd(photo);
        VexaGmImage* image = attribute != nullptr ? attribute->GetImage() : nullptr;
        if (image != nullptr && image->isValid()) {
          // The same rule for the pixel view: it is closed below only if it was opened here.
          const bool open = image->HasPixelView();
          if (image->BeginPixelOperation()) {
            CopyView(*image, mosaic, c * (cellWidth + kPixelFrame), r * (cellHeight + kPixelFrame));
            ++m_nProgressDone;
            // Has to happen while the tile's pixel view is open. Without a matching cloud the call
            // returns at once.
            ColorizeScan(cloud, photo, image);
            if (!open) image->EndPixelOperation();
          }
          ShowProgress();
        }
        if (!loadedBefore) VxAttributeImage::Delete(photo);
      }
    if (!mosaic.EndPixelOperation()) throw std::bad_alloc();
    // The assignments are needed only during the tile loop; dropping them frees one entry per scan
    // point before the file is written.
    ResetWork(nullptr);

    // The tiles are 8-bit: so is the file.
    mosaic.depth(8);
    if (!mosaic.WriteFile(file)) {
      VxApplicationLogger::Log(1, "Kann das Panorama-Mosaik %s nicht schreiben", file.c_str());
      return false;
    }
    // Only after the file was written, so a failed write leaves no entry in the list.
    pano = AddPanoramaPhoto(table);
    ++m_nProgressDone;
    ShowProgress();
    VxAttributeThumbnail::CreateThumbnailFiles(&mosaic, file);
  } catch (const Magick::Exception&) {
    // An exception may have left the loop halfway; the assignments must not survive into the next
    // panorama.
    ResetWork(nullptr);
    VxApplicationLogger::Log(1, "Create Mosaik %s, Size %d * %d : Memory Error!", file.c_str(),
                             static_cast<int>(std::min<std::int64_t>(width, std::numeric_limits<int>::max())),
                             static_cast<int>(std::min<std::int64_t>(height, std::numeric_limits<int>::max())));
    return false;
  } catch (const std::bad_alloc&) {
    ResetWork(nullptr);
    // The 64-bit sizes are cut to the largest int because the format prints them with %d.
    VxApplicationLogger::Log(1, "Create Mosaik %s, Size %d * %d : Memory Error!", file.c_str(),
                             static_cast<int>(std::min<std::int64_t>(width, std::numeric_limits<int>::max())),
                             static_cast<int>(std::min<std::int64_t>(height, std::numeric_limits<int>::max())));
    return false;
  }
  // Reached only after AddPanoramaPhoto() has set pano, since the failure paths return earlier.
  VxAttributeThumbnail::FindOrAdd(pano);
  return true;
}

// Hands the new object to the project's panorama list and returns the same pointer; it is not
// deleted here.
VxZarerUruzPano* VxLeicaZoriBuildPanorama::AddPanoramaPhoto(const VxIdTable2D& table) {
  VxZoriPanoList* list = m_pProject->GetPanoramaList();
  auto* pano = new VxZarerUruzPano(list->GetFreeId(0), String(m_CurrentFile.toUtf8().constData()));
  pano->SetPhotoIdTable(table);
  // The same cell size and frame as in the composition. They have to change together, or the
  // stored geometry no longer matches the pixels of the mosaic.
  pano->SetTileWidth(m_nTileWidth + 1);
  pano->SetTileHeight(m_nTileHeight + 1);
  pano->SetFrame(kPixelFrame);
  pano->SetScreenScale(2);
  pano->SetPhototype(Digital);
  pano->SetActiveFlag(0);
  pano->SetHasAOR(true);
  list->Add(pano);
  return pano;
}

// The name depends only on the layout's size and its corner photos, so a later run over the same
// tiles finds the earlier file. 12 columns, 4 rows and the photos 7 and 54 give
// "VexaPanoramaMosaik_12x04_007-054.tiff"; longer numbers are not cut. Empty when the first photo
// is missing.
QString VxLeicaZoriBuildPanorama::GetPanoramaFilename(const VxIdTable2D& table) const {
  if (m_pProject == nullptr || table.GetColumns() <= 0 || table.GetRows() <= 0) return QString();
  const unsigned int first = table.Get(0, 0);
  if (m_pProject->FindPhoto(first) == nullptr) return QString();
  // The last cell may have no photo, as in an incomplete panorama; the name then ends in 000.
  unsigned int last = table.Get(table.GetColumns() - 1, table.GetRows() - 1);
  if (m_pProject->FindPhoto(last) == nullptr) last = 0;
  const String folder = VxGetPath(m_pProject->GetProjectFilename());
  QString name = QString::fromUtf8(folder.chars());
  if (!name.isEmpty() && !name.endsWith(QLatin1Char('/')) && !name.endsWith(QLatin1Char('\\')))
    name += QLatin1Char('/');
  name += QStringLiteral("VexaPanoramaMosaik_%1x%2_%3-%4.tiff")
              .arg(table.GetColumns(), 2, 10, QLatin1Char('0'))
              .arg(table.GetRows(), 2, 10, QLatin1Char('0'))
              .arg(first, 3, 10, QLatin1Char('0'))
              .arg(last, 3, 10, QLatin1Char('0'));
  return name;
}

// Also leaves the layout's file name in m_CurrentFile, empty when there is none.
bool VxLeicaZoriBuildPanorama::ExistCurrentPanoramaFile(const VxIdTable2D& table) {
  m_CurrentFile = GetPanoramaFilename(table);
  return !m_CurrentFile.isEmpty() && VxExistFile(m_CurrentFile);
}

// Returns the first cloud, not excluded by its flag, that shares enough photos with the layout;
// null when none does.
VxPointCloud* VxLeicaZoriBuildPanorama::FindPointCloud(const VxIdTable2D& table) {
  if (m_pProject == nullptr) return nullptr;
  const unsigned int* cells = table.Cells();
  const size_t count = size_t(std::max(0, table.GetColumns())) * size_t(std::max(0, table.GetRows()));
  for (VxPointCloud* cloud = m_pProject->GetPointCloudContainer().First(); cloud != nullptr;
       cloud = static_cast<VxPointCloud*>(cloud->Next())) {
    if (cloud->IsFlagSet(kNoColouringFlag)) continue;
    const std::vector<unsigned int>& ids = cloud->GetPhotoIds();
    size_t found = 0;
    for (size_t i = 0; cells != nullptr && i < count; ++i)
      if (cells[i] != 0 && std::find(ids.begin(), ids.end(), cells[i]) != ids.end()) ++found;
    // At least half of the cloud's photos, rounded down, must be in the layout: 2 of 5 are enough.
    // For a cloud with one photo or none the half is 0, so the test for at least one match is what
    // rules out unrelated clouds.
    if (found >= 1 && found >= ids.size() / 2) return cloud;
  }
  return nullptr;
}

// With a cloud, gives each of its points a fresh entry; with null, drops all entries. m_pWorkCloud
// records whose points the entries belong to.
void VxLeicaZoriBuildPanorama::ResetWork(const VxPointCloud* cloud) {
  m_Work.clear();
  m_pWorkCloud = cloud;
  if (cloud != nullptr) m_Work.assign(cloud->Count(), PointWork());
}

// Assigns to each point a photo that sees it and the pixel position there. Photos are tried in the
// cloud's order and a later hit overwrites an earlier one, so the last photo that sees the point
// supplies its colour.
void VxLeicaZoriBuildPanorama::CalcPointCloudColorPixels(VxPointCloud* cloud) {
  if (cloud == nullptr || m_pProject == nullptr) return;
  VxProfiler profile("VxLeicaZoriBuildPanorama::CalcPointCloudColorPixels %d", static_cast<int>(cloud->GetId()));
  std::vector<VxBikoTransform> transforms;
  std::vector<unsigned int> photoIds;
  for (unsigned int id : cloud->GetPhotoIds())
    if (const VxPhoto* photo = m_pProject->FindPhoto(id)) {
      // The transforms and photoIds run in parallel: a photo missing from the project is left out
      // of both, so index t means the same photo in each.
      transforms.emplace_back(photo, ObjectToPixel, true);
      photoIds.push_back(id);
    }
  if (transforms.empty()) return;
  ResetWork(cloud);
  const std::vector<VxScanPoint3d>& points = cloud->Points();
  // Each pass writes only the entry of its own point, so threads working on separate ranges need
  // no lock.
  VxParallelFor(ProcessorCount(), static_cast<std::ptrdiff_t>(points.size()),
                [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
                  for (std::ptrdiff_t i = begin; i < end; ++i) {
                    const VxScanPoint3d& p = points[static_cast<size_t>(i)];
                    for (size_t t = 0; t < transforms.size(); ++t) {
                      if (!transforms[t].IsInPhotoView(p.x, p.y, p.z)) continue;
                      // Transform() writes its result over its arguments; copies keep the object
                      // coordinates intact for the next photo.
                      double x = p.x, y = p.y, z = p.z;
                      if (!transforms[t].Transform(&x, &y, &z)) continue;
                      PointWork& work = m_Work[static_cast<size_t>(i)];
                      work.imageX = static_cast<float>(x);
                      work.imageY = static_cast<float>(y);
                      work.photoId = photoIds[t];
                    }
                  }
                });
}

// Colours the points assigned to this photo from its image. True also when no assignment exists
// for the cloud; false for a null argument or when the pixel view cannot be opened.
bool VxLeicaZoriBuildPanorama::ColorizeScan(VxPointCloud* cloud, VxPhoto* photo, VexaGmImage* image) {
  if (cloud == nullptr || photo == nullptr || image == nullptr) return false;
  // The size test also protects the loop, which indexes m_Work by point number.
  if (m_pWorkCloud != cloud || m_Work.size() != cloud->Count()) return true;  // nothing assigned
  VxProfiler profile("Colorize Scan %d : Image %d", static_cast<int>(cloud->GetId()), static_cast<int>(photo->GetId()));
  const bool open = image->HasPixelView();
  if (!image->BeginPixelOperation()) return false;
  const unsigned int photoId = photo->GetId();
  const int width = image->GetViewWidth();
  const int height = image->GetViewHeight();
  const VxPixel* pixels = image->GetViewPixels();
  std::vector<VxScanPoint3d>& points = cloud->Points();
  VxParallelFor(ProcessorCount(), static_cast<std::ptrdiff_t>(points.size()),
                [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
                  for (std::ptrdiff_t i = begin; i < end; ++i) {
                    PointWork& work = m_Work[static_cast<size_t>(i)];
                    // A point is coloured once at most, even if the same photo stands in two cells
                    // of the layout.
                    if (work.colourCount != 0 || work.photoId != photoId) continue;
                    // Tested before the conversion, which cuts towards zero: -0.4 would otherwise
                    // become column 0.
                    if (!(work.imageX >= 0) || !(work.imageY >= 0)) continue;  // NaN too
                    if (work.imageX >= float(width) || work.imageY >= float(height)) continue;
                    const int column = static_cast<int>(work.imageX);
                    const int row = static_cast<int>(work.imageY);
                    // Large integers are not exact as float, so the limits are tested once more as
                    // integers.
                    if (column >= width || row >= height) continue;
                    // The view is stored row by row: column 5 in row 2 of a 1920 pixel wide image
                    // is index 5 + 2 * 1920 = 3845.
                    const VxPixel& pixel = pixels[column + std::int64_t(row) * width];
                    // Red goes into the lowest byte, then green, then blue: 0x10, 0x20 and 0x40
                    // give 0x402010.
                    points[static_cast<size_t>(i)].SetColor(unsigned(pixel.red) | unsigned(pixel.green) << 8 |
                                                            unsigned(pixel.blue) << 16);
                    ++work.colourCount;
                  }
                });
  if (!open) image->EndPixelOperation();
  return true;
}

// Takes the largest width and the largest height separately, so they may come from different
// tiles, and every tile fits its cell. Cells without a photo are skipped; both stay 0 if no size
// is usable.
void VxLeicaZoriBuildPanorama::GetImgMaxXY(const VxIdTable2D& table) {
  m_nTileWidth = 0;
  m_nTileHeight = 0;
  if (m_pProject == nullptr) return;
  for (int r = 0; r < table.GetRows(); ++r)
    for (int c = 0; c < table.GetColumns(); ++c) {
      const VxPhoto* photo = m_pProject->FindPhoto(table.Get(c, r));
      if (photo == nullptr) continue;
      const VxRegion& region = photo->GetDigiRegion();
      double w = region.Width();
      double h = region.Height();
      if (!(w > 0) && !(h > 0)) {
        // The instrument's job documents give their photos no digitizing
        // region: the tile's image file tells its size (its pixel frame
        // 0 ... width - 1).
        std::vector<VexaGmImageInfo> pages;
        VexaGmImage::GetImageInfo(photo->GetName().chars(), pages);
        // If the image file yields no page, the sizes stay unusable and the tile does not count.
        if (!pages.empty()) {
          w = pages.front().width - 1;
          h = pages.front().height - 1;
        }
      }
      // Regions come from files: only sizes a tile can have count.
      if (std::isfinite(w) && w > 0 && w < kMaxMosaicSide) m_nTileWidth = std::max(m_nTileWidth, static_cast<int>(w));
      // The range is tested before the conversion, because converting NaN, infinity or a value
      // beyond int is undefined. Fractions are cut: 1079.6 counts as 1079.
      if (std::isfinite(h) && h > 0 && h < kMaxMosaicSide) m_nTileHeight = std::max(m_nTileHeight, static_cast<int>(h));
    }
}

// Sets the flag that keeps the window from being opened again for the next layout.
bool VxLeicaZoriBuildPanorama::Startprocessing() {
  CDlgTextProgressSingleton::Show();
  CDlgTextProgressSingleton::SetTextInfo(VxGUIModule().String(kPanoramaProgressString));
  m_bProgressShown = true;
  return true;
}

// May be called when no window was opened. Clearing the flag lets the next run open its own.
void VxLeicaZoriBuildPanorama::EndProcsssing() {
  if (m_bProgressShown) CDlgTextProgressSingleton::DestroyWindow();
  m_bProgressShown = false;
}

// Does nothing while no window is shown.
void VxLeicaZoriBuildPanorama::ShowProgress() {
  if (m_bProgressShown) CDlgTextProgressSingleton::SetProgressBar(m_nProgressDone, m_nProgressTotal);
}
