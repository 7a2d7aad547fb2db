// The text dump: exact lines, deterministic bytes, reading back (dump, read,
// dump again gives the same bytes), hand-written fixtures and broken input.
#include "CadHostTestSupport.h"

#include <clocale>

#include "cadhost/db/DrawingDump.h"

namespace {

// Gives the tests one drawing with many kinds of objects to dump. buildRichDrawing works on the
// host's current db() and each object it makes uses up a handle, so adding or reordering steps
// changes the handles the tests look for, such as layer 20 and seed 2E.
class DumpTest : public CadHostTest {
 protected:
  // A drawing with something of every kind the dump knows.
  void buildRichDrawing() {
    host->beginCommand("BUILD");
    // The first object made gets handle 20, which the round trip test expects for this layer. The
    // quotes in the name make the dump escape them.
    const AcDbObjectId walls = addLayer("Wände \"Süd\"", 1);
    change<AcDbLayerTableRecord>(walls, [](auto& l) {
      AcCmColor c;
      // The RGB colour replaces the colour index 1 the layer was made with, so the dump shows
      // colour=rgb:200,100,0.
      c.setRGB(200, 100, 0);
      l.setColor(c);
      l.setIsLocked(true);
      l.setVPDFLT(true);
    });
    const AcDbObjectId hidden = addLayer("Hidden", 5);
    change<AcDbLayerTableRecord>(hidden, [](auto& l) {
      l.setIsFrozen(true);
      l.setIsOff(true);
    });
    AcDbLinetypeTable* types = nullptr;
    db().getLinetypeTable(types, AcDb::kForWrite);
    auto* dashed = new AcDbLinetypeTableRecord();
    dashed->setName("DASHED");
    types->add(dashed);
    dashed->close();
    types->close();
    // Registered before the line below gets its extended data, since data under an unregistered
    // application name is refused.
    acdbRegApp("VEXAMETRIC");

    AcDbBlockTable* blocks = nullptr;
    db().getBlockTable(blocks, AcDb::kForWrite);
    auto* block = new AcDbBlockTableRecord();
    block->setName("Pillar");
    block->setOrigin(AcGePoint3d(0.5, 0, 0));
    AcDbBlockTableRecord::PreviewIcon icon;
    // The largest byte is 19 * 13 = 247, so the cast loses nothing.
    for (int i = 0; i < 20; ++i) icon.append(static_cast<Adesk::UInt8>(i * 13));
    block->setPreviewIcon(icon);
    AcDbObjectId blockId;
    blocks->add(blockId, block);
    block->close();
    blocks->close();
    append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 3.25)), blockId);

    appendPoint(1, 2, 3);
    // Coordinates that survive the trip through text only if enough digits are written: 0.1 and
    // 1/3 have no exact binary form, and -1e-300 and 1e15 lie far apart in size.
    auto* line = new AcDbLine(AcGePoint3d(0.1, -1e-300, 1e15), AcGePoint3d(1.0 / 3, 2, 3));
    line->setLayer("Hidden");
    line->setLinetype("DASHED");
    line->setVisibility(AcDb::kInvisible);
    RbChain xdata;
    xdata.str(1001, "VEXAMETRIC")
        .str(1000, "a \"quoted\"\ttab")
        .real(1040, 0.1)
        .point(1010, 1, 2, 3)
        .i16(1070, -5)
        .i32(1071, 123456);
    line->setXData(xdata.get());
    const AcDbObjectId lineId = append(line);
    change<AcDbEntity>(lineId, [](auto& e) { e.createExtensionDictionary(); });
    auto* coloured = new AcDbPoint(AcGePoint3d(-1, -2, -3));
    AcCmColor rgb;
    rgb.setRGB(1, 2, 3);
    coloured->setColor(rgb);
    // The name differs in case from the layer made above, "süd" for "Süd", so this relies on layer
    // names being found without regard to case.
    coloured->setLayer("Wände \"süd\"");
    append(coloured);
    // An erased object still uses up its handle, so the seed counts this point.
    const AcDbObjectId gone = appendPoint(9, 9, 9);
    change<AcDbEntity>(gone, [](auto& e) { e.erase(); });

    // Named-objects dictionary -> "VEXAMETRIC" -> Xrecords; and the
    // line's extension dictionary holds one too.
    AcDbDictionary* nod = nullptr;
    db().getNamedObjectsDictionary(nod, AcDb::kForWrite);
    auto* mine = new AcDbDictionary();
    AcDbObjectId mineId;
    nod->setAt("VEXAMETRIC", mine, mineId);
    nod->close();
    auto* record = new AcDbXrecord();
    AcDbObjectId recordId;
    mine->setAt("Settings", record, recordId);
    RbChain data;
    data.str(1, "Zeile 1\nZeile 2").real(40, 2.5).point(10, 1, 2, 3).i16(70, 7).i32(90, -70000);
    // A reference to the line, held as an old-style id. The node is made by hand and hung onto the
    // chain below.
    resbuf* ref = acutNewRb(330);
    ref->resval.rlname[0] = lineId.asOldId();
    // The chain has five nodes, for groups 1, 40, 10, 70 and 90. Four steps from the head reach
    // the fifth, whose rbnext takes the reference as the sixth. Another group added above needs
    // one more step here, or the nodes behind this place are cut off.
    const_cast<resbuf*>(data.get())->rbnext->rbnext->rbnext->rbnext->rbnext = ref;
    record->setFromRbChain(*data);
    record->close();
    mine->close();
    AcDbEntity* entity = nullptr;
    acdbOpenAcDbEntity(entity, lineId, AcDb::kForRead);
    AcDbDictionary* ext = nullptr;
    // The dictionary's id is read while the entity is open; after that the entity is no longer
    // needed.
    acdbOpenObject(ext, entity->extensionDictionary(), AcDb::kForWrite);
    entity->close();
    auto* flags = new AcDbXrecord();
    AcDbObjectId flagsId;
    ext->setAt("Flags", flags, flagsId);
    RbChain one;
    one.i16(70, 1);
    flags->setFromRbChain(*one);
    flags->close();
    ext->close();
    host->endCommand();
  }
};

