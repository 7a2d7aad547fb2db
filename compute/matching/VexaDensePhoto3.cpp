// Dense matching of a photo group: the pinhole photos, the epipolar lines,
// the depth maps with their seeds, and the cloud. The DAISY distances, the
// calibration and the depth search are in VexaDensePhoto3Search.cpp.

#include "compute/matching/VexaDensePhoto3.h"

#include "compute/matching/VxAttributeDepthMap.h"
#include "compute/matching/VxMatchPhotoServices.h"
#include "compute/orient/VxFastPinholeEpipolar.h"
#include "compute/project/VxProject.h"
#include "core/base/VxDiagDir.h"
#include "core/base/VxLogger.h"
#include "core/base/VxProfiler.h"
#include "match/maps/VxLargeBuffer.h"
#include "match/maps/VxPgmWriter.h"

#include <cmath>
#include <limits>
#include <new>
#include <string>

namespace {

// Bytes per pixel of an on-demand DAISY field while it is computed.
constexpr std::size_t kDaisyBytesPerPixel = 104;

// The size of a map one larger than the photo's digitised region in each
// direction; 0 x 0 for a region that gives no usable size.
void GrownSize(const VxPhoto& photo, int& width, int& height) {
  // The edge difference is taken inclusively: a region from 0 to 640 gives 641 columns.
  // IsInsideImage accepts x up to and including 640, so the extra column gives that last pixel a
  // cell of its own.
  const VxRegion& region = photo.GetDigiRegion();
  const double w = std::trunc(region.Right() - region.Left() + 1.0);
  const double h = std::trunc(region.Top() - region.Bottom() + 1.0);
  // The limits are tested in double before the cast, because converting a value outside the int
  // range is undefined. A NaN edge fails the comparisons too and ends as 0 x 0.
  const bool usable =
      w > 0.0 && h > 0.0 && w <= std::numeric_limits<int>::max() && h <= std::numeric_limits<int>::max();
  width = usable ? static_cast<int>(w) : 0;
  height = usable ? static_cast<int>(h) : 0;
}

// Both factors are widened first, so the product is not computed in int, where a large map would
// overflow.
std::size_t Cells(int width, int height) { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }

}  // namespace

bool VexaDenseEpipolarResult::GetXY(double& x, double& y) const {
  if (!m_Line) return false;
  m_Line->GetXY(x, y, m_Distance);
  return true;
}

// The two tests are independent, so a first value of 0.4 becomes both min and max. The mean is not
// touched here; CalibrateDaisyDistWithImo derives it from sum and count once its loop is done.
void DaisyDistanceStats::Add(float value) {
  if (value < min) min = value;
  if (value > max) max = value;
  sum += value;
  ++count;
}

VexaDensePhoto3::VexaDensePhoto3(DensePhotoGroup& group, VxSortHelper<VxPoint>& objectPoints, double scale)
    : m_ObjectPoints(objectPoints) {
  // Empty slots are skipped and the rest close up: with slots 0, 2 and 3 filled, slot 2 becomes
  // partner 1 and slot 3 partner 2.
  for (VxPhoto* photo : group.m_Photos)
    if (photo) m_GroupPhotos.push_back(photo);
  if (m_GroupPhotos.size() != kPhotos) {
    VxApplicationLogger::Log(2, "Dense matching needs %d photos; the group has %zu", kPhotos, m_GroupPhotos.size());
    return;
  }
  // Must be set before the two steps below, which return at once on an invalid object. The lines
  // come second because they are computed from the pinhole photos.
  m_bValid = true;
  CalcPinholePhotos(scale);
  CalcEipolarLines();
}

VexaDensePhoto3::~VexaDensePhoto3() { DropPinholePhotos(); }

// Logs only while the object is still valid, so a later failure adds no second line.
void VexaDensePhoto3::Invalidate(const char* why) {
  if (m_bValid) VxApplicationLogger::Log(2, "Dense matching stopped: %s", why);
  m_bValid = false;
}

// The maps and images are plain pointers to things that die with the pinhole photos, so they are
// cleared first and never dangle.
void VexaDensePhoto3::DropPinholePhotos() {
  m_DepthMaps.clear();
  m_PinholeImages.clear();
  m_PinholePhotos.clear();  // their depth maps and images go with them
}

