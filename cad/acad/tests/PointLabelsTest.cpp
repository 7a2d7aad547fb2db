// Point labels in the drawing: points with and without labels, the text
// height, UCS coordinates in the labels, the plane and view alignment with
// the fallback for an unreadable view, colours, layers and line breaks.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cad/acad/AcDbPointLabels.h"
#include "cad/acad/VxAcadCommands.h"
#include "cad/acad/tests/AcadTestSupport.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cad/common/AcDbUcs.h"
#include "cadhost/arx/dbtext.h"
#include "compute/project/VxProject.h"
#include "core/model/VxPointList.h"
#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/measure/VxMeasureGUI.h"

using acadtest::AcadHost;
using cadhost::ReadOpened;

namespace {

// Tokens are added in list order, which is the order their pieces take in the label; an empty list
// stands for points drawn without text.
VxCadPointTextTokenSequenz Sequence(std::initializer_list<VxCadPointTextToken> tokens) {
  VxCadPointTextTokenSequenz sequence;
  for (const VxCadPointTextToken& token : tokens) sequence.Add(token);
  return sequence;
}

// An enumerator picks this overload and a quoted string the next, so one list can mix token codes
// with literal text.
VxCadPointTextToken T(ePtToken code) { return VxCadPointTextToken(code); }
VxCadPointTextToken T(const char* text) { return VxCadPointTextToken(std::string(text)); }

// Two points in a list of their own, outside any project: 7 is plain and unselected, 8 is selected
// and coloured. The tests call the export directly on this list and need no Load(); only the last
// test goes through the module's command.
class PointLabels : public AcadHost {
 protected:
  PointLabels() {
    points.Add(new VxPoint(7, 1, 2, 3));
    auto* selected = new VxPoint(8, 4, 5, 6);
    // The flag that onlySelected filters by, so a selected-only export yields point 8 alone.
    selected->SetFlag(0x1);
    selected->Color = 0x563412;  // red 0x12, green 0x34, blue 0x56
    points.Add(selected);
  }

  // Runs the export inside a host command and returns its point count. The lambda refers to this
  // call's locals, so "Labels" must not be run again after the return; each call registers it
  // anew. A null layer and height 0 leave both choices to the export.
  unsigned Export(const VxCadPointTextTokenSequenz& sequence, bool onlySelected = false,
                  AcDbObjectId layer = AcDbObjectId::kNull, double height = 0, std::function<void()> before = {}) {
    unsigned count = 0;
    t.AddCommand("Labels", [&] {
      // Runs in the same command just before the export, so the UCS, view or text size it sets is
      // what the export finds.
      if (before) before();
      count = vexaacad::ExportPointLabelsToCad(&points, sequence, onlySelected, layer, height);
    });
    EXPECT_TRUE(t.Run("Labels\n"));
    return count;
  }

  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    // The string is copied while the opened text still exists; the temporary closes at the end of
    // the statement.
    for (const AcDbObjectId id : t.All<AcDbText>()) texts.push_back(ReadOpened<AcDbText>(id)->textStringConst());
    return texts;
  }

  VxPointList points;
};

TEST_F(PointLabels, PointsWithoutLabelsAndLabelsThatFormatEmpty) {
  struct Case {
    const char* name;
    VxCadPointTextTokenSequenz sequence;
    bool onlySelected;
    unsigned points;
  };
  const Case cases[] = {
      {"no tokens", Sequence({}), false, 2},
      {"only selected", Sequence({}), true, 1},
      // A switch alone formats to an empty label.
      {"empty label", Sequence({T(ePtTokWieBKS)}), false, 2},
  };
  // The cases share one drawing, so points are counted as a difference; texts can be checked
  // outright because no case may create one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = t.All<AcDbPoint>().size();
    EXPECT_EQ(Export(c.sequence, c.onlySelected), c.points);
    EXPECT_EQ(t.All<AcDbPoint>().size() - before, c.points);
    EXPECT_TRUE(t.All<AcDbText>().empty());
  }
}

