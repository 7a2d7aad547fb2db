// Both plug-ins in one host: points measured in the photos reach a
// drawing command of the tools plug-in as typed points.
#include <gtest/gtest.h>

#include <vector>

#include "cad/acad/VexaAcadModule.h"
#include "cad/acad/VxAutoCad.h"
#include "cad/common/AcDbUcs.h"
#include "cad/tools/VexaToolModule.h"
#include "cadhost/arx/arxHeaders.h"
#include "cadhost/editor/Editor.h"
#include "cadhost/modules/ModuleManager.h"
#include "cadhost/testsupport/TestHost.h"
#include "compute/rectify/VxMeasure.h"
#include "core/model/VxPoint.h"

namespace {

class MeasuredPoints : public ::testing::Test {
 protected:
  ~MeasuredPoints() override {
    t.editor().setInputWait({});
    if (t.host().modules().isLoaded("VexaAcad")) {
      t.editor().queue().appendScript("@answer no\n");
      acedArxUnload("VexaAcad");
    }
  }

  // Runs the command; each time it waits for input, the next point is
  // measured (by a digitizer other than the drawing's); when none is left
  // the input ends, which cancels the command.
  void MeasureInto(const char* command, std::vector<VxPoint> points) {
    std::size_t next = 0;
    t.editor().setInputWait([&] {
      if (next == points.size()) return false;
      VxMeasure::GetInstance()->ReceiveDigitzer3dData(points[next++], VxPoint());
      return true;
    });
    t.Run(std::string(command) + "\n");
    t.editor().setInputWait({});
    EXPECT_EQ(next, points.size());
  }

  cadhost::TestHost t;
};

TEST_F(MeasuredPoints, TwoMeasuredPointsDrawOneLineOfTheToolsPlugin) {
  ASSERT_TRUE(t.AddModule(vexatools::ModuleInfo()));
  ASSERT_TRUE(t.AddModule(vexaacad::ModuleInfo()));
  ASSERT_TRUE(t.Run("_VxNewProject\n"));
  vexaacad::VxAutoCad* autoCad = vexaacad::TheAutoCad();
  ASSERT_NE(autoCad, nullptr);
  // A UCS turned and moved: the typed points are UCS coordinates, and the
  // line lands where the points were measured.
  ASSERT_TRUE(t.Run("UCS\n3Punkte\n10,0,0\n10,1,0\n9,0,0\n"));
  ASSERT_TRUE(autoCad->m_bTransferInUcs);
  MeasureInto("VxSingleLine", {VxPoint(1, 12.5, 3.0, 1.25), VxPoint(2, 14.0, -1.0, 2.0)});
  {
    auto line = t.Only<AcDbLine>();
    ASSERT_TRUE(line);
    EXPECT_LT(line->startPoint().distanceTo(AcGePoint3d(12.5, 3.0, 1.25)), 1e-5);
    EXPECT_LT(line->endPoint().distanceTo(AcGePoint3d(14.0, -1.0, 2.0)), 1e-5);
  }
  EXPECT_NE(t.Dump().find(" LINE layer=\"0\" colour=BYLAYER start=12.5,3,1.25 end=14,-1,2\n"), std::string::npos)
      << t.Dump();

  // Typed in world coordinates, the host reads them in the UCS.
  autoCad->m_bTransferInUcs = false;
  MeasureInto("VxSingleLine", {VxPoint(1, 1, 2, 0), VxPoint(2, 1, 5, 0)});
  const std::vector<AcDbObjectId> lines = t.All<AcDbLine>();
  ASSERT_EQ(lines.size(), 2u);
  cadhost::ReadOpened<AcDbLine> line(lines[1]);
  ASSERT_TRUE(line);
  // UCS (x, y) is world (10 - y, x).
  EXPECT_LT(line->startPoint().distanceTo(AcGePoint3d(8, 1, 0)), 1e-5);
  EXPECT_LT(line->endPoint().distanceTo(AcGePoint3d(5, 1, 0)), 1e-5);
}

}  // namespace
