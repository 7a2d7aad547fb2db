/*
 * Works on the symbol tables of a drawing: finds or creates layers, lists layer, linetype and
 * block names, decodes block preview images, inserts block references and reads two system
 * variables. The functions share one pattern: open the table, fetch the record or id, close the
 * table, then close the record, since an object left open blocks later access to it. Code that
 * goes through AcDbConnector only to find the drawing disconnects before it opens the model space
 * itself. Failures are reported as null ids, empty images, false or an unchanged list, not as
 * exceptions.
 */
#include "cad/common/AcDbSymbolTables.h"

#include <cstdlib>
#include <cstring>

#include "cad/common/AcDbConnector.h"
#include "cad/common/AcadErrorStatus.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbapserv.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/arx/dbtext.h"
#include "core/base/VxDebugOutput.h"

namespace {

AcDbDatabase* workingDatabase() {
  AcDbHostApplicationServices* services = acdbHostApplicationServices();
  return services ? services->workingDatabase() : nullptr;
}

// Appends the name of every record of the working drawing's table (opened
// for read by the getter); the array's new size, 0 without a drawing.
template <class Table, class Iterator>
int appendNames(Acad::ErrorStatus (AcDbDatabase::*getTable)(Table*&, AcDb::OpenMode), std::vector<std::string>& names) {
  AcDbDatabase* database = workingDatabase();
  if (!database) return 0;
  Table* table = nullptr;
  // A table that cannot be opened leaves the list as it was, and the result is its present size,
  // so the caller cannot tell this case from an empty table.
  if ((database->*getTable)(table, AcDb::kForRead) != Acad::eOk || !table) return static_cast<int>(names.size());
  Iterator* iterator = nullptr;
  if (table->newIterator(iterator) == Acad::eOk && iterator) {
    for (iterator->start(); !iterator->done(); iterator->step()) {
      AcDbSymbolTableRecord* record = nullptr;
      if (iterator->getRecord(record, AcDb::kForRead) == Acad::eOk) {
        names.push_back(record->name());
        // Each record is closed before the next step; the name has already been copied into the
        // vector.
        record->close();
      }
    }
    delete iterator;
  }
  table->close();
  return static_cast<int>(names.size());
}

}  // namespace

// Returns the id of the layer with this name, creating it when needed. An existing layer is
// returned as it stands: linetype and colour apply only to a new one. A null database means the
// working drawing. The table is opened for write even for the lookup, so the call gives the null
// id when another holder keeps the table open.
AcDbObjectId AcDbCreateLayer(AcDbDatabase* database, const char* layerName, const char* linetypeName, int colorIndex) {
  if (!layerName || !*layerName) return AcDbObjectId::kNull;
  if (!database) database = workingDatabase();
  AcDbLayerTable* table = nullptr;
  if (!database || database->getLayerTable(table, AcDb::kForWrite) != Acad::eOk || !table) return AcDbObjectId::kNull;
  AcDbObjectId id;
  if (table->getAt(layerName, id) == Acad::eOk) {
    table->close();
    return id;
  }
  acutPrintf("VEXAMETRIC: Create Layer: %s\n", layerName);
  AcDbLayerTableRecord* layer = new AcDbLayerTableRecord;
  layer->setName(layerName);
  layer->setIsFrozen(false);
  layer->setIsLocked(false);
  layer->setIsOff(false);
  layer->setVPDFLT(false);
  AcCmColor color;
  color.setColorIndex(static_cast<Adesk::UInt16>(colorIndex));
  layer->setColor(color);
  if (linetypeName && *linetypeName) {
    AcDbLinetypeTable* linetypes = nullptr;
    if (database->getLinetypeTable(linetypes, AcDb::kForRead) == Acad::eOk && linetypes) {
      AcDbObjectId linetype;
      // An unknown linetype is no error; the layer is still created, with the linetype it started
      // with.
      if (linetypes->getAt(linetypeName, linetype) == Acad::eOk) layer->setLinetypeObjectId(linetype);
      linetypes->close();
    }
  }
  // Until add succeeds the new record belongs to this function. After success the table owns it
  // and it must be closed; after a failure it must be deleted, and the id is reset in case the
  // call touched it.
  if (AcadPrintErrorStatus(table->add(id, layer), "AcDbCreateLayer") == Acad::eOk) {
    layer->close();
  } else {
    delete layer;
    id = AcDbObjectId::kNull;
  }
  table->close();
  return id;
}

