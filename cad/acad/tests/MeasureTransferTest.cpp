// Measured points typed into the running command (in the current UCS,
// with a decimal point under any locale), the end of the point input, and
// the UCS through the projection plane.
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "cad/acad/VxAutoCad.h"
#include "cad/acad/tests/AcadTestSupport.h"
#include "cad/common/AcDbUcs.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/editor/InputQueue.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "compute/rectify/VxMeasureControl.h"
#include "core/geometry/VxPlane.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/measure/VxMeasureGUI.h"

using acadtest::AcadHost;
using S = CVexaAppBaseStatic;

namespace {

// The process locale for the length of a test.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : m_Previous(std::setlocale(LC_ALL, nullptr)) {
    m_Set = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, m_Previous.c_str()); }
  bool IsSet() const { return m_Set; }

 private:
  std::string m_Previous;
  bool m_Set = false;
};

class MeasureTransfer : public AcadHost {
 protected:
  cadhost::InputQueue& Queue() { return t.editor().queue(); }
  // What was typed while no command ran: the host has read each token as
  // an unknown command.
  std::vector<std::string> Typed() { return t.editor().takeUnusedTokens(); }
  // A 3D point measured by another digitizer; what it typed.
  std::vector<std::string> Measure(double x, double y, double z) {
    S::GetMeasureObject()->ReceiveDigitzer3dData(VxPoint(0, x, y, z), VxPoint());
    return Typed();
  }
};

TEST_F(MeasureTransfer, PointsAreTypedWithTwoOrThreeCoordinatesAndADecimalPointUnderAGermanLocale) {
  ASSERT_TRUE(Load());
  ASSERT_TRUE(t.Run("_VxNewProject\n"));
  vexaacad::TheAutoCad()->m_bTransferInUcs = false;
  ScopedLocale german("de_DE.UTF-8");
  if (!german.IsSet()) GTEST_SKIP() << "no German locale";
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  const struct {
    double z;
    const char* typed;
  } rows[] = {
      {0.0, "1.500000,-2.250000"},
      {0.000009, "1.500000,-2.250000"},
      {-0.000009, "1.500000,-2.250000"},
      {0.00001, "1.500000,-2.250000,0.000010"},
      {-0.00001, "1.500000,-2.250000,-0.000010"},
      {1234.5, "1.500000,-2.250000,1234.500000"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.z);
    EXPECT_EQ(Measure(1.5, -2.25, row.z), std::vector<std::string>{row.typed});
    EXPECT_TRUE(Queue().pendingText().empty());
  }
}

TEST_F(MeasureTransfer, PointsAreTypedInTheCurrentUcsWhenAsked) {
  ASSERT_TRUE(Load());
  ASSERT_TRUE(t.Run("_VxNewProject\n"));
  // A UCS moved to (10, 20, 30), its z axis along world x.
  AcDbSetUcsFromNormal(AcGePoint3d(10, 20, 30), AcGeVector3d(1, 0, 0));
  AcGePoint3d expected(11, 22, 33);
  AcEdWcsToUcsInPlace(expected);
  const std::vector<std::string> typed = Measure(11, 22, 33);
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0], vexaacad::TypedPointText(expected).substr(0, typed[0].size()));
  EXPECT_NEAR(expected.z, 1.0, 1e-9);
  vexaacad::TheAutoCad()->m_bTransferInUcs = false;
  EXPECT_EQ(Measure(11, 22, 33), std::vector<std::string>{"11.000000,22.000000,33.000000"});
}

