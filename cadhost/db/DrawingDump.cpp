/*
 * Turns a drawing into a line-based text dump and builds a new drawing from such a text. The
 * writer walks the symbol tables, the dictionaries and the block contents, and names objects by
 * handle, remembering what it has listed so that shared objects appear once. The reader takes one
 * line at a time, creates the object and maps its handle to the new id. Links that may point
 * forward in the text are only noted, and are resolved after the last line. The first error ends
 * the read and discards the half-built drawing, so a caller gets either a whole drawing or null
 * with a message.
 */
#include "cadhost/db/DrawingDump.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbdict.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbimage.h"
#include "cadhost/arx/dbmline.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/arx/dbxrecrd.h"
#include "cadhost/db/DumpFormat.h"
#include "cadhost/db/KeptFileParts.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/db/ResbufChain.h"

namespace cadhost {

namespace {

// The reader compares the first line with this text exactly, so changing it makes existing dumps
// unreadable.
constexpr const char* kHeader = "cadhost-dump 1";

// ---- writing ----

class DumpWriter {
 public:
  DumpWriter(const AcDbDatabase& db, std::ostream& out) : mDb(db), mImpl(ObjectAccess::impl(db)), mOut(out) {}

  // The order matters to the reader: a layer line looks up its linetype and an entity line its
  // layer at once, so those tables come first. The named objects go before the extension
  // dictionaries and kept objects, which skip what is already in mListed.
  void write() {
    mOut << kHeader << '\n';
    mOut << "var CLAYER " << quote(ObjectAccess::recordName(mImpl.clayer)) << '\n';
    mOut << "var TEXTSIZE " << number(mImpl.textsize) << '\n';
    mOut << "handseed " << handleText(mImpl.handseed) << '\n';
    table(mImpl.linetypeTable, "ltype");
    table(mImpl.layerTable, "layer");
    table(mImpl.textStyleTable, "style");
    table(mImpl.regAppTable, "regapp");
    table(mImpl.blockTable, "block");
    keptTables();
    dictionary(mImpl.namedObjects);
    extensionDictionaries();
    keptObjects();
    mOut << "modelspace\n";
    entities(mImpl.modelSpace);
  }

 private:
  // Null for an unknown id as well as an erased object; this is how erased objects stay out of the
  // dump.
  const AcDbObject* live(std::uint64_t id) const {
    const AcDbObject* o = ObjectAccess::find(id);
    return o && !o->isErased() ? o : nullptr;
  }

  std::string head(const char* keyword, const AcDbObject& o) const {
    return std::string(keyword) + ' ' + handleText(o.handle().value());
  }

  // Extended data of objects whose line has no room for it.
  void xdataLine(const AcDbObject& o) {
    // Written straight after the object's own line, because the reader attaches the data to an
    // object it has already created. Entities carry theirs on their own line instead.
    if (const resbuf* xdata = ObjectAccess::xdata(o))
      mOut << "xdataof " << handleText(o.handle().value()) << " xdata= " << groupsText(xdata) << '\n';
  }

  void table(std::uint64_t tableId, const char* keyword) {
    const auto* table = AcDbSymbolTable::cast(ObjectAccess::find(tableId));
    AcDbSymbolTableIterator* it = nullptr;
    table->newIterator(it);
    for (; !it->done(); it->step()) {
      AcDbObjectId id;
      it->getRecordId(id);
      const auto* record = AcDbSymbolTableRecord::cast(live(static_cast<std::uint64_t>(id.asOldId())));
      if (record) recordLine(keyword, *record);
    }
    // newIterator hands the iterator over to the caller.
    delete it;
  }

  void recordLine(const char* keyword, const AcDbSymbolTableRecord& record) {
    DumpLine line(head(keyword, record) + ' ' + quote(record.name()));
    if (const auto* layer = AcDbLayerTableRecord::cast(&record)) {
      line.raw("colour", colourText(layer->color()));
      line.text("ltype", ObjectAccess::recordName(static_cast<std::uint64_t>(layer->linetypeObjectId().asOldId())));
      // Flags are bare words written only when set; the reader takes a missing word as false.
      if (layer->isFrozen()) line.word("frozen");
      if (layer->isOff()) line.word("off");
      if (layer->isLocked()) line.word("locked");
      if (layer->VPDFLT()) line.word("vpdflt");
    }
    const auto* block = AcDbBlockTableRecord::cast(&record);
    if (block) {
      line.point("origin", block->origin());
      if (block->hasPreviewIcon()) {
        AcDbBlockTableRecord::PreviewIcon icon;
        block->getPreviewIcon(icon);
        std::string hex;
        static constexpr char kDigits[] = "0123456789ABCDEF";
        for (const Adesk::UInt8 byte : icon) {
          // High half first: byte 0x3F becomes "3F", so the text has exactly two digits for each
          // byte.
          hex += kDigits[byte >> 4];
          hex += kDigits[byte & 15];
        }
        line.raw("icon", hex);
      }
    }
    mOut << line.str() << '\n';
    xdataLine(record);
    // A block's entities follow its record line, which is how the reader knows where they belong.
    // Model space gets only its record here; its entities come at the end, after the "modelspace"
    // line.
    if (block && ObjectAccess::id(*block) != mImpl.modelSpace) entities(ObjectAccess::id(*block));
  }

