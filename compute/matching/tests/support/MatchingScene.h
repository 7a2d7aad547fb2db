#pragma once
// Scenes of the image-matching tests: small oriented, distortion-free photos
// looking at a textured plane or at a few triangles, their images rendered
// per pixel (each sample's ray meets the surface and takes its colour), and
// photo services that serve these images the way the GUI library serves
// loaded photo images.
//
// Pixel convention: image pixel (column x, row r; row 0 at the top) is the
// ray of the digitizer point that the pixel-to-image transform with the row
// flip gives for (x, r) — the pixels of the depth maps and of the pinhole
// transforms of the dense matching.
//
//   matching_test::TestPhotoServices services;      // registered while it lives
//   std::unique_ptr<VxPhoto> photo = MakePhoto(1, from, to);
//   services.SetImage(photo.get(), Render(*photo, TexturedPlane(...)));

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "compute/matching/VxMatchPhotoServices.h"
#include "compute/scenekit/VxSceneSurfaces.h"
#include "core/base/VxAttribute.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "match/maps/ValArray2D.h"
#include "match/maps/VxBgra.h"

namespace matching_test {

// A distortion-free (pinhole) camera of a small digital frame: pixels (y up) are
// mapped to millimetres about the image centre; the digitised region is
// (0, 0) - (width - 1, height - 1).
struct MatchCamera {
  int width = 160, height = 120;  // pixels of the image
  double c = 24.0;                // camera constant, mm
  double pixel = 0.1;             // mm per pixel
};

// An oriented photo at `from` looking at `to` (image y towards +z).
std::unique_ptr<VxPhoto> MakePhoto(unsigned int id, const double from[3], const double to[3],
                                   const MatchCamera& camera = MatchCamera());

// The ray of a photo's image point (u, v) in millimetres: origin and
// direction R (u, v, -|c|) (not normalised).
void ImageRay(const VxPhoto& photo, double u, double v, double origin[3], double direction[3]);

// What a ray meets (the scene kit's surface).
using Surface = VxSceneSurface;

// Smooth colour noise over the plane coordinates (a, b): every channel a
// sum of two octaves of bilinear value noise (cells of `cell` and
// 2.5 `cell` units), each channel with its own lattice.
VxBgra TextureAt(double a, double b, double cell, uint64_t seed);

// The plane through `point` spanned by the unit vectors `axisA` and `axisB`
// (normal their cross product), textured in (a, b) along the two axes.
class TexturedPlane : public Surface {
 public:
  TexturedPlane(const double point[3], const double axisA[3], const double axisB[3], double cell, uint64_t seed);
  bool Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const override;
  // The plane as A x + B y + C z + D = 0 with a unit normal.
  void Equation(double& a, double& b, double& c, double& d) const;
  const double* Normal() const { return m_Normal; }
  // A point of the plane at plane coordinates (a, b).
  void PointAt(double a, double b, double out[3]) const;

 private:
  double m_Point[3], m_A[3], m_B[3], m_Normal[3];
  double m_Cell;
  uint64_t m_Seed;
};

// Triangles of flat colours; the nearest hit wins.
class FlatTriangles : public Surface {
 public:
  struct Triangle {
    double p[3][3];
    VxBgra colour;
  };
  void Add(const double a[3], const double b[3], const double c[3], VxBgra colour);
  bool Hit(const double o[3], const double d[3], double& t, VxBgra& colour) const override;
  const std::vector<Triangle>& Triangles() const { return m_Triangles; }

