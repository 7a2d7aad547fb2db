// The model orientation into the project: by control points (robust, with
// deviating points and the user's answer), by the local system, the photo
// update rules, the reuse of a valid relative orientation, and the
// protocols.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compute/orient/VxModelOrientation.h"
#include "compute/orient/tests/RelorTestSupport.h"
#include "compute/project/tests/ProjectTestSupport.h"
#include "core/base/VxRand.h"
#include "core/geometry/VxLokalSystem.h"

namespace orient_test {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A model orientation whose hooks answer as told and count their calls.
class Model : public VxModelOrientation {
 public:
  explicit Model(VxProject* project) : VxOrientProjectUpdate(project), VxModelOrientation(project) {}

  int DoRelorMsg(eOrientStat status) override {
    messages.push_back(status);
    return VxModelOrientation::DoRelorMsg(status);
  }
  int DlgSelectCoordSystem() override { return Count("select", 0); }
  int DlgLokalSystem() override { return Count("lokal", acceptLokalSystem); }
  int DlgOrientLokalSysInvalid() override { return Count("lokalInvalid", 0); }
  int DlgOrientByObjPtsInvalid() override { return Count("objPtsInvalid", 0); }
  int DlgAbsorResult() override { return Count("absor", acceptDeviations); }
  int DlgRelorResult() override { return Count("relor", 0); }
  int DlgPhotoUpdate(VxPhoto* photo, eVxUpdate& mode) override {
    (void)photo;
    (void)mode;
    return Count("photoUpdate", 0);
  }

  using VxModelOrientation::TakeOverResultPoints;
  void SetRms(double x, double y, double z) {
    m_dRmsX = x;
    m_dRmsY = y;
    m_dRmsZ = z;
  }

  std::vector<eOrientStat> messages;
  std::vector<std::string> asked;
  int acceptLokalSystem = 0;
  int acceptDeviations = 0;

 private:
  int Count(const char* hook, int answer) {
    asked.push_back(hook);
    return answer;
  }
};

// A noisy kit pair without orientations, with the control points 1 ... n
// as the project's object points and one more control point (id 900) that
// no photo measures.
struct ControlledPair {
  KitProject kit;
  projecttest::TempFolder folder;

  explicit ControlledPair(unsigned int controls = 6) : kit(StereoPair(PairKind::Convergent, 40, 19), Options()) {
    kit->SetProjectFilename(folder.Path("pair.pro").c_str());
    for (unsigned int id : {1u, 2u}) kit.Photo(id)->SetHasAOR(false);
    VxPointList* coo = kit->GetCooList();
    coo->Destroy();
    for (unsigned int id = 1; id <= controls; ++id) {
      const KitPoint& p = *kit.Truth().FindPoint(id);
      coo->Add(VxPoint(id, p.X[0], p.X[1], p.X[2], 7));
    }
    coo->Add(VxPoint(900, 4.0, 12.0, 1.0, 7));
  }
  static KitOptions Options() {
    KitOptions o;
    o.noisePixels = 0.25;
    o.objectPoints = false;
    return o;
  }
  std::string Log() { return ReadAll(folder.Path("pair.log")); }
};

struct ProjectState {
  std::vector<std::vector<double>> points;  // id, X, Y, Z, flags
  std::vector<std::vector<double>> photos;  // oriented, centre
  bool operator==(const ProjectState& o) const { return points == o.points && photos == o.photos; }
};

ProjectState StateOf(VxProject& project) {
  ProjectState s;
  for (const VxPoint* p = project.GetCooList()->First(); p; p = p->Next())
    s.points.push_back({double(p->GetId()), p->X, p->Y, p->Z, double(p->GetFlag())});
  for (const VxPhoto* p = project.FirstPhoto(); p; p = p->Next())
    s.photos.push_back({double(p->HasAOR()), p->GetPosAOR()[1], p->GetPosAOR()[2], p->GetPosAOR()[3]});
  return s;
}

void ExpectNearTruth(const VxPhoto& photo, const KitPhoto& truth, double position, double angle) {
  ASSERT_TRUE(photo.HasAOR());
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(photo.GetPosAOR()[i + 1], truth.X0[i], position) << i;
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(photo.GetRotAOR()[i + 1][j + 1], truth.R[i][j], angle) << i << j;
  }
}