  void entities(std::uint64_t blockId) {
    auto* block = AcDbBlockTableRecord::cast(ObjectAccess::find(blockId));
    // Goes by the block's own list, whose order the reader rebuilds by appending each entity as
    // its line is read.
    for (const std::uint64_t id : ObjectAccess::blockEntities(*block))
      if (const auto* entity = AcDbEntity::cast(live(id))) entityLine(*entity);
  }

  // What the drawing's file held that the host does not model: listed,
  // not shown.
  void opaqueLine(const AcDbObject& o, const KeptObject& kept) {
    mOut << "OPAQUE " << kept.type << ' ' << handleText(o.handle().value()) << '\n';
  }

  void keptTables() {
    if (!mImpl.kept) return;
    for (const KeptTable& table : mImpl.kept->tables)
      for (const std::uint64_t id : table.records)
        if (const AcDbObject* record = live(id)) opaqueLine(*record, *keptOf(record));
  }

  // Kept objects outside the dictionaries, and what they own.
  void keptObjects() {
    // The ids are gathered first and then passed to child(), which checks mListed again: an object
    // reached meanwhile through a kept dictionary isn't written twice. Entities and the records of
    // kept tables are left out because entities() and keptTables() write them.
    std::vector<std::uint64_t> ids;
    for (const AcDbObject* o : mImpl.objects)
      if (o && !o->isErased() && !mListed.count(ObjectAccess::id(*o)) && !AcDbEntity::cast(o) &&
          (keptOf(o) || keptOf(ObjectAccess::find(ObjectAccess::owner(*o)))) && !inKeptTable(*o))
        ids.push_back(ObjectAccess::id(*o));
    for (const std::uint64_t id : ids) child(id);
  }

  bool inKeptTable(const AcDbObject& o) const {
    // True for the head of a kept table and for the records it owns directly.
    if (mImpl.kept)
      for (const KeptTable& table : mImpl.kept->tables)
        if (table.head == ObjectAccess::id(o) || table.head == ObjectAccess::owner(o)) return true;
    return false;
  }

  void entityLine(const AcDbEntity& entity) {
    // Tested before the codec, so a kept entity is listed as opaque whatever its class. The reader
    // accepts OPAQUE lines and creates nothing from them.
    if (const KeptObject* kept = keptOf(&entity)) {
      opaqueLine(entity, *kept);
      return;
    }
    const EntityCodec* codec = findCodec(entity.isA());
    if (!codec) {
      // The leading # makes this a comment to the reader, so an entity without a codec is visible
      // in the text but absent after reading back.
      mOut << "# " << handleText(entity.handle().value()) << ' ' << entity.isA()->name() << " not dumped\n";
      return;
    }
    DumpLine line(head("entity", entity) + ' ' + entity.isA()->dxfName());
    line.text("layer", ObjectAccess::recordName(static_cast<std::uint64_t>(entity.layerId().asOldId())));
    line.raw("colour", colourText(entity.color()));
    // ByLayer is the unwritten case; without the field the reader leaves the linetype as
    // adoptDefaults set it.
    if (entity.linetypeId() != mDb.byLayerLinetype())
      line.text("ltype", ObjectAccess::recordName(static_cast<std::uint64_t>(entity.linetypeId().asOldId())));
    if (entity.visibility() == AcDb::kInvisible) line.word("invisible");
    // For the human reader of the dump: entity() doesn't use this field, and finish() restores the
    // link from the owner field of the dictionary's own line.
    if (const AcDbObject* dict = live(ObjectAccess::extDict(entity)))
      line.raw("xdict", handleText(dict->handle().value()));
    codec->write(entity, line);
    // Extended data comes last on the line, since its code and value tokens follow the key as
    // separate words.
    if (const resbuf* xdata = ObjectAccess::xdata(entity)) line.raw("xdata", "").word(groupsText(xdata));
    mOut << line.str() << '\n';
  }

  void dictionary(std::uint64_t id) {
    const auto* dict = AcDbDictionary::cast(live(id));
    // The insert both marks the dictionary and tests it, so one reached by two ways is written
    // once and a loop of dictionaries ends.
    if (!dict || !mListed.insert(id).second) return;
    const AcDbObject* owner = ObjectAccess::find(ObjectAccess::owner(*dict));
    mOut << head("dict", *dict) << " owner=" << handleText(owner ? owner->handle().value() : 0) << '\n';
    xdataLine(*dict);
    // Children are collected and written after the last entry, so a nested dictionary's lines
    // don't fall between the entries of this one. An entry may therefore name a handle whose line
    // comes later.
    std::vector<std::uint64_t> children;
    AcDbDictionaryIterator* it = dict->newIterator();
    for (; !it->done(); it->next()) {
      const AcDbObject* child = live(static_cast<std::uint64_t>(it->objectId().asOldId()));
      mOut << "entry " << handleText(dict->handle().value()) << ' ' << quote(it->name()) << ' '
           << handleText(child->handle().value()) << '\n';
      children.push_back(ObjectAccess::id(*child));
    }
    delete it;
    for (const std::uint64_t childId : children) child(childId);
  }