// Starts from nothing on each call. The epipolar maps are not touched, so after a further call
// they describe the previous photos until CalcEipolarLines runs again.
void VexaDensePhoto3::CalcPinholePhotos(double scale) {
  if (!m_bValid) return;
  DropPinholePhotos();
  VxMatchPhotoServices& services = VxMatchPhotoServices::Get();
  for (std::size_t k = 0; k < m_GroupPhotos.size(); ++k) {
    std::unique_ptr<VxPhoto> pinhole(services.CreatePinholeImage(m_GroupPhotos[k], scale));
    if (!pinhole) {
      // Photos already made for smaller k are dropped as well, so the object holds either the
      // whole group or none of it.
      DropPinholePhotos();
      Invalidate("a photo has no pinhole copy (no image)");
      return;
    }
    m_ObjectToPixel[k].Set(pinhole.get(), ObjectToPixel, true);
    m_PixelToImage[k].Set(pinhole.get(), PixelToBiko, true);
    const VxRegion& region = pinhole->GetDigiRegion();
    // The plain edge difference, without the extra one of GrownSize; IsInsideImage uses it as an
    // inclusive upper bound.
    m_Size[k] = VxPoint2d(region.Right() - region.Left(), region.Top() - region.Bottom());
    // The image belongs to the pinhole photo (made with it, or loaded now).
    bool loaded = false;
    // The pointer is stored untested, which keeps index k equal to the photo's index;
    // DbgSaveEpiPolarAsPGM checks it for null.
    m_PinholeImages.push_back(services.FindOrLoadImage(pinhole.get(), loaded));
    // Moving the unique_ptr leaves the photo at its address, so pointers to it obtained above
    // still hold.
    m_PinholePhotos.push_back(std::move(pinhole));
  }
}

void VexaDensePhoto3::CalcEipolarLines() {
  VxProfiler profiler("  VexaDensePhoto3::CalcEipolarLines");
  if (!m_bValid || m_PinholePhotos.size() != kPhotos) return;
  int width[kPhotos], height[kPhotos];
  for (int k = 0; k < kPhotos; ++k) GrownSize(*m_PinholePhotos[k], width[k], height[k]);
  // The line maps and the three DAISY fields of AddAttributeDepthMap must
  // fit within the commit limit, or nothing is started.
  const double lineBytes = 2.0 * static_cast<double>(Cells(width[0], height[0])) * sizeof(VxFastPinholeEpipolarLine);
  const double slopeBytes =
      static_cast<double>(Cells(width[1], height[1]) + Cells(width[2], height[2])) * sizeof(short);
  double daisyBytes = 0.0;
  // Three maps of 1000 x 1000 cells count as 3 * 1,000,000 * 104 = 312,000,000 bytes. This memory
  // is only requested later, by AddAttributeDepthMap, but is checked here before any work is done.
  for (int k = 0; k < kPhotos; ++k) daisyBytes += static_cast<double>(Cells(width[k], height[k])) * kDaisyBytesPerPixel;
  const double needed = lineBytes + slopeBytes + daisyBytes;
  const double limit = static_cast<double>(VxGetLargeBufferCommitLimit());
  const double committed = static_cast<double>(VxLargeBufferCommitted());
  // In double, a committed amount above the limit gives a negative remainder, which refuses the
  // job.
  if (needed > limit - committed) {
    VxApplicationLogger::Log(2, "Dense matching of %d x %d pixels: %.0f bytes needed, more than the memory allows",
                             width[0], height[0], needed);
    // Set directly, since the line above has already logged the reason with its sizes and
    // Invalidate would log another.
    m_bValid = false;
    return;
  }
  try {
    // Index i stands for partner i + 1. Its line map is indexed by reference pixels and so has the
    // reference's size, while its slope map has the size of the partner.
    for (int i = 0; i < 2; ++i) {
      m_EpipolarLines[i].Create(width[0], height[0], false);
      m_Slopes[i].Create(width[i + 1], height[i + 1], false);
    }
  } catch (const std::bad_alloc&) {
    // The exception can come after some maps were created, so all four are reset and none keeps
    // its memory.
    for (int i = 0; i < 2; ++i) {
      m_EpipolarLines[i].Create(0, 0, false);
      m_Slopes[i].Create(0, 0, false);
    }
    Invalidate("not enough memory for the epipolar lines");
    return;
  }
  for (int i = 0; i < 2; ++i) {
    const VxFastPinholeEpipolar epipolar(m_PinholePhotos[0].get(), m_PinholePhotos[i + 1].get());
    epipolar.Calc(m_EpipolarLines[i], m_Slopes[i]);
  }
}

void VexaDensePhoto3::AddAttributeDepthMap() {
  VxProfiler profiler("VexaDensePhoto3::AddAttributeDepthMap");
  if (!m_bValid || m_PinholePhotos.size() != kPhotos) return;
  // Emptied first so that a repeated call does not append to the three old entries; HasDepthMaps
  // requires exactly three. After a failure below, entries may remain, but HasDepthMaps is false
  // through m_bValid.
  m_DepthMaps.clear();
  for (const auto& pinhole : m_PinholePhotos) m_DepthMaps.push_back(VxAttributeDepthMap::Load(pinhole.get()));
  for (VxAttributeDepthMap* map : m_DepthMaps) {
    if (!map->CreateClearDepthImage(true)) {
      Invalidate("no depth map");
      return;
    }
    map->ComputeDepthFlagEdgePixel();
    if (!map->ComputeDenseDescriptors()) {
      Invalidate("no DAISY field");
      return;
    }
  }
}