namespace {

AcDbObjectId ownLayer(AcDbDatabase* database, const char* name) {
  if (database) return AcDbCreateLayer(database, name, "CONTINUOUS", 6);
  // Without a database the drawing comes from a connector, which stays connected while the layer
  // is looked up or created. If it cannot connect, the result is the null id.
  AcDbConnector connector(true);
  if (!connector.IsConnected()) return AcDbObjectId::kNull;
  return AcDbCreateLayer(connector.GetDatabase(), name, "CONTINUOUS", 6);
}

}  // namespace

AcDbObjectId AcDbGetMainLayer(AcDbDatabase* database) { return ownLayer(database, "VEXAMETRIC_10"); }

AcDbObjectId AcDbGetVxTheoLayer(AcDbDatabase* database) { return ownLayer(database, "VEXAMETRIC_VxTheo"); }

// A locked layer counts as hidden too, not only a frozen or switched-off one. When the layer
// cannot be determined or opened the answer is false, so the entity is treated as visible.
bool AcDbIsFrozenOrInInvisibleLayer(const AcDbEntity* entity) {
  const AcDbObjectId layerId = entity ? entity->layerId() : AcDbObjectId::kNull;
  if (layerId.isNull()) {
    VxOutputDebugString("AcDbIsFrozenOrInInvisibleLayer: LayerId NULL");
    return false;
  }
  AcDbLayerTableRecord* layer = nullptr;
  if (acdbOpenObject(layer, layerId, AcDb::kForRead) != Acad::eOk || !layer) {
    VxOutputDebugString("AcDbIsFrozenOrInInvisibleLayer: acdbOpenAcDbObject failed");
    return false;
  }
  const bool hidden = layer->isFrozen() || layer->isOff() || layer->isLocked();
  layer->close();
  return hidden;
}

void AcDbEnableAndSetLayerVisible(AcDbObjectId layerId) {
  AcDbLayerTableRecord* layer = nullptr;
  if (AcadPrintErrorStatus(acdbOpenObject(layer, layerId, AcDb::kForWrite), "AcDbEnableAndSetLayerVisible") !=
          Acad::eOk ||
      !layer)
    return;
  // Each flag is written only when it is set, so a layer that is already usable is opened and
  // closed without a change.
  if (layer->isFrozen()) layer->setIsFrozen(false);
  if (layer->isOff()) layer->setIsOff(false);
  if (layer->isLocked()) layer->setIsLocked(false);
  layer->close();
}

// Names are added to what the vector already holds and the result is its full size: two earlier
// entries and three layers give 5.
int AcDbGetLayerNames(std::vector<std::string>& names) {
  return appendNames<AcDbLayerTable, AcDbLayerTableIterator>(&AcDbDatabase::getLayerTable, names);
}

int AcDbGetLinetypeNames(std::vector<std::string>& names) {
  return appendNames<AcDbLinetypeTable, AcDbLinetypeTableIterator>(&AcDbDatabase::getLinetypeTable, names);
}

int AcDbGetBlockNames(std::vector<std::string>& names) {
  // The connector finds the drawing; its model space is closed again at
  // once, or the model space block itself could not be read below.
  AcDbConnector connector(true);
  // Has to be fetched before Disconnect, which sets the connector's own pointer to null. The
  // database itself stays open in the host, so the copy remains usable.
  AcDbDatabase* database = connector.GetDatabase();
  connector.Disconnect();
  if (!database) {
    acedAlert("No database!");
    return 0;
  }
  AcDbBlockTable* table = nullptr;
  if (database->getBlockTable(table, AcDb::kForRead) != Acad::eOk || !table) {
    acedAlert("Failed to get block table!");
    return 0;
  }
  AcDbBlockTableIterator* iterator = nullptr;
  const Acad::ErrorStatus es = table->newIterator(iterator);
  if (es != Acad::eOk || !iterator) {
    acutPrintf("Failed to get pBlockTableIterator! %d", static_cast<int>(es));
    table->close();
    return static_cast<int>(names.size());
  }
  for (iterator->start(); !iterator->done(); iterator->step()) {
    AcDbBlockTableRecord* block = nullptr;
    const Acad::ErrorStatus opened = iterator->getRecord(block, AcDb::kForRead);
    if (opened != Acad::eOk || !block) {
      acutPrintf("Failed to get AcDbBlockTableRecord! %d", static_cast<int>(opened));
      // One unreadable block is reported and left out; the remaining names are still collected.
      continue;
    }
    names.push_back(block->name());
    block->close();
  }
  delete iterator;
  table->close();
  return static_cast<int>(names.size());
}

