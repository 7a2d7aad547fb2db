/*
 * Builds a drawing from the text of a drawing exchange file in two steps. The sections are read in
 * file order, making objects and noting references to others by their file handles; finish() then
 * turns those handles into ids, since a reference may come before the object it names. mByHandle
 * joins the two steps, leading from a file handle to an id. What has no class here goes into
 * opaque objects or mKept, so that a save can write it again. The first failure ends the read, and
 * the drawing is handed out only on success.
 */
#include "cadhost/dxf/DxfReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbdict.h"
#include "cadhost/arx/dbents.h"
#include "cadhost/arx/dbimage.h"
#include "cadhost/arx/dbmline.h"
#include "cadhost/arx/dbpolyline.h"
#include "cadhost/arx/dbsymtb.h"
#include "cadhost/arx/dbxrecrd.h"
#include "cadhost/db/KeptFileParts.h"
#include "cadhost/db/ObjectAccess.h"
#include "cadhost/db/ResbufChain.h"
#include "cadhost/db/SubentityList.h"
#include "cadhost/dxf/DxfEntityReader.h"
#include "cadhost/dxf/SolidRecord.h"
#include "cadhost/solid/SolidForms.h"
#include "core/base/VxPathHelpers.h"

namespace cadhost::dxf {

namespace {

constexpr double kRadians = std::numbers::pi / 180.0;

// Tells forms this reader does not take by the opening words of the binary form or by a zero byte.
// Only the first 4096 bytes are searched, which bounds the cost for a large text; a zero byte
// further on does not count here.
bool isUnsupported(std::string_view text) {
  if (text.starts_with("AutoCAD Binary DXF")) return true;
  // Text files hold no zero bytes; DWG drawings and other binaries do.
  return std::memchr(text.data(), 0, std::min<std::size_t>(text.size(), 4096)) != nullptr;
}

// Reads one file and is then used up: read() moves the database out, so a second call would have
// none to fill.
class DxfReader : public DxfEntityReader {
 public:
  DxfReader(std::string_view text, std::string folder)
      : DxfEntityReader(text), mFolder(std::move(folder)), mKept(std::make_shared<KeptFileParts>()) {}

  DxfReadResult read() {
    DxfReadResult result;
    // The order matters: finish() looks handles up in mByHandle, which is complete only when the
    // last section has been read. When either step fails, the status is left at its default and
    // the result carries the error text without a drawing.
    if (!sections() || !finish()) {
      result.error = errorText();
      return result;
    }
    result.status = DxfReadResult::kOk;
    result.view = mView;
    result.hasView = mHasView;
    result.hasUcs = mHasUcs;
    // The kept parts are attached to the drawing only when something was kept.
    if (!mKept->empty()) mImpl.kept = mKept;
    result.drawing = std::move(mDb);
    return result;
  }

 private:
  bool sections() {
    DxfGroup g;
    while (true) {
      // Read from the tokenizer directly, because next() treats the end of the text as a failure
      // of its own. Here a broken pair and a missing EOF get different reasons.
      if (!mTokens.next(g)) {
        if (!mTokens.error().empty()) return fail(mTokens.error(), mTokens.errorLine());
        return mSawEof || fail("EOF fehlt");
      }
      // Group 999 is a comment in this format; between sections it is passed over and not kept.
      if (g.code == 999) continue;
      if (g.code != 0) return fail("Gruppe 0 erwartet", g.line);
      if (g.value == "EOF") {
        mSawEof = true;
        return true;
      }
      if (g.value != "SECTION") return fail("SECTION erwartet", g.line);
      DxfGroup name;
      if (!next(name)) return false;
      if (name.code != 2) return fail("Abschnittsname erwartet", name.line);
      // Each branch has to read its section up to and including the ENDSEC group, since the loop
      // expects a type group right after it.
      bool ok;
      if (name.value == "HEADER")
        ok = header();
      else if (name.value == "TABLES")
        ok = tables();
      else if (name.value == "BLOCKS")
        ok = blocks();
      else if (name.value == "ENTITIES")
        ok = entitiesUntil("ENDSEC", mImpl.modelSpace);
      else if (name.value == "OBJECTS")
        ok = eachObjectUntil("ENDSEC", [&](const Groups& gs) { return object(gs); });
      else if (name.value == "CLASSES")
        ok = keepSection(mKept->classes);
      else {
        // The entry goes in before its groups are read, and keepSection() fills it in place.
        // Sections of the same name stay separate entries in file order.
        mKept->sections.emplace_back(std::string(name.value), KeptGroups());
        ok = keepSection(mKept->sections.back().second);
      }
      if (!ok) return false;
    }
  }

  // The groups of a section the host does not read, kept as they are.
  bool keepSection(KeptGroups& kept) {
    // Type groups inside the section are kept like any other group; only ENDSEC ends it. If the
    // text runs out first, next() has already set the failure.
    DxfGroup g;
    while (next(g)) {
      if (g.code == 0 && g.value == "ENDSEC") return true;
      kept.push_back({g.code, keptValue(g)});
    }
    return false;
  }

  // ---- header ----

  bool header() {
    // A group 9 names a variable, and the groups after it are its values until the next group 9.
    // The name therefore has to outlive the loop step; it is a view into the text of the file.
    DxfGroup g;
    std::string_view variable;
    while (next(g)) {
      if (g.code == 0) return g.value == "ENDSEC" || fail("ENDSEC erwartet", g.line);
      if (g.code == 9) {
        variable = g.value;
        if (!isReadVariable(variable)) mKept->headerVariables.push_back({9, std::string(variable)});
        continue;
      }
      if (!isReadVariable(variable)) {
        mKept->headerVariables.push_back({g.code, keptValue(g)});
        continue;
      }
      // $EXTMIN and $EXTMAX count as read but match no branch below, so their values are dropped
      // and do not reach the kept variables.
      if (variable == "$ACADVER")
        mVersion = std::string(g.value);
      else if (variable == "$DWGCODEPAGE")
        mCodePageName = std::string(g.value);
      else if (variable == "$HANDSEED") {
        if (!handleValue(g, mHandseed)) return false;
      } else if (variable == "$TEXTSIZE") {
        if (!realValue(g, mImpl.textsize) || !(mImpl.textsize > 0)) return fail("ungültige Textgröße", g.line);
      } else if (variable == "$CLAYER")
        mClayer = g;  // decoded once the code page is known
      else if (variable == "$UCSORG" || variable == "$UCSXDIR" || variable == "$UCSYDIR") {
        const int axis = variable == "$UCSORG" ? 0 : variable == "$UCSXDIR" ? 1 : 2;
        // Points at the x of the chosen point or vector; y and z are reached as the doubles behind
        // it. Groups 10, 20 and 30 give the indexes 0, 1 and 2 by code / 10 - 1, so group 20 of
        // $UCSXDIR sets mView.ucsX.y.
        double* xyz = axis == 0 ? &mView.ucsOrigin.x : axis == 1 ? &mView.ucsX.x : &mView.ucsY.x;
        if (g.code < 10 || g.code > 30 || g.code % 10 != 0 || !realValue(g, xyz[g.code / 10 - 1]))
          return fail("ungültiges Koordinatensystem", g.line);
        mHasUcs = true;
      }
    }
    return false;
  }

