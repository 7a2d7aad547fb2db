// The common part of entities, the point and the line: layer, colour,
// linetype, visibility, highlighting, transformation and copies.
#include "CadHostTestSupport.h"

namespace {

using EntityTest = CadHostTest;

// The layer and linetype come from the host's current drawing although the line belongs to no
// database yet. Colour 256 means by layer. Appending hands over the object itself, not a copy, so
// the test must not delete the line afterwards.
TEST_F(EntityTest, NewEntitiesTakeTheDrawingsDefaults) {
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  EXPECT_EQ(line->database(), nullptr);
  EXPECT_TRUE(line->objectId().isNull());
  EXPECT_EQ(line->layerId(), db().clayer());
  EXPECT_EQ(line->linetypeId(), db().byLayerLinetype());
  EXPECT_EQ(line->colorIndex(), 256);
  EXPECT_EQ(line->visibility(), AcDb::kVisible);
  const AcDbObjectId id = append(line);
  AcDbLine* stored = nullptr;
  ASSERT_EQ(acdbOpenObject(stored, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(stored, line) << "the drawing keeps the appended object itself";
  EXPECT_EQ(stored->blockId(), db().modelSpaceId());
  EXPECT_EQ(stored->ownerId(), db().modelSpaceId());
  stored->close();
}

// With the host gone there is no current drawing to take defaults from, so the layer stays null
// until appendAcDbEntity() fills it from the database that receives the point. The point is still
// open after that call, and both objects are closed before the local database is destroyed at the
// end of the scope.
TEST_F(EntityTest, EntityWithoutHostGetsItsDefaultsOnAppend) {
  host.reset();
  auto* point = new AcDbPoint(AcGePoint3d(1, 2, 3));
  EXPECT_TRUE(point->layerId().isNull());
  AcDbDatabase side;
  AcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(acdbOpenObject(space, side.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(space->appendAcDbEntity(point), Acad::eOk);
  EXPECT_EQ(point->layerId(), side.clayer());
  EXPECT_EQ(point->linetypeId(), side.byLayerLinetype());
  point->close();
  space->close();
}

TEST_F(EntityTest, LayersAndLinetypesByNameWithoutCase) {
  addLayer("Walls");
  auto* line = new AcDbLine();
  EXPECT_EQ(line->setLayer("WALLS"), Acad::eOk);
  // layer() and linetype() return a string that belongs to the caller, so each result is released
  // before the variable is used again.
  ACHAR* name = line->layer();
  EXPECT_STREQ(name, "Walls") << "the name keeps its case";
  acutDelString(name);
  EXPECT_EQ(line->setLayer("Roof"), Acad::eKeyNotFound);
  EXPECT_EQ(line->setLinetype("continuous"), Acad::eOk);
  name = line->linetype();
  EXPECT_STREQ(name, "CONTINUOUS");
  acutDelString(name);
  EXPECT_EQ(line->setLinetype("DASHED"), Acad::eKeyNotFound);
  // The id is valid but names a linetype record, so it is turned down as wrong input and not as a
  // key that was not found.
  EXPECT_EQ(line->setLayer(db().continuousLinetype()), Acad::eInvalidInput) << "not a layer";
  // This line was not appended to a drawing, so the test still owns it.
  delete line;

  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db().getLayerTable(layers), Acad::eOk);
  AcDbLayerTableRecord* walls = nullptr;
  ASSERT_EQ(layers->getAt("wALLS", walls, AcDb::kForRead), Acad::eOk);
  // Unlike layer(), this fills a const pointer that the test does not release, and it is read
  // before the record is closed.
  const ACHAR* stored = nullptr;
  walls->getName(stored);
  EXPECT_STREQ(stored, "Walls");
  EXPECT_EQ(walls->linetypeObjectId(), db().continuousLinetype()) << "a new layer's linetype";
  walls->close();
  EXPECT_TRUE(layers->has("0"));
  layers->close();
}

TEST_F(EntityTest, ColourVisibilityAndHighlight) {
  auto* point = new AcDbPoint();
  struct Case {
    Adesk::UInt16 index;
    Acad::ErrorStatus expected;
    Adesk::UInt16 after;
  };
  // The cases run in order on one point. 0 means by block and 256 by layer; 300 is out of range
  // and must leave the 256 of the case before it in place.
  const Case cases[] = {{1, Acad::eOk, 1}, {0, Acad::eOk, 0}, {256, Acad::eOk, 256}, {300, Acad::eInvalidInput, 256}};
  for (const Case& c : cases) {
    EXPECT_EQ(point->setColorIndex(c.index), c.expected) << c.index;
    EXPECT_EQ(point->colorIndex(), c.after) << c.index;
  }
  // Setting an RGB colour takes the place of the colour number, so the colour then reports itself
  // as by colour.
  AcCmColor orange;
  orange.setRGB(255, 128, 0);
  point->setColor(orange);
  EXPECT_TRUE(point->color().isByColor());
  EXPECT_EQ(point->color().green(), 128);
  point->setVisibility(AcDb::kInvisible);
  EXPECT_EQ(point->visibility(), AcDb::kInvisible);
  const AcDbObjectId id = append(point);

  AcDbEntity* entity = nullptr;
  // Open for read is enough for drawing and highlighting.
  ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(entity->draw(), Acad::eOk);
  EXPECT_EQ(entity->highlight(), Acad::eOk);
  EXPECT_TRUE(entity->isHighlighted());
  // The null subentity stands for the whole entity, the same as highlight() without arguments
  // above.
  EXPECT_EQ(entity->unhighlight(kNullSubent, false), Acad::eOk);
  EXPECT_FALSE(entity->isHighlighted());
  entity->close();
}

TEST_F(EntityTest, TransformAndCloneKeepEveryProperty) {
  addLayer("Axes");
  auto* line = new AcDbLine(AcGePoint3d(1, 0, 0), AcGePoint3d(2, 0, 0));
  line->setLayer("Axes");
  line->setColorIndex(3);
  line->setLinetype("CONTINUOUS");
  line->setVisibility(AcDb::kInvisible);
  // Registered first, because setXData() accepts data only under a known application name.
  acdbRegApp("VEXA");
  resbuf* xdata = acutNewRb(AcDb::kDxfRegAppName);
  acutNewString("VEXA", xdata->resval.rstring);
  xdata->rbnext = acutNewRb(AcDb::kDxfXdInteger16);
  xdata->rbnext->resval.rint = 7;
  ASSERT_EQ(line->setXData(xdata), Acad::eOk);
  // The entity keeps its own copy of the data, so the chain built here is still the test's to
  // release.
  acutRelRb(xdata);
  const AcDbObjectId id = append(line);

  AcDbLine* stored = nullptr;
  ASSERT_EQ(acdbOpenObject(stored, id, AcDb::kForWrite), Acad::eOk);
  // A quarter turn about Z takes (1,0,0) to (0,1,0) and (2,0,0) to (0,2,0). The comparison uses a
  // tolerance because the cosine of M_PI / 2 is not exactly zero in floating point.
  ASSERT_EQ(stored->transformBy(AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis)), Acad::eOk);
  EXPECT_TRUE(stored->startPoint().isEqualTo(AcGePoint3d(0, 1, 0), AcGeTol()));
  EXPECT_TRUE(stored->endPoint().isEqualTo(AcGePoint3d(0, 2, 0), AcGeTol()));
  AcDbVoidPtrArray pieces;
  // A line has no simpler parts, so explode() reports that and leaves the array empty.
  EXPECT_EQ(stored->explode(pieces), Acad::eNotApplicable);
  EXPECT_TRUE(pieces.isEmpty());

  // The clone carries the turned geometry and the properties but neither a database nor an id. It
  // belongs to the test until append() puts it into the drawing, where it gets an id of its own.
  auto* copy = AcDbLine::cast(stored->clone());
  stored->close();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->database(), nullptr);
  EXPECT_TRUE(copy->objectId().isNull());
  EXPECT_EQ(copy->startPoint(), AcGePoint3d(0, 1, 0));
  EXPECT_EQ(copy->colorIndex(), 3);
  EXPECT_EQ(copy->visibility(), AcDb::kInvisible);
  EXPECT_EQ(copy->linetypeId(), db().continuousLinetype());
  ACHAR* layer = copy->layer();
  EXPECT_STREQ(layer, "Axes");
  acutDelString(layer);
  // xData() returns a new chain that the caller releases. The first buffer holds the application
  // name, so the 7 is in the second.
  resbuf* copied = copy->xData("VEXA");
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied->rbnext, nullptr);
  EXPECT_EQ(copied->rbnext->resval.rint, 7);
  acutRelRb(copied);
  const AcDbObjectId copyId = append(copy);
  EXPECT_NE(copyId, id);

  auto* point = new AcDbPoint(AcGePoint3d(1, 2, 3));
  // Scaling by 2 about (1,1,1) doubles the distance from that point: y becomes 1 + 2 * (2 - 1) = 3
  // and z becomes 1 + 2 * (3 - 1) = 5, while x stays at 1.
  point->transformBy(AcGeMatrix3d::scaling(2, AcGePoint3d(1, 1, 1)));
  EXPECT_EQ(point->position(), AcGePoint3d(1, 3, 5));
  auto* pointCopy = AcDbPoint::cast(point->clone());
  EXPECT_EQ(pointCopy->position(), point->position());
  // Neither point went into a drawing, so both are deleted here.
  delete pointCopy;
  delete point;
}

// The line can live on the stack because it is not added to a database. A cast to an unrelated
// class gives null, and one to a base class gives the same object.
TEST_F(EntityTest, RuntimeClasses) {
  AcDbLine line;
  EXPECT_STREQ(line.isA()->name(), "AcDbLine");
  EXPECT_STREQ(line.isA()->dxfName(), "LINE");
  EXPECT_TRUE(line.isKindOf(AcDbCurve::desc()));
  EXPECT_TRUE(line.isKindOf(AcDbEntity::desc()));
  EXPECT_FALSE(line.isKindOf(AcDbPoint::desc()));
  EXPECT_EQ(AcDbPoint::cast(&line), nullptr);
  EXPECT_EQ(AcDbEntity::cast(&line), &line);
  EXPECT_STREQ(AcDbPoint::desc()->dxfName(), "POINT");
}

}  // namespace
