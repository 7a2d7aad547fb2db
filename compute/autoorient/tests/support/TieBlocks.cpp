/*
 * Makes blocks of photos tied together only by shared points, and measures how well an orientation
 * recovers them. Ring, Strip and Grid lay out points, surface normals and cameras; TieBlock lets
 * the kit project them into measurements, then thins these out, mixes up some ids and removes the
 * orientation. The truth stays in the kit, so the remaining methods can compare the project with
 * it after an orientation has run. Random choices are seeded, so the same options repeat the same
 * block.
 */
#include "compute/autoorient/tests/support/TieBlocks.h"

#include "adjust/kavrin/tests/support/SceneKit.h"
#include "compute/project/VxProject.h"
#include "core/geometry/VxTrafo3d.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace autoorient_test {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A surface seen more than 70 degrees off its normal is not measured.
const double kMinFacing = std::cos(70.0 * kPi / 180.0);

// A wall along x in the plane y = 0 (relief in y), facing -y.
void AddWallPoints(TieScene& t, int count, double x0, double x1, double z0, double z1, kavrin_test::Noise& noise) {
  for (int i = 0; i < count; ++i) {
    orient_test::KitPoint p;
    p.id = static_cast<unsigned int>(i + 1);
    p.X[0] = noise.Uniform(x0, x1);
    p.X[1] = noise.Uniform(-0.5, 0.5);
    p.X[2] = noise.Uniform(z0, z1);
    t.scene.points.push_back(p);
    // Normals are matched to points by index in Spoil, so both lists must grow together.
    t.normals.push_back({0.0, -1.0, 0.0});
  }
}

}  // namespace

TieScene Ring(int photos, double stepDegrees, int points, std::uint64_t seed) {
  kavrin_test::Noise noise(seed);
  TieScene t;
  const double step = stepDegrees * kPi / 180.0;
  // The column's surface where the ring sees it (all round for a full ring).
  const double first = -step, last = std::min(2.0 * kPi - step, photos * step);
  for (int i = 0; i < points; ++i) {
    const double a = noise.Uniform(first, last), r = 3.0 + noise.Uniform(-0.3, 0.3);
    orient_test::KitPoint p;
    p.id = static_cast<unsigned int>(i + 1);
    p.X[0] = r * std::cos(a);
    p.X[1] = r * std::sin(a);
    p.X[2] = noise.Uniform(0.0, 3.0);
    t.scene.points.push_back(p);
    t.normals.push_back({std::cos(a), std::sin(a), 0.0});
  }
  for (int i = 0; i < photos; ++i) {
    const double a = i * step;
    // The small change in height keeps the centres out of a common plane.
    const double from[3] = {10.0 * std::cos(a), 10.0 * std::sin(a), 1.6 + 0.2 * std::sin(3.0 * i)};
    const double to[3] = {0.0, 0.0, 1.5};
    t.scene.photos.push_back(orient_test::LookAt(static_cast<unsigned int>(i + 1), from, to, 0.01 * std::cos(2.0 * i)));
  }
  return t;
}

TieScene Strip(int photos, int points, std::uint64_t seed) {
  kavrin_test::Noise noise(seed);
  TieScene t;
  // Photos are 2 apart and centred on x = 0: five stand at -4 to 4, before a wall from -8 to 8.
  const double x0 = -(photos - 1.0);
  AddWallPoints(t, points, x0 - 4.0, -x0 + 4.0, 0.3, 5.7, noise);
  for (int i = 0; i < photos; ++i) {
    const double x = x0 + 2.0 * i;
    const double from[3] = {x, -8.0, 3.0 + 0.2 * std::sin(3.0 * i)};
    const double to[3] = {x, 0.0, 3.0};
    t.scene.photos.push_back(orient_test::LookAt(static_cast<unsigned int>(i + 1), from, to, 0.01 * std::cos(2.0 * i)));
  }
  return t;
}

TieScene Grid(int columns, int rows, int points, std::uint64_t seed) {
  kavrin_test::Noise noise(seed);
  TieScene t;
  // Three columns and two rows give x = -2, 0, 2 and z = 1.5, 3.5, with the wall reaching from -5
  // to 5 and from -0.5 to 5.5.
  const double x0 = -(columns - 1.0), z0 = 1.5, z1 = z0 + 2.0 * (rows - 1);
  AddWallPoints(t, points, x0 - 3.0, -x0 + 3.0, z0 - 2.0, z1 + 2.0, noise);
  unsigned int id = 1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c, ++id) {
      const double x = x0 + 2.0 * c, z = z0 + 2.0 * r;
      const double from[3] = {x, -6.0 + 0.1 * std::sin(1.0 * id), z};
      const double to[3] = {x, 0.0, z};
      t.scene.photos.push_back(orient_test::LookAt(id, from, to, 0.01 * std::cos(2.0 * id)));
    }
  return t;
}

TieBlock::TieBlock(const TieScene& scene, const TieOptions& options)
    : m_Kit(scene.scene, [&] {
        orient_test::KitOptions o;
        o.noisePixels = options.noisePixels;
        o.seed = options.seed;
        o.objectPoints = false;
        return o;
      }()) {
  m_Kit->SetProjectFilename(m_Folder.Path("block.pro").c_str());
  Spoil(scene, options);
}

