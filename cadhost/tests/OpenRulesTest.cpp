// Opening objects: one writer or many readers, erased objects, locked
// layers, wrong kinds and stale ids; and the ownership of objects that an
// append refused.
#include "CadHostTestSupport.h"

namespace {

using OpenRulesTest = CadHostTest;

TEST_F(OpenRulesTest, OneWriterOrManyReaders) {
  // The one point serves all four cases, so each of them has to close it completely before the
  // next begins.
  const AcDbObjectId id = appendPoint(1, 2, 3);
  struct Case {
    const char* name;
    AcDb::OpenMode held, wanted;
    Acad::ErrorStatus expected;
  };
  const Case cases[] = {
      {"read then read", AcDb::kForRead, AcDb::kForRead, Acad::eOk},
      {"read then write", AcDb::kForRead, AcDb::kForWrite, Acad::eWasOpenForRead},
      {"write then read", AcDb::kForWrite, AcDb::kForRead, Acad::eWasOpenForWrite},
      {"write then write", AcDb::kForWrite, AcDb::kForWrite, Acad::eWasOpenForWrite},
  };
  for (const Case& c : cases) {
    AcDbObject* first = nullptr;
    ASSERT_EQ(acdbOpenObject(first, id, c.held), Acad::eOk) << c.name;
    AcDbObject* second = nullptr;
    EXPECT_EQ(acdbOpenObject(second, id, c.wanted), c.expected) << c.name;
    if (c.expected == Acad::eOk) {
      EXPECT_EQ(second, first) << "an open returns the stored object";
      // Two opens of the same object need two closes, although both pointers are equal. A refused
      // open adds nothing to close.
      second->close();
    } else
      EXPECT_EQ(second, nullptr) << c.name;
    EXPECT_EQ(first->close(), Acad::eOk);
    // One close too many is refused, which proves that the object was fully closed before.
    EXPECT_EQ(first->close(), Acad::eNotOpenForRead) << c.name << ": every open was ended";
  }
  EXPECT_EQ(host->reportOpenObjects(), 0);
}

TEST_F(OpenRulesTest, StatusesOfIdsAndKinds) {
  const AcDbObjectId point = appendPoint(0, 0, 0);
  AcDbObject* object = nullptr;
  EXPECT_EQ(acdbOpenObject(object, AcDbObjectId::kNull, AcDb::kForRead), Acad::eNullObjectId);

  AcDbLine* line = nullptr;
  // The id is valid, but the object is a point. The typed open checks the class and leaves the
  // pointer null.
  EXPECT_EQ(acdbOpenObject(line, point, AcDb::kForRead), Acad::eNotThatKindOfClass);
  EXPECT_EQ(line, nullptr);
  AcDbEntity* entity = nullptr;
  // A layer table is an object but no entity, so this open has a status of its own.
  EXPECT_EQ(acdbOpenAcDbEntity(entity, db().layerTableId(), AcDb::kForRead), Acad::eNotAnEntity);
  EXPECT_EQ(host->reportOpenObjects(), 0) << "a refused kind leaves nothing open";

  AcDbObjectId unknown;
  // An id far beyond those handed out so far: it names no object in the drawing.
  unknown.setFromOldId(point.asOldId() + 100000);
  EXPECT_EQ(acdbOpenObject(object, unknown, AcDb::kForRead), Acad::eUnknownHandle);

  AcDbObjectId stale;
  {
    // The side drawing is destroyed at the end of the block while the id lives on. Opening such an
    // id has to fail with a status and must not reach the freed drawing.
    AcDbDatabase side;
    stale = side.modelSpaceId();
    ASSERT_EQ(acdbOpenObject(object, stale, AcDb::kForRead), Acad::eOk);
    object->close();
  }
  EXPECT_EQ(acdbOpenObject(object, stale, AcDb::kForRead), Acad::eNoDatabase);
  EXPECT_FALSE(stale.isValid());
}

TEST_F(OpenRulesTest, ReadersAreCounted) {
  const AcDbObjectId id = appendPoint(0, 0, 0);
  AcDbObject* object = nullptr;
  AcDbObject* opened = nullptr;
  int count = 0;
  // The bound of 1000 ends the loop should no limit apply. opened keeps the pointer of the last
  // successful open for the closes below.
  while (acdbOpenObject(object, id, AcDb::kForRead) == Acad::eOk && count < 1000) {
    opened = object;
    ++count;
  }
  // 255 readers fit, and the 256th is refused with a status of its own.
  EXPECT_EQ(count, 255);
  EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eAtMaxReaders);
  // There must be as many closes as successful opens. A single reader left over would make the
  // write open below fail.
  for (int i = 0; i < count; ++i) EXPECT_EQ(opened->close(), Acad::eOk);
  EXPECT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
  object->close();
}