 private:
  std::vector<Triangle> m_Triangles;
};

// Möller–Trumbore: true when o + t d meets the triangle with t > 0.
bool RayTriangle(const double o[3], const double d[3], const double a[3], const double b[3], const double c[3],
                 double& t);

// The photo's image: every pixel the mean of 2 x 2 samples of the surface
// (background grey 40 where a ray meets nothing).
ImageMap<VxBgra> Render(const VxPhoto& photo, const Surface& surface, const MatchCamera& camera = MatchCamera());

// The image coordinates (mm) of an object point in a distortion-free photo;
// false behind the photo or outside its frame.
bool ProjectToImage(const VxPhoto& photo, const double X[3], const MatchCamera& camera, double& u, double& v);

// The test kind of the photo attribute "image": one loaded BGRA image.
class TestImageAttribute : public VxAttribute {
 public:
  static constexpr const char* kName = "image";
  explicit TestImageAttribute(const ImageMap<VxBgra>& image) : VxAttribute(kName), m_Image(image) {}
  ImageMap<VxBgra> m_Image;
};

// The test kind of the big-thumbnail attribute.
class TestThumbnailAttribute : public VxAttribute {
 public:
  static constexpr const char* kName = "bigThumbnail";
  TestThumbnailAttribute(const ImageMap<VxBgra>& image, double scale)
      : VxAttribute(kName), m_Image(image), m_Scale(scale) {}
  ImageMap<VxBgra> m_Image;
  double m_Scale;
};

// Photo services over images set by the test. A photo's image is "loaded"
// from the image set for it (SetImage) into its "image" attribute and
// released by deleting that attribute; big thumbnails likewise (SetThumbnail,
// attribute "bigThumbnail"). A pinhole photo is a copy of the photo (these
// cameras have no distortion) named with the photo's id, with copies of its
// image measurements and its own image attribute. A scaled copy is the
// photo rescaled (VxPhoto::RescaleTo) with the image resampled to the
// scaled size (nearest pixel); its rotation is ignored (test photos have
// none). Registered while the object lives (the previous services come back).
class TestPhotoServices : public VxMatchPhotoServices {
 public:
  TestPhotoServices();
  ~TestPhotoServices() override;
  TestPhotoServices(const TestPhotoServices&) = delete;
  TestPhotoServices& operator=(const TestPhotoServices&) = delete;

  // The image that loading the photo gives.
  void SetImage(const VxPhoto* photo, const ImageMap<VxBgra>& image);
  // From now on the photo has no image to load.
  void Forget(const VxPhoto* photo) {
    m_Sources.erase(photo);
    m_Thumbnails.erase(photo);
  }
  // Puts the photo's image attribute on it at once (as if shown).
  void Attach(VxPhoto* photo);

  ImageMap<VxBgra>* FindOrLoadImage(const VxPhoto* photo, bool& loaded) override;
  void ReleaseImage(const VxPhoto* photo) override;
  bool IsShownInView(const VxPhoto*) override { return false; }
  VxPhoto* CreatePinholeImage(const VxPhoto* photo, double scale) override;
  VxPhoto* CopyAndScalePhoto(const VxPhoto* photo, double scale, bool keepRotation) override;
  ImageMap<VxBgra>* FindOrLoadBigThumbnail(const VxPhoto* photo) override;
  double GetBigThumbnailScale(const VxPhoto* photo) override;
  void DeleteBigThumbnails(VxPhotoList* photos) override;

  // The big thumbnail that loading gives, and its scale (thumbnail side
  // over photo side).
  void SetThumbnail(const VxPhoto* photo, const ImageMap<VxBgra>& image, double scale);

  // Counters; detections of different photos may load on several threads.
  std::atomic<int> loads = 0;     // images loaded for a call
  std::atomic<int> releases = 0;  // images released
  std::atomic<int> pinholes = 0;  // pinhole photos made
  int copies = 0;                 // scaled copies made
  int thumbnailLoads = 0;
  int thumbnailDeletes = 0;

 private:
  static TestImageAttribute* Find(const VxPhoto* photo);
  std::map<const VxPhoto*, ImageMap<VxBgra>> m_Sources;
  std::map<const VxPhoto*, std::pair<ImageMap<VxBgra>, double>> m_Thumbnails;
  VxMatchPhotoServices* m_pPrevious = nullptr;
};

}  // namespace matching_test