TEST_F(PointLabels, TheLabelsShowUcsCoordinatesWhileTheEntitiesStayAtTheirWorldPositions) {
  // The UCS turned 90 degrees about z: its x axis is world y.
  AcGeMatrix3d ucs;
  // With these axes UCS x is world y and UCS y is minus world x, so (1, 2, 3) reads 2, -1, 3 and
  // (4, 5, 6) reads 5, -4, 6. The last token stays in world coordinates and shows 1 and 4.
  ucs.setCoordSystem(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1));
  const auto sequence = Sequence(
      {T(ePtTokPtNr), T(" "), T(ePtTokBksX), T(" "), T(ePtTokBksY), T(" "), T(ePtTokBksZ), T(" / "), T(ePtTokWksX)});
  EXPECT_EQ(Export(sequence, false, AcDbObjectId::kNull, 0, [&] { AcDbSetCurrentUcs(ucs); }), 2u);
  const std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "7 2.00 -1.00 3.00 / 1.00");
  EXPECT_EQ(texts[1], "8 5.00 -4.00 6.00 / 4.00");
  const std::vector<AcDbObjectId> pointIds = t.All<AcDbPoint>();
  ASSERT_EQ(pointIds.size(), 2u);
  EXPECT_TRUE(ReadOpened<AcDbPoint>(pointIds[0])->position().isEqualTo(AcGePoint3d(1, 2, 3)));
  ReadOpened<AcDbText> text(t.All<AcDbText>()[1]);
  EXPECT_TRUE(text->position().isEqualTo(AcGePoint3d(4, 5, 6)));
  // In the world system, unturned.
  EXPECT_TRUE(text->normal().isEqualTo(AcGeVector3d(0, 0, 1)));
  EXPECT_EQ(text->rotation(), 0.0);
}

TEST_F(PointLabels, TheTextHeightIsTheGivenOneOrTheDrawingsTextSize) {
  const auto sequence = Sequence({T(ePtTokPtNr)});
  // Height 0 takes the drawing's 2.5. That size still applies in the second export, where the
  // explicit 4.0 must win. Each call exports only point 8, hence two texts in all.
  Export(sequence, true, AcDbObjectId::kNull, 0, [&] { t.drawing().setTextsize(2.5); });
  Export(sequence, true, AcDbObjectId::kNull, 4.0);
  const std::vector<AcDbObjectId> texts = t.All<AcDbText>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(ReadOpened<AcDbText>(texts[0])->height(), 2.5);
  EXPECT_EQ(ReadOpened<AcDbText>(texts[1])->height(), 4.0);
}

TEST_F(PointLabels, TheAlignmentSwitchesPutTheTextInTheUcsPlaneOrFacingTheView) {
  // A front UCS: x along world x, y along world z, z towards the viewer
  // (world -y).
  AcGeMatrix3d front;
  front.setCoordSystem(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(0, -1, 0));
  struct Case {
    const char* name;
    ePtToken alignment;
    bool readableView;
    AcGeVector3d normal;
    // NaN marks the case judged by the text's up direction instead of by an angle.
    double rotation;
  };
  // The view looks from +x, turned by a quarter: up is world -y.
  const Case cases[] = {
      {"UCS plane", ePtTokWieBKS, true, AcGeVector3d(0, -1, 0), 0.0},
      {"view", ePtTokWieAnsicht, true, AcGeVector3d(1, 0, 0), std::nan("")},
      {"unreadable view", ePtTokWieAnsicht, false, AcGeVector3d(0, -1, 0), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = t.All<AcDbText>().size();
    Export(Sequence({T(c.alignment), T(ePtTokPtNr)}), true, AcDbObjectId::kNull, 0, [&] {
      AcDbSetCurrentUcs(front);
      cadhost::ViewportRecord& view = t.editor().viewport();
      view.position = AcGePoint3d(10, 0, 0);
      view.target = AcGePoint3d(0, 0, 0);
      view.up = AcGeVector3d(0, -1, 0);
      // Number 7 makes the view unreadable for the export, which then falls back to the UCS plane:
      // the expected normal is the same as in the first case.
      view.number = c.readableView ? 2 : 7;
    });
    // Put back once the export has run, so the unreadable number does not outlive its case.
    t.editor().viewport().number = 2;
    const std::vector<AcDbObjectId> texts = t.All<AcDbText>();
    ASSERT_EQ(texts.size(), before + 1);
    // Texts of earlier cases stay in the drawing; the newest is the last.
    ReadOpened<AcDbText> text(texts.back());
    EXPECT_STREQ(text->textStringConst(), "8");
    EXPECT_TRUE(text->normal().isEqualTo(c.normal))
        << text->normal().x << " " << text->normal().y << " " << text->normal().z;
    AcGeVector3d xAxis, yAxis;
    // A text's rotation counts from the arbitrary x axis of its normal, not from the UCS, so the
    // reading direction is rebuilt in world coordinates. For normal (1, 0, 0) those axes are world
    // y and z; up along -y then needs reading along +z, a quarter turn.
    AcGeArbitraryAxis(text->normal(), xAxis, yAxis);
    const AcGeVector3d reading = xAxis * std::cos(text->rotation()) + yAxis * std::sin(text->rotation());
    if (std::isnan(c.rotation)) {
      // Upright in the view: the text's up direction is the view's up.
      EXPECT_TRUE(text->normal().crossProduct(reading).isEqualTo(AcGeVector3d(0, -1, 0)));
    } else if (c.readableView) {
      // Reading along the UCS x axis (world x).
      EXPECT_TRUE(reading.isEqualTo(AcGeVector3d(1, 0, 0)));
    } else {
      EXPECT_NEAR(text->rotation(), c.rotation, 1e-12);
    }
  }
}

TEST_F(PointLabels, ColouredPointsTakeTheirColourAndALayerGoesToPointAndText) {
  AcDbObjectId layer;
  // The layer is fetched inside a command too, and its id is kept for the export that follows.
  t.AddCommand("Layer", [&] { layer = AcDbGetMainLayer(); });
  ASSERT_TRUE(t.Run("Layer\n"));
  ASSERT_FALSE(layer.isNull());
  Export(Sequence({T(ePtTokPtNr), T("\n"), T("b")}), false, layer);
  const std::vector<AcDbObjectId> pointIds = t.All<AcDbPoint>();
  ASSERT_EQ(pointIds.size(), 2u);
  ReadOpened<AcDbPoint> plain(pointIds[0]), coloured(pointIds[1]);
  // No colour was set on point 7, so its entity keeps the layer's colour.
  EXPECT_TRUE(plain->color().isByLayer());
  ASSERT_TRUE(coloured->color().isByColor());
  EXPECT_EQ(coloured->color().red(), 0x12);
  EXPECT_EQ(coloured->color().green(), 0x34);
  EXPECT_EQ(coloured->color().blue(), 0x56);
  EXPECT_EQ(plain->layerId(), layer);
  for (const AcDbObjectId id : t.All<AcDbText>()) EXPECT_EQ(ReadOpened<AcDbText>(id)->layerId(), layer);
  // The label's line break as the drawing's paragraph break.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"7\\Pb", "8\\Pb"}));
}

}  // namespace

