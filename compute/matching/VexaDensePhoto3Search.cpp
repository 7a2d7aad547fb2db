// Dense matching of a photo group: DAISY distances between the reference
// and its partners, their calibration at tie points, and the depth search
// along the rows of the reference.

#include "compute/matching/VexaDensePhoto3.h"

#include "compute/matching/VxAttributeDepthMap.h"
#include "core/base/VxDiagDir.h"
#include "core/base/VxProfiler.h"
#include "match/dense/VexaDaisyDescriptor.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

constexpr int kDescriptorSize = 200;
constexpr float kNoCost = 3.4028235e38f;
constexpr char kMark = 127;
constexpr char kCandidateMark = 111;

// One descriptor, aligned for the four-float distance.
struct alignas(VexaDaisyDescriptor::kBufferAlignment) Descriptor {
  float values[kDescriptorSize];
};

float DistanceSq(const Descriptor& a, const Descriptor& b) {
  return VexaDaisyDescriptor::DistanceSqSSE(a.values, b.values, kDescriptorSize);
}

// Marks the cells of a 3 x 3 mask (row by row) around (x, y) that lie in
// the map.
void Stamp(ValArray2DXY<char>& map, int x, int y, const char (&mask)[9]) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (mask[(dy + 1) * 3 + dx + 1] && x + dx >= 0 && y + dy >= 0 && x + dx < map.GetWidth() &&
          y + dy < map.GetHeight())
        map.At(x + dx, y + dy) = kMark;
}

void Mark(ValArray2DXY<char>* map, double x, double y) {
  if (!map) return;
  const double cx = std::trunc(x), cy = std::trunc(y);
  if (cx >= 0.0 && cy >= 0.0 && cx < map->GetWidth() && cy < map->GetHeight())
    map->At(static_cast<int>(cx), static_cast<int>(cy)) = kCandidateMark;
}

}  // namespace

// The DAISY fields of the three depth maps and the line directions of the
// partners: descriptors of the reference (orientation 0) and of a partner
// (orientation from the direction of its epipolar line).
class VexaDensePhoto3::Search {
 public:
  explicit Search(const VexaDensePhoto3& dense) : m_Dense(dense) {}

  const VexaDaisyDescriptor& Field(int k) const { return m_Dense.m_DepthMaps[k]->GetDescriptors().GetDaisy(); }

  bool Reference(double x, double y, Descriptor& out) const {
    const VexaDaisyDescriptor& field = Field(0);
    return field.IsInside(x, y) && field.getDescriptorInto(out.values, x, y, 0);
  }

  // Partner k (1 or 2) at (x, y): the orientation is (direction code - 1)
  // / 10 of the cell the pixel lies in (0 where there is no line or the
  // cell lies beyond the direction map).
  bool Partner(int k, double x, double y, Descriptor& out) const {
    const VexaDaisyDescriptor& field = Field(k);
    if (!field.IsInside(x, y)) return false;
    const ValArray2DXY<short>& slopes = m_Dense.m_Slopes[k - 1];
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    const int code = cx < slopes.GetWidth() && cy < slopes.GetHeight() ? slopes.At(cx, cy) : 0;
    return field.getDescriptorInto(out.values, x, y, (code - 1) / 10);
  }

 private:
  const VexaDensePhoto3& m_Dense;
};

void VexaDensePhoto3::CalibrateDaisyDistWithImo() {
  VxProfiler profiler("CalibrateDaisyDistWithImo");
  if (!HasDepthMaps()) return;
  std::map<unsigned int, int> occurrences;
  for (const auto& pinhole : m_PinholePhotos)
    for (const VxPoint* imo = pinhole->FirstImo(); imo; imo = imo->Next()) ++occurrences[imo->GetId()];
  // The partners' measurements by id (the first of an id in list order).
  std::unordered_map<unsigned int, const VxPoint*> partner[2];
  for (int i = 0; i < 2; ++i)
    for (const VxPoint* imo = m_PinholePhotos[i + 1]->FirstImo(); imo; imo = imo->Next())
      partner[i].emplace(imo->GetId(), imo);

  const Search search(*this);
  const int needed = static_cast<int>(m_PinholePhotos.size());
  Descriptor reference, first, second;
  for (const VxPoint* imo = m_PinholePhotos[0]->FirstImo(); imo; imo = imo->Next()) {
    if (occurrences[imo->GetId()] < needed) continue;
    const auto one = partner[0].find(imo->GetId()), two = partner[1].find(imo->GetId());
    if (one == partner[0].end() || two == partner[1].end()) continue;
    VxPoint p0(*imo), p1(*one->second), p2(*two->second);
    m_DepthMaps[0]->GetImageToPixel().Transform(&p0.X, &p0.Y, nullptr);
    m_DepthMaps[1]->GetImageToPixel().Transform(&p1.X, &p1.Y, nullptr);
    m_DepthMaps[2]->GetImageToPixel().Transform(&p2.X, &p2.Y, nullptr);
    if (!search.Reference(p0.X, p0.Y, reference) || !search.Partner(1, p1.X, p1.Y, first) ||
        !search.Partner(2, p2.X, p2.Y, second))
      continue;
    const float d1 = DistanceSq(reference, first), d2 = DistanceSq(reference, second);
    m_DistStats[0].Add(d1);
    m_DistStats[1].Add(d2);
    m_DistStats[2].Add(d1 + d2);
  }
  for (DaisyDistanceStats& stats : m_DistStats)
    if (stats.count) stats.mean = stats.sum / static_cast<float>(stats.count);
}