TEST_F(MeasureTransfer, AMeasuredPointGoesIntoTheRunningCommandAndAloneIsAnUnknownCommand) {
  ASSERT_TRUE(Load());
  ASSERT_TRUE(t.Run("_VxNewProject\n"));
  vexaacad::TheAutoCad()->m_bTransferInUcs = false;
  // No command runs: the host reads the typed point as a command name.
  const std::size_t mark = Mark();
  EXPECT_EQ(Measure(1, 2, 0), std::vector<std::string>{"1.000000,2.000000"});
  EXPECT_NE(Since(mark).find("Unbekannter Befehl \"1.000000,2.000000\"."), std::string::npos) << Since(mark);
  EXPECT_TRUE(t.All<AcDbPoint>().empty());
  // A command waiting for a point takes it as typed.
  AcGePoint3d taken;
  bool got = false;
  t.AddCommand("TAKEPOINT", [&] {
    S::GetMeasureObject()->ReceiveDigitzer3dData(VxPoint(0, 4, 5, 6), VxPoint());
    ads_point answer{};
    got = acedGetPoint(nullptr, "Punkt: ", answer) == RTNORM;
    taken.set(answer[0], answer[1], answer[2]);
  });
  ASSERT_TRUE(t.Run("TAKEPOINT\n"));
  EXPECT_TRUE(got);
  EXPECT_EQ(taken, AcGePoint3d(4, 5, 6));
  EXPECT_TRUE(Typed().empty());
}

TEST_F(MeasureTransfer, TheFunctionCommandTypesTheFixedEndOfInput) {
  ASSERT_TRUE(Load());
  ASSERT_TRUE(t.Run("_VxNewProject\n"));
  vexaacad::VxAutoCad* autoCad = vexaacad::TheAutoCad();
  VxMeasureGUI* measure = S::GetMeasureObject();
  VxDigitizerEvent& event = measure->GetControl().GetEvent();
  event.SetCommand(CmdEndOperation);
  EXPECT_EQ(autoCad->OnMeasureFunction(measure), 1);
  EXPECT_TRUE(Typed().empty());
  event.SetCommand(CmdCallFunction);
  EXPECT_EQ(autoCad->OnMeasureFunction(measure), 1);
  EXPECT_EQ(Typed(), std::vector<std::string>{"S"});
  EXPECT_STREQ(vexaacad::kEndPointInputText, "S\n");
  // Nothing is typed while a picked point is on its way in.
  autoCad->m_bSuppressResultTransfer = true;
  EXPECT_EQ(autoCad->OnMeasureResult(measure), 0);
  autoCad->m_bSuppressResultTransfer = false;
  EXPECT_TRUE(Typed().empty());
}

TEST_F(MeasureTransfer, TheUcsFollowsTheProjectionPlaneAndSaysWhyNot) {
  ASSERT_TRUE(Load());
  ASSERT_TRUE(t.Run("_VxNewProject\n"));
  vexaacad::VxAutoCad* autoCad = vexaacad::TheAutoCad();
  VxMeasureGUI* measure = S::GetMeasureObject();
  VxProject* project = measure->GetProject();
  ASSERT_NE(project, nullptr);
  const std::string message = "Keine Projektionsebene aktiv. Es kann kein BKS gesetzt werden.\n";

  // No projection active.
  std::size_t mark = Mark();
  EXPECT_EQ(autoCad->SetUcsToProjectionPlane(), 0);
  EXPECT_NE(Since(mark).find(message), std::string::npos) << Since(mark);

  // The plane x = 5 (normal along world x) as projection plane.
  auto* plane = new VxPlane;
  plane->SetId(7);
  plane->A() = 1;
  plane->D() = -5;
  project->GetSipList()->Add(plane);
  measure->GetMeasureResult().SetProjectPlane(7);
  measure->GetMeasureResult().SetProjectedMode(1);
  ASSERT_TRUE(t.Run("VxSetzeBKS\n"));
  AcGeMatrix3d ucs;
  AcDbGetCurrentUcs(ucs);
  AcGePoint3d origin;
  AcGeVector3d x, y, z;
  ucs.getCoordSystem(origin, x, y, z);
  EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(5, 0, 0)));
  EXPECT_TRUE(z.isEqualTo(AcGeVector3d(1, 0, 0)));

  // The plane gone from the project: 1 and the message, the UCS stays.
  measure->GetMeasureResult().SetProjectPlane(8);
  mark = Mark();
  EXPECT_EQ(autoCad->SetUcsToProjectionPlane(), 1);
  EXPECT_NE(Since(mark).find(message), std::string::npos) << Since(mark);
  AcGeMatrix3d unchanged;
  AcDbGetCurrentUcs(unchanged);
  EXPECT_TRUE(unchanged.isEqualTo(ucs));
}

}  // namespace