  void child(std::uint64_t id) {
    const AcDbObject* o = live(id);
    // Dictionaries are passed on before the insert below, because dictionary() makes its own entry
    // in mListed; marking the id here first would make it return without writing anything.
    if (AcDbDictionary::cast(o)) {
      dictionary(id);
      return;
    }
    if (!mListed.insert(id).second) return;
    // Kept objects are tested before the known classes, so they are listed as opaque and not
    // written out in detail.
    if (const KeptObject* kept = keptOf(o))
      opaqueLine(*o, *kept);
    else if (const auto* record = AcDbXrecord::cast(o)) {
      resbuf* chain = nullptr;
      record->rbChain(chain);
      const AcDbObject* owner = ObjectAccess::find(ObjectAccess::owner(*record));
      mOut << head("xrecord", *record) << " owner=" << handleText(owner ? owner->handle().value() : 0)
           << " data= " << groupsText(chain) << '\n';
      // The chain from rbChain belongs to this method, so it is released once its text is written.
      acutRelRb(chain);
      xdataLine(*record);
    } else if (const auto* def = AcDbRasterImageDef::cast(o)) {
      const AcDbObject* owner = ObjectAccess::find(ObjectAccess::owner(*def));
      DumpLine line(head("imagedef", *def));
      line.raw("owner", handleText(owner ? owner->handle().value() : 0));
      line.text("source", def->sourceFileName()).text("active", def->activeFileName());
      line.integer("loaded", def->isLoaded()).raw("size", number(def->size().x) + "," + number(def->size().y));
      mOut << line.str() << '\n';
      xdataLine(*def);
    } else if (const auto* style = AcDbMlineStyle::cast(o)) {
      const AcDbObject* owner = ObjectAccess::find(ObjectAccess::owner(*style));
      DumpLine line(head("mlinestyle", *style));
      line.raw("owner", handleText(owner ? owner->handle().value() : 0)).text("name", style->name());
      std::string elements;
      for (int i = 0; i < style->numElements(); ++i) {
        double offset = 0;
        AcCmColor colour;
        AcDbObjectId linetype;
        style->getElementAt(i, offset, colour, linetype);
        // Elements are joined by "|" and their three parts by ":", with "-" for no linetype. With
        // X as the colour text, an offset of 0.5 and no linetype give "0.5:X:-".
        elements += (i ? "|" : "") + number(offset) + ":" + colourText(colour) + ":" +
                    (linetype.isNull() ? "-" : handleText(linetype.handle().value()));
      }
      // A style without elements is written as "-", which the reader tells apart from a missing
      // field.
      line.raw("elements", elements.empty() ? "-" : elements);
      mOut << line.str() << '\n';
      xdataLine(*style);
    } else if (o)
      mOut << "# " << handleText(o->handle().value()) << ' ' << o->isA()->name() << " not dumped\n";
  }

  void extensionDictionaries() {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> byHandle;  // dictionary handle, id
    for (const AcDbObject* o : mImpl.objects)
      if (o && !o->isErased())
        if (const AcDbObject* dict = live(ObjectAccess::extDict(*o)))
          byHandle.emplace_back(dict->handle().value(), ObjectAccess::id(*dict));
    // Sorting by handle makes the order independent of the object list, so equal drawings give
    // equal text.
    std::sort(byHandle.begin(), byHandle.end());
    for (const auto& [handle, id] : byHandle) dictionary(id);
  }

  const AcDbDatabase& mDb;
  const DatabaseImpl& mImpl;
  std::ostream& mOut;
  std::unordered_set<std::uint64_t> mListed;  // objects of the dictionaries' part
};

// ---- reading ----

class DumpReader {
 public:
  DumpReader() : mDb(std::make_unique<AcDbDatabase>()), mImpl(ObjectAccess::impl(*mDb)) {
    // A new drawing already has its standard objects; with their handles known, lines can refer to
    // them and a new object can't take one of their handles.
    for (const AcDbObject* o : mImpl.objects) mByHandle[o->handle().value()] = ObjectAccess::id(*o);
    mBlock = mImpl.modelSpace;
  }

  std::unique_ptr<AcDbDatabase> read(std::istream& in, std::string& error) {
    std::string line;
    int number = 0;
    bool ok = true;
    while (ok && std::getline(in, line)) {
      ++number;
      // Stripped before the header is compared, so a dump with CR LF line ends reads the same.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The header must be the very first line; blank lines and comments are skipped only after
      // it.
      if (number == 1) {
        ok = line == kHeader || fail("not a cadhost dump");
        continue;
      }
      if (line.empty() || line[0] == '#') continue;
      ok = readLine(line);
    }
    if (ok && number == 0) ok = fail("empty dump");
    // Reached only when all lines were read. An error found in finish() carries the number of the
    // last line, not of the line that named the missing object.
    if (ok) ok = finish();
    if (!ok) {
      error = (number > 0 ? "line " + std::to_string(number) + ": " : std::string()) + mError;
      return nullptr;
    }
    // Only the pointer moves; mImpl still refers to the same drawing. On failure the drawing is
    // destroyed with the reader.
    return std::move(mDb);
  }

