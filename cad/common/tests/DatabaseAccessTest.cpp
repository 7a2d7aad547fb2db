// The connector, highlighter and document lock, extended data, named
// records, and the layer, block and symbol-table helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbSymbolTables.h"
#include "cad/common/AcDbXRecordManager.h"
#include "cad/common/VxAcDbXData.h"
#include "cad/common/tests/CadCommonTestSupport.h"
#include "core/base/VxDebugOutput.h"

using cadcommontest::Printed;

namespace {

// Looked up on each call rather than kept, because each test starts its own TestHost.
AcDbDatabase* drawing() { return acdbHostApplicationServices()->workingDatabase(); }

// Counts the entities the test host lists, so a test can tell whether a failed append left
// something behind.
int modelSpaceCount(cadhost::TestHost& t) { return static_cast<int>(t.All<AcDbEntity>().size()); }

}  // namespace

TEST(AcDbConnector, AppendsWhileConnectedAndErasesAFailedAppend) {
  cadhost::TestHost t;
  AcDocLockCurrentDocument lock;
  Printed printed(t);
  {
    // True connects in the constructor. The inner block ends this connection before the entities
    // are counted.
    AcDbConnector connector(true);
    ASSERT_TRUE(connector.IsConnected());
    EXPECT_EQ(connector.GetCurrentLayer(), drawing()->clayer());
    AcDbObjectId id;
    // The last argument lets the connector close the new point, so the test does not close it
    // through its own pointer.
    EXPECT_TRUE(connector.AppendToModelSpace(new AcDbPoint(AcGePoint3d(1, 2, 3)), id, true));
    EXPECT_FALSE(id.isNull());
    // A second connector cannot get the model space while the first holds it.
    AcDbConnector second(true);
    EXPECT_FALSE(second.IsConnected());
    // A connector that failed to connect offers no database either, so callers can test for null.
    EXPECT_EQ(second.GetDatabase(), nullptr);
    EXPECT_EQ(printed.take(), "Failed to get block table record!\n");
  }
  // Only the one successful append counts; the refused second connector added nothing.
  EXPECT_EQ(modelSpaceCount(t), 1);

  // False leaves the connector unconnected until Connect is called, which happens at the end of
  // this test.
  AcDbConnector idle(false);
  EXPECT_FALSE(idle.IsConnected());
  EXPECT_EQ(idle.GetFileName(), "");
  EXPECT_TRUE(idle.GetCurrentLayer().isNull());
  // close true: the entity is erased and closed, so nothing is left (the
  // sanitizer build sees a leak otherwise).
  EXPECT_FALSE(idle.AppendToModelSpace(new AcDbPoint(AcGePoint3d(0, 0, 0)), true));
  EXPECT_EQ(printed.take(), "[ALERT] AcDbConnector not connected!\n");
  // close false: the caller still owns it.
  AcDbPoint* kept = new AcDbPoint(AcGePoint3d(0, 0, 0));
  EXPECT_FALSE(idle.AppendToModelSpace(kept, false));
  // No database means the failed append did not take the point in, so the plain delete below is
  // correct.
  EXPECT_EQ(kept->database(), nullptr);
  delete kept;
  EXPECT_EQ(modelSpaceCount(t), 1);
  EXPECT_TRUE(idle.Connect());
  // Reconnect has to work on a connector that is already connected, although a second connector is
  // refused while one holds the model space.
  EXPECT_TRUE(idle.Reconnect());
  idle.Disconnect();
  // Checked while the connector still exists, so it is Disconnect and not the destructor that must
  // have closed everything.
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST(AcDbConnector, FileNameComesFromTheDrawingOrItsDocument) {
  cadhost::TestHost t;
  // The blank and the umlaut check that the path comes back unchanged.
  t.host().setFileName("/tmp/Zeichnung mit Tür.dxf");
  AcDbConnector connector(true);
  EXPECT_EQ(connector.GetFileName(), "/tmp/Zeichnung mit Tür.dxf");
}

TEST(AcDbHighlight, HighlightsForItsLifeAndTheLockCounts) {
  cadhost::TestHost t;
  const AcDbObjectId id = cadcommontest::appendToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
  {
    AcDbHighlight highlight(id);
    EXPECT_TRUE(highlight.IsHighlighted());
    // The state is read from the entity itself, not only from the highlighter's own flag.
    EXPECT_TRUE(cadhost::ReadOpened<AcDbEntity>(id)->isHighlighted());
    highlight.Unhighlight();
    EXPECT_FALSE(cadhost::ReadOpened<AcDbEntity>(id)->isHighlighted());
    // Highlighted again so that the destructor has something to undo; the check after the block
    // would otherwise pass without it.
    highlight.Highlight();
  }
  EXPECT_FALSE(cadhost::ReadOpened<AcDbEntity>(id)->isHighlighted());
  // A null id must be accepted and simply leaves nothing highlighted.
  AcDbHighlight nothing(AcDbObjectId::kNull);
  EXPECT_FALSE(nothing.IsHighlighted());

  {
    AcDocLockCurrentDocument lock;
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_EQ(t.host().lockCount(), 1);
    // Locking twice through the same object succeeds but takes only one host lock, so the single
    // release at the end of the block brings the count back to 0.
    EXPECT_TRUE(lock.Lock());
    EXPECT_EQ(t.host().lockCount(), 1);
  }
  EXPECT_EQ(t.host().lockCount(), 0);
  // False constructs the object without locking, for callers that lock later.
  AcDocLockCurrentDocument later(false);
  EXPECT_FALSE(later.IsLocked());
}

TEST(VxAcDbXData, TwoStringsGiveOneApplicationGroupAndTwoStringsInOrder) {
  cadhost::TestHost t;
  AcDocLockCurrentDocument lock;
  const AcDbObjectId id = cadcommontest::appendToModelSpace(new AcDbPoint(AcGePoint3d(0, 0, 0)));
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForWrite), Acad::eOk);
  VxAcDbXData data(entity, "VEXAMETRIC");
  // No group exists before the first string, so the first AddString must start the chain and the
  // second must extend it.
  EXPECT_EQ(data.GetXData(), nullptr);
  EXPECT_TRUE(data.AddString("Punkt 1001"));
  EXPECT_TRUE(data.AddString("Höhe"));
  resbuf* chain = data.GetXData();
  // The entity is closed before the chain is read: the chain belongs to the caller and does not
  // depend on the open object.
  entity->close();
  std::vector<std::pair<int, std::string>> groups;
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) groups.emplace_back(rb->restype, rb->resval.rstring);
  acutRelRb(chain);
  // One 1001 group followed by both strings shows that the second call did not repeat the
  // application name.
  EXPECT_EQ(groups,
            (std::vector<std::pair<int, std::string>>{{1001, "VEXAMETRIC"}, {1000, "Punkt 1001"}, {1000, "Höhe"}}));

  // With neither object nor name the class stays usable and each call reports failure.
  VxAcDbXData none(nullptr, nullptr);
  EXPECT_FALSE(none.AddString("x"));
  EXPECT_EQ(none.GetXData(), nullptr);
  EXPECT_EQ(none.GetApplicationName(), "");
  const std::string longName(200, 'A');
  // 200 letters are cut to the limit of 149.
  EXPECT_EQ(VxAcDbXData(nullptr, longName.c_str()).GetApplicationName().size(), 149u);
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST(AcDbXRecordManager, CreateGetDeleteAndReadWhileAnotherReaderHoldsTheDictionary) {
  cadhost::TestHost t;
  AcDocLockCurrentDocument lock;
  Printed printed(t);
  AcDbXRecordManager manager("VEXAMETRIC_DATA");
  AcDbObjectIdArray ids;
  // Nothing has been created under this name yet, so listing the records fails instead of giving
  // an empty list.
  EXPECT_FALSE(manager.Get(ids));
  EXPECT_FALSE(manager.Delete("Fehlt"));
  EXPECT_FALSE(manager.Delete(AcDbObjectId::kNull));
  // Only the deletion by null id prints; deleting an unknown name just returns false.
  EXPECT_EQ(printed.take(), "AutoCAD ERROR: 22 - Acad::eKeyNotFound : AcDbXRecordManager::Delete(Id) 3\n");

  resbuf* chain = cadcommontest::textBuffer(1, "Kalibrierung");
  // The same chain serves both records and is released by the test afterwards, so Create does not
  // take it over.
  const AcDbObjectId first = manager.Create("Kamera", chain);
  const AcDbObjectId second = manager.Create("Projekt", chain);
  acutRelRb(chain);
  EXPECT_FALSE(first.isNull());
  EXPECT_FALSE(second.isNull());
  EXPECT_EQ(printed.take(), "");
  EXPECT_EQ(manager.Get("Fehlt"), nullptr);

  // Reading works while another reader holds the named-objects dictionary.
  AcDbDictionary* reader = nullptr;
  ASSERT_EQ(drawing()->getNamedObjectsDictionary(reader, AcDb::kForRead), Acad::eOk);
  // Get returns a chain the caller must release, as is done after each successful call here.
  resbuf* got = manager.Get("Kamera");
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(got->resval.rstring, "Kalibrierung");
  acutRelRb(got);
  EXPECT_TRUE(manager.Get(ids));
  EXPECT_EQ(ids.length(), 2);
  reader->close();

  got = manager.Get(second);
  ASSERT_NE(got, nullptr);
  acutRelRb(got);
  manager.DgbPrintf("Daten");
  // The dump prints the title, then each record's name with its groups; Kamera comes before
  // Projekt.
  EXPECT_EQ(printed.take(), "Daten\nKamera\n(1 . \"Kalibrierung\")\n\nProjekt\n(1 . \"Kalibrierung\")\n\n");

  // One record is deleted by name and the other by id, so both forms are covered.
  EXPECT_TRUE(manager.Delete("Kamera"));
  EXPECT_TRUE(manager.Delete(second));
  // With the last record gone, Get still succeeds, unlike before the first Create. The array held
  // two ids from the earlier call, so a length of 0 also shows that Get replaces its content.
  EXPECT_TRUE(manager.Get(ids));
  EXPECT_EQ(ids.length(), 0);
  EXPECT_EQ(manager.Get("Kamera"), nullptr);
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST(AcDbCreateLayer, NewLayerIsMadeOnceAndAnExistingOneIsLeftAlone) {
  cadhost::TestHost t;
  AcDocLockCurrentDocument lock;
  Printed printed(t);
  // The first request creates the layer and prints one line; the id is kept to compare with later
  // requests.
  const AcDbObjectId main = AcDbGetMainLayer();
  EXPECT_EQ(printed.take(), "VEXAMETRIC: Create Layer: VEXAMETRIC_10\n");
  {
    cadhost::ReadOpened<AcDbLayerTableRecord> layer(main);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->color().colorIndex(), 6);
    EXPECT_EQ(layer->linetypeObjectId(), drawing()->continuousLinetype());
    EXPECT_FALSE(layer->isFrozen() || layer->isOff() || layer->isLocked());
  }
  const AcDbObjectId theo = AcDbGetVxTheoLayer(drawing());
  EXPECT_EQ(printed.take(), "VEXAMETRIC: Create Layer: VEXAMETRIC_VxTheo\n");
  EXPECT_NE(theo, main);

  // An existing layer keeps colour and linetype; nothing is printed.
  EXPECT_EQ(AcDbCreateLayer(drawing(), "VEXAMETRIC_10", "BYLAYER", 3), main);
  EXPECT_EQ(printed.take(), "");
  EXPECT_EQ(cadhost::ReadOpened<AcDbLayerTableRecord>(main)->color().colorIndex(), 6);
  EXPECT_TRUE(AcDbCreateLayer(drawing(), "", "CONTINUOUS", 1).isNull());
  // The table is closed on every path.
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST(LayerState, HiddenWhenFrozenOffOrLockedAndMadeVisibleAgain) {
  cadhost::TestHost t;
  AcDocLockCurrentDocument lock;
  std::vector<std::string> debug;
  // The sink holds a reference to the local vector, so it has to be reset before the test ends.
  VxSetDebugSink([&](const char* text) { debug.push_back(text); });
  struct Case {
    const char* name;
    bool frozen, off, locked, hidden;
  };
  // One row for each state alone, so that a state that is not tested for shows up by its layer
  // name; the first row is the visible case.
  const Case cases[] = {{"Normal", false, false, false, false},
                        {"Gefroren", true, false, false, true},
                        {"Aus", false, true, false, true},
                        {"Gesperrt", false, false, true, true}};
  for (const Case& c : cases) {
    const AcDbObjectId layer = cadcommontest::addLayer(c.name, c.frozen, c.off, c.locked);
    // The line lives on the stack and is never added to the drawing; its layer id is all the check
    // needs.
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    line.setLayer(layer);
    EXPECT_EQ(AcDbIsFrozenOrInInvisibleLayer(&line), c.hidden) << c.name;
    // Must clear whichever of the three states was set, so the same line then counts as visible.
    AcDbEnableAndSetLayerVisible(layer);
    EXPECT_FALSE(AcDbIsFrozenOrInInvisibleLayer(&line)) << c.name;
  }
  // A null entity counts as visible and writes one debug line.
  EXPECT_FALSE(AcDbIsFrozenOrInInvisibleLayer(nullptr));
  VxResetDebugSink();
  // Exactly one entry, so none of the four layer cases wrote to the debug output.
  EXPECT_EQ(debug, std::vector<std::string>{"AcDbIsFrozenOrInInvisibleLayer: LayerId NULL"});
  EXPECT_TRUE(t.AllObjectsClosed());
}

namespace {

// Adds a block holding one line and, when bytes are given, a preview icon. Block and table are
// closed before returning, because the tests check at their end that no object is left open.
AcDbObjectId addBlock(const char* name, const std::vector<std::uint8_t>& icon = {}) {
  AcDbBlockTable* table = nullptr;
  drawing()->getBlockTable(table, AcDb::kForWrite);
  AcDbBlockTableRecord* block = new AcDbBlockTableRecord;
  block->setName(name);
  AcDbObjectId id;
  table->add(id, block);
  AcDbLine* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  if (block->appendAcDbEntity(line) == Acad::eOk) line->close();
  // Without bytes no icon is set at all, which gives the tests a block that has no preview.
  if (!icon.empty()) {
    AcDbBlockTableRecord::PreviewIcon bytes;
    for (std::uint8_t b : icon) bytes.append(b);
    block->setPreviewIcon(bytes);
  }
  block->close();
  table->close();
  return id;
}

// Writes the lowest byte first, the order a bitmap header uses: 40 becomes 28 00 00 00 in
// hexadecimal.
void put32(std::vector<std::uint8_t>& d, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) d.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A packed bitmap of width x height (bottom-up) with the palette and the
// pixels row by row from the top, as palette indices.
std::vector<std::uint8_t> dib(int bits, int width, int height, const std::vector<std::uint32_t>& palette,
                              std::uint32_t used, const std::vector<std::vector<int>>& pixels) {
  std::vector<std::uint8_t> d;
  // The header's own size. The fields written from here to the palette add up to these 40 bytes.
  put32(d, 40);
  put32(d, static_cast<std::uint32_t>(width));
  put32(d, static_cast<std::uint32_t>(height));
  d.push_back(1);
  d.push_back(0);
  d.push_back(static_cast<std::uint8_t>(bits));
  d.push_back(0);
  // Four fields that stay zero: compression, image size and the two resolutions. Zero compression
  // means plain pixel rows.
  for (int i = 0; i < 4; ++i) put32(d, 0);
  // The number of palette entries; 0 stands for the full count of the bit depth, such as 256 for 8
  // bits.
  put32(d, used);
  put32(d, 0);
  for (std::uint32_t rgb : palette) {
    // Palette entries are stored blue, green, red and a reserved byte, so 0xFF0000 is written as
    // 00 00 FF 00.
    d.push_back(static_cast<std::uint8_t>(rgb));
    d.push_back(static_cast<std::uint8_t>(rgb >> 8));
    d.push_back(static_cast<std::uint8_t>(rgb >> 16));
    d.push_back(0);
  }
  // Rows are padded to whole 4-byte units: 3 pixels of 4 bits are 12 bits and take 4 bytes.
  const int stride = ((width * bits + 31) / 32) * 4;
  // A positive height means the bottom row is stored first, so the rows are written in reverse.
  for (int y = height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
    for (int x = 0; x < width; ++x) {
      const int perByte = 8 / bits;
      // The leftmost pixel goes into the high bits. At 4 bits the indices 0, 1, 2 give the bytes
      // 01 and 20 in hexadecimal.
      row[static_cast<std::size_t>(x / perByte)] |= static_cast<std::uint8_t>(
          pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] << (8 - bits * (1 + x % perByte)));
    }
    d.insert(d.end(), row.begin(), row.end());
  }
  return d;
}

}  // namespace

