// The façade plane of the rectification tests (PlaneScene.h).

#include "compute/rectify/tests/support/PlaneScene.h"

#include <cmath>

#include "adjust/kavrin/tests/support/SceneKit.h"
#include "core/model/VxPhoto.h"

namespace rectify_test {

namespace {

// c must not be the same array as a or b, since its components are written while the inputs are
// still being read.
void Cross(const double a[3], const double b[3], double c[3]) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

orient_test::KitScene MakeScene(const PlaneSceneOptions& o) {
  orient_test::KitScene scene;
  scene.camera = o.camera;
  // Turns plane coordinates into an object point: a runs along u and b along v, both from the
  // origin.
  auto at = [&o](double a, double b, double X[3]) {
    for (int i = 0; i < 3; ++i) X[i] = o.origin[i] + a * o.u[i] + b * o.v[i];
  };
  unsigned int id = 1;
  for (int r = 0; r < o.rows; ++r) {
    for (int c = 0; c < o.columns; ++c) {
      orient_test::KitPoint p;
      // Ids run row by row from the bottom, starting at 1. With 5 columns the second row starts at
      // id 6.
      p.id = id++;
      // Columns spread evenly from edge to edge: 5 columns with a half width of 10 give -10, -5,
      // 0, 5, 10. A single column sits at 0, which also avoids dividing by zero.
      const double a = o.columns > 1 ? -o.halfWidth + 2.0 * o.halfWidth * c / (o.columns - 1) : 0.0;
      const double b = o.rows > 1 ? o.height * r / (o.rows - 1) : 0.0;
      at(a, b, p.X);
      scene.points.push_back(p);
    }
  }
  double n[3];
  Cross(o.u, o.v, n);
  double centre[3];
  at(0.0, o.height / 2.0, centre);
  unsigned int photoId = 1;
  for (const PlaneSceneOptions::Station& s : o.stations) {
    double from[3];
    at(s.a, s.b, from);
    // The station moves off the plane along u x v, so distance is a true length only while u and v
    // are perpendicular unit vectors. Its sign picks the side.
    for (int i = 0; i < 3; ++i) from[i] += s.distance * n[i];
    scene.photos.push_back(orient_test::LookAt(photoId++, from, centre, 0.0, o.v));
  }
  return scene;
}

orient_test::KitOptions Exact() {
  orient_test::KitOptions options;
  options.noisePixels = 0.0;
  return options;
}

}  // namespace

// Angles are in radians. u stays horizontal, and u and v remain perpendicular unit vectors for any
// pair of angles. With both at zero, u is (1, 0, 0), v is (0, 0, 1) and the normal u x v is (0,
// -1, 0). A small positive tilt leans the top away from the normal's side.
PlaneSceneOptions TiltedFacade(double turn, double tilt) {
  PlaneSceneOptions o;
  const double ct = std::cos(turn), st = std::sin(turn);
  o.u[0] = ct;
  o.u[1] = st;
  o.u[2] = 0.0;
  o.v[0] = -st * std::sin(tilt);
  o.v[1] = ct * std::sin(tilt);
  o.v[2] = std::cos(tilt);
  return o;
}

PlaneScene::PlaneScene(const PlaneSceneOptions& options) : m_Options(options), m_Kit(MakeScene(options), Exact()) {}

VxPoint PlaneScene::At(double a, double b, unsigned int id) const {
  const PlaneSceneOptions& o = m_Options;
  return VxPoint(id, o.origin[0] + a * o.u[0] + b * o.v[0], o.origin[1] + a * o.u[1] + b * o.v[1],
                 o.origin[2] + a * o.u[2] + b * o.v[2]);
}

VxPlane PlaneScene::Plane() const {
  double n[3];
  Cross(m_Options.u, m_Options.v, n);
  VxPlane plane;
  plane.A() = n[0];
  plane.B() = n[1];
  plane.C() = n[2];
  // D is chosen so that the origin satisfies the plane equation: normal (0, -1, 0) and origin (0,
  // 5, 0) give D = 5, and -5 + 5 = 0.
  plane.D() = -(n[0] * m_Options.origin[0] + n[1] * m_Options.origin[1] + n[2] * m_Options.origin[2]);
  return plane;
}

double PlaneScene::Size() const { return std::max(2.0 * m_Options.halfWidth, m_Options.height); }

// Ids missing from the project are skipped, so the list can be shorter than ids. The order of ids
// is kept.
VxPointList PlaneScene::Points(const std::vector<unsigned int>& ids) {
  VxPointList list;
  for (unsigned int id : ids)
    if (const VxPoint* p = Project().GetCooList()->Find(id)) list.Add(*p);
  return list;
}

void PlaneScene::MeasureInPhoto(unsigned int photoId, const std::vector<unsigned int>& ids, double noise,
                                uint64_t seed) {
  VxPhoto* photo = Photo(photoId);
  kavrin_test::Noise random(seed);
  VxPointList* measures = photo->GetMeasureList();
  // Earlier measurements of the photo are discarded, so repeated calls replace rather than
  // accumulate.
  measures->Destroy();
  for (unsigned int id : ids) {
    const VxPoint* object = Project().GetCooList()->Find(id);
    if (!object) continue;
    // ConvertBiko changes the point in place, so it works on a copy and the project's object point
    // keeps its coordinates.
    VxPoint p(*object);
    photo->ConvertBiko(&p, ObjectToBiko);
    if (noise != 0.0) {
      // X is drawn before Y, and skipped ids draw nothing, so the same seed, ids and noise
      // reproduce the same errors.
      p.X += random.Normal(noise);
      p.Y += random.Normal(noise);
    }
    p.SetPhotoId(photoId);
    measures->Add(p);
  }
}

}  // namespace rectify_test
