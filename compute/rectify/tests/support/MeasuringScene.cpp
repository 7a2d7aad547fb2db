// The façade scene of the measuring-context tests (MeasuringScene.h).

#include "compute/rectify/tests/support/MeasuringScene.h"

#include <cmath>

#include "compute/mesh/VxMesh.h"
#include "compute/mesh/VxMeshContainer.h"

namespace measure_test {

namespace {

constexpr uint64_t kSeed = 40;

orient_test::KitOptions NoNoise() {
  orient_test::KitOptions options;
  options.noisePixels = 0.0;
  options.seed = kSeed;
  return options;
}

}  // namespace

MeasuringScene::MeasuringScene()
    : m_Kit(orient_test::Facade(MeasuringSceneIds::Photos, MeasuringSceneIds::Points, kSeed,
                                orient_test::DistortedKitCamera()),
            NoNoise()) {
  VxProject& project = Project();

  auto* plane = new VxPlane();
  plane->SetId(MeasuringSceneIds::Plane);
  plane->B() = 1.0;
  plane->SetActive(true);
  project.GetSipList()->Add(plane);

  VxPhoto* photo = Photo(1);
  VxVxspTrafo trafo = WallTrafo(*photo);
  trafo.SetId(MeasuringSceneIds::Trafo);
  trafo.GetRegion() = LeftHalf(*photo);
  photo->AddVxspTrafo(trafo, false);

  // Two triangles over the wall plane, a little wider than the wall.
  VxMesh* mesh = project.GetMeshContainer().AddMesh();
  mesh->m_vertices = {{-12.0f, 0.0f, -1.0f, 0.0f, 0, 0, 0},
                      {12.0f, 0.0f, -1.0f, 0.0f, 0, 0, 0},
                      {12.0f, 0.0f, 11.0f, 0.0f, 0, 0, 0},
                      {-12.0f, 0.0f, 11.0f, 0.0f, 0, 0, 0}};
  mesh->m_triangles = {{0, 1, 2, 0}, {0, 2, 3, 0}};
  mesh->SetCenterAndBoundingBox();
}

VxVxspTrafo MeasuringScene::WallTrafo(const VxPhoto& photo) {
  // Corrected image point (x, y) -> ray direction d = R (x, y, -c) = A (x, y, 1);
  // the ray X0 + t d meets y = 0 at X = (X0x dy - X0y dx) / dy,
  // Z = (X0z dy - X0y dz) / dy: a homography onto the plane coordinates
  // (X, Z).
  const VxMatrix& R = photo.GetRotAOR();
  const VxVector& X0 = photo.GetPosAOR();
  const double c = -std::fabs(photo.GetCamera().c);
  double A[3][3];
  for (int i = 0; i < 3; ++i) {
    A[i][0] = R[i + 1][1];
    A[i][1] = R[i + 1][2];
    A[i][2] = R[i + 1][3] * c;
  }
  double h[9];
  for (int j = 0; j < 3; ++j) {
    h[j] = X0[1] * A[1][j] - X0[2] * A[0][j];
    h[3 + j] = X0[3] * A[1][j] - X0[2] * A[2][j];
    h[6 + j] = A[1][j];
  }
  VxMatrix vxsp(h, 3, 3);
  // Plane (X, Z, 0) -> object (X, 0, Z).
  const double t[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  VxMatrix trans(t, 4, 4);

  VxVxspTrafo trafo;
  trafo.SetVxspMat(vxsp);
  trafo.SetTransMat(trans);
  trafo.SetDistortCameraParam(photo.GetCamera());
  trafo.SetDistortCameraFlag(true);
  trafo.SetActive(true);
  return trafo;
}

VxPolygon MeasuringScene::LeftHalf(const VxPhoto& photo) {
  VxRegion region = photo.GetBikoRegion();
  region.Sort();
  VxPolygon polygon;
  const double left = region.Left(), bottom = region.Bottom(), top = region.Top();
  polygon.AddPoint(VxPoint(1, left, bottom));
  polygon.AddPoint(VxPoint(2, 0.0, bottom));
  polygon.AddPoint(VxPoint(3, 0.0, top));
  polygon.AddPoint(VxPoint(4, left, top));
  return polygon;
}

}  // namespace measure_test
