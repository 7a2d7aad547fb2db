// The change of the coordinate system: the transformation onto control
// points with its residuals, its application to points, photos, image
// measurement ids and bundle observations, the guard against applying
// nothing or twice, and the move of a block onto GPS positions of its photos.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "adjust/kavrin/tests/support/SceneKit.h"
#include "compute/orient/VxChangeCoordSystem.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxRand.h"
#include "core/geometry/VxRotAOR.h"
#include "core/model/VxBundleAOB.h"
#include "core/model/VxPhoto.h"

namespace orient_test {
namespace {

// A block of 3 x 3 near-nadir photos (ids 1 ... 9) about 30 m above
// ground points (ids from 1) spread over 40 x 30 m.
KitScene AerialBlock(int points, uint64_t seed, bool equalHeights) {
  kavrin_test::Noise noise(seed);
  KitScene s;
  for (int i = 0; i < 9; ++i) {
    KitPhoto photo;
    photo.id = static_cast<unsigned int>(i + 1);
    photo.X0[0] = -10.0 + 10.0 * (i % 3);
    photo.X0[1] = -8.0 + 8.0 * (i / 3);
    photo.X0[2] = equalHeights ? 30.0 : 30.0 + 0.7 * (i % 3) - 0.4 * (i / 3);
    VxRotFromOmegaPhiKappa(noise.Uniform(-0.03, 0.03), noise.Uniform(-0.03, 0.03), noise.Uniform(-0.1, 0.1), photo.R);
    s.photos.push_back(photo);
  }
  for (int i = 0; i < points; ++i) {
    KitPoint p;
    p.id = static_cast<unsigned int>(i + 1);
    p.X[0] = noise.Uniform(-20.0, 20.0);
    p.X[1] = noise.Uniform(-15.0, 15.0);
    p.X[2] = noise.Uniform(0.0, 2.0);
    s.points.push_back(p);
  }
  return s;
}

// X' = t + s Q X.
struct Similarity {
  double Q[3][3];
  double s;
  double t[3];

  Similarity(double omega, double phi, double kappa, double scale, double tx, double ty, double tz)
      : s(scale), t{tx, ty, tz} {
    VxRotFromOmegaPhiKappa(omega, phi, kappa, Q);
  }
  void Apply(const double in[3], double out[3]) const {
    for (int i = 0; i < 3; ++i) out[i] = t[i] + s * (Q[i][0] * in[0] + Q[i][1] * in[1] + Q[i][2] * in[2]);
  }
  VxPoint Apply(const VxPoint& p) const {
    const double in[3] = {p.X, p.Y, p.Z};
    double out[3];
    Apply(in, out);
    VxPoint q(p);
    q.X = out[0];
    q.Y = out[1];
    q.Z = out[2];
    return q;
  }
};

const Similarity kNewSystem(0.1, -0.2, 0.3, 1.5, 1000.0, 2000.0, 300.0);

// Everything the coordinate change may touch.
struct ProjectState {
  std::vector<std::vector<double>> points;  // id, X, Y, Z, flags, colour, control
  std::vector<std::vector<double>> photos;  // centre, rotation
  std::vector<unsigned int> imoIds;         // every photo's, in order
  std::vector<bool> aobs;
  bool operator==(const ProjectState& o) const {
    return points == o.points && photos == o.photos && imoIds == o.imoIds && aobs == o.aobs;
  }
};

ProjectState StateOf(VxProject& project) {
  ProjectState s;
  for (const VxPoint* p = project.GetCooList()->First(); p; p = p->Next())
    s.points.push_back(
        {double(p->GetId()), p->X, p->Y, p->Z, double(p->GetFlag()), double(p->Color), double(p->GetControlFlags())});
  for (const VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    std::vector<double> v;
    for (int i = 1; i <= 3; ++i) {
      v.push_back(photo->GetPosAOR()[i]);
      for (int j = 1; j <= 3; ++j) v.push_back(photo->GetRotAOR()[i][j]);
    }
    s.photos.push_back(v);
    for (const VxPoint* m = photo->FirstImo(); m; m = m->Next()) s.imoIds.push_back(m->GetId());
  }
  for (const VxBundleAOB* a = project.GetAobList()->First(); a; a = a->Next()) s.aobs.push_back(a->IsActive());
  return s;
}

// A block with flags and colours on its points, two active bundle
// observations, and control points in the new system: ids 1 ... 8 with
// X, Y, Z controlled and moved by up to 1 cm, id 9 with Z only, and id 999
// that no old point has.
struct Block {
  KitProject kit;
  VxPointList controls;