void TieBlock::Spoil(const TieScene& scene, const TieOptions& options) {
  std::map<unsigned int, std::size_t> index;
  for (std::size_t i = 0; i < scene.scene.points.size(); ++i) index[scene.scene.points[i].id] = i;
  // Seeded differently from the kit's measurement noise, which takes options.seed itself.
  kavrin_test::Noise noise(options.seed + 1);
  VxProject& project = Project();
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    const orient_test::KitPhoto* truth = scene.scene.FindPhoto(photo->GetId());
    // Holds copies, because DestroyImo below removes the photo's own measurements before the kept
    // ones are put back.
    std::vector<VxPoint> kept;
    for (const VxPoint* imo = photo->FirstImo(); imo; imo = imo->Next()) {
      const std::size_t i = index.at(imo->GetId());
      const double* X = scene.scene.points[i].X;
      double view[3] = {truth->X0[0] - X[0], truth->X0[1] - X[1], truth->X0[2] - X[2]};
      const double length = std::sqrt(view[0] * view[0] + view[1] * view[1] + view[2] * view[2]);
      const auto& n = scene.normals[i];
      const bool facing = (view[0] * n[0] + view[1] * n[1] + view[2] * n[2]) / length > kMinFacing;
      // A random number is drawn only for points that face the camera, so changing the facing
      // limit also changes which later measurements are dropped.
      if (facing && noise.Uniform(0.0, 1.0) >= options.missingShare) kept.push_back(*imo);
    }
    // A few measurements pass their ids round among themselves.
    std::vector<std::size_t> chosen;
    for (std::size_t k = 0; k < kept.size(); ++k)
      if (noise.Uniform(0.0, 1.0) < options.wrongShare) chosen.push_back(k);
    // An exchange needs two partners; a single chosen measurement keeps its right id and is not
    // recorded as wrong.
    if (chosen.size() >= 2) {
      const unsigned int firstId = kept[chosen.front()].GetId();
      // Each takes the id of the next and the last takes the first's, saved beforehand because it
      // is overwritten at once: 5, 8, 9 become 8, 9, 5. Every id still occurs once in the photo.
      for (std::size_t k = 0; k + 1 < chosen.size(); ++k) kept[chosen[k]].SetId(kept[chosen[k + 1]].GetId());
      kept[chosen.back()].SetId(firstId);
      // Records the id the measurement carries now, not its true one, since WrongLeft searches by
      // the current id.
      for (std::size_t k : chosen) m_Wrong.insert({kept[k].GetId(), photo->GetId()});
    }
    photo->DestroyImo();
    for (const VxPoint& imo : kept) photo->AddImoFast(imo, NoBikoConversion);
    // Nothing of the truth's orientation stays.
    photo->SetHasAOR(false);
    photo->SetRotAOR(0.0, 0.0, 0.0);
    photo->SetPosAOR(0.0, 0.0, 0.0);
  }
  project.GetCooList()->Destroy();
  // Comes after the loop so that the project's list is filled from the changed measurements.
  project.CopyPhotoImoToImo(true);
}

// The inner loop starts behind a, so each pair is tested once. A minCommon of zero or less accepts
// every pair.
VxIdPairTable TieBlock::Pairs(int minCommon) {
  VxIdPairTable pairs;
  for (VxPhoto* a = Project().FirstPhoto(); a; a = a->Next())
    for (VxPhoto* b = a->Next(); b; b = b->Next()) {
      int common = 0;
      for (const VxPoint* imo = a->FirstImo(); imo; imo = imo->Next()) common += b->FindImo(imo->GetId()) ? 1 : 0;
      if (common >= minCommon) pairs.Add(VxIdPair(a->GetId(), b->GetId()));
    }
  return pairs;
}

// A photo no longer in the project counts as having no wrong measurements left.
int TieBlock::WrongLeft() {
  int left = 0;
  for (const auto& [point, photoId] : m_Wrong)
    if (VxPhoto* photo = Project().FindPhoto(photoId)) left += photo->FindImo(point) ? 1 : 0;
  return left;
}

int TieBlock::CountOriented() {
  int n = 0;
  for (VxPhoto* photo = Project().FirstPhoto(); photo; photo = photo->Next()) n += photo->HasAOR() ? 1 : 0;
  return n;
}

// An orientation from tie points alone leaves position, rotation and scale free, so the centres
// are first fitted to the truth by a similarity. The result is in the truth's units, and -1 means
// fewer than three oriented photos or a failed fit.
double TieBlock::CentreRmse() {
  VxPointList truth, placed;
  for (VxPhoto* photo = Project().FirstPhoto(); photo; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    const orient_test::KitPhoto* t = m_Kit.Truth().FindPhoto(photo->GetId());
    truth.Add(new VxPoint(photo->GetId(), t->X0[0], t->X0[1], t->X0[2]));
    double x, y, z;
    photo->GetPosAOR(&x, &y, &z);
    placed.Add(new VxPoint(photo->GetId(), x, y, z));
  }
  if (placed.Count() < 3) return -1.0;
  VxTrafo3d similarity;
  if (!similarity.CalcByControlPoints(&truth, &placed, 3, false)) return -1.0;
  VxPointList out;
  similarity.Transform(out, placed, &truth, false);
  double sum = 0.0;
  int n = 0;
  for (const VxPoint* p = out.First(); p; p = p->Next(), ++n) sum += p->Dx * p->Dx + p->Dy * p->Dy + p->Dz * p->Dz;
  return std::sqrt(sum / n);
}

// The largest distance between two true centres gives a size to judge CentreRmse against; it is 0
// for fewer than two photos.
double TieBlock::Extent() const {
  double largest = 0.0;
  const auto& photos = m_Kit.Truth().photos;
  for (const auto& a : photos)
    for (const auto& b : photos) {
      const double dx = a.X0[0] - b.X0[0], dy = a.X0[1] - b.X0[1], dz = a.X0[2] - b.X0[2];
      largest = std::max(largest, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
  return largest;
}

}  // namespace autoorient_test