TEST(ModelOrientation, ByControlPoints) {
  ControlledPair pair;
  Model model(&pair.kit.Project());
  model.SetPhotoLeft(pair.kit.Photo(1));
  model.SetPhotoRight(pair.kit.Photo(2));
  VxSrand(1);
  ASSERT_TRUE(model.DoModellOrientierung());
  EXPECT_EQ(model.messages.front(), MsgOrientCalc);
  EXPECT_EQ(model.asked, std::vector<std::string>({"relor"}));

  // Both photos within the noise of the truth: at 1 micrometre the
  // relative rotation is good to about 1e-3 rad, a centimetre at 10 m.
  for (unsigned int id : {1u, 2u}) ExpectNearTruth(*pair.kit.Photo(id), *pair.kit.Truth().FindPhoto(id), 0.05, 5e-3);
  // Every model point is in the project, transformed; the control point
  // without a model partner is still there.
  VxPointList* coo = pair.kit->GetCooList();
  EXPECT_EQ(coo->Count(), model.GetCommonImoCount() + 1);
  for (const VxPoint* p = coo->First(); p; p = p->Next()) {
    if (p->GetId() == 900) {
      EXPECT_EQ(p->X, 4.0);
      continue;
    }
    // The points with a control partner carry 0x40 with their residuals
    // (the protocol lists them); the new points are transformed only.
    EXPECT_EQ(p->IsFlagSet(VxTrafo3dWrittenFlag) != 0, p->GetId() <= 6) << p->GetId();
    const KitPoint& truth = *pair.kit.Truth().FindPoint(p->GetId());
    EXPECT_NEAR(p->X, truth.X[0], 0.05);
    EXPECT_NEAR(p->Z, truth.X[2], 0.05);
  }
  EXPECT_TRUE(pair.kit->IsDirty());
  const std::string log = pair.Log();
  EXPECT_NE(log.find("RELATIVE ORIENTATION"), std::string::npos);
  EXPECT_NE(log.find("ABSOLUTE ORIENTATION"), std::string::npos);
}

TEST(ModelOrientation, DeviatingControlPointRefusedOrReplaced) {
  for (int accept : {0, 1}) {
    SCOPED_TRACE(accept ? "accepted" : "refused");
    // Eight control points: the random subsets of the robust
    // transformation hold six, so with six a deviating one could never
    // be left out.
    ControlledPair pair(8);
    // Control point 4 moved by 10 x ORIENT_ABSOR.
    const double tolerance = pair.kit->GetProjectSettings().m_dOrientAbsor;
    pair.kit->GetCooList()->Find(4)->Z += 10 * tolerance;
    const ProjectState before = StateOf(pair.kit.Project());
    Model model(&pair.kit.Project());
    model.acceptDeviations = accept;
    model.SetPhotoLeft(pair.kit.Photo(1));
    model.SetPhotoRight(pair.kit.Photo(2));
    VxSrand(1);
    EXPECT_EQ(model.DoModellOrientierung(), accept == 1);
    EXPECT_EQ(model.asked.back(), "absor");
    ASSERT_EQ(model.GetControlCopies().Count(), 1);
    EXPECT_EQ(model.GetControlCopies().First()->GetId(), 4u);
    if (!accept) {
      EXPECT_TRUE(StateOf(pair.kit.Project()) == before);
      EXPECT_EQ(pair.Log().find("ABSOLUTE ORIENTATION"), std::string::npos);
      continue;
    }
    // The model point gave way to the control copy.
    const VxPoint* p = pair.kit->GetCooList()->Find(4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Z, pair.kit.Truth().FindPoint(4)->X[2] + 10 * tolerance);
    EXPECT_FALSE(p->IsFlagSet(VxTrafo3dRejectedFlag));
    int fours = 0;
    for (const VxPoint* q = pair.kit->GetCooList()->First(); q; q = q->Next()) fours += q->GetId() == 4;
    EXPECT_EQ(fours, 1);
    ExpectNearTruth(*pair.kit.Photo(1), *pair.kit.Truth().FindPhoto(1), 0.05, 5e-3);
  }
}

