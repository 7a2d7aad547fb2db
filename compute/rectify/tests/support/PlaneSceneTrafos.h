#pragma once
// Exact rectification trafos of a PlaneScene's façade in one of its photos,
// for the tests of connecting and cutting planes. Both compensate the
// photo's distortion and map the corrected image coordinates by the
// homography of the ray through the point and the façade plane.

#include "compute/rectify/tests/support/PlaneScene.h"
#include "core/model/VxVxspTrafo.h"

namespace rectify_test {

// The plane's own 2D system of a plane without link to the object, as a
// plane by distances has one: the scene's plane coordinates (a, b), with
// mirrored b reversed first, then turned by angle (radians) and moved by
// (shiftX, shiftY).
struct OwnPlaneSystem {
  double angle = 0.0;
  double shiftX = 0.0;
  double shiftY = 0.0;
  bool mirrored = false;
};

// Image coordinates -> own plane system; plane-to-object the identity.
VxVxspTrafo UnlinkedFacadeTrafo(const PlaneScene& scene, const VxPhoto& photo, const OwnPlaneSystem& own);
// Image coordinates -> plane coordinates (a, b) -> object (origin + a u + b v).
VxVxspTrafo LinkedFacadeTrafo(const PlaneScene& scene, const VxPhoto& photo);

}  // namespace rectify_test