 private:
  bool fail(std::string message) {
    // The first message wins, so a general message from an outer method can't replace the precise
    // one from inside. Returning false lets callers write "condition or fail".
    if (mError.empty()) mError = std::move(message);
    return false;
  }

  std::uint64_t idOf(std::uint64_t handle) const {
    const auto it = mByHandle.find(handle);
    // 0 stands for an unknown handle, so callers can test the result directly.
    return it == mByHandle.end() ? 0 : it->second;
  }

  bool readLine(const std::string& line) {
    DumpFields f;
    if (!f.parse(line)) return fail(f.error());
    const std::vector<std::string>& w = f.words();
    const std::string& keyword = w[0];
    bool ok;
    if (keyword == "var")
      ok = w.size() == 3 ? (mVars.emplace_back(w[1], w[2]), true) : fail("var needs a name and a value");
    else if (keyword == "handseed")
      ok = (w.size() == 2 && parseHandle(w[1], mHandseed)) || fail("bad handseed");
    else if (keyword == "ltype")
      ok = record<AcDbLinetypeTableRecord>(f, mImpl.linetypeTable) != nullptr;
    else if (keyword == "style")
      ok = record<AcDbTextStyleTableRecord>(f, mImpl.textStyleTable) != nullptr;
    else if (keyword == "regapp")
      ok = record<AcDbRegAppTableRecord>(f, mImpl.regAppTable) != nullptr;
    else if (keyword == "layer")
      ok = layer(f);
    else if (keyword == "block")
      ok = block(f);
    else if (keyword == "entity")
      ok = entity(f);
    else if (keyword == "dict")
      ok = dictionary(f);
    else if (keyword == "entry")
      ok = entry(f);
    else if (keyword == "xrecord")
      ok = xrecord(f);
    else if (keyword == "mlinestyle")
      ok = mlineStyle(f);
    else if (keyword == "imagedef")
      ok = imageDef(f);
    else if (keyword == "xdataof")
      ok = xdataOf(f);
    else if (keyword == "OPAQUE")
      ok = true;  // kept groups are not part of the dump
    else if (keyword == "modelspace") {
      // Ends the last block's entity lines; the ones that follow go to model space.
      mBlock = mImpl.modelSpace;
      ok = true;
    } else
      ok = fail("unknown line \"" + keyword + "\"");
    // Catches a field error that the line's method passed over, such as one recorded while
    // entity() reads the style handle without testing the result.
    return ok && (f.error().empty() || fail(f.error()));
  }

  // The handle of words[1]; false when it is bad or already taken.
  bool newHandle(const DumpFields& f, std::uint64_t& handle) {
    if (f.words().size() < 2 || !parseHandle(f.words()[1], handle) || handle == 0) return fail("bad handle");
    return !idOf(handle) || fail("handle " + handleText(handle) + " twice");
  }

  // Adds the object with the handle; it is left open for write.
  std::uint64_t add(AcDbObject* o, std::uint64_t owner, std::uint64_t handle) {
    const std::uint64_t id = ObjectAccess::add(*mDb, *o, owner, handle);
    // Every object created from a line is registered here, so later lines and finish() can find it
    // and newHandle() can refuse a duplicate. Callers that pass owner 0 leave the real owner to
    // finish().
    mByHandle[handle] = id;
    return id;
  }

  // The record of the line (found by name, or added), open for write.
  template <class Record>
  Record* record(DumpFields& f, std::uint64_t tableId) {
    std::uint64_t handle = 0;
    std::string name;
    if (f.words().size() < 3 || !parseHandle(f.words()[1], handle) || !unquote(f.words()[2], name) || name.empty()) {
      fail("a record needs a handle and a name");
      return nullptr;
    }
    auto* table = AcDbSymbolTable::cast(ObjectAccess::find(tableId));
    AcDbObjectId existing;
    // Found by name because a new drawing comes with some records of its own. A differing handle
    // is an error, since references elsewhere in the dump go by handle and would miss the record.
    if (table->getAt(name.c_str(), existing) == Acad::eOk) {
      // A record every drawing has: the handles must agree.
      Record* found = nullptr;
      if (existing.handle().value() != handle || acdbOpenObject(found, existing, AcDb::kForWrite) != Acad::eOk) {
        fail("\"" + name + "\" has handle " + handleText(existing.handle().value()));
        return nullptr;
      }
      return found;
    }
    // The name is free, but the handle may still belong to some other object.
    if (!newHandle(f, handle)) return nullptr;
    auto* created = new Record();
    // The name is in place before tableAdded() tells the table about the record.
    ObjectAccess::recordNameRef(*created) = name;
    add(created, tableId, handle);
    ObjectAccess::tableAdded(*table, *created);
    return created;
  }

