// The depth-map attribute: finding and attaching it, its maps, the depths
// from a plane, a sphere and tie points, the edge flags and descriptors of
// the photo's image. The mesh depths and the clouds are in
// VxAttributeDepthMapMesh.cpp and VxAttributeDepthMapClouds.cpp.

#include "compute/matching/VxAttributeDepthMap.h"

#include "compute/matching/VxMatchPhotoServices.h"
#include "core/base/VxLogger.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxProfiler.h"
#include "core/geometry/VxPlane.h"
#include "match/maps/VxBgraView.h"
#include "match/maps/VxEdgeImage.h"
#include "match/maps/VxImageOps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace {

// Attributes are run-time state of a photo, not part of its stored data:
// the static operations change them on a constant photo.
VxPhoto* Mutable(const VxPhoto* photo) { return const_cast<VxPhoto*>(photo); }

// The map size of the photo's digitised region; false when it is not a
// usable size.
bool MapSize(const VxPhoto& photo, int& width, int& height) {
  // Digitizer y grows upwards, so the height is top minus bottom. Fractions are cut off: sides of
  // 3999.7 and 2999.2 give a map of 3999 x 2999 cells.
  const VxRegion& region = photo.GetDigiRegion();
  const double w = std::trunc(region.Right() - region.Left()), h = std::trunc(region.Top() - region.Bottom());
  // Written as a negated test so that NaN sides fail as well. A side of 0 passes and leads to
  // empty maps; the INT_MAX limit keeps the casts below defined.
  if (!(w >= 0.0 && h >= 0.0 && w <= INT_MAX && h <= INT_MAX)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// The threshold counts cells, not rows; a smaller map is worked on with a thread count of 1.
int ThreadsFor(std::size_t cells) { return cells >= VX_PARALLEL_MAP_CELLS ? VxGetParallelCount() : 1; }

// The photo's image for one call: released again at the end of the scope
// when the call loaded it.
class ScopedImage {
 public:
  explicit ScopedImage(const VxPhoto* photo)
      : m_Photo(photo), m_Image(VxMatchPhotoServices::Get().FindOrLoadImage(photo, m_Loaded)) {}
  // A copy would release the same loaded image a second time.
  ScopedImage(const ScopedImage&) = delete;
  ScopedImage& operator=(const ScopedImage&) = delete;
  // An image the photo already had before the call stays with it.
  ~ScopedImage() {
    if (m_Image && m_Loaded) VxMatchPhotoServices::Get().ReleaseImage(m_Photo);
  }
  // An empty image counts as none for the caller, yet the destructor still releases it if this
  // object loaded it.
  const ImageMap<VxBgra>* Get() const { return m_Image && !m_Image->IsEmpty() ? m_Image : nullptr; }

 private:
  const VxPhoto* m_Photo;
  // Must stay declared before m_Image: members are initialised in declaration order, and the load
  // call that initialises m_Image writes this flag. The other way round, the default false would
  // overwrite the answer and the image would not be released.
  bool m_Loaded = false;
  ImageMap<VxBgra>* m_Image;
};

void LogNoImage(const VxPhoto& photo, const char* step) {
  VxApplicationLogger::Log(2, "Depth map of photo %u: %s without the photo's image", photo.GetId(), step);
}

}  // namespace

// --- the attribute and its photo

VxAttributeDepthMap::VxAttributeDepthMap() : VxAttribute(kName) {}

// The copied transforms still belong to the source's photo until OnAdd sets them again for the
// photo the copy joins.
VxAttributeDepthMap::VxAttributeDepthMap(const VxAttributeDepthMap& other)
    : VxAttribute(other),
      m_Depth(other.m_Depth, true),
      m_Depth2(other.m_Depth2, true),
      m_Flags(other.m_Flags, true),
      m_Index(other.m_Index, true),
      m_Descriptors(other.m_Descriptors),
      m_PixelToImage(other.m_PixelToImage),
      m_ImageToPixel(other.m_ImageToPixel),
      m_SeedPixels(other.m_SeedPixels) {}

VxAttributeDepthMap::~VxAttributeDepthMap() = default;

VxAttributeDepthMap* VxAttributeDepthMap::Find(const VxPhoto* photo) {
  // An attribute of this name but another class gives null here, so FindOrLoad goes on to Load,
  // which replaces it.
  return photo ? dynamic_cast<VxAttributeDepthMap*>(photo->FindAttribute(kName)) : nullptr;
}

void VxAttributeDepthMap::Delete(const VxPhoto* photo) {
  // Goes through Find, so unlike Load it leaves an attribute of the same name but another class in
  // place.
  if (VxAttributeDepthMap* attribute = Find(photo)) Mutable(photo)->DelAttribute(attribute);
}

VxAttributeDepthMap* VxAttributeDepthMap::Load(const VxPhoto* photo) {
  if (!photo) return nullptr;
  // Any attribute of the name goes, whatever its class.
  Mutable(photo)->DelAttribute(String(kName));
  auto* attribute = new VxAttributeDepthMap;
  // From here on the photo holds the attribute; the returned pointer is good until the next Load
  // or Delete for that photo.
  Mutable(photo)->AddAttribute(attribute);
  return attribute;
}

VxAttributeDepthMap* VxAttributeDepthMap::FindOrLoad(const VxPhoto* photo) {
  if (VxAttributeDepthMap* found = Find(photo)) return found;
  return Load(photo);
}

VxAttributeDepthMap* VxAttributeDepthMap::FindOrCreate(const VxPhoto* photo) { return FindOrLoad(photo); }

int VxAttributeDepthMap::OnAdd() {
  const VxPhoto* photo = GetPhoto();
  // The two transforms are set as a pair with the same row flip, so that SetDepthImo finds the
  // pixel from which m_PixelToImage leads back to the measurement.
  m_PixelToImage.Set(photo, PixelToBiko, true);
  m_ImageToPixel.Set(photo, BikoToPixel, true);
  return 1;
}

// --- maps

bool VxAttributeDepthMap::CreateClearDepthImage(bool withIndex) {
  const VxPhoto* photo = GetPhoto();
  int width = 0, height = 0;
  if (!photo || !MapSize(*photo, width, height)) {
    VxApplicationLogger::Log(2, "Depth map: no photo of a usable size");
    return false;
  }
  try {
    m_Depth.Create(width, height, true);
    m_Depth2.Create(width, height, true);
    m_Flags.Create(width, height, true);
    // Without index the map shrinks to 0 x 0, which also drops the face indices of an earlier run
    // that would not belong to the new depths.
    m_Index.Create(withIndex ? width : 0, withIndex ? height : 0, true);
  } catch (const std::bad_alloc&) {
    // Any of the four maps may have been the one refused, so all are emptied; otherwise maps of
    // different sizes could remain, while other methods use one cell index for several of them.
    m_Depth.Create(0, 0, false);
    m_Depth2.Create(0, 0, false);
    m_Flags.Create(0, 0, false);
    m_Index.Create(0, 0, false);
    VxApplicationLogger::Log(2, "Depth map of photo %u (%d x %d pixels): not enough memory", photo->GetId(), width,
                             height);
    return false;
  }
  return true;
}

std::uint64_t VxAttributeDepthMap::GetMemSize() const {
  // With 4-byte float and int, 4000 x 3000 cells with an index map and no seeds give 96 + 12 + 48
  // = 156 million bytes. The sums are made in 64 bits; the descriptors are not counted.
  return sizeof(float) * (std::uint64_t{m_Depth.CellCount()} + m_Depth2.CellCount()) + m_Flags.CellCount() +
         sizeof(int) * (std::uint64_t{m_Index.CellCount()} + m_SeedPixels.size());
}

void VxAttributeDepthMap::SetDepthImo(const VxPoint* imo, double depth, unsigned char flags) {
  // The pixel is range-checked against the depth map alone, so the flag map must have as many
  // cells before it is written too.
  if (!imo || m_Depth.IsEmpty() || m_Flags.CellCount() != m_Depth.CellCount()) return;
  double x = imo->X, y = imo->Y;
  m_ImageToPixel.Transform(&x, &y, nullptr);
  // Truncation goes towards zero: 12.9 becomes column 12 and -0.4 becomes column 0, while -1.0
  // stays outside. The negated range test below also turns away NaN.
  x = std::trunc(x);
  y = std::trunc(y);
  if (!(x >= 0.0 && y >= 0.0 && x < m_Depth.GetWidth() && y < m_Depth.GetHeight())) return;
  const int px = static_cast<int>(x), py = static_cast<int>(y);
  // A later measurement at the same pixel replaces the depth, whereas its flags are added to those
  // already set.
  m_Depth.At(px, py) = static_cast<float>(depth);
  m_Flags.At(px, py) |= static_cast<unsigned char>(flags | DepthFlagMeasured | DepthFlagValid);
  // Seeds are stored as cell indices: pixel (12, 3) of a map 100 wide is 312. There is no check
  // for duplicates, so a pixel seeded twice is listed twice.
  if (flags & DepthFlagSeed) m_SeedPixels.push_back(px + py * m_Depth.GetWidth());
}

bool VxAttributeDepthMap::DbgSaveFlagsAsPGM(unsigned char mask, const char* path) const {
  if (!path) return false;
  ValArray2DXY<char> marks(m_Flags.GetWidth(), m_Flags.GetHeight(), false);
  // 127 is the largest value of a signed char, so the mark is the same whether char is signed or
  // not.
  for (std::size_t i = 0; i < marks.CellCount(); ++i) marks[i] = (m_Flags[i] & mask) ? 127 : 0;
  return marks.SaveAsPGM(path, true);
}

// --- depths from a plane and a sphere

void VxAttributeDepthMap::Compute(const VxPlane* plane) {
  // Needs maps already sized by CreateClearDepthImage. Just the depths are written; the flags stay
  // as they are.
  const VxPhoto* photo = GetPhoto();
  if (!photo || !plane || m_Depth.IsEmpty()) return;
  // The ray of image point (u, v) is O + t R (u, v, -|c|); it meets the
  // plane n . (P - Q) = 0 at t = n . (Q - O) / n . R (u, v, -|c|)
  // (VxPhoto::CalcSipNoErrorCheck), and the depth is |P - O|. Pixels go
  // through the row flip of the photo's pixel transforms, like the mesh
  // depths and the clouds.
  const VxBikoTransform toImage(photo, PixelToCorrBiko, true);
  const VxMatrix& rotation = photo->GetRotAOR();
  const VxVector& centre = photo->GetPosAOR();
  const VxVector q = plane->CalcPlaneVectorForSip();
  const VxVector& normal = plane->GetNorm();
  // The matrix and the vectors count from 1, these plain arrays from 0.
  double R[3][3], O[3], n[3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) R[i][j] = rotation[i + 1][j + 1];
    O[i] = centre[i + 1];
    n[i] = normal[i + 1];
  }
  const double camera = -std::fabs(photo->GetCamera().c);
  // The same for every ray, so it is worked out once. Example: unrotated camera at (0, 0, 100),
  // |c| = 50, plane z = 0 with normal (0, 0, 1) gives -100. Image point (37.5, 0) has direction
  // (37.5, 0, -50), hence t = 2, offset (75, 0, -100) and depth 125.
  const double numerator = n[0] * (q[1] - O[0]) + n[1] * (q[2] - O[1]) + n[2] * (q[3] - O[2]);
  const int width = m_Depth.GetWidth(), height = m_Depth.GetHeight();
  // Each thread gets its own range of rows and writes no others, so the result does not depend on
  // the thread count.
  VxParallelFor(ThreadsFor(m_Depth.CellCount()), height, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t y = begin; y < end; ++y)
      for (int x = 0; x < width; ++x) {
        double u = static_cast<double>(x), v = static_cast<double>(y);
        toImage.Transform(&u, &v, nullptr);
        double d[3];
        for (int i = 0; i < 3; ++i) d[i] = R[i][0] * u + R[i][1] * v + R[i][2] * camera;
        // The direction needs no unit length, because t scales it to the full offset. A divisor of
        // 0 gives an infinite t, or NaN when the numerator is 0 too; the finite test below catches
        // both.
        const double t = numerator / (n[0] * d[0] + n[1] * d[1] + n[2] * d[2]);
        const double dx = t * d[0], dy = t * d[1], dz = t * d[2];
        const double depth = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A ray parallel to the plane never meets it.
        m_Depth.At(x, static_cast<int>(y)) = std::isfinite(depth) ? static_cast<float>(depth) : 0.0f;
      }
  });
}