  // The variables the host reads (or writes itself, or that other programs
  // derive from the drawing, as its extents); all others are kept.
  static bool isReadVariable(std::string_view name) {
    return name == "$ACADVER" || name == "$DWGCODEPAGE" || name == "$HANDSEED" || name == "$TEXTSIZE" ||
           name == "$CLAYER" || name == "$UCSORG" || name == "$UCSXDIR" || name == "$UCSYDIR" || name == "$EXTMIN" ||
           name == "$EXTMAX";
  }

  // Adds the object under the file's handle, or a fresh one when the file
  // has none or it is taken; it is left open for write.
  bool add(AcDbObject* o, std::uint64_t owner, const Groups& gs, int handleCode = 5) {
    // Takes over the object: on failure it is deleted here, so a caller must return without
    // touching it again. A handle of 0 counts as none.
    std::uint64_t handle = 0;
    if (const DxfGroup* g = gs.find(handleCode)) {
      if (!handleValue(*g, handle)) {
        delete o;
        return false;
      }
      // The same handle twice in the file is a failure, as references to it would have two
      // meanings. A handle taken only by an object that got a fresh one is no failure and is dealt
      // with below.
      if (handle != 0 && mByHandle.count(handle)) {
        delete o;
        return fail("Handle " + ObjectAccess::hex(handle) + " doppelt", g->line);
      }
    }
    // Suppose an object without a handle was given 2F, and the file later uses 2F for another. The
    // second object then gets a fresh handle as well, but mByHandle[2F] leads to it, so references
    // in the file still find the right object. remapReferences() later corrects the handles
    // written in kept groups.
    const bool keep = handle != 0 && !mUsedHandles.count(handle);
    const std::uint64_t id = ObjectAccess::add(*mDb, *o, owner, keep ? handle : 0);
    mUsedHandles.insert(o->handle().value());
    if (handle != 0) mByHandle[handle] = id;
    return true;
  }

  // ---- tables ----

  bool tables() {
    return eachObjectUntil("ENDSEC", [&](const Groups& head) {
      if (head.list.front().value != "TABLE") return fail("TABLE erwartet", head.list.front().line);
      const std::string_view name = head.text(2);
      const bool modelled =
          name == "LTYPE" || name == "LAYER" || name == "STYLE" || name == "APPID" || name == "BLOCK_RECORD";
      // The inner loop reads the records of this table and its ENDTAB, so the outer loop meets
      // only the heads of tables.
      const bool ok =
          modelled ? eachObjectUntil("ENDTAB", [&](const Groups& gs) { return tableRecord(gs); }) : keptTable(head);
      // Left unread, these groups would be the next thing the outer loop sees, and it would fail
      // for want of a group 0.
      return ok && skipGroups();  // the end marker's own groups
    });
  }

  // A table the host has no class for: head and records kept as they are.
  bool keptTable(const Groups& head) {
    KeptTable table;
    table.name = std::string(head.text(2));
    OpaqueObject* headObject = nullptr;
    // The head has no owner in the database; its id becomes the owner of the records that follow.
    // Objects come back from addKept() open for write, so each is closed once its id is noted.
    if (!addKept(head, 0, headObject)) return false;
    table.head = ObjectAccess::id(*headObject);
    headObject->close();
    const bool ok = eachObjectUntil("ENDTAB", [&](const Groups& gs) {
      // The (first) active viewport is the editor's view; a save writes
      // it anew. Further ones (tiled viewports) are kept.
      if (table.name == "VPORT" && gs.text(2) == "*Active" && !mHasView) return activeViewport(gs);
      OpaqueObject* record = nullptr;
      if (!addKept(gs, table.head, record)) return false;
      table.records.push_back(ObjectAccess::id(*record));
      record->close();
      return true;
    });
    mKept->tables.push_back(std::move(table));
    return ok;
  }

  bool activeViewport(const Groups& gs) {
    // The defaults stand for groups the viewport lacks: a view from straight above, 100 high, as
    // wide as high and without twist.
    AcGePoint3d center, direction(0, 0, 1), target, ucsOrigin, ucsX(1, 0, 0), ucsY(0, 1, 0);
    double height = 100, aspect = 1, twist = 0;
    if (!point(gs, 12, center) || !point(gs, 16, direction) || !point(gs, 17, target) || !real(gs, 40, height) ||
        !real(gs, 41, aspect) || !real(gs, 51, twist) || !point(gs, 110, ucsOrigin) || !point(gs, 111, ucsX) ||
        !point(gs, 112, ucsY))
      return false;
    const AcGeVector3d d = direction.asVector();
    if (d.isZeroLength() || !(height > 0) || !(aspect > 0)) return fail("ungültige Ansicht", gs.list.front().line);
    // The direction runs from the target to the eye. It must not be zero, as it is normalized for
    // the right-hand axis and gives the view its plane.
    mView.up = upOfTwist(d, twist * kRadians);
    // The view's centre, in the view's own plane, moves the target.
    const AcGeVector3d right = mView.up.crossProduct(d.normal());
    // The centre is given in two dimensions along the right and up axes. With direction (0, 0, 1)
    // and up (0, 1, 0), right is (1, 0, 0), so a centre of (5, 3) moves a target at the origin to
    // (5, 3, 0).
    mView.target = target + right * center.x + mView.up * center.y;
    // The direction is added with its full length, which keeps the distance between eye and target
    // that the file gives.
    mView.position = mView.target + d;
    mView.height = height;
    mView.width = height * aspect;
    mHasView = true;
    // A coordinate system already read from the header is replaced only when the viewport names at
    // least one part of its own; the parts it lacks then take the world's axes and origin.
    if (gs.find(110) || gs.find(111) || gs.find(112)) {
      mView.ucsOrigin = ucsOrigin;
      mView.ucsX = ucsX.asVector();
      mView.ucsY = ucsY.asVector();
      mHasUcs = true;
    }
    return true;
  }

