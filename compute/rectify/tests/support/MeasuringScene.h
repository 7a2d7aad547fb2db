#pragma once
// A façade scene for the measuring-context tests: three oriented digital
// photos (ids 1 to 3) of the kit's wall (x -10 ... 10 m, the wall plane
// y = 0 with up to 1 m of relief, z 0 ... 10 m), taken with the distorted kit
// camera, without image noise, and around them:
// - the active plane y = 0 (id 7) in the project's plane list;
// - one active rectification trafo (id 1) of photo 1 onto that plane
//   (distortion compensated), valid in the image region x < 0 of photo 1;
// - a mesh (id 1) of two triangles covering the wall plane, active.
// The truth of the kit stays beside the project.

#include "compute/orient/tests/support/OrientSceneKit.h"

namespace measure_test {

struct MeasuringSceneIds {
  static constexpr unsigned int Plane = 7;
  static constexpr unsigned int Trafo = 1;  // in photo 1
  static constexpr unsigned int Mesh = 1;
  static constexpr int Photos = 3;
  static constexpr int Points = 12;
};

class MeasuringScene {
 public:
  MeasuringScene();

  VxProject& Project() { return m_Kit.Project(); }
  VxPhoto* Photo(unsigned int id) { return m_Kit.Photo(id); }
  const orient_test::KitScene& Truth() const { return m_Kit.Truth(); }

  // A trafo of the photo onto the wall plane y = 0 (image coordinates to
  // plane coordinates (x, z), then to the object), with the photo's camera
  // for the distortion compensation, active, without region.
  static VxVxspTrafo WallTrafo(const VxPhoto& photo);
  // The region x < 0 (image coordinates) of the photo as a polygon.
  static VxPolygon LeftHalf(const VxPhoto& photo);

 private:
  orient_test::KitProject m_Kit;
};

}  // namespace measure_test
