// Picking and selecting: acedEntSel by handle and by point, acedSSGet "X"
// with a filter and interactively, empty selections, the transient
// graphics log of acedGrDraw and acedRedraw.
#include <gtest/gtest.h>

#include "cadhost/arx/arxHeaders.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/testsupport/TestHost.h"

namespace {

// Runs the host's selection calls against a small model space with known contents. The constructor
// appends four entities in a fixed order; a test queues script lines with feed, and the next
// acedEntSel or acedSSGet takes its answers from them, so the feeding has to come first. Names
// that come back are turned into object ids and compared with the fixture's members. Every set
// obtained goes through idsOf, which also frees it.
class SelectionTest : public ::testing::Test {
 protected:
  SelectionTest() {
    line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    face = append(new AcDbFace(AcGePoint3d(0, 5, 0), AcGePoint3d(4, 5, 0), AcGePoint3d(4, 9, 0)));
    auto* pline = new AcDb3dPolyline();
    pline->appendVertex(new AcDb3dPolylineVertex(AcGePoint3d(0, 20, 0)));
    pline->appendVertex(new AcDb3dPolylineVertex(AcGePoint3d(10, 20, 0)));
    polyline = append(pline);
    // Same end points as the first line, so a pick by point cannot tell the two apart by distance.
    twin = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    EXPECT_TRUE(t.AllObjectsClosed());
  }

  // Closes both the entity and the space, so callers keep only the id and reopen the entity
  // through it. The checks are EXPECT because ASSERT needs a function returning void.
  AcDbObjectId append(AcDbEntity* entity) {
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, t.drawing().modelSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
    entity->close();
    space->close();
    return id;
  }

  void feed(const std::string& script) { t.editor().queue().appendScript(script); }
  static std::string hex(AcDbObjectId id) { return cadhost::ObjectAccess::hex(id.handle().value()); }

  // The ids of a selection set, and the set freed.
  static std::vector<AcDbObjectId> idsOf(ads_name set) {
    Adesk::Int32 length = 0;
    EXPECT_EQ(acedSSLength(set, &length), RTNORM);
    std::vector<AcDbObjectId> ids;
    for (Adesk::Int32 i = 0; i < length; ++i) {
      ads_name name;
      EXPECT_EQ(acedSSName(set, i, name), RTNORM);
      AcDbObjectId id;
      acdbGetObjectId(id, name);
      ids.push_back(id);
    }
    // Valid indices end at length - 1: with four entities 0 to 3 succeed and 4 is refused.
    ads_name beyond;
    EXPECT_EQ(acedSSName(set, length, beyond), RTERROR);
    EXPECT_EQ(acedSSFree(set), RTNORM);
    // A freed set's name must be refused, so the caller may only reuse the variable for a new
    // selection.
    EXPECT_EQ(acedSSLength(set, &length), RTERROR);
    return ids;
  }