  Block() : kit(AerialBlock(60, 5, false)) {
    for (VxPoint* p = kit->GetCooList()->First(); p; p = p->Next()) {
      p->SetFlag(p->GetId() % 3 == 0 ? 0x4 : 0x2);
      p->Color = 0x100 * static_cast<int>(p->GetId());
    }
    for (unsigned int id : {3u, 17u}) {
      VxBundleAOB aob;
      aob.SetId(id);
      aob.SetActive(true);
      kit->GetAobList()->Add(aob);
    }
    kavrin_test::Noise noise(9);
    for (unsigned int id = 1; id <= 9; ++id) {
      VxPoint c = kNewSystem.Apply(*kit->GetCooList()->Find(id));
      c.X += noise.Uniform(-0.01, 0.01);
      c.Y += noise.Uniform(-0.01, 0.01);
      c.Z += noise.Uniform(-0.01, 0.01);
      c.SetControlFlags(id == 9 ? 4 : 7);
      controls.Add(c);
    }
    controls.Add(VxPoint(999, 5.0, 6.0, 7.0, 7));
  }
};

TEST(ChangeCoordSystem, CalcNewCoordSystem) {
  Block block;
  VxChangeCoordSystem change(&block.kit.Project());
  EXPECT_EQ(change.GetOldPoints().Count(), 60);
  EXPECT_FALSE(change.HasProjectControlPoints());
  change.SetAsControlPoints(block.controls);
  ASSERT_EQ(change.CalcNewCoordSystem(3), 1);
  EXPECT_TRUE(change.IsValid());
  EXPECT_NEAR(change.m_dScale, 1.5, 1e-3);

  // The old points transformed, then the control point without partner.
  const VxPointList& t = change.GetTransformedPoints();
  ASSERT_EQ(t.Count(), 61);
  EXPECT_EQ(t.Last()->GetId(), 999u);
  EXPECT_EQ(t.Last()->X, 5.0);
  const VxMatrix m = change.GetAsMatrix();
  double sum[3] = {};
  for (const VxPoint* c = block.controls.First(); c; c = c->Next()) {
    if (c->GetId() == 999) continue;
    VxPoint old = *change.GetOldPoints().Find(c->GetId());
    m.PTrans3D(&old);
    const VxPoint* p = t.Find(c->GetId());
    const double d[3] = {old.X - c->X, old.Y - c->Y, old.Z - c->Z};
    EXPECT_NEAR(p->Dx, d[0], 1e-9);
    EXPECT_NEAR(p->Dz, d[2], 1e-9);
    for (int i = 0; i < 3; ++i) sum[i] += d[i] * d[i];
    // Controlled coordinates are the control point's, the others stay
    // transformed; the control flags are the control point's.
    EXPECT_EQ(p->Z, c->Z);
    EXPECT_EQ(p->X, c->GetId() == 9 ? p->X : c->X);
    if (c->GetId() == 9) {
      EXPECT_NEAR(p->X, old.X, 1e-9);
    }
    EXPECT_EQ(p->GetControlFlags(), c->GetControlFlags());
  }
  const VxPoint& rms = change.GetResidualPoint();
  EXPECT_NEAR(rms.Dx, std::sqrt(sum[0] / 9), 1e-12);
  EXPECT_NEAR(rms.Dy, std::sqrt(sum[1] / 9), 1e-12);
  EXPECT_NEAR(rms.Dz, std::sqrt(sum[2] / 9), 1e-12);
  EXPECT_GT(rms.Dx, 1e-4);
  // A new point without control is only transformed.
  const VxPoint* p = t.Find(40);
  VxPoint old = *change.GetOldPoints().Find(40);
  m.PTrans3D(&old);
  EXPECT_NEAR(p->X, old.X, 1e-9);
  EXPECT_EQ(p->GetControlFlags(), 0);
  EXPECT_TRUE(p->IsFlagSet(VxTrafo3dWrittenFlag));

  // A failure gives 0 and changes nothing else: the transformed points
  // are empty, the residuals and the transformation those of before.
  const VxMatrix before = change.GetAsMatrix();
  EXPECT_EQ(change.CalcNewCoordSystem(11), 0);
  EXPECT_FALSE(change.IsValid());
  EXPECT_TRUE(change.GetTransformedPoints().IsEmpty());
  EXPECT_EQ(change.GetResidualPoint().Dx, rms.Dx);
  EXPECT_EQ(change.GetResidualPoint().Dz, rms.Dz);
  const VxMatrix after = change.GetAsMatrix();
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(after[i][j], before[i][j]);
}

TEST(ChangeCoordSystem, TransformToNewCoordSystem) {
  Block block;
  VxProject& project = block.kit.Project();
  // Image positions (corrected, mode 11) of every point in every photo.
  std::vector<VxPoint> before;
  for (const VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
    for (const VxPoint* p = project.GetCooList()->First(); p; p = p->Next()) {
      VxPoint q(*p);
      photo->ConvertBiko(&q, ObjectToCorrBiko);
      before.push_back(q);
    }
  const ProjectState old = StateOf(project);
  VxChangeCoordSystem change(&project);
  change.SetAsControlPoints(block.controls);
  // Renumbering pairs apply in order: 3 -> 1003 -> 2003, then the first
  // 4 of each photo becomes 5.
  change.RenumberImo(3, 1003);
  change.RenumberImo(1003, 2003);
  change.RenumberImo(4, 5);
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) photo->SetImoSorted();
  ASSERT_EQ(change.CalcNewCoordSystem(3), 1);
  project.SetDirty(false);
  ASSERT_EQ(change.TransformToNewCoordSystem(), 1);
  EXPECT_TRUE(project.IsDirty());

  // The transformed points with the old flags and colours.
  ASSERT_EQ(project.GetCooList()->Count(), 61);
  for (const VxPoint* p = project.GetCooList()->First(); p; p = p->Next()) {
    if (p->GetId() == 999) continue;
    EXPECT_EQ(p->GetFlag(), p->GetId() % 3 == 0 ? 0x4 : 0x2) << p->GetId();
    EXPECT_EQ(p->Color, 0x100 * static_cast<int>(p->GetId()));
  }
  // The photos moved with the points: a point that is only transformed
  // (no control coordinates) keeps its image position.
  size_t k = 0;
  int compared = 0;
  for (const VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
    for (unsigned int id = 1; id <= 60; ++id, ++k) {
      if (id <= 9) continue;
      VxPoint q(*project.GetCooList()->Find(id));
      photo->ConvertBiko(&q, ObjectToCorrBiko);
      EXPECT_NEAR(q.X, before[k].X, 1e-9);
      EXPECT_NEAR(q.Y, before[k].Y, 1e-9);
      ++compared;
    }
  EXPECT_EQ(compared, 9 * 51);
  // The photo's orientation is the transformed one.
  const VxPhoto& photo = *project.FindPhoto(5);
  const KitPhoto& truth = *block.kit.Truth().FindPhoto(5);
  double centre[3];
  kNewSystem.Apply(truth.X0, centre);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(photo.GetPosAOR()[i + 1], centre[i], 0.02);
  // Every bundle observation is off.
  for (const VxBundleAOB* a = project.GetAobList()->First(); a; a = a->Next()) EXPECT_FALSE(a->IsActive());
  // The renumbering, in every photo and in the project's list, and the
  // photos' id indexes follow.
  int renumbered = 0;
  for (const VxPhoto* p = project.FirstPhoto(); p; p = p->Next()) {
    const bool had3 = p->FindImo(2003) != nullptr;
    EXPECT_EQ(p->FindImo(3), nullptr);
    EXPECT_EQ(p->FindImo(1003), nullptr);
    EXPECT_EQ(p->FindImo(4), nullptr);
    if (had3) {
      EXPECT_EQ(p->FindSortedImo(2003), p->FindImo(2003));
      EXPECT_NE(project.GetImoList()->Find(2003, p->GetId()), nullptr);
      ++renumbered;
    }
  }
  EXPECT_GT(renumbered, 0);
  EXPECT_EQ(project.GetImoList()->Find(3, 0), nullptr);
  EXPECT_NE(StateOf(project).imoIds, old.imoIds);

  // Applied once only: a second call changes nothing.
  const ProjectState done = StateOf(project);
  EXPECT_EQ(change.TransformToNewCoordSystem(), 0);
  EXPECT_TRUE(StateOf(project) == done);
}

TEST(ChangeCoordSystem, NothingToApplyChangesNothing) {
  struct Case {
    const char* name;
    int minPoints;  // of a computation before, 0 for none
  };
  for (const Case& t : {Case{"no computation", 0}, Case{"failed computation", 11}}) {
    SCOPED_TRACE(t.name);
    Block block;
    const ProjectState before = StateOf(block.kit.Project());
    VxChangeCoordSystem change(&block.kit.Project());
    change.SetAsControlPoints(block.controls);
    change.RenumberImo(3, 1003);
    if (t.minPoints) {
      EXPECT_EQ(change.CalcNewCoordSystem(t.minPoints), 0);
    }
    EXPECT_EQ(change.TransformToNewCoordSystem(), 0);
    EXPECT_TRUE(StateOf(block.kit.Project()) == before);
  }
  // A result computed for the points of another project is not applied.
  Block block, other;
  VxChangeCoordSystem change(&other.kit.Project());
  change.SetAsControlPoints(block.controls);
  ASSERT_EQ(change.CalcNewCoordSystem(3), 1);
  const ProjectState before = StateOf(block.kit.Project());
  change.SetProject(&block.kit.Project());
  EXPECT_EQ(change.TransformToNewCoordSystem(), 0);
  EXPECT_TRUE(StateOf(block.kit.Project()) == before);
}

TEST(ChangeCoordSystem, ReadControlPoints) {
  projecttest::TempFolder folder;
  const std::string coo = folder.Make("new.coo", "1 123 1000.5 2000.25 300\n2 3 1010 2000 301.5\n");
  const std::string text = folder.Make("new.txt", "1 123 1000.5 2000.25 300\n");
  VxChangeCoordSystem change;
  ASSERT_EQ(change.ReadControlPoints(coo.c_str()), 2);
  const VxPoint* p = change.GetControlPoints().Find(1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->X, 1000.5);
  EXPECT_EQ(p->Z, 300.0);
  EXPECT_EQ(p->GetControlFlags(), 7);
  EXPECT_EQ(change.GetControlPoints().Find(2)->GetControlFlags(), 4);
  EXPECT_EQ(change.ReadControlPoints(text.c_str()), 0);
  EXPECT_EQ(change.ReadControlPoints(folder.Path("missing.coo").c_str()), 0);
  EXPECT_EQ(change.GetControlPoints().Count(), 2);

  Block block;
  block.kit->GetCooList()->First()->SetControlFlags(7);
  VxChangeCoordSystem withProject(&block.kit.Project());
  EXPECT_TRUE(withProject.HasProjectControlPoints());
  EXPECT_FALSE(change.HasProjectControlPoints());
}

// The GPS positions of the photos: their true centres in the new system,
// with noise of sigma 2 cm (heights too, unless keepHeights).
VxPointList GpsPositions(const KitScene& scene, const Similarity& to, int photos, bool keepHeights, uint64_t seed) {
  kavrin_test::Noise noise(seed);
  VxPointList positions;
  for (int i = 0; i < photos; ++i) {
    const KitPhoto& photo = scene.photos[i];
    double X[3];
    to.Apply(photo.X0, X);
    positions.Add(VxPoint(photo.id, X[0] + noise.Normal(0.02), X[1] + noise.Normal(0.02),
                          X[2] + (keepHeights ? 0.0 : noise.Normal(0.02))));
  }
  return positions;
}

void ExpectBlockIn(VxProject& project, const KitScene& truth, const Similarity& to, double tolerance) {
  for (const KitPhoto& t : truth.photos) {
    const VxPhoto& photo = *project.FindPhoto(t.id);
    double X[3];
    to.Apply(t.X0, X);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(photo.GetPosAOR()[i + 1], X[i], tolerance) << "photo " << t.id;
    // R' = Q R.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double r = 0;
        for (int k = 0; k < 3; ++k) r += to.Q[i][k] * t.R[k][j];
        EXPECT_NEAR(photo.GetRotAOR()[i + 1][j + 1], r, tolerance / 10);
      }
  }
  for (const KitPoint& p : truth.points) {
    const VxPoint& q = *project.GetCooList()->Find(p.id);
    double X[3];
    to.Apply(p.X, X);
    EXPECT_NEAR(q.X, X[0], 2 * tolerance);
    EXPECT_NEAR(q.Y, X[1], 2 * tolerance);
    EXPECT_NEAR(q.Z, X[2], 2 * tolerance);
  }
}

TEST(ChangeCoordSystem, CalcAndTransformToAorPos) {
  // Five photos with positions are too few: the project stays.
  {
    KitProject kit(AerialBlock(40, 3, false));
    const ProjectState before = StateOf(kit.Project());
    VxChangeCoordSystem change(&kit.Project());
    EXPECT_FALSE(change.CalcAndTransformToAorPos(GpsPositions(kit.Truth(), kNewSystem, 5, false, 1)));
    EXPECT_TRUE(StateOf(kit.Project()) == before);
    EXPECT_EQ(change.GetControlPoints().Count(), 5);
  }
  // Nine positions move the block; accuracies scale with it.
  for (int photos : {6, 9}) {
    SCOPED_TRACE(photos);
    KitProject kit(AerialBlock(40, 3, false));
    kit->GetCooList()->Find(7)->Dx = 0.01;
    VxChangeCoordSystem change(&kit.Project());
    VxSrand(1);
    std::vector<std::string> debug;
    VxSetDebugSink([&debug](const char* text) { debug.emplace_back(text); });
    const bool moved = change.CalcAndTransformToAorPos(GpsPositions(kit.Truth(), kNewSystem, photos, false, 2));
    VxResetDebugSink();
    ASSERT_TRUE(moved);
    // The matrix on the debug channel under its title.
    int titles = 0;
    for (const std::string& text : debug) titles += text.find("Transformation") != std::string::npos ? 1 : 0;
    EXPECT_EQ(titles, 1);
    EXPECT_TRUE(kit->IsDirty());
    EXPECT_NEAR(change.m_dScale, 1.5, 0.005);
    EXPECT_NEAR(kit->GetCooList()->Find(7)->Dx, 0.01 * change.m_dScale, 1e-15);
    ExpectBlockIn(kit.Project(), kit.Truth(), kNewSystem, 0.1);
  }
}

TEST(ChangeCoordSystem, EqualHeightsGetSeededJitter) {
  // Turned about the vertical only: every new height is the same.
  const Similarity level(0.0, 0.0, 0.5, 1.2, 500.0, -300.0, 80.0);
  std::vector<double> jitter[2];
  ProjectState result[2];
  for (int run = 0; run < 2; ++run) {
    KitProject kit(AerialBlock(40, 3, true));
    const VxPointList positions = GpsPositions(kit.Truth(), level, 9, true, 4);
    VxChangeCoordSystem change(&kit.Project());
    VxSrand(77);
    ASSERT_TRUE(change.CalcAndTransformToAorPos(positions));
    for (const VxPoint* c = change.GetControlPoints().First(); c; c = c->Next()) {
      const double dz = c->Z - positions.Find(c->GetId())->Z;
      EXPECT_GE(dz, 0.0);
      EXPECT_LE(dz, 0.05);
      jitter[run].push_back(dz);
    }
    ExpectBlockIn(kit.Project(), kit.Truth(), level, 0.1);
    result[run] = StateOf(kit.Project());
  }
  ASSERT_EQ(jitter[0].size(), 9u);
  EXPECT_NE(jitter[0][0], jitter[0][1]);
  EXPECT_EQ(jitter[0], jitter[1]);
  EXPECT_TRUE(result[0] == result[1]);
}

}  // namespace
}  // namespace orient_test