TEST(ModelOrientation, AllResultPointsDeviating) {
  ControlledPair pair;
  Model model(&pair.kit.Project());
  model.acceptDeviations = 1;
  VxPointList good, bad;
  for (unsigned int id : {3u, 1u}) {
    VxPoint* p = bad.Add(VxPoint(id, 1, 2, 3));
    p->SetFlag(VxTrafo3dWrittenFlag | VxTrafo3dRejectedFlag);
    model.GetControlCopies().Add(VxPoint(id, 10, 20, 30, 7));
  }
  ASSERT_TRUE(model.TakeOverResultPoints(good, bad));
  ASSERT_EQ(model.GetResultPoints().Count(), 2);
  EXPECT_EQ(model.GetResultPoints().First()->X, 10.0);
  EXPECT_EQ(model.GetControlCopies().Count(), 2);  // copies stay available
  // Refused: the deviating points stay in front, nothing replaced.
  model.acceptDeviations = 0;
  model.GetResultPoints().Destroy();
  bad.Add(VxPoint(5, 1, 1, 1))->SetFlag(VxTrafo3dRejectedFlag);
  good.Add(VxPoint(6, 2, 2, 2));
  EXPECT_FALSE(model.TakeOverResultPoints(good, bad));
  EXPECT_EQ(model.GetResultPoints().First()->GetId(), 5u);
  EXPECT_EQ(model.GetResultPoints().Last()->GetId(), 6u);
}

TEST(ModelOrientation, WithoutObjectPointsTheLocalSystem) {
  for (int accept : {0, 1}) {
    SCOPED_TRACE(accept ? "accepted" : "refused");
    ControlledPair pair;
    pair.kit->GetCooList()->Destroy();
    // The local system: origin 1, x axis to 2, 3 in the xy plane, the
    // true distance of 1 and 2.
    const KitPoint &p1 = *pair.kit.Truth().FindPoint(1), &p2 = *pair.kit.Truth().FindPoint(2);
    const double length = std::hypot(p1.X[0] - p2.X[0], p1.X[1] - p2.X[1], p1.X[2] - p2.X[2]);
    VxLokalSystem& system = pair.kit->GetLokalSystem();
    system.m_nFirstId = system.m_nOriginId = 1;
    system.m_nSecondId = 2;
    system.m_nThirdId = 3;
    system.m_Distance[0] = VxLokalSystem::Distance{1, 2, length};
    const ProjectState before = StateOf(pair.kit.Project());
    Model model(&pair.kit.Project());
    model.acceptLokalSystem = accept;
    model.SetPhotoLeft(pair.kit.Photo(1));
    model.SetPhotoRight(pair.kit.Photo(2));
    VxSrand(1);
    EXPECT_EQ(model.DoModellOrientierung(), accept == 1);
    EXPECT_EQ(model.asked[1], "select");
    EXPECT_EQ(model.asked[2], "lokal");
    if (!accept) {
      EXPECT_TRUE(StateOf(pair.kit.Project()) == before);
      continue;
    }
    const VxPointList* coo = pair.kit->GetCooList();
    ASSERT_EQ(coo->Count(), model.GetCommonImoCount());
    const VxPoint* origin = coo->Find(1);
    const VxPoint* axis = coo->Find(2);
    EXPECT_NEAR(origin->X, 0.0, 1e-9);
    EXPECT_NEAR(axis->X, length, 1e-9);
    EXPECT_NEAR(axis->Y, 0.0, 1e-9);
    EXPECT_NEAR(coo->Find(3)->Z, 0.0, 1e-9);
    // The base in the local system has its true length (the scale comes
    // from the distance of 1 and 2 in the noisy model).
    EXPECT_NEAR(pair.kit.Photo(1)->Distance(*pair.kit.Photo(2)), 2.0, 0.05);
  }

  // A definition without a distance cannot give the scale.
  ControlledPair pair;
  pair.kit->GetCooList()->Destroy();
  Model model(&pair.kit.Project());
  model.acceptLokalSystem = 1;
  model.SetPhotoLeft(pair.kit.Photo(1));
  model.SetPhotoRight(pair.kit.Photo(2));
  VxSrand(1);
  EXPECT_FALSE(model.DoModellOrientierung());
  EXPECT_EQ(model.asked.back(), "lokalInvalid");
  EXPECT_EQ(pair.kit->GetLokalSystem().m_nFirstId, model.GetModellList()->First()->GetId());  // suggested
  EXPECT_FALSE(pair.kit.Photo(1)->HasAOR());
}

