// Symbol tables: the default records, names without case, duplicates,
// renaming and erased records, layer properties and blocks.
#include "CadHostTestSupport.h"

namespace {

using SymbolTableTest = CadHostTest;

// A 64-bit handle has at most 16 hexadecimal digits; the seventeenth character holds the
// terminating zero.
std::string hexOf(Adesk::UInt64 handle) {
  char text[17];
  AcDbHandle(handle).getIntoAsciiBuffer(text);
  return text;
}

// Opens the record through the common base class, so it serves records of different tables. A
// failed open gives an empty name, which then fails the caller's comparison instead of stopping
// the test.
std::string nameOf(AcDbObjectId id) {
  AcDbSymbolTableRecord* record = nullptr;
  if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) return {};
  std::string name = record->name();
  record->close();
  return name;
}

// Walks one symbol table and joins its records as name@handle with commas, for example
// "BYBLOCK@14,BYLAYER@15". The database's getter comes in as a member pointer, so the same walk
// serves each table class. Callers must name both template arguments, as Iterator appears in no
// parameter and cannot be deduced.
template <class Table, class Iterator>
std::string namesOf(AcDbDatabase& db, Acad::ErrorStatus (AcDbDatabase::*get)(Table*&, AcDb::OpenMode)) {
  Table* table = nullptr;
  EXPECT_EQ((db.*get)(table, AcDb::kForRead), Acad::eOk);
  Iterator* it = nullptr;
  table->newIterator(it);
  std::string names;
  for (; !it->done(); it->step()) {
    AcDbSymbolTableRecord* record = nullptr;
    // getRecord hands out an open record, so it is closed again within the same step.
    EXPECT_EQ(it->getRecord(record), Acad::eOk);
    names += std::string(names.empty() ? "" : ",") + record->name() + "@" + hexOf(record->handle().value());
    record->close();
  }
  // The iterator belongs to the caller and goes before the table it walks is closed.
  delete it;
  table->close();
  return names;
}

