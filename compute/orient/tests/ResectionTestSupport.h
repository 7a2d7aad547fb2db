#pragma once
// Helpers of the single-photo orientation tests: one photo of a kit scene
// with points spread over its frame, start values near the truth, and a
// single-photo orientation that records its messages and opens its
// protected state.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adjust/kavrin/tests/support/SceneKit.h"
#include "compute/orient/VxSinglePhotoOrientation.h"
#include "compute/orient/tests/support/OrientSceneKit.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/geometry/VxRotAOR.h"

namespace orient_test {

constexpr double kGonToRad = M_PI / 200.0;

enum class ResectionView {
  NearNadir,   // looking down, angles of a few gon
  Convergent,  // omega and phi of 30 gon
  Kappa100     // near nadir, turned by 100 gon about the axis
};

// Photo 1 at 20 m from the origin looking at it, with `points` points (ids
// from 1) at 17 to 23 m depth, spread over the inner 80 % of the frame.
inline KitScene ResectionScene(ResectionView view, int points, uint64_t seed) {
  KitScene s;
  double omega = 2.0, phi = -1.5, kappa = 3.0;
  if (view == ResectionView::Convergent) {
    omega = 30.0;
    phi = 30.0;
    kappa = 1.0;
  } else if (view == ResectionView::Kappa100) {
    kappa = 100.0;
  }
  KitPhoto photo;
  photo.id = 1;
  VxRotFromOmegaPhiKappa(omega * kGonToRad, phi * kGonToRad, kappa * kGonToRad, photo.R);
  const double distance = 20.0;
  for (int i = 0; i < 3; ++i) photo.X0[i] = distance * photo.R[i][2];
  s.photos.push_back(photo);

  kavrin_test::Noise noise(seed);
  const KitCamera& k = s.camera;
  const double halfWidth = 0.8 * k.pixel * k.width / 2, halfHeight = 0.8 * k.pixel * k.height / 2;
  for (int i = 0; i < points; ++i) {
    const double x = noise.Uniform(-halfWidth, halfWidth), y = noise.Uniform(-halfHeight, halfHeight);
    const double depth = noise.Uniform(17.0, 23.0);
    const double cam[3] = {x * depth / k.c, y * depth / k.c, -depth};
    KitPoint p;
    p.id = static_cast<unsigned int>(i + 1);
    for (int r = 0; r < 3; ++r)
      p.X[r] = photo.X0[r] + photo.R[r][0] * cam[0] + photo.R[r][1] * cam[1] + photo.R[r][2] * cam[2];
    s.points.push_back(p);
  }
  return s;
}

// The truth's angles moved by (+gon, -gon, +gon) and its centre by the
// fraction of its distance from the origin along (1, -1, 1).
inline VxEinbildOrStartwerte PerturbedStart(const KitPhoto& truth, double gon, double fraction) {
  double omega, phi, kappa;
  VxOmegaPhiKappaFromRot(truth.R, &omega, &phi, &kappa);
  VxEinbildOrStartwerte v;
  v.m_dOmega = omega + gon * kGonToRad;
  v.m_dPhi = phi - gon * kGonToRad;
  v.m_dKappa = kappa + gon * kGonToRad;
  const double d = std::sqrt(truth.X0[0] * truth.X0[0] + truth.X0[1] * truth.X0[1] + truth.X0[2] * truth.X0[2]);
  const double step = fraction * d / std::sqrt(3.0);
  v.m_Pos.X = truth.X0[0] + step;
  v.m_Pos.Y = truth.X0[1] - step;
  v.m_Pos.Z = truth.X0[2] + step;
  return v;
}

// A single-photo orientation that records its messages and lets the tests
// set its state.
class TestResection : public VxSinglePhotoOrientation {
 public:
  explicit TestResection(VxProject* project = nullptr)
      : VxOrientProjectUpdate(project), VxSinglePhotoOrientation(project) {}

  int DoEinborMsg(eOrientStat status) override {
    messages.push_back(status);
    paramsAtMessage.push_back(m_Param);
    return VxSinglePhotoOrientation::DoEinborMsg(status);
  }
  int DlgPhotoUpdate(VxPhoto* photo, eVxUpdate& mode) override {
    ++photoUpdateAsked;
    if (acceptUpdate) mode = updateMode;
    return VxSinglePhotoOrientation::DlgPhotoUpdate(photo, mode) + acceptUpdate;
  }

  // The camera constant and the parameters, the record's rotation built
  // from them (as an iteration does).
  void SetState(double c, const VxEinbildOrStartwerte& v) {
    m_dPrincipalDistance = c;
    m_Param = v;
    SetRotAOR(v.m_dOmega, v.m_dPhi, v.m_dKappa);
  }
  void SetSigma0(double s) { m_dSigma0 = s; }

  std::vector<eOrientStat> messages;
  std::vector<VxEinbildOrStartwerte> paramsAtMessage;  // the parameters when each message came
  int photoUpdateAsked = 0;
  int acceptUpdate = 0;
  eVxUpdate updateMode = VxUpdateTakeNew;
};

// A kit project of one photo whose log file lies in a temporary folder, the
// photo not oriented, and a single-photo orientation set up on the photo
// and the project's object points.
struct ResectionFixture {
  KitProject kit;
  projecttest::TempFolder folder;
  TestResection resection;

  explicit ResectionFixture(const KitScene& scene, const KitOptions& options = KitOptions())
      : kit(scene, options), resection(&kit.Project()) {
    kit->SetProjectFilename(folder.Path("single.pro").c_str());
    kit->SetDirty(false);
    Photo()->SetHasAOR(false);
    resection.SetPhoto(Photo());
    resection.SetControlPoints(kit->GetCooList());
  }
  VxPhoto* Photo() { return kit.Photo(1); }
  const KitPhoto& Truth() const { return kit.Truth().photos[0]; }
  std::string Log() const {
    std::ifstream in(folder.Path("single.log"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool Protocolled() const { return Log().find("SINGLE PICTURE ORIENTATION") != std::string::npos; }
};

}  // namespace orient_test