  bool layer(DumpFields& f) {
    auto* layer = record<AcDbLayerTableRecord>(f, mImpl.layerTable);
    if (!layer) return false;
    AcCmColor colour;
    std::string ltype;
    bool ok = !f.has("colour") || (f.colour("colour", colour) && layer->setColor(colour) == Acad::eOk);
    if (ok && f.has("ltype") && f.text("ltype", ltype)) {
      AcDbObjectId id;
      const auto* types = AcDbSymbolTable::cast(ObjectAccess::find(mImpl.linetypeTable));
      // Linetypes must be above the layers in the dump, as this lookup isn't put off until
      // finish().
      ok = (types->getAt(ltype.c_str(), id) == Acad::eOk && layer->setLinetypeObjectId(id) == Acad::eOk) ||
           fail("unknown linetype \"" + ltype + "\"");
    }
    // Set in both directions, so a layer the new drawing already had also loses flags that its
    // line doesn't mention.
    layer->setIsFrozen(f.hasWord("frozen"));
    layer->setIsOff(f.hasWord("off"));
    layer->setIsLocked(f.hasWord("locked"));
    layer->setVPDFLT(f.hasWord("vpdflt"));
    layer->close();
    return ok;
  }

  bool block(DumpFields& f) {
    auto* block = record<AcDbBlockTableRecord>(f, mImpl.blockTable);
    if (!block) return false;
    AcGePoint3d origin;
    bool ok = !f.has("origin") || (f.point("origin", origin) && block->setOrigin(origin) == Acad::eOk);
    const std::string hex = f.rawValue("icon");
    if (ok && !hex.empty()) {
      AcDbBlockTableRecord::PreviewIcon icon;
      // An odd number of digits can't be whole bytes and is refused before any are read.
      ok = hex.size() % 2 == 0 || fail("bad icon");
      for (std::size_t i = 0; ok && i < hex.size(); i += 2) {
        std::uint64_t byte = 0;
        // parseHandle serves as the hexadecimal reader: "3F" gives 63. Two digits can't exceed
        // 255, so the narrowing below loses nothing.
        ok = parseHandle(hex.substr(i, 2), byte) || fail("bad icon");
        icon.append(static_cast<Adesk::UInt8>(byte));
      }
      if (ok) block->setPreviewIcon(icon);
    }
    // Entity lines from here on go into this block, until the next block or modelspace line.
    mBlock = ObjectAccess::id(*block);
    block->close();
    return ok;
  }

  bool entity(DumpFields& f) {
    std::uint64_t handle = 0;
    if (!newHandle(f, handle)) return false;
    // The writer finds the codec by class, the reader by the kind name in the third word.
    const EntityCodec* codec = f.words().size() >= 3 ? findCodec(f.words()[2]) : nullptr;
    if (!codec) return fail("unknown entity kind");
    AcDbEntity* entity = codec->read(f, *mDb);
    if (!entity) return fail(f.error());
    ObjectAccess::adoptDefaults(*entity, *mDb);
    const std::size_t before = mImpl.objects.size();
    // The entity takes the next place in the object list and its sub-entities the ones after it:
    // with 40 objects before, it is number 40 and they start at 41, hence the loop from before +
    // 1.
    const std::uint64_t id = add(entity, mBlock, handle);
    // Its sub-entities joined the drawing with it, under their own handles.
    for (std::size_t i = before + 1; i < mImpl.objects.size(); ++i) {
      const std::uint64_t subHandle = mImpl.objects[i]->handle().value();
      // Sub-entity handles come from the codec and haven't passed newHandle(), so duplicates are
      // caught here.
      if (idOf(subHandle) || subHandle == handle) {
        entity->close();
        return fail("handle " + handleText(subHandle) + " twice");
      }
      mByHandle[subHandle] = ObjectAccess::id(*mImpl.objects[i]);
    }
    ObjectAccess::blockEntities(*AcDbBlockTableRecord::cast(ObjectAccess::find(mBlock))).push_back(id);
    std::string layer, ltype;
    AcCmColor colour;
    // The layer is required, while colour and linetype are optional. The chained ok stops at the
    // first failure, so later properties aren't applied.
    bool ok = f.text("layer", layer) &&
              (entity->setLayer(layer.c_str()) == Acad::eOk || fail("unknown layer \"" + layer + "\""));
    ok = ok && (!f.has("colour") || (f.colour("colour", colour) && entity->setColor(colour) == Acad::eOk));
    ok = ok && (!f.has("ltype") || (f.text("ltype", ltype) && (entity->setLinetype(ltype.c_str()) == Acad::eOk ||
                                                               fail("unknown linetype \"" + ltype + "\""))));
    if (ok && f.hasWord("invisible")) entity->setVisibility(AcDb::kInvisible);
    ok = ok && setXData(*entity, f);
    // The style is only noted: entities of blocks come before the dictionaries in a dump, so its
    // line may still be ahead. The same holds for image definitions below.
    if (ok && AcDbMline::cast(entity)) {
      std::uint64_t style = 0;
      f.handle("style", style);
      mMlineStyles.emplace_back(id, style);
    }
    if (ok && AcDbRasterImage::cast(entity)) {
      std::uint64_t def = 0;
      f.handle("def", def);
      mImageDefs.emplace_back(id, def);
    }
    entity->close();
    return ok;
  }

