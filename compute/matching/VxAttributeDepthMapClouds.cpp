// Point clouds from a depth map: coloured from the photo's image, or in
// false colours by depth.

#include "compute/matching/VxAttributeDepthMap.h"

#include "compute/matching/VxMatchPhotoServices.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxPointCloud.h"

#include <cmath>
#include <string>

namespace {

// The point at depth along the ray of map pixel (x, y), corrected for
// distortion. The pixel goes through the row flip of the photo's pixel
// transforms, as for the depths from meshes and from dense matching and for
// the colours of the photo's image: a depth lands on the ray it was measured
// along.
class PixelRays {
 public:
  explicit PixelRays(const VxPhoto& photo) : m_Photo(photo), m_ToImage(&photo, PixelToCorrBiko, true) {}

  void Place(VxScanPoint3d& point, int x, int y, double depth) {
    m_Image.X = x;
    m_Image.Y = y;
    m_ToImage.Transform(&m_Image.X, &m_Image.Y, nullptr);
    m_Photo.CalcRayEndPoint(&point, &m_Image, depth);
  }

 private:
  const VxPhoto& m_Photo;
  VxBikoTransform m_ToImage;
  VxPoint m_Image;
};

std::uint32_t Rgb(const VxBgra& p) {
  return static_cast<std::uint32_t>(p.r) | static_cast<std::uint32_t>(p.g) << 8 | static_cast<std::uint32_t>(p.b) << 16;
}

}  // namespace

VxPointCloud* VxAttributeDepthMap::CreateColouredCloud(VxPointCloudContainer* container) {
  VxProfiler profiler("VxAttributeDepthMap::CreateColouredCloud");
  VxPhoto* photo = GetPhoto();
  if (!photo || !container) return nullptr;
  VxMatchPhotoServices& services = VxMatchPhotoServices::Get();
  bool loaded = false;
  const ImageMap<VxBgra>* image = services.FindOrLoadImage(photo, loaded);
  if (!image) return nullptr;

  const int width = m_Depth.GetWidth();
  const std::size_t cells = m_Depth.CellCount();
  const bool filter = !m_Flags.IsEmpty() && m_Flags.CellCount() == cells;
  auto kept = [&](std::size_t i) { return m_Depth[i] != 0.0f && (!filter || (m_Flags[i] & kCloudFlagMask)); };
  // Room for the points it will hold (a count first: the whole map can be
  // many times the kept pixels).
  unsigned long long count = 0;
  for (std::size_t i = 0; i < cells; ++i) count += kept(i);
  const std::string name = std::string("Cloud ") + photo->GetName().chars();
  VxPointCloud* cloud = container->AddCloud(count, name.c_str());
  if (cloud) {
    PixelRays rays(*photo);
    VxScanPoint3d point;
    for (std::size_t i = 0; i < cells; ++i) {
      if (!kept(i)) continue;
      const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
      rays.Place(point, x, y, m_Depth[i]);
      // A pixel beyond an image smaller than the map keeps the colour black.
      point.SetColor(x < image->GetWidth() && y < image->GetHeight() ? Rgb(image->At(x, y)) : 0u);
      cloud->AddPoint(point);
    }
    container->UpdateCenterAndBox(cloud);
  }
  if (loaded) services.ReleaseImage(photo);
  return cloud;
}

VxPointCloud* VxAttributeDepthMap::CreateFalseColorCloud(VxPointCloudContainer* container) {
  VxPhoto* photo = GetPhoto();
  if (!photo || !container) return nullptr;
  const int width = m_Depth.GetWidth(), height = m_Depth.GetHeight();
  VxPointCloud* cloud = container->AddCloud(m_Depth.CellCount(), "CreatePointsFromDepthMap");
  if (!cloud) return nullptr;
  float min = 0.0f, max = 0.0f;
  m_Depth.GetMinMax(min, max, false);
  dbgprintf("DepthMap: min: %f, max: %f, diff: %f", min, max, max - min);
  const float range = max - min;
  PixelRays rays(*photo);
  VxScanPoint3d point;
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      const float depth = m_Depth.At(x, y);
      rays.Place(point, x, y, depth);
      // Equal depths (no range) give red 0; so does a depth that is not a
      // number.
      int red = 0;
      if (range != 0.0f) {
        const float scaled = (depth - min) * 255.0f / range;
        if (std::fabs(scaled) < 2147483520.0f) red = static_cast<int>(scaled);
      }
      point.SetColor(static_cast<std::uint32_t>(red & 0xFF) | 128u << 8 | 128u << 16);
      cloud->AddPoint(point);
    }
  container->UpdateCenterAndBox(cloud);
  return cloud;
}