  // The groups after the type group, kept as they are.
  KeptObject keptObject(const Groups& gs) {
    // Counts on the type group standing first in the list: it gives the type and is left out of
    // the groups. With an empty list, size() - 1 would wrap around.
    KeptObject kept;
    kept.type = std::string(gs.list.front().value);
    // Dimension styles carry their handle in group 105.
    kept.handleCode = kept.type == "DIMSTYLE" ? 105 : 5;
    kept.groups.reserve(gs.list.size() - 1);
    for (std::size_t i = 1; i < gs.list.size(); ++i) kept.groups.push_back({gs.list[i].code, keptValue(gs.list[i])});
    return kept;
  }

  // Adds an opaque object of the groups; it is left open for write.
  bool addKept(const Groups& gs, std::uint64_t owner, OpaqueObject*& o) {
    // The object itself says which group holds its handle, 105 for dimension styles and 5
    // otherwise. Its id goes into mKeptIds, so that finish() can correct handles written in its
    // groups.
    o = new OpaqueObject(keptObject(gs));
    if (!add(o, owner, gs, o->kept().handleCode)) return false;
    mKeptIds.push_back(ObjectAccess::id(*o));
    return true;
  }

  // Finds the record by the name in group 2, or makes it, and returns it open for write; the
  // caller closes it. Null means that the read has to stop.
  template <class Record>
  Record* record(const Groups& gs, std::uint64_t tableId) {
    std::string name;
    if (!text(gs, 2, name)) return nullptr;
    if (name.empty()) {
      fail("Name fehlt", gs.list.front().line);
      return nullptr;
    }
    auto* table = AcDbSymbolTable::cast(ObjectAccess::find(tableId));
    AcDbObjectId existing;
    if (table->getAt(name.c_str(), existing) == Acad::eOk) {
      // A record every drawing has (or a name twice): the file's handle
      // names the one there is.
      Record* found = nullptr;
      std::uint64_t handle = 0;
      if (const DxfGroup* h = gs.find(5); h && !handleValue(*h, handle)) return nullptr;
      if (acdbOpenObject(found, existing, AcDb::kForWrite) != Acad::eOk) {
        fail("\"" + name + "\" zweimal", gs.list.front().line);
        return nullptr;
      }
      // The record keeps the handle it already has. Only the lookup learns the file's handle, so
      // that later references by it arrive at this record.
      if (handle != 0) mByHandle[handle] = static_cast<std::uint64_t>(existing.asOldId());
      return found;
    }
    auto* created = new Record();
    // The name is set before the record enters the database, and the table is told of the record
    // only after add() has given it an id.
    ObjectAccess::recordNameRef(*created) = name;
    if (!add(created, tableId, gs)) return nullptr;
    ObjectAccess::tableAdded(*table, *created);
    return created;
  }

  bool tableRecord(const Groups& gs) {
    const std::string_view type = gs.list.front().value;
    AcDbSymbolTableRecord* r = nullptr;
    bool ok = true;
    if (type == "LTYPE")
      r = record<AcDbLinetypeTableRecord>(gs, mImpl.linetypeTable);
    else if (type == "STYLE")
      r = record<AcDbTextStyleTableRecord>(gs, mImpl.textStyleTable);
    else if (type == "APPID")
      r = record<AcDbRegAppTableRecord>(gs, mImpl.regAppTable);
    else if (type == "LAYER") {
      // A null layer makes ok false without calling layerState(), and the test of r below then
      // ends the read.
      auto* layer = record<AcDbLayerTableRecord>(gs, mImpl.layerTable);
      r = layer;
      ok = layer && layerState(*layer, gs);
    } else if (type == "BLOCK_RECORD") {
      auto* block = record<AcDbBlockTableRecord>(gs, mImpl.blockTable);
      r = block;
      ok = block && previewIcon(*block, gs);
    } else
      return fail("unerwarteter Eintrag " + std::string(type), gs.list.front().line);
    if (!r) return false;
    keepRecordDetails(type, ObjectAccess::id(*r), gs);
    // From here on a failure is carried in ok rather than returned at once, so that the record is
    // closed either way.
    ok = ok && extras(*r, gs);
    r->close();
    return ok;
  }

  // The groups of a record the host does not model: all but the common
  // ones, the name, extended data and, of layers, their state.
  void keepRecordDetails(std::string_view type, std::uint64_t id, const Groups& gs) {
    // Codes that are read elsewhere are left out, or a save would write them twice. Of a layer,
    // for example, group 62 is left out because layerState() reads it, while group 370 is kept.
    // The details are filed under the id in the database, not under the file's handle.
    KeptGroups details;
    for (std::size_t i = 1; i < gs.list.size(); ++i) {
      const int code = gs.list[i].code;
      const bool common =
          code == 5 || code == 102 || code == 330 || code == 360 || code == 100 || code == 2 || code >= 1000;
      const bool modelled =
          (type == "LAYER" && (code == 70 || code == 62 || code == 420 || code == 6 || code == 290)) ||
          (type == "BLOCK_RECORD" && code == 310);
      if (!common && !modelled) details.push_back({code, keptValue(gs.list[i])});
    }
    if (!details.empty()) mKept->recordDetails[id] = std::move(details);
  }