namespace {

// Reads four bytes, lowest first: 28 00 00 00 in hex gives 40. The last byte is widened to
// unsigned before the shift, because as a plain int a value of 128 or more would run into the sign
// bit. The caller must make sure that at + 3 lies within the data.
std::uint32_t u32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}
std::uint16_t u16(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

}  // namespace

// Decodes an uncompressed bitmap, given as header, colour table and pixel rows in one block, into
// a 32-bit image. Header values are checked before they are used for any offset, and input that
// fails a check gives a null image. The pixel loops rely on these checks and test no bounds of
// their own.
QImage AcDbPackedDibToImage(const std::vector<std::uint8_t>& dib) {
  constexpr std::size_t kHeader = 40;
  if (dib.size() < kHeader) return {};
  const std::uint32_t headerSize = u32(dib, 0);
  const std::int32_t width = static_cast<std::int32_t>(u32(dib, 4));
  const std::int32_t rawHeight = static_cast<std::int32_t>(u32(dib, 8));
  const int bits = u16(dib, 14);
  const std::uint32_t compression = u32(dib, 16);
  const std::uint32_t used = u32(dib, 32);
  if (headerSize < kHeader || headerSize > dib.size() || width <= 0 || rawHeight == 0 || compression != 0) return {};
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return {};
  const bool bottomUp = rawHeight > 0;
  // A negative height marks rows stored from the top down. It is negated in 64 bits because the
  // lowest 32-bit value has no positive counterpart.
  const std::int64_t height = bottomUp ? rawHeight : -static_cast<std::int64_t>(rawHeight);
  if (width > 32768 || height > 32768) return {};
  // A count of 0 means the full palette for 1, 4 and 8 bits and no table for 24 and 32. A count
  // given with 24 or 32 bits is kept, since such a table still pushes the pixels further back.
  std::uint64_t colours = used;
  if (colours == 0) colours = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  if (bits <= 8 && colours > (1u << bits)) colours = 1u << bits;
  const std::uint64_t tableStart = headerSize;
  const std::uint64_t bitsStart = tableStart + 4 * colours;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
  // is 3 whole words too few without the rounding, and with it 4 words, so 16 bytes hold the 15
  // used.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  // Covers the colour table and every row at once. The sum is formed in 64 bits, so a huge colour
  // count from the header cannot wrap around and pass.
  if (bitsStart + stride * static_cast<std::uint64_t>(height) > dib.size()) return {};

  QVector<QRgb> table;
  for (std::uint64_t i = 0; i < colours; ++i) {
    const std::size_t at = static_cast<std::size_t>(tableStart + 4 * i);
    // Table entries are stored as blue, green, red and a fourth byte that is ignored.
    table.push_back(qRgb(dib[at + 2], dib[at + 1], dib[at]));
  }
  QImage image(width, static_cast<int>(height), QImage::Format_RGB32);
  for (std::int64_t y = 0; y < height; ++y) {
    const std::int64_t row = bottomUp ? height - 1 - y : y;
    const std::uint8_t* line = dib.data() + bitsStart + stride * static_cast<std::uint64_t>(row);
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (std::int32_t x = 0; x < width; ++x) {
      if (bits <= 8) {
        const int perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits of a byte. With 4 bits, x = 2 reads byte 1
        // with shift 4 and x = 3 the same byte with shift 0; with 1 bit, x = 10 reads byte 1 with
        // shift 5.
        const int shift = 8 - bits * (1 + x % perByte);
        const unsigned index = (line[x / perByte] >> shift) & ((1u << bits) - 1);
        // A table may be shorter than the pixel depth allows; an index beyond it becomes black
        // instead of reading past the end.
        out[x] = index < table.size() ? table[index] : qRgb(0, 0, 0);
      } else {
        // Pixels of 3 or 4 bytes are stored blue first; the fourth byte of a 32-bit pixel is
        // ignored.
        const std::uint8_t* p = line + x * (bits / 8);
        out[x] = qRgb(p[2], p[1], p[0]);
      }
    }
  }
  return image;
}