TEST_F(DumpTest, SmallDrawingGivesTheseLines) {
  appendPoint(1, 2, 3);
  append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0.1, 1e20, -2.5)));
  // The two entities take handles 20 and 21, so the seed is 22. 0.1 is written with 17 significant
  // digits, enough to read back the same double.
  const std::string expected =
      "cadhost-dump 1\n"
      "var CLAYER \"0\"\n"
      "var TEXTSIZE 2.5\n"
      "handseed 22\n"
      "ltype 14 \"BYBLOCK\"\n"
      "ltype 15 \"BYLAYER\"\n"
      "ltype 16 \"CONTINUOUS\"\n"
      "layer 10 \"0\" colour=7 ltype=\"CONTINUOUS\"\n"
      "style 11 \"Standard\"\n"
      "regapp 12 \"ACAD\"\n"
      "block 1F \"*Model_Space\" origin=0,0,0\n"
      "block 1B \"*Paper_Space\" origin=0,0,0\n"
      "dict C owner=0\n"
      "modelspace\n"
      "entity 20 POINT layer=\"0\" colour=BYLAYER at=1,2,3\n"
      "entity 21 LINE layer=\"0\" colour=BYLAYER start=0,0,0 end=0.10000000000000001,1e+20,-2.5\n";
  EXPECT_EQ(cadhost::dumpText(db()), expected);
}