// On a sphere around the projection centre every ray has the same length, so no orientation is
// needed.
void VxAttributeDepthMap::ComputeSphere(float radius) { m_Depth.Fill(radius); }

// --- the photo's image

bool VxAttributeDepthMap::ComputeDepthFlagEdgePixel() {
  VxPhoto* photo = GetPhoto();
  if (!photo) return false;
  VxProfiler profiler("VxAttributeDepthMap::ComputeDepthFlagEdgePixel: Photo %d", static_cast<int>(photo->GetId()));
  const ScopedImage image(photo);
  if (!image.Get()) {
    LogNoImage(*photo, "edge pixels");
    return false;
  }
  // The flag map must have been created before; this method marks pixels but does not size the
  // map.
  if (m_Flags.IsEmpty()) return false;
  ImageMap<VxBgra> edges;
  try {
    // Lives just inside the try block, so this full-size copy is freed before the marking loop
    // starts.
    ImageMap<VxBgra> enhanced;
    VxEnhanceImage(VxBgraView(*image.Get()), enhanced);
    VxEdgeImage(VxBgraView(enhanced), edges);
  } catch (const std::bad_alloc&) {
    VxApplicationLogger::Log(2, "Depth map of photo %u: not enough memory for the edge pixels", photo->GetId());
    return false;
  }
  // The image's last column and row are not examined; nor is anything
  // beyond the flag map.
  const int columns = std::min(edges.GetWidth() - 1, m_Flags.GetWidth());
  // For a 4000 x 3000 image and a 3990 x 3100 flag map, 3990 columns and 2999 rows are examined.
  // An empty edge image gives -1 here, which the loop call below raises to 0.
  const int rows = std::min(edges.GetHeight() - 1, m_Flags.GetHeight());
  VxParallelFor(ThreadsFor(edges.CellCount()), std::max(rows, 0), [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
    for (std::ptrdiff_t y = begin; y < end; ++y) {
      const VxBgra* edge = edges.Row(static_cast<int>(y));
      unsigned char* flags = m_Flags.Row(static_cast<int>(y));
      // A grey value of exactly kEdgeThreshold is no edge. Bits are only added, so marks of an
      // earlier call stay until the flag map is cleared.
      for (int x = 0; x < columns; ++x)
        if (VxGreyValue(edge[x]) > kEdgeThreshold) flags[x] |= DepthFlagEdge;
    }
  });
  return true;
}