// Joins measurements and object points by id: the measurement gives the pixel, the point gives the
// depth. Measurements without an object point are skipped. CalcDepthmap later starts from the
// seeds of map 0 and steps its ray depths upward from these values.
void VexaDensePhoto3::AddCooToDepthMap(VxSortHelper<VxPoint>& objectPoints) {
  if (!HasDepthMaps() || !objectPoints.GetList()) return;
  for (std::size_t k = 0; k < m_PinholePhotos.size(); ++k) {
    const VxPhoto& pinhole = *m_PinholePhotos[k];
    for (const VxPoint* imo = pinhole.FirstImo(); imo; imo = imo->Next()) {
      const VxPoint* point = objectPoints.Find(imo->GetId());
      if (!point) continue;
      m_DepthMaps[k]->SetDepthImo(imo, pinhole.Distance(*point), VxAttributeDepthMap::DepthFlagSeed);
    }
  }
}

VxPointCloud* VexaDensePhoto3::CalcPtCloud(VxProject* project) {
  // Map 0 is the reference's, the one CalcDepthmap fills.
  if (!HasDepthMaps() || !project) return nullptr;
  return m_DepthMaps[0]->CreateColouredCloud(&project->GetPointCloudContainer());
}

bool VexaDensePhoto3::IsInsideImage(const VxPoint& point, int k) const {
  // A NaN coordinate fails the comparisons and counts as outside.
  return point.X >= 0.0 && point.X <= m_Size[k].x && point.Y >= 0.0 && point.Y <= m_Size[k].y;
}

bool VexaDensePhoto3::GetEpipolarLineInfo(const VxPoint& objectPoint, int k, VexaDenseEpipolarResult& result) const {
  if (!m_bValid || k < 1 || k > 2 || m_PinholePhotos.size() != kPhotos) return false;
  // Transform overwrites its point, so each photo works on its own copy and objectPoint stays as
  // it was.
  VxPoint reference(objectPoint), partner(objectPoint);
  m_ObjectToPixel[0].Transform(&reference);
  m_ObjectToPixel[k].Transform(&partner);
  if (!IsInsideImage(reference, 0) || !IsInsideImage(partner, k)) return false;
  const ValArray2DXY<VxFastPinholeEpipolarLine>& lines = m_EpipolarLines[k - 1];
  // The inside test has ruled out negative values, so the cast rounds down: 12.7 falls in column
  // 12.
  const int x = static_cast<int>(reference.X), y = static_cast<int>(reference.Y);
  // Still needed after the inside test, because GrownSize can give a 0 x 0 map.
  if (x >= lines.GetWidth() || y >= lines.GetHeight()) return false;
  result.m_X = x;
  result.m_Y = y;
  // Points into m_EpipolarLines, so the result must not be used after the lines are rebuilt or
  // this object is gone.
  result.m_Line = &lines.At(x, y);
  result.m_Distance = result.m_Line->DistanceFromP1(partner.X, partner.Y);
  return true;
}

void VexaDensePhoto3::DbgSaveEpiPolarAsPGM() {
  if (!m_bDebug || !m_bValid || m_PinholePhotos.size() != kPhotos) return;
  for (int k = 0; k < kPhotos; ++k)
    if (const ImageMap<VxBgra>* image = m_PinholeImages[static_cast<std::size_t>(k)])
      VxSaveBgraAsPpm(VxGetDiagFilePath("Img" + std::to_string(k) + ".ppm"), image->GetWidth(), image->GetHeight(),
                      image->GetData());
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i + 1);
    const ValArray2DXY<short>& slopes = m_Slopes[i];
    slopes.SaveAsPGM(VxGetDiagFilePath("Slope" + n + ".pgm"), true);
    ValArray2DXY<char> set(slopes.GetWidth(), slopes.GetHeight(), false);
    // A slope code of 0 means no line, so this image shows which partner pixels are covered,
    // whatever their direction.
    for (std::size_t c = 0; c < set.CellCount(); ++c) set[c] = slopes[c] != 0 ? 127 : 0;
    set.SaveAsPGM(VxGetDiagFilePath("SlopeSet" + n + ".pgm"), true);
    const ValArray2DXY<VxFastPinholeEpipolarLine>& lines = m_EpipolarLines[i];
    ValArray2DXY<char> epi(lines.GetWidth(), lines.GetHeight(), false);
    for (std::size_t c = 0; c < epi.CellCount(); ++c) epi[c] = lines[c].length != 0.0 ? 127 : 0;
    epi.SaveAsPGM(VxGetDiagFilePath("Epi" + n + ".pgm"), true);
  }
}