  bool layerState(AcDbLayerTableRecord& layer, const Groups& gs) {
    // Values for groups that are missing: colour 7, and -1 for "no true colour", which the range
    // from 0 up cannot yield from the file.
    long long flags = 0, colour = 7, rgb = -1;
    if (!integer(gs, 70, flags) || !integer(gs, 62, colour, -256, 256) || !integer(gs, 420, rgb, 0, 0xFFFFFF))
      return false;
    // A true colour goes before the index: 16711680 is 0xFF0000, so red 255, green 0, blue 0. The
    // index is taken without its sign. 0 and 256 mean "by block" and "by layer", which a layer
    // cannot refer to itself, so they become 7.
    AcCmColor c;
    if (rgb >= 0)
      c.setRGB(static_cast<Adesk::UInt8>(rgb >> 16), static_cast<Adesk::UInt8>(rgb >> 8),
               static_cast<Adesk::UInt8>(rgb));
    else if (!c.setColorIndex(static_cast<Adesk::UInt16>(std::llabs(colour))) || std::llabs(colour) == 0 ||
             std::llabs(colour) == 256)
      c.setColorIndex(7);
    layer.setColor(c);
    // A negative colour marks a layer that is off: -3 is colour 3, switched off. In the flags, bit
    // 1 is frozen and bit 4 locked, so 5 means both.
    layer.setIsOff(colour < 0);
    layer.setIsFrozen(flags & 1);
    layer.setIsLocked(flags & 4);
    std::string ltype;
    if (!text(gs, 6, ltype)) return false;
    // Kept by name, because the linetype table may come after the layers; finish() links it.
    if (!ltype.empty()) mLayerLinetypes.emplace_back(ObjectAccess::id(layer), ltype);
    long long vpdflt = 0;
    if (!integer(gs, 290, vpdflt)) return false;
    layer.setVPDFLT(vpdflt != 0);
    return true;
  }

  bool previewIcon(AcDbBlockTableRecord& block, const Groups& gs) {
    AcDbBlockTableRecord::PreviewIcon icon;
    // The icon is spread over several groups 310; their bytes are joined in file order. One bad
    // group fails the whole read.
    for (const DxfGroup& g : gs.list)
      if (g.code == 310 && !appendHex(g, [&](unsigned char b) { icon.append(b); })) return false;
    if (!icon.isEmpty()) block.setPreviewIcon(icon);
    return true;
  }

  // ---- blocks and entities ----

  bool blocks() {
    return eachObjectUntil("ENDSEC", [&](const Groups& gs) { return block(gs); });
  }

  bool block(const Groups& gs) {
    const int line = gs.list.front().line;
    if (gs.list.front().value != "BLOCK") return fail("BLOCK erwartet", line);
    std::string name;
    if (!text(gs, 2, name)) return false;
    if (name.empty()) return fail("Blockname fehlt", line);
    // Older files have no block records: the block makes its own.
    auto* table = AcDbSymbolTable::cast(ObjectAccess::find(mImpl.blockTable));
    AcDbObjectId id;
    // A block whose record was read in the tables is found here by its name and only completed.
    if (table->getAt(name.c_str(), id) != Acad::eOk) {
      auto* block = new AcDbBlockTableRecord();
      ObjectAccess::recordNameRef(*block) = name;
      // Empty groups are passed on purpose: the handle in gs belongs to the BLOCK entry itself,
      // not to the block's record, which gets a fresh one.
      if (!add(block, mImpl.blockTable, Groups())) return false;
      ObjectAccess::tableAdded(*table, *block);
      id.setFromOldId(static_cast<Adesk::IntDbId>(ObjectAccess::id(*block)));
      block->close();
    }
    AcDbBlockTableRecord* block = nullptr;
    AcGePoint3d origin;
    if (!point(gs, 10, origin)) return false;
    if (acdbOpenObject(block, id, AcDb::kForWrite) == Acad::eOk) {
      block->setOrigin(origin);
      block->close();
    }
    // Flags, external reference path and description are kept.
    KeptGroups details;
    for (const DxfGroup& g : gs.list)
      if (g.code == 70 || g.code == 1 || g.code == 4) details.push_back({g.code, keptValue(g)});
    // Filed under the id of the block's record, whether it was found or just made.
    if (!details.empty()) mKept->blockDetails[static_cast<std::uint64_t>(id.asOldId())] = std::move(details);
    // The entities up to ENDBLK follow the BLOCK groups directly in the file, so they are read
    // here with this block as their owner.
    return entitiesUntil("ENDBLK", static_cast<std::uint64_t>(id.asOldId())) &&
           skipGroups();  // the end marker's own groups
  }

  bool entitiesUntil(std::string_view end, std::uint64_t blockId) {
    return eachObjectUntil(end, [&](const Groups& gs) { return entity(gs, blockId); });
  }

  bool entity(const Groups& gs, std::uint64_t blockId) {
    AcDbEntity* e = nullptr;
    // There are three outcomes: false is a failure, true with an entity is a modelled type, and
    // true with a null pointer is a type without a class, which is then kept as an opaque entity.
    if (!makeEntity(gs, e)) {
      delete e;
      return false;
    }
    const bool opaque = !e;
    if (opaque) e = new OpaqueEntity(keptObject(gs));
    long long paper = 0;
    if (!integer(gs, 67, paper)) return false;
    // Group 67 sends an entity of model space to paper space. Inside any other block it changes
    // nothing.
    if (paper && blockId == mImpl.modelSpace) blockId = mImpl.paperSpace;
    // Comes before the properties are read, so that what the file says is set last.
    ObjectAccess::adoptDefaults(*e, *mDb);
    if (!add(e, blockId, gs)) return false;
    // The id is appended, so the block holds its entities in the order of the file.
    ObjectAccess::blockEntities(*AcDbBlockTableRecord::cast(ObjectAccess::find(blockId)))
        .push_back(ObjectAccess::id(*e));
    joined(*e);
    bool ok;
    if (opaque) {
      // Kept as it is; its layer is known so that layer changes see it.
      mKeptIds.push_back(ObjectAccess::id(*e));
      // The kept groups already hold the rest, extended data included. Hence only
      // extensionDictionary() is called and not extras().
      std::string layer;
      ok = text(gs, 8, layer) && (layer.empty() || setLayer(*e, layer)) && extensionDictionary(*e, gs);
    } else {
      ok = entityProperties(*e, gs) && extras(*e, gs);
      keepEntityDetails(ObjectAccess::id(*e), gs);
    }
    e->close();
    return ok;
  }