void VexaDensePhoto3::SaveDebugMarks() const {
  const VxPhoto& reference = *m_PinholePhotos[0];
  static constexpr char kPlus[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
  static constexpr char kCross[9] = {1, 0, 1, 0, 1, 0, 1, 0, 1};
  for (int i = 0; i < kPhotos; ++i) {
    const VxAttributeDepthMap& map = *m_DepthMaps[static_cast<std::size_t>(i)];
    ValArray2DXY<char> imos(map.GetWidth(), map.GetHeight(), true);
    for (const VxPoint* imo = reference.FirstImo(); imo; imo = imo->Next()) {
      double x = imo->X, y = imo->Y;
      map.GetImageToPixel().Transform(&x, &y, nullptr);
      if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e9 && std::fabs(y) < 1e9)
        Stamp(imos, static_cast<int>(x), static_cast<int>(y), kPlus);
    }
    imos.SaveAsPGM(VxGetDiagFilePath("ImageImo" + std::to_string(i) + ".pgm"), true);
    ValArray2DXY<char> points(map.GetWidth(), map.GetHeight(), true);
    if (const TVxListHeader<VxPoint>* list = m_ObjectPoints.GetList())
      for (const VxPoint* point = list->First(); point; point = point->Next()) {
        VxPoint p(*point);
        m_ObjectToPixel[0].Transform(&p);
        if (std::isfinite(p.X) && std::isfinite(p.Y) && std::fabs(p.X) < 1e9 && std::fabs(p.Y) < 1e9)
          Stamp(points, static_cast<int>(p.X), static_cast<int>(p.Y), kCross);
      }
    points.SaveAsPGM(VxGetDiagFilePath("ImageCoo" + std::to_string(i) + ".pgm"), true);
  }
}

void VexaDensePhoto3::CalcDepthmap() {
  VxProfiler profiler("VexaDensePhoto3::CalcDepthmap");
  if (!HasDepthMaps()) return;
  VxAttributeDepthMap& map = *m_DepthMaps[0];
  const VxPhoto& reference = *m_PinholePhotos[0];
  const int width = map.GetWidth();
  if (width <= 0) return;
  ImageMap<float>& depths = map.GetDepth();
  ImageMap<unsigned char>& flags = map.GetFlags();
  const float threshold = m_DistStats[2].max;

  // The candidates' partner pixels, marked for the debug images.
  std::unique_ptr<ValArray2DXY<char>> marks[2];
  if (m_bDebug) {
    SaveDebugMarks();
    for (auto& m : marks) m = std::make_unique<ValArray2DXY<char>>(width, map.GetHeight(), true);
  }

  const Search search(*this);
  Descriptor referenceDescriptor, first, second;
  // The cost of depth t along the ray of image point: the DAISY distances
  // to both partners, or kNoCost when it is undefined.
  auto cost = [&](const VxPoint& image, double t) {
    VxPoint p;
    reference.CalcRayEndPoint(&p, &image, t);
    double x1 = p.X, y1 = p.Y, z1 = p.Z, x2 = p.X, y2 = p.Y, z2 = p.Z;
    const bool in1 = m_ObjectToPixel[1].Transform(&x1, &y1, &z1);
    const bool in2 = m_ObjectToPixel[2].Transform(&x2, &y2, &z2);
    if (!in1 || !in2) return kNoCost;
    Mark(marks[0].get(), x1, y1);
    Mark(marks[1].get(), x2, y2);
    if (!search.Partner(1, x1, y1, first) || !search.Partner(2, x2, y2, second)) return kNoCost;
    return DistanceSq(referenceDescriptor, first) + DistanceSq(referenceDescriptor, second);
  };

  for (const int seed : map.GetSeedPixels()) {
    const int y = seed / width;
    float ref = depths[static_cast<std::size_t>(seed)];
    if (ref == 0.0f) continue;
    for (int c = seed % width + 1; c < width; ++c) {
      float& depth = depths.At(c, y);
      if (depth != 0.0f) {
        ref = depth;
        continue;
      }
      if (!search.Reference(c, y, referenceDescriptor)) continue;
      VxPoint image(0, c, y, 0.0);
      map.GetPixelToImage().Transform(&image.X, &image.Y, nullptr);
      // Upward from the reference depth until the cost first grows; an
      // equal cost moves the best depth on.
      float best = kNoCost;
      double bestDepth = 0.0;
      const double end = ref + kDepthRange;
      for (double t = ref; t < end; t += kDepthStep) {
        const float value = cost(image, t);
        if (value == kNoCost) continue;
        if (value > best) break;
        best = value;
        bestDepth = t;
      }
      if (best < kNoCost && best <= threshold) {
        depth = static_cast<float>(bestDepth);
        flags.At(c, y) |= VxAttributeDepthMap::DepthFlagValid;
        ref = depth;
      }
    }
  }
  if (m_bDebug) {
    marks[0]->SaveAsPGM(VxGetDiagFilePath("valarraydbg1.pgm"), true);
    marks[1]->SaveAsPGM(VxGetDiagFilePath("valarraydbg2.pgm"), true);
  }
}