TEST_F(SymbolTableTest, NewDrawingHoldsTheDefaultRecordsWithFixedHandles) {
  // The extra parentheses keep the macro from splitting its arguments at the comma between the
  // template arguments. Model space comes first although its handle 1F is higher than 1B, so the
  // walk does not follow the handles.
  EXPECT_EQ((namesOf<AcDbBlockTable, AcDbBlockTableIterator>(db(), &AcDbDatabase::getBlockTable)),
            "*Model_Space@1F,*Paper_Space@1B");
  EXPECT_EQ((namesOf<AcDbLayerTable, AcDbLayerTableIterator>(db(), &AcDbDatabase::getLayerTable)), "0@10");
  EXPECT_EQ((namesOf<AcDbLinetypeTable, AcDbLinetypeTableIterator>(db(), &AcDbDatabase::getLinetypeTable)),
            "BYBLOCK@14,BYLAYER@15,CONTINUOUS@16");
  EXPECT_EQ((namesOf<AcDbRegAppTable, AcDbRegAppTableIterator>(db(), &AcDbDatabase::getRegAppTable)), "ACAD@12");
  EXPECT_EQ((namesOf<AcDbTextStyleTable, AcDbTextStyleTableIterator>(db(), &AcDbDatabase::getTextStyleTable)),
            "Standard@11");
  // The next free handle is one above 1F, the highest in the lists above, so the first object
  // added to a new drawing gets handle 20.
  EXPECT_EQ(db().handseed().value(), 0x20u);
  EXPECT_EQ(db().namedObjectsDictionaryId().handle().value(), 0xCu);

  AcDbLayerTableRecord* zero = nullptr;
  // Layer 0 is the one layer of a new drawing, as the list above shows, so the current layer must
  // be that record.
  ASSERT_EQ(acdbOpenObject(zero, db().clayer(), AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(zero->color().colorIndex(), 7);
  EXPECT_EQ(zero->linetypeObjectId(), db().continuousLinetype());
  EXPECT_FALSE(zero->isFrozen() || zero->isOff() || zero->isLocked() || zero->VPDFLT());
  zero->close();
}

TEST_F(SymbolTableTest, LookupsIgnoreCaseAndNamesKeepIt) {
  addLayer("Mauer Süd");
  AcDbLayerTable* table = nullptr;
  ASSERT_EQ(db().getLayerTable(table), Acad::eOk);
  // The ü matters here: folding the case of ASCII letters alone would find the first spelling but
  // miss "MAUER SÜD". Whichever spelling is asked for, the record answers with the name as it was
  // given.
  for (const char* name : {"Mauer Süd", "MAUER SÜD", "mauer süd"}) {
    AcDbObjectId id;
    EXPECT_EQ(table->getAt(name, id), Acad::eOk) << name;
    EXPECT_STREQ(nameOf(id).c_str(), "Mauer Süd");
  }
  AcDbObjectId id;
  EXPECT_EQ(table->getAt("Mauer Nord", id), Acad::eKeyNotFound);
  // A failed lookup must leave the id null, so that it cannot pass for a record.
  EXPECT_TRUE(id.isNull());
  table->close();

  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(db().getBlockTable(blocks), Acad::eOk);
  AcDbBlockTableRecord* space = nullptr;
  // This form of getAt opens the record as well, so the block has to be closed in addition to the
  // table.
  EXPECT_EQ(blocks->getAt("*MODEL_SPACE", space, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(space->objectId(), db().modelSpaceId());
  space->close();
  blocks->close();
}

TEST_F(SymbolTableTest, AddRefusals) {
  AcDbLayerTable* table = nullptr;
  ASSERT_EQ(db().getLayerTable(table, AcDb::kForRead), Acad::eOk);
  auto* layer = new AcDbLayerTableRecord();
  layer->setName("Walls");
  // The name is valid and free, so the open mode is the one reason left for the refusal. The
  // record stays with the test, which deletes it at the end.
  EXPECT_EQ(table->add(layer), Acad::eNotOpenForWrite);
  table->close();

  ASSERT_EQ(db().getLayerTable(table, AcDb::kForWrite), Acad::eOk);
  struct Case {
    const char* name;
    Acad::ErrorStatus expected;
  };
  // The order counts. "WALLS" is accepted, which also shows that the refused add above left no
  // "Walls" behind; "walls" then collides with it, and "0" collides with the default layer.
  const Case cases[] = {{"WALLS", Acad::eOk}, {"walls", Acad::eDuplicateRecordName}, {"0", Acad::eDuplicateRecordName}};
  for (const Case& c : cases) {
    auto* record = new AcDbLayerTableRecord();
    record->setName(c.name);
    EXPECT_EQ(table->add(record), c.expected) << c.name;
    // An accepted record belongs to the table and is still open, so it is closed. A refused one
    // still belongs to the test and must be deleted.
    if (c.expected == Acad::eOk)
      record->close();
    else
      delete record;
  }
  auto* unnamed = new AcDbLayerTableRecord();
  // The empty name is refused, so the record stays without a name, and the add below must refuse
  // it for that reason.
  EXPECT_EQ(unnamed->setName(""), Acad::eInvalidInput);
  EXPECT_EQ(table->add(unnamed), Acad::eInvalidInput);
  delete unnamed;
  auto* wrongKind = new AcDbLinetypeTableRecord();
  // The record gets a usable name so that its class is what the layer table objects to.
  wrongKind->setName("DASHED");
  EXPECT_EQ(table->add(wrongKind), Acad::eNotThatKindOfClass);
  delete wrongKind;
  delete layer;
  table->close();
}

TEST_F(SymbolTableTest, RenamingAndErasedRecords) {
  const AcDbObjectId walls = addLayer("Walls");
  const AcDbObjectId roof = addLayer("Roof");
  // Two results are checked: the outer eOk is for opening and changing the record, the inner one
  // for the rename. A refused rename does not make the change itself fail.
  EXPECT_EQ(
      change<AcDbLayerTableRecord>(roof, [](auto& r) { EXPECT_EQ(r.setName("walls"), Acad::eDuplicateRecordName); }),
      Acad::eOk);
  EXPECT_EQ(change<AcDbLayerTableRecord>(roof, [](auto& r) { EXPECT_EQ(r.setName("Dach"), Acad::eOk); }), Acad::eOk);

  AcDbLayerTable* table = nullptr;
  ASSERT_EQ(db().getLayerTable(table), Acad::eOk);
  // Lookups must follow the rename: the old name is gone and the new one is found in any case.
  EXPECT_FALSE(table->has("Roof"));
  EXPECT_TRUE(table->has("DACH"));
  table->close();

  // An erased record frees its name; bringing it back needs the name free.
  EXPECT_EQ(change<AcDbLayerTableRecord>(walls, [](auto& r) { EXPECT_EQ(r.erase(), Acad::eOk); }), Acad::eOk);
  ASSERT_EQ(db().getLayerTable(table), Acad::eOk);
  EXPECT_FALSE(table->has("Walls"));
  AcDbObjectId erased;
  // The last argument includes erased records, which the plain lookup above passes over.
  EXPECT_EQ(table->getAt("Walls", erased, true), Acad::eOk);
  EXPECT_EQ(erased, walls);
  table->close();
  // The name is free again, so a second record takes it while the erased one still carries it.
  const AcDbObjectId newWalls = addLayer("Walls");
  EXPECT_FALSE(newWalls.isNull());
  AcDbObject* old = nullptr;
  // The last argument lets an erased object be opened; write mode is needed because erase(false)
  // would change it.
  ASSERT_EQ(acdbOpenObject(old, walls, AcDb::kForWrite, true), Acad::eOk);
  EXPECT_EQ(old->erase(false), Acad::eDuplicateRecordName);
  // The refused call must leave the record erased, or the table would hold two live layers of one
  // name.
  EXPECT_TRUE(old->isErased());
  old->close();
}

TEST_F(SymbolTableTest, LayerProperties) {
  const AcDbObjectId id = addLayer("Hidden", 1);
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, id, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(layer->color().colorIndex(), 1);
  AcCmColor byLayer;
  // A layer cannot take its colour from a layer, so this value is refused.
  EXPECT_EQ(layer->setColor(byLayer), Acad::eInvalidInput);
  AcCmColor rgb;
  rgb.setRGB(10, 20, 30);
  EXPECT_EQ(layer->setColor(rgb), Acad::eOk);
  layer->setIsFrozen(true);
  layer->setIsOff(true);
  layer->setIsLocked(true);
  layer->setVPDFLT(true);
  // The id belongs to an existing object, a layer, so the refusal comes from the object's class
  // and not from a missing object.
  EXPECT_EQ(layer->setLinetypeObjectId(db().clayer()), Acad::eInvalidInput) << "not a linetype";
  EXPECT_EQ(layer->setLinetypeObjectId(db().byBlockLinetype()), Acad::eOk);
  layer->close();
  // Opening the layer again checks what the record kept after it was closed. The true colour has
  // replaced colour index 1, and the refused linetype has left no trace.
  ASSERT_EQ(acdbOpenObject(layer, id, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(layer->isFrozen() && layer->isOff() && layer->isLocked() && layer->VPDFLT());
  EXPECT_TRUE(layer->color().isByColor());
  EXPECT_EQ(layer->color().blue(), 30);
  EXPECT_EQ(layer->linetypeObjectId(), db().byBlockLinetype());
  layer->close();
}

TEST_F(SymbolTableTest, NamedBlocksHoldEntitiesInOrderWithOriginAndIcon) {
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(db().getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
  auto* block = new AcDbBlockTableRecord();
  block->setName("Pillar");
  block->setOrigin(AcGePoint3d(1, 2, 0));
  AcDbBlockTableRecord::PreviewIcon icon;
  // The bytes run 0, 5, 10 and so on up to 47 * 5 = 235, which stays below 256. They all differ,
  // so a shifted or shortened copy would show.
  for (int i = 0; i < 48; ++i) icon.append(static_cast<Adesk::UInt8>(i * 5));
  block->setPreviewIcon(icon);
  AcDbObjectId blockId;
  ASSERT_EQ(blocks->add(blockId, block), Acad::eOk);
  EXPECT_FALSE(block->isLayout());
  // Block and table are closed before entities are appended, because the block has to be opened
  // for write again for that.
  block->close();
  blocks->close();

  const AcDbObjectId a = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 3)), blockId);
  const AcDbObjectId b = append(new AcDbPoint(AcGePoint3d(0, 0, 3)), blockId);
  AcDbBlockTableRecord* stored = nullptr;
  ASSERT_EQ(acdbOpenObject(stored, blockId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(stored->origin(), AcGePoint3d(1, 2, 0));
  ASSERT_TRUE(stored->hasPreviewIcon());
  AcDbBlockTableRecord::PreviewIcon back;
  stored->getPreviewIcon(back);
  ASSERT_EQ(back.length(), 48);
  EXPECT_EQ(back[47], 235);
  AcDbBlockTableRecordIterator* it = nullptr;
  stored->newIterator(it);
  AcDbObjectIdArray order;
  for (; !it->done(); it->step()) {
    AcDbEntity* entity = nullptr;
    // getEntity opens the entity, so it is closed in the same step once its id has been noted.
    ASSERT_EQ(it->getEntity(entity), Acad::eOk);
    EXPECT_EQ(entity->blockId(), blockId);
    order.append(entity->objectId());
    entity->close();
  }
  delete it;
  stored->close();
  ASSERT_EQ(order.length(), 2);
  // The iterator must return the entities in the order they were appended, line first.
  EXPECT_EQ(order[0], a);
  EXPECT_EQ(order[1], b);

  AcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(acdbOpenObject(space, db().paperSpaceId(), AcDb::kForRead), Acad::eOk);
  // Paper space counts as a layout, unlike the named block above.
  EXPECT_TRUE(space->isLayout());
  EXPECT_FALSE(space->hasPreviewIcon());
  space->close();
}

}  // namespace
