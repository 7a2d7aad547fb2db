#pragma once
// A façade plane for the rectification tests: a plane of any position and
// tilt in object space, points on a grid in it, and oriented digital photos
// of it taken with the distorted kit camera (a KitProject: photos, camera,
// image measurements without noise, object points).
//
// The plane is given by a point (its origin) and two orthonormal in-plane
// axes u and v; plane coordinates (a, b) give the object point
// origin + a u + b v. The façade spans a in [-half width, half width] and b
// in [0, height].

#include <vector>

#include "compute/orient/tests/support/OrientSceneKit.h"
#include "core/geometry/VxPlane.h"

namespace rectify_test {

struct PlaneSceneOptions {
  double origin[3] = {0.0, 0.0, 0.0};
  double u[3] = {1.0, 0.0, 0.0};
  double v[3] = {0.0, 0.0, 1.0};
  double halfWidth = 10.0;
  double height = 10.0;
  // Grid of points (ids from 1, row by row from the lower left).
  int columns = 4;
  int rows = 3;
  // Photo stations in plane coordinates (a, b) and distance along the
  // normal; each looks at the façade's centre.
  struct Station {
    double a, b, distance;
  };
  std::vector<Station> stations = {{-4.0, 4.0, 25.0}};
  // The camera of every photo.
  orient_test::KitCamera camera = orient_test::DistortedKitCamera();
};

// Options of a façade leaning back by `tilt` and turned by `turn` about the
// vertical (radians), its lower middle at (0, 0, 0).
PlaneSceneOptions TiltedFacade(double turn, double tilt);

class PlaneScene {
 public:
  explicit PlaneScene(const PlaneSceneOptions& options);

  VxProject& Project() { return m_Kit.Project(); }
  VxPhoto* Photo(unsigned int id) { return m_Kit.Photo(id); }
  const orient_test::KitScene& Truth() const { return m_Kit.Truth(); }
  const PlaneSceneOptions& Options() const { return m_Options; }

  // The object point of the plane coordinates (a, b).
  VxPoint At(double a, double b, unsigned int id = 0) const;
  // The plane with its unit normal u x v.
  VxPlane Plane() const;
  // The larger extent of the façade.
  double Size() const;
  // The object points of the ids (the project's copies).
  VxPointList Points(const std::vector<unsigned int>& ids);

  // Replaces the photo's measurement list by the image coordinates of the
  // points (ConvertBiko ObjectToBiko: the distortion put on), moved by
  // seeded noise (mm, sigma) when noise is not 0.
  void MeasureInPhoto(unsigned int photoId, const std::vector<unsigned int>& ids, double noise = 0.0,
                      uint64_t seed = 1);

 private:
  PlaneSceneOptions m_Options;
  orient_test::KitProject m_Kit;
};

}  // namespace rectify_test