  bool entityProperties(AcDbEntity& e, const Groups& gs) {
    std::string layer, ltype;
    // Without groups of its own an entity has colour 256, "by layer", no true colour, and is
    // visible.
    long long colour = 256, rgb = -1, invisible = 0;
    if (!text(gs, 8, layer) || !text(gs, 6, ltype) || !integer(gs, 62, colour, -256, 257) ||
        !integer(gs, 420, rgb, 0, 0xFFFFFF) || !integer(gs, 60, invisible))
      return false;
    if (!layer.empty()) setLayer(e, layer);
    // Unlike a missing layer, which setLayer() makes, a linetype that cannot be set ends the read.
    // The tables therefore have to come before the entities that use them.
    if (!ltype.empty() && e.setLinetype(ltype.c_str()) != Acad::eOk)
      return fail("unbekannter Linientyp \"" + ltype + "\"", gs.list.front().line);
    // A true colour goes before the index. A colour outside 0 to 256, such as 257, passes the
    // range check above but leaves c as it was constructed.
    AcCmColor c;
    if (rgb >= 0)
      c.setRGB(static_cast<Adesk::UInt8>(rgb >> 16), static_cast<Adesk::UInt8>(rgb >> 8),
               static_cast<Adesk::UInt8>(rgb));
    else if (colour >= 0 && colour <= 256)
      c.setColorIndex(static_cast<Adesk::UInt16>(colour));
    e.setColor(c);
    if (invisible) e.setVisibility(AcDb::kInvisible);
    return true;
  }

  void keepEntityDetails(std::uint64_t id, const Groups& gs) {
    // The type in the first group decides which further codes count as details of this entity; the
    // common ones are kept for any type.
    KeptGroups details;
    for (const DxfGroup& g : gs.list)
      if (isCommonEntityDetail(g.code) || isOwnEntityDetail(gs.list.front().value, g.code))
        details.push_back({g.code, keptValue(g)});
    if (!details.empty()) mKept->entityDetails[id] = std::move(details);
  }

  bool setLayer(AcDbEntity& e, const std::string& layer) {
    // Returns true in either case, so callers can chain it with checks that may fail.
    if (e.setLayer(layer.c_str()) != Acad::eOk) {
      // A layer the table lacks: made as the format's readers do.
      AcDbLayerTable* table = nullptr;
      mDb->getLayerTable(table, AcDb::kForWrite);
      auto* record = new AcDbLayerTableRecord();
      record->setName(layer.c_str());
      table->add(record);
      // Record and table are closed before the layer is set again, since that call has to look the
      // new name up in the table.
      record->close();
      table->close();
      e.setLayer(layer.c_str());
    }
    return true;
  }

  // An image definition: its path as stored; a relative one is looked for
  // from the drawing's folder. A missing file leaves it not loaded.
  bool imageDefinition(AcDbRasterImageDef& def, const Groups& gs) {
    std::string source;
    double width = 0, height = 0;
    if (!text(gs, 1, source) || !real(gs, 10, width) || !real(gs, 20, height)) return false;
    const String found = VxResolveStoredPath(String(source.c_str()), String(mFolder.c_str()));
    // The definition holds both paths: the stored one as the file has it, and the active one,
    // which falls back to the stored one when no file was found.
    const std::string active = found.empty() ? source : std::string(found.chars(), found.length());
    ObjectAccess::setImageDef(def, source, active, false, width, height);
    if (!found.empty()) def.load();
    return true;
  }

  // Extension dictionary reference and extended data of an object.
  bool extras(AcDbObject& o, const Groups& gs) {
    if (!extensionDictionary(o, gs)) return false;
    const DxfGroup* first = gs.find(1001);
    if (!first) return true;
    resbuf* chain = nullptr;
    // Extended data starts at the first group 1001 and runs to the end of the object. first points
    // into the list, so its distance from the start is its index.
    if (!chainOf(gs, static_cast<std::size_t>(first - gs.list.data()), gs.list.size(), chain)) return false;
    const Acad::ErrorStatus es = o.setXData(chain);
    // The chain still belongs to this method after setXData(), so it is released before the status
    // is looked at.
    acutRelRb(chain);
    return es == Acad::eOk || fail("erweiterte Daten abgelehnt", first->line);
  }

  // The object's extension dictionary, linked once all objects are read.
  bool extensionDictionary(AcDbObject& o, const Groups& gs) {
    // Group 102 opens and closes named runs of groups. "{ACAD_XDICTIONARY" starts the one wanted
    // here and any other 102, such as the closing "}", ends it; a 360 outside that run is a
    // different reference.
    bool inXDict = false;
    for (const DxfGroup& g : gs.list) {
      if (g.code == 102)
        inXDict = g.value == "{ACAD_XDICTIONARY";
      else if (g.code == 360 && inXDict) {
        std::uint64_t handle = 0;
        if (!handleValue(g, handle)) return false;
        // The dictionary may not have been read yet, so its handle is noted beside the object's
        // id.
        mExtDicts.emplace_back(ObjectAccess::id(o), handle);
      }
    }
    return true;
  }

  // Name and elements (offset 49, then its colour and linetype); the
  // groups before the elements (flags, description, fill colour, end
  // angles) are kept.
  bool mlineStyle(AcDbMlineStyle& style, const Groups& gs) {
    KeptGroups details;
    // Stops at group 71, which comes before the elements; what follows it is read below and must
    // not be kept a second time.
    for (std::size_t i = 1; i < gs.list.size() && gs.list[i].code != 71; ++i) {
      const int code = gs.list[i].code;
      if (code != 5 && code != 102 && code != 330 && code != 360 && code != 100 && code != 2)
        details.push_back({code, keptValue(gs.list[i])});
    }
    if (!details.empty()) mKept->recordDetails[ObjectAccess::id(style)] = std::move(details);
    std::string name, ltype;
    if (!text(gs, 2, name)) return false;
    style.setName(name.c_str());
    struct Element {
      double offset = 0;
      AcCmColor colour;
      AcDbObjectId linetype;
    };
    std::vector<Element> elements;
    // Groups 62 and 420 mean the fill colour until the first 49 and the colour of an element after
    // it, so this flag decides whether they are read.
    bool inElements = false;
    for (const DxfGroup& g : gs.list) {
      long long v = 0;
      if (g.code == 49) {
        inElements = true;
        elements.emplace_back();
        if (!realValue(g, elements.back().offset)) return false;
      } else if (inElements && g.code == 62) {
        if (!intValue(g, v, 0, 256)) return false;
        elements.back().colour.setColorIndex(static_cast<Adesk::UInt16>(v));
      } else if (inElements && g.code == 420) {
        if (!intValue(g, v, 0, 0xFFFFFF)) return false;
        elements.back().colour.setRGB(static_cast<Adesk::UInt8>(v >> 16), static_cast<Adesk::UInt8>(v >> 8),
                                      static_cast<Adesk::UInt8>(v));
      } else if (inElements && g.code == 6) {
        if (!decode(g, ltype)) return false;
        const auto* types = AcDbSymbolTable::cast(ObjectAccess::find(mImpl.linetypeTable));
        // BYLAYER is no entry to look up here; the element's linetype id stays null for it.
        if (!sameName(ltype, "BYLAYER")) types->getAt(ltype.c_str(), elements.back().linetype);
      }
    }
    // Elements are added only now because a group 49 merely begins one; its colour and linetype
    // come in the groups after it.
    for (const Element& element : elements) {
      int index = 0;
      style.addElement(index, element.offset, element.colour, element.linetype, false);
    }
    return true;
  }