TEST_F(DumpTest, DumpReadDumpGivesTheSameBytes) {
  buildRichDrawing();
  const std::string first = cadhost::dumpText(db());
  EXPECT_EQ(cadhost::dumpText(db()), first) << "the same drawing gives the same bytes";
  EXPECT_EQ(first.find("at=9,9,9"), std::string::npos) << "the erased point is left out";
  EXPECT_NE(first.find("layer 20 \"Wände \\\"Süd\\\"\" colour=rgb:200,100,0 ltype=\"CONTINUOUS\" locked vpdflt\n"),
            std::string::npos)
      << first;
  // The reference is written as @ and a handle, because an object id means nothing outside the
  // running program.
  EXPECT_NE(first.find(" 330 @"), std::string::npos);

  std::string error;
  std::unique_ptr<AcDbDatabase> copy = cadhost::readDump(first, error);
  ASSERT_NE(copy, nullptr) << error;
  EXPECT_EQ(cadhost::dumpText(*copy), first);

  // The copy works as a drawing: the reference in the Xrecord names the
  // copy's own line, whose extended data came along.
  host->replaceDrawing(std::move(copy), "copy.dxf");
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db().getNamedObjectsDictionary(nod), Acad::eOk);
  AcDbDictionary* mine = nullptr;
  AcDbObject* object = nullptr;
  // Looked up as "vexametric" and below as "SETTINGS", though stored as "VEXAMETRIC" and
  // "Settings": keys are found in any case.
  ASSERT_EQ(nod->getAt("vexametric", object, AcDb::kForRead), Acad::eOk);
  nod->close();
  mine = AcDbDictionary::cast(object);
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(mine->getAt("SETTINGS", object, AcDb::kForRead), Acad::eOk);
  mine->close();
  resbuf* chain = nullptr;
  AcDbXrecord::cast(object)->rbChain(chain);
  object->close();
  // A second pointer walks the chain, since the head is still needed to release it.
  const resbuf* ref = chain;
  while (ref && ref->restype != 330) ref = ref->rbnext;
  ASSERT_NE(ref, nullptr);
  AcDbObjectId lineId;
  // The id is taken out before the chain is released, as ref points into it.
  lineId.setFromOldId(ref->resval.rlname[0]);
  acutRelRb(chain);
  AcDbLine* line = nullptr;
  ASSERT_EQ(acdbOpenObject(line, lineId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(line->database(), &db());
  EXPECT_EQ(line->visibility(), AcDb::kInvisible);
  resbuf* xdata = line->xData("VEXAMETRIC");
  EXPECT_EQ(describeChain(xdata), "1001:VEXAMETRIC 1000:a \"quoted\"\ttab 1040:0.1 1010:(1,2,3) 1070:-5 1071:123456");
  acutRelRb(xdata);
  EXPECT_FALSE(line->extensionDictionary().isNull());
  line->close();
  ASSERT_NE(first.find("\nhandseed 2E\n"), std::string::npos);
  // Fourteen objects were made from handle 20 on, the erased point among them, and 20 + E = 2E in
  // hexadecimal. The copy must go on from the same seed.
  EXPECT_EQ(db().handseed().value(), 0x2Eu);
}

TEST_F(DumpTest, NumbersDoNotFollowTheThreadsLocale) {
  appendPoint(0.5, -1.25, 1e-7);
  // German uses a comma as the decimal sign, which would run into the commas between coordinates.
  // Where the locale is not installed, newlocale gives null and the test runs in the locale
  // already set.
  locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  locale_t previous = german ? uselocale(german) : nullptr;
  const std::string text = cadhost::dumpText(db());
  std::string error;
  auto copy = cadhost::readDump(text, error);
  // Put back before the checks, since a failing ASSERT leaves the function at once, and before
  // freelocale, since a locale in use must not be freed.
  if (german) {
    uselocale(previous);
    freelocale(german);
  }
  EXPECT_NE(text.find("at=0.5,-1.25,9.9999999999999995e-08\n"), std::string::npos) << text;
  ASSERT_NE(copy, nullptr) << error;
  EXPECT_EQ(cadhost::dumpText(*copy), text);
}

TEST_F(DumpTest, HandWrittenFixture) {
  // Shows what a hand-written dump may leave out or vary: no handseed or modelspace line, no ltype
  // on the layer, no colour on the first line, a comment, an empty line, a CR LF ending and CLAYER
  // in another case.
  const char* fixture =
      "cadhost-dump 1\n"
      "# two lines on a layer of their own\n"
      "layer 40 \"Axes\" colour=3\n"
      "var CLAYER \"axes\"\n"
      "\n"
      "entity 50 LINE layer=\"Axes\" start=0,0,0 end=1,0,0\r\n"
      "entity 51 LINE layer=\"0\" colour=1 start=1,0,0 end=1,1,0\n";
  std::string error;
  auto drawing = cadhost::readDump(fixture, error);
  ASSERT_NE(drawing, nullptr) << error;
  // Without a handseed line the seed follows the highest handle used: 51 + 1 = 52 in hexadecimal.
  EXPECT_EQ(drawing->handseed().value(), 0x52u);
  AcDbObjectId id;
  ASSERT_EQ(drawing->getAcDbObjectId(id, false, AcDbHandle(0x51u)), Acad::eOk);
  AcDbLine* line = nullptr;
  ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(line->endPoint(), AcGePoint3d(1, 1, 0));
  EXPECT_EQ(line->colorIndex(), 1);
  // With no modelspace line before them, the entities still land in model space.
  EXPECT_EQ(line->blockId(), drawing->modelSpaceId());
  line->close();
  ACHAR* layer = nullptr;
  AcDbLayerTableRecord* current = nullptr;
  ASSERT_EQ(acdbOpenObject(current, drawing->clayer(), AcDb::kForRead), Acad::eOk);
  // getName allocates the string, so it outlives the closed record and has to be released with
  // acutDelString.
  current->getName(layer);
  current->close();
  EXPECT_STREQ(layer, "Axes");
  acutDelString(layer);
}

TEST_F(DumpTest, BrokenDumpsGiveTheLineAndTheReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Some rows turn on a detail: X is no hexadecimal digit, 99999 does not fit the 16 bits of group
  // 70, at=0,0 lacks the third coordinate, and layer "0" already has handle 10 in a new drawing,
  // so it cannot come with 30.
  const Case cases[] = {
      {"", "empty dump"},
      {"SECTION\n", "line 1: not a cadhost dump"},
      {"cadhost-dump 1\nsurface 20\n", "line 2: unknown line \"surface\""},
      {"cadhost-dump 1\nentity 2X POINT layer=\"0\" at=0,0,0\n", "line 2: bad handle"},
      {"cadhost-dump 1\nentity 20 POINT layer=\"0\" at=0,0,0\nentity 20 POINT layer=\"0\" at=0,0,0\n",
       "line 3: handle 20 twice"},
      {"cadhost-dump 1\nentity 20 POINT layer=\"Roof\" at=0,0,0\n", "line 2: unknown layer \"Roof\""},
      {"cadhost-dump 1\nentity 20 POINT layer=\"0 at=0,0,0\n", "line 2: unclosed quote"},
      {"cadhost-dump 1\nentity 20 POINT layer=\"0\" at=0,0\n", "line 2: bad point in at"},
      {"cadhost-dump 1\nentity 20 WIPEOUT layer=\"0\"\n", "line 2: unknown entity kind"},
      {"cadhost-dump 1\nentity 20 POINT layer=\"0\" at=1,2,3 xdata= 1001 \"NOBODY\" 1000 \"x\"\n",
       "line 2: extended data refused: eRegappIdNotFound"},
      {"cadhost-dump 1\nxrecord 20 owner=C data= 70 99999\n", "line 2: bad value of group 70"},
      {"cadhost-dump 1\nxrecord 20 owner=C data= 330 @77\n", "unknown handle @77"},
      {"cadhost-dump 1\nentry C \"a\" 99\n", "entry \"a\" names an unknown handle"},
      {"cadhost-dump 1\nlayer 30 \"0\" colour=7\n", "line 2: \"0\" has handle 10"},
      {"cadhost-dump 1\nvar CLAYER \"Roof\"\n", "CLAYER names no layer"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(cadhost::readDump(c.text, error), nullptr) << c.text;
    // Only a part of the message is compared, so a row may leave out the line number, as those for
    // @77, handle 99 and CLAYER do.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n gave: " << error;
  }
}

}  // namespace