  bool setXData(AcDbObject& o, DumpFields& f) {
    // A line without extended data is not an error.
    if (f.groupsKey() != "xdata") return true;
    resbuf* chain = nullptr;
    if (!groups(f.groups(), chain)) return false;
    const Acad::ErrorStatus es = o.setXData(chain);
    acutRelRb(chain);
    return es == Acad::eOk || fail(std::string("extended data refused: ") + acadErrorStatusText(es));
  }

  bool xdataOf(DumpFields& f) {
    std::uint64_t handle = 0;
    AcDbObject* o = nullptr;
    // An unknown handle becomes the null id, which can't be opened, so this one test covers both a
    // missing object and one that refuses to open.
    if (f.words().size() < 2 || !parseHandle(f.words()[1], handle) ||
        acdbOpenObject(o, AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(idOf(handle))), AcDb::kForWrite,
                       true) != Acad::eOk)
      return fail("xdataof needs the handle of an object above");
    const bool ok = setXData(*o, f);
    o->close();
    return ok;
  }

  bool dictionary(DumpFields& f) {
    std::uint64_t handle = 0, owner = 0;
    if (f.words().size() < 2 || !parseHandle(f.words()[1], handle)) return fail("bad handle");
    if (f.has("owner") && !f.handle("owner", owner)) return false;
    // Nothing is created for the root dictionary, whose handle is fixed; entries naming it reach
    // the new drawing's own one through mByHandle.
    if (handle == FixedHandle::kNamedObjects) return true;  // the drawing's own
    if (!newHandle(f, handle)) return false;
    auto* dict = new AcDbDictionary();
    add(dict, 0, handle);
    dict->close();
    // The owner may be an entity further down, so the handle is kept and looked up in finish().
    mOwners.emplace_back(handle, owner);
    return true;
  }

  bool entry(DumpFields& f) {
    const auto& w = f.words();
    std::uint64_t dict = 0, child = 0;
    std::string key;
    if (w.size() != 4 || !parseHandle(w[1], dict) || !unquote(w[2], key) || key.empty() || !parseHandle(w[3], child))
      return fail("entry needs a dictionary, a key and an object");
    // The child's line normally follows its entry, so neither handle is checked here.
    mEntries.push_back({dict, key, child});
    return true;
  }

  bool mlineStyle(DumpFields& f) {
    std::uint64_t handle = 0;
    std::string name;
    if (!newHandle(f, handle) || !f.text("name", name))
      return fail(f.error().empty() ? "bad multiline style" : f.error());
    auto* style = new AcDbMlineStyle();
    add(style, 0, handle);
    style->setName(name.c_str());
    const std::string elements = f.rawValue("elements");
    bool ok = true;
    std::size_t start = 0;
    // The limit includes the size itself, so an empty text or a trailing "|" yields an empty item,
    // which fails below. A lone "-" means no elements and skips the loop.
    while (ok && elements != "-" && start <= elements.size()) {
      const std::size_t bar = elements.find('|', start);
      const std::string item = elements.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      // The first and last colon bound the colour: in "0.5:X:-" they are at 3 and 5, leaving 5 - 3
      // - 1 = 1 character. With a single colon both positions are equal and c2 > c1 refuses the
      // item.
      const std::size_t c1 = item.find(':'), c2 = item.rfind(':');
      double offset = 0;
      AcCmColor colour;
      std::uint64_t linetype = 0;
      const std::string ltype = c2 == std::string::npos ? std::string() : item.substr(c2 + 1);
      ok = c1 != std::string::npos && c2 > c1 && parseNumber(std::string_view(item).substr(0, c1), offset) &&
           parseColour(std::string_view(item).substr(c1 + 1, c2 - c1 - 1), colour) &&
           (ltype == "-" || (parseHandle(ltype, linetype) && idOf(linetype)));
      if (ok) {
        int index = 0;
        style->addElement(index, offset, colour,
                          AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(idOf(linetype))));
      }
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    style->close();
    return ok || fail("bad multiline style element");
  }

  bool imageDef(DumpFields& f) {
    std::uint64_t handle = 0;
    if (!newHandle(f, handle)) return false;
    std::string source, active, size = f.rawValue("size");
    long long loaded = 0;
    double w = 0, h = 0;
    // The size is one field, "width,height": "640,480" is cut at 3 into 640 and 480.
    const std::size_t comma = size.find(',');
    if (!f.text("source", source) || !f.text("active", active) || !f.integer("loaded", loaded) ||
        comma == std::string::npos || !parseNumber(std::string_view(size).substr(0, comma), w) ||
        !parseNumber(std::string_view(size).substr(comma + 1), h))
      return fail(f.error().empty() ? "bad image definition" : f.error());
    auto* def = new AcDbRasterImageDef();
    add(def, 0, handle);
    ObjectAccess::setImageDef(*def, source, active, loaded != 0, w, h);
    def->close();
    return true;
  }

