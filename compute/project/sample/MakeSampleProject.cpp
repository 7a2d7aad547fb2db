// Writes the sample projects examples/small-block and
// examples/small-block-noisy: four oriented digital photos of a façade,
// twelve object points (four of them control points), their image
// measurements, one additional distance and a small point cloud on the
// wall. Without --noise every image measurement is the exact projection of
// its object point into its photo, so orientation and bundle adjustment have
// a known answer; with --noise each coordinate gets seeded normal noise of
// that standard deviation (mm), so a bundle adjustment shows it as its
// sigma 0. Rerun through scripts/make-sample-project.
//
//   VexaMakeSampleProject [--noise MM] [--seed N] <folder>/<name>.pro
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "compute/project/VxPhotoPixelFrame.h"
#include "compute/project/VxProject.h"
#include "core/base/VxRand.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxTrafo2d.h"
#include "core/model/VxPhoto.h"

namespace {

// Local grid of the site (metres).
constexpr double kX0 = 1000.0, kY0 = 2000.0, kZ0 = 400.0;

// The camera: 6000 x 4000 pixels of 0.004 mm, camera constant 24 mm, the
// own radial model with small coefficients.
constexpr int kWidth = 6000, kHeight = 4000;
constexpr double kPixel = 0.004;

struct ObjectPoint {
  unsigned int id;
  const char* name;
  double x, y, z;  // on the façade: x along the wall, y into it, z up
  bool control;
};

const ObjectPoint kPoints[] = {
    {1, "corner bottom left", 0.0, 0.0, 0.0, true},
    {2, "corner bottom right", 10.0, 0.0, 0.0, true},
    {3, "corner top right", 10.0, 0.0, 6.0, true},
    {4, "corner top left", 0.0, 0.0, 6.0, true},
    {5, "window left, lower left", 2.0, 0.25, 1.5, false},
    {6, "window left, upper right", 3.2, 0.25, 2.8, false},
    {7, "window right, lower left", 6.8, 0.25, 1.5, false},
    {8, "window right, upper right", 8.0, 0.25, 2.8, false},
    {9, "balcony left", 4.4, -0.8, 3.5, false},
    {10, "balcony right", 5.6, -0.8, 3.5, false},
    {11, "gable", 5.0, 0.0, 6.8, false},
    {12, "door sill", 5.0, 0.15, 0.0, false},
};

struct Station {
  double x, y, z;      // projection centre relative to the site origin
  double tilt, swing;  // small extra rotations (radians)
};

const Station kStations[] = {
    {1.5, -18.0, 1.7, 0.020, 0.010},
    {4.0, -17.0, 1.6, -0.010, -0.015},
    {6.0, -17.5, 1.8, 0.015, 0.005},
    {8.5, -18.5, 1.6, -0.005, -0.010},
};

VxCamera MakeCamera() {
  VxCamera camera(1, 24.0, 0.012, -0.008, -1.2e-4, 2.0e-7, 8.0, "Kamera 24 mm");
  return camera;
}

// R = Rz(yaw) * Rx(90 degrees + tilt) * Rz(swing): the camera looks along
// +y of the site, turned toward the middle of the wall.
VxMatrix Orientation(const Station& s) {
  const double yaw = -std::atan2(5.0 - s.x, 0.0 - s.y);
  VxMatrix rz(3, 3), rx(3, 3), sw(3, 3);
  rz.RotZAxis(yaw);
  rx.RotXAxis(M_PI / 2 + s.tilt);
  sw.RotZAxis(s.swing);
  return rz * rx * sw;
}

VxPhoto MakePhoto(unsigned int id, const Station& s) {
  char name[32];
  std::snprintf(name, sizeof name, "IMG_%04u.jpg", id);
  VxPhoto photo(id, String(name));
  photo.SetPhototype(Digital);
  photo.SetActiveFlag(0);
  photo.SetComment("facade");
  VxSetPixelFrame(photo, kWidth, kHeight, kPixel);
  photo.SetCamera(MakeCamera());
  photo.SetRotAOR(Orientation(s));
  photo.SetPosAOR(kX0 + s.x, kY0 + s.y, kZ0 + s.z);
  photo.SetHasAOR(true);
  return photo;
}

// A normal number of the given standard deviation from the project's
// seeded generator (Box-Muller).
double Normal(double sigma) {
  const double u1 = (VxRand() + 1.0) / 32769.0, u2 = VxRand() / 32768.0;
  return sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

template <class T>
bool Number(const char* text, T& value) {
  const char* end = text + std::strlen(text);
  const auto parsed = std::from_chars(text, end, value);
  return parsed.ec == std::errc() && parsed.ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
  double noise = 0.0;
  unsigned int seed = 1;
  const char* target = nullptr;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--noise") == 0 && hasValue && Number(argv[i + 1], noise) && noise >= 0) {
      ++i;
    } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue && Number(argv[i + 1], seed)) {
      ++i;
    } else if (argv[i][0] != '-' && !target) {
      target = argv[i];
    } else {
      target = nullptr;
      break;
    }
  }
  if (!target) {
    std::fprintf(stderr, "usage: %s [--noise MM] [--seed N] <folder>/<name>.pro\n", argv[0]);
    return 2;
  }
  VxSrand(seed);
  VxProject project;
  project.SetUnit(VxUnitMeter);
  project.SetAccuracyUnit(VxUnitMillimeter);

  for (const ObjectPoint& o : kPoints) {
    VxPoint p(o.id, kX0 + o.x, kY0 + o.y, kZ0 + o.z, static_cast<short>(o.control ? 7 : 0));
    p.SetName(o.name);
    if (o.control) {
      p.Dx = p.Dy = p.Dz = 0.002;
    }
    p.Color = o.control ? 0x0000FF : 0x00FF00;
    p.NImo = static_cast<short>(sizeof kStations / sizeof kStations[0]);
    project.GetCooList()->Add(p);
  }

  unsigned int photoId = 1;
  for (const Station& s : kStations) {
    VxPhoto* photo = project.GetPhotoList()->Add(MakePhoto(photoId++, s));
    for (const ObjectPoint& o : kPoints) {
      VxPoint m(o.id, kX0 + o.x, kY0 + o.y, kZ0 + o.z);
      VxPoint pixel(m);
      if (!photo->ConvertBiko(&m, ObjectToBiko) || !photo->ConvertBiko(&pixel, ObjectToPixel)) {
        std::fprintf(stderr, "point %u does not project into photo %u\n", o.id, photo->GetId());
        return 1;
      }
      if (pixel.X < 50 || pixel.X > kWidth - 51 || pixel.Y < 50 || pixel.Y > kHeight - 51) {
        std::fprintf(stderr, "point %u lies outside photo %u (%.1f, %.1f)\n", o.id, photo->GetId(), pixel.X, pixel.Y);
        return 1;
      }
      m.Z = 0;
      if (noise > 0) {
        m.X += Normal(noise);
        m.Y += Normal(noise);
      }
      m.SetPhotoId(photo->GetId());
      project.GetImoList()->Add(m);
    }
  }
  project.CopyImoToPhoto(true);

  // A known distance between two control points.
  VxBundleAOB* distance = project.GetAobList()->First();
  distance->SetActive(true);
  distance->Kind = 123;
  distance->Point1 = 1;
  distance->Point2 = 2;
  distance->Value = 10.0;
  distance->Sigma = 0.002;

  // A scan of the wall: 20 x 15 points in brick colours, the windows'
  // recess included.
  VxPointCloud* cloud = project.GetPointCloudContainer().AddCloud(300, "facade scan");
  for (int j = 0; j < 15; ++j) {
    for (int i = 0; i < 20; ++i) {
      const double x = 0.25 + 0.5 * i, z = 0.2 + 0.4 * j;
      const bool window = ((x > 2.0 && x < 3.2) || (x > 6.8 && x < 8.0)) && z > 1.5 && z < 2.8;
      const uint32_t red = 150 + static_cast<uint32_t>((i * 7 + j * 13) % 60);
      const uint32_t colour = window ? 0x00504030u : (0x00203000u | red | ((red / 3) << 16));
      cloud->AddPoint(VxScanPoint3d(kX0 + x, kY0 + (window ? 0.25 : 0.0), kZ0 + z, colour));
    }
  }
  cloud->SetFlag(2);

  if (!project.Write(target, false)) {
    std::fprintf(stderr, "%s could not be written\n", target);
    return 1;
  }
  std::printf("wrote %s: %d photos, %d object points, %d image measurements, %llu scan points\n", target,
              project.GetPhotoList()->Count(), project.GetCooList()->Count(), project.GetImoList()->Count(),
              static_cast<unsigned long long>(project.GetPointCloudContainer().Size()));
  return 0;
}