bool VxAttributeDepthMap::ComputeDenseDescriptors() {
  const VxPhoto* photo = GetPhoto();
  if (!photo) return false;
  const ScopedImage image(photo);
  if (!image.Get()) {
    LogNoImage(*photo, "dense descriptors");
    return false;
  }
  m_Descriptors.CalcDescriptors(VxBgraView(*image.Get()), false, true, true);
  // Success is judged by the DAISY field alone; an image without corners does not make this false.
  return m_Descriptors.GetDaisy().IsValid();
}

// --- self test

void SelftestDepthMap::CreateDepthMapFromMesh(VxPhoto* photo, VxMeshContainer* meshes) {
  VxProfiler profiler("SelftestDepthMap::CreateDepthMapFromMesh %d", photo ? static_cast<int>(photo->GetId()) : 0);
  if (!photo || !meshes) return;
  VxAttributeDepthMap* map = VxAttributeDepthMap::FindOrCreate(photo);
  // Has to come first: it provides the index map that the mesh depths are drawn with, and it
  // clears the flags, which would wipe edge marks set earlier.
  map->CreateClearDepthImage(true);
  map->Compute(meshes);
  map->ComputeDepthFlagEdgePixel();
}

void SelftestDepthMap::CreateDepthMapFromPlane(VxPhoto* photo, VxPlane* plane) {
  VxProfiler profiler("SelftestDepthMap::CreateDepthMapFromPlane %d", photo ? static_cast<int>(photo->GetId()) : 0);
  if (!photo || !plane) return;
  VxAttributeDepthMap* map = VxAttributeDepthMap::FindOrCreate(photo);
  // The plane depths use no index map, but they do need the sized depth map and return at once on
  // an empty one.
  map->CreateClearDepthImage(false);
  map->Compute(plane);
}