  // Result buffers of groups [begin, end); points take their three groups.
  bool chainOf(const Groups& gs, std::size_t begin, std::size_t end, resbuf*& chain) {
    chain = nullptr;
    // tail is the address of the pointer the next buffer goes into: chain itself at first, then
    // the rbnext of the last buffer. The chain thus keeps the order of the groups without being
    // walked each time.
    resbuf** tail = &chain;
    for (std::size_t i = begin; i < end; ++i) {
      const DxfGroup& g = gs.list[i];
      const RbKind kind = rbKind(g.code);
      // Groups that have no kind of result buffer are passed over without a failure.
      if (kind == RbKind::None) continue;
      resbuf* rb = acutNewRb(g.code);
      *tail = rb;
      tail = &rb->rbnext;
      ads_u_val& v = rb->resval;
      long long n = 0;
      std::string text;
      bool ok = true;
      switch (kind) {
        case RbKind::String:
          ok = decode(g, text);
          if (ok) acutNewString(text.c_str(), v.rstring);
          break;
        case RbKind::Point:
          ok = realValue(g, v.rpoint[0]);
          // Takes up y and z when they follow directly: 1010, 1020 and 1030 become one buffer of
          // type 1010. A coordinate that is missing stays 0, so 10 and 20 alone give z = 0.
          // Advancing i keeps the outer loop from reading these groups again.
          for (int k = 1; ok && k < 3; ++k) {
            v.rpoint[k] = 0;
            if (i + 1 < end && gs.list[i + 1].code == g.code + 10 * k) {
              ++i;
              ok = realValue(gs.list[i], v.rpoint[k]);
            }
          }
          break;
        case RbKind::Real: ok = realValue(g, v.rreal); break;
        case RbKind::Short:
          ok = intValue(g, n, -32768, 32767);
          v.rint = static_cast<short>(n);
          break;
        case RbKind::Long:
          ok = intValue(g, n, INT32_MIN, INT32_MAX);
          v.rlong = static_cast<Adesk::Int32>(n);
          break;
        case RbKind::Int64:
          ok = intValue(g, n, INT64_MIN, INT64_MAX);
          v.mnInt64 = n;
          break;
        case RbKind::Name: {
          std::uint64_t handle = 0;
          ok = handleValue(g, handle);
          // The id behind the handle may not be known yet, so the name stays 0 and the buffer is
          // noted in mReferences for finish() to fill in. Handle 0 names nothing and is not noted.
          v.rlname[0] = v.rlname[1] = 0;
          if (ok && handle != 0) mReferences.emplace_back(rb, handle);
          break;
        }
        case RbKind::Binary: {
          std::vector<unsigned char> bytes;
          // The limit is that of the length field clen, a short.
          ok = appendHex(g, [&](unsigned char b) { bytes.push_back(b); }) && bytes.size() <= 32767;
          v.rbinary.clen = static_cast<short>(bytes.size());
          v.rbinary.buf = bytes.empty() ? nullptr : static_cast<char*>(std::malloc(bytes.size()));
          if (!bytes.empty()) std::memcpy(v.rbinary.buf, bytes.data(), bytes.size());
          break;
        }
        case RbKind::None: break;
      }
      // Releases what was built so far, so that the caller gets either a full chain or null and
      // has nothing to free after a failure.
      if (!ok) {
        acutRelRb(chain);
        chain = nullptr;
        return fail("ungültiger Wert", g.line);  // unless a reason is known already
      }
    }
    return true;
  }

  // ---- objects ----