TEST(ModelOrientation, PhotoUpdateRules) {
  ControlledPair pair;
  // The left photo was oriented 0.3 m off (within ORIENT_UPDATE 1.0), the
  // right one 5 m off.
  const KitPhoto& left = *pair.kit.Truth().FindPhoto(1);
  const KitPhoto& right = *pair.kit.Truth().FindPhoto(2);
  pair.kit.Photo(1)->SetHasAOR(true);
  pair.kit.Photo(1)->SetPosAOR(left.X0[0] + 0.3, left.X0[1], left.X0[2]);
  pair.kit.Photo(2)->SetHasAOR(true);
  pair.kit.Photo(2)->SetPosAOR(right.X0[0] + 5.0, right.X0[1], right.X0[2]);
  Model model(&pair.kit.Project());
  model.SetPhotoLeft(pair.kit.Photo(1));
  model.SetPhotoRight(pair.kit.Photo(2));
  VxSrand(1);
  ASSERT_TRUE(model.DoModellOrientierung());
  EXPECT_NEAR(pair.kit.Photo(1)->GetPosAOR()[1], left.X0[0] + 0.15, 0.01);  // the mean
  EXPECT_EQ(pair.kit.Photo(2)->GetPosAOR()[1], right.X0[0] + 5.0);          // kept
  EXPECT_EQ(model.asked.back(), "photoUpdate");
}

TEST(ModelOrientation, AValidRelativeOrientationIsReusedAndRecalcChangesNothing) {
  ControlledPair pair;
  Model model(&pair.kit.Project());
  model.SetPhotoLeft(pair.kit.Photo(1));
  model.SetPhotoRight(pair.kit.Photo(2));
  VxSrand(1);
  ASSERT_EQ(model.RobustDoRelor(false, false, 0), Ok);
  const std::string logBefore = pair.Log();
  const size_t messages = model.messages.size();
  ASSERT_TRUE(model.DoModellOrientierung());
  EXPECT_EQ(model.messages.size(), messages);  // no new relative orientation
  EXPECT_TRUE(model.asked.empty());            // not even its result
  EXPECT_EQ(pair.Log().find("RELATIVE ORIENTATION", logBefore.size()), std::string::npos);

  const ProjectState state = StateOf(pair.kit.Project());
  const std::string log = pair.Log();
  model.asked.clear();
  ASSERT_TRUE(model.RecalcOrientByObjectPoints());
  EXPECT_TRUE(model.asked.empty());
  EXPECT_TRUE(StateOf(pair.kit.Project()) == state);
  EXPECT_EQ(pair.Log(), log);
  EXPECT_EQ(model.GetResultPoints().Count(), model.GetCommonImoCount() + 1);
}

TEST(ModelOrientation, Protocols) {
  // "RELATIVE ORIENTATION" only on success.
  ControlledPair failing;
  for (VxPoint* p = failing.kit.Photo(2)->FirstImo(); p; p = p->Next())
    if (p->GetId() > 4) p->SetId(p->GetId() + 1000);
  Model relor(&failing.kit.Project());
  relor.SetPhotoLeft(failing.kit.Photo(1));
  relor.SetPhotoRight(failing.kit.Photo(2));
  EXPECT_EQ(relor.RobustDoRelor(false, false, 0), ErrorLessThanMinRelorPoint);
  EXPECT_EQ(failing.Log(), "");

  ControlledPair pair;
  Model model(&pair.kit.Project());
  model.SetRms(0.0012, 0.25, 3.5e-5);
  VxPointList& result = model.GetResultPoints();
  VxPoint* a = result.Add(VxPoint(7, 1.5, -2.25, 10.125));
  a->Dx = 0.001;
  a->Dy = -0.002;
  a->Dz = 0.0005;
  a->SetFlag(VxTrafo3dWrittenFlag);
  result.Add(VxPoint(8, 9, 9, 9));  // not transformed: not listed
  VxPoint* b = result.Add(VxPoint(12, 100, 200, 300));
  b->SetFlag(VxTrafo3dWrittenFlag);
  model.WriteOrientLogFile();
  const std::string text = pair.Log();
  const size_t start = text.find("ABSOLUTE ORIENTATION");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(text.substr(start),
            "ABSOLUTE ORIENTATION\n"
            "\n"
            "dx = 0.0012\n"
            "dy = 0.25\n"
            "dz = 3.5e-05\n"
            "\n"
            "          #                     X                     Y                     Z                       dx"
            "                       dy                       dz                       dS\n"
            "          7                   1.5                 -2.25                10.125                    0.001"
            "                   -0.002                   0.0005      0.00229128784747792\n"
            "         12                   100                   200                   300                        0"
            "                        0                        0                        0\n"
            "\n"
            "\n");
}

}  // namespace
}  // namespace orient_test
