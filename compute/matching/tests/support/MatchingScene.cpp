// Scenes of the image-matching tests (MatchingScene.h).

#include "compute/matching/tests/support/MatchingScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxTrafo2d.h"
#include "core/model/VxCamera.h"

namespace matching_test {
namespace {

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// out must not be the same array as a or b, because out[0] is written before a[0] and b[0] are
// read for the other components.
void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// A value in [0, 1) for a lattice node (splitmix64 of the node and seed).
double Lattice(int64_t i, int64_t j, uint64_t seed) {
  // Unsigned arithmetic wraps modulo 2^64, so negative nodes and large seeds are well defined and
  // give the same value on each run.
  uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(i) * 0xBF58476D1CE4E5B9ull +
               static_cast<uint64_t>(j) * 0x94D049BB133111EBull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53; the largest
  // result is (2^53 - 1) / 2^53, still below 1.
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

// Bilinear value noise in [0, 1).
double ValueNoise(double a, double b, double cell, uint64_t seed) {
  const double x = a / cell, y = b / cell;
  // floor, not truncation, keeps s and t in [0, 1) left of zero too: x = -0.5 gives node -1 and s
  // = 0.5, where a cast alone would give node 0 and s = -0.5.
  const double fx = std::floor(x), fy = std::floor(y);
  const double s = x - fx, t = y - fy;
  const auto i = static_cast<int64_t>(fx), j = static_cast<int64_t>(fy);
  const double v00 = Lattice(i, j, seed), v10 = Lattice(i + 1, j, seed);
  const double v01 = Lattice(i, j + 1, seed), v11 = Lattice(i + 1, j + 1, seed);
  return (1 - t) * ((1 - s) * v00 + s * v10) + t * ((1 - s) * v01 + s * v11);
}

// The weights sum to 1, so v stays in [0, 1) and the result in 20 to 235, clear of black and of
// saturation; v = 0.5 gives 127.5, rounded to 128.
uint8_t Channel(double a, double b, double cell, uint64_t seed) {
  const double v = 0.65 * ValueNoise(a, b, cell, seed) + 0.35 * ValueNoise(a, b, 2.5 * cell, seed + 7);
  return static_cast<uint8_t>(std::clamp(std::lround(20.0 + 215.0 * v), 0L, 255L));
}

}  // namespace

std::unique_ptr<VxPhoto> MakePhoto(unsigned int id, const double from[3], const double to[3],
                                   const MatchCamera& camera) {
  const orient_test::KitPhoto kit = orient_test::LookAt(id, from, to);
  auto photo = std::make_unique<VxPhoto>(id, String(("photo" + std::to_string(id) + ".jpg").c_str()));
  photo->SetPhototype(Digital);
  photo->SetActiveFlag(0);  // 0: the photo takes part
  photo->SetDigiRegion(VxRegion(0, 0, camera.width - 1, camera.height - 1));
  // Scales pixels to millimetres and moves the origin to the image centre. With the default camera
  // the shift in x is -0.1 * 159 / 2 = -7.95, so pixel 0 maps to -7.95 mm and pixel 159 to +7.95
  // mm.
  const double h[9] = {camera.pixel,
                       0,
                       -camera.pixel * (camera.width - 1) / 2,
                       0,
                       camera.pixel,
                       -camera.pixel * (camera.height - 1) / 2,
                       0,
                       0,
                       1};
  VxTrafo2d pre;
  pre.SetFromMatrix(VxMatrix(h, 3, 3), VxTrafo2DHelmert);
  photo->SetReseauPreTrafo(pre);
  VxCamera pinhole(1, camera.c, 0.0, 0.0, 0.0, 0.0, 8.0, "matching camera");
  pinhole.SetPinholeCamera();
  photo->SetCamera(pinhole);
  // VxMatrix counts rows and columns from 1, the kit's array from 0.
  VxMatrix r(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i + 1][j + 1] = kit.R[i][j];
  photo->SetRotAOR(r);
  photo->SetPosAOR(from[0], from[1], from[2]);
  photo->SetHasAOR(true);
  photo->CalcBikoRegionFromDigiRegion();
  return photo;
}

// The columns of R are the camera axes in object space, and the camera looks along the negative
// third one. Because the direction keeps the length of (u, v, -|c|), the t of a hit is not a
// distance: t * |c| is the depth along the viewing axis, so t = 100 with c = 24 lies 2400 units
// deep.
void ImageRay(const VxPhoto& photo, double u, double v, double origin[3], double direction[3]) {
  const VxMatrix& R = photo.GetRotAOR();
  const VxVector& centre = photo.GetPosAOR();
  const double w = -std::fabs(photo.GetCamera().c);
  for (int i = 0; i < 3; ++i) {
    origin[i] = centre[i + 1];
    direction[i] = R[i + 1][1] * u + R[i + 1][2] * v + R[i + 1][3] * w;
  }
}

// Three consecutive lattice seeds per texture seed keep the channels of neighbouring seeds apart:
// seed 5 uses 16, 17, 18 and seed 6 uses 19, 20, 21.
VxBgra TextureAt(double a, double b, double cell, uint64_t seed) {
  VxBgra p;
  p.r = Channel(a, b, cell, seed * 3 + 1);
  p.g = Channel(a, b, cell, seed * 3 + 2);
  p.b = Channel(a, b, cell, seed * 3 + 3);
  p.a = 255;
  return p;
}

// Only the normal is normalised here. The axes are stored as given and must be perpendicular unit
// vectors, or the dot products in Hit are no longer the plane coordinates that PointAt takes.
// Parallel axes would make l zero.
TexturedPlane::TexturedPlane(const double point[3], const double axisA[3], const double axisB[3], double cell,
                             uint64_t seed)
    : m_Cell(cell), m_Seed(seed) {
  std::copy(point, point + 3, m_Point);
  std::copy(axisA, axisA + 3, m_A);
  std::copy(axisB, axisB + 3, m_B);
  Cross(m_A, m_B, m_Normal);
  const double l = std::sqrt(Dot(m_Normal, m_Normal));
  for (double& n : m_Normal) n /= l;
}

// Solves n . (o + t d - point) = 0 for t. The sign of nd is not tested, so the plane is seen from
// both sides, and it has no border. A miss leaves colour alone, but t may already be overwritten,
// so read t only after true.
bool TexturedPlane::Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const {
  const double nd = Dot(m_Normal, d);
  if (nd == 0.0) return false;
  const double q[3] = {m_Point[0] - o[0], m_Point[1] - o[1], m_Point[2] - o[2]};
  t = Dot(m_Normal, q) / nd;
  // Written as a negation so that a NaN is rejected as well.
  if (!(t > 0.0)) return false;
  const double rel[3] = {o[0] + t * d[0] - m_Point[0], o[1] + t * d[1] - m_Point[1], o[2] + t * d[2] - m_Point[2]};
  colour = TextureAt(Dot(rel, m_A), Dot(rel, m_B), m_Cell, m_Seed);
  return true;
}

void TexturedPlane::Equation(double& a, double& b, double& c, double& d) const {
  a = m_Normal[0];
  b = m_Normal[1];
  c = m_Normal[2];
  // Chosen so that the plane's own point gives zero in the equation.
  d = -Dot(m_Normal, m_Point);
}

// The inverse of the projection onto the axes in Hit, which gives a test the object point behind a
// known texture position.
void TexturedPlane::PointAt(double a, double b, double out[3]) const {
  for (int i = 0; i < 3; ++i) out[i] = m_Point[i] + a * m_A[i] + b * m_B[i];
}

void FlatTriangles::Add(const double a[3], const double b[3], const double c[3], VxBgra colour) {
  Triangle t;
  std::copy(a, a + 3, t.p[0]);
  std::copy(b, b + 3, t.p[1]);
  std::copy(c, c + 3, t.p[2]);
  t.colour = colour;
  m_Triangles.push_back(t);
}

// Tests the triangles one after another into a local s, so t and colour change only for a nearer
// hit and keep the caller's values on a miss. The hit flag guards the comparison, as t may come in
// uninitialised. At equal distance the triangle added first wins.
bool FlatTriangles::Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const {
  bool hit = false;
  for (const Triangle& tri : m_Triangles) {
    double s;
    if (RayTriangle(o, d, tri.p[0], tri.p[1], tri.p[2], s) && (!hit || s < t)) {
      t = s;
      colour = tri.colour;
      hit = true;
    }
  }
  return hit;
}

// Writes the hit as a + u e1 + v e2 and solves for u, v and t. For a = (0,0,0), b = (1,0,0), c =
// (0,1,0) and a ray from (0.25, 0.25, 1) along (0, 0, -1), det is 1, u and v are 0.25 and t is 1.
// Borders count as inside, so a shared edge belongs to both triangles.
bool RayTriangle(const double o[3], const double d[3], const double a[3], const double b[3], const double c[3],
                 double& t) {
  const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  double p[3];
  Cross(d, e2, p);
  const double det = Dot(e1, p);
  // Zero for a ray parallel to the triangle or a triangle without area. Either sign is accepted,
  // so both faces can be hit.
  if (det == 0.0) return false;
  const double s[3] = {o[0] - a[0], o[1] - a[1], o[2] - a[2]};
  const double u = Dot(s, p) / det;
  if (u < 0.0 || u > 1.0) return false;
  double q[3];
  Cross(s, e1, q);
  const double v = Dot(d, q) / det;
  if (v < 0.0 || u + v > 1.0) return false;
  t = Dot(e2, q) / det;
  return t > 0.0;
}

// The image size comes from camera and the rays from photo, so camera has to be the one the photo
// was made with.
ImageMap<VxBgra> Render(const VxPhoto& photo, const Surface& surface, const MatchCamera& camera) {
  ImageMap<VxBgra> image(camera.width, camera.height, false);
  const VxBikoTransform toImage(&photo, PixelToBiko, true);
  for (int r = 0; r < camera.height; ++r)
    for (int x = 0; x < camera.width; ++x) {
      double sum[3] = {};
      for (int s = 0; s < 4; ++s) {
        // The four samples sit a quarter pixel either side of (x, r), which makes whole numbers
        // the pixel centres: s = 0 is (-0.25, -0.25), s = 1 is (+0.25, -0.25), s = 2 and 3 the
        // same with +0.25 in v.
        double u = x + (s % 2 ? 0.25 : -0.25), v = r + (s / 2 ? 0.25 : -0.25);
        toImage.Transform(&u, &v, nullptr);
        double o[3], d[3], t;
        ImageRay(photo, u, v, o, d);
        // Starts as the background; the result of Hit can be ignored because the surfaces here
        // leave the colour untouched on a miss.
        VxBgra c{40, 40, 40, 255};
        surface.Hit(o, d, t, c);
        sum[0] += c.b;
        sum[1] += c.g;
        sum[2] += c.r;
      }
      VxBgra& p = image.At(x, r);
      p.b = static_cast<uint8_t>(std::lround(sum[0] / 4));
      p.g = static_cast<uint8_t>(std::lround(sum[1] / 4));
      p.r = static_cast<uint8_t>(std::lround(sum[2] / 4));
      p.a = 255;
    }
  return image;
}

// The reverse of ImageRay: multiplies by the transpose of R, then scales to the image plane. A
// camera-space point (1, 0, -10) with c = 24 gives u = 2.4 mm. Outside the frame u and v are still
// set; behind the photo they are not.
bool ProjectToImage(const VxPhoto& photo, const double X[3], const MatchCamera& camera, double& u, double& v) {
  const VxMatrix& R = photo.GetRotAOR();
  const VxVector& centre = photo.GetPosAOR();
  double cam[3];
  for (int j = 0; j < 3; ++j)
    cam[j] = R[1][j + 1] * (X[0] - centre[1]) + R[2][j + 1] * (X[1] - centre[2]) + R[3][j + 1] * (X[2] - centre[3]);
  // Points in front have a negative third coordinate; the small margin also keeps the divisions
  // below away from zero.
  if (cam[2] >= -1e-9) return false;
  const double c = std::fabs(photo.GetCamera().c);
  u = -c * cam[0] / cam[2];
  v = -c * cam[1] / cam[2];
  const double halfWidth = camera.pixel * (camera.width - 1) / 2, halfHeight = camera.pixel * (camera.height - 1) / 2;
  return std::fabs(u) < halfWidth && std::fabs(v) < halfHeight;
}

// ---------------------------------------------------------------------------
// Photo services

TestPhotoServices::TestPhotoServices() { m_pPrevious = VxMatchPhotoServices::Register(this); }

// Puts back what the constructor replaced, so nested instances have to end in reverse order of
// creation.
TestPhotoServices::~TestPhotoServices() { VxMatchPhotoServices::Register(m_pPrevious); }

// try_emplace keeps an existing entry, hence the erase first. An image already attached to the
// photo stays in use until it is released.
void TestPhotoServices::SetImage(const VxPhoto* photo, const ImageMap<VxBgra>& image) {
  m_Sources.erase(photo);
  m_Sources.try_emplace(photo, image);
}

// Drops the loaded flag on purpose: later calls find the attribute, report loaded as false, and so
// their callers leave the image in place. Needs SetImage first, otherwise nothing is attached.
void TestPhotoServices::Attach(VxPhoto* photo) {
  bool loaded = false;
  FindOrLoadImage(photo, loaded);
}

// The cast also gives null for an attribute of the same name but another type.
TestImageAttribute* TestPhotoServices::Find(const VxPhoto* photo) {
  return photo ? dynamic_cast<TestImageAttribute*>(photo->FindAttribute(TestImageAttribute::kName)) : nullptr;
}

// loaded is true only when this very call attached the image, and then the caller has to call
// ReleaseImage. The pointer leads into the attribute and dies with it. m_Sources is only read
// here, so different photos may load at once while no test changes the map.
ImageMap<VxBgra>* TestPhotoServices::FindOrLoadImage(const VxPhoto* photo, bool& loaded) {
  loaded = false;
  if (TestImageAttribute* attribute = Find(photo)) return &attribute->m_Image;
  const auto source = m_Sources.find(photo);
  if (source == m_Sources.end()) return nullptr;
  auto* attribute = new TestImageAttribute(source->second);
  const_cast<VxPhoto*>(photo)->AddAttribute(attribute);
  loaded = true;
  ++loads;
  return &attribute->m_Image;
}

void TestPhotoServices::ReleaseImage(const VxPhoto* photo) {
  if (TestImageAttribute* attribute = Find(photo)) {
    const_cast<VxPhoto*>(photo)->DelAttribute(attribute);
    ++releases;
  }
}

// Returns a new photo that the caller receives as a raw pointer, or null when there is no image.
VxPhoto* TestPhotoServices::CreatePinholeImage(const VxPhoto* photo, double /*scale: these cameras are copied*/) {
  if (!photo) return nullptr;
  bool loaded = false;
  const ImageMap<VxBgra>* image = FindOrLoadImage(photo, loaded);
  if (!image) return nullptr;
  auto* pinhole = new VxPhoto(*photo);
  pinhole->SetName(String(std::to_string(photo->GetId()).c_str()));
  for (const VxPoint* imo = photo->FirstImo(); imo; imo = imo->Next()) pinhole->AddImoFast(*imo, NoBikoConversion);
  pinhole->AddAttribute(new TestImageAttribute(*image));
  // Has to follow the copy into the new attribute, since image points into the attribute deleted
  // here. An image that was there before the call stays.
  if (loaded) ReleaseImage(photo);
  ++pinholes;
  return pinhole;
}

}  // namespace matching_test

namespace matching_test {

VxPhoto* TestPhotoServices::CopyAndScalePhoto(const VxPhoto* photo, double scale, bool /*keepRotation*/) {
  if (!photo) return nullptr;
  bool loaded = false;
  const ImageMap<VxBgra>* image = FindOrLoadImage(photo, loaded);
  if (!image) return nullptr;
  auto* copy = new VxPhoto(*photo);
  copy->RescaleTo(scale);
  const VxRegion& region = copy->GetDigiRegion();
  // The region runs between pixel centres, so its extent is one less than the count: 0 to 159 is
  // 160 pixels.
  const int width = static_cast<int>(region.Right() - region.Left()) + 1;
  const int height = static_cast<int>(region.Top() - region.Bottom()) + 1;
  ImageMap<VxBgra> scaled(width, height, false);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The scaled pixel is traced back to the source, so scale must be positive: at 0.5, x = 79
      // reads column 158. The limit holds the index inside when the scaled size was rounded up.
      const int sx = std::min(static_cast<int>(x / scale), image->GetWidth() - 1);
      const int sy = std::min(static_cast<int>(y / scale), image->GetHeight() - 1);
      scaled.At(x, y) = image->At(sx, sy);
    }
  copy->AddAttribute(new TestImageAttribute(scaled));
  if (loaded) ReleaseImage(photo);
  ++copies;
  return copy;
}

void TestPhotoServices::SetThumbnail(const VxPhoto* photo, const ImageMap<VxBgra>& image, double scale) {
  m_Thumbnails.erase(photo);
  m_Thumbnails.try_emplace(photo, std::make_pair(ImageMap<VxBgra>(image), scale));
}

// Has no loaded flag, so the thumbnail stays on the photo until DeleteBigThumbnails removes it.
ImageMap<VxBgra>* TestPhotoServices::FindOrLoadBigThumbnail(const VxPhoto* photo) {
  if (!photo) return nullptr;
  if (auto* found = dynamic_cast<TestThumbnailAttribute*>(photo->FindAttribute(TestThumbnailAttribute::kName)))
    return &found->m_Image;
  const auto source = m_Thumbnails.find(photo);
  if (source == m_Thumbnails.end()) return nullptr;
  auto* attribute = new TestThumbnailAttribute(source->second.first, source->second.second);
  const_cast<VxPhoto*>(photo)->AddAttribute(attribute);
  ++thumbnailLoads;
  return &attribute->m_Image;
}

// Reads the scale from the map, not from the attribute; after Forget it is 1.0 even if a thumbnail
// is still attached.
double TestPhotoServices::GetBigThumbnailScale(const VxPhoto* photo) {
  const auto source = m_Thumbnails.find(photo);
  return source == m_Thumbnails.end() ? 1.0 : source->second.second;
}

void TestPhotoServices::DeleteBigThumbnails(VxPhotoList* photos) {
  if (!photos) return;
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next())
    if (photo->FindAttribute(TestThumbnailAttribute::kName)) {
      photo->DelAttribute(String(TestThumbnailAttribute::kName));
      ++thumbnailDeletes;
    }
}

}  // namespace matching_test