  bool xrecord(DumpFields& f) {
    std::uint64_t handle = 0;
    if (!newHandle(f, handle)) return false;
    resbuf* chain = nullptr;
    // Read before the record is created, so a bad group leaves no half-filled record in the
    // drawing.
    if (!groups(f.groups(), chain)) return false;
    auto* record = new AcDbXrecord();
    add(record, 0, handle);
    // The record takes over the chain, so it isn't released here and the pointers groupValue()
    // noted into it stay valid until finish() fills them in.
    ObjectAccess::xrecordChain(*record) = chain;
    record->close();
    return true;
  }

  // The chain of "code value" tokens; object references wait for finish().
  bool groups(const std::vector<std::string>& tokens, resbuf*& chain) {
    chain = nullptr;
    // Points to the link to be filled next, at first the head itself, so the first group needs no
    // special case.
    resbuf** tail = &chain;
    if (tokens.size() % 2 != 0) return fail("groups come in pairs");
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
      // The limits are those of a 16-bit group code, checked before acutNewRb gets the narrowed
      // value.
      long long code = 0;
      if (!parseInteger(tokens[i], code) || code < -32768 || code > 32767)
        return fail("bad group code \"" + tokens[i] + "\"");
      resbuf* rb = acutNewRb(static_cast<int>(code));
      *tail = rb;
      tail = &rb->rbnext;
      if (!groupValue(*rb, tokens[i + 1])) {
        acutRelRb(chain);
        chain = nullptr;
        return fail("bad value of group " + tokens[i]);
      }
    }
    return true;
  }

  bool groupValue(resbuf& rb, const std::string& value) {
    ads_u_val& v = rb.resval;
    long long n = 0;
    switch (rbKind(rb.restype)) {
      case RbKind::String: {
        std::string text;
        // Strings must be quoted: text without an opening quote is refused even if unquote accepts
        // it.
        if (!unquote(value, text) || value.empty() || value.front() != '"') return false;
        acutNewString(text.c_str(), v.rstring);
        return true;
      }
      case RbKind::Point: {
        AcGePoint3d p;
        if (!parsePoint(value, p)) return false;
        v.rpoint[0] = p.x, v.rpoint[1] = p.y, v.rpoint[2] = p.z;
        return true;
      }
      case RbKind::Real: return parseNumber(value, v.rreal);
      case RbKind::Short:
        // Checked in the wide type first, so 40000 is refused instead of wrapping to a negative
        // number.
        if (!parseInteger(value, n) || n < -32768 || n > 32767) return false;
        v.rint = static_cast<short>(n);
        return true;
      case RbKind::Long:
        if (!parseInteger(value, n) || n < INT32_MIN || n > INT32_MAX) return false;
        v.rlong = static_cast<Adesk::Int32>(n);
        return true;
      case RbKind::Int64:
        if (!parseInteger(value, n)) return false;
        v.mnInt64 = n;
        return true;
      case RbKind::Name: {
        std::uint64_t handle = 0;
        if (value.size() < 2 || value[0] != '@' || !parseHandle(value.substr(1), handle)) return false;
        // The reference stays null until finish() puts in the id. "@0" is a deliberate null
        // reference and isn't noted, so it is never looked up.
        v.rlname[0] = v.rlname[1] = 0;
        if (handle != 0) mReferences.emplace_back(&rb, handle);
        return true;
      }
      case RbKind::Binary: {
        // The prefix has two characters, so an even total means whole bytes: "x:0A1B" has 6 and
        // gives (6 - 2) / 2 = 2 bytes. The limit of 32767 is the largest length the short clen can
        // hold.
        if (!value.starts_with("x:") || value.size() % 2 != 0 || (value.size() - 2) / 2 > 32767) return false;
        const std::size_t len = (value.size() - 2) / 2;
        v.rbinary.clen = static_cast<short>(len);
        v.rbinary.buf = len ? static_cast<char*>(std::malloc(len)) : nullptr;
        for (std::size_t i = 0; i < len; ++i) {
          std::uint64_t byte = 0;
          if (!parseHandle(value.substr(2 + 2 * i, 2), byte)) return false;
          v.rbinary.buf[i] = static_cast<char>(byte);
        }
        return true;
      }
      // A group without a value still has a token, "-", which keeps codes and values in pairs.
      case RbKind::None: return value == "-";
    }
    return false;
  }

