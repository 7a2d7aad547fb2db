// Exact trafos of a PlaneScene's façade (PlaneSceneTrafos.h).

#include "compute/rectify/tests/support/PlaneSceneTrafos.h"

#include <cmath>

#include "core/model/VxPhoto.h"

namespace rectify_test {

namespace {

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Image coordinates (corrected) -> plane coordinates (a, b) as a 3 x 3
// homography. The ray of (x, y) has the direction d = R (x, y, -c) = A (x, y, 1);
// it meets the plane O + a u + b v (normal n) at X0 + t d with
// t = n.(O - X0) / n.d, so a = u.(X0 - O) + t u.d and b likewise.
VxMatrix FacadeHomography(const PlaneScene& scene, const VxPhoto& photo) {
  const PlaneSceneOptions& o = scene.Options();
  const VxMatrix& R = photo.GetRotAOR();
  const VxVector& X0v = photo.GetPosAOR();
  const double c = -std::fabs(photo.GetCamera().c);
  const VxPlane plane = scene.Plane();
  const double n[3] = {plane.A(), plane.B(), plane.C()};
  const double X0[3] = {X0v[1], X0v[2], X0v[3]};
  double fromOrigin[3], toOrigin[3];
  for (int i = 0; i < 3; ++i) {
    fromOrigin[i] = X0[i] - o.origin[i];
    toOrigin[i] = -fromOrigin[i];
  }
  // Row vectors w^T A for w = u, v, n.
  auto rowOf = [&R, c](const double w[3], double row[3]) {
    for (int j = 0; j < 3; ++j) {
      row[j] = 0.0;
      for (int i = 0; i < 3; ++i) row[j] += w[i] * R[i + 1][j + 1] * (j == 2 ? c : 1.0);
    }
  };
  double uA[3], vA[3], nA[3];
  rowOf(o.u, uA);
  rowOf(o.v, vA);
  rowOf(n, nA);
  const double su = Dot(o.u, fromOrigin), sv = Dot(o.v, fromOrigin), sn = Dot(n, toOrigin);
  double h[9];
  for (int j = 0; j < 3; ++j) {
    h[j] = su * nA[j] + sn * uA[j];
    h[3 + j] = sv * nA[j] + sn * vA[j];
    h[6 + j] = nA[j];
  }
  return VxMatrix(h, 3, 3);
}

VxVxspTrafo FacadeTrafo(const VxPhoto& photo, VxMatrix vxsp, VxMatrix trans) {
  VxVxspTrafo trafo;
  trafo.SetVxspMat(vxsp);
  trafo.SetTransMat(trans);
  trafo.SetDistortCameraParam(photo.GetCamera());
  trafo.SetDistortCameraFlag(true);
  trafo.SetActive(true);
  return trafo;
}

}  // namespace

VxVxspTrafo UnlinkedFacadeTrafo(const PlaneScene& scene, const VxPhoto& photo, const OwnPlaneSystem& own) {
  const double ca = std::cos(own.angle), sa = std::sin(own.angle), m = own.mirrored ? -1.0 : 1.0;
  const double s[9] = {ca, -sa * m, own.shiftX, sa, ca * m, own.shiftY, 0.0, 0.0, 1.0};
  VxMatrix identity(4, 4);
  identity.SetIdent();
  return FacadeTrafo(photo, VxMatrix(s, 3, 3) * FacadeHomography(scene, photo), identity);
}

VxVxspTrafo LinkedFacadeTrafo(const PlaneScene& scene, const VxPhoto& photo) {
  const PlaneSceneOptions& o = scene.Options();
  const VxPlane plane = scene.Plane();
  const double t[16] = {o.u[0], o.v[0], plane.A(), o.origin[0], o.u[1], o.v[1], plane.B(), o.origin[1],
                        o.u[2], o.v[2], plane.C(), o.origin[2], 0.0,    0.0,    0.0,       1.0};
  return FacadeTrafo(photo, FacadeHomography(scene, photo), VxMatrix(t, 4, 4));
}

}  // namespace rectify_test