QImage AcDbGetBlockPreviewBitmap(const char* blockName) {
  AcDbDatabase* database = workingDatabase();
  AcDbBlockTable* table = nullptr;
  if (!blockName || !database || database->getBlockTable(table, AcDb::kForRead) != Acad::eOk || !table) return {};
  AcDbBlockTableRecord* block = nullptr;
  const Acad::ErrorStatus es = table->getAt(blockName, block, AcDb::kForRead);
  table->close();
  if (es != Acad::eOk || !block) return {};
  AcDbBlockTableRecord::PreviewIcon icon;
  const bool hasIcon = block->hasPreviewIcon() && block->getPreviewIcon(icon) == Acad::eOk;
  // The icon bytes are in a local array by now, so the block can be closed before the decoding and
  // on both outcomes.
  block->close();
  if (!hasIcon) return {};
  return AcDbPackedDibToImage(std::vector<std::uint8_t>(icon.begin(), icon.end()));
}

// Places a reference to an existing block in the model space; true means that the reference is in
// the drawing and closed. Each failure is reported to the user and returns false with the table
// closed and nothing added.
bool AcDbInsertBlock(const char* blockName, const AcGeMatrix3d& transform, const char* layerName) {
  AcDbConnector connector(true);
  AcDbDatabase* database = connector.GetDatabase();
  if (!database) {
    acedAlert("No database!");
    return false;
  }
  // The model space is opened again below.
  connector.Disconnect();
  AcDbBlockTable* table = nullptr;
  if (database->getBlockTable(table, AcDb::kForRead) != Acad::eOk || !table) {
    acedAlert("Failed to get block table!");
    return false;
  }
  AcDbObjectId blockId;
  Acad::ErrorStatus es = table->getAt(blockName ? blockName : "", blockId);
  if (es != Acad::eOk) {
    acutPrintf("Failed to get AcDbBlockTableRecord! %d", static_cast<int>(es));
    table->close();
    return false;
  }
  AcDbBlockReference* reference = new AcDbBlockReference;
  reference->setBlockTableRecord(blockId);
  // A new reference sits at the origin, unscaled and unrotated, so this transform alone determines
  // its position, scale and rotation.
  reference->transformBy(transform);
  // A layer that cannot be set is only reported; the block is still inserted.
  if (layerName && *layerName) AcadPrintErrorStatus(reference->setLayer(layerName, true), "AcDbInsertBlock");
  AcDbBlockTableRecord* modelSpace = nullptr;
  es = table->getAt(ACDB_MODEL_SPACE, modelSpace, AcDb::kForWrite);
  table->close();
  if (AcadPrintErrorStatus(es, "AcDbInsertBlock") != Acad::eOk || !modelSpace) {
    // Not yet in a drawing, the reference is still owned here and has to be deleted on this path
    // and on a failed append.
    delete reference;
    return false;
  }
  es = modelSpace->appendAcDbEntity(reference);
  modelSpace->close();
  if (AcadPrintErrorStatus(es, "AcDbInsertBlock") != Acad::eOk) {
    delete reference;
    return false;
  }
  // The drawing owns the reference after the append, so from here on it is closed and must not be
  // deleted.
  reference->close();
  return true;
}

bool AcDbInsertBlock(const char* blockName, const AcGeMatrix3d& transform) {
  return AcDbInsertBlock(blockName, transform, "");
}

// Returns 0 when the variable cannot be read, and AcDbCreateText then uses that as the height.
double AcDbGetTextSize() {
  resbuf value{};
  if (acedGetVar("TEXTSIZE", &value) != RTNORM) return 0;
  return value.resval.rreal;
}

// The pointer refers to a buffer shared by all calls, so the next call overwrites the text; a
// caller that needs it longer must copy it. The text is empty when the variable cannot be read.
const char* AcDbGetCurrentLayerName() {
  // A layer name of the host has no length limit of its own.
  static std::string buffer;
  buffer.clear();
  resbuf value{};
  if (acedGetVar("CLAYER", &value) == RTNORM && value.restype == RTSTR && value.resval.rstring) {
    buffer = value.resval.rstring;
    // The host allocates this string for the caller, so it is freed once the buffer holds a copy.
    std::free(value.resval.rstring);
  }
  return buffer.c_str();
}