namespace {

// "VxHoleCOO" labels the measuring object's project's object points with
// the stored label form at the drawing's text size.
TEST_F(PointLabels, TheCommandLabelsTheProjectsObjectPointsWithTheStoredForm) {
  ASSERT_TRUE(Load());
  VxCadPointTextTokenSequenz stored = Sequence({T(ePtTokPtNr)});
  // Must be stored before the command runs, since the command takes its label form from this
  // entry.
  stored.SaveToRegistry("VexaPointString");
  ASSERT_NE(CVexaAppBaseStatic::OpenVexaDocument(CopySample()), nullptr);
  const VxProject* project = CVexaAppBaseStatic::GetMeasureObject()->GetProject();
  ASSERT_NE(project, nullptr);
  const int count = project->GetCooList()->Count();
  ASSERT_GT(count, 0);
  t.drawing().setTextsize(1.25);
  std::size_t mark = Mark();
  // The empty line answers the command's prompt with its default, which labels all points; the
  // count is then printed on a line of its own.
  ASSERT_TRUE(t.Run("VxHoleCOO\n\n"));
  EXPECT_NE(Since(mark).find("\n" + std::to_string(count) + "\n"), std::string::npos) << Since(mark);
  EXPECT_EQ(t.All<AcDbPoint>().size(), std::size_t(count));
  const std::vector<AcDbObjectId> texts = t.All<AcDbText>();
  ASSERT_EQ(texts.size(), std::size_t(count));
  EXPECT_EQ(ReadOpened<AcDbText>(texts[0])->height(), 1.25);
  // The point number is the point's name where it has one.
  EXPECT_STREQ(ReadOpened<AcDbText>(texts[0])->textStringConst(), project->GetCooList()->First()->GetName());
  // None of them is selected.
  mark = Mark();
  // The keyword restricts the export to selected points. It prints 0, and the number of points in
  // the drawing stays at that of the first run.
  ASSERT_TRUE(t.Run("VxHoleCOO\nSelektierte\n"));
  EXPECT_NE(Since(mark).find("\n0\n"), std::string::npos) << Since(mark);
  EXPECT_EQ(t.All<AcDbPoint>().size(), std::size_t(count));
}

}  // namespace