  // Runs once all lines are read and every handle is in mByHandle, so a handle not found now is an
  // error. Each step returns at the first failure, and read() then drops the drawing.
  bool finish() {
    for (const auto& [rb, handle] : mReferences) {
      const std::uint64_t id = idOf(handle);
      if (!id) return fail("unknown handle @" + handleText(handle));
      rb->resval.rlname[0] = static_cast<Adesk::Int64>(id);
    }
    for (const Entry& e : mEntries) {
      auto* dict = AcDbDictionary::cast(ObjectAccess::find(idOf(e.dict)));
      const std::uint64_t child = idOf(e.child);
      // The first handle must name a dictionary, the second just an existing object.
      if (!dict || !child) return fail("entry \"" + e.key + "\" names an unknown handle");
      if (!ObjectAccess::dictionaryInsert(*dict, e.key, child)) return fail("entry \"" + e.key + "\" twice");
    }
    for (const auto& [dictHandle, ownerHandle] : mOwners) {
      AcDbObject* dict = ObjectAccess::find(idOf(dictHandle));
      AcDbObject* owner = ObjectAccess::find(idOf(ownerHandle));
      // Owner 0 is allowed and means that none was written; any other owner must exist.
      if (ownerHandle != 0 && !owner) return fail("dictionary " + handleText(dictHandle) + " has an unknown owner");
      // An owner that is not a dictionary holds it as its extension dictionary.
      if (owner && !AcDbDictionary::cast(owner)) {
        // Both directions are set: the owner's link to its extension dictionary and the
        // dictionary's link back.
        ObjectAccess::setExtDict(*owner, ObjectAccess::id(*dict));
        ObjectAccess::setOwner(*dict, ObjectAccess::id(*owner));
      }
    }
    for (const auto& [imageId, defHandle] : mImageDefs) {
      auto* image = AcDbRasterImage::cast(ObjectAccess::find(imageId));
      const std::uint64_t def = idOf(defHandle);
      // Handle 0 leaves the image without a definition. Otherwise the type is checked too, since
      // the handle could name some other object.
      if (defHandle != 0 && (!def || !AcDbRasterImageDef::cast(ObjectAccess::find(def))))
        return fail("image " + handleText(image->handle().value()) + " names no image definition");
      if (def) ObjectAccess::setImageDefOf(*image, def);
    }
    for (const auto& [mlineId, styleHandle] : mMlineStyles) {
      auto* mline = AcDbMline::cast(ObjectAccess::find(mlineId));
      const std::uint64_t style = idOf(styleHandle);
      if (styleHandle != 0 && (!style || !AcDbMlineStyle::cast(ObjectAccess::find(style))))
        return fail("multiline " + handleText(mline->handle().value()) + " names no multiline style");
      if (style) ObjectAccess::setMlineStyleOf(*mline, style);
    }
    // Variables stand at the top of a dump, before the layers, so CLAYER can be looked up only
    // now.
    for (const auto& [name, value] : mVars)
      if (!variable(name, value)) return false;
    // The larger value is kept, so a low or missing handseed line can't move the drawing's seed
    // backwards.
    mImpl.handseed = std::max(mImpl.handseed, mHandseed);
    return true;
  }

  bool variable(const std::string& name, const std::string& value) {
    if (name == "CLAYER") {
      std::string layer;
      AcDbObjectId id;
      const auto* table = AcDbSymbolTable::cast(ObjectAccess::find(mImpl.layerTable));
      if (!unquote(value, layer) || table->getAt(layer.c_str(), id) != Acad::eOk) return fail("CLAYER names no layer");
      mImpl.clayer = static_cast<std::uint64_t>(id.asOldId());
      return true;
    }
    // The number is parsed straight into the drawing; zero, a negative value or bad text fails the
    // read, and the drawing goes with it.
    if (name == "TEXTSIZE") return (parseNumber(value, mImpl.textsize) && mImpl.textsize > 0) || fail("bad TEXTSIZE");
    return fail("unknown variable " + name);
  }

  struct Entry {
    std::uint64_t dict;
    std::string key;
    std::uint64_t child;
  };

  // Must stay declared before mImpl: members are initialised in this order, and mImpl refers into
  // the drawing created here.
  std::unique_ptr<AcDbDatabase> mDb;
  DatabaseImpl& mImpl;
  std::unordered_map<std::uint64_t, std::uint64_t> mByHandle;  // handle to id
  // Set to model space at first, then changed by block and modelspace lines.
  std::uint64_t mBlock = 0;                                    // where entity lines go
  std::uint64_t mHandseed = 0;
  std::vector<std::pair<std::string, std::string>> mVars;
  std::vector<Entry> mEntries;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> mOwners;       // dictionary, owner handles
  std::vector<std::pair<resbuf*, std::uint64_t>> mReferences;         // groups naming objects
  std::vector<std::pair<std::uint64_t, std::uint64_t>> mImageDefs;    // image id, definition handle
  std::vector<std::pair<std::uint64_t, std::uint64_t>> mMlineStyles;  // multiline id, style handle
  std::string mError;
};

}  // namespace

void writeDump(const AcDbDatabase& drawing, std::ostream& out) { DumpWriter(drawing, out).write(); }

std::string dumpText(const AcDbDatabase& drawing) {
  std::ostringstream out;
  writeDump(drawing, out);
  return out.str();
}

// Each read uses a fresh reader, since the finished drawing is moved out of it and its notes
// belong to one dump.
std::unique_ptr<AcDbDatabase> readDump(std::istream& in, std::string& error) { return DumpReader().read(in, error); }

std::unique_ptr<AcDbDatabase> readDump(std::string_view text, std::string& error) {
  // The braces matter: with round brackets this line would declare a function instead of a stream.
  std::istringstream in{std::string(text)};
  return readDump(in, error);
}

}  // namespace cadhost