TEST_F(OpenRulesTest, UpgradeAndDowngrade) {
  const AcDbObjectId id = appendPoint(0, 0, 0);
  AcDbObject *a = nullptr, *b = nullptr;
  ASSERT_EQ(acdbOpenObject(a, id, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eOk);
  // An upgrade needs a to be the only reader. As soon as b is closed, the same call succeeds.
  EXPECT_EQ(a->upgradeOpen(), Acad::eWasOpenForRead);
  b->close();
  EXPECT_EQ(a->upgradeOpen(), Acad::eOk);
  EXPECT_TRUE(a->isWriteEnabled());
  EXPECT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eWasOpenForWrite);
  // The downgrade turns the writer into a reader without closing it, so a second reader is
  // admitted again.
  EXPECT_EQ(a->downgradeOpen(), Acad::eOk);
  EXPECT_EQ(acdbOpenObject(b, id, AcDb::kForRead), Acad::eOk);
  b->close();
  a->close();
}

TEST_F(OpenRulesTest, LockedLayerRefusesWriteOpensOfItsEntities) {
  const AcDbObjectId layer = addLayer("Fixed");
  auto* point = new AcDbPoint(AcGePoint3d(1, 1, 1));
  // "fixed" finds the layer "Fixed", as layer names are matched without regard to case.
  ASSERT_EQ(point->setLayer("fixed"), Acad::eOk);
  const AcDbObjectId id = append(point);
  // The layer is locked only after the point was appended to it, so the lock meets an entity that
  // already exists.
  ASSERT_EQ(change<AcDbLayerTableRecord>(layer, [](auto& l) { l.setIsLocked(true); }), Acad::eOk);

  AcDbEntity* entity = nullptr;
  EXPECT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForWrite), Acad::eOnLockedLayer);
  ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForRead), Acad::eOk);
  // The lock is checked on upgrading too. Otherwise a read open followed by an upgrade would get
  // round it.
  EXPECT_EQ(entity->upgradeOpen(), Acad::eOnLockedLayer);
  entity->close();

  ASSERT_EQ(change<AcDbLayerTableRecord>(layer, [](auto& l) { l.setIsLocked(false); }), Acad::eOk);
  EXPECT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForWrite), Acad::eOk);
  entity->close();
}

TEST_F(OpenRulesTest, EraseAndUnerase) {
  const AcDbObjectId first = appendPoint(1, 0, 0);
  const AcDbObjectId second = appendPoint(2, 0, 0);
  AcDbObject* object = nullptr;

  ASSERT_EQ(acdbOpenObject(object, first, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(object->erase(), Acad::eNotOpenForWrite) << "erasing needs a write open";
  object->close();

  ASSERT_EQ(change<AcDbEntity>(first, [](auto& e) { EXPECT_EQ(e.erase(), Acad::eOk); }), Acad::eOk);
  EXPECT_TRUE(first.isErased());
  EXPECT_EQ(acdbOpenObject(object, first, AcDb::kForRead), Acad::eWasErased);
  // The last argument allows erased objects to be opened. Without it the same open has just been
  // refused.
  ASSERT_EQ(acdbOpenObject(object, first, AcDb::kForRead, true), Acad::eOk);
  EXPECT_TRUE(object->isErased());
  object->close();

  // Iteration skips the erased entity unless asked for it.
  AcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(acdbOpenObject(space, db().modelSpaceId(), AcDb::kForRead), Acad::eOk);
  // The flag goes to both newIterator and step, because either could land on an erased entity.
  // Only ids are collected, so the entities need not be opened.
  auto ids = [&](bool skipDeleted) {
    AcDbObjectIdArray found;
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it, true, skipDeleted);
    for (; !it->done(); it->step(true, skipDeleted)) {
      AcDbObjectId id;
      it->getEntityId(id);
      found.append(id);
    }
    delete it;
    return found;
  };
  EXPECT_EQ(ids(true).length(), 1);
  EXPECT_EQ(ids(true)[0], second);
  EXPECT_EQ(ids(false).length(), 2);

  // erase(false) brings it back, in its old place.
  ASSERT_EQ(acdbOpenObject(object, first, AcDb::kForWrite, true), Acad::eOk);
  // The block is still open for read at this point. Bringing the entity back takes a write open of
  // the entity alone.
  EXPECT_EQ(object->erase(false), Acad::eOk);
  object->close();
  EXPECT_FALSE(first.isErased());
  EXPECT_EQ(ids(true).length(), 2);
  // The point stands before the second one again, so erasing had kept its place in the block.
  EXPECT_EQ(ids(true)[0], first);
  space->close();
}

TEST_F(OpenRulesTest, ErasingAnObjectErasesItsExtensionDictionary) {
  const AcDbObjectId id = appendPoint(0, 0, 0);
  AcDbObjectId dict;
  ASSERT_EQ(change<AcDbEntity>(id,
                               [&](auto& e) {
                                 EXPECT_EQ(e.createExtensionDictionary(), Acad::eOk);
                                 // An object has one extension dictionary, so a second request is
                                 // refused and the first dictionary stays.
                                 EXPECT_EQ(e.createExtensionDictionary(), Acad::eAlreadyInDb);
                                 dict = e.extensionDictionary();
                                 EXPECT_EQ(e.erase(), Acad::eOk);
                               }),
            Acad::eOk);
  EXPECT_TRUE(dict.isErased());
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite, true), Acad::eOk);
  // Bringing the owner back brings its dictionary back as well, without opening the dictionary.
  object->erase(false);
  object->close();
  EXPECT_FALSE(dict.isErased());
}