  cadhost::TestHost t;
  AcDbObjectId line, face, polyline, twin;
};

TEST_F(SelectionTest, EntSelByHandleAndByPoint) {
  const struct {
    std::string token;
    int rc;
    // Null where the call yields no entity; the loop then skips the id and point checks.
    AcDbObjectId* expected;
    AcGePoint3d point;
  } cases[] = {
      {"@pick " + hex(face), RTNORM, &face, {0, 5, 0}},  // its point nearest the UCS origin
      {"@pick 5,0.5,0", RTNORM, &line, {5, 0.5, 0}},     // the line and its twin tie: the lower handle
      {"4.5,7,0", RTNORM, &face, {4.5, 7, 0}},           // a typed point picks too
      {"@pick 5,20.9,0", RTNORM, &polyline, {5, 20.9, 0}},
      {"@pick 5,12,0", RTERROR, nullptr, {}},  // nothing within the aperture
      {"", RTNONE, nullptr, {}},
      {"@esc", RTCAN, nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    feed(c.token + "\n");
    ads_name name{};
    ads_point point{};
    ASSERT_EQ(acedEntSel(nullptr, name, point), c.rc);
    if (!c.expected) continue;
    AcDbObjectId id;
    acdbGetObjectId(id, name);
    EXPECT_EQ(id, *c.expected);
    EXPECT_TRUE(AcGePoint3d(point[0], point[1], point[2]).isEqualTo(c.point));
  }
  EXPECT_NE(t.Transcript().find("Objekt wählen: @pick 5,12,0\n"), std::string::npos);
  // A pick that misses is an ordinary answer, not a script fault, unlike an unknown handle.
  EXPECT_TRUE(t.editor().takeScriptFaults().empty());
}

TEST_F(SelectionTest, EntSelOfAnUnknownHandleIsAScriptFault) {
  feed("@pick 7FF\n");
  ads_name name;
  ads_point point;
  EXPECT_EQ(acedEntSel("Linie wählen: ", name, point), RTERROR);
  EXPECT_EQ(t.editor().takeScriptFaults(), std::vector<std::string>{"no entity with the handle \"7FF\""});
}

TEST_F(SelectionTest, SelectAllWithATypeFilterAndAnEmptySelection) {
  ads_name set;
  ASSERT_EQ(acedSSGet("X", nullptr, nullptr, nullptr, set), RTNORM);
  EXPECT_EQ(idsOf(set), (std::vector<AcDbObjectId>{line, face, polyline, twin}));

  resbuf type{};
  type.restype = 0;
  // The comma separates alternatives, the star is a wildcard and case does not matter. The array
  // is writable because rstring is a plain char pointer.
  char types[] = "3dface,POLY*";
  type.resval.rstring = types;
  ASSERT_EQ(acedSSGet("_X", nullptr, nullptr, &type, set), RTNORM);
  EXPECT_EQ(idsOf(set), (std::vector<AcDbObjectId>{face, polyline}));

  char none[] = "IMAGE";
  type.resval.rstring = none;
  // No match gives RTERROR instead of an empty set, so there is nothing to free.
  EXPECT_EQ(acedSSGet("X", nullptr, nullptr, &type, set), RTERROR);

  resbuf layer{};
  layer.restype = 8;
  char other[] = "VEXAMETRIC_10";
  layer.resval.rstring = other;
  EXPECT_EQ(acedSSGet("X", nullptr, nullptr, &layer, set), RTERROR);
  resbuf colour{};
  colour.restype = 62;
  EXPECT_EQ(acedSSGet("X", nullptr, nullptr, &colour, set), RTERROR);  // a group this host does not filter by
  // Holds only if the failed calls left no set behind and idsOf freed the others.
  EXPECT_EQ(t.editor().selections().count(), 0);
}

TEST_F(SelectionTest, InteractiveSelection) {
  const struct {
    std::string script;
    int rc;
    std::vector<AcDbObjectId> ids;
  } cases[] = {
      {"@select all\n", RTNORM, {line, face, polyline, twin}},
      {"@select type=LINE\n", RTNORM, {line, twin}},
      {"@select " + hex(polyline) + " " + hex(line) + " " + hex(polyline) + "\n", RTNORM, {polyline, line}},
      {"@pick 2,6,0\n@pick 100,100,0\n@pick 2,20,0\n\n", RTNORM, {face, polyline}},
      {"\n", RTERROR, {}},  // nothing selected
      {"@pick 2,6,0\n@esc\n", RTCAN, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    feed(c.script);
    ads_name set;
    ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, nullptr, set), c.rc);
    if (c.rc == RTNORM) {
      EXPECT_EQ(idsOf(set), c.ids);
    }
  }
  EXPECT_NE(t.Transcript().find("Objekte wählen: @pick 100,100,0\n0 gefunden\n"), std::string::npos);
  EXPECT_EQ(t.editor().selections().count(), 0);

  // The caller's filter holds for the interactive selection too.
  resbuf type{};
  type.restype = 0;
  char faces[] = "3DFACE";
  type.resval.rstring = faces;
  feed("@select all\n");
  ads_name set;
  ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, &type, set), RTNORM);
  EXPECT_EQ(idsOf(set), std::vector<AcDbObjectId>{face});
}

TEST_F(SelectionTest, GrDrawAndRedrawAreLoggedAndRedrawHighlights) {
  const ads_point a{0, 0, 0}, b{1, 2.5, 0};
  EXPECT_EQ(acedGrDraw(a, b, -1, 0), RTNORM);
  ads_name name;
  acdbGetAdsName(name, line);
  EXPECT_EQ(acedRedraw(name, 3), RTNORM);
  {
    // Scoped so that this read access ends before the next redraw changes the same line.
    const auto opened = cadhost::ReadOpened<AcDbLine>(line);
    EXPECT_TRUE(opened->isHighlighted());
  }
  EXPECT_EQ(acedRedraw(name, 4), RTNORM);
  EXPECT_EQ(acedRedraw(nullptr, 1), RTNORM);
  // The log keeps call order, and a null name is logged as "all".
  EXPECT_EQ(t.GrDrawLog(),
            (std::vector<std::string>{"grdraw 0,0,0 1,2.5,0 color=-1 highlight=0", "redraw " + hex(line) + " mode=3",
                                      "redraw " + hex(line) + " mode=4", "redraw all mode=1"}));
  const auto opened = cadhost::ReadOpened<AcDbLine>(line);
  EXPECT_FALSE(opened->isHighlighted());
}

}  // namespace