  bool object(const Groups& gs) {
    const std::string_view type = gs.list.front().value;
    std::uint64_t handle = 0, owner = 0;
    if (const DxfGroup* h = gs.find(5); h && !handleValue(*h, handle)) return false;
    if (const DxfGroup* h = gs.find(330); h && !handleValue(*h, owner)) return false;
    // The owner named by the object itself, for owners that are not
    // dictionaries (their entries say it for theirs).
    mOwners.emplace_back(handle, owner);
    AcDbObject* o = nullptr;
    if (type == "DICTIONARY") {
      // The first dictionary is the drawing's named-objects dictionary.
      const bool root = !mSawRoot;
      mSawRoot = true;
      if (root) {
        // The drawing already has this dictionary, so none is added: the file's handle is led to
        // the existing one, and its entries go in there.
        mByHandle[handle] = mImpl.namedObjects;
        o = ObjectAccess::find(mImpl.namedObjects);
        if (acdbOpenObject(o, AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(mImpl.namedObjects)),
                           AcDb::kForWrite) != Acad::eOk)
          return fail("Wörterbuch nicht offen", gs.list.front().line);
      } else {
        o = new AcDbDictionary();
        if (!add(o, 0, gs)) return false;
      }
      std::string key;
      for (std::size_t i = 0; i < gs.list.size(); ++i) {
        const DxfGroup& g = gs.list[i];
        if (g.code == 3 && !decode(g, key)) {
          o->close();
          return false;
        }
        // An entry is a name in group 3 followed by a reference in 350 or 360. The key is cleared
        // after each one, so a 360 without a name before it, such as the reference to an extension
        // dictionary, is not taken for an entry.
        if ((g.code == 350 || g.code == 360) && !key.empty()) {
          std::uint64_t child = 0;
          if (!handleValue(g, child)) {
            o->close();
            return false;
          }
          // The object named may come later in the file, so the entry waits for finish(); the line
          // is kept for its error message.
          mEntries.push_back({ObjectAccess::id(*o), key, child, g.line});
          key.clear();
        }
      }
    } else if (type == "IMAGEDEF") {
      auto* def = new AcDbRasterImageDef();
      o = def;
      if (!add(def, 0, gs)) return false;
      if (!imageDefinition(*def, gs)) {
        def->close();
        return false;
      }
    } else if (type == "IMAGEDEF_REACTOR") {
      return true;  // a save writes one for each image anew
    } else if (type == "RASTERVARIABLES") {
      // Its settings are kept; a save writes the object anew.
      for (const DxfGroup& g : gs.list)
        if (g.code == 70 || g.code == 71 || g.code == 72 || g.code == 90)
          mKept->imageVariables.push_back({g.code, keptValue(g)});
      return true;
    } else if (type == "MLINESTYLE") {
      auto* style = new AcDbMlineStyle();
      o = style;
      if (!add(style, 0, gs)) return false;
      if (!mlineStyle(*style, gs)) {
        style->close();
        return false;
      }
    } else if (type == "XRECORD") {
      auto* record = new AcDbXrecord();
      o = record;
      if (!add(record, 0, gs)) return false;
      // The data of the record lies between group 280 and the first group from 1000 up, where
      // extended data begins. Without a 280 both indexes reach the end of the list and the record
      // stays empty.
      std::size_t begin = 0;
      while (begin < gs.list.size() && gs.list[begin].code != 280) ++begin;
      std::size_t end = begin;
      while (end < gs.list.size() && gs.list[end].code < 1000) ++end;
      resbuf* chain = nullptr;
      if (begin < gs.list.size() && !chainOf(gs, begin + 1, end, chain)) {
        record->close();
        return false;
      }
      // The chain now belongs to the record and is not released here, unlike the one in extras().
      ObjectAccess::xrecordChain(*record) = chain;
    } else {
      // Any other type is kept whole. Its extended data stays among the kept groups, so only the
      // extension dictionary is read from them.
      OpaqueObject* kept = nullptr;
      if (!addKept(gs, 0, kept)) return false;
      const bool ok = extensionDictionary(*kept, gs);
      kept->close();
      return ok;
    }
    // The branches that get here leave o open for write; it is closed whether or not the extras
    // can be read.
    const bool ok = extras(*o, gs);
    o->close();
    return ok;
  }

  // Links what the sections noted by handle. Dictionary entries come first because they set owners
  // that the later owner pass respects. Solids are restored after the extension dictionaries are
  // linked, and kept handles are corrected last, when the objects have their final handles.
  bool finish() {
    for (const auto& [rb, handle] : mReferences) rb->resval.rlname[0] = static_cast<Adesk::Int64>(idOf(handle));
    for (const Entry& e : mEntries) {
      auto* dict = AcDbDictionary::cast(ObjectAccess::find(e.dict));
      const std::uint64_t child = idOf(e.child);
      if (!child) continue;  // an entry of an object not kept
      if (!ObjectAccess::dictionaryInsert(*dict, e.key, child))
        return fail("Eintrag \"" + e.key + "\" zweimal", e.line);
      // The dictionary that lists an object becomes its owner, whatever group 330 of the object
      // says.
      ObjectAccess::setOwner(*ObjectAccess::find(child), e.dict);
    }
    // A link counts only when both ends fit: a style with a multiline, or an image definition with
    // an image. Other pairs are passed over without a failure.
    for (const auto& [entityId, handle] : mLinks) {
      AcDbObject* e = ObjectAccess::find(entityId);
      const AcDbObject* named = ObjectAccess::find(idOf(handle));
      if (AcDbMlineStyle::cast(named) && AcDbMline::cast(e))
        ObjectAccess::setMlineStyleOf(*AcDbMline::cast(e), idOf(handle));
      else if (AcDbRasterImageDef::cast(named) && AcDbRasterImage::cast(e))
        ObjectAccess::setImageDefOf(*AcDbRasterImage::cast(e), idOf(handle));
    }
    // Only fills gaps: the object must exist, still have no owner and name one that exists. The
    // named-objects dictionary is left out because it is the root.
    for (const auto& [handle, owner] : mOwners)
      if (AcDbObject* o = ObjectAccess::find(idOf(handle));
          o && !ObjectAccess::owner(*o) && idOf(owner) && o != ObjectAccess::find(mImpl.namedObjects))
        ObjectAccess::setOwner(*o, idOf(owner));
    for (const auto& [objectId, dictHandle] : mExtDicts) {
      const std::uint64_t dict = idOf(dictHandle);
      if (AcDbObject* d = ObjectAccess::find(dict); d && AcDbDictionary::cast(d)) {
        // Linked in both directions; the owner set here replaces one that came from the passes
        // above. A handle that leads to something other than a dictionary is ignored.
        ObjectAccess::setExtDict(*ObjectAccess::find(objectId), dict);
        ObjectAccess::setOwner(*d, objectId);
      }
    }
    // A loop of its own, because restoreSolid() reads the record through the mesh's extension
    // dictionary and may erase both.
    for (const auto& [objectId, dictHandle] : mExtDicts) restoreSolid(objectId);
    auto* linetypes = AcDbSymbolTable::cast(ObjectAccess::find(mImpl.linetypeTable));
    for (const auto& [layerId, name] : mLayerLinetypes) {
      AcDbObjectId ltype;
      AcDbLayerTableRecord* layer = nullptr;
      // A layer whose linetype is not in the table keeps the one it has; this is no failure.
      if (linetypes->getAt(name.c_str(), ltype) == Acad::eOk &&
          acdbOpenObject(layer, AcDbObjectId().setFromOldId(static_cast<Adesk::IntDbId>(layerId)), AcDb::kForWrite) ==
              Acad::eOk) {
        layer->setLinetypeObjectId(ltype);
        layer->close();
      }
    }
    std::string clayer;
    // A line of 0 means that the header had no $CLAYER. A name the layer table lacks leaves the
    // drawing's current layer as it is.
    if (mClayer.line && !decode(mClayer, clayer)) return false;
    if (!clayer.empty()) {
      AcDbObjectId id;
      const auto* layers = AcDbSymbolTable::cast(ObjectAccess::find(mImpl.layerTable));
      if (layers->getAt(clayer.c_str(), id) == Acad::eOk) mImpl.clayer = static_cast<std::uint64_t>(id.asOldId());
    }
    // Kept groups name objects by their handles in the file; an object
    // that got a fresh handle is named by that.
    for (const std::uint64_t id : mKeptIds) remapReferences(keptOf(ObjectAccess::find(id))->groups);
    for (auto* details : {&mKept->recordDetails, &mKept->blockDetails, &mKept->entityDetails})
      for (auto& [id, groups] : *details) remapReferences(groups);
    remapReferences(mKept->headerVariables);
    // Nothing made later may take a handle the file used.
    for (const auto& entry : mByHandle) mImpl.handseed = std::max(mImpl.handseed, entry.first + 1);
    mImpl.handseed = std::max(mImpl.handseed, mHandseed);
    return true;
  }