void SelftestDepthMap::CreateSphereMapRadius(VxPhoto* photo, float radius) {
  VxProfiler profiler("SelftestDepthMap::CreateSphereMapRadius %d", photo ? static_cast<int>(photo->GetId()) : 0);
  if (!photo) return;
  VxAttributeDepthMap* map = VxAttributeDepthMap::FindOrCreate(photo);
  // Fill sets existing cells, so the map must get its size here first.
  map->CreateClearDepthImage(false);
  map->ComputeSphere(radius);
}

void SelftestDepthMap::CreateColouredPointsFromDepthMap(VxPhoto* photo, VxPointCloudContainer* container) {
  VxProfiler profiler("SelftestDepthMap::CreateColouredPointsFromDepthMap %d",
                      photo ? static_cast<int>(photo->GetId()) : 0);
  if (!photo || !container) return;
  // Uses Find because a newly created depth map would be empty and have no points to give.
  if (VxAttributeDepthMap* map = VxAttributeDepthMap::Find(photo)) map->CreateColouredCloud(container);
}

void SelftestDepthMap::CreatePointsFromDepthMap(VxPhoto* photo, VxPointCloudContainer* container) {
  VxProfiler profiler("SelftestDepthMap::CreatePointsFromDepthMap %d", photo ? static_cast<int>(photo->GetId()) : 0);
  if (!photo || !container) return;
  // Takes every pixel, so it also shows those the coloured cloud leaves out for a zero depth or
  // missing flags.
  if (VxAttributeDepthMap* map = VxAttributeDepthMap::Find(photo)) map->CreateFalseColorCloud(container);
}