TEST_F(OpenRulesTest, RefusedAppendLeavesTheEntityWithTheCaller) {
  AcDbBlockTableRecord* space = nullptr;
  // Opened for read on purpose: appending changes the block and needs a write open.
  ASSERT_EQ(acdbOpenObject(space, db().modelSpaceId(), AcDb::kForRead), Acad::eOk);
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  AcDbObjectId id;
  EXPECT_EQ(space->appendAcDbEntity(id, line), Acad::eNotOpenForWrite);
  // A refused append leaves the id null and the line without a drawing, so the line can be offered
  // again further down.
  EXPECT_TRUE(id.isNull());
  EXPECT_EQ(line->database(), nullptr);
  EXPECT_EQ(space->appendAcDbEntity(id, nullptr), Acad::eNullEntityPointer);
  space->close();

  // Appended already: a second append refuses it, the first stays valid.
  const AcDbObjectId appended = append(new AcDbPoint());
  AcDbEntity* resident = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(resident, appended, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(acdbOpenObject(space, db().modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  // The entity is resident already, which is refused even though the block is now open for write.
  EXPECT_EQ(space->appendAcDbEntity(resident), Acad::eAlreadyInDb);
  space->close();
  resident->close();

  // A block without drawing: the caller still owns the entity.
  AcDbBlockTableRecord loose;
  EXPECT_EQ(loose.appendAcDbEntity(line), Acad::eNotInDatabase);
  delete line;  // the caller's to delete (the sanitizer build checks it)

  // The plug-ins' clean-up after a failed append: erase and close delete
  // the non-resident entity.
  auto* orphan = new AcDbLine();
  EXPECT_EQ(orphan->erase(), Acad::eOk);
  EXPECT_EQ(orphan->close(), Acad::eOk);
  EXPECT_EQ(host->reportOpenObjects(), 0);
}

TEST_F(OpenRulesTest, IdsAndHandles) {
  const AcDbObjectId a = appendPoint(0, 0, 0);
  const AcDbObjectId b = appendPoint(0, 0, 0);
  // The first object added to a new drawing gets handle 20 in hexadecimal, and the next one counts
  // up from there.
  EXPECT_EQ(a.handle().value(), 0x20u);
  EXPECT_EQ(b.handle().value(), 0x21u);
  // Room for the 16 hexadecimal digits of a 64-bit handle and the closing null.
  char text[17];
  ASSERT_TRUE(AcDbHandle(0x2Fu).getIntoAsciiBuffer(text));
  EXPECT_STREQ(text, "2F");
  EXPECT_EQ(AcDbHandle("2f").value(), 0x2Fu);
  // G is no hexadecimal digit. The whole text is rejected and gives a null handle, not the 2
  // before it.
  EXPECT_TRUE(AcDbHandle("2G").isNull());
  // Ids follow one another like the handles. The casts make the subtraction unsigned, so it is
  // well defined for any pair of values.
  EXPECT_EQ(static_cast<std::uint32_t>(b.asOldId()) - static_cast<std::uint32_t>(a.asOldId()), 1u);
  EXPECT_EQ(a.database(), &db());
  AcDbObjectId found;
  EXPECT_EQ(db().getAcDbObjectId(found, false, AcDbHandle(0x21u)), Acad::eOk);
  EXPECT_EQ(found, b);

  // A new drawing never hands out an id of an old one.
  host->replaceDrawing(std::make_unique<AcDbDatabase>());
  const AcDbObjectId c = appendPoint(0, 0, 0);
  EXPECT_NE(c, a);
  // Handles start again with the new drawing, so a and c share the value 20 and still differ as
  // ids. A handle therefore identifies an object only together with its drawing.
  EXPECT_EQ(c.handle().value(), 0x20u);
  AcDbObject* object = nullptr;
  // The old drawing is gone, and its id is refused instead of opening the new point with the same
  // handle.
  EXPECT_EQ(acdbOpenObject(object, a, AcDb::kForRead), Acad::eNoDatabase);

  // An id converted to an ads_name and back must come out unchanged.
  ads_name name;
  ASSERT_EQ(acdbGetAdsName(name, c), Acad::eOk);
  AcDbObjectId back;
  ASSERT_EQ(acdbGetObjectId(back, name), Acad::eOk);
  EXPECT_EQ(back, c);
}

}  // namespace