TEST(AcDbGetBlockNames, ListsEveryBlockWithTheLayoutBlocks) {
  cadhost::TestHost t;
  AcDocLockCurrentDocument lock;
  addBlock("Tür");
  // Starts with an entry so that the test can tell appending from replacing.
  std::vector<std::string> names{"schon da"};
  Printed printed(t);
  // The result is the length of the whole list, the one earlier entry plus three blocks, not the
  // number added.
  EXPECT_EQ(AcDbGetBlockNames(names), 4);
  EXPECT_EQ(names, (std::vector<std::string>{"schon da", "*Model_Space", "*Paper_Space", "Tür"}));
  EXPECT_EQ(printed.take(), "");
  std::vector<std::string> layers, linetypes;
  // A new drawing has just layer 0.
  EXPECT_EQ(AcDbGetLayerNames(layers), 1);
  EXPECT_EQ(layers, std::vector<std::string>{"0"});
  EXPECT_EQ(AcDbGetLinetypeNames(linetypes), 3);
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST(AcDbInsertBlock, InsertsOnTheLayerAndReportsAMissingBlock) {
  cadhost::TestHost t;
  AcDocLockCurrentDocument lock;
  addBlock("Fenster");
  cadcommontest::addLayer("Fassade");
  // Created after the block and layer are set up, so only output of the insertions is compared.
  Printed printed(t);
  EXPECT_FALSE(AcDbInsertBlock("Tor", AcGeMatrix3d::kIdentity, "Fassade"));
  // The number at the end is the host status, 22 for a key that was not found.
  EXPECT_EQ(printed.take(), "Failed to get AcDbBlockTableRecord! 22");
  // The failed insertion must not leave a reference behind.
  EXPECT_TRUE(t.All<AcDbBlockReference>().empty());

  EXPECT_TRUE(AcDbInsertBlock("Fenster", AcGeMatrix3d::translation(AcGeVector3d(5, 6, 7)), "Fassade"));
  // The layer may be left out; the insertion still succeeds.
  EXPECT_TRUE(AcDbInsertBlock("Fenster", AcGeMatrix3d::kIdentity));
  const std::vector<AcDbObjectId> refs = t.All<AcDbBlockReference>();
  ASSERT_EQ(refs.size(), 2u);
  {
    // The inner block ends the read access before the test checks that all objects are closed.
    cadhost::ReadOpened<AcDbBlockReference> placed(refs[0]);
    EXPECT_TRUE(placed->position().isEqualTo(AcGePoint3d(5, 6, 7)));
    char* layer = placed->layer();
    EXPECT_STREQ(layer, "Fassade");
    // The string returned by layer() belongs to the caller and has to be freed.
    acutDelString(layer);
  }
  EXPECT_EQ(printed.take(), "");
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST(AcDbGetBlockPreviewBitmap, FourAndEightBitIconsBecomeImages) {
  cadhost::TestHost t;
  AcDocLockCurrentDocument lock;
  // 4 bits, colour count from the header's used colours (3), 3 x 2 pixels.
  addBlock("Vier", dib(4, 3, 2, {0xFF0000, 0x00FF00, 0x0000FF}, 3, {{0, 1, 2}, {2, 2, 0}}));
  // 8 bits without a used-colour count: 256 entries.
  std::vector<std::uint32_t> grey(256);
  // Multiplying by 0x010101 repeats the index in all three channels: 10 becomes 0x0A0A0A, so a
  // pixel's grey value equals its index.
  for (int i = 0; i < 256; ++i) grey[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i * 0x010101);
  addBlock("Acht", dib(8, 2, 2, grey, 0, {{10, 200}, {0, 255}}));
  addBlock("Ohne");

  // With three used colours the pixels start at byte 40 + 3 * 4 = 52. Assuming the full 16 entries
  // of a 4-bit image would look for them at byte 104, past the end of this 60-byte icon.
  const QImage four = AcDbGetBlockPreviewBitmap("Vier");
  ASSERT_FALSE(four.isNull());
  EXPECT_EQ(four.size(), QSize(3, 2));
  EXPECT_EQ(four.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(four.pixel(1, 0), qRgb(0, 255, 0));
  EXPECT_EQ(four.pixel(2, 0), qRgb(0, 0, 255));
  // The lower row starts with index 2, blue. An image left upside down would show red here.
  EXPECT_EQ(four.pixel(0, 1), qRgb(0, 0, 255));
  EXPECT_EQ(four.pixel(2, 1), qRgb(255, 0, 0));

  // A used count of 0 means 256 entries, so the pixels start at byte 40 + 256 * 4 = 1064.
  const QImage eight = AcDbGetBlockPreviewBitmap("Acht");
  ASSERT_FALSE(eight.isNull());
  EXPECT_EQ(eight.pixel(0, 0), qRgb(10, 10, 10));
  EXPECT_EQ(eight.pixel(1, 0), qRgb(200, 200, 200));
  EXPECT_EQ(eight.pixel(1, 1), qRgb(255, 255, 255));

  // A block without an icon, an unknown name and a null name all give a null image, so callers
  // need only one check.
  EXPECT_TRUE(AcDbGetBlockPreviewBitmap("Ohne").isNull());
  EXPECT_TRUE(AcDbGetBlockPreviewBitmap("Fehlt").isNull());
  EXPECT_TRUE(AcDbGetBlockPreviewBitmap(nullptr).isNull());
  // A bitmap cut short or with a colour table running past its end.
  std::vector<std::uint8_t> cut = dib(8, 2, 2, grey, 0, {{1, 2}, {3, 4}});
  // The full bitmap has 1072 bytes. Losing 3 leaves header and palette whole but the last pixel
  // row short.
  cut.resize(cut.size() - 3);
  EXPECT_TRUE(AcDbPackedDibToImage(cut).isNull());
  // Twelve bytes cannot even hold the 40-byte header.
  EXPECT_TRUE(AcDbPackedDibToImage(std::vector<std::uint8_t>(12, 0)).isNull());
  EXPECT_TRUE(t.AllObjectsClosed());
}

TEST(HostVariables, TextSizeAndCurrentLayerName) {
  cadhost::TestHost t;
  // Nothing is set beforehand, so this and the layer name below are the values a fresh test host
  // starts with.
  EXPECT_DOUBLE_EQ(AcDbGetTextSize(), 2.5);
  EXPECT_STREQ(AcDbGetCurrentLayerName(), "0");
}