  // A polyface mesh that holds the record of a solid (SolidRecord.h)
  // whose checksum matches its vertices becomes that solid again, with
  // the mesh's id, handle, properties and data; the record leaves its
  // dictionary, and a dictionary left empty goes too.
  void restoreSolid(std::uint64_t meshId) {
    auto* mesh = AcDbPolyFaceMesh::cast(ObjectAccess::find(meshId));
    auto* dict = mesh ? AcDbDictionary::cast(ObjectAccess::find(ObjectAccess::extDict(*mesh))) : nullptr;
    AcDbObjectId recordId;
    // Most objects with an extension dictionary end here: they are no polyface mesh, or their
    // dictionary has no record of a solid.
    if (!dict || dict->getAt(kSolidRecordKey, recordId) != Acad::eOk) return;
    auto* record = AcDbXrecord::cast(ObjectAccess::find(static_cast<std::uint64_t>(recordId.asOldId())));
    if (!record) return;
    resbuf* chain = nullptr;
    record->rbChain(chain);
    int form = 0;
    std::string checksum;
    std::vector<std::string> pieces;
    // Group 70 is the form of the record, 300 the checksum, and each group 1 a piece of the body's
    // text. The pieces are gathered in chain order, as the text is put together from them.
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
      if (rb->restype == 70)
        form = rb->resval.rint;
      else if (rb->restype == 300 && rb->resval.rstring)
        checksum = rb->resval.rstring;
      else if (rb->restype == 1 && rb->resval.rstring)
        pieces.emplace_back(rb->resval.rstring);
    }
    acutRelRb(chain);
    const AcGePoint3dArray positions = mesh->vertexPositions();
    const std::vector<AcGePoint3d> vertices(positions.begin(), positions.end());
    std::string text;
    // The mesh stays as it is unless the form is the known one, the checksum fits the vertices
    // just read and the pieces give a text. None of these cases fails the read.
    if (form != kSolidRecordForm || checksum != checksumText(solidMeshChecksum(vertices)) ||
        !solidRecordText(pieces, text))
      return;
    auto* solid = new AcDb3dSolid();
    // The solid is not in the database yet, so it can simply be deleted when its text is not
    // accepted; nothing of the mesh has been changed up to here.
    if (!setSolidBodyText(*solid, text)) {
      delete solid;
      return;
    }
    ObjectAccess::layer(*solid) = ObjectAccess::layer(*mesh);
    ObjectAccess::linetype(*solid) = ObjectAccess::linetype(*mesh);
    solid->setColor(mesh->color());
    solid->setVisibility(mesh->visibility());
    // The vertices go before the mesh is replaced, since they are reached through it and the solid
    // has no use for them.
    for (AcDbEntity* vertex : ObjectAccess::subentities(*mesh).live()) ObjectAccess::discard(*vertex);
    ObjectAccess::replace(*mesh, *solid);
    ObjectAccess::markErased(*record, true);
    // Asked only after the record is marked erased: an iterator that is done at once then shows
    // that the dictionary holds nothing else. If other entries remain, the dictionary stays with
    // the solid.
    AcDbDictionaryIterator* it = dict->newIterator();
    const bool empty = it->done();
    delete it;
    if (empty) {
      ObjectAccess::markErased(*dict, true);
      ObjectAccess::setExtDict(*solid, 0);
    }
  }

  // Rewrites a reference only when its object has another handle than the file gave it: "2F"
  // becomes "5A" if that object now has 5A. A value that is not hexadecimal to its end, is zero or
  // leads to no object stays as it was read, as does one whose handle has not changed.
  void remapReferences(KeptGroups& groups) const {
    for (KeptGroup& g : groups) {
      if (!isHandleReference(g.code)) continue;
      std::uint64_t handle = 0;
      const char* end = g.value.data() + g.value.size();
      const auto [ptr, ec] = std::from_chars(g.value.data(), end, handle, 16);
      if (ec != std::errc() || ptr != end || handle == 0) continue;
      const AcDbObject* o = ObjectAccess::find(idOf(handle));
      if (o && o->handle().value() != handle) g.value = ObjectAccess::hex(o->handle().value());
    }
  }

  // A dictionary entry waiting for finish(). dict is already an id in the database, while child is
  // still a handle of the file.
  struct Entry {
    std::uint64_t dict;
    std::string key;
    std::uint64_t child;
    int line;
  };

  std::string mFolder;  // the drawing's folder: relative image paths start there
  DxfGroup mClayer;
  // The seed from the header, kept apart until finish() weighs it against the handles really used.
  std::uint64_t mHandseed = 0;
  bool mSawRoot = false, mSawEof = false;
  std::shared_ptr<KeptFileParts> mKept;
  DrawingView mView;
  bool mHasView = false, mHasUcs = false;
  std::vector<std::uint64_t> mKeptIds;  // opaque entities and objects
  std::vector<Entry> mEntries;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> mExtDicts;      // object id, dictionary handle
  std::vector<std::pair<std::uint64_t, std::uint64_t>> mOwners;        // object handle, owner handle
  std::vector<std::pair<resbuf*, std::uint64_t>> mReferences;          // groups naming objects
  std::vector<std::pair<std::uint64_t, std::string>> mLayerLinetypes;  // layer id, linetype name
};

}  // namespace

DxfReadResult readDxf(std::string_view text, const std::string& drawingFolder) {
  // Such a text gets a status of its own rather than an error message, so that a caller can tell
  // another form of drawing from a broken file.
  if (isUnsupported(text)) {
    DxfReadResult result;
    result.status = DxfReadResult::kUnsupported;
    return result;
  }
  return DxfReader(text, drawingFolder).read();
}

}  // namespace cadhost::dxf
