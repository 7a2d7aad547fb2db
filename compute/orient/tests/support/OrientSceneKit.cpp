// Synthetic orientation scenes (OrientSceneKit.h).

#include "compute/orient/tests/support/OrientSceneKit.h"

#include <algorithm>
#include <cmath>

#include "adjust/kavrin/tests/support/SceneKit.h"
#include "compute/project/VxPhotoPixelFrame.h"
#include "compute/scenekit/VxSceneLookAt.h"
#include "core/geometry/VxMatrix.h"
#include "core/geometry/VxRotAOR.h"
#include "core/geometry/VxTrafo2d.h"
#include "core/model/VxPhoto.h"

namespace orient_test {
namespace {

// Builds synthetic scenes with known truth and turns them into projects. The scene functions
// scatter points in a box and aim photos at it; KitProject projects the points through the kit
// camera, adds seeded noise and fills the image points of the photos and of the project. Gross
// errors and exchanged ids are carried into the project's list too, so that both agree.
// FillMeasurements copies the image points as they are at that moment, so changes meant for the
// measurements have to come before it.
constexpr double kGon = M_PI / 200.0;

// Points in the box centre +- half, ids from 1.
std::vector<KitPoint> BoxPoints(int count, const double centre[3], const double half[3], kavrin_test::Noise& noise) {
  std::vector<KitPoint> points;
  for (int i = 0; i < count; ++i) {
    KitPoint p;
    p.id = static_cast<unsigned int>(i + 1);
    for (int a = 0; a < 3; ++a) p.X[a] = centre[a] + noise.Uniform(-half[a], half[a]);
    points.push_back(p);
  }
  return points;
}

KitScene WallScene(int photos, int points, uint64_t seed, const KitCamera& camera, double relief) {
  kavrin_test::Noise noise(seed);
  KitScene s;
  s.camera = camera;
  // The wall spans x from -10 to 10 and z from 0 to 10. A relief of 0 puts all points exactly into
  // the plane y = 0.
  const double centre[3] = {0.0, 0.0, 5.0}, half[3] = {10.0, relief, 5.0};
  s.points = BoxPoints(points, centre, half, noise);
  for (int i = 0; i < photos; ++i) {
    // Spreads the photos evenly from x = -6 to 6: four photos stand at -6, -2, 2 and 6. A single
    // photo stands in the middle, which also avoids dividing by zero.
    const double t = photos > 1 ? static_cast<double>(i) / (photos - 1) : 0.5;
    // The sine varies the height by up to 0.3, which keeps a longer row of cameras off one
    // straight line.
    const double from[3] = {-6.0 + 12.0 * t, -15.0, 1.6 + 0.3 * std::sin(3.0 * i)};
    // The aim point lies half as far out as the camera, so the outer photos turn towards the
    // middle: from x = -6 the view goes to x = -3.
    const double to[3] = {0.5 * from[0], 0.0, 5.0};
    s.photos.push_back(LookAt(static_cast<unsigned int>(i + 1), from, to, 0.01 * std::cos(2.0 * i)));
  }
  return s;
}

}  // namespace

const KitPhoto* KitScene::FindPhoto(unsigned int id) const {
  for (const KitPhoto& p : photos)
    if (p.id == id) return &p;
  return nullptr;
}

// The pointer leads into the points vector and can dangle once a point is added to the scene, as
// AddSingleRayPoint does.
const KitPoint* KitScene::FindPoint(unsigned int id) const {
  for (const KitPoint& p : points)
    if (p.id == id) return &p;
  return nullptr;
}

KitPhoto LookAt(unsigned int id, const double from[3], const double to[3], double kappa, const double up[3]) {
  KitPhoto photo;
  photo.id = id;
  std::copy(from, from + 3, photo.X0);
  VxSceneLookAt(from, to, kappa, up, photo.R);
  return photo;
}

KitScene StereoPair(PairKind kind, int points, uint64_t seed, const KitCamera& camera) {
  kavrin_test::Noise noise(seed);
  KitScene s;
  s.camera = camera;
  const double centre[3] = {1.0, 10.0, 0.0}, half[3] = {3.0, 1.5, 2.0};
  s.points = BoxPoints(points, centre, half, noise);
  const double left[3] = {0.0, 0.0, 0.0}, right[3] = {2.0, 0.0, 0.0};
  const double ahead[3] = {0.0, 10.0, 0.0}, rightAhead[3] = {2.0, 10.0, 0.0};
  switch (kind) {
    case PairKind::Normal: s.photos = {LookAt(1, left, ahead), LookAt(2, right, rightAhead)}; break;
    case PairKind::Convergent: {
      s.photos = {LookAt(1, left, centre), LookAt(2, right, centre)};
      // The second photo's axis turned by 20 gon about the vertical.
      const double a = 20.0 * kGon, rx = 2.0 + 10.0 * std::sin(-a), ry = 10.0 * std::cos(a);
      // 20 gon are 18 degrees, so the aim point is about (-1.09, 9.51, 0): the axis swings towards
      // the first photo's side, at an unchanged distance of 10.
      const double to[3] = {rx, ry, 0.0};
      s.photos[1] = LookAt(2, right, to);
      break;
    }
    case PairKind::ForwardMotion: {
      // The base runs almost along the viewing direction, with small offsets to the side and
      // upwards.
      const double nearer[3] = {0.3, 2.0, 0.2};
      s.photos = {LookAt(1, left, ahead), LookAt(2, nearer, ahead)};
      break;
    }
    case PairKind::Kappa100:
    case PairKind::Kappa200:
    case PairKind::Kappa300: {
      // 200 gon are half a turn, so these are rotations by 90, 180 and 270 degrees about the
      // viewing axis.
      const double turn = kind == PairKind::Kappa100 ? 100.0 : kind == PairKind::Kappa200 ? 200.0 : 300.0;
      s.photos = {LookAt(1, left, ahead), LookAt(2, right, rightAhead, turn * kGon)};
      break;
    }
    case PairKind::SamePlace: {
      // Both photos share one projection centre and differ by a turn of 9 degrees only. Without a
      // base the pair holds no depth information.
      const double turned[3] = {10.0 * std::sin(10.0 * kGon), 10.0 * std::cos(10.0 * kGon), 0.0};
      s.photos = {LookAt(1, left, ahead), LookAt(2, left, turned)};
      break;
    }
  }
  return s;
}

KitScene Facade(int photos, int points, uint64_t seed, const KitCamera& camera) {
  return WallScene(photos, points, seed, camera, 1.0);
}

KitScene PlanarSet(int photos, int points, uint64_t seed, const KitCamera& camera) {
  return WallScene(photos, points, seed, camera, 0.0);
}

KitCamera DistortedKitCamera() {
  KitCamera camera;
  camera.xh = 0.012;
  camera.yh = -0.008;
  camera.a1 = -1.2e-4;
  camera.a2 = 2.0e-7;
  return camera;
}

VxCamera MakeKitCamera(const KitCamera& k) { return VxCamera(k.id, k.c, k.xh, k.yh, k.a1, k.a2, k.r0, "kit camera"); }

// ---------------------------------------------------------------------------
// The project

KitProject::KitProject(const KitScene& scene, const KitOptions& options)
    : m_Truth(scene), m_Options(options), m_pProject(std::make_unique<VxProject>()) {
  m_pProject->SetUnit(VxUnitMeter);
  // Empties the list first, so that the kit camera is the only one in the project.
  m_pProject->GetCameraList()->Destroy();
  m_pProject->GetCameraList()->Add(MakeKitCamera(scene.camera));
  kavrin_test::Noise noise(options.seed);
  const double sigma = options.noisePixels * scene.camera.pixel;
  for (const KitPhoto& kp : scene.photos) {
    VxPhoto* photo = m_pProject->GetPhotoList()->Add(NewPhoto(kp));
    for (const KitPoint& point : scene.points) {
      double x, y;
      // Visibility is decided on the exact position, before noise is added, so a point near the
      // border may end up slightly outside it.
      if (!Measure(kp, point.X, x, y)) continue;
      VxPoint imo(point.id, x + noise.Normal(sigma), y + noise.Normal(sigma), 0.0);
      imo.SetPhotoId(kp.id);
      photo->AddImoFast(imo, NoBikoConversion);
      m_pProject->GetImoList()->Add(imo);
    }
  }
  // Object points are entered with their true coordinates, without noise.
  if (options.objectPoints)
    for (const KitPoint& point : scene.points)
      m_pProject->GetCooList()->Add(VxPoint(point.id, point.X[0], point.X[1], point.X[2]));
}

VxPhoto* KitProject::NewPhoto(const KitPhoto& kp) const {
  const KitCamera& k = m_Truth.camera;
  auto* photo = new VxPhoto(kp.id, String("kit.jpg"));
  photo->SetPhototype(Digital);
  photo->SetActiveFlag(0);
  VxSetPixelFrame(*photo, k.width, k.height, k.pixel);
  photo->SetCamera(MakeKitCamera(k));
  VxMatrix r(3, 3);
  // VxMatrix counts rows and columns from 1, the kit's arrays from 0.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i + 1][j + 1] = kp.R[i][j];
  photo->SetRotAOR(r);
  photo->SetPosAOR(kp.X0[0], kp.X0[1], kp.X0[2]);
  photo->SetHasAOR(true);
  return photo;
}

bool KitProject::Measure(const KitPhoto& photo, const double X[3], double& x, double& y) const {
  const KitCamera& k = m_Truth.camera;
  double cam[3];
  // Multiplies by the transpose of R, hence the row index running over the sum, which takes the
  // point into the camera's axes.
  for (int j = 0; j < 3; ++j)
    cam[j] = photo.R[0][j] * (X[0] - photo.X0[0]) + photo.R[1][j] * (X[1] - photo.X0[1]) +
             photo.R[2][j] * (X[2] - photo.X0[2]);
  // The camera looks along -z, so visible points have a negative cam[2]. The small margin also
  // keeps the divisions below away from zero.
  if (cam[2] >= -1e-6) return false;  // behind the camera
  // For cam = (1, 0, -10) and c = 24 this gives x = 2.4, on the same side as the point.
  x = -k.c * cam[0] / cam[2];
  y = -k.c * cam[1] / cam[2];
  const VxCamera camera = MakeKitCamera(k);
  if (!camera.InvAdjust(&x, &y)) return false;
  // Half the distance between the centres of the outermost pixels: 1001 pixels of 0.004 give 2.0.
  // Points exactly on this border do not count.
  const double halfWidth = k.pixel * (k.width - 1) / 2, halfHeight = k.pixel * (k.height - 1) / 2;
  return std::fabs(x) < halfWidth && std::fabs(y) < halfHeight;
}

// Only the project's orientations change. The truth and the image points stay as they were, so the
// result can serve as poor starting values for an adjustment.
void KitProject::PerturbPhotos(double sigmaPosition, double sigmaAngle, uint64_t seed) {
  kavrin_test::Noise noise(seed);
  for (VxPhoto* photo = m_pProject->FirstPhoto(); photo; photo = photo->Next()) {
    double x, y, z, omega, phi, kappa;
    photo->GetPosAOR(&x, &y, &z);
    VxOmegaPhiKappaFromRot(photo->GetRotAOR(), &omega, &phi, &kappa);
    photo->SetPosAOR(x + noise.Normal(sigmaPosition), y + noise.Normal(sigmaPosition), z + noise.Normal(sigmaPosition));
    photo->SetRotAOR(omega + noise.Normal(sigmaAngle), phi + noise.Normal(sigmaAngle),
                     kappa + noise.Normal(sigmaAngle));
  }
}

bool KitProject::AddGrossError(unsigned int photoId, unsigned int pointId, double pixels) {
  VxPhoto* photo = Photo(photoId);
  VxPoint* imo = photo ? photo->FindImo(pointId) : nullptr;
  if (!imo) return false;
  imo->X += pixels * m_Truth.camera.pixel;
  // The coordinate is copied rather than shifted again, so the two lists agree exactly. Repeated
  // calls for the same ray add up.
  if (VxPoint* listed = m_pProject->GetImoList()->Find(pointId, photoId)) listed->X = imo->X;
  return true;
}

int KitProject::MismatchIds(unsigned int photoId, double fraction, uint64_t seed) {
  VxPhoto* photo = Photo(photoId);
  if (!photo) return 0;
  std::vector<VxPoint*> imos;
  for (VxPoint* p = photo->FirstImo(); p; p = p->Next()) imos.push_back(p);
  kavrin_test::Noise noise(seed);
  std::vector<VxPoint*> chosen;
  for (VxPoint* p : imos)
    if (noise.Uniform(0.0, 1.0) < fraction) chosen.push_back(p);
  // One point alone has no partner to exchange ids with, so nothing is changed and 0 is returned.
  if (chosen.size() < 2) return 0;
  const unsigned int firstId = chosen.front()->GetId();
  // Passes the ids round in a ring: 4, 7, 9 become 7, 9, 4. The first id is saved beforehand
  // because the first step overwrites it, and with distinct ids every chosen point ends up with a
  // wrong one.
  for (size_t i = 0; i + 1 < chosen.size(); ++i) chosen[i]->SetId(chosen[i + 1]->GetId());
  chosen.back()->SetId(firstId);
  // The project's list follows the photo's.
  m_pProject->CopyPhotoImoToImo(true);
  return static_cast<int>(chosen.size());
}

// Adds an exact, noise-free measurement to one photo and enters the point in the truth, so that
// FindPoint knows it. Nothing is changed if the photo is unknown or does not see the point. The id
// should be new to the scene.
bool KitProject::AddSingleRayPoint(unsigned int photoId, unsigned int pointId, const double X[3]) {
  const KitPhoto* kp = m_Truth.FindPhoto(photoId);
  VxPhoto* photo = Photo(photoId);
  double x, y;
  if (!kp || !photo || !Measure(*kp, X, x, y)) return false;
  VxPoint imo(pointId, x, y, 0.0);
  imo.SetPhotoId(photoId);
  photo->AddImoFast(imo, NoBikoConversion);
  m_pProject->GetImoList()->Add(imo);
  KitPoint point;
  point.id = pointId;
  std::copy(X, X + 3, point.X);
  m_Truth.points.push_back(point);
  if (m_Options.objectPoints) m_pProject->GetCooList()->Add(VxPoint(pointId, X[0], X[1], X[2]));
  return true;
}

void KitProject::FillMeasurements() {
  for (VxPhoto* photo = m_pProject->FirstPhoto(); photo; photo = photo->Next()) {
    // Photos without an orientation are passed over and keep the measurement list they have.
    if (!photo->HasAOR()) continue;
    // Clearing the list first makes repeated calls replace the measurements instead of doubling
    // them.
    photo->DestroyMeasure();
    photo->CopyImoToMeasure();
    photo->ConvertMeasure(BikoToCorrBiko);
    photo->SetPhotoIdToMeasureList();
    // Comes last, when the list is complete, since the lookups by FindSortedMeasure depend on the
    // sorted state.
    photo->SetMeasureSorted();
  }
}

}  // namespace orient_test
